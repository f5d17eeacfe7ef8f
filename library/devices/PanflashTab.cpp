// The shared part of the main window's pages.
#include "devices/PanflashTab.h"

#include "core/LibTranslate.h"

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
