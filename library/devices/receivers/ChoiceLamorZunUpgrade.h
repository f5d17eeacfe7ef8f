// CChoiceLamorZunUpgrade: the two-model choice before upgrading a card that serves two models (dialog 28011).
#pragma once
#include "mfc/Dialog.h"

class CChoiceLamorZunUpgrade : public CDialog {
 public:
  CChoiceLamorZunUpgrade();
  BOOL OnInitDialog() override;
  // 0: the first model (LamorZun), 1: the second (GelvoRud/GelvoSev); kept between uses.
  int m_nRadio = 0;

  afx_msg void OnBnClickedOk();
  afx_msg void OnBnClickedCancel();
  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
