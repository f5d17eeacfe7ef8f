// The window tree, message sending and dispatch, pre-translation, focus, and CWnd's members.
#include "mfc/Wnd.h"
#include "mfc/Dialog.h"
#include "mfc/LayerInternal.h"
#include "mfc/Menu.h"
#include "mfc/MessageBoxDlg.h"
#include "mfc/UiDriver.h"
#include "mfc/WinApp.h"
#include "win32/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Keeps each window as a node in one process-wide table and runs the layer's message traffic over
// it. SendMessageW resolves the handle, picks the attached object or a wrapper and calls
// WindowProc, which tries the message maps and then DefWindowProc; queued messages first pass
// PreTranslateMessage from the target up through its parents. A handler may destroy windows, so
// code that goes on after a send looks the node up again. Handles only count upwards, so a stale
// one finds nothing. Wrappers of destroyed windows wait in a graveyard until the outermost handler
// returns.
struct Node {
  pf::WindowState s;
  CWnd* object = nullptr;                // the attached (subclassing) object
  std::unique_ptr<CWnd> wrapper;         // serves the handle when no object is attached
  std::unique_ptr<CMenu> systemMenu;     // made on the first GetSystemMenu
  // Stays set once destruction starts, so a WM_DESTROY handler that calls DestroyWindow again gets
  // FALSE instead of recursing.
  bool destroying = false;
  bool buttonPressed = false;
};

struct Tree {
  // The nodes sit behind unique_ptr, so a Node* stays valid while the map grows and ends only when
  // DestroyWindow erases its entry.
  std::unordered_map<HWND, std::unique_ptr<Node>> nodes;
  std::vector<HWND> topLevel;
  std::vector<HWND> modalStack;
  uintptr_t nextHandle = 0x10000;
  HWND focus = nullptr;
  int depth = 0;
  std::vector<std::unique_ptr<CWnd>> graveyard;  // wrappers of destroyed windows, freed when no handler runs
  std::vector<MSG> current;                      // messages being handled, innermost last
};

Tree& T() {
  static Tree t;
  return t;
}

Node* FindNode(HWND h) {
  if (!h) return nullptr;
  auto& nodes = T().nodes;
  auto it = nodes.find(h);
  return it == nodes.end() ? nullptr : it->second.get();
}

CWnd* Target(Node* n);

// Reports what the handler of `message` threw (called inside the catch): a line on stderr, and a warning box over the
// window while it exists. A window being created fails its creation; any other message answers 0.
LRESULT ReportHandlerException(HWND hwnd, UINT message) {
  std::string what = "unknown exception";
  // Rethrows the exception in flight to sort it by type; outside a catch block this would call
  // std::terminate.
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  const std::string app = pf::FromWide(AfxGetAppName());
  std::fprintf(stderr, "%s%sthe handler of message 0x%04X failed: %s\n", app.c_str(), app.empty() ? "" : ": ", message,
               what.c_str());
  // A failure while its box is up (its own painting, say) is only written down.
  static bool reporting = false;
  if (!reporting) {
    reporting = true;
    try {
      CString text;
      text.Format(pf::UiText(L"An internal error stopped this action (%s).\nThe program goes on: try the action again.",
                             L"内部错误中止了此操作（%s）。\n程序仍可继续使用，请重试该操作。"),
                  pf::Utf8ToWide(what).c_str());
      Node* n = FindNode(hwnd);
      pf::RunMessageBox(n ? Target(n) : nullptr, text, AfxGetAppName(), MB_OK | MB_ICONWARNING);
    } catch (...) {
      std::fputs("the failure could not be shown\n", stderr);
    }
    reporting = false;
  }
  return message == WM_CREATE ? -1 : 0;
}

// Makes the wrapper on first need and keeps it in the node, so a handle gives the same CWnd until
// an object is attached or the window dies. m_hWnd is set directly, because SubclassWindow would
// register the wrapper as the attached object and block a later one.
CWnd* Target(Node* n) {
  if (n->object) return n->object;
  if (!n->wrapper) {
    n->wrapper = pf::detail::MakeWrapper(n->s.kind);
    n->wrapper->m_hWnd = n->s.handle;
  }
  return n->wrapper.get();
}

// Walks the class's own table, then those of its bases, and returns the first match, so a derived
// entry hides a base one. A null thunk ends a table. Code and id count only for WM_COMMAND and
// WM_NOTIFY, and both ends of an id range are included: with 100 to 105, id 105 matches and 106
// goes on to the next entry.
const pf::MsgMapEntry* FindEntry(const pf::MessageMap* map, UINT message, UINT code, UINT id) {
  const bool keyed = message == WM_COMMAND || message == WM_NOTIFY;
  for (; map; map = map->base ? map->base() : nullptr) {
    for (const pf::MsgMapEntry* e = map->entries; e && e->thunk; ++e) {
      if (e->message != message) continue;
      if (keyed && (e->code != code || id < e->idFirst || id > e->idLast)) continue;
      return e;
    }
  }
  return nullptr;
}

