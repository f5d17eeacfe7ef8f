// The device password dialog: one password field, OK, and the dialog keys swallowed.
#include "sender/DlgPasswordEnter.h"

#include "core/LibTranslate.h"
#include "sender/resource.h"

#include <algorithm>

void WipeText(CString& text) {
  std::wstring& s = text.str();
  volatile wchar_t* p = s.data();
  for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}

BEGIN_MESSAGE_MAP(CDlgPasswordEnter, CDialog)
ON_EN_CHANGE(IDC_PASSWORD_EDIT, &CDlgPasswordEnter::OnEnChangePassword)
ON_BN_CLICKED(IDC_PASSWORD_OK, &CDlgPasswordEnter::OnBnClickedOk)
END_MESSAGE_MAP()

CDlgPasswordEnter::CDlgPasswordEnter(CWnd* parent) : CDialog(IDD_PASSWORD_ENTER, parent) {}

CDlgPasswordEnter::~CDlgPasswordEnter() { WipeText(m_strPassword); }

BOOL CDlgPasswordEnter::OnInitDialog() {
  CDialog::OnInitDialog();
  g_LibTranslate.TranslateDialog(this, IDD_PASSWORD_ENTER, L"Tavrek_");
  return TRUE;
}

BOOL CDlgPasswordEnter::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CDlgPasswordEnter::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_PASSWORD_EDIT, m_strPassword);
}

void CDlgPasswordEnter::OnEnChangePassword() {
  if (!m_bClosing) UpdateData(TRUE);
}

void CDlgPasswordEnter::OnBnClickedOk() {
  UpdateData(TRUE);
  // The field's own text goes before the window does; the member stays for GetPassword until the destructor.
  m_bClosing = true;
  SetDlgItemText(IDC_PASSWORD_EDIT, L"");
  EndDialog(IDOK);
}
