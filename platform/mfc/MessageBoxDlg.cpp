// The layer's message box: buttons by style, texts in the UI language, Escape only where a No or Cancel exists.
#include "mfc/MessageBoxDlg.h"
#include "mfc/UiDriver.h"

#include <algorithm>

namespace pf {

namespace {

const wchar_t* ButtonText(int result) {
  switch (result) {
    case IDYES: return UiText(L"Yes", L"是");
    case IDNO: return UiText(L"No", L"否");
    case IDCANCEL: return UiText(L"Cancel", L"取消");
    default: return UiText(L"OK", L"确定");
  }
}

std::vector<int> ButtonsOf(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    default: return {IDOK};
  }
}

DialogTemplate BuildTemplate(const CString& text, const CString& caption, UINT style) {
  const auto buttons = ButtonsOf(style);
  const bool icon = (style & MB_ICONMASK) != 0;
  // Width by the longest line, height by the line count: a rough fit of the text in dialog units.
  int lines = 1, longest = 0, run = 0;
  for (wchar_t c : text.str()) {
    if (c == L'\n') {
      ++lines;
      run = 0;
    } else {
      run += c > 0x2E80 ? 8 : 4;
      longest = std::max(longest, run);
    }
  }
  const int textX = icon ? 40 : 12;
  const int buttonsWidth = static_cast<int>(buttons.size()) * 56;
  const int cx = std::clamp(std::max(textX + longest + 12, buttonsWidth + 24), 120, 360);
  const int textHeight = std::max(lines * 10, icon ? 22 : 10);
  const int cy = 14 + textHeight + 12 + 14 + 8;
  DialogTemplate t;
  t.id = kMessageBoxTemplateId;
  t.caption = L"";
  t.cx = cx;
  t.cy = cy;
  if (icon) t.controls.push_back({Ctl::Static, kMessageBoxIconId, L"", 12, 12, 22, 22});
  t.controls.push_back({Ctl::Static, kMessageBoxTextId, L"", textX, 14, cx - textX - 12, textHeight});
  int x = (cx - buttonsWidth) / 2 + 3;
  for (size_t i = 0; i < buttons.size(); ++i, x += 56)
    t.controls.push_back({i == 0 ? Ctl::DefPushButton : Ctl::PushButton, buttons[i], ButtonText(buttons[i]), x,
                          cy - 22, 50, 14});
  (void)caption;
  return t;
}

}  // namespace

MessageBoxDialog::MessageBoxDialog(CWnd* parent, const CString& text, const CString& caption, UINT style)
    : CDialog(kMessageBoxTemplateId, parent), m_text(text), m_caption(caption), m_style(style) {
  SetTemplate(BuildTemplate(text, caption, style));
}

std::vector<int> MessageBoxDialog::Buttons() const { return ButtonsOf(m_style); }

BOOL MessageBoxDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_caption);
  SetDlgItemText(kMessageBoxTextId, m_text);
  if (CWnd* first = GetDlgItem(Buttons().front())) first->SetFocus();
  return FALSE;
}

void MessageBoxDialog::OnCancel() {
  // Escape and the close box answer No or Cancel when the box has one, and OK on a plain box.
  auto b = Buttons();
  if (std::find(b.begin(), b.end(), IDCANCEL) != b.end())
    EndDialog(IDCANCEL);
  else if (std::find(b.begin(), b.end(), IDNO) == b.end())
    EndDialog(IDOK);
}

BOOL MessageBoxDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  auto b = Buttons();
  if (std::find(b.begin(), b.end(), id) != b.end() && id != IDCANCEL && HIWORD(wParam) == BN_CLICKED) {
    EndDialog(id);
    return TRUE;
  }
  if (id == IDOK) return TRUE;  // Enter on a box without OK presses its focused button only
  return CDialog::OnCommand(wParam, lParam);
}

int RunMessageBox(CWnd* parent, LPCWSTR text, LPCWSTR caption, UINT style) {
  MessageBoxDialog box(parent, text ? text : L"", caption ? caption : L"", style);
  return static_cast<int>(box.DoModal());
}

namespace {

// A message box that lives on its own: answering it destroys it, and it deletes itself when gone.
class NoticeBox : public MessageBoxDialog {
 public:
  using MessageBoxDialog::MessageBoxDialog;
  static NoticeBox*& Open() {
    static NoticeBox* open = nullptr;
    return open;
  }
  void OnCancel() override { DestroyWindow(); }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDOK) {
      DestroyWindow();
      return TRUE;
    }
    return MessageBoxDialog::OnCommand(wParam, lParam);
  }
  void PostNcDestroy() override {
    if (Open() == this) Open() = nullptr;
    delete this;
  }
};

}  // namespace

void ShowNoticeBox(CWnd* parent, LPCWSTR text, LPCWSTR caption, UINT style) {
  if (NoticeBox::Open()) return;
  auto* box = new NoticeBox(parent, text ? text : L"", caption ? caption : L"", (style & ~MB_TYPEMASK) | MB_OK);
  if (!box->Create(kMessageBoxTemplateId, parent)) {
    delete box;
    return;
  }
  NoticeBox::Open() = box;
  box->ShowWindow(SW_SHOW);
  // Headless, the answer hooks see it as any box (the box may be gone when this returns).
  if (!GetDisplayDriver()) AnswerModal(*box);
}

MessageBoxDialog* OpenNoticeBox() { return NoticeBox::Open(); }

}  // namespace pf