bool IsPushButton(const pf::WindowState& s) {
  if (s.kind != pf::WndClass::Button) return false;
  DWORD type = s.style & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// Adds up the rect origins from the window to its top-level ancestor: a button at (10, 20) in a
// dialog at (100, 50) gives (110, 70). Captions and borders take no room, so window and client
// origins coincide. An unknown handle gives (0, 0).
POINT ScreenOrigin(HWND h) {
  POINT p{};
  for (Node* n = FindNode(h); n; n = FindNode(n->s.parent)) {
    p.x += n->s.rect.left;
    p.y += n->s.rect.top;
  }
  return p;
}

}  // namespace

namespace pf {

// Compares only the state image bits: 0x2003 (checked, selected and focused) is checked, while
// 0x1000 and a state without an image are not. A row outside the list counts as unchecked.
bool WindowState::IsChecked(int row) const {
  if (row < 0 || row >= static_cast<int>(items.size())) return false;
  return (items[static_cast<size_t>(row)].state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

const TreeItem* WindowState::FindTreeItem(HTREEITEM h) const {
  for (const auto& t : treeItems)
    if (t.handle == h) return &t;
  return nullptr;
}

const WindowState* GetWindowState(HWND hwnd) {
  Node* n = FindNode(hwnd);
  return n ? &n->s : nullptr;
}

std::vector<HWND> TopLevelWindows() { return T().topLevel; }

CWnd* GetWindowObject(HWND hwnd) {
  Node* n = FindNode(hwnd);
  return n ? Target(n) : nullptr;
}

bool IsReachable(HWND hwnd) {
  if (!FindNode(hwnd)) return false;
  for (Node* n = FindNode(hwnd); n; n = FindNode(n->s.parent))
    if (!n->s.IsVisible() || !n->s.IsEnabled()) return false;
  return true;
}

HWND GetFocusWindow() { return T().focus; }

namespace {
uint64_t g_redrawRequests = 0;
uint64_t g_treeChanges = 0;
}  // namespace

uint64_t RedrawRequests() { return g_redrawRequests; }

uint64_t TreeChanges() { return g_treeChanges; }

// Counts each assignment of true, even when the mark was already set, so a display that polls
// TreeChanges sees repeated changes too. Assigning false, as painting does, counts nothing.
ChangeMark& ChangeMark::operator=(bool changed) {
  m_set = changed;
  if (changed) ++g_treeChanges;
  return *this;
}

namespace {
int g_baseUnitX = 6;
int g_baseUnitY = 13;
}  // namespace

void SetDialogBaseUnits(int averageCharWidth, int charHeight) {
  g_baseUnitX = averageCharWidth > 0 ? averageCharWidth : 6;
  g_baseUnitY = charHeight > 0 ? charHeight : 13;
}

// Integer division drops the fraction: with the default bases, 7 horizontal units give 42 / 4 = 10
// pixels and 7 vertical ones 91 / 8 = 11.
int DialogUnitsToPixelsX(int du) { return du * g_baseUnitX / 4; }
int DialogUnitsToPixelsY(int du) { return du * g_baseUnitY / 8; }

// Sends the WM_CTLCOLOR message for the control's kind with a scratch CDC in wParam, then reads
// back what the handler set on it; the message result is the brush. A dialog is asked about
// itself, other windows through their parent. Without a window or a parent the defaults come back.
ControlColors QueryControlColors(HWND control) {
  ControlColors c;
  Node* n = FindNode(control);
  if (!n) return c;
  UINT message = WM_CTLCOLORSTATIC;
  HWND to = n->s.parent;
  switch (n->s.kind) {
    case WndClass::Edit: message = (n->s.style & ES_READONLY) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT; break;
    case WndClass::ListBox: message = WM_CTLCOLORLISTBOX; break;
    case WndClass::Button: message = IsPushButton(n->s) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC; break;
    case WndClass::Dialog:
      message = WM_CTLCOLORDLG;
      to = control;
      break;
    default: break;
  }
  if (!to) return c;
  CDC dc;
  LRESULT brush = SendMessageW(to, message, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(control));
  c.text = dc.m_textColor;
  c.back = dc.m_bkColor;
  c.bkMode = dc.m_bkMode;
  c.textSet = dc.m_textColorSet;
  c.backSet = dc.m_bkColorSet;
  c.brush = reinterpret_cast<HBRUSH>(brush);
  return c;
}

// Offers a queued message to PreTranslateMessage of the target and then of its ancestors before it
// is translated and dispatched. Only attached objects are asked, wrappers are passed over. The
// first TRUE swallows the message, and so does the target's destruction on the way.
void ProcessMessage(MSG& msg) {
  if (msg.hwnd) {
    if (!FindNode(msg.hwnd)) return;  // the window went away while the message waited
    try {
      for (HWND h = msg.hwnd; h;) {
        Node* n = FindNode(h);
        if (!n) return;
        // Read before the call, as PreTranslateMessage may destroy this window and its node.
        HWND parent = n->s.parent;
        if (n->object && n->object->PreTranslateMessage(&msg)) return;
        if (!FindNode(msg.hwnd)) return;
        h = parent;
      }
    } catch (...) {
      // PreTranslateMessage runs outside the catch in SendMessageW, so what it throws is reported
      // here and the message is dropped.
      ReportHandlerException(msg.hwnd, msg.message);
      return;
    }
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void PumpWindowMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // The quit message is posted again because this may run inside an outer message loop, which
    // must see it too in order to end.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    ProcessMessage(msg);
  }
}

// Id and code are each cut to 16 bits and packed into wParam: id 1001 with code 0x0300 travels as
// 0x030003E9.
LRESULT NotifyParentCommand(HWND control, UINT code) {
  Node* n = FindNode(control);
  if (!n || !n->s.parent) return 0;
  return SendMessageW(n->s.parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(n->s.id), static_cast<WORD>(code)),
                      reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, UINT code, NMHDR* hdr) {
  Node* n = FindNode(control);
  if (!n || !n->s.parent || !hdr) return 0;
  hdr->hwndFrom = control;
  hdr->idFrom = n->s.id;
  hdr->code = code;
  return SendMessageW(n->s.parent, WM_NOTIFY, n->s.id, reinterpret_cast<LPARAM>(hdr));
}

HWND ActiveModalWindow() {
  auto& stack = T().modalStack;
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if (FindNode(*it)) return *it;
  return nullptr;
}

// Walks a copy, newest first, since DestroyWindow edits topLevel and a WM_DESTROY handler may take
// other windows with it; a handle that has already gone is just refused. While a handler is
// running, the graveyard is left for the outermost SendMessageW to free.
void DestroyAllWindows() {
  auto top = T().topLevel;
  for (auto it = top.rbegin(); it != top.rend(); ++it) ::DestroyWindow(*it);
  T().modalStack.clear();
  T().focus = nullptr;
  if (T().depth == 0) T().graveyard.clear();
}

}  // namespace pf

namespace pf::detail {

WindowState* MutableState(HWND hwnd) {
  Node* n = FindNode(hwnd);
  return n ? &n->s : nullptr;
}

void MarkTreeChanged() { ++g_treeChanges; }

// Enters the node in the table and at the end of its parent's children, or of the top-level list,
// which fixes its place in the tab order. No message is sent. A parent handle that is not a window
// fails with nullptr instead of giving a top-level window.
HWND CreateWindowNode(WndClass kind, LPCWSTR text, DWORD style, DWORD exStyle, const RECT& rect, HWND parent, UINT id) {
  auto& t = T();
  if (parent && !FindNode(parent)) return nullptr;
  HWND h = reinterpret_cast<HWND>(t.nextHandle++);
  auto node = std::make_unique<Node>();
  node->s.handle = h;
  node->s.parent = parent;
  node->s.id = id;
  node->s.kind = kind;
  node->s.text = text ? text : L"";
  node->s.rect = rect;
  node->s.style = style;
  node->s.exStyle = exStyle;
  t.nodes[h] = std::move(node);
  if (parent)
    FindNode(parent)->s.children.push_back(h);
  else
    t.topLevel.push_back(h);
  MarkTreeChanged();
  // A list control gets a header child as wide as itself, made by a recursive call. The list must
  // already be in the table by then, because the call checks its parent and links the new child to
  // it.
  if (kind == WndClass::ListView) {
    RECT hr{0, 0, rect.right - rect.left, 24};
    HWND header = CreateWindowNode(WndClass::Header, L"", WS_CHILD | WS_VISIBLE, 0, hr, h, 0);
    FindNode(h)->s.header = header;
  }
  return h;
}

void PushModal(HWND hwnd) { T().modalStack.push_back(hwnd); }

void PopModal(HWND hwnd) {
  auto& s = T().modalStack;
  s.erase(std::remove(s.begin(), s.end(), hwnd), s.end());
}

// Steps back from the member to the nearest control with WS_GROUP, or to the first child, then
// collects forward until the next WS_GROUP. With children A (group), B, C and D (group), member C
// yields A, B and C. Controls of other kinds in that run are included, so callers filter the
// result.
std::vector<HWND> RadioGroupOf(HWND member) {
  std::vector<HWND> group;
  Node* n = FindNode(member);
  if (!n || !n->s.parent) return group;
  const auto& siblings = FindNode(n->s.parent)->s.children;
  auto self = std::find(siblings.begin(), siblings.end(), member);
  if (self == siblings.end()) return group;
  auto first = self;
  while (first != siblings.begin() && !(FindNode(*first)->s.style & WS_GROUP)) --first;
  for (auto it = first; it != siblings.end(); ++it) {
    if (it != first && (FindNode(*it)->s.style & WS_GROUP)) break;
    group.push_back(*it);
  }
  return group;
}

// The check changes before BN_CLICKED goes out, so the parent's handler reads the new state. Only
// the auto types change it; plain BS_CHECKBOX and BS_RADIOBUTTON leave that to the handler. A
// disabled button ignores the click, and a group box sends nothing.
void ClickButton(HWND button) {
  Node* n = FindNode(button);
  if (!n || n->s.kind != WndClass::Button || !n->s.IsEnabled()) return;
  switch (n->s.style & BS_TYPEMASK) {
    case BS_AUTOCHECKBOX: n->s.check = n->s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
    case BS_AUTO3STATE: n->s.check = (n->s.check + 1) % 3; break;
    case BS_AUTORADIOBUTTON:
      for (HWND h : RadioGroupOf(button)) {
        Node* r = FindNode(h);
        DWORD type = r->s.style & BS_TYPEMASK;
        if (r->s.kind == WndClass::Button && (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON))
          r->s.check = h == button ? BST_CHECKED : BST_UNCHECKED;
      }
      break;
    case BS_GROUPBOX: return;
    default: break;
  }
  n->s.dirty = true;
  // Kept as the last step: the handler may destroy the button, for instance by closing its dialog,
  // and n would then dangle.
  pf::NotifyParentCommand(button, BN_CLICKED);
}

}  // namespace pf::detail

// Runs the handler at once, nested inside any that is already running. The entry in current and
// the depth are undone after the catch, so they stay balanced when a handler throws; CWnd::Default
// reads the top entry. A handle that is not a window answers 0.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Node* n = FindNode(hwnd);
  if (!n) return 0;
  auto& t = T();
  CWnd* target = Target(n);
  ++t.depth;
  MSG m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  t.current.push_back(m);
  LRESULT r = 0;
  // What a handler throws ends that handler only: the window and the program go on.
  try {
    r = target->WindowProc(message, wParam, lParam);
  } catch (...) {
    r = ReportHandlerException(hwnd, message);
  }
  t.current.pop_back();
  // Only the outermost call frees destroyed wrappers, because an inner one may still have a member
  // function of such a wrapper below it on the stack.
  if (--t.depth == 0) t.graveyard.clear();
  return r;
}

BOOL IsWindow(HWND hwnd) { return FindNode(hwnd) != nullptr; }

BOOL IsWindowVisible(HWND hwnd) {
  Node* n = FindNode(hwnd);
  if (!n) return FALSE;
  for (; n; n = FindNode(n->s.parent))
    if (!n->s.IsVisible()) return FALSE;
  return TRUE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Node* n = FindNode(hwnd);
  return n && n->s.IsEnabled();
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Node* n = FindNode(hwnd);
  if (!n) return FALSE;
  BOOL wasDisabled = !n->s.IsEnabled();
  if (enable)
    n->s.style &= ~WS_DISABLED;
  else
    n->s.style |= WS_DISABLED;
  // Only a real change marks the window and sends WM_ENABLE. Disabling the focused window also
  // drops the focus, without a WM_KILLFOCUS.
  if (wasDisabled != !enable) {
    n->s.dirty = true;
    if (!enable && T().focus == hwnd) T().focus = nullptr;
    SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  }
  return wasDisabled;
}

// Returns the earlier visibility, not success. Minimising keeps WS_VISIBLE and sets only the
// iconic flag, so a minimised window still counts as visible, and hiding leaves that flag as it
// was. No message is sent for any of this.
BOOL ShowWindow(HWND hwnd, int cmd) {
  Node* n = FindNode(hwnd);
  if (!n) return FALSE;
  BOOL wasVisible = n->s.IsVisible();
  const bool wasIconic = n->s.iconic;
  switch (cmd) {
    case SW_HIDE: n->s.style &= ~WS_VISIBLE; break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      n->s.style |= WS_VISIBLE;
      n->s.iconic = true;
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      n->s.style |= WS_VISIBLE;
      n->s.iconic = false;
      break;
    default: n->s.style |= WS_VISIBLE; break;
  }
  if (n->s.IsVisible() != static_cast<bool>(wasVisible) || n->s.iconic != wasIconic) n->s.dirty = true;
  if (cmd == SW_HIDE && T().focus == hwnd) T().focus = nullptr;
  return wasVisible;
}

// The order matters: WM_DESTROY goes out while the window and its children still exist, then the
// children go, then timers, queued messages, focus and modal entry, then the node. The attached
// object's PostNcDestroy comes last, with m_hWnd already null.
BOOL DestroyWindow(HWND hwnd) {
  Node* n = FindNode(hwnd);
  if (!n || n->destroying) return FALSE;
  n->destroying = true;
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  n = FindNode(hwnd);
  if (!n) return TRUE;
  // A copy, as each child removes itself from the original list during its own destruction.
  auto children = n->s.children;
  for (HWND c : children) DestroyWindow(c);
  n = FindNode(hwnd);
  auto& t = T();
  pf::KillTimersOf(hwnd);
  pf::DropMessagesOf(hwnd);
  if (t.focus == hwnd) t.focus = nullptr;
  pf::detail::PopModal(hwnd);
  if (Node* p = FindNode(n->s.parent)) {
    auto& c = p->s.children;
    c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
  } else {
    t.topLevel.erase(std::remove(t.topLevel.begin(), t.topLevel.end(), hwnd), t.topLevel.end());
  }
  if (n->systemMenu) n->systemMenu->DestroyMenu();
  CWnd* object = n->object;
  // A window may be destroyed from inside its own wrapper's WindowProc, so the wrapper is parked
  // with a null handle rather than freed on the spot.
  if (n->wrapper) {
    n->wrapper->m_hWnd = nullptr;
    t.graveyard.push_back(std::move(n->wrapper));
  }
  t.nodes.erase(hwnd);
  pf::detail::MarkTreeChanged();
  if (t.depth == 0) t.graveyard.clear();
  if (object) {
    object->m_hWnd = nullptr;
    // Nothing touches the object after this call, so an override may delete it.
    object->PostNcDestroy();
  }
  return TRUE;
}

// Looks at direct children only, in list order, so the first one wins when several share an id.
HWND GetDlgItem(HWND parent, int id) {
  Node* n = FindNode(parent);
  if (!n) return nullptr;
  for (HWND c : n->s.children)
    if (FindNode(c)->s.id == static_cast<UINT>(id)) return c;
  return nullptr;
}

HWND GetParent(HWND hwnd) {
  Node* n = FindNode(hwnd);
  return n ? n->s.parent : nullptr;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!FindNode(hwnd)) return FALSE;
  SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L""));
  return TRUE;
}

