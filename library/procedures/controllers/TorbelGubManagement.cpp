// The TorbelGub step table: board-slot gates, two network outputs, the Main-FPGA2 group, 10 result slots.
#include "TorbelGubManagement.h"

#include "procedures/controllers/ControllerSteps.h"

namespace {

using namespace controller;

constexpr int kIds[] = {26};

// The main boards of the family with two of the four network outputs.
constexpr auto kMain = MainBoards(4, BUDGET_FRONT150, STEP_MAINFPGA);

constexpr auto kSteps = Join(Rows(Fpga32("UpgradeSDIFpga1", kSdiFpga1Type, kStepSdiFpga1, 32, 34, 1),
                                  Fpga32("UpgradeSDIFpga2", kSdiFpga2Type, kStepSdiFpga2, 33, 35, 2),
                                  Fpga32("UpgradeDviFpga", kDviFpgaType, kStepDviFpga, 1, 17, 3, CI_DVI_FPGA), kMain[0],
                                  kMain[1], kMain[4], kMain[5], kMain[6], kMain[7], kMain[8], kMain[9]),
                             Dvix2(10));

constexpr auto kSlots = Join(Slots(slots::kMainArm, slots::kMainFpga1, slots::kMainFpga2, slots::kMainFpga2Kind64,
                                   slots::kFrontArm, slots::kBackFpga, slots::kNetwork1, slots::kNetwork2),
                             Slots(slots::kDvi1Fpga, slots::kSdi1Fpga1, slots::kSdi1Fpga2, slots::kDvix2_1,
                                   slots::kDvix2_2));

// The devices are counted in the info table: asking for all of none finds none and succeeds.
constexpr SSenderCardModel Model() {
  SSenderCardModel model = ControllerModel(kIds, kSteps, kSlots);
  model.enumTargets = ET_INFOTABLE;
  return model;
}

}  // namespace

constexpr SSenderCardModel kTorbelGubModel = Model();
