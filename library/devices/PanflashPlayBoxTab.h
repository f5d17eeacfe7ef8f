// CPanflashPlayBoxTab: the play-box page (dialog 1300): the play box found by the main window's detection.
#pragma once
#include "devices/PanflashTab.h"

class CPanflashPlayBoxTab : public CPanflashTab {
 public:
  CPanflashPlayBoxTab();

  BOOL OnInitDialog() override;
  // The page's own detection, run by the main window after it found the play box.
  void DetectPlayBox();
  // Empties the status text and the list (on a change to play-box mode).
  void ClearView();

 private:
  CListCtrl m_List;
};