int GetSystemMetrics(int index) { return index == SM_CXICON || index == SM_CYICON ? 32 : 0; }

// CDC

COLORREF CDC::SetTextColor(COLORREF c) {
  COLORREF old = m_textColor;
  m_textColor = c;
  m_textColorSet = true;
  return old;
}

COLORREF CDC::SetBkColor(COLORREF c) {
  COLORREF old = m_bkColor;
  m_bkColor = c;
  m_bkColorSet = true;
  return old;
}

int CDC::SetBkMode(int mode) {
  int old = m_bkMode;
  m_bkMode = mode;
  return old;
}

BOOL CDC::DrawIcon(int, int, HICON icon) { return icon != nullptr; }

// Making the paint context counts as painting: it clears the dirty mark, so an OnPaint that never
// calls Default still leaves the window up to date.
CPaintDC::CPaintDC(CWnd* wnd) {
  if (auto* s = pf::detail::MutableState(wnd ? wnd->m_hWnd : nullptr)) s->dirty = false;
}

// CWnd

CWnd::CWnd() = default;

CWnd::~CWnd() {
  Node* n = FindNode(m_hWnd);
  if (n && n->object == this) {
    // The derived parts are gone: the window's last messages go to a plain wrapper.
    n->object = nullptr;
    ::DestroyWindow(m_hWnd);
  }
  m_hWnd = nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd) { return pf::GetWindowObject(hwnd); }

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  Node* n = FindNode(hwnd);
  return n ? n->object : nullptr;
}

