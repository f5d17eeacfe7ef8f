// The TorbelNolOra step table: board-slot gates, the Main-FPGA2 group, 13 result slots.
#include "TorbelNolOraManagement.h"

#include "procedures/controllers/ControllerSteps.h"

namespace {

using namespace controller;

constexpr int kIds[] = {28};

constexpr SSenderCardStep kSteps[] = {
    Fpga32("UpgradeDvi1Fpga", 10, kStepDvi1Fpga, 1, 17, 1, CI_DVI_FPGA),
    Fpga32("UpgradeDvi2Fpga", 17, kStepDvi2Fpga, 2, 18, 2),
    Network(1, 3), Network(2, 3), Network(3, 3), Network(4, 3),
    BackFpga(4),
    MainFpga2(5), MainFpga2Kind64(5),
    MainFpga1(6),
    FrontArm(7, BUDGET_FRONT50),
    MainArm(8),
    Fpga32("UpgradeSDI1Fpga1", 18, kStepSdi1Fpga1, 32, 34, 9),
    Fpga32("UpgradeSDI1Fpga2", 19, kStepSdi1Fpga2, 33, 35, 10),
    Fpga32("UpgradeSDI2Fpga1", 34, kStepSdi2Fpga1, 34, 36, 11),
    Fpga32("UpgradeSDI2Fpga2", 35, kStepSdi2Fpga2, 35, 37, 12),
    Fpga32("UpgradeDvix2_1Fpga", 43, kStepDvix2First, 128, 45, 13, CI_DVI_FPGA),
    Fpga32("UpgradeDvix2_2Fpga", 43, kStepDvix2First + 1, 129, 46, 13, CI_DVI_FPGA),
};

constexpr auto kSlots = JoinSlots(kMainBoardSlots, kNetworkSlots,
                                  std::to_array<SVersionSlot>({{true, 1, 0, 17},
                                                               {true, 2, 0, 18},
                                                               {true, 32, 0, 34},
                                                               {true, 33, 0, 35},
                                                               {true, 34, 0, 36},
                                                               {true, 35, 0, 37},
                                                               {true, 128, 0, 45},
                                                               {true, 129, 0, 46}}));

}  // namespace

const SSenderCardModel kTorbelNolOraModel{.modelIds = kIds,
                                          .steps = kSteps,
                                          .versionSlots = kSlots,
                                          .frontArmType = kFrontArmType,
                                          .logoWidth = 480,
                                          .logoHeight = 1024,
                                          .logoAddress = 0x180000,
                                          .dataAddress = 0x20000,
                                          .networkSlot = 25,
                                          .networkKeepsSlot = true,
                                          .componentFinish = true};

