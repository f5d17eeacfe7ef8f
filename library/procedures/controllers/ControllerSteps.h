// The rows the multi-board controllers' step tables share: one program of one board each, with its gates and
// result slot, and the family's version-table rows. Every 32-byte FPGA write marks the records failed when its job
// fails; no 48-byte write does.
#pragma once
#include "core/StepCode.h"
#include "core/TargetRecord.h"
#include "procedures/sendercards/SenderCardManagement.h"
#include "procedures/sendercards/SenderCardSteps.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace controller {

// Step codes of the input boards' programs.
inline constexpr int kStepHdmiFpga = 42, kStepHdmi1Fpga = 43, kStepHdmi2Fpga = 44;
inline constexpr int kStepHdmiArm = 47, kStepHdmi1Arm = 48, kStepHdmi2Arm = 49;
inline constexpr int kStepDviFpga = 54, kStepDvi1Fpga = 55, kStepDvi2Fpga = 56;
inline constexpr int kStepDp1Arm = 64, kStepDp2Arm = 65, kStepDp1Fpga = 69, kStepDp2Fpga = 70;
inline constexpr int kStepSdiFpga1 = 73, kStepSdiFpga2 = 74;
inline constexpr int kStepSdi1Fpga1 = 75, kStepSdi1Fpga2 = 76, kStepSdi2Fpga1 = 77, kStepSdi2Fpga2 = 78;
inline constexpr int kStepDvix2First = 108, kStep4In1First = 112, kStep3In1First = 116;

// Pack section types that several controllers share.
inline constexpr BYTE kMainFpga2Type = 5, kFrontArmType = 6, kNetworkType = 11;
inline constexpr BYTE kHdmi1FpgaType = 8, kHdmi1ArmType = 9, kDviFpgaType = 10, kDp1ArmType = 13, kDp1FpgaType = 14;
inline constexpr BYTE kSdiFpga1Type = 18, kSdiFpga2Type = 19, kDvix2Type = 43;

constexpr SSenderCardStep InSlot(SSenderCardStep step, int slot) {
  step.resultSlot = slot;
  return step;
}

// A 32-byte write of the section to the FPGA of `kind` (also its board code), when board slot `board` is filled.
constexpr SSenderCardStep Fpga32(const char* name, BYTE type, int code, BYTE kind, int board, int slot,
                                 int preMark = -1, EFlagGate dpAtHdmi = FG_ANY) {
  return {name, type, type, board,
          {.nStepCode = code, .bFpgaTable = TRUE, .bKind = kind, .eRequest = WR_FPGA32, .bLengthCheck = true,
           .nPreMark = preMark, .bFailureMark = true, .nFinishKind = FK_FPGA},
          slot, 0, 0, dpAtHdmi};
}

// A 48-byte write of the section to an ARM program.
constexpr SSenderCardStep Arm48(const char* name, BYTE type, int code, BYTE kind, BYTE program, int board, int slot,
                                int preMark, EFlagGate dpAtHdmi = FG_ANY) {
  return {name, type, type, board,
          {.nStepCode = code, .bKind = kind, .bProgramCode = program, .nPreMark = preMark, .budget = BUDGET_MAINARM,
           .nFinishKind = FK_ARM},
          slot, 0, 0, dpAtHdmi};
}

// Output n (1 to 4) of the one network image, on the 48-byte request; only the first marks the network component.
constexpr SSenderCardStep Network(int n, int slot) {
  constexpr const char* kNames[] = {"UpgradeNetwork1", "UpgradeNetwork2", "UpgradeNetwork3", "UpgradeNetwork4"};
  return InSlot(sendercard_steps::FpgaProgram(kNames[n - 1], kNetworkType, STEP_NETWORK1 + n - 1,
                                              static_cast<BYTE>(143 + n), 0, static_cast<BYTE>(5 + n),
                                              n == 1 ? CI_NETWORK : -1),
                slot);
}