// From here on the handle's messages go to this object, and a wrapper made earlier stays in the
// node unused. It fails when a different object is attached, while attaching the same one again
// succeeds.
BOOL CWnd::SubclassWindow(HWND hwnd) {
  Node* n = FindNode(hwnd);
  if (!n || (n->object && n->object != this)) return FALSE;
  n->object = this;
  m_hWnd = hwnd;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  return parent ? SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id))) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  HWND h = m_hWnd;
  if (Node* n = FindNode(h); n && n->object == this) n->object = nullptr;
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::CreateControl(pf::WndClass kind, LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  HWND h = pf::detail::CreateWindowNode(kind, text, style, 0, rect, parent ? parent->m_hWnd : nullptr, id);
  if (!h) return FALSE;
  SubclassWindow(h);
  return TRUE;
}

BOOL CWnd::DestroyWindow() { return ::DestroyWindow(m_hWnd); }

pf::WindowState* CWnd::State() const { return pf::detail::MutableState(m_hWnd); }

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

int CWnd::GetDlgCtrlID() const {
  auto* s = State();
  return s ? static_cast<int>(s->id) : 0;
}

int CWnd::SetDlgCtrlID(int id) {
  auto* s = State();
  if (!s) return 0;
  int old = static_cast<int>(s->id);
  s->id = static_cast<UINT>(id);
  return old;
}

