// The rows the multi-board controllers' step tables share: one program of one board each, with its gates and
// result slot. Every 32-byte FPGA write marks the records failed when its job fails; no 48-byte write does.
#pragma once
#include "core/StepCode.h"
#include "core/TargetRecord.h"
#include "procedures/sendercards/SenderCardManagement.h"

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
inline constexpr BYTE kMainArmType = 4, kMainFpga1Type = 3, kMainFpga2Type = 5, kFrontArmType = 6, kBackFpgaType = 7;
inline constexpr BYTE kNetworkType = 11;

// A 32-byte write of the section to the FPGA of `kind` (also its board code), when board slot `board` is filled.
constexpr SSenderCardStep Fpga32(const char* name, BYTE type, int code, BYTE kind, int board, int slot,
                                 int preMark = -1, EFlagGate dpAtHdmi = FG_ANY) {
  return {name, type, type, board,
          {.nStepCode = code, .bFpgaTable = TRUE, .bKind = kind, .eRequest = WR_FPGA32, .bLengthCheck = true,
           .nPreMark = preMark, .bFailureMark = true, .nFinishKind = FK_FPGA},
          slot, 0, 0, dpAtHdmi};
}

// A 48-byte write of the section to an FPGA, on the FPGA budget; no board test.
constexpr SSenderCardStep Fpga48(const char* name, BYTE type, int code, BYTE kind, BYTE sub, BYTE program,
                                 int slot, int preMark = -1) {
  return {name, type, type, -1,
          {.nStepCode = code, .bFpgaTable = TRUE, .bKind = kind, .bSubIndex = sub, .bProgramCode = program,
           .bLengthCheck = true, .nPreMark = preMark, .budget = BUDGET_FPGA, .nFinishKind = FK_FPGA},
          slot};
}

// A 48-byte write of the section to an ARM program.
constexpr SSenderCardStep Arm48(const char* name, BYTE type, int code, BYTE kind, BYTE program, int board, int slot,
                                int preMark, EFlagGate dpAtHdmi = FG_ANY, SBudgetClass budget = BUDGET_MAINARM,
                                int finish = FK_ARM) {
  return {name, type, type, board,
          {.nStepCode = code, .bKind = kind, .bProgramCode = program, .nPreMark = preMark, .budget = budget,
           .nFinishKind = finish},
          slot, 0, 0, dpAtHdmi};
}

// Output n (1 to 4) of the one network image; only the first marks the network component.
constexpr SSenderCardStep Network(int n, int slot, BYTE type = kNetworkType) {
  constexpr const char* kNames[] = {"UpgradeNetwork1", "UpgradeNetwork2", "UpgradeNetwork3", "UpgradeNetwork4"};
  return Fpga48(kNames[n - 1], type, STEP_NETWORK1 + n - 1, static_cast<BYTE>(143 + n), 0,
                static_cast<BYTE>(5 + n), slot, n == 1 ? CI_NETWORK : -1);
}

constexpr SSenderCardStep BackFpga(int slot) {
  return Fpga48("UpgradeBackFpga", kBackFpgaType, STEP_BACKFPGA, 240, 0, 4, slot, CI_BACK_FPGA);
}

// The Main-FPGA2 group: the record is read again under a second lock, then its alternate flag picks the 48-byte
// write to FPGA 0/1 or the 32-byte write to FPGA kind 64.
constexpr SSenderCardStep MainFpga2(int slot) {
  SSenderCardStep step = Fpga48("UpgradeMainFpga2", kMainFpga2Type, STEP_MAINFPGA2, 0, 1, 5, slot, CI_MAIN_FPGA2);
  step.altMainFpga2 = FG_CLEAR;
  step.rereadsRecord = true;
  return step;
}
constexpr SSenderCardStep MainFpga2Kind64(int slot) {
  SSenderCardStep step = Fpga32("UpgradeMainFpga2Kind64", kMainFpga2Type, STEP_MAINFPGA2, 64, -1, slot);
  step.altMainFpga2 = FG_SET;
  return step;
}

constexpr SSenderCardStep MainFpga1(int slot, int code = STEP_MAINFPGA1) {
  return Fpga32(code == STEP_MAINFPGA ? "UpgradeMainFpga" : "UpgradeMainFpga1", kMainFpga1Type, code, 0, -1, slot,
                CI_MAIN_FPGA1);
}

constexpr SSenderCardStep FrontArm(int slot, SBudgetClass budget) {
  return Arm48("UpgradeFrontArm", kFrontArmType, STEP_FRONTARM, 160, 3, 5, slot, CI_FRONT_ARM, FG_ANY, budget,
               FK_FRONTARM);
}

constexpr SSenderCardStep MainArm(int slot, SBudgetClass budget = BUDGET_MAINARM) {
  return Arm48("UpgradeMainArm", kMainArmType, STEP_MAINARM, 0, 1, -1, slot, CI_MAIN_ARM, FG_ANY, budget);
}

// The DP card's programs on card `card` (48/49 on their own position, 16/17 on an HDMI position): the ARM writes
// program code 10 or 32 on the HDMI positions, 14 or 48 on its own.
constexpr SSenderCardStep DpArm(int dp, BYTE type, BYTE card, int board, int slot, EFlagGate dpAtHdmi = FG_ANY) {
  const bool atHdmi = card == 16 || card == 17;
  const BYTE program = dp == 1 ? (atHdmi ? 10 : 14) : (atHdmi ? 32 : 48);
  return Arm48(dp == 1 ? "UpgradeDP1Arm" : "UpgradeDP2Arm", type, dp == 1 ? kStepDp1Arm : kStepDp2Arm, card,
               program, board, slot, CI_MAIN_ARM, dpAtHdmi);
}
constexpr SSenderCardStep DpFpga(int dp, BYTE type, BYTE card, int board, int slot, EFlagGate dpAtHdmi = FG_ANY) {
  return Fpga32(dp == 1 ? "UpgradeDP1Fpga" : "UpgradeDP2Fpga", type, dp == 1 ? kStepDp1Fpga : kStepDp2Fpga, card,
                board, slot, CI_HDMI_FPGA, dpAtHdmi);
}

// Version-table rows every controller with the alternate flag has: main ARM, both main FPGAs (the second by
// the flag), front ARM, back FPGA; and the four network outputs.
inline constexpr std::array<SVersionSlot, 6> kMainBoardSlots{{{false, 0, 0, 0},
                                                              {true, 0, 0, 1},
                                                              {true, 0, 1, 2, FG_CLEAR},
                                                              {true, 64, 0, 2, FG_SET},
                                                              {false, 160, 0, 5},
                                                              {true, 240, 0, 6}}};
inline constexpr std::array<SVersionSlot, 4> kNetworkSlots{
    {{true, 144, 0, 21}, {true, 145, 0, 22}, {true, 146, 0, 23}, {true, 147, 0, 24}}};

template <size_t... N>
constexpr std::array<SVersionSlot, (N + ...)> JoinSlots(const std::array<SVersionSlot, N>&... parts) {
  std::array<SVersionSlot, (N + ...)> out{};
  size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), out.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
  return out;
}

}  // namespace controller
