// The TorbelNolIlk step table: board-slot gates, the DP-at-HDMI second pass, the Main-FPGA2 group, 21 result
// slots; the common finish leaves the component marks as the steps set them.
#include "TorbelNolIlkManagement.h"

#include "procedures/controllers/ControllerSteps.h"

namespace {

using namespace controller;

constexpr int kIds[] = {29};
constexpr BYTE kHdmi1Fpga = 8, kHdmi1Arm = 9, kHdmi2Fpga = 15, kHdmi2Arm = 16;
constexpr BYTE kDp1Arm = 13, kDp1Fpga = 14, kDp2Arm = 28, kDp2Fpga = 29;

constexpr SSenderCardStep kSteps[] = {
    Arm48("UpgradeHdmi1Arm", kHdmi1Arm, kStepHdmi1Arm, 16, 10, 8, 1, CI_HDMI_ARM, FG_CLEAR),
    Fpga32("UpgradeHdmi1Fpga", kHdmi1Fpga, kStepHdmi1Fpga, 16, 7, 2, CI_HDMI_FPGA, FG_CLEAR),
    Arm48("UpgradeHdmi2Arm", kHdmi2Arm, kStepHdmi2Arm, 17, 32, 10, 3, CI_HDMI_ARM, FG_CLEAR),
    Fpga32("UpgradeHdmi2Fpga", kHdmi2Fpga, kStepHdmi2Fpga, 17, 9, 4, CI_HDMI_FPGA, FG_CLEAR),
    Network(1, 5), Network(2, 5), Network(3, 5), Network(4, 5),
    BackFpga(6),
    MainFpga2(7), MainFpga2Kind64(7),
    MainFpga1(8),
    FrontArm(9, BUDGET_FRONT50),
    MainArm(10),
    DpArm(1, kDp1Arm, 48, 26, 11),
    DpFpga(1, kDp1Fpga, 48, 27, 12),
    DpArm(2, kDp2Arm, 49, 28, 13),
    DpFpga(2, kDp2Fpga, 49, 29, 14),
    DpArm(1, kDp1Arm, 16, 8, 15, FG_SET),
    DpFpga(1, kDp1Fpga, 16, 7, 16, FG_SET),
    DpArm(2, kDp2Arm, 17, 10, 17, FG_SET),
    DpFpga(2, kDp2Fpga, 17, 9, 18, FG_SET),
    Fpga32("UpgradeDvix2_1Fpga", 43, kStepDvix2First, 128, 45, 19, CI_DVI_FPGA),
    Fpga32("UpgradeDvix2_2Fpga", 43, kStepDvix2First + 1, 129, 46, 19, CI_DVI_FPGA),
    // Both 4IN1 FPGAs are gated by the first one's slot.
    Fpga32("Upgrade4IN1_1Fpga", 44, kStep4In1First, 112, 49, 20, CI_DVI_FPGA),
    Fpga32("Upgrade4IN1_2Fpga", 45, kStep4In1First + 1, 113, 49, 21, CI_DVI_FPGA),
};

constexpr auto kSlots = JoinSlots(kMainBoardSlots, kNetworkSlots,
                                  std::to_array<SVersionSlot>({{true, 16, 0, 7},
                                                                {true, 17, 0, 9},
                                                                {true, 48, 0, 27},
                                                                {true, 49, 0, 29},
                                                                {true, 112, 0, 49},
                                                                {true, 113, 0, 50},
                                                                {true, 128, 0, 45},
                                                                {true, 129, 0, 46},
                                                                {false, 16, 0, 8},
                                                                {false, 17, 0, 10},
                                                                {false, 48, 0, 26},
                                                                {false, 49, 0, 28}}));

constexpr SBoardArmCheck kArmChecks[] = {{16, kHdmi1Arm, kDp1Arm}, {17, kHdmi2Arm, kDp2Arm}};

}  // namespace

const SSenderCardModel kTorbelNolIlkModel{.modelIds = kIds,
                                          .steps = kSteps,
                                          .versionSlots = kSlots,
                                          .frontArmType = kFrontArmType,
                                          .logoWidth = 480,
                                          .logoHeight = 1024,
                                          .logoAddress = 0x180000,
                                          .dataAddress = 0x20000,
                                          .networkSlot = 25,
                                          .networkKeepsSlot = true,
                                          .boardArmChecks = kArmChecks};

