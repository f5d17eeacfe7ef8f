// The ready-pack list of a sender model ("packcfg.xml") and the page's pack choice from it.
#include "UpgradePackTreeNode.h"

#include "PackMenuResource.h"
#include "core/ErrorCodes.h"
#include "core/LibTranslate.h"
#include "core/SharedServices.h"
#include "mfc/FileDialog.h"
#include "mfc/Menu.h"
#include "mfc/Wnd.h"
#include "trovik/XMLHelper.h"
#include "widgix/Widgix.h"
#include "win32/Crt.h"
#include "win32/FileApi.h"
#include "win32/Module.h"

#include <algorithm>
#include <filesystem>
#include <new>

namespace {

constexpr UINT kMessageStyle = 64;

bool IsSeparator(wchar_t ch) { return ch == L'\\' || ch == L'/'; }

// A listed name must stay below the model's folder: no root, no drive, no ".." part (sub-folders are fine).
bool StaysInFolder(const CString& name) {
  const std::wstring& s = name.str();
  if (s.empty() || IsSeparator(s[0])) return false;
  if (s.size() >= 2 && s[1] == L':') return false;
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = start;
    while (end < s.size() && !IsSeparator(s[end])) ++end;
    if (s.compare(start, end - start, L"..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// The entry names a regular file whose real path (links followed) lies inside the model's real folder.
bool IsPackFileInFolder(const CString& folder, const CString& path) {
  std::error_code ec;
  const std::filesystem::path realFolder = std::filesystem::canonical(pf::ToFsPath(folder), ec);
  if (ec) return false;
  const std::filesystem::path realFile = std::filesystem::canonical(pf::ToFsPath(path), ec);
  if (ec || !std::filesystem::is_regular_file(realFile, ec)) return false;
  auto [f, p] = std::mismatch(realFolder.begin(), realFolder.end(), realFile.begin(), realFile.end());
  return f == realFolder.end() && p != realFile.end();
}

// Reads one child text into value, emptied first; true when it is there and not empty.
bool ReadText(CXMLHelper& xml, CXmlNode* item, LPCWSTR name, CString& value) {
  value.Empty();
  xml.GetChildValue(item, name, value);
  return !value.IsEmpty();
}

}  // namespace

CUpgradePackTreeNode::CUpgradePackTreeNode() : m_nId(0), m_pParent(nullptr) {}

CUpgradePackTreeNode::~CUpgradePackTreeNode() { DeleteChildren(); }

int CUpgradePackTreeNode::LoadPackCfg(LPCWSTR folder, BYTE hardwareSetNumber) {
  if (!folder) return ERR_INVALIDARG;
  const CString base(folder);
  const CString listPath = base + L"packcfg.xml";
  DWORD attributes = GetFileAttributesW(listPath);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return E_FAIL;

  CXMLHelper xml;
  CXmlNode* root = nullptr;
  CXmlNodeList* items = nullptr;
  int count = 0;
  HRESULT hr = xml.Load(listPath, &root);
  if (hr >= 0) hr = xml.GetChildNodeList(root, L"Item", &items);
  if (hr >= 0) hr = xml.GetListCount(items, &count);
  for (int i = 0; hr >= 0 && i < count; ++i) {
    CXmlNode* item = nullptr;
    hr = xml.GetListItem(items, i, &item);
    if (hr < 0) break;
    CString name, md5, hardware;
    bool complete = ReadText(xml, item, L"Name", name) && ReadText(xml, item, L"Md5", md5) &&
                    ReadText(xml, item, L"HardwareSetNumber", hardware);
    ReleaseComPtr(item);
    if (!complete || !StaysInFolder(name)) continue;
    const CString path = base + name;
    if (!IsPackFileInFolder(base, path)) continue;
    if (_wtoi(hardware) != hardwareSetNumber) continue;
    auto* child = new (std::nothrow) CUpgradePackTreeNode();
    if (!child) continue;
    child->m_strName = name;
    child->m_strMd5 = md5;
    child->m_strHardwareSetNumber = hardware;
    child->m_strPath = path;
    child->m_pParent = this;
    m_arrChildren.Add(child);
  }
  ReleaseComPtr(items);
  ReleaseComPtr(root);
  return hr < 0 ? static_cast<int>(hr) : 0;
}

int CUpgradePackTreeNode::BuildMenu(CMenu* menu, int* nextId) {
  for (CUpgradePackTreeNode* child : m_arrChildren) {
    child->m_nId = *nextId;
    menu->AppendMenu(MF_STRING, static_cast<UINT_PTR>(*nextId), child->m_strName);
    ++*nextId;
  }
  return 0;
}

CUpgradePackTreeNode* CUpgradePackTreeNode::FindById(int id, BOOL descend) {
  for (CUpgradePackTreeNode* child : m_arrChildren) {
    if (child->m_nId == id) return child;
    if (descend)
      if (CUpgradePackTreeNode* found = child->FindById(id, descend)) return found;
  }
  return nullptr;
}

void CUpgradePackTreeNode::DeleteChildren() {
  for (CUpgradePackTreeNode* child : m_arrChildren) delete child;
  m_arrChildren.RemoveAll();
}

bool VerifyFileMd5(const CString& path, const CString& md5) {
  if (md5.IsEmpty()) return false;
  CString actual;
  return ComputeFileMd5(path, actual) && actual == md5;
}

CString GetUpgradePackFolder(const CString& modelName) {
  return GetModuleDirectory() + L"UpgradePack\\" + modelName + L"\\";
}

CString BrowseUpgradePack(CWnd* page) {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, L"(*.fw)|*.fw||", page);
  return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}

CString ChooseUpgradePack(CWnd* page, CWnd* button, const CString& modelName, BYTE hardwareSetNumber) {
  // Read afresh on every choice: the folder may have changed since the last one.
  CUpgradePackTreeNode root;
  root.LoadPackCfg(GetUpgradePackFolder(modelName), hardwareSetNumber);
  if (root.GetChildCount() == 0) return BrowseUpgradePack(page);

  CMenu menu;
  CMenu* popup = menu.LoadMenu(IDR_MENU_UPGRADE_PACK) ? menu.GetSubMenu(0) : nullptr;
  if (!popup) return BrowseUpgradePack(page);
  popup->ModifyMenu(ID_UPGRADE_PACK_BROWSE, MF_BYCOMMAND | MF_STRING, ID_UPGRADE_PACK_BROWSE,
                    g_LibTranslate.TranslateString(L"IDS_HWMENU_POPUP_BROWSE"));
  CMenu packs;
  packs.CreatePopupMenu();
  int nextId = kFirstPackCommandId;
  root.BuildMenu(&packs, &nextId);
  // The menu owns the pack popup once it holds it.
  HMENU packPopup = packs.Detach();
  if (!popup->ModifyMenu(1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(packPopup), modelName))
    ::DestroyMenu(packPopup);

  RECT rect{};
  if (button) button->GetWindowRect(&rect);
  const UINT command = static_cast<UINT>(
      popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, rect.left, rect.bottom, page));
  if (command == ID_UPGRADE_PACK_BROWSE) return BrowseUpgradePack(page);
  if (command < static_cast<UINT>(kFirstPackCommandId)) return CString();

  CString path, md5;
  if (CUpgradePackTreeNode* node = root.FindById(static_cast<int>(command), TRUE)) {
    path = node->GetPath();
    md5 = node->GetMd5();
  }
  if (!VerifyFileMd5(path, md5)) {
    MsgBox(page, g_LibTranslate.TranslateString(L"IDS_IDD1200_UpgradeFileInvalid"),
           g_LibTranslate.TranslateString(L"IDS_MsgBox_Title"), kMessageStyle);
    return CString();
  }
  return path;
}
