// The OlvanRikKel step table: board-slot gates, an ordinary Main-FPGA2 row (no flag, no second read), 9 result
// slots; its version table has no network line.
#include "OlvanRikKelManagement.h"

#include "procedures/controllers/ControllerSteps.h"

namespace {

using namespace controller;

constexpr int kIds[] = {25};

constexpr auto kMain = MainBoards(4, BUDGET_FRONT150, STEP_MAINFPGA);

constexpr auto kSteps = Rows(Arm48("UpgradeHdmiArm", kHdmi1ArmType, kStepHdmiArm, 16, 10, 8, 1, CI_HDMI_ARM),
                             Fpga32("UpgradeHdmiFpga", kHdmi1FpgaType, kStepHdmiFpga, 16, 7, 2, CI_HDMI_FPGA),
                             Fpga32("UpgradeDviFpga", kDviFpgaType, kStepDviFpga, 1, 17, 3, CI_DVI_FPGA), kMain[0],
                             kMain[1], kMain[2], kMain[3], kMain[4], MainFpga2Plain(6), kMain[7], kMain[8], kMain[9]);

// The second main FPGA only as kind 0 / 1 while the alternate flag is clear; kind 64 has no row.
constexpr auto kSlots = Slots(slots::kMainArm, slots::kMainFpga1, slots::kMainFpga2, slots::kFrontArm,
                              slots::kBackFpga, slots::kNetwork1, slots::kNetwork2, slots::kNetwork3,
                              slots::kNetwork4, slots::kHdmi1Fpga, slots::kDvi1Fpga, slots::kDp1Fpga,
                              slots::kHdmi1Arm, slots::kDp1Arm);

constexpr SBoardArmCheck kArmChecks[] = {{16, kHdmi1ArmType, 0}};

constexpr SSenderCardModel Model() {
  SSenderCardModel model = ControllerModel(kIds, kSteps, kSlots);
  model.boardArmChecks = kArmChecks;
  model.networkSlot = -1;
  return model;
}

}  // namespace

constexpr SSenderCardModel kOlvanRikKelModel = Model();
