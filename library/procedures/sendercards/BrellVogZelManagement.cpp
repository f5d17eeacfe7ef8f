// The BrellVogZel step table and its constants.
#include "BrellVogZelManagement.h"

#include "procedures/sendercards/SenderCardSteps.h"

namespace {

using namespace sendercard_steps;

constexpr int kIds[] = {59};

constexpr SSenderCardStep kSteps[] = {PreMarked(Named(kMainFpga32, "UpgradeMainFpga1", STEP_MAINFPGA1), 6),
                                      PreMarked(kMainArm, 8), WithoutBoardGate(kFrontArm150)};

}  // namespace

const SSenderCardModel kBrellVogZelModel{.modelIds = kIds, .steps = kSteps, .resultStyle = RESULT_COUNTING, .versionSlots = kArmFpgaFrontSlots,
    .fastCapable = true, .frontArmType = 6, .logoWidth = 160, .logoHeight = 200, .logoAddress = 0x90000,
    .dataAddress = 0x20000, .dataBudget = DB_NEVERFAST, .fpgaVersionByKindOnly = true};
