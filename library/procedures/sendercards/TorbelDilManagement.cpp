// The TorbelDil step table and its constants.
#include "TorbelDilManagement.h"

#include "procedures/sendercards/SenderCardSteps.h"

namespace {

using namespace sendercard_steps;

constexpr int kIds[] = {20, 72};
constexpr int kPlainArm[] = {20};
constexpr int kFramedArm[] = {72};

// Only the framed Main-ARM request carries the fast-mode flag; no budget takes the fast rates.
constexpr SSenderCardStep MstarStep() {
  SSenderCardStep s{"UpgradeMstar", 129, 129, -1,
                    {.nStepCode = STEP_MSTAR, .bKind = 101, .bProgramCode = 112, .budget = BUDGET_MAINARM,
                     .nFinishKind = FK_SECONDSOC}};
  s.fast = SF_NONE;
  s.mstarTable = true;
  return s;
}

constexpr SSenderCardStep kSteps[] = {
    WithFast(Named(kMainFpga32, "UpgradeFpga", STEP_SINGLEFPGA), SF_NONE),
    WithFast(kFrontArm50, SF_NONE),
    WithFast(OnModels(kMainArm, kPlainArm), SF_NONE),
    WithFast(OnModels(Named(Framed(kMainArm), "UpgradeMainArmFramed", STEP_MAINARM), kFramedArm), SF_BYTESONLY),
    MstarStep(),
};

}  // namespace

const SSenderCardModel kTorbelDilModel{.modelIds = kIds, .steps = kSteps, .resultStyle = RESULT_LASTSTEP, .versionSlots = kArmFpgaFrontSlots,
    .keepsDeviceIndex = false, .fastCapable = true, .frontArmType = 6, .logoWidth = 160, .logoHeight = 200,
    .logoAddress = 0x90000, .dataAddress = 0x20000, .fastInBuffers = false, .mstarType = 129, .mstarModelId = 72,
    .mstarSlot = 65, .matchesStoredModel = true, .packModel = 20};
