// CPanflashModuleTab: the LED-module page (dialog 1400): the modules behind the receiving cards of a port.
#pragma once
#include "core/ProgressInfo.h"
#include "devices/modules/ModuleManagement.h"
#include "pages/PanflashTab.h"

#include <vector>

class CPanflashModuleTab : public CPanflashTab, public IProgressWatcherEx2 {
 public:
  CPanflashModuleTab();

  BOOL OnInitDialog() override;
  // Deletes every row (before each detection and on a mode change).
  void ClearList();
  int GetRowCount() const { return m_List.GetSafeHwnd() ? m_List.GetItemCount() : 0; }
  CString GetCell(int row, int column) const { return m_List.GetItemText(row, column); }
  int GetCurrentCard() const { return m_nCurrentCard; }

  afx_msg void OnBnClickedDetect();
  afx_msg void OnBnClickedUpgradeOneCard();
  afx_msg void OnBnClickedUpgradeAllCards();

  // IProgressWatcherEx2
  int OnStepStart(int step, int item) override;
  int OnStepProgress(int step, int item, float fraction, int reserved) override;
  int OnStepEnd(int step, int item, HRESULT result, int reserved0, int reserved1) override;

  DECLARE_MESSAGE_MAP()

 private:
  void FillModuleList();
  void UpgradeModules();
  void ShowModuleResults();
  void ShowCardResult(int row);
  int FindCardRow(int card) const;
  void SetStateText(const CString& text);
  void EnableButtons(bool enable);
  // The upgrade buttons by what the list shows.
  void EnableUpgradeButtons();
  // Selects the page's sending card again (sender-card mode); false when that fails.
  bool SelectSender();

  CListCtrl m_List;
  CModuleManagement m_Management;
  std::vector<SPortCardEntry> m_CardList = std::vector<SPortCardEntry>(MODULE_CARD_LIST_SIZE);
  int m_nCurrentCard = 0;
  int m_bAllVersions = 1;
  CString m_strStep;
};
