// The TorbelBek step table and its constants.
#include "TorbelBekManagement.h"

#include "procedures/sendercards/SenderCardSteps.h"

namespace {

using namespace sendercard_steps;

constexpr int kIds[] = {19};

constexpr SSenderCardStep kSteps[] = {Named(kMainFpga32, "UpgradeFpga", STEP_SINGLEFPGA), kFrontArm50, kMainArm};

}  // namespace

const SSenderCardModel kTorbelBekModel{.modelIds = kIds, .steps = kSteps, .resultStyle = RESULT_LASTSTEP, .versionSlots = kArmFpgaFrontSlots,
    .keepsDeviceIndex = false, .frontArmType = 6, .logoWidth = 160, .logoHeight = 200, .logoAddress = 0x90000,
    .dataAddress = 0x20000, .fixedFront = true};
