// The preset receiving-card pack dialog: the fixed tree of a preset kind, the description in the library's
// language and the attached document, written on demand into the tool's documents folder and opened by the desktop.
#include "devices/receivers/RcvUpgradePackDlg.h"

#include "core/LibTranslate.h"
#include "core/SharedServices.h"
#include "devices/receivers/RcvPageTables.h"
#include "devices/receivers/resource.h"
#include "pages/AttachedDocument.h"
#include "pages/FileRefusals.h"
#include "widgix/Widgix.h"
#include "win32/CodePage.h"
#include "win32/FileApi.h"
#include "win32/Process.h"

#include <string>

namespace {

CString Text(const wchar_t* key) { return g_LibTranslate.TranslateString(key); }

void Info(CWnd* parent, const CString& text) {
  MsgBox(parent, text, Text(L"IDS_MsgBox_Title"), MB_ICONINFORMATION, 0, 5, nullptr, nullptr);
}

std::string NativePath(const CString& path) {
  std::wstring p = path.str();
  for (wchar_t& c : p)
    if (c == L'\\') c = L'/';
  return pf::WideToUtf8(p);
}

}  // namespace

BEGIN_MESSAGE_MAP(CRcvUpgradePackDlg, CDialog)
ON_BN_CLICKED(IDC_PACK_OK, &CRcvUpgradePackDlg::OnBnClickedOk)
ON_BN_CLICKED(IDC_PACK_CANCEL, &CRcvUpgradePackDlg::OnBnClickedCancel)
ON_BN_CLICKED(IDC_PACK_VIEW, &CRcvUpgradePackDlg::OnBnClickedView)
ON_NOTIFY(TVN_SELCHANGED, IDC_PACK_TREE, &CRcvUpgradePackDlg::OnTvnSelchangedTree)
ON_NOTIFY(NM_DBLCLK, IDC_PACK_TREE, &CRcvUpgradePackDlg::OnNMDblclkTree)
END_MESSAGE_MAP()

CRcvUpgradePackDlg::CRcvUpgradePackDlg(int kind, CWnd* parent) : CDialog(IDD_RCV_PACK, parent), m_nKind(kind) {}

CString CRcvUpgradePackDlg::DocumentFolder() { return AttachedDocumentFolder(); }

BOOL CRcvUpgradePackDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  g_LibTranslate.TranslateDialog(this, IDD_RCV_PACK, L"Tavrek_");
  SetDlgItemText(IDC_PACK_CAPTION, Text(L"IDS_IDD1100_UpgradePack"));
  SetDlgItemText(IDC_PACK_DESC_CAPTION, Text(L"IDS_IDD1100_Description"));
  SetDlgItemText(IDC_PACK_OK, Text(L"IDS_IDD1100_OK"));
  SetDlgItemText(IDC_PACK_CANCEL, Text(L"IDS_IDD1100_Cancel"));
  m_Tree.SubclassDlgItem(IDC_PACK_TREE, this);
  FillPackTree(m_nKind);
  SetDlgItemText(IDC_PACK_DESCRIPTION, Text(L"IDS_IDD1100_SelectFwFirst"));
  if (CWnd* view = GetDlgItem(IDC_PACK_VIEW)) view->ShowWindow(SW_HIDE);
  const int language = g_LibTranslate.GetLanguageId();
  m_strSuffix = language == 1 ? L"_ch" : language == 3 ? L"_en" : L"";
  return TRUE;
}

void CRcvUpgradePackDlg::FillPackTree(int kind) {
  m_Tree.DeleteAllItems();
  const SRcvPresetKind tree = RcvPresetTree(kind);
  if (tree.variant.empty()) return;
  for (const SRcvPresetGroup& group : tree.groups) {
    HTREEITEM g = m_Tree.InsertItem(group.name.c_str());
    for (const std::wstring& pack : group.packs) m_Tree.InsertItem(pack.c_str(), g);
    m_Tree.Expand(g, TVE_EXPAND);
  }
  m_strBase = GetModuleDirectory() + kRcvPresetFolder + CString(tree.variant.c_str()) + L"\\";
}

CString CRcvUpgradePackDlg::PackBase(HTREEITEM item) const {
  HTREEITEM group = m_Tree.GetParentItem(item);
  return m_strBase + m_Tree.GetItemText(group) + L"\\" + m_Tree.GetItemText(item);
}

