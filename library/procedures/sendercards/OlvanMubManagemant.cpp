// The OlvanMub check table and its image lookup by input position.
#include "OlvanMubManagemant.h"

#include <new>

namespace {

constexpr int kAccepted[] = {0x20002, 0x20003};
// The target codes the pack's lookup can place.
constexpr int kFirstTarget = 16, kLastTarget = 248;

constexpr int kAny = kAnyProgramIndex;
constexpr SModularCheckRow kChecks[] = {
    {17, 1, kAny, 99, SR_EXACT},   {19, 1, kAny, 101, SR_EXACT},  {21, 1, kAny, 100, SR_EXACT},
    {23, 1, kAny, 161, SR_EXACT},  {27, 1, kAny, 162, SR_EXACT},  {28, 1, kAny, 163, SR_EXACT},
    {128, 1, kAny, 102, SR_EXACT}, {131, 1, kAny, 106, SR_EXACT}, {133, 1, kAny, 184, SR_EXACT},
    {134, 1, kAny, 185, SR_EXACT}, {135, 1, kAny, 187, SR_EXACT}, {240, 0, kAny, 2, SR_FITS},
    {241, 1, 0, 5, SR_EXACT},      {248, 0, kAny, 4, SR_FITS}};

bool Placeable(int targetCode) { return targetCode >= kFirstTarget && targetCode <= kLastTarget; }

}  // namespace

const SModularModel kOlvanMubModel{.acceptedIdentities = kAccepted,
                                   .checkTable = kChecks,
                                   .viaLinkDeviceList = true,
                                   .locksWrites = false,
                                   .copiesIdentityFlag = true,
                                   .nWriteProgressKind = 1,
                                   .endsPictureWithKind = false,
                                   .hrNoEngine = E_FAIL};

int COlvanMubManagemant::ImageLength(const CModelFileFwPack& pack, const SBoardUpgradeGroup& group) const {
  if (!Placeable(group.nTargetCode)) return 0;
  return static_cast<const COlvanMubFileFwPack&>(pack).GetImageLengthForTarget(
      group.nProgramKind, group.nProgramIndex, group.nTargetCode - kFirstTarget);
}

bool COlvanMubManagemant::CopyImage(const CModelFileFwPack& pack, const SBoardUpgradeGroup& group, BYTE* buffer,
                                    int length, uint32_t* crc) const {
  if (!Placeable(group.nTargetCode)) return false;
  DWORD sum = 0;
  if (!static_cast<const COlvanMubFileFwPack&>(pack).CopyImageForTarget(
          group.nProgramKind, group.nProgramIndex, &buffer, length, &sum, group.nTargetCode - kFirstTarget))
    return false;
  *crc = sum;
  return true;
}

CSenderManagement* NewOlvanMubManagemant(int identity) { return new (std::nothrow) COlvanMubManagemant(identity); }
