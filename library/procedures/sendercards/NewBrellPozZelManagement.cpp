// The NewBrellPozZel step table and its constants.
#include "NewBrellPozZelManagement.h"

#include "procedures/sendercards/SenderCardSteps.h"

namespace {

using namespace sendercard_steps;

constexpr int kIds[] = {21, 54, 60, 61, 64, 65};
constexpr int kModeChoice[] = {21, 60};
constexpr int kAlwaysFpga[] = {54, 61, 64, 65};
constexpr int kFramedOn[] = {21};
constexpr int kPlainOnly[] = {54, 60, 61, 64, 65};
constexpr int kFastModels[] = {60, 61, 64, 65};

// Hardware 1 writes the FPGA on the 32-byte request, 2 to 5 on the 48-byte one; any other number takes no FPGA, so
// a pack that holds one fails that step (models 21 and 60). Model 21 with hardware 5 sends its Main-ARM image framed.
constexpr SSenderCardStep kSteps[] = {
    OnHardware(OnModels(kFpgaMode1, kModeChoice), ArmHardware(1, 1)),
    OnHardware(OnModels(kFpga, kModeChoice), ArmHardware(2, 5)),
    OnHardware(OnModels(Refused(kFpga), kModeChoice), ArmHardware(1, 5, /*outside=*/true)),
    OnModels(kFpga, kAlwaysFpga),
    OnModels(kMainArm, kPlainOnly),
    OnHardware(OnModels(kMainArm, kFramedOn), ArmHardware(5, 5, /*outside=*/true)),
    OnHardware(OnModels(Framed(kMainArm), kFramedOn), ArmHardware(5, 5)),
};

}  // namespace

const SSenderCardModel kNewBrellPozZelModel{.modelIds = kIds,
                                            .steps = kSteps,
                                            .resultStyle = RESULT_LASTSTEP,
                                            .keepsDeviceIndex = false,
                                            .fastCapable = true,
                                            .fastModels = kFastModels};
