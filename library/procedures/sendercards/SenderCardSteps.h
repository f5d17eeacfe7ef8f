// Step rows that several single-board classes share, and the small makers that vary one field of a row.
#pragma once
#include "core/StepCode.h"
#include "procedures/sendercards/SenderCardManagement.h"

namespace sendercard_steps {

constexpr SSenderCardStep kMainArm{
    "UpgradeMainArm", 4, 4, -1,
    {.nStepCode = STEP_MAINARM, .bKind = 0, .bProgramCode = 1, .budget = BUDGET_MAINARM, .nFinishKind = FK_ARM}};
// The front board's program, written only when the device reports a front version.
constexpr SSenderCardStep kFrontArm50{"UpgradeFrontArm", 6, 6, 5,
                                      {.nStepCode = STEP_FRONTARM, .bKind = 160, .bProgramCode = 3,
                                       .budget = BUDGET_FRONT50, .nFinishKind = FK_FRONTARM}};
constexpr SSenderCardStep kFrontArm150{"UpgradeFrontArm", 6, 6, 5,
                                       {.nStepCode = STEP_FRONTARM, .bKind = 160, .bProgramCode = 3, .nPreMark = 7,
                                        .budget = BUDGET_FRONT150, .nFinishKind = FK_FRONTARM}};
// The single FPGA on the 48-byte request (program code 13) and on the 32-byte one.
constexpr SSenderCardStep kFpga{"UpgradeFpga", 3, 3, -1,
                                {.nStepCode = STEP_SINGLEFPGA, .bFpgaTable = TRUE, .bKind = 0, .bProgramCode = 13,
                                 .bLengthCheck = true, .bFailureMark = true, .budget = BUDGET_FPGA,
                                 .nFinishKind = FK_FPGA}};
constexpr SSenderCardStep kFpgaMode1{"UpgradeFpgaMode1", 3, 3, -1,
                                     {.nStepCode = STEP_SINGLEFPGA, .bFpgaTable = TRUE, .bKind = 0,
                                      .eRequest = WR_FPGA32, .bLengthCheck = true, .bFailureMark = true,
                                      .nFinishKind = FK_FPGA}};
// The main FPGA on the 32-byte request, under step code 35 (Main FPGA) or 36 (Main FPGA1).
constexpr SSenderCardStep kMainFpga32{"UpgradeMainFpga", 3, 3, -1,
                                      {.nStepCode = STEP_MAINFPGA, .bFpgaTable = TRUE, .bKind = 0,
                                       .eRequest = WR_FPGA32, .bLengthCheck = true, .bFailureMark = true,
                                       .nFinishKind = FK_FPGA}};
// A further FPGA program on the 48-byte request: section, step code, FPGA kind, sub-index, program code.
constexpr SSenderCardStep FpgaProgram(const char* name, BYTE section, int stepCode, BYTE kind, BYTE sub, BYTE code,
                                      int preMark) {
  return {name, section, section, -1,
          {.nStepCode = stepCode, .bFpgaTable = TRUE, .bKind = kind, .bSubIndex = sub, .bProgramCode = code,
           .bLengthCheck = true, .nPreMark = preMark, .budget = BUDGET_FPGA, .nFinishKind = FK_FPGA}};
}

constexpr SSenderCardStep Named(SSenderCardStep s, const char* name, int stepCode) {
  s.name = name;
  s.write.nStepCode = stepCode;
  return s;
}
constexpr SSenderCardStep PreMarked(SSenderCardStep s, int component) {
  s.write.nPreMark = component;
  return s;
}
constexpr SSenderCardStep OnCurrentModel(SSenderCardStep s, int model) {
  s.currentModel = model;
  return s;
}
constexpr SSenderCardStep OnModels(SSenderCardStep s, std::span<const int> models) {
  s.onModels = models;
  return s;
}
constexpr SSenderCardStep OnHardware(SSenderCardStep s, SHardwareGate gate) {
  s.hardware = gate;
  return s;
}
constexpr SSenderCardStep WithoutBoardGate(SSenderCardStep s) {
  s.versionSlot = -1;
  return s;
}
constexpr SSenderCardStep Framed(SSenderCardStep s) {
  s.write.bFramed = true;
  return s;
}
// The row of a device that cannot take the section's program: the step fails without writing.
constexpr SSenderCardStep Refused(SSenderCardStep s) {
  s.cannotTake = true;
  return s;
}
constexpr SSenderCardStep WithFast(SSenderCardStep s, EStepFast fast) {
  s.fast = fast;
  return s;
}

// The hardware number of the Main-ARM program (ARM kind 0) and of the main FPGA (FPGA kind 0, sub-index 0).
constexpr SHardwareGate ArmHardware(BYTE low, BYTE high, bool outside = false) { return {0, 0, 0, low, high, outside}; }
constexpr SHardwareGate FpgaHardware(BYTE low, BYTE high) { return {1, 0, 0, low, high}; }

// Second main FPGA (kind 144, program code 6) from `section`, the main FPGA on the 32-byte request, the front
// board and the Main ARM: the four programs of the boxes with two main FPGAs.
constexpr SSenderCardStep kTwoFpgaSteps10[] = {
    FpgaProgram("UpgradeMainFpga2", 10, STEP_MAINFPGA2, 144, 0, 6, 3), kMainFpga32, kFrontArm50, kMainArm};

}  // namespace sendercard_steps
