// The OlvanRikGrand step table: every row but the network group gated by its program code in the object's
// selection, the DP-at-HDMI second pass gated by the HDMI codes, no alternate Main-FPGA2, 61 result slots; the
// devices are accepted by the link's model id.
#include "OlvanRikGrandManagement.h"

#include "procedures/controllers/ControllerSteps.h"

namespace {

using namespace controller;
using sendercard_steps::FpgaProgram;

constexpr int kIds[] = {35, 44, 68};

// Pack section types by input position 1 to 4.
constexpr BYTE kHdmiArm[] = {9, 16, 23, 25}, kHdmiFpga[] = {8, 15, 22, 24}, kDvi[] = {10, 17, 26, 27};
constexpr BYTE kDpArm[] = {13, 28, 30, 32}, kDpFpga[] = {14, 29, 31, 33};
constexpr BYTE kSdi[] = {18, 19, 34, 35, 36, 37, 38, 39};
constexpr BYTE kFourIn1First = 44, kThreeIn1First = 48, kSdiSpliceFirst = 52;

constexpr std::array<SSenderCardStep, 8> Hdmi() {
  return Join(HdmiPosition(1, kHdmiArm[0], kHdmiFpga[0], 0), HdmiPosition(2, kHdmiArm[1], kHdmiFpga[1], 2),
              HdmiPosition(3, kHdmiArm[2], kHdmiFpga[2], 4), HdmiPosition(4, kHdmiArm[3], kHdmiFpga[3], 6));
}

// The DP cards on their own positions (cards 48 to 51) from slot 14, or from slot 36 on the HDMI positions (cards
// 16 to 19), there chosen by the HDMI programs' codes.
constexpr std::array<SSenderCardStep, 8> Dp(bool atHdmi) {
  std::array<SSenderCardStep, 8> rows{};
  for (int n = 1; n <= 4; ++n) {
    const BYTE card = static_cast<BYTE>((atHdmi ? 15 : 47) + n);
    const int slot = (atHdmi ? 36 : 14) + 2 * (n - 1);
    const EFlagGate gate = atHdmi ? FG_SET : FG_ANY;
    rows[2 * (n - 1)] = Chosen(DpArm(n, kDpArm[n - 1], card, -1, slot, gate), atHdmi ? kStepHdmi1Arm + n - 1 : 0);
    rows[2 * n - 1] =
        Chosen(DpFpga(n, kDpFpga[n - 1], card, -1, slot + 1, gate), atHdmi ? kStepHdmi1Fpga + n - 1 : 0);
  }
  return rows;
}

template <size_t N, typename Make>
constexpr auto Each(Make make) {
  std::array<decltype(make(0)), N> rows{};
  for (size_t i = 0; i < N; ++i) rows[i] = make(static_cast<int>(i));
  return rows;
}

constexpr auto kSteps = Join(
    Chosen(Hdmi()),
    Chosen(Rows(DviFpga(1, kDvi[0], 8, CI_DVI_FPGA), DviFpga(2, kDvi[1], 9), DviFpga(3, kDvi[2], 10, CI_DVI_FPGA),
                DviFpga(4, kDvi[3], 11, CI_DVI_FPGA))),
    // The one network image goes to all four outputs whenever the pack has it.
    Rows(Network(1, 12), Network(2, 12), Network(3, 12), Network(4, 12)), Chosen(Rows(BackFpga(13))), Dp(false),
    Chosen(Each<8>([](int k) { return SdiFpga(k, kSdi[k], 22 + k); })),
    Chosen(Rows(InSlot(FpgaProgram("UpgradeMainFpga2", kMainFpga2Type, STEP_MAINFPGA2, 80, 0, 80, -1), 30),
                MainFpga1(31, STEP_MAINFPGA1), FrontArm(32, BUDGET_FRONT150), MainArm(33),
                InSlot(FpgaProgram("UpgradeFiber1", 20, STEP_FIBER1, 176, 0, 176, -1), 34),
                InSlot(FpgaProgram("UpgradeFiber2", 21, STEP_FIBER2, 177, 0, 177, -1), 35))),
    Dp(true), Chosen(Dvix2(44)),
    Chosen(Each<4>([](int i) { return CardFpga(true, i + 1, static_cast<BYTE>(kFourIn1First + i), -1, 45 + i); })),
    Chosen(Each<4>([](int i) { return CardFpga(false, i + 1, static_cast<BYTE>(kThreeIn1First + i), -1, 49 + i); })),
    Chosen(Each<8>([](int k) { return SdiSpliceFpga(k, static_cast<BYTE>(kSdiSpliceFirst + k), 53 + k); })));

// FPGA kinds 129 to 131 all show as the second DVIx2 board; the network outputs fill slots 21 to 24.
constexpr auto kSlots = Join(
    Slots(slots::kMainArm, slots::kMainFpga1, SVersionSlot{true, 80, 0, 2}, slots::kFrontArm, slots::kBackFpga,
          slots::kNetwork1, slots::kNetwork2, slots::kNetwork3, slots::kNetwork4, SVersionSlot{true, 128, 0, 45},
          SVersionSlot{true, 129, 0, 46}, SVersionSlot{true, 130, 0, 46}, SVersionSlot{true, 131, 0, 46},
          SVersionSlot{true, 176, 0, 42}, SVersionSlot{true, 177, 0, 43}),
    Each<4>([](int i) { return SVersionSlot{true, i + 1, 0, 17 + i}; }),
    Each<4>([](int i) { return SVersionSlot{true, 16 + i, 0, 7 + 2 * i}; }),
    Each<4>([](int i) { return SVersionSlot{false, 16 + i, 0, 8 + 2 * i}; }),
    Each<4>([](int i) { return SVersionSlot{true, 48 + i, 0, 27 + 2 * i}; }),
    Each<4>([](int i) { return SVersionSlot{false, 48 + i, 0, 26 + 2 * i}; }),
    Each<8>([](int i) { return SVersionSlot{true, 32 + i, 0, 34 + i}; }),
    Each<4>([](int i) { return SVersionSlot{true, 112 + i, 0, 49 + i}; }),
    Each<4>([](int i) { return SVersionSlot{true, 120 + i, 0, 53 + i}; }),
    Each<8>([](int i) { return SVersionSlot{true, 136 + i, 0, 57 + i}; }));

constexpr SBoardArmCheck kArmChecks[] = {{16, kHdmiArm[0], kDpArm[0], true},
                                         {17, kHdmiArm[1], kDpArm[1], true},
                                         {18, kHdmiArm[2], kDpArm[2], true},
                                         {19, kHdmiArm[3], kDpArm[3], true}};

constexpr SSenderCardModel Model() {
  SSenderCardModel model = ChosenProgramsModel(kIds, kSteps, kSlots, kArmChecks);
  model.enumTargets = ET_LINKMODEL;
  return model;
}

}  // namespace

constexpr SSenderCardModel kOlvanRikGrandModel = Model();