constexpr SSenderCardStep BackFpga(int slot) {
  return InSlot(sendercard_steps::FpgaProgram("UpgradeBackFpga", 7, STEP_BACKFPGA, 240, 0, 4, CI_BACK_FPGA), slot);
}

// The Main-FPGA2 row of the classes without the alternate flag.
constexpr SSenderCardStep MainFpga2Plain(int slot) {
  return InSlot(sendercard_steps::FpgaProgram("UpgradeMainFpga2", kMainFpga2Type, STEP_MAINFPGA2, 0, 1, 5,
                                              CI_MAIN_FPGA2),
                slot);
}

constexpr SSenderCardStep MainFpga1(int slot, int code) {
  using namespace sendercard_steps;
  return InSlot(PreMarked(Named(kMainFpga32, code == STEP_MAINFPGA ? "UpgradeMainFpga" : "UpgradeMainFpga1", code),
                          CI_MAIN_FPGA1),
                slot);
}

constexpr SSenderCardStep FrontArm(int slot, SBudgetClass budget) {
  SSenderCardStep step = InSlot(sendercard_steps::PreMarked(sendercard_steps::kFrontArm50, CI_FRONT_ARM), slot);
  step.write.budget = budget;
  return step;
}

constexpr SSenderCardStep MainArm(int slot, SBudgetClass budget = BUDGET_MAINARM) {
  SSenderCardStep step = InSlot(sendercard_steps::PreMarked(sendercard_steps::kMainArm, CI_MAIN_ARM), slot);
  step.write.budget = budget;
  return step;
}

// The boards every controller with the alternate flag has, in their run order from result slot `first`: the four
// network outputs (one slot), the back FPGA, the Main-FPGA2 group (the record read again under a second lock, then
// the alternate flag picks the 48-byte write to FPGA 0/1 or the 32-byte write to FPGA kind 64), Main FPGA1 under
// `mainFpgaCode`, the front ARM at `frontBudget` and the Main ARM.
constexpr std::array<SSenderCardStep, 10> MainBoards(int first, SBudgetClass frontBudget,
                                                     int mainFpgaCode = STEP_MAINFPGA1) {
  SSenderCardStep fpga2 = MainFpga2Plain(first + 2);
  fpga2.altMainFpga2 = FG_CLEAR;
  fpga2.rereadsRecord = true;
  SSenderCardStep kind64 = Fpga32("UpgradeMainFpga2Kind64", kMainFpga2Type, STEP_MAINFPGA2, 64, -1, first + 2);
  kind64.altMainFpga2 = FG_SET;
  return {Network(1, first),     Network(2, first), Network(3, first), Network(4, first),
          BackFpga(first + 1),   fpga2,             kind64,            MainFpga1(first + 3, mainFpgaCode),
          FrontArm(first + 4, frontBudget), MainArm(first + 5)};
}

// The ARM program codes of HDMI positions 1 to 4, and of DP cards 1 to 4 on their own positions.
inline constexpr BYTE kHdmiArmPrograms[] = {10, 32, 34, 36};
inline constexpr BYTE kDpArmPrograms[] = {14, 48, 50, 52};

// DP card `dp`'s programs on card `card` (48 to 51 on their own position, 16 to 19 on an HDMI position): the ARM
// writes the HDMI position's program code there and its own elsewhere; the FPGA's board code is the card.
constexpr SSenderCardStep DpArm(int dp, BYTE type, BYTE card, int board, int slot, EFlagGate dpAtHdmi = FG_ANY) {
  constexpr const char* kNames[] = {"UpgradeDP1Arm", "UpgradeDP2Arm", "UpgradeDP3Arm", "UpgradeDP4Arm"};
  const BYTE program = card < 48 ? kHdmiArmPrograms[dp - 1] : kDpArmPrograms[dp - 1];
  return Arm48(kNames[dp - 1], type, kStepDp1Arm + dp - 1, card, program, board, slot, CI_MAIN_ARM, dpAtHdmi);
}
constexpr SSenderCardStep DpFpga(int dp, BYTE type, BYTE card, int board, int slot, EFlagGate dpAtHdmi = FG_ANY) {
  constexpr const char* kNames[] = {"UpgradeDP1Fpga", "UpgradeDP2Fpga", "UpgradeDP3Fpga", "UpgradeDP4Fpga"};
  return Fpga32(kNames[dp - 1], type, kStepDp1Fpga + dp - 1, card, board, slot, CI_HDMI_FPGA, dpAtHdmi);
}

