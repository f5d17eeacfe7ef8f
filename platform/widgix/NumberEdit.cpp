// CNumberEdit: filters typed characters and reports each change to its parent with message 0x746.
#include "widgix/NumberEdit.h"

#include "mfc/Clipboard.h"

#include <algorithm>
#include <cwctype>

void CNumberEdit::SetIntegerType() { m_hasRange = false; }

void CNumberEdit::SetIntegerType(int minValue, int maxValue) {
  m_hasRange = true;
  m_min = minValue;
  m_max = maxValue;
}

int CNumberEdit::GetValue() const {
  CString text;
  GetWindowText(text);
  return static_cast<int>(wcstol(text, nullptr, 10));
}

bool CNumberEdit::Acceptable(const std::wstring& text) const {
  const bool negativeAllowed = !m_hasRange || m_min < 0;
  size_t i = 0;
  if (!text.empty() && text[0] == L'-') {
    if (!negativeAllowed) return false;
    i = 1;
  }
  for (size_t k = i; k < text.size(); ++k)
    if (!std::iswdigit(text[k])) return false;
  if (text.size() - i > 10) return false;
  if (!m_hasRange || text.size() == i) return true;  // an empty or lone "-" text is on its way to a number
  const long long v = std::stoll(text);
  return v <= m_max && (v >= m_min || v >= 0);  // below a positive minimum while typing the first digits is fine
}

std::wstring CNumberEdit::TextReplacingSelection(const std::wstring& insert) const {
  CString text;
  GetWindowText(text);
  int start = 0, end = 0;
  GetSel(start, end);
  std::wstring t = text.str();
  const size_t lo = std::min(static_cast<size_t>(std::max(start, 0)), t.size());
  const size_t hi = std::clamp(static_cast<size_t>(std::max(end, 0)), lo, t.size());
  return t.replace(lo, hi - lo, insert);
}

LRESULT CNumberEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // What typing or pasting would leave is checked; removing text and the control keys (select all, copy) pass.
  constexpr wchar_t kCtrlV = 0x16;
  const bool paste = message == WM_PASTE || (message == WM_CHAR && wParam == kCtrlV);
  if (paste && !Acceptable(TextReplacingSelection(pf::GetClipboardText()))) return 0;
  if (message == WM_CHAR && wParam >= 0x20 && !Acceptable(TextReplacingSelection(std::wstring(1, static_cast<wchar_t>(wParam)))))
    return 0;
  return CEdit::WindowProc(message, wParam, lParam);
}

BOOL CNumberEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT*) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE)
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_NUMBEREDIT_CHANGED, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(this));
  return FALSE;
}
