// CPanflashSenderTab: the sending-device page (dialog 1200): one row per sending device with its version text, the
// boards of the selected device, target selection, the upgrade run with live progress, results and log.
#pragma once
#include "core/ProgressInfo.h"
#include "core/SenderManagement.h"
#include "core/TargetRecord.h"
#include "mfc/Collections.h"
#include "pages/PanflashTab.h"

class CFileFwPack;

// One finished program step of a run: its caption and whether it ended without error.
struct SUpgradeResult {
  CString caption;
  BYTE success = 0;
};

// The page's own message: the percentage of the running step (wParam step, lParam percent).
constexpr UINT WM_SENDER_PROGRESS = WM_USER + 0x103;

class CPanflashSenderTab : public CPanflashTab, public IProgressWatcherEx2, public IProgressWatcherVS {
 public:
  CPanflashSenderTab();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;

  // Empties the sender and board lists and the tip line and clears select-all.
  void ResetView();
  // Refills the sender list from the device library (the main window calls it after every detection).
  void RefreshSenderList();
  int GetRowCount() const { return m_List.GetSafeHwnd() ? m_List.GetItemCount() : 0; }
  // The list row of a device index (the row's item data), or -1.
  int RowOfDevice(int device) const;

  // Enables or disables detect, upgrade, select-all, logo, font and read-back together.
  void EnableButtons(bool enable);
  // The main window's idle flag; the device combo is enabled only when idle with two or more entries.
  void SetIdle(bool idle);
  // Devices of the current sender's list, or E_FAIL without a sender.
  int GetSenderCount();
  // Column 2 of the target row, or of every row when the target is all devices.
  void SetStateText(const CString& text);
  void ClearStateColumn();
  static CString GetSenderTypeName(int typeCode);
  CString GetSenderStepText(int step) const;

  // Appends (name, ARM text, FPGA text) per board of the device in row `row` and raises *count per row.
  void FillBoardVersions(int row, CArray<CString>* out, int* count, SVersionTable versions);
  // The board list of the current row.
  void ReadVersions(int detailed);
  // Checks the target row, or every row for all devices, without the page's own item handling.
  void CheckTargetRows();
  // Detects again after a write so the rows show the versions now on the devices; the targets stay ticked.
  void DetectKeepingTargets();
  // Whether the target is still what the user ticked: its device's row, or every row for all devices.
  bool IsTargetTicked() const;
  // The page as the check-mark rules leave it with nothing ticked: no target, only detect and select-all enabled.
  void ShowNoTarget();
  void RestoreButtonsAfterAction();
  // One result text per record in the record's device row, and the restart tip when every record succeeded.
  // Each record's text on its device's row; the tip by how the run ended (`result`: what the run returned).
  void ShowResults(const STargetRecord* records, int count, HRESULT result = S_OK);

  // The upgrade run's steps (the logo and font actions share the first).
  HRESULT PrepareUpgrade(BYTE index, STargetRecord* records, int* count);
  HRESULT CheckDevicePassword(BYTE index);
  bool ValidateUpgradeFile(CFileFwPack* pack, const CString& path, BYTE model, BYTE hardwareSet);
  bool ChooseProgramsToUpgrade(CFileFwPack* pack, BYTE model);
  // True when the devices of an all-devices run differ in their boards.
  bool PrecheckUpgrade();
  bool ConfirmMultiSender(CFileFwPack* pack, int count);

  // True when a target lacks the LCD board (the logo or font action must stop); names the first such device.
  bool CheckLcdSupport();
  void WriteLogo();
  void WriteFont();
  void WriteReceiverFont();
  void WriteSenderFont();

  int GetTargetIndex() const { return m_nTargetIndex; }
  const CSenderManagement& GetManagement() const { return m_Management; }
  bool IsBusy() const { return m_bBusy != 0; }
  bool IsCustomNameUnlocked() const { return m_bCustomNameUnlocked != 0; }
  bool IsDetailedVersions() const { return m_bDetailedVersions != 0; }
  const CArray<SUpgradeResult>& GetResults() const { return m_Results; }

  // IProgressWatcherEx2
  int OnStepStart(int step, int item) override;
  int OnStepProgress(int step, int item, float fraction, int reserved) override;
  int OnStepEnd(int step, int item, HRESULT result, int reserved0, int reserved1) override;
  // IProgressWatcherVS
  int OnItemStart(int key0, int key1, int key2, int reserved) override;
  int OnItemProgress(int key0, int key1, int key2, float fraction, int kind) override;
  int OnItemEnd(int key0, int key1, int key2, HRESULT result, int kind) override;
  int Reserved2(int, int, int, int, int, int) override { return 0; }

  afx_msg void OnBnClickedDetect();
  afx_msg void OnBnClickedUpgrade();
  afx_msg void OnBnClickedSelectAll();
  afx_msg void OnBnClickedLogo();
  afx_msg void OnBnClickedFont();
  afx_msg void OnBnClickedReadback();
  afx_msg void OnNMRClickList(NMHDR* hdr, LRESULT* result);
  afx_msg void OnLvnItemchangedList(NMHDR* hdr, LRESULT* result);
  afx_msg void OnLvnItemchangingList(NMHDR* hdr, LRESULT* result);
  afx_msg void OnNMClickList(NMHDR* hdr, LRESULT* result);
  afx_msg void OnNMCustomdrawList(NMHDR* hdr, LRESULT* result);
  afx_msg LRESULT OnProgressMessage(WPARAM step, LPARAM percent);

  DECLARE_MESSAGE_MAP()

 private:
  class CActionGuard;

  void AddSenderRow(int device, const CString& version);
  void ShowLcdButtons();
  void LayoutLists();
  void SetBoardColumns();
  void ShowBoardRows(const CArray<CString>& texts, int count);
  CString GetSenderVsStepText(int key0, int key1, int key2, int kind) const;
  // The step's text followed by its percentage, as the row shows a running step.
  CString StepProgressText(int step, int percent) const;
  void AddUpgradeResult(bool success);
  // The row that shows a device's result; a device the last detection no longer lists gets its row back.
  int ResultRowOfDevice(int device);
  CString FailedProgramSummary() const;
  // The pack for the device model's display name and hardware set: a ready pack or a file; empty when cancelled.
  CString ChoosePackPath(BYTE model, BYTE hardwareSet);
  void WriteRunLog(const CString& packPath, int count);
  void Message(const CString& text);
  // The progress context of a logo or font write: the step context with the step code, or the row-keyed one.
  SUpgradeProgress ActionProgress(int category, int step, SProgressInfo* info, SProgressInfoVS* infoVS);
  // Devices of one type prepared as for an upgrade (logo and sender font); false when the action stops.
  bool PrepareDeviceWrite(int* count);
  // The page's state before a write: tip emptied, detail hidden, not idle, busy, state column empty.
  void BeginDeviceWrite();
  CString VersionTextOfDevice(int device) const;

  CSenderManagement m_Management;
  CListCtrl m_List;
  CListCtrl m_Boards;
  RECT m_rcList{};
  RECT m_rcBoards{};
  int m_nSenderCount = 0;
  int m_nTargetIndex = -1;  // -1 none, 0..254 one device, 255 all devices
  int m_nLastPercent = 0;
  int m_bBusy = 0;
  int m_bSuppressItemChange = 0;
  int m_bSelectAll = 0;
  int m_bCustomNameUnlocked = 0;
  int m_bDetailedVersions = 0;
  int m_nCurrentRow = -1;
  CString m_strStepText;
  CString m_strTypedKeys;
  STargetRecord m_Records[255];
  CArray<SUpgradeResult> m_Results;
};
