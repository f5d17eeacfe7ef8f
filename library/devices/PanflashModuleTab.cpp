// The LED-module page: its list.
#include "devices/PanflashModuleTab.h"

#include "devices/resource.h"

CPanflashModuleTab::CPanflashModuleTab() : CPanflashTab(IDD_MODULE_TAB) {}

BOOL CPanflashModuleTab::OnInitDialog() {
  CPanflashTab::OnInitDialog();
  m_List.SubclassDlgItem(IDC_MODULE_LIST, this);
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
  SetColumns(m_List, {{L"IDS_IDD1400_RcvIndex", 130},
                      {L"IDS_IDD1400_ComIndex", 80},
                      {L"IDS_IDD1400_ModuleIndex", 120},
                      {L"IDS_IDD1400_ProgramVersion", 160},
                      {L"IDS_IDD1400_UpgradeState", 130}});
  return TRUE;
}

void CPanflashModuleTab::ClearList() {
  if (m_List.GetSafeHwnd()) m_List.DeleteAllItems();
}
