// The TorbelMun step table and its constants.
#include "TorbelMunManagement.h"

#include "procedures/sendercards/SenderCardSteps.h"

namespace {

using namespace sendercard_steps;

constexpr int kIds[] = {34, 43};

constexpr SSenderCardStep kSteps[] = {kFpga, OnCurrentModel(kFrontArm50, 43), kMainArm};

}  // namespace

const SSenderCardModel kTorbelMunModel{.modelIds = kIds, .steps = kSteps, .resultStyle = RESULT_LASTSTEP, .versionSlots = kArmFpgaFrontSlots,
    .keepsDeviceIndex = false, .frontArmType = 6, .logoWidth = 160, .logoHeight = 200, .logoAddress = 0x90000,
    .dataAddress = 0x20000};
