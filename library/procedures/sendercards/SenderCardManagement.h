// The table-driven procedure of single-board sending cards and, grown by the step fields below, of the
// multi-board controllers: a model is its step table and a few constants. The older cards (category 1) and the
// modular processors get one engine each beside this one (LegacyCardManagement, ModularManagement in this
// folder), fed by the same model rows (SenderCardModels.cpp, ModularModels.cpp).
#pragma once
#include "core/ProgramWriteStep.h"
#include "core/SenderManagement.h"

#include <memory>
#include <new>
#include <span>
#include <type_traits>

class CModelFileFwPack;
struct SDeviceInfo;

// A yes/no byte of the device record that a step may require.
enum EFlagGate : BYTE {
  FG_ANY = 0,    // not looked at
  FG_SET = 1,    // the step runs only when the byte is non-zero
  FG_CLEAR = 2,  // only when it is zero
};

// How a step of a class with a fast-mode flag uses it.
enum EStepFast : BYTE {
  SF_CLASS = 0,      // rates and bytes 38, 39 follow the flag, count at 44 (see SSenderCardModel::fastModels)
  SF_NEVER = 1,      // normal rates, bytes 38 and 39 stay 0, count at 44
  SF_BYTESONLY = 2,  // normal rates, the flag in bytes 38 and 39, count at 44
  SF_NONE = 3,       // the flag is not used: normal rates, bytes 38 to 47 stay 0
};

// A step that runs only when the hardware number that CheckProgramVersion gives for one program (1 when the
// device has no such entry) lies in [low, high], or outside it.
struct SHardwareGate {
  int table = -1;  // -1: no gate; 0 ARM, 1 FPGA
  int kind = 0;
  int subIndex = 0;
  BYTE low = 0, high = 0;
  bool outside = false;
};

// One program of a model's run, in the order UpgradeAll runs them. The fields after `write` are the gates and
// groups of the controllers' tables; their defaults gate nothing.
struct SSenderCardStep {
  const char* name;  // the step routine's name, for the reader
  BYTE sectionType;  // the pack section that supplies the image
  BYTE gateType;     // the section that must hold bytes for the step to run (usually the same)
  int versionSlot;   // SVersionTable slot that must not be empty (the board is present); -1: none
  SProgramWriteStep write;
  int resultSlot = -1;           // steps of one slot count as one result, failed when any failed; -1: its own
  int selectionCode = 0;         // runs only when this program code is chosen in the object's selection; 0: any
  int currentModel = 0;          // runs only when CurrentSenderModel holds this value; 0: any
  EFlagGate dpAtHdmi = FG_ANY;   // the DP-at-HDMI flag: with it set, a second pass writes DP programs to the HDMI cards
  EFlagGate altMainFpga2 = FG_ANY;  // the alternate Main-FPGA2 flag picks the row of the Main-FPGA2 group
  bool rereadsRecord = false;    // the Main-FPGA2 group reads the record again first; a lost record ends the run
  std::span<const int> onModels = {};  // runs only on a device of these model ids; empty: any
  SHardwareGate hardware = {};   // evaluated when the step is reached
  EStepFast fast = SF_CLASS;
  bool mstarTable = false;       // the program's entry is in the Mstar table
  bool ownRoutine = false;       // written by the class's RunOwnStep, not by the program write step
  bool cannotTake = false;       // the device cannot take the section's program: a failed step without a write
};

enum EResultStyle : int {
  RESULT_COUNTING = 0,    // over result slots: no failure 0; some: status 11 and 0; every slot failed: E_FAIL
  RESULT_LASTSTEP = 1,    // the last step's result, E_FAIL when none ran
};

// Where FormatVersions puts a program of the device record. ARM rows match the kind only.
struct SVersionSlot {
  bool bFpga;
  int nKind;
  int nSubIndex;  // kAnySubIndex: any
  int nSlot;
  EFlagGate altMainFpga2 = FG_ANY;  // only when the record's alternate Main-FPGA2 flag is so
};
inline constexpr int kAnySubIndex = -1;

