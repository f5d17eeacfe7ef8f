// The hub of the device kinds beside the sending devices: the receiving cards live in SimReceivers.cpp (their LED
// modules in SimModules.cpp), function cards and fiber transceivers in files of their own, play boxes in
// SimPlayBox.cpp.
#include "vyxdevice/SimOtherKinds.h"

#include "vyxdevice/SimManager.h"

namespace vyx::detail {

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
