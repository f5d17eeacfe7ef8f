// Settings file Panflash.cfg (read, rewritten whole) and the host's choice of language file.
#include "SysConfig.h"

#include "trovik/XMLHelper.h"
#include "widgix/Widgix.h"
#include "win32/CodePage.h"
#include "win32/FileApi.h"
#include "win32/Locale.h"
#include "win32/Module.h"

#include <set>
#include <string>
#include <vector>

SSysConfig g_SysConfig;
CTranslate g_HostTranslate;
CString g_CurrentLanguage;

namespace {

constexpr LANGID kChineseSimplified = 2052;

void ReadString(CXMLHelper& xml, CXmlNode* node, LPCWSTR name, CString& field) {
  CString value;
  if (xml.GetChildValue(node, name, value) >= 0) field = value;
}

void ReadInt(CXMLHelper& xml, CXmlNode* node, LPCWSTR name, int& field) {
  int value = 0;
  if (xml.GetChildValue(node, name, value) >= 0) field = value;
}

void LoadNicParam(CXMLHelper& xml, CXmlNode* node) {
  ReadInt(xml, node, L"IsUserNetCard", g_SysConfig.IsUserNetCard);
  ReadInt(xml, node, L"NicNum", g_SysConfig.NicNum);
  ReadString(xml, node, L"NicName", g_SysConfig.NicName);
  ReadString(xml, node, L"NicDesp", g_SysConfig.NicDesp);
}

HRESULT SaveNicParam(CXMLHelper& xml, CXmlNode* node) {
  HRESULT hr = xml.InsertChildNode(node, L"IsUserNetCard", L"", g_SysConfig.IsUserNetCard, nullptr);
  if (hr >= 0) hr = xml.InsertChildNode(node, L"NicNum", L"", g_SysConfig.NicNum, nullptr);
  if (hr >= 0) hr = xml.InsertChildNode(node, L"NicName", L"", g_SysConfig.NicName, nullptr);
  if (hr >= 0) hr = xml.InsertChildNode(node, L"NicDesp", L"", g_SysConfig.NicDesp, nullptr);
  return hr;
}

bool IsReadableFile(const CString& path) {
  DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A language file that cannot be read is told once per run, naming it. The text comes from whichever language file
// can be read, so each file holds it in both languages.
void TellMissingLanguageFile(const CString& folder, const CString& path) {
  static std::set<std::wstring> told;
  if (!told.insert(path.str()).second) return;
  constexpr const wchar_t* kKey = L"IDS_IDD120_LanguageFileMissing";
  CString format, caption;
  for (const wchar_t* file : {L"Multi_chi.ini", L"Multi_eng.ini"}) {
    CTranslate other;
    if (!IsReadableFile(folder + file) || !other.SetLangPath(folder + file) || !other.Lookup(kKey, format)) continue;
    other.Lookup(L"IDS_MsgBox_Title", caption);
    break;
  }
  const std::wstring shown = pf::Utf8ToWide(pf::ToFsPath(path));
  CString text = shown.c_str();
  if (!format.IsEmpty()) text.Format(format, shown.c_str(), shown.c_str());
  MsgBox(nullptr, text, caption, 64, 0, 5, nullptr, nullptr);
}

}  // namespace

CString GetExeFolder() {
  // Long enough for any path; a path that does not fit gives 0 and so an empty folder, never a cut one.
  std::vector<wchar_t> buffer(32768);
  DWORD n = GetModuleFileNameW(GetModuleHandleW(nullptr), buffer.data(), static_cast<DWORD>(buffer.size()));
  if (n == 0) return CString();
  CString path(buffer.data(), static_cast<int>(n));
  return path.Left(path.ReverseFind(L'\\') + 1);
}

HRESULT LoadConfig() {
  CXMLHelper xml;
  CXmlNode* root = nullptr;
  HRESULT hr = xml.Load(g_SysConfig.CfgPath, &root);
  if (hr < 0) return hr;
  // Another document's root leaves every default.
  CString rootName;
  if (xml.GetNodeName(root, rootName) < 0 || rootName != L"sysConfig") {
    ReleaseComPtr(root);
    xml.Close();
    return E_FAIL;
  }
  ReadString(xml, root, L"Language", g_SysConfig.Language);
  ReadInt(xml, root, L"SenderCardMode", g_SysConfig.SenderCardMode);
  ReadInt(xml, root, L"PlayBoxMode", g_SysConfig.PlayBoxMode);
  CXmlNode* nic = nullptr;
  if (xml.GetChildNode(root, L"NicParam", &nic) >= 0) LoadNicParam(xml, nic);
  ReleaseComPtr(nic);
  ReleaseComPtr(root);
  xml.Close();
  return S_OK;
}

HRESULT SaveConfig() {
  CXMLHelper xml;
  CXmlNode* root = nullptr;
  HRESULT hr = xml.CreateXmlDom(nullptr, L"sysConfig", &root);
  if (hr < 0) return hr;
  CXmlNode* nic = nullptr;
  hr = xml.InsertChildNode(root, L"Language", L"", g_SysConfig.Language, nullptr);
  if (hr >= 0) hr = xml.InsertChildNode(root, L"SenderCardMode", L"", g_SysConfig.SenderCardMode, nullptr);
  if (hr >= 0) hr = xml.InsertChildNode(root, L"PlayBoxMode", L"", g_SysConfig.PlayBoxMode, nullptr);
  if (hr >= 0) hr = xml.InsertChildNode(root, L"NicParam", L"", L"", &nic);
  if (hr >= 0) hr = SaveNicParam(xml, nic);
  if (hr >= 0) hr = xml.EndAddChild(nic);
  if (hr >= 0) hr = xml.Save(g_SysConfig.CfgPath);
  if (hr >= 0) xml.Close();
  ReleaseComPtr(nic);
  ReleaseComPtr(root);
  // A settings file that cannot be written is told once per run, naming it; the old file stays.
  static bool told = false;
  if (hr < 0 && !told && !g_SysConfig.CfgPath.IsEmpty()) {
    told = true;
    CString text;
    text.Format(g_HostTranslate.TranslateString(L"IDS_IDD120_SaveFailed"),
                pf::Utf8ToWide(pf::ToFsPath(g_SysConfig.CfgPath)).c_str());
    MsgBox(nullptr, text, g_HostTranslate.TranslateString(L"IDS_MsgBox_Title"), 64, 0, 5, nullptr, nullptr);
  }
  return hr;
}

CString LoadLanguage() {
  CString current = g_SysConfig.Language;
  if (current.IsEmpty()) {
    current = GetUserDefaultUILanguage() == kChineseSimplified ? L"Chinese" : L"English";
    if (g_SysConfig.Language != current) {
      g_SysConfig.Language = current;
      SaveConfig();
    }
  }
  CString file;
  if (current == L"Chinese") {
    file = L"Multi_chi.ini";
  } else if (current == L"English") {
    file = L"Multi_eng.ini";
  } else {
    current = L"Chinese";  // the setting itself stays as it is
    file = L"Multi_chi.ini";
  }
  CString folder = GetExeFolder() + L"Language\\Hw\\Upgrade\\";
  CString path = folder + file;
  const bool readable = IsReadableFile(path);
  CString fallback = readable ? file : folder + L"Multi_eng.ini";
  g_HostTranslate.SetLangPath(path, fallback);
  g_CurrentLanguage = current;
  if (!readable) TellMissingLanguageFile(folder, path);
  return current;
}

int GetLanguageType() { return g_SysConfig.Language == L"English" ? 2 : 0; }
