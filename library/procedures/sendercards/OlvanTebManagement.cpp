// The OlvanTeb step table and its constants.
#include "OlvanTebManagement.h"

#include "procedures/sendercards/SenderCardSteps.h"

namespace {

using namespace sendercard_steps;

constexpr int kIds[] = {16, 63};

// The SDI FPGA is sent, checked and budgeted on its whole length.
constexpr SSenderCardStep SdiFpga() {
  SSenderCardStep s = OnHardware(FpgaProgram("UpgradeSDIFpga1", 18, STEP_SDI_FIRST, 32, 0, 64, 3), FpgaHardware(2, 2));
  s.write.bWholeLength = true;
  return s;
}

constexpr SSenderCardStep kSteps[] = {FpgaProgram("UpgradeMainFpga2", 11, STEP_MAINFPGA2, 144, 0, 6, 3),
                                      Named(kMainFpga32, "UpgradeMainFpga1", STEP_MAINFPGA1), kFrontArm50, kMainArm,
                                      SdiFpga()};

constexpr SVersionSlot kSlots[] = {{true, 0, 0, 1},   {true, 64, 0, 2},  {true, 144, 0, 2},
                                   {true, 32, 0, 34}, {false, 0, 0, 0}, {false, 160, 0, 5}};

}  // namespace

const SSenderCardModel kOlvanTebModel{.modelIds = kIds, .steps = kSteps, .resultStyle = RESULT_COUNTING, .versionSlots = kSlots, .frontArmType = 6,
    .logoWidth = 160, .logoHeight = 200, .logoAddress = 0x90000, .dataAddress = 0x20000, .networkSlot = 25};
