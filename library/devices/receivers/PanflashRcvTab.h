// CPanflashRcvTab: the receiving-card page (dialog 1100): cards behind the chosen sending device and port, their
// detection, selection and every receiving-card operation.
#pragma once
#include "core/ProgressInfo.h"
#include "core/TargetRecord.h"
#include "devices/receivers/ChoiceLamorZunUpgrade.h"
#include "devices/receivers/RcvManagement.h"
#include "devices/receivers/RcvPageTables.h"
#include "pages/PanflashTab.h"
#include "vyxdevice/DeviceRecords.h"

#include <vector>

class CRcvFileFwPack;

class CPanflashRcvTab : public CPanflashTab, public IProgressWatcherEx2 {
 public:
  static constexpr int kMaxRows = CRcvManagement::kMaxCards;
  static constexpr WORD kSeveral = 0xFFFF;

  CPanflashRcvTab();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // Empties the list, the card table, the counters and the texts.
  void ResetView();
  // Rebuilds the list's columns for the mode (the port column exists in sender-card mode only).
  void SetConnectionMode(EConnectionMode mode) override;
  // Clears both link flags; the main window does so before each detection.
  void ClearLinkFlags();

  // Set by the main window's detection: a play box of the tulmaBix or rendoMek model is on the link.
  int m_bPlayBoxModel = 0;
  // Set by the main window's detection: the reset buffer was sent to a model-52 link.
  int m_bResetSent = 0;

  int GetCardCount() const { return m_List.GetSafeHwnd() ? m_List.GetItemCount() : 0; }
  int GetCheckedCount() const { return m_CheckedCount; }
  const int* GetCheckedRows() const { return m_CheckedRows; }
  int IsAllCards() const { return m_AllCards; }
  bool IsRunning() const { return m_Running != 0; }
  // The list column of a logical column in the current mode; -1 when the mode has no such column.
  int ColumnOf(ERcvColumn column) const { return RcvColumnIndex(column, m_eMode); }
  CRcvManagement& Engine() { return m_Management; }

  // IProgressWatcherEx2
  int OnStepStart(int step, int item) override;
  int OnStepProgress(int step, int item, float fraction, int reserved) override;
  int OnStepEnd(int step, int item, HRESULT result, int reserved0, int reserved1) override;

  // Message handlers.
  afx_msg void OnBnClickedDetect();
  afx_msg void OnBnClickedUpgrade();
  afx_msg void OnBnClickedReadback();
  afx_msg void OnBnClickedClearNetPackets();
  afx_msg void OnBnClickedUpgradeFontAll();
  afx_msg void OnBnClickedUpgradeLcd();
  afx_msg void OnBnClickedWriteLogo();
  afx_msg void OnBnClickedWriteFont();
  afx_msg void OnBnClickedUpgradeOtherFirmware();
  afx_msg void OnBnClickedLoadProgram();
  afx_msg void OnBnClickedSelectAll();
  afx_msg void OnBnClickedSelectAllOfType();
  afx_msg void OnBnClickedSlowUpgrade();
  afx_msg void OnBnClickedOptions();
  afx_msg void OnNMCustomdrawCardList(NMHDR* hdr, LRESULT* result);
  afx_msg void OnLvnItemchangedCardList(NMHDR* hdr, LRESULT* result);
  afx_msg void OnLvnItemchangingCardList(NMHDR* hdr, LRESULT* result);

  // The texts after a run and after a failed target preparation.
  void GetStatusText(const STargetRecord* records, int count);
  CString GetPrepareFailText(const STargetRecord* records, int count);
  // The program file of an upgrade: a file dialog, or the menu of file and preset pack; empty when cancelled.
  CString ChooseProgramFile();
  // The program image of a raw file or of a receiver pack ("fw" in any letter case); false after its message.
  bool LoadProgram(const CString& path, std::vector<BYTE>* data);
  // Loads the pack and tells why it will not do for the checked cards; false then.
  bool CheckPackFile(const CString& path, CRcvFileFwPack& pack);

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  class CRunGuard;

  void BuildColumns();
  void EnableButtons(bool on);
  void EnableMainControls(bool on);
  void ReadCards();
  void FillList();
  void FillCardRow(int row, const SRcvCardInfo& info);
  void EndDetection();
  void AfterDetection();
  void ShowCardCount();
  bool CheckPreconditions();
  bool UnsupportedLink() const;
  void ApplyUnsupportedLink();
  void NoCheckedButtons();
  void RebuildCheckedRows();
  void SetCheckedRows(const std::vector<int>& rows);
  // Ticks every row or none, as the select-all boxes do.
  void CheckEveryRow(bool on);
  void RecheckSelectedRows();
  void SetRowCheck(int row, bool checked);
  void SetStateText(const CString& text);
  void ClearStateColumn();
  void UpdateAddonControls();
  void WriteLog(const CString& path);
  void ClearRecords();
  int Message(const CString& text, UINT style = MB_ICONINFORMATION);
  bool CountCheck(bool clearState);
  // The shared gates of the LCD panel box and its selection of every detected card; false when refused.
  bool SelectDetectedForLcd();
  int PortCountForRead() const;
  bool TargetHasBackup() const;
  CString VersionText(int row) const;
  void SetTip(const CString& text);
  void CheckHiddenKey(wchar_t c);

  void UpgradeProgram();
  void ReadbackProgram();
  void UpgradeFontAll(int count);
  void UpgradeLcdProgram(int count);
  void WriteLcdLogo(int count);
  void WriteLcdFont();
  void UpgradeAddonFile(int count, int kind);
  void RunLoadProgram();
  bool PrepareRun(WORD card, int allCards, int* count);
  void InitProgress(int step);

  CRcvManagement m_Management;
  CChoiceLamorZunUpgrade m_ChoiceDlg;
  CListCtrl m_List;
  STargetRecord m_Records[kMaxRows];
  // The checked rows in list order and their count; one slot more for the end mark after a full list.
  int m_CheckedRows[kMaxRows + 1];
  int m_CheckedCount = 0;
  int m_DetectedCount = 0;
  WORD m_SingleCard = kSeveral;
  WORD m_Position = 0;
  int m_HiddenKeyPos = 0;
  int m_AllCards = 1;
  int m_Running = 0;
  int m_Detecting = 0;
  int m_SelectAll = 0;
  int m_SameKind = 0;
  int m_InSelectAll = 0;
  int m_InSetCheck = 0;
  int m_SlowUpgrade = 0;
  int m_NoModelRestriction = 0;
  int m_BackupProgram = 0;
  int m_WarnedTypeNoFont = 0;
  int m_SecondModelChosen = 0;
  int m_LoadableAddon = 0;
  int m_AddonKind = 0;  // 0: none
  int m_ShownPercent = 0;
  int m_RecordCount = 0;  // records of the last run shown by GetStatusText
  SProgressInfo m_Progress;
};
