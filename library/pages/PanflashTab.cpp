// The shared part of the main window's pages.
#include "pages/PanflashTab.h"

#include "core/LibTranslate.h"
#include "app/resource.h"
#include "widgix/Widgix.h"

CPanflashMain* CPanflashTab::GetMainWindow() const {
  CWnd* tab = GetParent();
  return tab ? dynamic_cast<CPanflashMain*>(tab->GetParent()) : nullptr;
}

BOOL CPanflashTab::OnInitDialog() {
  CDialog::OnInitDialog();
  g_LibTranslate.TranslateDialog(this, GetTemplateId(), L"Tavrek_");
  return TRUE;
}

void CPanflashTab::SetColumns(CListCtrl& list, std::initializer_list<SColumn> columns) {
  if (!list.GetSafeHwnd()) return;
  while (list.DeleteColumn(0)) {
  }
  int i = 0;
  for (const SColumn& c : columns)
    list.InsertColumn(i++, g_LibTranslate.TranslateString(c.key), LVCFMT_LEFT, ScaleByRatio(c.width));
  if (i > 0) list.SetColumnWidth(i - 1, LVSCW_AUTOSIZE_USEHEADER);  // the last column fills the list
}

void CPanflashTab::EnableItem(int id, bool enable) {
  if (CWnd* item = GetDlgItem(id)) item->EnableWindow(enable);
}

void CPanflashTab::ShowItem(int id, bool show) {
  if (CWnd* item = GetDlgItem(id)) item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CPanflashTab::EnableMainControls(bool enable) {
  CPanflashMain* main = GetMainWindow();
  if (!main) return;
  const bool senderMode = m_pCallbacker ? m_pCallbacker->IsSenderCardMode() != 0 : m_eMode == CONNECTION_SENDERCARD;
  if (senderMode) {
    for (int id : {IDC_MAIN_DETECT, IDC_MAIN_SENDER, IDC_MAIN_PORT})
      if (CWnd* item = main->GetDlgItem(id)) item->EnableWindow(enable);
    if (CWnd* combo = main->GetDlgItem(IDC_MAIN_IP))
      combo->EnableWindow(enable && static_cast<CComboBox*>(combo)->GetCount() >= 2);
  }
  main->m_bIdle = enable ? 1 : 0;
}

CPanflashTab::CIdleGuard::CIdleGuard(CPanflashTab& page) : m_page(page) {
  if (CPanflashMain* main = page.GetMainWindow()) main->m_bIdle = 0;
}

CPanflashTab::CIdleGuard::~CIdleGuard() {
  if (CPanflashMain* main = m_page.GetMainWindow()) main->m_bIdle = 1;
}

void CPanflashTab::Message(const wchar_t* key) { Message(g_LibTranslate.TranslateString(key)); }

void CPanflashTab::Message(const CString& text) {
  MsgBox(this, text, g_LibTranslate.TranslateString(L"IDS_MsgBox_Title"), MB_ICONINFORMATION, 0, 5, nullptr, nullptr);
}
