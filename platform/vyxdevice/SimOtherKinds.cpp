// Handlers of the device kinds not simulated yet: empty tables, refused commands and jobs (never a false success);
// the receiving cards live in SimReceivers.cpp.
#include "vyxdevice/SimOtherKinds.h"

#include "vyxdevice/SimManager.h"
#include "vyxdevice/SimReceivers.h"
#include "win32/Clock.h"

namespace vyx::detail {

namespace {

struct FiberChannelImpl final : IFiberChannel {
  HRESULT ReadTransceivers(int, BYTE, SFiberReadRequest*) override { return E_FAIL; }
  HRESULT ClearErrorCounters(int, BYTE, SFiberClearRequest*) override { return E_FAIL; }
};

struct FiberTransferImpl final : IFiberTransfer {
  HRESULT SendCommand(int, SFiberCommand*) override { return E_FAIL; }
  HRESULT StartFpgaWrite(int, SFiberWriteJob*) override { return E_FAIL; }
  HRESULT StartFpgaWriteAlt(int, SFiberWriteJob*) override { return E_FAIL; }
};

struct FunctionCardChannelImpl final : IFunctionCardChannel {
  HRESULT ReadCards(int, int, int, BYTE** buffer) override {
    if (buffer) *buffer = nullptr;
    return E_FAIL;
  }
};

struct FunctionCardTableImpl final : IFunctionCardTable {
  const BYTE* GetCard(int, int, int) override { return nullptr; }
};

struct FunctionCardTransferImpl final : IFunctionCardTransfer {
  HRESULT StartFpgaWrite(int, int, int, SFunctionCardWriteRequest*) override { return E_FAIL; }
  HRESULT StartArmWrite(int, int, int, SFunctionCardWriteRequest*) override { return E_FAIL; }
  HRESULT Commit(int, int, int, SFunctionCardWriteRequest*) override { return E_FAIL; }
};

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

FiberChannelImpl g_fiberChannel;
FiberTransferImpl g_fiberTransfer;
FunctionCardChannelImpl g_functionCardChannel;
FunctionCardTableImpl g_functionCardTable;
FunctionCardTransferImpl g_functionCardTransfer;
PlayBoxStatusImpl g_playBoxStatus;
PlayBoxChannelImpl g_playBoxChannel;

}  // namespace

IReceiverTable* OtherKindsHub::ReceiverTable() { return SimReceiverTable(); }
IReceiverChannel* OtherKindsHub::ReceiverChannel() { return SimReceiverChannel(); }
std::vector<SimCardInfoRead>& OtherKindsHub::CardInfoReads() { return SimCardInfoReadLog(); }
IReceiverTransfer* OtherKindsHub::ReceiverTransfer() { return SimReceiverTransfer(); }
IFiberChannel* OtherKindsHub::FiberChannel() { return &g_fiberChannel; }
IFiberTransfer* OtherKindsHub::FiberTransfer() { return &g_fiberTransfer; }
IFunctionCardChannel* OtherKindsHub::FunctionCardChannel() { return &g_functionCardChannel; }
IFunctionCardTable* OtherKindsHub::FunctionCardTable() { return &g_functionCardTable; }
IFunctionCardTransfer* OtherKindsHub::FunctionCardTransfer() { return &g_functionCardTransfer; }
IPlayBoxStatus* OtherKindsHub::PlayBoxStatus() { return &g_playBoxStatus; }
IPlayBoxChannel* OtherKindsHub::PlayBoxChannel() { return &g_playBoxChannel; }
bool OtherKindsHub::HasCard(int link, int sender, int port) { return SimHasReceiver(link, sender, port); }
HRESULT OtherKindsHub::SendPlayBoxParameters(uint16_t, SPlayBoxUpgradeCommand*) { return E_FAIL; }
HRESULT OtherKindsHub::StartLegacyPlayBoxWrite(int, SPlayBoxWriteRequest*) { return E_FAIL; }

OtherKindsHub& OtherKinds() {
  static OtherKindsHub hub;
  return hub;
}

}  // namespace vyx::detail
