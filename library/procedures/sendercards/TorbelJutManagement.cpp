// The TorbelJut check table: which pack program serves each board program.
#include "TorbelJutManagement.h"

#include <new>

namespace {

// 0x20004 is upgraded only as a single target.
constexpr int kAccepted[] = {0x20002, 0x20003};

constexpr int kAny = kAnyProgramIndex;
constexpr SModularCheckRow kChecks[] = {
    {16, 1, kAny, 96, SR_EXACT},  {17, 1, kAny, 99, SR_EXACT},  {18, 1, kAny, 98, SR_EXACT},
    {18, 0, kAny, 107, SR_FITS},  {22, 1, kAny, 160, SR_EXACT}, {128, 1, kAny, 102, SR_EXACT},
    {129, 1, kAny, 104, SR_EXACT}, {130, 1, kAny, 103, SR_EXACT}, {160, 1, kAny, 97, SR_EXACT},
    {192, 1, kAny, 110, SR_EXACT}, {240, 0, kAny, 2, SR_FITS},   {241, 1, 0, 5, SR_EXACT},
    {241, 1, 1, 40, SR_EXACT},    {248, 0, kAny, 4, SR_FITS}};

}  // namespace

const SModularModel kTorbelJutModel{.acceptedIdentities = kAccepted, .checkTable = kChecks};

CSenderManagement* NewTorbelJutManagement(int identity) { return new (std::nothrow) CTorbelJutManagement(identity); }
