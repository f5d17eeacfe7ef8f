// Internal: the simulated play boxes: the USB box's status query, the network box's channel, commands and
// self-upgrade, and the records they show.
#pragma once
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/SimControl.h"

namespace vyx::detail {

IPlayBoxStatus* PlayBoxStatusObject();
IPlayBoxChannel* PlayBoxChannelObject();
// ITransfer::SendParameters on the current link.
HRESULT SendPlayBoxParameters(uint16_t device, SPlayBoxUpgradeCommand* command);
// The network fields of record 0 (flag, upload address, upgrade state, pack entries).
void FillNetworkBoxInfo(const SimPlayBox& box, SDeviceInfo& out);
// Record 0 of a category-1 box's legacy table.
void FillPlayBoxLegacyInfo(const SimPlayBox& box, SLegacyDeviceInfo& out);
// Moves a running self-upgrade on to `nowMs`; true when it has ended now (versions taken over).
bool AdvanceNetworkBox(SimPlayBox& box, int64_t nowMs);
// Forgets the logs and channel faults (a new fleet).
void ResetPlayBoxState();
std::vector<SimPlayBoxCommand>& PlayBoxCommandLog();
std::vector<int>& PlayBoxChannelLog();
void SetPlayBoxChannelFault(int times, int after);

}  // namespace vyx::detail
