// The engine of the older sending cards (category 1): writes through the older transfer, each program, picture or
// data block followed by a commit with its CRC, a fixed settle time and the confirmation. A model is one
// SLegacyCardModel; the four classes below are that row and their pack class.
#pragma once
#include "core/SenderManagement.h"
#include "packs/TwoSectionFwPacks.h"
#include "packs/ThreeSectionFwPacks.h"

#include <memory>
#include <span>
#include <type_traits>

class CModelFileFwPack;
struct SLegacyDeviceInfo;

// How the FPGA image reaches the card (no commit either way).
enum ELegacyFpgaWrite : int {
  LFW_DEVICE = 0,   // StartDeviceWrite with a job record
  LFW_SECTION = 1,  // StartSectionWrite with the records and the count
};

// How FinishUpgrade confirms the targets.
enum ELegacyFinish : int {
  LF_FULL = 0,          // every kind; a missing record leaves status 5
  LF_FULL_SHORTCUT = 1, // the same, but a missing record gives 5 and a record without front fields 1 at once
  LF_SHORT = 2,         // FPGA and ARM only; a missing record leaves 5
  LF_SHORT_STOP = 3,    // FPGA and ARM only; a missing record ends the finish with E_FAIL
};

// What UpgradeAll makes of its steps.
enum ELegacyResult : int {
  LR_STOP_AT_FAILURE = 0,  // the first failed step ends the run with its result
  LR_ALL_FAILED = 1,       // every step runs; E_FAIL only when every step failed (an unrun step counts as 0)
};

// Where UpgradeAll looks for the device record before it starts (255 meaning device 0).
enum ELegacyDeviceCheck : int {
  LDC_NONE = 0,
  LDC_SENDER = 1,   // through the sender's device list
  LDC_MANAGER = 2,  // through the manager's legacy table
};

struct SLegacyCardModel {
  std::span<const int> deviceTypes;  // EnumTargets with 255 accepts only these
  ELegacyFpgaWrite fpgaWrite = LFW_DEVICE;
  bool fixedAddressFpga = false;     // a card whose record byte 512 is set keeps its FPGA at the fixed address
  bool frontBoard = false;           // front ARM step (version slot 5), picture and data
  int armStepCode = 30;
  bool countTerm = false;            // ARM budgets add 1500 per target; the finish gets the context and the times
  ELegacyFinish finish = LF_SHORT;
  ELegacyResult result = LR_STOP_AT_FAILURE;
  ELegacyDeviceCheck deviceCheck = LDC_NONE;
  bool holdsLock = true;             // UpgradeAll holds the device lock across its steps
  bool finalCommand = false;         // a good run ends with the final command
  bool formatsVersions = false;      // UpgradeAll fills the version table (the front step's gate)
};

class CLegacyCardManagement : public CSenderManagement {
 public:
  HRESULT EnumTargets(BYTE index, STargetRecord* records, int* count) override;
  bool CheckProgramVersion(BYTE index, int deviceCount, BOOL fpgaTable, int programKind, int subIndex,
                           BYTE* outModel, BYTE* outHardware) override;
  int CheckPack(CString packPath, BYTE index, BYTE hardwareSet = 0) override;
  HRESULT UpgradeAll(SUpgradeProgress progress, CString packPath, BYTE index, STargetRecord* records,
                     int count) override;
  HRESULT UploadLogo(SUpgradeProgress progress, BYTE index, CString imagePath, STargetRecord* records,
                     int count) override;
  HRESULT UploadData(SUpgradeProgress progress, BYTE index, BYTE* data, int length, STargetRecord* records,
                     int count, int reserved) override;
  HRESULT FinishUpgrade(int kind, BYTE index, int programKind, int subIndex, STargetRecord* records, int count,
                        SProgressInfo* progress, int startMs, int totalMs) override;

  const SLegacyCardModel& Model() const { return m_model; }

  // The version table of the cards with a front board (slots 0, 1 and 5).
  static BOOL FormatVersions(BYTE index, SVersionTable* versions, CString* hardware);
  // The one-line text: the device's own text up to "ARM", then the ARM and FPGA versions.
  static CString FormatVersionText(int index);
  // True when the record of the index (255: device 0) is missing or its FPGA size is not `length`.
  static bool IsSenderImageSizeMismatch(BYTE index, uint32_t length);

 protected:
  explicit CLegacyCardManagement(const SLegacyCardModel& model) : m_model(model) {}
  virtual std::unique_ptr<CModelFileFwPack> NewPack() const = 0;

 private:
  const SLegacyCardModel& m_model;
};

template <typename TPack, const SLegacyCardModel& kModel>
class CTableLegacyCardManagement : public CLegacyCardManagement {
 public:
  CTableLegacyCardManagement() : CLegacyCardManagement(kModel) {}

 protected:
  std::unique_ptr<CModelFileFwPack> NewPack() const override {
    if constexpr (std::is_constructible_v<TPack>) return std::make_unique<TPack>();
    else return std::make_unique<TPack>(0);
  }
};

extern const SLegacyCardModel kBrellKavModel;
extern const SLegacyCardModel kBrellMotModel;
extern const SLegacyCardModel kWembraModel;
extern const SLegacyCardModel kBrellMotZelModel;

class CBrellKavManagement : public CTableLegacyCardManagement<CBrellKavFileFwPack, kBrellKavModel> {};
class CBrellMotManagement : public CTableLegacyCardManagement<CBrellMotFileFwPack, kBrellMotModel> {};
class CWembraManagement : public CTableLegacyCardManagement<CWembraFileFwPack, kWembraModel> {};
class CBrellMotZelManagement : public CTableLegacyCardManagement<CBrellMotZelFileFwPack, kBrellMotZelModel> {};

CSenderManagement* NewBrellKavManagement(int modelId);
CSenderManagement* NewBrellMotManagement(int modelId);
CSenderManagement* NewWembraManagement(int modelId);
CSenderManagement* NewBrellMotZelManagement(int modelId);
