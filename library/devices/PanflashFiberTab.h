// CPanflashFiberTab: the fiber-transceiver page (dialog 28007): the transceivers on the fiber ports of a sender.
#pragma once
#include "devices/PanflashTab.h"
#include "vyxdevice/DeviceRecords.h"

#include <vector>

class CPanflashFiberTab : public CPanflashTab {
 public:
  CPanflashFiberTab();

  BOOL OnInitDialog() override;
  // Empties the list and the tip texts and disables upgrade, detect and select-all.
  void ResetView();
  // The fiber port map of the chosen sending device: {transceiver address, answered flag in the low byte}.
  void SetFiberPorts(const std::vector<SFiberTarget>& ports) { m_FiberPorts = ports; }
  const std::vector<SFiberTarget>& GetFiberPorts() const { return m_FiberPorts; }

 private:
  CListCtrl m_List;
  std::vector<SFiberTarget> m_FiberPorts;
};
