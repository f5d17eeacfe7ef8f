// Handlers of the device kinds not simulated yet: empty tables, refused commands and jobs (never a false success).
#include "vyxdevice/SimOtherKinds.h"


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

ReceiverTableImpl g_receiverTable;
ReceiverChannelImpl g_receiverChannel;
ReceiverTransferImpl g_receiverTransfer;
FiberChannelImpl g_fiberChannel;
FiberTransferImpl g_fiberTransfer;
FunctionCardChannelImpl g_functionCardChannel;
FunctionCardTableImpl g_functionCardTable;
FunctionCardTransferImpl g_functionCardTransfer;

}  // namespace

IReceiverTable* OtherKindsHub::ReceiverTable() { return &g_receiverTable; }
IReceiverChannel* OtherKindsHub::ReceiverChannel() { return &g_receiverChannel; }
std::vector<SimCardInfoRead>& OtherKindsHub::CardInfoReads() { return g_receiverChannel.reads; }
IReceiverTransfer* OtherKindsHub::ReceiverTransfer() { return &g_receiverTransfer; }
IFiberChannel* OtherKindsHub::FiberChannel() { return &g_fiberChannel; }
IFiberTransfer* OtherKindsHub::FiberTransfer() { return &g_fiberTransfer; }
IFunctionCardChannel* OtherKindsHub::FunctionCardChannel() { return &g_functionCardChannel; }
IFunctionCardTable* OtherKindsHub::FunctionCardTable() { return &g_functionCardTable; }
IFunctionCardTransfer* OtherKindsHub::FunctionCardTransfer() { return &g_functionCardTransfer; }
bool OtherKindsHub::HasCard(int, int, int) { return false; }

OtherKindsHub& OtherKinds() {
  static OtherKindsHub hub;
  return hub;
}

}  // namespace vyx::detail
