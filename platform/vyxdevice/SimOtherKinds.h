// Internal: the device kinds whose behaviour later work fills in (receivers' further operations, modules, function cards, fiber, play
// boxes' network side and USB write). Each answers "nothing there" or refuses with E_FAIL until then.
#pragma once
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/SimControl.h"

#include <vector>

namespace vyx::detail {

class OtherKindsHub {
 public:
  IReceiverTable* ReceiverTable();
  IReceiverChannel* ReceiverChannel();
  std::vector<SimCardInfoRead>& CardInfoReads();
  IReceiverTransfer* ReceiverTransfer();
  // Fiber transceivers (SimFiber.cpp) and function cards (SimFunctionCards.cpp).
  IFiberChannel* FiberChannel();
  IFiberTransfer* FiberTransfer();
  std::vector<SimFiberCommand>& FiberCommands();
  void ResetFiber();
  IFunctionCardChannel* FunctionCardChannel();
  IFunctionCardTable* FunctionCardTable();
  IFunctionCardTransfer* FunctionCardTransfer();
  std::vector<SimFunCardCommit>& FunCardCommits();
  void ResetFunctionCards();
  IPlayBoxStatus* PlayBoxStatus();
  IPlayBoxChannel* PlayBoxChannel();
  bool HasCard(int link, int sender, int port);
  HRESULT SendPlayBoxParameters(uint16_t device, SPlayBoxUpgradeCommand* command);
  HRESULT StartLegacyPlayBoxWrite(int index, SPlayBoxWriteRequest* request);  // ILegacyTransfer::StartPlayBoxWrite
};

OtherKindsHub& OtherKinds();

// Sending card `sender` of the link that answers now when it is online (categories 1 and 2), else null.
SimSenderCard* OnlineSenderOf(int sender);

}  // namespace vyx::detail
