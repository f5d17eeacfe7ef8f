// The edit control: caret and selection, typing that replaces the selection, the caret keys and the clipboard.
#include "mfc/Clipboard.h"
#include "mfc/Controls.h"
#include "mfc/Input.h"
#include "mfc/LayerInternal.h"

#include <algorithm>
#include <cwctype>

namespace {

using pf::detail::MutableState;

constexpr wchar_t kSelectAll = 0x01, kCopy = 0x03, kPaste = 0x16, kCut = 0x18;

size_t Lo(const pf::WindowState& s) { return std::min(s.selAnchor, s.selCaret); }
size_t Hi(const pf::WindowState& s) { return std::max(s.selAnchor, s.selCaret); }

void Select(pf::WindowState& s, size_t anchor, size_t caret) {
  const size_t n = s.text.size();
  anchor = std::min(anchor, n);
  caret = std::min(caret, n);
  if (s.selAnchor == anchor && s.selCaret == caret) return;
  s.selAnchor = anchor;
  s.selCaret = caret;
  s.dirty = true;
}

bool Writable(const pf::WindowState& s) { return s.IsEnabled() && !(s.style & ES_READONLY); }

// Replaces the selection with `insert`, cut to the text limit; tells the parent when the text changed.
void ReplaceSelection(HWND h, std::wstring insert) {
  auto* s = MutableState(h);
  if (!s) return;
  const size_t lo = Lo(*s), hi = Hi(*s);
  if (s->textLimit) {
    const size_t kept = s->text.size() - (hi - lo);
    const size_t room = s->textLimit > kept ? s->textLimit - kept : 0;
    if (insert.size() > room) insert.resize(room);
  }
  if (insert.empty() && lo == hi) return;
  s->text.replace(lo, hi - lo, insert);
  s->dirty = true;
  Select(*s, lo + insert.size(), lo + insert.size());
  pf::NotifyParentCommand(h, EN_CHANGE);
}

void CopySelection(const pf::WindowState& s) {
  if (s.style & ES_PASSWORD) return;  // a password never leaves its field
  if (Lo(s) < Hi(s)) pf::SetClipboardText(pf::TextAsShown(s.text).substr(Lo(s), Hi(s) - Lo(s)));
}

void Paste(HWND h) {
  std::wstring text = pf::GetClipboardText();
  const auto* s = pf::GetWindowState(h);
  if (!s || !(s->style & ES_MULTILINE)) text = text.substr(0, text.find_first_of(L"\r\n"));  // one line
  text.erase(std::remove_if(text.begin(), text.end(), [](wchar_t c) { return c < 0x20 && c != L'\t'; }), text.end());
  ReplaceSelection(h, std::move(text));
}

void Typed(HWND h, wchar_t ch) {
  auto* s = MutableState(h);
  if (!s) return;
  switch (ch) {
    case kSelectAll: Select(*s, 0, s->text.size()); return;
    case kCopy: CopySelection(*s); return;
    case kCut:
      if (!Writable(*s) || (s->style & ES_PASSWORD)) return;
      CopySelection(*s);
      ReplaceSelection(h, L"");
      return;
    case kPaste:
      if (Writable(*s)) Paste(h);
      return;
    default: break;
  }
  if (!Writable(*s)) return;
  if (ch == static_cast<wchar_t>(VK_BACK)) {
    if (Lo(*s) == Hi(*s) && s->selCaret > 0) Select(*s, s->selCaret - 1, s->selCaret);
    ReplaceSelection(h, L"");
    return;
  }
  if (ch < 0x20) return;
  if (s->textLimit && s->text.size() - (Hi(*s) - Lo(*s)) >= s->textLimit) return;  // full: the key is refused
  ReplaceSelection(h, std::wstring(1, ch));
}

// The caret keys; with Shift they move the caret's end of the selection and keep the other.
bool KeyPressed(HWND h, UINT vk) {
  auto* s = MutableState(h);
  if (!s) return false;
  const bool shift = (pf::input::HeldModifiers() & pf::input::kShift) != 0;
  const size_t n = s->text.size();
  size_t to = s->selCaret;
  switch (vk) {
    case VK_LEFT:
      to = !shift && Lo(*s) < Hi(*s) ? Lo(*s) : (s->selCaret > 0 ? s->selCaret - 1 : 0);
      break;
    case VK_RIGHT:
      to = !shift && Lo(*s) < Hi(*s) ? Hi(*s) : std::min(s->selCaret + 1, n);
      break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n; break;
    case VK_DELETE:
      if (!Writable(*s)) return true;
      if (Lo(*s) == Hi(*s) && s->selCaret < n) Select(*s, s->selCaret, s->selCaret + 1);
      ReplaceSelection(h, L"");
      return true;
    default: return false;
  }
  Select(*s, shift ? s->selAnchor : to, to);
  return true;
}

enum class CharClass { Space, Word, Mark };

CharClass ClassOf(wchar_t c) {
  if (std::iswspace(c)) return CharClass::Space;
  if (std::iswalnum(c) || c == L'_' || c >= 0x80) return CharClass::Word;
  return CharClass::Mark;
}

}  // namespace

