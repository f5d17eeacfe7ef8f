// CRendoWubSerialDetailInfo: the program choice of a network play box (dialog 28013): per program the version on
// the box and the one in the box's pack, the checks and the command byte the upgrade command carries.
#pragma once
#include "core/TargetRecord.h"
#include "mfc/Controls.h"
#include "vyxdevice/DeviceRecords.h"
#include "widgix/DisplayRatioDlg.h"

#include <vector>

class CRendoWubSerialDetailInfo : public CDisplayRatioDlg {
 public:
  explicit CRendoWubSerialDetailInfo(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  const std::vector<SUpgradeTargetInfo>& GetTargets() const { return m_Targets; }
  BYTE GetCommand() const { return m_bCommand; }
  // Version texts: entry 0 Main-ARM, entry 1 Main-FPGA.
  SVersionTable& CurrentVersions() { return m_Current; }
  SVersionTable& PackVersions() { return m_Pack; }

 protected:
  afx_msg void OnBnClickedOk();
  afx_msg void OnBnClickedCancel();
  afx_msg void OnBnClickedSelectAll();
  afx_msg void OnBnClickedSelectNone();
  afx_msg void OnBnClickedSelectNewest();
  afx_msg void OnLvnItemchangingList(NMHDR* hdr, LRESULT* result);
  afx_msg void OnLvnItemchangedList(NMHDR* hdr, LRESULT* result);
  afx_msg void OnNMCustomdrawList(NMHDR* hdr, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void ReadVersions();
  void FillRows();
  void AddProgramRow(const wchar_t* name, int code, const CString& current, const CString& pack);
  void BuildTargetList();
  bool Differs(int row) const;

  CListCtrl m_List;
  SVersionTable m_Current;
  SVersionTable m_Pack;
  std::vector<SUpgradeTargetInfo> m_Targets;
  BYTE m_bCommand = 0;
  bool m_bSelectAll = false;
  bool m_bNewest = false;
  bool m_bProgrammatic = false;
  bool m_bOldCheck = false;
};

// The version a text holds, as a number ("10.00" is above "9.00").
double VersionNumber(const CString& text);
// The smallest of the versions of a ";" list.
double SmallestVersion(const CString& text);