void CRcvUpgradePackDlg::OnTvnSelchangedTree(NMHDR*, LRESULT* result) {
  *result = 0;
  m_strDocument.Empty();
  CWnd* view = GetDlgItem(IDC_PACK_VIEW);
  HTREEITEM item = m_Tree.GetSelectedItem();
  if (!item || !m_Tree.GetParentItem(item)) {
    SetDlgItemText(IDC_PACK_DESCRIPTION, Text(L"IDS_IDD1100_SelectFwFirst"));
    if (view) view->ShowWindow(SW_HIDE);
    return;
  }
  const CString base = PackBase(item);
  if (m_Pack.OpenPack(base + L".fw") && m_Pack.Load(base + L".fw")) ExtractAttachedDocument();
  if (view) view->ShowWindow(m_strDocument.IsEmpty() ? SW_HIDE : SW_SHOW);

  std::string text;
  if (!pf::ReadRegularFile(NativePath(base + m_strSuffix + L".txt"), text)) {
    SetDlgItemText(IDC_PACK_DESCRIPTION, Text(L"IDS_IDD1100_NoDescription"));
    return;
  }
  // The lines joined, each without its line end.
  std::string joined;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\n' && !(text[i] == '\r' && (i + 1 == text.size() || text[i + 1] == '\n'))) joined += text[i];
  SetDlgItemText(IDC_PACK_DESCRIPTION, CString(pf::ToWide(joined, CP_ACP).c_str()));
}

void CRcvUpgradePackDlg::ExtractAttachedDocument() {
  // The name only is kept here; the document is written when the user asks to view it.
  const CFileFwPack* pack = m_Pack.GetModelPack() ? m_Pack.GetModelPack() : &m_Pack;
  const SAttachFileHeader& header = pack->GetAttachHeader();
  if (header.length == 0 || !pack->GetAttachData()) return;
  std::wstring name;
  for (char16_t c : header.fileName) {
    if (c == 0) break;
    name.push_back(static_cast<wchar_t>(c));
  }
  m_strDocument = AttachedDocumentName(CString(name.c_str()));
}

bool CRcvUpgradePackDlg::WriteDocument(CString* path) const {
  const CFileFwPack* pack = m_Pack.GetModelPack() ? m_Pack.GetModelPack() : &m_Pack;
  const BYTE* data = pack->GetAttachData();
  const uint32_t length = pack->GetAttachHeader().length;
  if (!data || length == 0 || m_strDocument.IsEmpty()) return false;
  // Every preset names its document alike: another pack's file of that name is never opened in its place.
  *path = WriteAttachedDocument(DocumentFolder(), m_strDocument, data, length);
  return !path->IsEmpty();
}

void CRcvUpgradePackDlg::OnBnClickedView() {
  if (m_strDocument.IsEmpty() || m_strDocument == Text(L"IDS_IDD2100_NoIntroduceFile")) return;
  CString path, text;
  if (!WriteDocument(&path)) {
    const CString folder = DocumentFolder();
    text.Format(Text(L"IDS_IDD1100_DocumentNotWritten"),
                ShownPath(folder.IsEmpty() ? m_strDocument : folder + L"\\" + m_strDocument).GetString());
    Info(this, text);
  } else if (reinterpret_cast<intptr_t>(ShellExecuteW(GetSafeHwnd(), L"open", path, nullptr, nullptr,
                                                      SW_SHOWNORMAL)) == SE_ERR_NOASSOC) {
    text.Format(Text(L"IDS_IDD2100_NoSoftFor"), ShownPath(path).GetString());
    Info(this, text);
  }
  m_Tree.SetFocus();
}

void CRcvUpgradePackDlg::AcceptSelection() {
  HTREEITEM item = m_Tree.GetSelectedItem();
  if (!item || !m_Tree.GetParentItem(item)) {
    Info(this, Text(L"IDS_IDD1100_SelectFwFirst"));
    return;
  }
  m_strSelected = PackBase(item) + L".fw";
  EndDialog(IDOK);
}

void CRcvUpgradePackDlg::OnBnClickedOk() { AcceptSelection(); }

void CRcvUpgradePackDlg::OnBnClickedCancel() { EndDialog(IDCANCEL); }

void CRcvUpgradePackDlg::OnNMDblclkTree(NMHDR*, LRESULT* result) {
  *result = 0;
  AcceptSelection();
}

BOOL CRcvUpgradePackDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    AcceptSelection();
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}
