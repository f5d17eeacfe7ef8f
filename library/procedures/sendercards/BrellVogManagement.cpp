// The BrellVog step table and its constants.
#include "BrellVogManagement.h"

#include "procedures/sendercards/SenderCardSteps.h"

namespace {

using namespace sendercard_steps;

constexpr int kIds[] = {50};

// The second and third main FPGA never take the fast rates.
constexpr SSenderCardStep kSteps[] = {
    PreMarked(Named(kMainFpga32, "UpgradeMainFpga1", STEP_MAINFPGA1), 6),
    WithFast(FpgaProgram("UpgradeMainFpga2", 5, STEP_MAINFPGA2, 192, 0, 192, 5), SF_NEVER),
    WithFast(FpgaProgram("UpgradeMainFpga3", 96, STEP_MAINFPGA3, 193, 0, 193, 5), SF_NEVER),
    PreMarked(kMainArm, 8),
    kFrontArm150,
};

constexpr SVersionSlot kSlots[] = {
    {false, 0, 0, 0}, {true, 0, 0, 1}, {true, 192, 0, 2}, {true, 193, 0, 3}, {false, 160, 0, 5}};

}  // namespace

const SSenderCardModel kBrellVogModel{.modelIds = kIds, .steps = kSteps, .resultStyle = RESULT_COUNTING, .versionSlots = kSlots, .fastCapable = true,
    .frontArmType = 6, .logoWidth = 160, .logoHeight = 200, .logoAddress = 0x90000, .dataAddress = 0x20000,
    .dataBudget = DB_OWN11};
