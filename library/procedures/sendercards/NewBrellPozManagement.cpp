// The NewBrellPoz step table and its constants.
#include "NewBrellPozManagement.h"

#include "procedures/sendercards/SenderCardSteps.h"

namespace {

using namespace sendercard_steps;

constexpr int kIds[] = {22, 45, 53, 62};

// Hardware 1 writes the FPGA on the 32-byte request, 2 on the 48-byte one, any other number nothing.
constexpr SSenderCardStep kSteps[] = {OnHardware(kFpgaMode1, ArmHardware(1, 1)), OnHardware(kFpga, ArmHardware(2, 2)),
                                      kMainArm};

}  // namespace

const SSenderCardModel kNewBrellPozModel{.modelIds = kIds, .steps = kSteps, .resultStyle = RESULT_LASTSTEP, .keepsDeviceIndex = false};
