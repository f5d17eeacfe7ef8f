// The BrellMotTov step table and its constants.
#include "BrellMotTovManagement.h"

#include "core/StepCode.h"

#include <new>

namespace {

constexpr int kIds[] = {23};

constexpr SSenderCardStep kSteps[] = {
    {"UpgradeMainFpga2", 12, 12, -1,
     {.nStepCode = STEP_MAINFPGA2, .bFpgaTable = TRUE, .bKind = 144, .bProgramCode = 6, .bLengthCheck = true,
      .nPreMark = 3, .budget = BUDGET_FPGA, .nFinishKind = FK_FPGA}},
    {"UpgradeMainFpga", 3, 3, -1,
     {.nStepCode = STEP_MAINFPGA, .bFpgaTable = TRUE, .bKind = 0, .eRequest = WR_FPGA32, .bLengthCheck = true,
      .bFailureMark = true, .nFinishKind = FK_FPGA}},
    {"UpgradeFrontArm", 6, 6, 5,
     {.nStepCode = STEP_FRONTARM, .bKind = 160, .bProgramCode = 3, .budget = BUDGET_FRONT50,
      .nFinishKind = FK_FRONTARM}},
    {"UpgradeMainArm", 4, 4, -1,
     {.nStepCode = STEP_MAINARM, .bKind = 0, .bProgramCode = 1, .budget = BUDGET_MAINARM, .nFinishKind = FK_ARM}},
};

constexpr SVersionSlot kSlots[] = {
    {false, 0, 0, 0}, {true, 0, 0, 1}, {true, 144, kAnySubIndex, 2}, {false, 160, 0, 5}};

}  // namespace

const SSenderCardModel kBrellMotTovModel{.modelIds = kIds,
                                         .steps = kSteps,
                                         .resultStyle = RESULT_COUNTING,
                                         .versionSlots = kSlots,
                                         .frontArmType = 6,
                                         .logoWidth = 160,
                                         .logoHeight = 200,
                                         .logoAddress = 0x90000,
                                         .dataAddress = 0x20000};

CSenderManagement* NewBrellMotTovManagement(int) { return new (std::nothrow) CBrellMotTovManagement(); }
