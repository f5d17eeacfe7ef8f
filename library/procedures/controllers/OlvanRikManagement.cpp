// The OlvanRik step table: board-slot gates, the DP-at-HDMI second pass, the Main-FPGA2 group, 19 result slots;
// the fiber sections are never written.
#include "OlvanRikManagement.h"

#include "procedures/controllers/ControllerSteps.h"

namespace {

using namespace controller;

constexpr int kIds[] = {17, 36};
constexpr BYTE kHdmi1Fpga = 8, kHdmi1Arm = 9, kDp1Arm = 13, kDp1Fpga = 14;

// The main ARM's budget keeps no per-target part; its finish starts 6000 ms before the end.
constexpr SBudgetClass kMainArmBudget{20, 1000, 0, 12000};
constexpr SSenderCardStep MainArmStep() {
  SSenderCardStep step = MainArm(8, kMainArmBudget);
  step.write.nFinishStartCut = 6000;
  return step;
}

constexpr SSenderCardStep kSteps[] = {
    Arm48("UpgradeHdmi1Arm", kHdmi1Arm, kStepHdmi1Arm, 16, 10, 8, 0, CI_HDMI_ARM, FG_CLEAR),
    Fpga32("UpgradeHdmi1Fpga", kHdmi1Fpga, kStepHdmi1Fpga, 16, 7, 1, CI_HDMI_FPGA, FG_CLEAR),
    Fpga32("UpgradeDvi1Fpga", 10, kStepDvi1Fpga, 1, 17, 2, CI_DVI_FPGA),
    Network(1, 3), Network(2, 3), Network(3, 3), Network(4, 3),
    BackFpga(4),
    MainFpga2(5), MainFpga2Kind64(5),
    MainFpga1(6),
    FrontArm(7, BUDGET_FRONT150),
    MainArmStep(),
    DpArm(1, kDp1Arm, 48, 26, 9),
    DpFpga(1, kDp1Fpga, 48, 27, 10),
    Fpga32("UpgradeSDI1Fpga1", 18, kStepSdi1Fpga1, 32, 34, 11),
    Fpga32("UpgradeSDI1Fpga2", 19, kStepSdi1Fpga2, 33, 35, 12),
    DpArm(1, kDp1Arm, 16, 8, 13, FG_SET),
    DpFpga(1, kDp1Fpga, 16, 7, 14, FG_SET),
    Fpga32("Upgrade4IN1_1Fpga", 44, kStep4In1First, 112, 49, 15, CI_DVI_FPGA),
    Fpga32("Upgrade4IN1_2Fpga", 45, kStep4In1First + 1, 113, 50, 16, CI_DVI_FPGA),
    Fpga32("Upgrade3IN1_1Fpga", 48, kStep3In1First, 120, 53, 17, CI_DVI_FPGA),
    Fpga32("Upgrade3IN1_2Fpga", 49, kStep3In1First + 1, 121, 54, 18, CI_DVI_FPGA),
};

constexpr auto kSlots = JoinSlots(kMainBoardSlots, kNetworkSlots,
                                  std::to_array<SVersionSlot>({{true, 1, 0, 17},
                                                               {true, 16, 0, 7},
                                                               {true, 48, 0, 27},
                                                               {true, 32, 0, 34},
                                                               {true, 33, 0, 35},
                                                               {true, 112, 0, 49},
                                                               {true, 113, 0, 50},
                                                               {true, 120, 0, 53},
                                                               {true, 121, 0, 54},
                                                               {false, 16, 0, 8},
                                                               {false, 48, 0, 26}}));

constexpr SBoardArmCheck kArmChecks[] = {{16, kHdmi1Arm, kDp1Arm}};

}  // namespace

const SSenderCardModel kOlvanRikModel{.modelIds = kIds,
                                      .steps = kSteps,
                                      .versionSlots = kSlots,
                                      .frontArmType = kFrontArmType,
                                      .logoWidth = 480,
                                      .logoHeight = 1024,
                                      .logoAddress = 0x180000,
                                      .dataAddress = 0x20000,
                                      .networkSlot = 25,
                                      .networkKeepsSlot = true,
                                      .zeroComponents = true,
                                      .packModel = 17,
                                      .boardArmChecks = kArmChecks,
                                      .componentFinish = true};

