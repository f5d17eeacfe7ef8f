// The TorbelNolAce step table: every row gated by its program code in the object's selection, the DP-at-HDMI
// second pass gated by the HDMI codes, the Main-FPGA2 group, 31 result slots; the 480 x 2000 picture.
#include "TorbelNolAceManagement.h"

#include "procedures/controllers/ControllerSteps.h"

namespace {

using namespace controller;

constexpr int kIds[] = {46};
constexpr BYTE kHdmi2Fpga = 15, kHdmi2Arm = 16, kHdmiDvi1 = 40, kHdmiDvi2 = 41, kDvi2 = 17;
constexpr BYTE kDp2Arm = 28, kDp2Fpga = 29, kSdi2Fpga1 = 34, kSdi2Fpga2 = 35;

// The main boards in this class's order: the DP and SDI boards come between the back board and the Main-FPGA2
// group, and neither Main-FPGA2 row pre-marks a component.
constexpr auto kMain = Chosen(MainBoards(9, BUDGET_FRONT150));
constexpr std::array<SSenderCardStep, 5> NetworkAndBack() { return {kMain[0], kMain[1], kMain[2], kMain[3], kMain[4]}; }
constexpr std::array<SSenderCardStep, 5> Fpga2AndMainBoards() {
  std::array<SSenderCardStep, 5> rows{InSlot(kMain[5], 19), InSlot(kMain[6], 19), InSlot(kMain[7], 20),
                                      InSlot(kMain[8], 21), InSlot(kMain[9], 22)};
  rows[0].write.nPreMark = rows[1].write.nPreMark = -1;
  return rows;
}

constexpr auto kSteps = Join(
    Chosen(Join(Hdmi1(1), HdmiPosition(2, kHdmi2Arm, kHdmi2Fpga, 3),
                Rows(Fpga32("UpgradeHdmiDvi1Fpga", kHdmiDvi1, STEP_HDMIDVI_FIRST, 96, -1, 5),
                     Fpga32("UpgradeHdmiDvi2Fpga", kHdmiDvi2, STEP_HDMIDVI_LAST, 97, -1, 6),
                     DviFpga(1, kDviFpgaType, 7, CI_DVI_FPGA), DviFpga(2, kDvi2, 8)))),
    NetworkAndBack(),
    Chosen(Rows(DpArm(1, kDp1ArmType, 48, -1, 11), DpFpga(1, kDp1FpgaType, 48, -1, 12), DpArm(2, kDp2Arm, 49, -1, 13),
                DpFpga(2, kDp2Fpga, 49, -1, 14), SdiFpga(0, kSdiFpga1Type, 15), SdiFpga(1, kSdiFpga2Type, 16),
                SdiFpga(2, kSdi2Fpga1, 17), SdiFpga(3, kSdi2Fpga2, 18))),
    Fpga2AndMainBoards(),
    // With the DP cards on the HDMI positions the HDMI programs' codes choose the DP images.
    Rows(Chosen(DpArm(1, kDp1ArmType, 16, -1, 23, FG_SET), kStepHdmi1Arm),
         Chosen(DpArm(2, kDp2Arm, 17, -1, 24, FG_SET), kStepHdmi2Arm),
         Chosen(DpFpga(1, kDp1FpgaType, 16, -1, 25, FG_SET), kStepHdmi1Fpga),
         Chosen(DpFpga(2, kDp2Fpga, 17, -1, 26, FG_SET), kStepHdmi2Fpga)),
    Chosen(Dvix2(27)), Chosen(Join(TwoFpgaCard(true, 44, 28, 50), TwoFpgaCard(false, 48, 30, 54))));

constexpr auto kSlots =
    Join(kMainBoardSlots, Slots(slots::kHdmi1Fpga, slots::kHdmi1Arm, slots::kHdmi2Fpga, slots::kHdmi2Arm,
                                SVersionSlot{true, 96, 0, 15}, SVersionSlot{true, 97, 0, 16}, slots::kDvi1Fpga,
                                slots::kDvi2Fpga, slots::kDp1Arm, slots::kDp1Fpga, slots::kDp2Arm, slots::kDp2Fpga,
                                slots::kSdi1Fpga1, slots::kSdi1Fpga2, slots::kSdi2Fpga1, slots::kSdi2Fpga2,
                                slots::kDvix2_1, slots::kDvix2_2, slots::k4In1_1, slots::k4In1_2, slots::k3In1_1,
                                slots::k3In1_2));

constexpr SBoardArmCheck kArmChecks[] = {{16, kHdmi1ArmType, kDp1ArmType, true}, {17, kHdmi2Arm, kDp2Arm, true}};

constexpr SSenderCardModel Model() {
  SSenderCardModel model = ChosenProgramsModel(kIds, kSteps, kSlots, kArmChecks);
  model.enumTargets = ET_INFOTABLE;
  return model;
}

}  // namespace

constexpr SSenderCardModel kTorbelNolAceModel = Model();