// HDMI position n's (1 to 4) ARM and FPGA on card kind 15 + n, skipped when it carries a DP card.
constexpr std::array<SSenderCardStep, 2> HdmiPosition(int n, BYTE armType, BYTE fpgaType, int first) {
  constexpr const char* kArms[] = {"UpgradeHdmi1Arm", "UpgradeHdmi2Arm", "UpgradeHdmi3Arm", "UpgradeHdmi4Arm"};
  constexpr const char* kFpgas[] = {"UpgradeHdmi1Fpga", "UpgradeHdmi2Fpga", "UpgradeHdmi3Fpga", "UpgradeHdmi4Fpga"};
  const BYTE card = static_cast<BYTE>(15 + n);
  return {Arm48(kArms[n - 1], armType, kStepHdmi1Arm + n - 1, card, kHdmiArmPrograms[n - 1], 6 + 2 * n, first,
                CI_HDMI_ARM, FG_CLEAR),
          Fpga32(kFpgas[n - 1], fpgaType, kStepHdmi1Fpga + n - 1, card, 5 + 2 * n, first + 1, CI_HDMI_FPGA,
                 FG_CLEAR)};
}

// The first HDMI position's two programs.
constexpr std::array<SSenderCardStep, 2> Hdmi1(int first) {
  return HdmiPosition(1, kHdmi1ArmType, kHdmi1FpgaType, first);
}

// DVI board n's (1 to 4) FPGA, kind n.
constexpr SSenderCardStep DviFpga(int n, BYTE type, int slot, int preMark = -1) {
  constexpr const char* kNames[] = {"UpgradeDvi1Fpga", "UpgradeDvi2Fpga", "UpgradeDvi3Fpga", "UpgradeDvi4Fpga"};
  return Fpga32(kNames[n - 1], type, kStepDvi1Fpga + n - 1, static_cast<BYTE>(n), 16 + n, slot, preMark);
}

// SDI FPGA k (0 to 7: board k / 2 + 1, FPGA k % 2 + 1), kind 32 + k.
constexpr SSenderCardStep SdiFpga(int k, BYTE type, int slot) {
  constexpr const char* kNames[] = {"UpgradeSDI1Fpga1", "UpgradeSDI1Fpga2", "UpgradeSDI2Fpga1", "UpgradeSDI2Fpga2",
                                    "UpgradeSDI3Fpga1", "UpgradeSDI3Fpga2", "UpgradeSDI4Fpga1", "UpgradeSDI4Fpga2"};
  return Fpga32(kNames[k], type, kStepSdi1Fpga1 + k, static_cast<BYTE>(32 + k), 34 + k, slot);
}

// SDI splice FPGA k (0 to 7), kind 136 + k.
constexpr SSenderCardStep SdiSpliceFpga(int k, BYTE type, int slot) {
  constexpr const char* kNames[] = {"UpgradeSDISplice1Fpga1", "UpgradeSDISplice1Fpga2", "UpgradeSDISplice2Fpga1",
                                    "UpgradeSDISplice2Fpga2", "UpgradeSDISplice3Fpga1", "UpgradeSDISplice3Fpga2",
                                    "UpgradeSDISplice4Fpga1", "UpgradeSDISplice4Fpga2"};
  return Fpga32(kNames[k], type, STEP_SDISPLICE_FIRST + k, static_cast<BYTE>(136 + k), 57 + k, slot);
}

