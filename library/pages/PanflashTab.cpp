// The shared part of the main window's pages.
#include "pages/PanflashTab.h"

#include "core/LibTranslate.h"
#include "widgix/Widgix.h"

#include <algorithm>

IPageHost* CPanflashTab::GetMainWindow() const {
  CWnd* tab = GetParent();
  return tab ? dynamic_cast<IPageHost*>(tab->GetParent()) : nullptr;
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
  IPageHost* main = GetMainWindow();
  if (!main) return;
  const bool senderMode = m_pCallbacker ? m_pCallbacker->IsSenderCardMode() != 0 : m_eMode == CONNECTION_SENDERCARD;
  if (senderMode) main->EnableDeviceControls(enable);
  main->SetIdle(enable);
}

bool CPanflashTab::DevicesBusy() const {
  const IPageHost* main = GetMainWindow();
  return main && !main->IsIdle();
}

BOOL CPanflashTab::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED &&
      std::find(m_DeviceActions.begin(), m_DeviceActions.end(), id) != m_DeviceActions.end()) {
    if (DevicesBusy()) return TRUE;
    if (m_TipLine) SetDlgItemText(m_TipLine, L"");
  }
  return CDisplayRatioDlg::OnCommand(wParam, lParam);
}

BOOL CPanflashTab::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (hdr && (hdr->code == NM_RCLICK || hdr->code == NM_DBLCLK) && DevicesBusy()) {
    *result = 0;
    return TRUE;
  }
  return CDisplayRatioDlg::OnNotify(wParam, lParam, result);
}

CPanflashTab::CIdleGuard::CIdleGuard(CPanflashTab& page) : m_page(page) {
  if (IPageHost* main = page.GetMainWindow()) main->SetIdle(false);
}

CPanflashTab::CIdleGuard::~CIdleGuard() {
  if (IPageHost* main = m_page.GetMainWindow()) main->SetIdle(true);
}

void CPanflashTab::Message(const wchar_t* key) { Message(g_LibTranslate.TranslateString(key)); }

void CPanflashTab::Message(const CString& text) {
  MsgBox(this, text, g_LibTranslate.TranslateString(L"IDS_MsgBox_Title"), MB_ICONINFORMATION, 0, 5, nullptr, nullptr);
}
