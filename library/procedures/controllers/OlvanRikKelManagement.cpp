// The OlvanRikKel step table: board-slot gates, an ordinary Main-FPGA2 row (no flag, no second read), 9 result
// slots; its version table has no network line.
#include "OlvanRikKelManagement.h"

#include "procedures/controllers/ControllerSteps.h"

namespace {

using namespace controller;

constexpr int kIds[] = {25};
constexpr BYTE kHdmiFpga = 8, kHdmiArm = 9;

constexpr SSenderCardStep kSteps[] = {
    Arm48("UpgradeHdmiArm", kHdmiArm, kStepHdmiArm, 16, 10, 8, 1, CI_HDMI_ARM),
    Fpga32("UpgradeHdmiFpga", kHdmiFpga, kStepHdmiFpga, 16, 7, 2, CI_HDMI_FPGA),
    Fpga32("UpgradeDviFpga", 10, kStepDviFpga, 1, 17, 3, CI_DVI_FPGA),
    Network(1, 4), Network(2, 4), Network(3, 4), Network(4, 4),
    BackFpga(5),
    Fpga48("UpgradeMainFpga2", kMainFpga2Type, STEP_MAINFPGA2, 0, 1, 5, 6, CI_MAIN_FPGA2),
    MainFpga1(7, STEP_MAINFPGA),
    FrontArm(8, BUDGET_FRONT150),
    MainArm(9),
};

// The second main FPGA only as kind 0 / 1 while the alternate flag is clear; kind 64 has no row.
constexpr auto kSlots = JoinSlots(kNetworkSlots, std::to_array<SVersionSlot>({{false, 0, 0, 0},
                                                                              {true, 0, 0, 1},
                                                                              {true, 0, 1, 2, FG_CLEAR},
                                                                              {false, 160, 0, 5},
                                                                              {true, 240, 0, 6},
                                                                              {true, 16, 0, 7},
                                                                              {true, 1, 0, 17},
                                                                              {true, 48, 0, 27},
                                                                              {false, 16, 0, 8},
                                                                              {false, 48, 0, 26}}));

constexpr SBoardArmCheck kArmChecks[] = {{16, kHdmiArm, 0}};

}  // namespace

const SSenderCardModel kOlvanRikKelModel{.modelIds = kIds,
                                         .steps = kSteps,
                                         .versionSlots = kSlots,
                                         .frontArmType = kFrontArmType,
                                         .logoWidth = 480,
                                         .logoHeight = 1024,
                                         .logoAddress = 0x180000,
                                         .dataAddress = 0x20000,
                                         .zeroComponents = true,
                                         .boardArmChecks = kArmChecks,
                                         .componentFinish = true};