// FPGA n (1 to 4) of the 4IN1 (kind 111 + n) or 3IN1 (kind 119 + n) card.
constexpr SSenderCardStep CardFpga(bool fourIn1, int n, BYTE type, int board, int slot) {
  constexpr const char* k4[] = {"Upgrade4IN1_1Fpga", "Upgrade4IN1_2Fpga", "Upgrade4IN1_3Fpga", "Upgrade4IN1_4Fpga"};
  constexpr const char* k3[] = {"Upgrade3IN1_1Fpga", "Upgrade3IN1_2Fpga", "Upgrade3IN1_3Fpga", "Upgrade3IN1_4Fpga"};
  return Fpga32(fourIn1 ? k4[n - 1] : k3[n - 1], type, (fourIn1 ? kStep4In1First : kStep3In1First) + n - 1,
                static_cast<BYTE>((fourIn1 ? 111 : 119) + n), board, slot, CI_DVI_FPGA);
}

// The first DP card's programs from result slot `first`: on its own position (card 48), and in the second pass on
// the first HDMI position (card 16) when that carries the DP card.
constexpr std::array<SSenderCardStep, 2> Dp1OwnPosition(int first) {
  return {DpArm(1, kDp1ArmType, 48, 26, first), DpFpga(1, kDp1FpgaType, 48, 27, first + 1)};
}
constexpr std::array<SSenderCardStep, 2> Dp1AtHdmi(int first) {
  return {DpArm(1, kDp1ArmType, 16, 8, first, FG_SET), DpFpga(1, kDp1FpgaType, 16, 7, first + 1, FG_SET)};
}

// The 4IN1 (or 3IN1) card's two FPGAs from result slot `first`; the second is gated by `secondBoard`.
constexpr std::array<SSenderCardStep, 2> TwoFpgaCard(bool fourIn1, BYTE firstType, int first, int secondBoard) {
  return {CardFpga(fourIn1, 1, firstType, fourIn1 ? 49 : 53, first),
          CardFpga(fourIn1, 2, static_cast<BYTE>(firstType + 1), secondBoard, first + 1)};
}

// The DVIx2 card's two FPGAs from the one image, sharing result slot `slot`.
constexpr std::array<SSenderCardStep, 2> Dvix2(int slot) {
  return {Fpga32("UpgradeDvix2_1Fpga", kDvix2Type, kStepDvix2First, 128, 45, slot, CI_DVI_FPGA),
          Fpga32("UpgradeDvix2_2Fpga", kDvix2Type, kStepDvix2First + 1, 129, 46, slot, CI_DVI_FPGA)};
}

// A row of a class that gates by the version dialog's choice: no board slot is looked at, and the program's own
// code (or `code`; -1: none) must be chosen.
constexpr SSenderCardStep Chosen(SSenderCardStep step, int code = 0) {
  step.versionSlot = -1;
  step.selectionCode = code < 0 ? 0 : code ? code : step.write.nStepCode;
  return step;
}
template <size_t N>
constexpr std::array<SSenderCardStep, N> Chosen(std::array<SSenderCardStep, N> steps) {
  for (SSenderCardStep& step : steps) step = Chosen(step);
  return steps;
}

template <typename T, size_t... N>
constexpr std::array<T, (N + ...)> Join(const std::array<T, N>&... parts) {
  std::array<T, (N + ...)> out{};
  size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), out.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
  return out;
}
template <typename... R>
constexpr auto Rows(const R&... rows) {
  return std::array<SSenderCardStep, sizeof...(R)>{rows...};
}

