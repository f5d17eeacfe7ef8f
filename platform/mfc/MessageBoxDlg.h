// The layer's message box: a dialog made from a template built for the style's buttons.
#pragma once
#include "mfc/Dialog.h"

namespace pf {

// Template id of every message box (the test driver answers boxes by it).
constexpr UINT kMessageBoxTemplateId = 0xF100;
// Control ids inside a message box: the text and the icon; the buttons carry their results (IDOK, IDYES ...).
constexpr int kMessageBoxTextId = 0xF110;
constexpr int kMessageBoxIconId = 0xF111;

class MessageBoxDialog : public CDialog {
 public:
  MessageBoxDialog(CWnd* parent, const CString& text, const CString& caption, UINT style);
  const CString& Text() const { return m_text; }
  const CString& Caption() const { return m_caption; }
  UINT Style() const { return m_style; }
  // The results its buttons give, in order.
  std::vector<int> Buttons() const;

  BOOL OnInitDialog() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CString m_text;
  CString m_caption;
  UINT m_style;
};

// Shows a message box modally and returns the result of the button pressed.
int RunMessageBox(CWnd* parent, LPCWSTR text, LPCWSTR caption, UINT style);
// Shows an OK message box without a loop of its own: the caller goes on at once (a job it runs keeps running while
// the box is open), and the box goes away when answered. While one is open, another is not shown.
void ShowNoticeBox(CWnd* parent, LPCWSTR text, LPCWSTR caption, UINT style);
// The notice box open now, or null.
MessageBoxDialog* OpenNoticeBox();

}  // namespace pf
