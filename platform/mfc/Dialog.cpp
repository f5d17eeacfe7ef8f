// Dialog templates, modal and modeless dialogs, Enter/Escape defaults, and data exchange.
#include "mfc/Dialog.h"
#include "mfc/LayerInternal.h"
#include "mfc/MessageBoxDlg.h"
#include "mfc/UiDriver.h"
#include "mfc/WinApp.h"
#include "win32/Clock.h"
#include "win32/Crt.h"

#include <algorithm>
#include <cwctype>
#include <map>

namespace {

std::map<std::pair<UINT, std::string>, pf::DialogTemplate>& Templates() {
  static std::map<std::pair<UINT, std::string>, pf::DialogTemplate> t;
  return t;
}

struct KindStyle {
  pf::WndClass kind;
  DWORD style;
};

KindStyle ClassOf(pf::Ctl c) {
  using pf::Ctl;
  using pf::WndClass;
  switch (c) {
    case Ctl::PushButton: return {WndClass::Button, BS_PUSHBUTTON | WS_TABSTOP};
    case Ctl::DefPushButton: return {WndClass::Button, BS_DEFPUSHBUTTON | WS_TABSTOP};
    case Ctl::CheckBox: return {WndClass::Button, BS_AUTOCHECKBOX | WS_TABSTOP};
    case Ctl::RadioButton: return {WndClass::Button, BS_AUTORADIOBUTTON};
    case Ctl::GroupBox: return {WndClass::Button, BS_GROUPBOX};
    case Ctl::Static: return {WndClass::Static, SS_LEFT};
    case Ctl::Edit: return {WndClass::Edit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP};
    case Ctl::ComboBox: return {WndClass::ComboBox, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP};
    case Ctl::ListBox: return {WndClass::ListBox, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP};
    case Ctl::ListCtrl: return {WndClass::ListView, LVS_REPORT | WS_BORDER | WS_TABSTOP};
    case Ctl::TabCtrl: return {WndClass::Tab, WS_TABSTOP};
    case Ctl::TreeCtrl: return {WndClass::Tree, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP};
    case Ctl::DateTime: return {WndClass::DateTime, WS_TABSTOP};
    case Ctl::Custom: return {WndClass::Window, 0};
  }
  return {WndClass::Window, 0};
}

HWND TopLevelOf(HWND h) {
  while (h && ::GetParent(h)) h = ::GetParent(h);
  return h;
}

bool IsDescendantOrSelf(HWND h, HWND ancestor) {
  for (; h; h = ::GetParent(h))
    if (h == ancestor) return true;
  return false;
}

// The shown default push button among the dialog's own controls, or nullptr.
HWND DefaultButton(HWND dialog) {
  const auto* d = pf::GetWindowState(dialog);
  if (!d) return nullptr;
  for (HWND c : d->children) {
    const auto* s = pf::GetWindowState(c);
    if (s && s->kind == pf::WndClass::Button && (s->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && s->IsVisible()) return c;
  }
  return nullptr;
}

// Where a dialog's focus starts: its first writable edit for a modal dialog, else its first tab stop.
HWND FirstFocus(HWND dialog, bool preferEdit) {
  HWND first = nullptr;
  for (HWND c : pf::GetWindowState(dialog)->children) {
    const auto* s = pf::GetWindowState(c);
    if (!(s->style & WS_TABSTOP) || !s->IsVisible() || !s->IsEnabled()) continue;
    if (!preferEdit) return c;
    if (s->kind == pf::WndClass::Edit && !(s->style & ES_READONLY)) return c;
    if (!first) first = c;
  }
  return first;
}

std::string DialogName(UINT id) { return "modal dialog " + std::to_string(id); }

}  // namespace

namespace pf {

void RegisterDialogTemplate(DialogTemplate t, const char* dialogClass) {
  const UINT id = t.id;
  Templates()[{id, dialogClass ? dialogClass : ""}] = std::move(t);
}

const DialogTemplate* FindDialogTemplate(UINT id, const char* dialogClass) {
  auto it = Templates().find({id, dialogClass ? dialogClass : ""});
  if (it == Templates().end()) it = Templates().find({id, ""});
  return it == Templates().end() ? nullptr : &it->second;
}

std::vector<const DialogTemplate*> AllDialogTemplates() {
  std::vector<const DialogTemplate*> all;
  for (const auto& entry : Templates()) all.push_back(&entry.second);
  return all;
}

RECT DialogRectToPixels(int x, int y, int cx, int cy) {
  return RECT{DialogUnitsToPixelsX(x), DialogUnitsToPixelsY(y), DialogUnitsToPixelsX(x + cx),
              DialogUnitsToPixelsY(y + cy)};
}

}  // namespace pf

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDHelp(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

void CDialog::SetTemplate(pf::DialogTemplate t) {
  m_nIDHelp = t.id;
  m_ownTemplate = std::move(t);
}

void CDialog::MapDialogRect(LPRECT rect) const {
  if (!rect) return;
  *rect = RECT{pf::DialogUnitsToPixelsX(rect->left), pf::DialogUnitsToPixelsY(rect->top),
               pf::DialogUnitsToPixelsX(rect->right), pf::DialogUnitsToPixelsY(rect->bottom)};
}

BOOL CDialog::CreateFromTemplate(HWND parent, bool modal) {
  const pf::DialogTemplate* found = m_ownTemplate ? &*m_ownTemplate : pf::FindDialogTemplate(m_nIDHelp, m_templateClass.c_str());
  if (!found || m_hWnd) return FALSE;
  const pf::DialogTemplate t = *found;
  DWORD style = t.style;
  if (modal) style = (style & ~WS_CHILD) | WS_POPUP | WS_VISIBLE;
  HWND p = (style & WS_CHILD) ? parent : nullptr;
  if ((style & WS_CHILD) && !p) style = (style & ~WS_CHILD) | WS_POPUP;
  HWND h = pf::detail::CreateWindowNode(pf::WndClass::Dialog, t.caption, style, 0, pf::DialogRectToPixels(0, 0, t.cx, t.cy),
                                        p, 0);
  if (!h) return FALSE;
  auto* s = pf::detail::MutableState(h);
  s->templateId = t.id;
  s->modal = modal;
  SubclassWindow(h);
  CREATESTRUCT cs;
  cs.hwndParent = p;
  cs.cx = s->rect.right;
  cs.cy = s->rect.bottom;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = t.caption;
  if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow();
    return FALSE;
  }
  if (!::IsWindow(h)) return FALSE;
  for (const auto& c : t.controls) {
    KindStyle ks = ClassOf(c.kind);
    DWORD cstyle = WS_CHILD | ks.style | c.style | (c.hidden ? 0 : WS_VISIBLE);
    if (c.hidden) cstyle &= ~WS_VISIBLE;
    HWND ch = pf::detail::CreateWindowNode(ks.kind, c.text, cstyle, 0, pf::DialogRectToPixels(c.x, c.y, c.cx, c.cy), h,
                                           static_cast<UINT>(c.id));
    if (ks.kind == pf::WndClass::DateTime)
      if (auto* cs2 = pf::detail::MutableState(ch)) GetLocalTime(&cs2->time);
  }
  if (modal && p == nullptr) {
    HWND owner = TopLevelOf(m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : pf::ActiveModalWindow());
    if (owner && owner != h) CenterWindow(CWnd::FromHandle(owner));
  }
  LRESULT setFocus = SendMessage(WM_INITDIALOG, 0, 0);
  if (!::IsWindow(h)) return FALSE;
  // A top-level dialog takes the focus from whatever had it behind it (its owner is disabled now); a page keeps the
  // focus where it is unless nothing has it. A focus the dialog set itself inside it stays. A modal dialog puts it in
  // its first field a user can type into, else on its first tab stop.
  const HWND focus = pf::GetFocusWindow();
  const bool keepFocus = p ? focus != nullptr : IsDescendantOrSelf(focus, h);
  if (setFocus && !keepFocus)
    if (HWND first = FirstFocus(h, modal)) {
      CWnd::FromHandle(first)->SetFocus();
      // The dialog manager selects the whole text of an edit it puts the focus in: typing replaces it.
      if (pf::GetWindowState(first) && pf::GetWindowState(first)->kind == pf::WndClass::Edit)
        ::SendMessageW(first, EM_SETSEL, 0, -1);
    }
  return TRUE;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  if (templateId) m_nIDHelp = templateId;
  if (parent) m_pParentWnd = parent;
  m_endRequested = false;
  m_inModalLoop = false;
  return CreateFromTemplate(parent ? parent->GetSafeHwnd() : nullptr, false);
}

INT_PTR CDialog::DoModal() {
  if (m_hWnd) return -1;
  if (pf::MessageLoopsEnding()) return IDCANCEL;
  HWND owner = TopLevelOf(m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : pf::ActiveModalWindow());
  if (!owner)
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd) owner = TopLevelOf(app->m_pMainWnd->GetSafeHwnd());
  const BOOL ownerWasDisabled = owner ? ::EnableWindow(owner, FALSE) : FALSE;
  const HWND focusBefore = pf::GetFocusWindow();
  m_endRequested = false;
  m_modalResult = -1;
  m_inModalLoop = true;
  auto restoreOwner = [&] {
    if (owner && !ownerWasDisabled) ::EnableWindow(owner, TRUE);
  };
  if (!CreateFromTemplate(nullptr, true)) {
    m_inModalLoop = false;
    restoreOwner();
    if (m_hWnd) DestroyWindow();
    return m_endRequested ? m_modalResult : -1;
  }
  const HWND self = m_hWnd;
  pf::detail::PushModal(self);
  pf::DisplayDriver* display = pf::GetDisplayDriver();
  if (display) display->ModalStarted(self);
  if (!m_endRequested && ::IsWindow(self) && pf::AnswerModal(*this) == pf::ModalAnswer::None && !display &&
      pf::IsStrictHeadless()) {
    pf::ReportHeadlessFailure(DialogName(m_nIDHelp) + " opened with no answer set");
    if (!m_endRequested) EndDialog(IDCANCEL);
  }
  while (!m_endRequested && ::IsWindow(self)) {
    if (pf::MessageLoopsEnding()) {
      m_modalResult = IDCANCEL;
      break;
    }
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        if (!m_endRequested) m_modalResult = IDCANCEL;
        break;
      }
      pf::ProcessMessage(msg);
      continue;
    }
    if (m_endRequested || pf::MessageLoopsEnding()) continue;
    if (!display && pf::IsStrictHeadless()) {
      pf::ReportHeadlessFailure(DialogName(m_nIDHelp) + " is still open after its answer, with nothing left to do");
      m_modalResult = IDCANCEL;
      break;
    }
    const int64_t next = pf::NextTimerDueMs();
    pf::WaitForMessage(next < 0 ? 10 : std::max<int64_t>(0, next - pf::NowMs()));
  }
  const int result = m_modalResult;
  m_inModalLoop = false;
  pf::detail::PopModal(self);
  if (display) display->ModalEnded(self);
  restoreOwner();
  if (::IsWindow(self)) DestroyWindow();
  // The focus goes back where it was before the dialog, unless something behind it took it meanwhile.
  const HWND focusNow = pf::GetFocusWindow();
  if ((!focusNow || !::IsWindow(focusNow)) && pf::IsReachable(focusBefore)) CWnd::FromHandle(focusBefore)->SetFocus();
  return result;
}

