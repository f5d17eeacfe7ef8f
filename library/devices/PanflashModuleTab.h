// CPanflashModuleTab: the LED-module page (dialog 1400): the modules behind the receiving cards of a port.
#pragma once
#include "devices/PanflashTab.h"

class CPanflashModuleTab : public CPanflashTab {
 public:
  CPanflashModuleTab();

  BOOL OnInitDialog() override;
  // Deletes every row (before each detection and on a mode change).
  void ClearList();
  int GetRowCount() const { return m_List.GetSafeHwnd() ? m_List.GetItemCount() : 0; }

 private:
  CListCtrl m_List;
};
