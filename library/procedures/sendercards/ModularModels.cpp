// The model rows of the modular processors (category 4, by identity word); their classes run the modular engine
// (ModularManagement.h) on their check tables.
#include "core/SenderModel.h"
#include "core/VersionList.h"
#include "packs/MapKeyedFwPacks.h"
#include "packs/ModularFwPacks.h"
#include "procedures/sendercards/OlvanMubManagemant.h"
#include "procedures/sendercards/OmbrelManagement.h"
#include "procedures/sendercards/TorbelFalManagement.h"
#include "procedures/sendercards/TorbelJutManagement.h"

namespace {

// A pack class loaded once, asked for the image length of each row's program.
template <typename TPack, auto kLength>
class CModularPackLengths final : public IModularImageLengths {
 public:
  explicit CModularPackLengths(std::unique_ptr<TPack> pack) : m_pack(std::move(pack)) {}
  int Of(const SVersionUpgradeList& row) const override { return kLength(*m_pack, row); }

 private:
  std::unique_ptr<TPack> m_pack;
};

template <typename TPack, auto kLength, auto... kArgs>
std::unique_ptr<IModularImageLengths> ReadPack(const CString& packPath) {
  auto pack = std::make_unique<TPack>(kArgs...);
  if (!pack->Load(packPath)) return nullptr;
  return std::make_unique<CModularPackLengths<TPack, kLength>>(std::move(pack));
}

// Most packs are keyed by (target code, kind, index); OlvanMub's by kind, index and the input's position.
template <typename TPack>
int ByTarget(const TPack& pack, const SVersionUpgradeList& r) {
  return pack.GetImageLengthForTarget(r.nTargetCode, r.nProgramKind, r.nProgramIndex);
}
int ByInput(const COlvanMubFileFwPack& pack, const SVersionUpgradeList& r) {
  return pack.GetImageLengthForTarget(r.nProgramKind, r.nProgramIndex, r.nTargetCode - 16);
}

constexpr ModularPackReader kMubPack = ReadPack<COlvanMubFileFwPack, ByInput>;
constexpr ModularPackReader kJutPack = ReadPack<CTorbelJutFileFwPack, ByTarget<CTorbelJutFileFwPack>, BYTE{3}>;
constexpr ModularPackReader kFalPack = ReadPack<CTorbelFalFileFwPack, ByTarget<CTorbelFalFileFwPack>>;
constexpr ModularPackReader kOmbrelPack = ReadPack<COmbrelFileFwPack, ByTarget<COmbrelFileFwPack>>;

// Procedure classes, made with the device's identity word.
constexpr SSenderProcedureClass kOlvanMub{"COlvanMubManagemant", NewOlvanMubManagemant};
constexpr SSenderProcedureClass kTorbelJut{"CTorbelJutManagement", NewTorbelJutManagement};
constexpr SSenderProcedureClass kTorbelFal{"CTorbelFalManagement", NewTorbelFalManagement};
constexpr SSenderProcedureClass kOmbrel{"COmbrelManagement", NewOmbrelManagement};

constexpr auto kModular = DC_MODULAR;
constexpr auto kRecorded = EListLayout::Recorded;
constexpr auto kUnchanged = EListLayout::Unchanged;
constexpr auto kProcessorList = EProgramChoice::ProcessorList;
constexpr SLogoLimit kLogo480x2000{true, 480, 2000};
constexpr auto kSeries3 = ESenderFont::Series3;
// The processors whose procedure writes the LCD panel's logo and font; the Ombrel's writes neither.
constexpr auto kLcd = ELcdButtons::All;

// 0x20006 and 0x20007 have no pack class for the estimate; 0x20005 packs may still carry the sender class of
// its older packs; 0x20009 is only ever upgraded from a USB disk.
constexpr SSenderModelRow kRows[] = {
    {.modelId = 0x20002, .category = kModular, .procedure = &kOlvanMub, .lcdButtons = kLcd, .listLayout = kRecorded,
     .programChoice = kProcessorList, .modularPack = kMubPack, .logo = kLogo480x2000, .font = kSeries3},
    {.modelId = 0x20003, .category = kModular, .procedure = &kTorbelJut, .lcdButtons = kLcd, .listLayout = kRecorded,
     .programChoice = kProcessorList, .modularPack = kJutPack, .logo = kLogo480x2000, .font = kSeries3},
    {.modelId = 0x20004, .category = kModular, .procedure = &kTorbelJut, .lcdButtons = kLcd, .listLayout = kRecorded,
     .programChoice = kProcessorList, .modularPack = kJutPack, .usesUDisk = true,
     .logo = kLogo480x2000, .font = kSeries3},
    {.modelId = 0x20005, .category = kModular, .procedure = &kTorbelFal, .lcdButtons = kLcd, .listLayout = kUnchanged,
     .programChoice = kProcessorList, .modularPack = kFalPack, .usesUDisk = true, .anyPackClass = true,
     .logo = kAnyLogo, .font = kSeries3},
    {.modelId = 0x20006, .category = kModular, .procedure = &kTorbelFal, .lcdButtons = kLcd, .listLayout = kUnchanged,
     .programChoice = kProcessorList, .usesUDisk = true, .logo = kAnyLogo, .font = kSeries3},
    {.modelId = 0x20007, .category = kModular, .procedure = &kTorbelFal, .lcdButtons = kLcd, .listLayout = kUnchanged,
     .programChoice = kProcessorList, .usesUDisk = true, .logo = kAnyLogo, .font = kSeries3},
    {.modelId = 0x20008, .category = kModular, .procedure = &kOmbrel, .listLayout = kUnchanged,
     .programChoice = kProcessorList, .modularPack = kOmbrelPack, .logo = kAnyLogo, .font = kSeries3},
    {.modelId = 0x20009, .category = kModular, .listLayout = kUnchanged, .usesUDisk = true,
     .logo = kAnyLogo, .font = kSeries3},
};

}  // namespace

std::span<const SSenderModelRow> ModularModelRows() { return kRows; }
