// The TorbelNolIlk step table: board-slot gates, the DP-at-HDMI second pass, the Main-FPGA2 group, 21 result
// slots; the common finish leaves the component marks as the steps set them, and nothing zeroes them first.
#include "TorbelNolIlkManagement.h"

#include "procedures/controllers/ControllerSteps.h"

namespace {

using namespace controller;

constexpr int kIds[] = {29};
constexpr BYTE kHdmi2Fpga = 15, kHdmi2Arm = 16, kDp2Arm = 28, kDp2Fpga = 29;

constexpr auto kSteps =
    Join(Hdmi1(1),
         Rows(Arm48("UpgradeHdmi2Arm", kHdmi2Arm, kStepHdmi2Arm, 17, 32, 10, 3, CI_HDMI_ARM, FG_CLEAR),
              Fpga32("UpgradeHdmi2Fpga", kHdmi2Fpga, kStepHdmi2Fpga, 17, 9, 4, CI_HDMI_FPGA, FG_CLEAR)),
         MainBoards(5, BUDGET_FRONT50), Dp1OwnPosition(11),
         Rows(DpArm(2, kDp2Arm, 49, 28, 13), DpFpga(2, kDp2Fpga, 49, 29, 14)), Dp1AtHdmi(15),
         Rows(DpArm(2, kDp2Arm, 17, 10, 17, FG_SET), DpFpga(2, kDp2Fpga, 17, 9, 18, FG_SET)), Dvix2(19),
         // Both 4IN1 FPGAs are gated by the first one's slot.
         TwoFpgaCard(true, 44, 20, 49));

constexpr auto kSlots = Join(kMainBoardSlots, Slots(slots::kHdmi1Fpga, slots::kHdmi2Fpga, slots::kDp1Fpga,
                                                    slots::kDp2Fpga, slots::k4In1_1, slots::k4In1_2, slots::kDvix2_1,
                                                    slots::kDvix2_2, slots::kHdmi1Arm, slots::kHdmi2Arm,
                                                    slots::kDp1Arm, slots::kDp2Arm));

// Each HDMI position is tested only when the pack holds its HDMI ARM, against the DP ARM under the flag.
constexpr SBoardArmCheck kArmChecks[] = {{16, kHdmi1ArmType, kDp1ArmType, true}, {17, kHdmi2Arm, kDp2Arm, true}};

constexpr SSenderCardModel Model() {
  SSenderCardModel model = ControllerModel(kIds, kSteps, kSlots);
  model.boardArmChecks = kArmChecks;
  model.zeroComponents = false;
  model.componentFinish = false;
  return model;
}

}  // namespace

constexpr SSenderCardModel kTorbelNolIlkModel = Model();
