// The OlvanTebZel step table and its constants.
#include "OlvanTebZelManagement.h"

#include "procedures/sendercards/SenderCardSteps.h"

namespace {

using namespace sendercard_steps;

constexpr int kIds[] = {31};

}  // namespace

const SSenderCardModel kOlvanTebZelModel{.modelIds = kIds, .steps = kTwoFpgaSteps10, .resultStyle = RESULT_COUNTING,
    .versionSlots = kArmFpgaFpga2FrontSlots, .frontArmType = 6, .logoWidth = 160, .logoHeight = 200,
    .logoAddress = 0x90000, .dataAddress = 0x20000};
