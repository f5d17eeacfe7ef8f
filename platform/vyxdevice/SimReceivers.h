// Internal: the receiving cards behind the ports of the sending devices (table, channel, transfer jobs).
#pragma once
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/SimControl.h"

#include <vector>

namespace vyx::detail {

class ReceiversHub {
 public:
  IReceiverTable* ReceiverTable();
  IReceiverChannel* ReceiverChannel();
  IReceiverTransfer* ReceiverTransfer();
  std::vector<SimCardInfoRead>& CardInfoReads();
  std::vector<SimReceiverCall>& Calls();
  bool HasCard(int link, int sender, int port);
  // A new fleet: records, selections and logs start empty.
  void Reset();
};

ReceiversHub& Receivers();

}  // namespace vyx::detail
