// Internal: the hub of the device kinds beside the sending devices (function cards, fiber); the play boxes live in
// SimPlayBox.cpp, the receiving cards in SimReceivers.cpp.
#pragma once
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/SimControl.h"

#include <vector>

namespace vyx::detail {

class OtherKindsHub {
 public:
  // Fiber transceivers (SimFiber.cpp) and function cards (SimFunctionCards.cpp).
  IFiberChannel* FiberChannel();
  IFiberTransfer* FiberTransfer();
  std::vector<SimFiberCommand>& FiberCommands();
  std::vector<SimFiberRead>& FiberReads();
  void ResetFiber();
  IFunctionCardChannel* FunctionCardChannel();
  IFunctionCardTable* FunctionCardTable();
  IFunctionCardTransfer* FunctionCardTransfer();
  std::vector<SimFunCardCommit>& FunCardCommits();
  void ResetFunctionCards();
};

OtherKindsHub& OtherKinds();

// Sending card `sender` of the link that answers now when it is online (categories 1 and 2), else null.
SimSenderCard* OnlineSenderOf(int sender);

}  // namespace vyx::detail
