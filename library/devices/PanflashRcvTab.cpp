// The receiving-card page: its list columns by mode, its view reset and the link flags of the main window.
#include "devices/PanflashRcvTab.h"

#include "devices/resource.h"

CPanflashRcvTab::CPanflashRcvTab() : CPanflashTab(IDD_RCV_TAB) {}

BOOL CPanflashRcvTab::OnInitDialog() {
  CPanflashTab::OnInitDialog();
  m_List.SubclassDlgItem(IDC_RCV_LIST, this);
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                          LVS_EX_DOUBLEBUFFER);
  BuildColumns();
  ResetView();
  return TRUE;
}

void CPanflashRcvTab::BuildColumns() {
  if (m_eMode == CONNECTION_SENDERCARD) {
    SetColumns(m_List, {{L"IDS_IDD1100_Index", 55},
                        {L"IDS_IDD1100_NetPortIndex", 65},
                        {L"IDS_IDD1100_Vesion", 110},
                        {L"IDS_IDD1100_SupportUpgrade", 105},
                        {L"IDS_IDD1100_SupportUpgradeFont", 125},
                        {L"IDS_IDD1100_Other_FirmWare_Vesion", 130},
                        {L"IDS_IDD1100_ErrorRatio", 110},
                        {L"IDS_IDD1100_UpgradeState", 150}});
  } else {
    SetColumns(m_List, {{L"IDS_IDD1100_Index", 55},
                        {L"IDS_IDD1100_Vesion", 110},
                        {L"IDS_IDD1100_SupportUpgrade", 105},
                        {L"IDS_IDD1100_SupportUpgradeFont", 125},
                        {L"IDS_IDD1100_Other_FirmWare_Vesion", 130},
                        {L"IDS_IDD1100_ErrorRatio", 110},
                        {L"IDS_IDD1100_UpgradeState", 150}});
  }
}

void CPanflashRcvTab::SetConnectionMode(EConnectionMode mode) {
  CPanflashTab::SetConnectionMode(mode);
  BuildColumns();
}

void CPanflashRcvTab::ResetView() {
  m_Cards.clear();
  m_nCount = 0;
  m_nFailCount = 0;
  if (!GetSafeHwnd()) return;
  m_List.DeleteAllItems();
  SetDlgItemText(IDC_RCV_TIP, L"");
  SetDlgItemText(IDC_RCV_COUNT, L"");
}

void CPanflashRcvTab::ClearLinkFlags() {
  m_bPlayBoxModel = 0;
  m_bResetSent = 0;
}
