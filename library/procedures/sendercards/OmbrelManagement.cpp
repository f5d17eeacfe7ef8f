// The Ombrel check table; its writes take the program the table names for the board.
#include "OmbrelManagement.h"

#include "core/PackFormat.h"

#include <new>

namespace {

constexpr int kAccepted[] = {0x20008};

constexpr int kAny = kAnyProgramIndex;
constexpr SModularCheckRow kChecks[] = {
    {18, 1, kAny, 42, SR_EXACT}, {129, 1, kAny, 104, SR_EXACT}, {240, 0, kAny, 2, SR_FITS}};

// The program of a board's write: the check row of its target and kind (the index is not looked at); 0: none.
int ProgramOf(const SBoardUpgradeGroup& group) {
  for (const SModularCheckRow& c : kChecks)
    if (c.nTargetCode == group.nTargetCode && c.nProgramKind == group.nProgramKind) return c.nPackProgram;
  return 0;
}

}  // namespace

const SModularModel kOmbrelModel{.acceptedIdentities = kAccepted, .checkTable = kChecks, .takesPictures = false};

int COmbrelManagement::ImageLength(const CModelFileFwPack& pack, const SBoardUpgradeGroup& group) const {
  if (ProgramOf(group) == 0) return 0;
  // FPGA lengths come rounded down to whole 64 KiB blocks: only those are sent.
  return static_cast<const COmbrelFileFwPack&>(pack).GetImageLengthForTarget(group.nTargetCode, group.nProgramKind,
                                                                            group.nProgramKind);
}

bool COmbrelManagement::CopyImage(const CModelFileFwPack& pack, const SBoardUpgradeGroup& group, BYTE* buffer,
                                  int length, uint32_t* crc) const {
  const int program = ProgramOf(group);
  if (program == 0 || !static_cast<const COmbrelFileFwPack&>(pack).CopySectionData(static_cast<BYTE>(program),
                                                                                   &buffer, length))
    return false;
  *crc = Crc32(buffer, static_cast<size_t>(length));
  return true;
}

CSenderManagement* NewOmbrelManagement(int identity) { return new (std::nothrow) COmbrelManagement(identity); }
