// Handlers of the device kinds not simulated yet: empty tables, refused commands and jobs (never a false success);
// the receiving cards live in SimReceivers.cpp.
#include "vyxdevice/SimOtherKinds.h"

#include "vyxdevice/SimReceivers.h"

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

FiberChannelImpl g_fiberChannel;
FiberTransferImpl g_fiberTransfer;
FunctionCardChannelImpl g_functionCardChannel;
FunctionCardTableImpl g_functionCardTable;
FunctionCardTransferImpl g_functionCardTransfer;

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
bool OtherKindsHub::HasCard(int link, int sender, int port) { return SimHasReceiver(link, sender, port); }

OtherKindsHub& OtherKinds() {
  static OtherKindsHub hub;
  return hub;
}

}  // namespace vyx::detail