CWnd* CWnd::GetParent() const {
  auto* s = State();
  return s ? FromHandle(s->parent) : nullptr;
}

// Appends the window to the new list, so it becomes last in tab order there. The rect is not
// converted: its numbers now count from the new parent's origin. The result is the old parent, so
// nullptr can mean failure or a window that was top-level.
CWnd* CWnd::SetParent(CWnd* newParent) {
  Node* n = FindNode(m_hWnd);
  if (!n) return nullptr;
  HWND to = newParent ? newParent->m_hWnd : nullptr;
  if (to && !FindNode(to)) return nullptr;
  HWND old = n->s.parent;
  auto& t = T();
  if (Node* p = FindNode(old)) {
    auto& c = p->s.children;
    c.erase(std::remove(c.begin(), c.end(), m_hWnd), c.end());
  } else {
    t.topLevel.erase(std::remove(t.topLevel.begin(), t.topLevel.end(), m_hWnd), t.topLevel.end());
  }
  n->s.parent = to;
  if (Node* p = FindNode(to))
    p->s.children.push_back(m_hWnd);
  else
    t.topLevel.push_back(m_hWnd);
  pf::detail::MarkTreeChanged();
  return FromHandle(old);
}

// Siblings are the children of the same parent, or the top-level list for a window without one, in
// list order rather than by stacking. The window itself is in that list, so front() and back()
// exist. Owners are not tracked, so GW_OWNER gives nullptr.
CWnd* CWnd::GetWindow(UINT relation) const {
  Node* n = FindNode(m_hWnd);
  if (!n) return nullptr;
  if (relation == GW_CHILD) return n->s.children.empty() ? nullptr : FromHandle(n->s.children.front());
  if (relation == GW_OWNER) return nullptr;
  const auto& siblings = n->s.parent ? FindNode(n->s.parent)->s.children : T().topLevel;
  auto it = std::find(siblings.begin(), siblings.end(), m_hWnd);
  switch (relation) {
    case GW_HWNDFIRST: return FromHandle(siblings.front());
    case GW_HWNDLAST: return FromHandle(siblings.back());
    case GW_HWNDNEXT: return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : FromHandle(*(it + 1));
    case GW_HWNDPREV: return (it == siblings.begin() || it == siblings.end()) ? nullptr : FromHandle(*(it - 1));
    default: return nullptr;
  }
}

