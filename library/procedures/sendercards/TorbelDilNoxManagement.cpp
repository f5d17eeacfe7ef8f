// The TorbelDilNox step table and its constants.
#include "TorbelDilNoxManagement.h"

#include "procedures/sendercards/SenderCardSteps.h"

namespace {

using namespace sendercard_steps;

constexpr int kIds[] = {24};

}  // namespace

const SSenderCardModel kTorbelDilNoxModel{.modelIds = kIds, .steps = kTwoFpgaSteps10, .resultStyle = RESULT_COUNTING,
    .versionSlots = kArmFpgaFpga2FrontSlots, .frontArmType = 6, .logoWidth = 160, .logoHeight = 200,
    .logoAddress = 0x90000, .dataAddress = 0x20000, .dataAddressOnFlag = 0x00100000};
