// CDlgPasswordEnter: asks for the device password (dialog 28009) before sending devices with a password are written.
#pragma once
#include "mfc/Dialog.h"

class CDlgPasswordEnter : public CDialog {
 public:
  explicit CDlgPasswordEnter(CWnd* parent = nullptr);
  // The typed text is wiped when the dialog goes, so no copy outlives the check but the caller's own.
  ~CDlgPasswordEnter() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;
  CString GetPassword() const { return m_strPassword; }

  afx_msg void OnEnChangePassword();
  afx_msg void OnBnClickedOk();

  DECLARE_MESSAGE_MAP()

 private:
  CString m_strPassword;
  bool m_bClosing = false;  // the field is being emptied: its change is not the user's
};

// Overwrites the text's characters before emptying it (passwords).
void WipeText(CString& text);
