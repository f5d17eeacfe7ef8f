// The NewBrellPoz step table and its constants.
#include "NewBrellPozManagement.h"

#include "procedures/sendercards/SenderCardSteps.h"

namespace {

using namespace sendercard_steps;

constexpr int kIds[] = {22, 45, 53, 62};

// Hardware 1 writes the FPGA on the 32-byte request, 2 on the 48-byte one; any other number takes no FPGA, so a
// pack that holds one fails that step.
constexpr SSenderCardStep kSteps[] = {OnHardware(kFpgaMode1, ArmHardware(1, 1)), OnHardware(kFpga, ArmHardware(2, 2)),
                                      OnHardware(Refused(kFpga), ArmHardware(1, 2, /*outside=*/true)), kMainArm};

}  // namespace

const SSenderCardModel kNewBrellPozModel{
    .modelIds = kIds, .steps = kSteps, .resultStyle = RESULT_LASTSTEP, .keepsDeviceIndex = false};