void CDialog::EndDialog(int result) {
  m_modalResult = result;
  m_endRequested = true;
  if (!m_inModalLoop && m_hWnd) ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_INITDIALOG) {
    *result = OnInitDialog();
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, result);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  // The dialog keys: Enter presses the focused push button or else OK, Escape is Cancel.
  if (!msg || msg->message != WM_KEYDOWN || !IsDescendantOrSelf(msg->hwnd, m_hWnd)) return FALSE;
  if (msg->wParam == VK_RETURN) {
    HWND focus = pf::GetFocusWindow();
    const auto* fs = pf::GetWindowState(focus);
    if (fs && fs->kind == pf::WndClass::Button && (fs->style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON &&
        IsDescendantOrSelf(focus, m_hWnd)) {
      pf::detail::ClickButton(focus);
    } else if (HWND def = DefaultButton(m_hWnd)) {
      if (pf::IsReachable(def)) pf::detail::ClickButton(def);  // a disabled default button takes no Enter
    } else {
      SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, IDOK)));
    }
    return TRUE;
  }
  if (msg->wParam == VK_ESCAPE) {
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, IDCANCEL)));
    return TRUE;
  }
  return FALSE;
}

// Data exchange

HWND CDataExchange::PrepareCtrl(int id) {
  m_hWndLastControl = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), id) : nullptr;
  return m_hWndLastControl;
}

