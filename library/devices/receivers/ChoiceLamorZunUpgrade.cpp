// The two-model choice dialog.
#include "devices/receivers/ChoiceLamorZunUpgrade.h"

#include "core/LibTranslate.h"
#include "devices/receivers/resource.h"

BEGIN_MESSAGE_MAP(CChoiceLamorZunUpgrade, CDialog)
ON_BN_CLICKED(IDC_CHOICE_OK, &CChoiceLamorZunUpgrade::OnBnClickedOk)
ON_BN_CLICKED(IDC_CHOICE_CANCEL, &CChoiceLamorZunUpgrade::OnBnClickedCancel)
END_MESSAGE_MAP()

CChoiceLamorZunUpgrade::CChoiceLamorZunUpgrade() : CDialog(IDD_RCV_CHOICE, nullptr) {}

void CChoiceLamorZunUpgrade::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, IDC_CHOICE_FIRST, m_nRadio);
}

BOOL CChoiceLamorZunUpgrade::OnInitDialog() {
  CDialog::OnInitDialog();
  g_LibTranslate.TranslateDialog(this, IDD_RCV_CHOICE, L"Tavrek_");
  UpdateData(FALSE);
  return TRUE;
}

void CChoiceLamorZunUpgrade::OnBnClickedOk() { OnOK(); }

void CChoiceLamorZunUpgrade::OnBnClickedCancel() { OnCancel(); }
