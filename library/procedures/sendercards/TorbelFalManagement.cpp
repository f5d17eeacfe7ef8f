// The TorbelFal check table: the main board's FPGAs, ARM and RK programs, the front board and the network card.
#include "TorbelFalManagement.h"

#include <new>

namespace {

constexpr int kAny = kAnyProgramIndex;
constexpr SModularCheckRow kChecks[] = {
    {132, 1, kAny, 179, SR_EXACT}, {240, 0, kAny, 2, SR_FITS}, {240, 2, 1, 181, SR_FITS},
    {240, 2, kAny, 176, SR_FITS},  {240, 1, 1, 3, SR_EXACT},   {240, 1, kAny, 1, SR_EXACT},
    {248, 0, kAny, 4, SR_FITS}};

}  // namespace

// An empty list of accepted identities: exactly the identity the object was made for.
const SModularModel kTorbelFalModel{.acceptedIdentities = {}, .checkTable = kChecks, .armOrRkWithoutFpga = true};

CSenderManagement* NewTorbelFalManagement(int identity) { return new (std::nothrow) CTorbelFalManagement(identity); }
