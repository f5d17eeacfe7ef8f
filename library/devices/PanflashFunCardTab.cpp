// The function-card page: its list and view reset.
#include "devices/PanflashFunCardTab.h"

#include "devices/resource.h"

CPanflashFunCardTab::CPanflashFunCardTab() : CPanflashTab(IDD_FUNCARD_TAB) {}

BOOL CPanflashFunCardTab::OnInitDialog() {
  CPanflashTab::OnInitDialog();
  m_List.SubclassDlgItem(IDC_FUNCARD_LIST, this);
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                          LVS_EX_DOUBLEBUFFER);
  SetColumns(m_List,
             {{L"IDS_IDD1600_Index", 120}, {L"IDS_IDD1600_Version", 260}, {L"IDS_IDD1600_UpgradeState", 270}});
  ResetView();
  return TRUE;
}

void CPanflashFunCardTab::ResetView() {
  if (!GetSafeHwnd()) return;
  m_List.DeleteAllItems();
  EnableItem(IDC_FUNCARD_UPGRADE, false);
  EnableItem(IDC_FUNCARD_SELECT_ALL, false);
}