namespace pf::detail {

std::pair<size_t, size_t> EditWordAt(const std::wstring& text, size_t index) {
  if (text.empty()) return {0, 0};
  index = std::min(index, text.size() - 1);
  const CharClass c = ClassOf(text[index]);
  size_t lo = index, hi = index + 1;
  while (lo > 0 && ClassOf(text[lo - 1]) == c) --lo;
  while (hi < text.size() && ClassOf(text[hi]) == c) ++hi;
  return {lo, hi};
}

bool EditDefault(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  auto* s = MutableState(h);
  if (!s || s->kind != WndClass::Edit) return false;
  result = 0;
  switch (message) {
    case WM_SETTEXT:
      if (const wchar_t* text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L""; s->text != text) {
        s->text = text;
        s->dirty = true;
      }
      Select(*s, s->text.size(), s->text.size());
      NotifyParentCommand(h, EN_CHANGE);
      result = TRUE;
      return true;
    case WM_CHAR:
      if (s->IsEnabled()) Typed(h, static_cast<wchar_t>(wParam));
      return true;
    case WM_KEYDOWN:
      if (s->IsEnabled()) KeyPressed(h, static_cast<UINT>(wParam));
      return true;
    case WM_COPY: CopySelection(*s); return true;
    case WM_CUT: Typed(h, kCut); return true;
    case WM_PASTE: Typed(h, kPaste); return true;
    case WM_CLEAR:
      if (Writable(*s)) ReplaceSelection(h, L"");
      return true;
    case EM_GETSEL:
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(Lo(*s));
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(Hi(*s));
      result = MAKELONG(static_cast<WORD>(Lo(*s)), static_cast<WORD>(Hi(*s)));
      return true;
    case EM_SETSEL: {
      // A start of -1 drops the selection where the caret is; an end of -1 is the end of the text.
      const auto start = static_cast<int>(wParam), end = static_cast<int>(lParam);
      if (start < 0) Select(*s, s->selCaret, s->selCaret);
      else Select(*s, static_cast<size_t>(start), end < 0 ? s->text.size() : static_cast<size_t>(end));
      return true;
    }
    case EM_REPLACESEL:
      ReplaceSelection(h, lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"");
      return true;
    default: return false;
  }
}

}  // namespace pf::detail

// CEdit

void CEdit::SetLimitText(UINT max) {
  if (auto* s = State()) s->textLimit = max;
}

UINT CEdit::GetLimitText() const {
  auto* s = State();
  return s ? (s->textLimit ? s->textLimit : 30000u) : 0u;
}

BOOL CEdit::SetReadOnly(BOOL readOnly) { return ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0) || TRUE; }

void CEdit::SetSel(int start, int end, BOOL) { ::SendMessageW(m_hWnd, EM_SETSEL, static_cast<WPARAM>(start), end); }

void CEdit::GetSel(int& start, int& end) const {
  DWORD a = 0, b = 0;
  ::SendMessageW(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  start = static_cast<int>(a);
  end = static_cast<int>(b);
}

void CEdit::ReplaceSel(LPCWSTR text, BOOL) { ::SendMessageW(m_hWnd, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text)); }
