// The fiber-transceiver page: its list, view reset and port map.
#include "devices/PanflashFiberTab.h"

#include "devices/resource.h"

CPanflashFiberTab::CPanflashFiberTab() : CPanflashTab(IDD_FIBER_TAB) {}

BOOL CPanflashFiberTab::OnInitDialog() {
  CPanflashTab::OnInitDialog();
  m_List.SubclassDlgItem(IDC_FIBER_LIST, this);
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                          LVS_EX_DOUBLEBUFFER);
  SetColumns(m_List, {{L"IDS_IDD28007_Index", 70},
                      {L"IDS_IDD28007_Vesion", 120},
                      {L"IDS_IDD28007_UpgradeState", 180},
                      {L"IDS_IDD28007_NetPackNumber", 110},
                      {L"IDS_IDD28007_ErrorNumber", 115},
                      {L"IDS_IDD28007_ErrorRate", 120}});
  ShowItem(IDC_FIBER_SELECT_ALL, false);
  ResetView();
  return TRUE;
}

void CPanflashFiberTab::ResetView() {
  if (!GetSafeHwnd()) return;
  m_List.DeleteAllItems();
  EnableItem(IDC_FIBER_UPGRADE, false);
  EnableItem(IDC_FIBER_DETECT, false);
  EnableItem(IDC_FIBER_SELECT_ALL, false);
  SetDlgItemText(IDC_FIBER_VERSIONS, L"");
  SetDlgItemText(IDC_FIBER_STATUS, L"");
}
