// CPanflashRcvTab: the receiving-card page (dialog 1100): cards behind the chosen sending device and port.
#pragma once
#include "devices/PanflashTab.h"
#include "vyxdevice/DeviceRecords.h"

#include <vector>

class CPanflashRcvTab : public CPanflashTab {
 public:
  CPanflashRcvTab();

  BOOL OnInitDialog() override;
  // Empties the list, the card table, the counters and the texts.
  void ResetView();
  // Rebuilds the list's columns for the mode (the port column exists in sender-card mode only).
  void SetConnectionMode(EConnectionMode mode) override;
  // Clears both link flags; the main window does so before each detection.
  void ClearLinkFlags();

  // Set by the main window's detection: a play box of the tulmaBix or rendoMek model is on the link.
  int m_bPlayBoxModel = 0;
  // Set by the main window's detection: the reset buffer was sent to a model-52 link.
  int m_bResetSent = 0;

  int GetCardCount() const { return static_cast<int>(m_Cards.size()); }

 private:
  void BuildColumns();

  CListCtrl m_List;
  std::vector<SReceiverCardInfo> m_Cards;
  int m_nCount = 0;
  int m_nFailCount = 0;
};
