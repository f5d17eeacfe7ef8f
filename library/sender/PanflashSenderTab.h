// CPanflashSenderTab: the sending-device page (dialog 1200): one row per sending device of the link.
#pragma once
#include "devices/PanflashTab.h"

class CPanflashSenderTab : public CPanflashTab {
 public:
  CPanflashSenderTab();

  BOOL OnInitDialog() override;
  // Empties the sender and board lists and the tip line.
  void ResetView();
  // Refills the sender list from the device library (the main window calls it after every detection).
  void RefreshSenderList();
  int GetRowCount() const { return m_List.GetSafeHwnd() ? m_List.GetItemCount() : 0; }

 private:
  CListCtrl m_List;
  CListCtrl m_Boards;
};
