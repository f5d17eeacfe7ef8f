// CSenderManagement: the upgrade facade of the sending-device page and the base of every model procedure.
#pragma once
#include "core/ProgressInfo.h"
#include "core/TargetRecord.h"
#include "core/VersionList.h"
#include "mfc/CString.h"

#include <cstddef>
#include <memory>
#include <vector>

// The progress context of UpgradeAll, UploadLogo and UploadData: single-board procedures take the step context,
// modular ones the row-keyed context.
struct SUpgradeProgress {
  SUpgradeProgress() = default;
  SUpgradeProgress(std::nullptr_t) {}
  SUpgradeProgress(SProgressInfo* info) : pInfo(info) {}
  SUpgradeProgress(SProgressInfoVS* info) : pInfoVS(info) {}
  SProgressInfo* pInfo = nullptr;
  SProgressInfoVS* pInfoVS = nullptr;
};

// What CheckPack says of a pack and the devices.
enum ECheckPackResult : int {
  CP_FITS = 0,
  CP_NODEVICE = 1,
  CP_MAINHARDWARE = 3,   // the main board's hardware differs
  CP_FRONTHARDWARE = 4,  // the front board's hardware differs
  CP_MSTARHARDWARE = 5,  // the Mstar board's hardware differs
};

// The library-wide model byte that the factory sets for a few procedures, which read it to decide optional boards.
extern int32_t CurrentSenderModel;

class CSenderManagement {
 public:
  CSenderManagement();
  CSenderManagement(const CSenderManagement&) = delete;
  CSenderManagement& operator=(const CSenderManagement&) = delete;

  // Slots in the order every procedure class keeps. The facade forwards each to its inner object and answers
  // with the value for "no inner object" when there is none; a model object never has one.
  virtual ~CSenderManagement();
  // The facade: the model factory, then the inner object's EnumTargets. `records` holds at least 255 entries.
  virtual HRESULT EnumTargets(BYTE index, STargetRecord* records, int* count);
  virtual bool CheckProgramVersion(BYTE index, int deviceCount, BOOL fpgaTable, int programKind, int subIndex,
                                   BYTE* outModel, BYTE* outHardware);
  // ECheckPackResult.
  virtual int CheckPack(CString packPath, BYTE index, BYTE hardwareSet = 0);
  virtual HRESULT UpgradeAll(SUpgradeProgress progress, CString packPath, BYTE index, STargetRecord* records,
                             int count);
  virtual HRESULT UploadLogo(SUpgradeProgress progress, BYTE index, CString imagePath, STargetRecord* records,
                             int count);
  virtual HRESULT UploadData(SUpgradeProgress progress, BYTE index, BYTE* data, int length, STargetRecord* records,
                             int count, int reserved);
  virtual HRESULT FinishUpgrade(int kind, BYTE index, int programKind, int subIndex, STargetRecord* records,
                                int count, SProgressInfo* progress, int startMs, int totalMs);
  virtual HRESULT UploadRcvFont(BYTE index, int subIndex, BYTE* data, int length, int value, STargetRecord* records,
                                SProgressInfo* progress);

  // The object made by the last EnumTargets, or null.
  CSenderManagement* GetInner() const { return m_pInner.get(); }
  SUpgradeSelection& GetSelection() { return *m_pSelection; }
  const SUpgradeSelection& GetSelection() const { return *m_pSelection; }

  // The version list (modular processors).
  CVersionUpgradeArray& VersionList() { return m_VersionList; }
  void BuildModularProgramList(CVersionUpgradeArray* list);
  void CopyVersionList(CVersionUpgradeArray* out) const;
  void SelectDifferentVersions();
  void SetSelected(int row, int value);
  void SelectAll(int value);
  void SelectNewerVersions();
  bool IsSameVersionText(int row) const;
  void GroupSelectedByBoard(std::vector<SBoardUpgradeGroup>* groups) const;
  void CollectKind3Items(std::vector<SBoardUpgradeGroup>* groups) const;
  void ResetSelectedState();
  void SetResultByKey(int targetCode, int kind, int index, const SVersionUpgradeResult& result);
  void SetResultByFullKey(int device, int targetCode, int kind, int index, const SVersionUpgradeResult& result);
  // ms and count of the checked rows waiting for upgrade; a program's time is counted once however many rows
  // carry it. Leaves both 0 without a sending device.
  void EstimateUpgradeTime(int* ms, int* count, CString packPath);
  static int EstimateTimeArmProgram(int size, int* blocks64K, int* blocks1K);
  static int EstimateTimeFpgaProgram(int size, int* blocks64K, int* blocks256);

 private:
  std::unique_ptr<CSenderManagement> m_pInner;
  std::unique_ptr<SUpgradeSelection> m_pSelection;
  CVersionUpgradeArray m_VersionList;
};
