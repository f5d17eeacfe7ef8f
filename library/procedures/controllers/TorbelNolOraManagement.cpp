// The TorbelNolOra step table: board-slot gates, the Main-FPGA2 group, 13 result slots; the component statuses are
// not zeroed before a run.
#include "TorbelNolOraManagement.h"

#include "procedures/controllers/ControllerSteps.h"

namespace {

using namespace controller;

constexpr int kIds[] = {28};

constexpr auto kSteps = Join(Rows(Fpga32("UpgradeDvi1Fpga", kDviFpgaType, kStepDvi1Fpga, 1, 17, 1, CI_DVI_FPGA),
                                  Fpga32("UpgradeDvi2Fpga", 17, kStepDvi2Fpga, 2, 18, 2)),
                             MainBoards(3, BUDGET_FRONT50),
                             Rows(Fpga32("UpgradeSDI1Fpga1", kSdiFpga1Type, kStepSdi1Fpga1, 32, 34, 9),
                                  Fpga32("UpgradeSDI1Fpga2", kSdiFpga2Type, kStepSdi1Fpga2, 33, 35, 10),
                                  Fpga32("UpgradeSDI2Fpga1", 34, kStepSdi2Fpga1, 34, 36, 11),
                                  Fpga32("UpgradeSDI2Fpga2", 35, kStepSdi2Fpga2, 35, 37, 12)),
                             Dvix2(13));

constexpr auto kSlots = Join(kMainBoardSlots, Slots(slots::kDvi1Fpga, slots::kDvi2Fpga, slots::kSdi1Fpga1,
                                                    slots::kSdi1Fpga2, slots::kSdi2Fpga1, slots::kSdi2Fpga2,
                                                    slots::kDvix2_1, slots::kDvix2_2));

constexpr SSenderCardModel Model() {
  SSenderCardModel model = ControllerModel(kIds, kSteps, kSlots);
  model.zeroComponents = false;
  return model;
}

}  // namespace

constexpr SSenderCardModel kTorbelNolOraModel = Model();