CWnd* CWnd::GetNextWindow(UINT relation) const { return GetWindow(relation == GW_HWNDPREV ? GW_HWNDPREV : GW_HWNDNEXT); }

CWnd* CWnd::GetTopLevelParent() const {
  Node* n = FindNode(m_hWnd);
  while (n && n->s.parent) n = FindNode(n->s.parent);
  return n ? FromHandle(n->s.handle) : nullptr;
}

BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }

BOOL CWnd::IsIconic() const {
  auto* s = State();
  return s && s->iconic;
}

void CWnd::SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }

void CWnd::GetWindowText(CString& text) const {
  auto* s = State();
  text = s ? CString(s->text) : CString();
}

int CWnd::GetWindowText(LPWSTR buffer, int maxCount) const {
  if (!buffer || maxCount <= 0) return 0;
  auto* s = State();
  std::wstring text = s ? s->text : std::wstring();
  // One place is kept for the terminator: with maxCount 4 the text "Hello" is cut to "Hel" and the
  // result is 3.
  size_t n = std::min(text.size(), static_cast<size_t>(maxCount - 1));
  std::copy_n(text.begin(), n, buffer);
  buffer[n] = L'\0';
  return static_cast<int>(n);
}

int CWnd::GetWindowTextLength() const {
  auto* s = State();
  return s ? static_cast<int>(s->text.size()) : 0;
}

void CWnd::SetDlgItemText(int id, LPCWSTR text) { ::SetWindowTextW(::GetDlgItem(m_hWnd, id), text); }

int CWnd::GetDlgItemText(int id, CString& text) const {
  auto* s = pf::GetWindowState(::GetDlgItem(m_hWnd, id));
  text = s ? CString(s->text) : CString();
  return text.GetLength();
}

void CWnd::CheckDlgButton(int id, UINT check) { ::SendMessageW(::GetDlgItem(m_hWnd, id), BM_SETCHECK, check, 0); }

UINT CWnd::IsDlgButtonChecked(int id) const {
  return static_cast<UINT>(::SendMessageW(::GetDlgItem(m_hWnd, id), BM_GETCHECK, 0, 0));
}