// The family's version-table rows: a board's program and its slot.
namespace slots {
inline constexpr SVersionSlot kMainArm{false, 0, 0, 0}, kMainFpga1{true, 0, 0, 1};
inline constexpr SVersionSlot kMainFpga2{true, 0, 1, 2, FG_CLEAR}, kMainFpga2Kind64{true, 64, 0, 2, FG_SET};
inline constexpr SVersionSlot kFrontArm{false, 160, 0, 5}, kBackFpga{true, 240, 0, 6};
inline constexpr SVersionSlot kHdmi1Fpga{true, 16, 0, 7}, kHdmi1Arm{false, 16, 0, 8};
inline constexpr SVersionSlot kHdmi2Fpga{true, 17, 0, 9}, kHdmi2Arm{false, 17, 0, 10};
inline constexpr SVersionSlot kDvi1Fpga{true, 1, 0, 17}, kDvi2Fpga{true, 2, 0, 18};
inline constexpr SVersionSlot kNetwork1{true, 144, 0, 21}, kNetwork2{true, 145, 0, 22};
inline constexpr SVersionSlot kNetwork3{true, 146, 0, 23}, kNetwork4{true, 147, 0, 24};
inline constexpr SVersionSlot kDp1Arm{false, 48, 0, 26}, kDp1Fpga{true, 48, 0, 27};
inline constexpr SVersionSlot kDp2Arm{false, 49, 0, 28}, kDp2Fpga{true, 49, 0, 29};
inline constexpr SVersionSlot kSdi1Fpga1{true, 32, 0, 34}, kSdi1Fpga2{true, 33, 0, 35};
inline constexpr SVersionSlot kSdi2Fpga1{true, 34, 0, 36}, kSdi2Fpga2{true, 35, 0, 37};
inline constexpr SVersionSlot kDvix2_1{true, 128, 0, 45}, kDvix2_2{true, 129, 0, 46};
inline constexpr SVersionSlot k4In1_1{true, 112, 0, 49}, k4In1_2{true, 113, 0, 50};
inline constexpr SVersionSlot k3In1_1{true, 120, 0, 53}, k3In1_2{true, 121, 0, 54};
}  // namespace slots

// The rows every controller with the alternate flag fills: the main, front and back boards, four network outputs.
inline constexpr std::array<SVersionSlot, 10> kMainBoardSlots{
    slots::kMainArm,  slots::kMainFpga1, slots::kMainFpga2, slots::kMainFpga2Kind64, slots::kFrontArm,
    slots::kBackFpga, slots::kNetwork1,  slots::kNetwork2,  slots::kNetwork3,         slots::kNetwork4};
template <typename... R>
constexpr auto Slots(const R&... rows) {
  return std::array<SVersionSlot, sizeof...(R)>{rows...};
}

// The constants the family shares: the 480 x 1024 picture, the data address, the network line in slot 25 (kept
// without a network block), the component statuses zeroed before a run and set by the finish.
constexpr SSenderCardModel ControllerModel(std::span<const int> ids, std::span<const SSenderCardStep> steps,
                                           std::span<const SVersionSlot> versionSlots) {
  return {.modelIds = ids,
          .steps = steps,
          .versionSlots = versionSlots,
          .frontArmType = kFrontArmType,
          .logoWidth = 480,
          .logoHeight = 1024,
          .logoAddress = 0x180000,
          .dataAddress = 0x20000,
          .networkSlot = 25,
          .networkKeepsSlot = true,
          .zeroComponents = true,
          .componentFinish = true};
}

// The classes that gate by the version dialog's choice: no board slots, the 480 x 2000 picture, the main and
// front ARM tested entry by entry, and the common finish, which leaves the component marks as the steps set them.
constexpr SSenderCardModel ChosenProgramsModel(std::span<const int> ids, std::span<const SSenderCardStep> steps,
                                               std::span<const SVersionSlot> versionSlots,
                                               std::span<const SBoardArmCheck> armChecks) {
  SSenderCardModel model = ControllerModel(ids, steps, versionSlots);
  model.logoHeight = 2000;
  model.armChecksByEntry = true;
  model.boardArmChecks = armChecks;
  model.componentFinish = false;
  return model;
}

}  // namespace controller
