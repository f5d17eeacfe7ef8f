// Handlers of the device kinds not simulated yet: empty tables, refused commands and jobs (never a false success);
// the receiving cards live in SimReceivers.cpp, function cards and fiber transceivers in files of their own.
#include "vyxdevice/SimOtherKinds.h"

#include "vyxdevice/SimManager.h"
#include "vyxdevice/SimReceivers.h"
#include "win32/Clock.h"

namespace vyx::detail {

namespace {

// A USB play box refreshes its record on Query.
struct PlayBoxStatusImpl final : IPlayBoxStatus {
  HRESULT Query(int) override {
    SimManager& m = SimManager::Instance();
    int link = m.CurrentLink();
    SimLink* l = m.LinkAt(link);
    if (!l || !l->playBox || !l->playBox->present) return E_FAIL;
    m.RefreshLink(link);
    return S_OK;
  }
};

struct PlayBoxChannelImpl final : IPlayBoxChannel {
  HRESULT SendCommand(int, int) override {
    // The monitor loops without sleeping, so time moves here as it does in IsTaskDone.
    if (pf::IsVirtualTime()) pf::AdvanceTime(SimManager::Instance().FleetState().pollQuantumMs);
    return E_FAIL;
  }
};

PlayBoxStatusImpl g_playBoxStatus;
PlayBoxChannelImpl g_playBoxChannel;

}  // namespace

IReceiverTable* OtherKindsHub::ReceiverTable() { return SimReceiverTable(); }
IReceiverChannel* OtherKindsHub::ReceiverChannel() { return SimReceiverChannel(); }
std::vector<SimCardInfoRead>& OtherKindsHub::CardInfoReads() { return SimCardInfoReadLog(); }
IReceiverTransfer* OtherKindsHub::ReceiverTransfer() { return SimReceiverTransfer(); }
IPlayBoxStatus* OtherKindsHub::PlayBoxStatus() { return &g_playBoxStatus; }
IPlayBoxChannel* OtherKindsHub::PlayBoxChannel() { return &g_playBoxChannel; }
bool OtherKindsHub::HasCard(int link, int sender, int port) { return SimHasReceiver(link, sender, port); }
HRESULT OtherKindsHub::SendPlayBoxParameters(uint16_t, SPlayBoxUpgradeCommand*) { return E_FAIL; }
HRESULT OtherKindsHub::StartLegacyPlayBoxWrite(int, SPlayBoxWriteRequest*) { return E_FAIL; }

SimSenderCard* OnlineSenderOf(int sender) {
  SimLink* l = SimManager::Instance().LinkAt(SimManager::Instance().CurrentLink());
  if (!l || l->playBox || l->category == 4 || sender < 0 || sender >= static_cast<int>(l->devices.size()))
    return nullptr;
  SimSenderCard& card = l->devices[static_cast<size_t>(sender)];
  return card.online ? &card : nullptr;
}

OtherKindsHub& OtherKinds() {
  static OtherKindsHub hub;
  return hub;
}

}  // namespace vyx::detail