CWnd* CWnd::SetFocus() {
  auto& t = T();
  HWND old = t.focus;
  if (!FindNode(m_hWnd) || old == m_hWnd) return FromHandle(old);
  // Stored before any message goes out, so handlers already see the new owner. A WM_KILLFOCUS
  // handler may move the focus on or destroy this window, and WM_SETFOCUS is then not sent.
  t.focus = m_hWnd;
  if (FindNode(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(m_hWnd), 0);
  if (FindNode(m_hWnd) && t.focus == m_hWnd) SendMessageW(m_hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return FromHandle(old);
}

CWnd* CWnd::GetFocus() { return FromHandle(T().focus); }

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL) {
  auto* s = State();
  if (!s) return;
  bool resized = (s->rect.right - s->rect.left) != width || (s->rect.bottom - s->rect.top) != height;
  const bool moved = s->rect.left != x || s->rect.top != y;
  s->rect = RECT{x, y, x + width, y + height};
  if (moved || resized) s->dirty = true;
  if (s->header && resized)
    if (auto* h = pf::detail::MutableState(s->header)) {
      h->rect = RECT{0, 0, width, h->rect.bottom - h->rect.top};
      h->dirty = true;
    }
  // A pure move sends no WM_SIZE. Width and height are packed into 16 bits each, so negative
  // values are sent as 0.
  if (resized)
    SendMessage(WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(std::max(width, 0)), static_cast<WORD>(std::max(height, 0))));
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  if (rect) MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
  auto* s = State();
  if (!s) return FALSE;
  RECT r = s->rect;
  if (flags & SWP_NOMOVE) {
    x = r.left;
    y = r.top;
  }
  if (flags & SWP_NOSIZE) {
    cx = r.right - r.left;
    cy = r.bottom - r.top;
  }
  MoveWindow(x, y, cx, cy);
  if (flags & SWP_SHOWWINDOW) ShowWindow(SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  return TRUE;
}

void CWnd::GetWindowRect(LPRECT rect) const {
  auto* s = State();
  if (!rect) return;
  if (!s) {
    *rect = RECT{};
    return;
  }
  POINT o = ScreenOrigin(m_hWnd);
  *rect = RECT{o.x, o.y, o.x + (s->rect.right - s->rect.left), o.y + (s->rect.bottom - s->rect.top)};
}

void CWnd::GetClientRect(LPRECT rect) const {
  auto* s = State();
  if (!rect) return;
  *rect = s ? RECT{0, 0, s->rect.right - s->rect.left, s->rect.bottom - s->rect.top} : RECT{};
}

void CWnd::ScreenToClient(LPPOINT point) const {
  if (!point) return;
  POINT o = ScreenOrigin(m_hWnd);
  point->x -= o.x;
  point->y -= o.y;
}

void CWnd::ScreenToClient(LPRECT rect) const {
  if (!rect) return;
  POINT o = ScreenOrigin(m_hWnd);
  *rect = RECT{rect->left - o.x, rect->top - o.y, rect->right - o.x, rect->bottom - o.y};
}

void CWnd::ClientToScreen(LPPOINT point) const {
  if (!point) return;
  POINT o = ScreenOrigin(m_hWnd);
  point->x += o.x;
  point->y += o.y;
}

void CWnd::ClientToScreen(LPRECT rect) const {
  if (!rect) return;
  POINT o = ScreenOrigin(m_hWnd);
  *rect = RECT{rect->left + o.x, rect->top + o.y, rect->right + o.x, rect->bottom + o.y};
}

// Computes in screen coordinates and converts back for a child window. Over an owner with left
// edge 100 and width 400, a window 200 wide gets left = 100 + (400 - 200) / 2 = 200; one wider
// than the owner sticks out on both sides. Without an owner or a parent it stays where it is.
void CWnd::CenterWindow(CWnd* alternateOwner) {
  auto* s = State();
  if (!s) return;
  CWnd* over = alternateOwner ? alternateOwner : GetParent();
  if (!over) return;
  RECT o;
  over->GetWindowRect(&o);
  int w = s->rect.right - s->rect.left, h = s->rect.bottom - s->rect.top;
  POINT p{o.left + (o.right - o.left - w) / 2, o.top + (o.bottom - o.top - h) / 2};
  if (s->parent) FromHandle(s->parent)->ScreenToClient(&p);
  s->rect = RECT{p.x, p.y, p.x + w, p.y + h};
  s->dirty = true;
}

DWORD CWnd::GetStyle() const {
  auto* s = State();
  return s ? s->style : 0;
}

DWORD CWnd::GetExStyle() const {
  auto* s = State();
  return s ? s->exStyle : 0;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
  auto* s = State();
  if (!s) return FALSE;
  DWORD old = s->style;
  s->style = (s->style & ~remove) | add;
  if (old != s->style) s->dirty = true;
  return old != s->style;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT) {
  auto* s = State();
  if (!s) return FALSE;
  DWORD old = s->exStyle;
  s->exStyle = (s->exStyle & ~remove) | add;
  return old != s->exStyle;
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
  auto* s = State();
  if (!s) return nullptr;
  HICON& slot = bigIcon ? s->bigIcon : s->smallIcon;
  HICON old = slot;
  slot = icon;
  return old;
}

HICON CWnd::GetIcon(BOOL bigIcon) const {
  auto* s = State();
  return s ? (bigIcon ? s->bigIcon : s->smallIcon) : nullptr;
}

BOOL CWnd::SetMenu(CMenu* menu) {
  auto* s = State();
  if (!s) return FALSE;
  s->menu = menu ? menu->GetSafeHmenu() : nullptr;
  s->dirty = true;
  return TRUE;
}

CMenu* CWnd::GetMenu() const {
  auto* s = State();
  return s ? CMenu::FromHandle(s->menu) : nullptr;
}

// The menu belongs to the node, so callers must not free it. It is built again when its handle has
// been destroyed; with revert it is dropped, nullptr is returned and the next plain call makes a
// fresh one.
CMenu* CWnd::GetSystemMenu(BOOL revert) const {
  Node* n = FindNode(m_hWnd);
  if (!n) return nullptr;
  if (revert) {
    if (n->systemMenu) n->systemMenu->DestroyMenu();
    n->systemMenu.reset();
    return nullptr;
  }
  if (!n->systemMenu || !n->systemMenu->GetSafeHmenu()) {
    n->systemMenu = std::make_unique<CMenu>();
    pf::MakeSystemMenu(*n->systemMenu);
  }
  return n->systemMenu.get();
}

void CWnd::DrawMenuBar() {
  if (auto* s = State()) s->dirty = true;
  ++pf::g_redrawRequests;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

void CWnd::Invalidate(BOOL) {
  if (auto* s = State()) s->dirty = true;
  ++pf::g_redrawRequests;
}

void CWnd::InvalidateRect(LPCRECT, BOOL) { Invalidate(); }

BOOL CWnd::RedrawWindow(LPCRECT, void*, UINT) {
  Invalidate();
  return m_hWnd != nullptr;
}

void CWnd::UpdateWindow() {}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void* timerProc) {
  return m_hWnd ? ::SetTimer(m_hWnd, id, elapseMs, timerProc) : 0;
}

BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  if (!m_hWnd) return FALSE;
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return dx.m_bFailed ? FALSE : TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

// FALSE passes the message on to DefWindowProc. WM_COMMAND and WM_NOTIFY take routes of their own,
// since their handler depends on code and id; other messages are matched by number alone, which is
// why FindEntry gets zeros.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    *result = 0;
    return OnCommand(wParam, lParam);
  }
  if (message == WM_NOTIFY) return OnNotify(wParam, lParam, result);
  if (const auto* e = FindEntry(GetMessageMap(), message, 0, 0)) {
    *result = e->thunk(this, message, wParam, lParam, result);
    return TRUE;
  }
  return FALSE;
}

