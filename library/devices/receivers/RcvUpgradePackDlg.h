// CRcvUpgradePackDlg: the choice of a preset receiving-card pack of the program folder (dialog 28052), with the
// pack's description and its attached document.
#pragma once
#include "core/FileFwPack.h"
#include "mfc/Controls.h"
#include "mfc/Dialog.h"

class CRcvUpgradePackDlg : public CDialog {
 public:
  CRcvUpgradePackDlg(int kind, CWnd* parent);

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // The chosen ".fw" path after OK.
  CString GetSelectedPath() const { return m_strSelected; }
  // The attached document's file name of the selected pack; empty when it has none.
  const CString& GetDocumentName() const { return m_strDocument; }
  // The folder attached documents are written to: the one of the pack builder's view.
  static CString DocumentFolder();

  afx_msg void OnBnClickedOk();
  afx_msg void OnBnClickedCancel();
  afx_msg void OnTvnSelchangedTree(NMHDR* hdr, LRESULT* result);
  afx_msg void OnNMDblclkTree(NMHDR* hdr, LRESULT* result);
  afx_msg void OnBnClickedView();
  DECLARE_MESSAGE_MAP()

 private:
  void FillPackTree(int kind);
  void ExtractAttachedDocument();
  bool WriteDocument(CString* path) const;
  void AcceptSelection();
  CString PackBase(HTREEITEM item) const;

  CString m_strSelected;
  CString m_strSuffix;
  CString m_strBase;
  CTreeCtrl m_Tree;
  CString m_strDocument;
  CFileFwPack m_Pack;
  int m_nKind = -1;
};
