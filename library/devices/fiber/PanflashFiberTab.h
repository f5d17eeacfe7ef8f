// CPanflashFiberTab: the fiber-transceiver page (dialog 28007): the transceivers on the fiber ports of a sender.
#pragma once
#include "core/ProgressInfo.h"
#include "core/TargetRecord.h"
#include "devices/fiber/FiberManagement.h"
#include "pages/PanflashTab.h"
#include "vyxdevice/DeviceRecords.h"

#include <array>
#include <vector>

class CPanflashFiberTab : public CPanflashTab, public IProgressWatcherEx2 {
 public:
  static constexpr int kMaxTargets = 64;
  static constexpr int kAllRows = 255;
  // A second click within this time after a successful detection is ignored.
  static constexpr DWORD kDetectDebounceMs = 99;

  CPanflashFiberTab();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // Empties the list and the tip texts and disables upgrade, clear counters and select-all.
  void ResetView();
  // The fiber port map of the chosen sending device: {transceiver address, answered flag in the low byte}.
  void SetFiberPorts(const std::vector<SFiberTarget>& ports) { m_FiberPorts = ports; }
  const std::vector<SFiberTarget>& GetFiberPorts() const { return m_FiberPorts; }

  afx_msg void OnBnClickedDetect();
  afx_msg void OnBnClickedUpgrade();
  afx_msg void OnBnClickedClearErrors();
  afx_msg void OnBnClickedSelectAll();
  afx_msg void OnNMClickList(NMHDR* hdr, LRESULT* result);
  afx_msg void OnNMRClickList(NMHDR* hdr, LRESULT* result);
  afx_msg void OnLvnItemchangedList(NMHDR* hdr, LRESULT* result);
  afx_msg void OnLvnItemchangingList(NMHDR* hdr, LRESULT* result);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);

  // IProgressWatcherEx2
  int OnStepStart(int step, int item) override;
  int OnStepProgress(int step, int item, float fraction, int reserved) override;
  int OnStepEnd(int step, int item, HRESULT result, int reserved0, int reserved1) override;

  CFiberManagement& Management() { return m_Fiber; }
  int GetSelected() const { return m_nSelected; }
  const STargetRecord& Record(int i) const { return m_Records.at(static_cast<size_t>(i)); }

  DECLARE_MESSAGE_MAP()

 private:
  void FillList();
  void EnableActions(bool enable);
  void SetProgressText(const CString& text);
  // Loads the pack; why it will not do for the detected transceivers, or empty.
  CString CheckPack(const CString& path);
  // The records' texts on their rows, and the tip: the restart hint, or why the run failed.
  void ShowResults(int count, HRESULT result);
  void CheckAll(bool check);

  CListCtrl m_List;
  CFiberManagement m_Fiber;
  std::vector<SFiberTarget> m_FiberPorts;
  std::array<STargetRecord, kMaxTargets> m_Records{};
  int m_nSelected = -1;  // -1 none, a row, or kAllRows
  int m_bDetected = 0;
  int m_bUpgrading = 0;
  int m_bSelectAll = 0;
  int m_nWriting = 0;  // the page itself changes the list
  DWORD m_dwDetectTick = 0;
  int m_nLastPercent = 0;
};
