// The play-box page: its list and status text.
#include "devices/PanflashPlayBoxTab.h"

#include "devices/resource.h"

CPanflashPlayBoxTab::CPanflashPlayBoxTab() : CPanflashTab(IDD_PLAYBOX_TAB) {}

BOOL CPanflashPlayBoxTab::OnInitDialog() {
  CPanflashTab::OnInitDialog();
  m_List.SubclassDlgItem(IDC_BOX_LIST, this);
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
  SetColumns(m_List, {{L"IDS_IDD1300_Version", 250}, {L"IDS_IDD1300_Type", 150}, {L"IDS_IDD1300_UpgradeState", 270}});
  return TRUE;
}

void CPanflashPlayBoxTab::DetectPlayBox() {
  // The box's versions and upgrade state are read by the page's own detection, which comes with the play-box
  // upgrade; until then the page starts from an empty view.
  ClearView();
}

void CPanflashPlayBoxTab::ClearView() {
  if (!GetSafeHwnd()) return;
  SetDlgItemText(IDC_BOX_STATUS, L"");
  m_List.DeleteAllItems();
}