void CDataExchange::Fail() {
  m_bFailed = true;
  if (m_hWndLastControl)
    if (CWnd* c = CWnd::FromHandle(m_hWndLastControl)) c->SetFocus();
}

namespace {

bool ParseInt(const std::wstring& text, long long& out) {
  std::wstring t = text;
  t.erase(0, t.find_first_not_of(L" \t"));
  t.erase(t.find_last_not_of(L" \t") + 1);
  if (t.empty()) return false;
  size_t i = (t[0] == L'-' || t[0] == L'+') ? 1 : 0;
  if (i == t.size()) return false;
  for (size_t k = i; k < t.size(); ++k)
    if (!std::iswdigit(t[k])) return false;
  if (t.size() - i > 11) return false;
  out = std::stoll(t);
  return true;
}

void IntExchange(CDataExchange* dx, int id, long long& value, long long lo, long long hi) {
  HWND h = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    const auto* s = pf::GetWindowState(h);
    long long v = 0;
    if (!s || !ParseInt(s->text, v) || v < lo || v > hi) {
      pf::RunMessageBox(dx->m_pDlgWnd, pf::UiText(L"Please enter an integer.", L"请输入一个整数。"), AfxGetAppName(),
                        MB_OK | MB_ICONWARNING);
      dx->Fail();
      return;
    }
    value = v;
  } else {
    ::SetWindowTextW(h, std::to_wstring(value).c_str());
  }
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  if (dx->m_bFailed) return;
  HWND h = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    const auto* s = pf::GetWindowState(h);
    value = s ? CString(s->text) : CString();
  } else {
    ::SetWindowTextW(h, value);
  }
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  if (dx->m_bFailed) return;
  long long v = value;
  IntExchange(dx, id, v, INT32_MIN, INT32_MAX);
  if (!dx->m_bFailed) value = static_cast<int>(v);
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  if (dx->m_bFailed) return;
  long long v = value;
  IntExchange(dx, id, v, 0, UINT32_MAX);
  if (!dx->m_bFailed) value = static_cast<UINT>(v);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  if (dx->m_bFailed) return;
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessageW(h, BM_GETCHECK, 0, 0));
  else
    ::SendMessageW(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  if (dx->m_bFailed) return;
  HWND first = dx->PrepareCtrl(id);
  int index = 0;
  if (dx->m_bSaveAndValidate) value = -1;
  for (HWND h : pf::detail::RadioGroupOf(first)) {
    const auto* s = pf::GetWindowState(h);
    DWORD type = s->style & BS_TYPEMASK;
    if (s->kind != pf::WndClass::Button || (type != BS_AUTORADIOBUTTON && type != BS_RADIOBUTTON)) continue;
    if (dx->m_bSaveAndValidate) {
      if (s->check == BST_CHECKED) value = index;
    } else {
      ::SendMessageW(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  if (dx->m_bFailed) return;
  HWND h = dx->PrepareCtrl(id);
  auto* s = pf::detail::MutableState(h);
  if (!s) return;
  if (dx->m_bSaveAndValidate) {
    index = s->curSel;
  } else {
    s->curSel = (index >= 0 && index < static_cast<int>(s->strings.size())) ? index : -1;
    s->dirty = true;
  }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (control.GetSafeHwnd()) return;
  HWND h = dx->PrepareCtrl(id);
  if (h) control.SubclassWindow(h);
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minVal, int maxVal) {
  if (!dx->m_bSaveAndValidate || dx->m_bFailed) return;
  if (value >= minVal && value <= maxVal) return;
  CString text;
  text.Format(pf::UiText(L"Please enter an integer between %d and %d.", L"请输入一个介于 %d 和 %d 之间的整数。"), minVal,
              maxVal);
  pf::RunMessageBox(dx->m_pDlgWnd, text, AfxGetAppName(), MB_OK | MB_ICONWARNING);
  dx->Fail();
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  if (!dx->m_bSaveAndValidate || dx->m_bFailed || value.GetLength() <= maxChars) return;
  CString text;
  text.Format(pf::UiText(L"Enter no more than %d characters.", L"请输入不超过 %d 个字符。"), maxChars);
  pf::RunMessageBox(dx->m_pDlgWnd, text, AfxGetAppName(), MB_OK | MB_ICONWARNING);
  dx->Fail();
}