// The slot tables that several classes share.
inline constexpr SVersionSlot kArmFpgaFrontSlots[] = {{false, 0, 0, 0}, {true, 0, 0, 1}, {false, 160, 0, 5}};
inline constexpr SVersionSlot kArmFpgaFpga2FrontSlots[] = {
    {false, 0, 0, 0}, {true, 0, 0, 1}, {true, 144, 0, 2}, {false, 160, 0, 5}};

// A CheckPack test of an input board's ARM (3 when it differs): the section's hardware against the device's first
// ARM entry of the kind; with the DP-at-HDMI flag set the DP card's section is tested instead.
struct SBoardArmCheck {
  int nArmKind;
  BYTE sectionType;
  BYTE dpSectionType;              // 0: the same section whatever the flag
  bool needsSectionType = false;   // with the flag set, no test unless the pack also holds `sectionType`
};

// How EnumTargets counts the devices and checks their model when all are asked for.
enum EEnumTargets : BYTE {
  ET_RECORDS = 0,     // the device list's count, none is an error; every record's model id
  ET_INFOTABLE = 1,   // the info table's count, none gives count 0 and S_OK; every record's model id
  ET_LINKMODEL = 2,   // the device list's count, none gives count 0 and S_OK; the link's model id per device
};

// The budget of a data write.
enum EDataBudget : BYTE {
  DB_PICTUREDATA = 0,  // the picture-and-data class, fast rates with the flag
  DB_NEVERFAST = 1,    // the picture-and-data class on normal rates (the fast bytes are still written)
  DB_OWN11 = 2,        // 9 x ceil(L / 256) + 1550 x ceil(L / 65536) + 6011, 2000 for 1550 with the flag
};

struct SSenderCardModel {
  std::span<const int> modelIds;            // EnumTargets with 255 accepts only these
  std::span<const SSenderCardStep> steps;
  EResultStyle resultStyle = RESULT_COUNTING;
  std::span<const SVersionSlot> versionSlots = {};
  bool keepsDeviceIndex = true;             // the class stores the 16-bit device index
  bool fastCapable = false;                 // the class keeps a fast-mode flag
  BYTE mainArmType = 4;                     // CheckPack: hardware of this section against ARM kind 0 (3)
  BYTE frontArmType = 0;                    // then this one against ARM kind 160 (4); 0: no front board
  WORD logoWidth = 0, logoHeight = 0;       // 0: the model takes no picture
  uint32_t logoAddress = 0;
  uint32_t dataAddress = 0;                 // 0: the model takes no data
  uint32_t dataAddressOnFlag = 0;           // the data address when the caller's last argument is 1; 0: none
  EDataBudget dataBudget = DB_PICTUREDATA;
  bool fastInBuffers = true;                // picture and data writes use the fast-mode flag
  std::span<const int> fastModels = {};     // if given, only these models use the flag, always on fast rates
  bool fixedFront = false;                  // CheckPack: the front board is the second ARM entry (when 160)
  bool armChecksByEntry = false;            // CheckPack: main and front tested per ARM entry in table order, the
                                            // first differing decides; no entry of a kind passes its test
  BYTE mstarType = 0;                       // CheckPack: this section against Mstar kind 101 (5); 0: none
  int mstarModelId = 0;                     // the Mstar table is searched only for this stored model id
  int mstarSlot = -1;                       // FormatVersions: the Mstar program's slot
  int networkSlot = -1;                     // FormatVersions: the network line's slot
  bool networkKeepsSlot = false;            // without a network block the slot keeps its text
  bool zeroComponents = false;              // UpgradeAll zeroes every component status first
  bool fpgaVersionByKindOnly = false;       // CheckProgramVersion ignores the FPGA sub-index
  bool matchesStoredModel = false;          // EnumTargets: every device must be of the object's model id
  EEnumTargets enumTargets = ET_RECORDS;
  int packModel = 0;                        // the pack class's model byte; 0: the device's model id
  std::span<const SBoardArmCheck> boardArmChecks = {};  // CheckPack's tests after the front board
  bool componentFinish = false;             // FinishUpgrade also sets the component status of the program
};

