// CPanflashPlayBoxTab: the play-box page (dialog 1300): the play box on the USB network link, its USB upgrade
// from a program file, the network box's self-upgrade from programs chosen in its dialog, and the pack upload.
#pragma once
#include "core/ProgressInfo.h"
#include "core/TargetRecord.h"
#include "devices/playbox/PlayBoxManagement.h"
#include "pages/PanflashTab.h"

#include <vector>

class CPanflashPlayBoxTab : public CPanflashTab, public IProgressWatcherEx2 {
 public:
  CPanflashPlayBoxTab();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // The page's own detection: the row, the network-box flag and the buttons; the result of the engine's.
  HRESULT DetectPlayBox();
  // Empties the status text and the list (on a change to play-box mode).
  void ClearView();

  // IProgressWatcherEx2
  int OnStepStart(int step, int item) override;
  int OnStepProgress(int step, int item, float fraction, int reserved) override;
  int OnStepEnd(int step, int item, HRESULT result, int reserved0, int reserved1) override;

  const STargetRecord& GetRecord() const { return m_Record; }
  bool IsNetworkBox() const { return m_bNetworkBox; }
  CPlayBoxManagement& GetManagement() { return m_Management; }

 protected:
  afx_msg void OnBnClickedDetect();
  afx_msg void OnBnClickedUpgrade();
  afx_msg void OnBnClickedSendUpgradeFile();
  afx_msg void OnBnClickedCancelUpgrade();
  afx_msg void OnNMCustomdrawList(NMHDR* hdr, LRESULT* result);
  afx_msg void OnLvnItemchangingList(NMHDR* hdr, LRESULT* result);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  DECLARE_MESSAGE_MAP()

 private:
  class CRunGuard;
  void EnableButtons(bool enable);
  void SetIdle(bool idle);
  void SetTip(const CString& text);
  void SetState(const CString& text);
  void ShowResult();
  void WriteLog(const CString& path);
  CString StepText(int step) const;
  bool ReadNetworkFlag();
  // The sending device and the box answer; otherwise a message says which does not.
  bool BoxAnswers();
  void UpgradeNetworkBox();
  void UpgradeUsbBox();
  void Message(const CString& text);

  CListCtrl m_List;
  CPlayBoxManagement m_Management;
  STargetRecord m_Record{};
  bool m_bBusy = false;
  bool m_bNetworkBox = false;
  bool m_bCancelled = false;
  std::vector<SUpgradeTargetInfo> m_Targets;
  int m_nLastPercent = 0;
};
