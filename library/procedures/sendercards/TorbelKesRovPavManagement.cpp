// The TorbelKesRovPav step table and its constants.
#include "TorbelKesRovPavManagement.h"

#include "procedures/sendercards/SenderCardSteps.h"

namespace {

using namespace sendercard_steps;

constexpr int kIds[] = {39, 40, 41, 49};

constexpr SSenderCardStep kSteps[] = {
    Named(kMainFpga32, "UpgradeMainFpga1", STEP_MAINFPGA1),
    FpgaProgram("UpgradeMainFpga2", 5, STEP_MAINFPGA2, 144, 0, 6, 5),
    FpgaProgram("UpgradeMainFpga3", 96, STEP_MAINFPGA3, 145, 0, 7, 5),
    OnCurrentModel(FpgaProgram("UpgradeMainFpga4", 97, STEP_MAINFPGA4, 146, 0, 8, 5), 49),
    PreMarked(kMainArm, 8),
    kFrontArm150,
};

constexpr SVersionSlot kSlots[] = {{true, 0, 0, 1},   {true, 144, 0, 2}, {true, 145, 0, 3},
                                   {true, 146, 0, 4}, {false, 0, 0, 0},  {false, 160, 0, 5}};

}  // namespace

const SSenderCardModel kTorbelKesRovPavModel{.modelIds = kIds, .steps = kSteps, .resultStyle = RESULT_COUNTING, .versionSlots = kSlots, .frontArmType = 6,
    .logoWidth = 160, .logoHeight = 200, .logoAddress = 0x90000, .dataAddress = 0x20000, .zeroComponents = true};
