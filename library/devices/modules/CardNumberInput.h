// CCardNumberInput (dialog 1500): asks for a receiving card's number, 1..2048.
#pragma once
#include "mfc/Dialog.h"

class CCardNumberInput : public CDialog {
 public:
  explicit CCardNumberInput(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnEnChangeNumber();

  int m_nNumber = 1;

  DECLARE_MESSAGE_MAP()
};
