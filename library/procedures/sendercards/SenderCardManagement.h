// The table-driven procedure of single-board sending cards and, grown by the step fields below, of the
// multi-board controllers: a model is its step table and a few constants. The older cards (category 1) and the
// modular processors get one engine each beside this one (LegacyCardManagement, ModularManagement in this
// folder), fed by the same model rows (SenderCardModels.cpp, ModularModels.cpp).
#pragma once
#include "core/ProgramWriteStep.h"
#include "core/SenderManagement.h"

#include <memory>
#include <span>

class CModelFileFwPack;
struct SDeviceInfo;

// A yes/no byte of the device record that a step may require.
enum EFlagGate : BYTE {
  FG_ANY = 0,    // not looked at
  FG_SET = 1,    // the step runs only when the byte is non-zero
  FG_CLEAR = 2,  // only when it is zero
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
};

enum EResultStyle : int {
  RESULT_COUNTING = 0,    // over result slots: no failure 0; some: status 11 and 0; every slot failed: E_FAIL
  RESULT_LASTSTEP = 1,    // the last step's result, E_FAIL when none ran
};

// Where FormatVersions puts a program of the device record. ARM rows match the kind only.
struct SVersionSlot {
  bool bFpga;
  int nKind;
  int nSubIndex;
  int nSlot;
};

struct SSenderCardModel {
  std::span<const int> modelIds;            // EnumTargets with 255 accepts only these
  std::span<const SSenderCardStep> steps;
  EResultStyle resultStyle = RESULT_COUNTING;
  std::span<const SVersionSlot> versionSlots;
  bool keepsDeviceIndex = true;             // the class stores the 16-bit device index
  bool fastCapable = false;                 // the class keeps a fast-mode flag
  BYTE mainArmType = 4;                     // CheckPack: hardware of this section against ARM kind 0 (3)
  BYTE frontArmType = 0;                    // then this one against ARM kind 160 (4); 0: no front board
  WORD logoWidth = 0, logoHeight = 0;       // 0: the model takes no picture
  uint32_t logoAddress = 0;
  uint32_t dataAddress = 0;                 // 0: the model takes no data
};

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
  // Runs after each written step with its result and gives the result the step counts with (a class that must
  // wait for its board after a write hooks in here).
  virtual HRESULT AfterStep(const SSenderCardStep& /*step*/, HRESULT result) { return result; }

  void StoreIndex(BYTE index) {
    if (m_model.keepsDeviceIndex) m_nDeviceIndex = index == 255 ? 0xFFFF : index;
  }
  uint16_t StepDevice(BYTE index) const {
    return m_model.keepsDeviceIndex ? m_nDeviceIndex : (index == 255 ? 0xFFFF : index);
  }

 private:
  bool AcceptsModel(uint32_t modelId) const;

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
  std::unique_ptr<CModelFileFwPack> NewPack() const override { return std::make_unique<TPack>(); }
};

