// The Pallox step table and its constants.
#include "PalloxManagement.h"

#include "procedures/sendercards/SenderCardSteps.h"

namespace {

using namespace sendercard_steps;

constexpr int kIds[] = {55};

constexpr SSenderCardStep kSteps[] = {kFpga, FpgaProgram("UpgradeMainFpga2", 5, STEP_MAINFPGA2, 0, 1, 5, -1),
                                      kFrontArm50, kMainArm};

constexpr SVersionSlot kSlots[] = {{false, 0, 0, 0}, {true, 0, 0, 1}, {true, 64, 1, 2}, {false, 160, 0, 5}};

}  // namespace

const SSenderCardModel kPalloxModel{.modelIds = kIds, .steps = kSteps, .resultStyle = RESULT_LASTSTEP, .versionSlots = kSlots,
    .keepsDeviceIndex = false, .frontArmType = 6, .logoWidth = 160, .logoHeight = 156, .logoAddress = 0x90000,
    .dataAddress = 0x20000};
