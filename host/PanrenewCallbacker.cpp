// The host's callback object: mode answers from the settings, translation through the host translator.
#include "PanrenewCallbacker.h"

#include "SysConfig.h"
#include "win32/Profile.h"

#include <algorithm>
#include <vector>

CString* CPanrenewCallbacker::TranslateString(CString* out, const wchar_t* key) {
  if (out) *out = g_HostTranslate.TranslateString(key);
  return out;
}

void CPanrenewCallbacker::TranslateDialog(CDialog* dialog, UINT dialogId, const wchar_t* prefix) {
  g_HostTranslate.TranslateDialog(dialog, dialogId, prefix);
}

int CPanrenewCallbacker::GetLanguageId() { return g_HostTranslate.GetLanguageId(); }

void CPanrenewCallbacker::SwitchLan(int n) {
  CString ini = GetExeFolder() + L"Language\\LanConfig.ini";
  CString key;
  key.Format(L"LAN%03d", n);
  std::vector<wchar_t> buffer(1000);
  GetPrivateProfileStringW(L"LanConfig", key, L"Not found", buffer.data(), static_cast<DWORD>(buffer.size()), ini);
  CString value(buffer.data());
  value.Replace(L"\\n", L"\n");
  if (value.IsEmpty()) return;
  WritePrivateProfileStringW(L"LanConfig", L"StartLan", value, ini);
  // The value names a file inside the language folder; any folder part of it is dropped.
  int cut = std::max(value.ReverseFind(L'\\'), value.ReverseFind(L'/'));
  CString file = value.Mid(cut + 1);
  if (file.IsEmpty() || file == L"." || file == L"..") return;
  g_HostTranslate.SetLangPath(GetExeFolder() + L"Language\\" + file);
}

int CPanrenewCallbacker::IsPlayBoxMode() { return g_SysConfig.PlayBoxMode; }

int CPanrenewCallbacker::IsSenderCardMode() { return g_SysConfig.SenderCardMode; }