// The one-line version text of the classes that make their own: the device's text, then the ARM and FPGA
// versions and, with `front` and a front board, the front version.
CString FormatSenderCardVersionText(int index, bool front);

class CSenderCardManagement : public CSenderManagement {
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

  const SSenderCardModel& Model() const { return m_model; }
  uint16_t m_nDeviceIndex = 0;  // 0xFFFF: all devices
  int32_t m_bFast = 0;
  int m_nModelId = 0;           // the device's model id, set by the factory

  // The common version formatter of the single-board classes, on a model's slot table.
  static BOOL FormatModelVersions(const SSenderCardModel& model, BYTE index, SVersionTable* versions,
                                  CString* hardware);

 protected:
  explicit CSenderCardManagement(const SSenderCardModel& model) : m_model(model) {}

  // The model's pack class, made for one CheckPack or UpgradeAll.
  virtual std::unique_ptr<CModelFileFwPack> NewPack() const = 0;
  // Whether a step runs: its gate section holds bytes, its board slot (if any) is not empty, and the record's
  // flags, the selection and the current model meet its gates.
  virtual bool StepRuns(const SSenderCardStep& step, const CModelFileFwPack& pack, const SVersionTable& versions,
                        const SDeviceInfo& record) const;
  // Runs inside a step after a job that did not fail, before its finish; gives the job's result on (a class that
  // must wait for its board after a write hooks in here).
  virtual HRESULT AfterJob(const SSenderCardStep& /*step*/, uint16_t /*device*/, HRESULT hr,
                           STargetRecord* /*records*/, int /*count*/, SProgressInfo* /*progress*/,
                           uint32_t /*budgetMs*/) {
    return hr;
  }
  // A step of the table marked ownRoutine; the image is the step's section.
  virtual HRESULT RunOwnStep(const SSenderCardStep& /*step*/, const BYTE* /*image*/, uint32_t /*length*/,
                             SProgressInfo* /*progress*/, STargetRecord* /*records*/, int /*count*/) {
    return E_FAIL;
  }
  // The flash byte address of a step's program: its table's first entry of the kind and sub-index.
  int ProgramAddress(const SSenderCardStep& step, uint16_t device) const;

  friend struct SStepHooks;
  void StoreIndex(BYTE index) {
    if (m_model.keepsDeviceIndex) m_nDeviceIndex = index == 255 ? 0xFFFF : index;
  }
  uint16_t StepDevice(BYTE index) const {
    return m_model.keepsDeviceIndex ? m_nDeviceIndex : (index == 255 ? 0xFFFF : index);
  }

 private:
  bool AcceptsModel(uint32_t modelId) const;
  bool HardwareGateHolds(const SHardwareGate& gate, BYTE index, int count);
  void SetStepFast(const SSenderCardStep& step, const SDeviceInfo& record, SProgramWriteStep& write) const;

  const SSenderCardModel& m_model;
};
// A model's procedure: the shared engine on the model's step table, with the model's pack class.
template <typename TPack, const SSenderCardModel& kModel>
class CTableSenderCardManagement : public CSenderCardManagement {
 public:
  CTableSenderCardManagement() : CSenderCardManagement(kModel) {}
  static BOOL FormatVersions(BYTE index, SVersionTable* versions, CString* hardware) {
    return FormatModelVersions(kModel, index, versions, hardware);
  }
  static const SSenderCardModel& Steps() { return kModel; }

 protected:
  std::unique_ptr<CModelFileFwPack> NewPack() const override {
    if constexpr (std::is_default_constructible_v<TPack>) {
      return std::make_unique<TPack>();
    } else {
      return std::make_unique<TPack>(static_cast<BYTE>(kModel.packModel ? kModel.packModel : m_nModelId));
    }
  }
};

// The factory's maker of a table-driven class: the object keeps the device's model id.
template <typename TProcedure>
CSenderManagement* NewSenderCardProcedure(int modelId) {
  TProcedure* procedure = new (std::nothrow) TProcedure();
  if (procedure) procedure->m_nModelId = modelId;
  return procedure;
}

