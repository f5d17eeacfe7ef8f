// CAboutUpgradeDlg: the about box of the host.
#pragma once
#include "ITranslation.h"
#include "mfc/Dialog.h"

class CAboutUpgradeDlg : public CDialog {
 public:
  explicit CAboutUpgradeDlg(ITranslation* translation, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;

 private:
  ITranslation* m_pTranslation;
};
