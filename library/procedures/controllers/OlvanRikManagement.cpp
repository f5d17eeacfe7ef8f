// The OlvanRik step table: board-slot gates, the DP-at-HDMI second pass, the Main-FPGA2 group, 19 result slots;
// packs of model 17 for both models; the fiber sections are never written.
#include "OlvanRikManagement.h"

#include "procedures/controllers/ControllerSteps.h"

namespace {

using namespace controller;

constexpr int kIds[] = {17, 36};

// The main ARM's budget keeps no per-target part; its finish starts 6000 ms before the end.
constexpr std::array<SSenderCardStep, 10> Main() {
  auto main = MainBoards(3, BUDGET_FRONT150);
  main[9].write.budget = SBudgetClass{20, 1000, 0, 12000};
  main[9].write.nFinishStartCut = 6000;
  return main;
}

constexpr auto kSteps =
    Join(Hdmi1(0), Rows(Fpga32("UpgradeDvi1Fpga", kDviFpgaType, kStepDvi1Fpga, 1, 17, 2, CI_DVI_FPGA)), Main(),
         Dp1OwnPosition(9),
         Rows(Fpga32("UpgradeSDI1Fpga1", kSdiFpga1Type, kStepSdi1Fpga1, 32, 34, 11),
              Fpga32("UpgradeSDI1Fpga2", kSdiFpga2Type, kStepSdi1Fpga2, 33, 35, 12)),
         Dp1AtHdmi(13), TwoFpgaCard(true, 44, 15, 50), TwoFpgaCard(false, 48, 17, 54));

constexpr auto kSlots = Join(kMainBoardSlots, Slots(slots::kDvi1Fpga, slots::kHdmi1Fpga, slots::kDp1Fpga,
                                                    slots::kSdi1Fpga1, slots::kSdi1Fpga2, slots::k4In1_1,
                                                    slots::k4In1_2, slots::k3In1_1, slots::k3In1_2, slots::kHdmi1Arm,
                                                    slots::kDp1Arm));

constexpr SBoardArmCheck kArmChecks[] = {{16, kHdmi1ArmType, kDp1ArmType}};

constexpr SSenderCardModel Model() {
  SSenderCardModel model = ControllerModel(kIds, kSteps, kSlots);
  model.boardArmChecks = kArmChecks;
  model.packModel = 17;
  return model;
}

}  // namespace

constexpr SSenderCardModel kOlvanRikModel = Model();
