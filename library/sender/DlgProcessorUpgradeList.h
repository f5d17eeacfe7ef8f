// CDlgProcessorUpgradeList: the programs of a modular processor, chosen row by row and upgraded in the dialog
// itself with each row's state and the time left (dialog 28010, the processor-list template).
#pragma once
#include "core/ProgressInfo.h"
#include "core/SenderManagement.h"
#include "core/TargetRecord.h"
#include "mfc/Controls.h"
#include "widgix/DisplayRatioDlg.h"

#include <functional>

class CFileFwPack;

class CDlgProcessorUpgradeList : public CDisplayRatioDlg, public IProgressWatcherVS {
 public:
  CDlgProcessorUpgradeList(CFileFwPack* modelPack, const CString& versionText, CSenderManagement* procedure,
                           int targetIndex, CWnd* parent = nullptr);

  // Told false when the run starts and true when it ends, so that the window is not idle meanwhile.
  void SetIdleHandler(std::function<void(bool)> handler) { m_onIdle = std::move(handler); }
  bool IsRunning() const { return m_bRunning; }
  // Whether an upgrade ran in the dialog, so the devices hold what it wrote; the last run's record and result.
  bool HasRun() const { return m_bHasRun; }
  const STargetRecord& LastRecord() const { return m_LastRecord; }
  HRESULT LastResult() const { return m_LastResult; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;

  // The row's state column.
  CString StateText(const SVersionUpgradeList& row) const;
  // "IDS_Tip_wait_upgrade_time" or "IDS_Tip_upgrading_time" with hours, minutes and seconds of ms.
  static CString TimeText(const wchar_t* key, int ms);

  // IProgressWatcherVS
  int OnItemStart(int key0, int key1, int key2, int reserved) override;
  int OnItemProgress(int key0, int key1, int key2, float fraction, int kind) override;
  int OnItemEnd(int key0, int key1, int key2, HRESULT result, int kind) override;
  int OnItemResult(int key0, int key1, int key2, int value, HRESULT result, int reserved) override;
  int SetItemTime(int ms) override;

  afx_msg void OnBnClickedSelectAll();
  afx_msg void OnBnClickedSelectNone();
  afx_msg void OnBnClickedSelectNewer();
  afx_msg void OnBnClickedSelectDifferent();
  afx_msg void OnNMCustomdrawList(NMHDR* hdr, LRESULT* result);
  afx_msg void OnLvnItemchangingList(NMHDR* hdr, LRESULT* result);
  afx_msg void OnLvnItemchangedList(NMHDR* hdr, LRESULT* result);
  afx_msg void OnClose();

  DECLARE_MESSAGE_MAP()

 private:
  // Writes the version list's checks and states into the rows and enables OK while any row is checked.
  void RefreshRows();
  void ShowRemainingTime();
  void EnableControls(bool enable);
  void SetRowResult(int key0, int key1, int key2, int state, int value, const CString& message);

  CListCtrl m_List;
  CSenderManagement* m_pProcedure;
  CFileFwPack* m_pModelPack;
  CString m_strVersionText;
  int m_nTargetIndex;
  int m_nTotalMs = 0;
  int m_nProgramCount = 0;
  int m_nRowMs = 0;
  int m_nDoneMs = 0;
  bool m_bInitialised = false;
  bool m_bRunning = false;
  bool m_bHasRun = false;
  STargetRecord m_LastRecord{};
  HRESULT m_LastResult = S_OK;
  int m_bSettingRows = 0;
  std::function<void(bool)> m_onIdle;
};
