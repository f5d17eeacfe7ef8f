// CPanflashFunCardTab: the function-card page (dialog 1600): the multi-function cards on a port of sender 0.
#pragma once
#include "core/ProgressInfo.h"
#include "core/TargetRecord.h"
#include "devices/funcards/FunCardManagement.h"
#include "pages/PanflashTab.h"

#include <array>

class CPeskoFileFwPack;

class CPanflashFunCardTab : public CPanflashTab, public IProgressWatcherEx2 {
 public:
  CPanflashFunCardTab();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // Empties the list and the tip, disables upgrade and hides select-all.
  void ResetView();

  afx_msg void OnBnClickedDetect();
  afx_msg void OnBnClickedUpgrade();
  afx_msg void OnBnClickedSelectAll();
  afx_msg void OnLvnItemchangedList(NMHDR* hdr, LRESULT* result);
  afx_msg void OnLvnItemchangingList(NMHDR* hdr, LRESULT* result);
  afx_msg void OnNMCustomdrawList(NMHDR* hdr, LRESULT* result);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);

  // IProgressWatcherEx2
  int OnStepStart(int step, int item) override;
  int OnStepProgress(int step, int item, float fraction, int reserved) override;
  int OnStepEnd(int step, int item, HRESULT result, int reserved0, int reserved1) override;

  CFunCardManagement& Management() { return m_Management; }
  int GetCurrentCard() const { return m_nCurrentCard; }
  const STargetRecord& Record(int i) const { return m_Records.at(static_cast<size_t>(i)); }

  DECLARE_MESSAGE_MAP()

 private:
  void FillList();
  void CheckRows(bool all, int row);
  void SetStateText(const CString& text);
  void ShowResults(HRESULT result);
  void WriteLog(HRESULT result, CPeskoFileFwPack& pack);
  // Loads the pack; why it will not do for the cards the write reaches, or empty.
  CString CheckPack(const CString& path, CPeskoFileFwPack& pack) const;
  HRESULT RunUpgrade(CPeskoFileFwPack& pack);

  CListCtrl m_List;
  CFunCardManagement m_Management;
  std::array<STargetRecord, CFunCardManagement::kMaxCards> m_Records{};
  int m_nCurrentCard = -1;  // -1 none, a row, or CFunCardManagement::kAllCards
  int m_bBusy = 0;
  int m_nProgrammatic = 0;
  int m_bSelectAll = 0;
  int m_nLastPercent = 0;
};
