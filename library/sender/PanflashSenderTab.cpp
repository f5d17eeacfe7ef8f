// The sending-device page: its lists, view reset and the sender rows the main window's detection asks for.
#include "sender/PanflashSenderTab.h"

#include "core/DeviceLock.h"
#include "core/LibTranslate.h"
#include "sender/resource.h"
#include "vyxdevice/DeviceLibrary.h"

#include <array>

CPanflashSenderTab::CPanflashSenderTab() : CPanflashTab(IDD_SENDER_TAB) {}

BOOL CPanflashSenderTab::OnInitDialog() {
  CPanflashTab::OnInitDialog();
  ShowItem(IDC_SENDER_DETAIL, false);
  ShowItem(IDC_SENDER_SELECT_ALL, false);
  SetDlgItemText(IDC_SENDER_DETAIL, L"Tavrek_IDD1200_1220");
  m_List.SubclassDlgItem(IDC_SENDER_LIST, this);
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT |
                          LVS_EX_CHECKBOXES | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
  SetColumns(m_List, {{L"IDS_IDD1200_Index", 100}, {L"IDS_IDD1200_Version", 200}, {L"IDS_IDD1200_UpgradeState", 360}});
  m_Boards.SubclassDlgItem(IDC_SENDER_BOARDS, this);
  m_Boards.SetExtendedStyle(m_Boards.GetExtendedStyle() | LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT |
                            LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
  SetColumns(m_Boards, {{L"IDS_Sender_Board_Type", 140}, {L"ARM(SVN)", 320}, {L"FPGA", 200}});
  if (CHeaderCtrl* header = m_Boards.GetHeaderCtrl()) header->EnableWindow(FALSE);
  SetDlgItemText(IDC_SENDER_TIP, L"");
  return TRUE;
}

void CPanflashSenderTab::ResetView() {
  if (!GetSafeHwnd()) return;
  m_List.DeleteAllItems();
  m_Boards.DeleteAllItems();
  SetDlgItemText(IDC_SENDER_TIP, L"");
}

void CPanflashSenderTab::RefreshSenderList() {
  ResetView();
  if (!GetSafeHwnd()) return;
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  ISenderDevice* sender = manager ? manager->GetSender() : nullptr;
  IDeviceTopology* topology = sender ? sender->GetTopology() : nullptr;
  IDeviceList* devices = topology ? topology->GetDeviceList() : nullptr;
  if (!devices) return;
  IDeviceInfoTable* info = devices->GetInfoTable();
  int count = devices->GetCount();
  for (int i = 0; i < count; ++i) {
    std::array<wchar_t, 1024> text{};
    if (info) info->GetVersionText(static_cast<uint16_t>(i), text.data(), static_cast<int>(text.size()));
    text.back() = 0;
    CString index;
    index.Format(L"%d", i + 1);
    int row = m_List.InsertItem(m_List.GetItemCount(), index);
    m_List.SetItemText(row, 1, text.data());
  }
}
