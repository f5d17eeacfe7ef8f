// The Dovra step table and its constants.
#include "DovraManagement.h"

#include "core/StepCode.h"

#include <new>

namespace {

constexpr int kIds[] = {38};

// The pack builder fills sections 11 and 96 from one file: FPGA3 gets the type-11 image when 96 holds bytes.
constexpr SSenderCardStep kSteps[] = {
    {"UpgradeMainFpga2", 11, 11, -1,
     {.nStepCode = STEP_MAINFPGA2, .bFpgaTable = TRUE, .bKind = 144, .bProgramCode = 6, .bLengthCheck = true,
      .nPreMark = 3, .budget = BUDGET_FPGA, .nFinishKind = FK_FPGA}},
    {"UpgradeMainFpga3", 11, 96, -1,
     {.nStepCode = STEP_MAINFPGA3, .bFpgaTable = TRUE, .bKind = 145, .bProgramCode = 7, .bLengthCheck = true,
      .nPreMark = 3, .budget = BUDGET_FPGA, .nFinishKind = FK_FPGA}},
    {"UpgradeMainFpga1", 3, 3, -1,
     {.nStepCode = STEP_MAINFPGA1, .bFpgaTable = TRUE, .bKind = 0, .eRequest = WR_FPGA32, .bLengthCheck = true,
      .bFailureMark = true, .nFinishKind = FK_FPGA}},
    {"UpgradeFrontArm", 6, 6, 5,
     {.nStepCode = STEP_FRONTARM, .bKind = 160, .bProgramCode = 3, .budget = BUDGET_FRONT50,
      .nFinishKind = FK_FRONTARM}},
    {"UpgradeMainArm", 4, 4, -1,
     {.nStepCode = STEP_MAINARM, .bKind = 0, .bProgramCode = 1, .bLeadByte = 1, .budget = BUDGET_MAINARM,
      .nFinishKind = FK_ARM}},
};

constexpr SVersionSlot kSlots[] = {
    {false, 0, 0, 0}, {true, 0, 0, 1}, {true, 144, kAnySubIndex, 2}, {true, 145, kAnySubIndex, 3}, {false, 160, 0, 5}};

}  // namespace

const SSenderCardModel kDovraModel{.modelIds = kIds,
                                   .steps = kSteps,
                                   .resultStyle = RESULT_COUNTING,
                                   .versionSlots = kSlots,
                                   .frontArmType = 6,
                                   .logoWidth = 160,
                                   .logoHeight = 200,
                                   .logoAddress = 0x90000,
                                   .dataAddress = 0x20000};

CSenderManagement* NewDovraManagement(int) { return new (std::nothrow) CDovraManagement(); }
