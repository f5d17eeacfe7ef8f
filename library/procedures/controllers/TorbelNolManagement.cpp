// The TorbelNol step table: board-slot gates, the DP-at-HDMI second pass, the Main-FPGA2 group, 20 result slots;
// packs of model 27 for both models.
#include "TorbelNolManagement.h"

#include "procedures/controllers/ControllerSteps.h"

namespace {

using namespace controller;

constexpr int kIds[] = {27, 37};

constexpr auto kSteps =
    Join(Hdmi1(1), Rows(Fpga32("UpgradeDvi1Fpga", kDviFpgaType, kStepDvi1Fpga, 1, 17, 3, CI_DVI_FPGA)),
         MainBoards(4, BUDGET_FRONT50),
         Rows(Fpga32("UpgradeSDIFpga1", kSdiFpga1Type, kStepSdiFpga1, 32, 34, 10),
              Fpga32("UpgradeSDIFpga2", kSdiFpga2Type, kStepSdiFpga2, 33, 35, 11)),
         Dp1OwnPosition(12), Dp1AtHdmi(14),
         // The DVIx2 image goes to its first FPGA only, under the DVI FPGA's step code.
         Rows(Fpga32("UpgradeDviFpga", kDvix2Type, kStepDviFpga, 128, 45, 16, CI_DVI_FPGA)),
         TwoFpgaCard(true, 44, 17, 50), TwoFpgaCard(false, 48, 19, 54));

constexpr auto kSlots = Join(kMainBoardSlots, Slots(slots::kDvi1Fpga, slots::kHdmi1Fpga, slots::kSdi1Fpga1,
                                                    slots::kSdi1Fpga2, slots::kDp1Fpga, slots::k4In1_1,
                                                    slots::k4In1_2, slots::k3In1_1, slots::k3In1_2, slots::kDvix2_1,
                                                    slots::kDvix2_2, slots::kHdmi1Arm, slots::kDp1Arm));

constexpr SBoardArmCheck kArmChecks[] = {{16, kHdmi1ArmType, kDp1ArmType}};

constexpr SSenderCardModel Model() {
  SSenderCardModel model = ControllerModel(kIds, kSteps, kSlots);
  model.boardArmChecks = kArmChecks;
  model.packModel = 27;
  return model;
}

}  // namespace

constexpr SSenderCardModel kTorbelNolModel = Model();
