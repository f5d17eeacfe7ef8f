// The one engine of the modular processors: the version list of every board program, the per-row pack check,
// board groups written as jobs of the modular engine, picture and data writes to the picture boards. A model is
// its check table and a few flags (SModularModel); its class names its pack and, where it differs, its image
// lookup.
#pragma once
#include "core/SenderManagement.h"

#include <memory>
#include <span>

class CModelFileFwPack;
struct IModularDeviceList;
struct IModularTransfer;
struct IDeviceManager;

// A program index of a check row that matches every index.
constexpr int kAnyProgramIndex = -1;

// How a row's image length is checked against its flash region.
enum ESizeRule : int {
  SR_EXACT = 0,  // the image fills the region exactly
  SR_FITS = 1,   // the image is not longer than the region
};

// One row of a model's check table: which pack program serves a board program, and the size rule.
struct SModularCheckRow {
  int nTargetCode;
  int nProgramKind;  // 0 ARM, 1 FPGA, 2 RK
  int nProgramIndex; // kAnyProgramIndex: any
  int nPackProgram;
  ESizeRule eRule;
};

struct SModularModel {
  // EnumTargets with all devices accepts these identities; empty: exactly the identity the object was made for.
  std::span<const int> acceptedIdentities;
  // Rows are looked up in order, so a row of one index comes before the row of any index.
  std::span<const SModularCheckRow> checkTable;
  bool viaLinkDeviceList = false;  // reaches its devices through the link's device list (and needs the identity)
  bool locksWrites = true;         // the board, picture and data writes hold the device lock
  bool takesPictures = true;       // picture and data writes
  bool copiesIdentityFlag = false; // CheckPack copies the identity's flag byte into the rows it fills
  bool armOrRkWithoutFpga = false; // CheckProgramVersion without the FPGA flag takes an ARM or an RK row
  int nWriteProgressKind = 0;      // last argument of OnItemProgress in the board write
  bool endsPictureWithKind = true; // OnItemEnd of the picture and data writes carries their write kind (else 0)
  HRESULT hrNoEngine = static_cast<HRESULT>(0xE0830001);  // picture and data writes without the modular engine
};

class CModularManagement : public CSenderManagement {
 public:
  HRESULT EnumTargets(BYTE index, STargetRecord* records, int* count) override;
  bool CheckProgramVersion(BYTE index, int deviceCount, BOOL fpgaTable, int boardCode, int unused, BYTE* outModel,
                           BYTE* outHardware) override;
  // 0 done, 1 no device list (or, for models reached through the link, no identity record).
  int CheckPack(CString packPath, BYTE index, BYTE hardwareSet = 0) override;
  HRESULT UpgradeAll(SUpgradeProgress progress, CString packPath, BYTE index, STargetRecord* records,
                     int count) override;
  HRESULT UploadLogo(SUpgradeProgress progress, BYTE index, CString imagePath, STargetRecord* records,
                     int count) override;
  HRESULT UploadData(SUpgradeProgress progress, BYTE index, BYTE* data, int length, STargetRecord* records,
                     int count, int reserved) override;

  // One board group: its image from the pack, written to its pairs as jobs of at most 64 pairs each.
  HRESULT UpgradeBoard(SProgressInfoVS* progress, const SBoardUpgradeGroup& group, const CString& packPath);

  // The size rules of one row against a pack section: false with the row in state 4 and its message when the
  // hardware or the length disagrees (the length message wins when both do).
  static bool CheckProgramFileA(SVersionUpgradeList& row, int rowHardware, int packHardware, int length,
                                int regionKiB, int regionBytes);
  static bool CheckProgramFileB(SVersionUpgradeList& row, int rowHardware, int packHardware, int length,
                                int regionKiB, int regionBytes);

  const SModularModel& Model() const { return m_model; }
  int Identity() const { return m_nIdentity; }
  int32_t m_nDeviceIndex = 0;  // -1: all devices

  // The image of a picture write: a 16-byte header and 480 x 2000 two-byte pixels.
  static constexpr int kPictureWidth = 480, kPictureHeight = 2000;
  static constexpr int kPictureBytes = 16 + 2 * kPictureWidth * kPictureHeight;
  static constexpr uint32_t kPictureAddress = 0x300000, kDataAddress = 0x00100000;

 protected:
  CModularManagement(const SModularModel& model, int identity) : m_model(model), m_nIdentity(identity) {}

  // The model's pack class, made for one CheckPack or board group.
  virtual std::unique_ptr<CModelFileFwPack> NewPack() const = 0;
  // The length of the group's image in the pack; below 1: no image.
  virtual int ImageLength(const CModelFileFwPack& pack, const SBoardUpgradeGroup& group) const;
  // Copies `length` bytes of the group's image into buffer and gives their CRC-32; false: no image.
  virtual bool CopyImage(const CModelFileFwPack& pack, const SBoardUpgradeGroup& group, BYTE* buffer, int length,
                         uint32_t* crc) const;

 private:
  void StoreIndex(BYTE index) { m_nDeviceIndex = index == 255 ? -1 : index; }
  bool Accepts(uint32_t identity) const;
  const SModularCheckRow* CheckRowOf(const SVersionUpgradeList& row) const;
  IModularDeviceList* DeviceList(IDeviceManager* manager, int* count) const;
  // Writes `data` to every pair of the group as successive jobs of at most 64 pairs; the first failing job's
  // result, else 0. Without a context nothing is reported, but every job is still waited for.
  HRESULT WriteGroup(IDeviceManager* manager, IModularTransfer* transfer, SProgressInfoVS* progress,
                     const SBoardUpgradeGroup& group, int writeKind, uint32_t address, uint32_t crc, BYTE* data,
                     int length, bool thinned, int progressKind, int endKind) const;
  // The picture and data writes: one group per picture-board row, every record told the outcome.
  HRESULT WriteToPictureBoards(SProgressInfoVS* progress, BYTE index, int writeKind, uint32_t address, BYTE* data,
                               int length, STargetRecord* records, int count);

  const SModularModel& m_model;
  int m_nIdentity;
};

// A model's procedure: the modular engine on the model's table, with the model's pack class (made with kPackArgs).
template <typename TPack, const SModularModel& kModel, auto... kPackArgs>
class CTableModularManagement : public CModularManagement {
 public:
  explicit CTableModularManagement(int identity) : CModularManagement(kModel, identity) {}

 protected:
  std::unique_ptr<CModelFileFwPack> NewPack() const override { return std::make_unique<TPack>(kPackArgs...); }
};
