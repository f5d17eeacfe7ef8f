// CPackTypeSel: the choice of product kind, model and receiver program size that starts a new pack (dialog 2000).
#pragma once
#include "mfc/Controls.h"
#include "mfc/Dialog.h"
#include "packs/RcvPackInfoTable.h"

class CPackTypeSel : public CDialog {
 public:
  explicit CPackTypeSel(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnBnClickedOk();
  afx_msg void OnBnClickedCancel();
  afx_msg void OnCbnSelchangeProduct();
  afx_msg void OnCbnSelchangeModel();

  // The results, read after IDOK (DoModal gives 0 on Cancel).
  int m_nProductKind = 0;
  BYTE m_byModel = 0;
  WORD m_wSizeKB = 0;
  WORD m_wSizeExtra = 0;

  DECLARE_MESSAGE_MAP()

 private:
  void FillModels(int kind);
  void FillSizeCombo();
  void ShowSizeRow(bool show);
  void MoveBy(int id, int dy);

  CComboBox m_Product;
  CComboBox m_Model;
  CComboBox m_Size;
  CRcvPackInfoTable m_PackInfo;
  int m_nShownKind = 0;
  int m_nSizeRowHeight = 0;
  bool m_bSizeRowShown = false;
};
