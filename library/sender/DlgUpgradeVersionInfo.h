// CDlgUpgradeVersionInfo: before a multi-board controller is written, lets the user choose which of the pack's
// programs go into it (dialog 28010, the version-info template).
#pragma once
#include "core/TargetRecord.h"
#include "core/VersionList.h"
#include "mfc/Controls.h"
#include "widgix/DisplayRatioDlg.h"

#include <vector>

class CModelFileFwPack;
struct SSectionHeader;

class CDlgUpgradeVersionInfo : public CDisplayRatioDlg {
 public:
  // device: the device to list; 255 or 0xFFFF lists every device. OK fills *selection; Cancel leaves it.
  CDlgUpgradeVersionInfo(CModelFileFwPack* modelPack, BYTE model, SUpgradeSelection* selection, uint16_t device,
                         CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  void ReadDeviceVersions();
  void InitListColumns();
  void FillRows();
  void AddRow(const CString& name, const CString& current, int code, const SSectionHeader& section);
  const SVersionTable& GetMergedVersions() const { return m_versionsMerged; }
  int GetDeviceCount() const { return m_nDeviceCount; }

  afx_msg void OnBnClickedSelectAll();
  afx_msg void OnBnClickedSelectNone();
  afx_msg void OnBnClickedSelectNewer();
  afx_msg void OnBnClickedSelectDifferent();
  afx_msg void OnNMCustomdrawList(NMHDR* hdr, LRESULT* result);
  afx_msg void OnLvnItemchangingList(NMHDR* hdr, LRESULT* result);
  afx_msg void OnLvnItemchangedList(NMHDR* hdr, LRESULT* result);

  DECLARE_MESSAGE_MAP()

 private:
  // Sets every row's check by the rule, the button disabled meanwhile and focused afterwards.
  template <typename Rule>
  void BulkChoice(int button, bool quiet, Rule rule);
  bool PackHasProgram(int row) const;
  bool VersionsDiffer(int row) const;

  CListCtrl m_listVersion;
  SVersionTable m_versionsMerged;
  SUpgradeSelection* m_pSelection;
  CModelFileFwPack* m_pModelPack;
  std::vector<SVersionTable> m_pDeviceVersions;
  int m_nDeviceCount = 0;
  BOOL m_bBulkUpdate = FALSE;
  BOOL m_bWasChecked = FALSE;
  uint16_t m_nDeviceIndex;
  BYTE m_byModelId;
};

// Adds each ";"-separated entry of `device` that `merged` does not hold yet as a whole entry.
CString MergeVersionText(const CString& merged, const CString& device);
// The smallest of the ";"-separated versions (an empty entry ends the list).
double LowestVersion(const CString& versions);
