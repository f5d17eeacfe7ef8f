// CPanflashFunCardTab: the function-card page (dialog 1600): the multi-function cards on a port of sender 0.
#pragma once
#include "devices/PanflashTab.h"

class CPanflashFunCardTab : public CPanflashTab {
 public:
  CPanflashFunCardTab();

  BOOL OnInitDialog() override;
  // Empties the list and disables upgrade and select-all.
  void ResetView();

 private:
  CListCtrl m_List;
};
