// Handlers of the device kinds not simulated yet: empty tables, refused commands and jobs (never a false success).
// Function cards and fiber transceivers have files of their own.
#include "vyxdevice/SimOtherKinds.h"

#include "vyxdevice/SimManager.h"
#include "win32/Clock.h"

namespace vyx::detail {

namespace {

struct ReceiverTableImpl final : IReceiverTable {
  int GetCardCount() override { return 0; }
  const BYTE* GetCard(int) override { return nullptr; }
  int GetPortCardCount(int, int) override { return 0; }
  const BYTE* GetCardAt(int, int, int) override { return nullptr; }
  int GetModuleCount(int, int) override { return 0; }
  SModuleCardTable* GetModuleTable(int, int, int) override { return nullptr; }
  SModuleResultTable* GetModule(int, int, int) override { return nullptr; }
};

struct ReceiverChannelImpl final : IReceiverChannel {
  std::vector<SimCardInfoRead> reads;
  HRESULT ReadCardInfo(int sender, int port, SCardInfoRequest* r) override {
    if (!r) return E_FAIL;
    reads.push_back({sender, port, r->bKind, r->nCount});
    r->nCount = 0;  // no receiving card answers
    return S_OK;
  }
  HRESULT BroadcastCommand(int, int, int, SReceiverCommand*) override { return E_FAIL; }
  HRESULT SendCommand(int, int, int, SReceiverCommand*) override { return E_FAIL; }
  HRESULT SelectCards(int, int, const BYTE*) override { return S_OK; }
  HRESULT ResetCards(int, int, int, int*) override { return E_FAIL; }
  HRESULT ClearPacketCounters(int, int) override { return S_OK; }
  HRESULT ReadModuleInfo(int, int, int, BYTE*) override { return E_FAIL; }
  HRESULT CommitModuleWrite(int, int, SModuleInfoRequest* r) override {
    if (r) r->nCount = 0;
    return E_FAIL;
  }
  HRESULT PrepareModuleWrite(int, int, int, int, int, SModuleCommand*) override { return E_FAIL; }
  HRESULT SendModuleData(int, int, int, int, int, SModuleCommand*) override { return E_FAIL; }
};

struct ReceiverTransferImpl final : IReceiverTransfer {
  HRESULT ReadPortCards(int, int, SPortCardListRequest* r) override {
    if (!r) return E_FAIL;
    r->nCount = 0;
    return E_FAIL;
  }
  HRESULT StartSdramWrite(int, int, uint16_t, SRcvSdramWriteJob*) override { return E_FAIL; }
  HRESULT StartFlashWrite(int, int, uint16_t, void*) override { return E_FAIL; }
  HRESULT StartSdramRead(int, int, int, SRcvReadJob*) override { return E_FAIL; }
  HRESULT StartFlashRead(int, int, int, SRcvFlashReadJob*) override { return E_FAIL; }
  HRESULT StartFileSend(int, int, int, SRcvFileJob*) override { return E_FAIL; }
  HRESULT StartSmallFileSend(int, int, int, SRcvSmallFileJob*) override { return E_FAIL; }
  HRESULT StartSizedFileSend(int, int, int, SRcvSizedFileJob*) override { return E_FAIL; }
  HRESULT StartModuleWrite(int, int, uint16_t, int, int, SModuleWriteRequest*) override { return E_FAIL; }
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

ReceiverTableImpl g_receiverTable;
ReceiverChannelImpl g_receiverChannel;
ReceiverTransferImpl g_receiverTransfer;
PlayBoxStatusImpl g_playBoxStatus;
PlayBoxChannelImpl g_playBoxChannel;

}  // namespace

IReceiverTable* OtherKindsHub::ReceiverTable() { return &g_receiverTable; }
IReceiverChannel* OtherKindsHub::ReceiverChannel() { return &g_receiverChannel; }
std::vector<SimCardInfoRead>& OtherKindsHub::CardInfoReads() { return g_receiverChannel.reads; }
IReceiverTransfer* OtherKindsHub::ReceiverTransfer() { return &g_receiverTransfer; }
IPlayBoxStatus* OtherKindsHub::PlayBoxStatus() { return &g_playBoxStatus; }
IPlayBoxChannel* OtherKindsHub::PlayBoxChannel() { return &g_playBoxChannel; }
bool OtherKindsHub::HasCard(int, int, int) { return false; }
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
