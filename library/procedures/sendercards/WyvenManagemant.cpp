// The Wyven step table and its constants.
#include "WyvenManagemant.h"

#include "procedures/sendercards/SenderCardSteps.h"

namespace {

using namespace sendercard_steps;

constexpr int kIds[] = {150};

constexpr SSenderCardStep kSteps[] = {kFpga, OnCurrentModel(kFrontArm50, 42), kMainArm};

}  // namespace

const SSenderCardModel kWyvenModel{.modelIds = kIds, .steps = kSteps, .resultStyle = RESULT_LASTSTEP, .versionSlots = kArmFpgaFrontSlots,
    .keepsDeviceIndex = false, .frontArmType = 6, .logoWidth = 160, .logoHeight = 200, .logoAddress = 0x90000,
    .dataAddress = 0x20000};