// The control's own attached object may take the command first through OnChildNotify; only then is
// this window's map searched. lParam holds the control's handle, and a command without one, such
// as a menu's, skips the first step.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (HWND control = reinterpret_cast<HWND>(lParam)) {
    if (CWnd* c = FromHandlePermanent(control)) {
      LRESULT r = 0;
      if (c->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
    }
  }
  if (const auto* e = FindEntry(GetMessageMap(), WM_COMMAND, code, id)) {
    LRESULT r = 0;
    e->thunk(this, WM_COMMAND, wParam, lParam, &r);
    return TRUE;
  }
  return FALSE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (!hdr) return FALSE;
  *result = 0;
  if (CWnd* c = FromHandlePermanent(hdr->hwndFrom))
    if (c->OnChildNotify(WM_NOTIFY, hdr->idFrom, lParam, result)) return TRUE;
  if (const auto* e = FindEntry(GetMessageMap(), WM_NOTIFY, hdr->code, static_cast<UINT>(hdr->idFrom))) {
    e->thunk(this, WM_NOTIFY, hdr->idFrom, lParam, result);
    return TRUE;
  }
  return FALSE;
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Repeats the innermost message with the arguments it was sent with, so values a handler changed
// in its own parameters have no effect. A nested send removes its entry on return, which makes the
// handler's own message the top one again. With no message in progress the answer is 0.
LRESULT CWnd::Default() {
  auto& cur = T().current;
  if (cur.empty()) return 0;
  MSG m = cur.back();
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  Node* n = FindNode(m_hWnd);
  if (!n) return 0;
  const HWND h = m_hWnd;
  auto& s = n->s;
  // EditDefault gets the first try at each message: when it returns true, its answer in r is final
  // and the switch below is skipped.
  if (LRESULT r = 0; pf::detail::EditDefault(h, message, wParam, lParam, r)) return r;
  switch (message) {
    case WM_SETTEXT: {
      const wchar_t* text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
      if (s.text != text) {
        s.text = text;
        s.dirty = true;
      }
      return TRUE;
    }
    case WM_CLOSE:
      // Closing a dialog becomes a command from its Cancel button, so the dialog's own cancel
      // handling decides what happens; other windows are destroyed directly.
      if (s.kind == pf::WndClass::Dialog)
        ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(h, IDCANCEL)));
      else
        ::DestroyWindow(h);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: ::SendMessageW(h, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ::ShowWindow(h, SW_MINIMIZE); break;
        case SC_RESTORE: ::ShowWindow(h, SW_RESTORE); break;
        default: break;
      }
      return 0;
    case WM_PAINT: s.dirty = false; return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETFOCUS:
      if (s.kind == pf::WndClass::Edit) pf::NotifyParentCommand(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s.kind == pf::WndClass::Edit) pf::NotifyParentCommand(h, EN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN:
      if (s.kind == pf::WndClass::Button && wParam == VK_SPACE) pf::detail::ClickButton(h);
      return 0;
    case WM_LBUTTONDOWN:
      if (!s.IsEnabled()) return 0;
      // Press and release work as a pair: a button clicks only when the press reached it, and a
      // disabled one returns above without recording it.
      if (s.kind == pf::WndClass::Button) n->buttonPressed = true;
      if (s.kind == pf::WndClass::Button || s.kind == pf::WndClass::Edit || s.kind == pf::WndClass::ComboBox ||
          s.kind == pf::WndClass::ListView || s.kind == pf::WndClass::Tree || s.kind == pf::WndClass::ListBox ||
          s.kind == pf::WndClass::Tab)
        SetFocus();
      return 0;
    case WM_LBUTTONUP:
      if (n->buttonPressed) {
        n->buttonPressed = false;
        pf::detail::ClickButton(h);
      }
      return 0;
    case BM_CLICK: pf::detail::ClickButton(h); return 0;
    case BM_GETCHECK: return s.check;
    case BM_SETCHECK:
      if (s.check != static_cast<int>(wParam)) {
        s.check = static_cast<int>(wParam);
        s.dirty = true;
      }
      return 0;
    default: return 0;
  }
}

// The base handlers pass the message to default processing, so an override that calls its base
// keeps the built-in effect; OnClose, for example, still cancels a dialog.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return nullptr; }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return nullptr; }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) {}

// The root of the map chain: its table holds only the end marker and it has no base, which stops
// the walk in FindEntry.
const pf::MessageMap* CWnd::GetThisMessageMap() {
  static const pf::MsgMapEntry entries[] = {{0, 0, 0, 0, nullptr}};
  static const pf::MessageMap map{nullptr, entries};
  return &map;
}

const pf::MessageMap* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

namespace {

// Dispatched messages go to their window; thread messages (no window) have no receiver here.
const bool g_dispatcherInstalled = [] {
  pf::SetMessageDispatcher([](const MSG& m) -> LRESULT {
    if (!m.hwnd) return 0;
    return ::SendMessageW(m.hwnd, m.message, m.wParam, m.lParam);
  });
  return true;
}();

}  // namespace
