// Internal: the receiving cards behind the sending cards' ports: their table, the receiver channel and transfer.
#pragma once
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/SimControl.h"

#include <vector>

namespace vyx::detail {

IReceiverTable* SimReceiverTable();
IReceiverChannel* SimReceiverChannel();
IReceiverTransfer* SimReceiverTransfer();
std::vector<SimCardInfoRead>& SimCardInfoReadLog();
std::vector<SimReceiverCall>& SimReceiverCallLog();
// A receiving card answers on this port of this sending card of the link.
bool SimHasReceiver(int link, int sender, int port);

}  // namespace vyx::detail
