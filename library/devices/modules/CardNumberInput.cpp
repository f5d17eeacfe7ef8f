// The card-number dialog of the module page.
#include "devices/modules/CardNumberInput.h"

#include "core/LibTranslate.h"
#include "devices/modules/resource.h"
#include "mfc/WinApp.h"

BEGIN_MESSAGE_MAP(CCardNumberInput, CDialog)
ON_EN_CHANGE(IDC_CARD_NUMBER_EDIT, &CCardNumberInput::OnEnChangeNumber)
END_MESSAGE_MAP()

CCardNumberInput::CCardNumberInput(CWnd* parent) : CDialog(IDD_CARD_NUMBER, parent) {}

BOOL CCardNumberInput::OnInitDialog() {
  CDialog::OnInitDialog();
  g_LibTranslate.TranslateDialog(this, IDD_CARD_NUMBER, L"Tavrek_");
  // The caption of the framework's own messages (the range message).
  if (CWinApp* app = AfxGetApp()) app->m_pszAppName = L"Upvanta";
  return TRUE;
}

void CCardNumberInput::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_CARD_NUMBER_EDIT, m_nNumber);
  DDV_MinMaxInt(dx, m_nNumber, 1, 2048);
}

void CCardNumberInput::OnEnChangeNumber() { UpdateData(TRUE); }
