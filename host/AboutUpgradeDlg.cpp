// The about box: translated texts, with the spare text line hidden.
#include "AboutUpgradeDlg.h"

#include "resource.h"

CAboutUpgradeDlg::CAboutUpgradeDlg(ITranslation* translation, CWnd* parent)
    : CDialog(IDD_ABOUTBOX, parent), m_pTranslation(translation) {}

BOOL CAboutUpgradeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_pTranslation) m_pTranslation->TranslateDialog(this, IDD_ABOUTBOX, L"Tavrek_");
  if (CWnd* extra = GetDlgItem(IDC_ABOUT_EXTRA)) extra->ShowWindow(SW_HIDE);
  return TRUE;
}
