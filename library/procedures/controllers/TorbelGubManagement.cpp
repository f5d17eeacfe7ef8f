// The TorbelGub step table: board-slot gates, two network outputs, the Main-FPGA2 group, 10 result slots.
#include "TorbelGubManagement.h"

#include "procedures/controllers/ControllerSteps.h"

namespace {

using namespace controller;

constexpr int kIds[] = {26};

constexpr SSenderCardStep kSteps[] = {
    Fpga32("UpgradeSDIFpga1", 18, kStepSdiFpga1, 32, 34, 1),
    Fpga32("UpgradeSDIFpga2", 19, kStepSdiFpga2, 33, 35, 2),
    Fpga32("UpgradeDviFpga", 10, kStepDviFpga, 1, 17, 3, CI_DVI_FPGA),
    Network(1, 4), Network(2, 4),
    BackFpga(5),
    MainFpga2(6), MainFpga2Kind64(6),
    MainFpga1(7, STEP_MAINFPGA),
    FrontArm(8, BUDGET_FRONT150),
    MainArm(9),
    Fpga32("UpgradeDvix2_1Fpga", 43, kStepDvix2First, 128, 45, 10, CI_DVI_FPGA),
    Fpga32("UpgradeDvix2_2Fpga", 43, kStepDvix2First + 1, 129, 46, 10, CI_DVI_FPGA),
};

constexpr auto kSlots = JoinSlots(kMainBoardSlots, std::to_array<SVersionSlot>({{true, 1, 0, 17},
                                                                                {true, 32, 0, 34},
                                                                                {true, 33, 0, 35},
                                                                                {true, 144, 0, 21},
                                                                                {true, 145, 0, 22},
                                                                                {true, 128, 0, 45},
                                                                                {true, 129, 0, 46}}));

}  // namespace

const SSenderCardModel kTorbelGubModel{.modelIds = kIds,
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
                                       .componentFinish = true};

