// The TorbelNol step table: board-slot gates, the DP-at-HDMI second pass, the Main-FPGA2 group, 20 result slots.
#include "TorbelNolManagement.h"

#include "procedures/controllers/ControllerSteps.h"

namespace {

using namespace controller;

constexpr int kIds[] = {27, 37};
constexpr BYTE kHdmi1Fpga = 8, kHdmi1Arm = 9, kDp1Arm = 13, kDp1Fpga = 14;

constexpr SSenderCardStep kSteps[] = {
    Arm48("UpgradeHdmi1Arm", kHdmi1Arm, kStepHdmi1Arm, 16, 10, 8, 1, CI_HDMI_ARM, FG_CLEAR),
    Fpga32("UpgradeHdmi1Fpga", kHdmi1Fpga, kStepHdmi1Fpga, 16, 7, 2, CI_HDMI_FPGA, FG_CLEAR),
    Fpga32("UpgradeDvi1Fpga", 10, kStepDvi1Fpga, 1, 17, 3, CI_DVI_FPGA),
    Network(1, 4), Network(2, 4), Network(3, 4), Network(4, 4),
    BackFpga(5),
    MainFpga2(6), MainFpga2Kind64(6),
    MainFpga1(7),
    FrontArm(8, BUDGET_FRONT50),
    MainArm(9),
    Fpga32("UpgradeSDIFpga1", 18, kStepSdiFpga1, 32, 34, 10),
    Fpga32("UpgradeSDIFpga2", 19, kStepSdiFpga2, 33, 35, 11),
    DpArm(1, kDp1Arm, 48, 26, 12),
    DpFpga(1, kDp1Fpga, 48, 27, 13),
    DpArm(1, kDp1Arm, 16, 8, 14, FG_SET),
    DpFpga(1, kDp1Fpga, 16, 7, 15, FG_SET),
    // The DVIx2 image goes to its first FPGA only, under the DVI FPGA's step code.
    Fpga32("UpgradeDviFpga", 43, kStepDviFpga, 128, 45, 16, CI_DVI_FPGA),
    Fpga32("Upgrade4IN1_1Fpga", 44, kStep4In1First, 112, 49, 17, CI_DVI_FPGA),
    Fpga32("Upgrade4IN1_2Fpga", 45, kStep4In1First + 1, 113, 50, 18, CI_DVI_FPGA),
    Fpga32("Upgrade3IN1_1Fpga", 48, kStep3In1First, 120, 53, 19, CI_DVI_FPGA),
    Fpga32("Upgrade3IN1_2Fpga", 49, kStep3In1First + 1, 121, 54, 20, CI_DVI_FPGA),
};

constexpr auto kSlots = JoinSlots(kMainBoardSlots, kNetworkSlots,
                                  std::to_array<SVersionSlot>({{true, 1, 0, 17},
                                                               {true, 16, 0, 7},
                                                               {true, 32, 0, 34},
                                                               {true, 33, 0, 35},
                                                               {true, 48, 0, 27},
                                                               {true, 112, 0, 49},
                                                               {true, 113, 0, 50},
                                                               {true, 120, 0, 53},
                                                               {true, 121, 0, 54},
                                                               {true, 128, 0, 45},
                                                               {true, 129, 0, 46},
                                                               {false, 16, 0, 8},
                                                               {false, 48, 0, 26}}));

constexpr SBoardArmCheck kArmChecks[] = {{16, kHdmi1Arm, kDp1Arm}};

}  // namespace

const SSenderCardModel kTorbelNolModel{.modelIds = kIds,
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
                                       .packModel = 27,
                                       .boardArmChecks = kArmChecks,
                                       .componentFinish = true};

