// User input turned into messages, each processed at once as the loop would (pre-translation, then dispatch).
#include "mfc/Input.h"
#include "mfc/Controls.h"
#include "mfc/LayerInternal.h"
#include "mfc/Menu.h"
#include "win32/Clock.h"

#include <algorithm>

namespace pf::input {

namespace {

// Plays clicks, keys and choices on a window as messages run to their end by pf::ProcessMessage,
// so the handlers are done when a call returns. A typical control function checks that the window
// can be reached and has the right kind, delivers the press, then changes the control's state and
// notifies the parent. A handler may destroy the window or alter its contents, so state is fetched
// and tested again after a delivery.
void Deliver(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  MSG m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  pf::ProcessMessage(m);
}

// A dead handle has no state and gives false, so after true a caller may read GetWindowState(h)
// without a null test until it delivers something.
bool Reachable(HWND h, WndClass kind) {
  const auto* s = GetWindowState(h);
  return s && s->kind == kind && IsReachable(h);
}

UINT g_modifiers = 0;

// Modifiers held for the span of one key's messages.
class HeldKeys {
 public:
  // The earlier value is kept rather than taken as 0, since a handler may play another key: within
  // a Ctrl key (2) a nested Shift key (1) reads 1, and 2 is back when it ends.
  explicit HeldKeys(UINT modifiers) : m_saved(g_modifiers) { g_modifiers = modifiers; }
  ~HeldKeys() { g_modifiers = m_saved; }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

 private:
  UINT m_saved;
};

// The caret may lie before the anchor; the pair is passed on unsorted.
bool SelectInEdit(HWND edit, size_t anchor, size_t caret) {
  if (!IsWindow(edit)) return false;
  ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(anchor), static_cast<LPARAM>(caret));
  return true;
}

}  // namespace

UINT HeldModifiers() { return g_modifiers; }

bool ClickButton(HWND button) {
  if (!Reachable(button, WndClass::Button)) return false;
  Deliver(button, WM_LBUTTONDOWN);
  if (IsWindow(button)) Deliver(button, WM_LBUTTONUP);
  return true;
}

bool KeyDown(HWND target, UINT vk, UINT modifiers) {
  if (!IsReachable(target)) return false;
  HeldKeys held(modifiers);
  Deliver(target, WM_KEYDOWN, vk);
  // Virtual key codes of letters equal their capitals, so Ctrl+A gives 65 - 65 + 1 = 1 and Ctrl+Z
  // gives 26.
  if ((modifiers & kCtrl) && vk >= 'A' && vk <= 'Z' && IsWindow(target)) Deliver(target, WM_CHAR, vk - 'A' + 1);
  if (IsWindow(target)) Deliver(target, WM_KEYUP, vk);
  return true;
}

bool TypeChar(HWND target, wchar_t ch) {
  if (!IsReachable(target)) return false;
  Deliver(target, WM_CHAR, static_cast<WPARAM>(ch));
  return true;
}

bool SetFocus(HWND target) {
  if (!IsReachable(target)) return false;
  CWnd::FromHandle(target)->SetFocus();
  return true;
}

bool TabFocus(HWND target) {
  if (!SetFocus(target)) return false;
  const auto* s = GetWindowState(target);
  // A focus handler may have sent the focus elsewhere; the result is true even then, but nothing
  // is selected.
  if (s && s->kind == WndClass::Edit && GetFocusWindow() == target) SelectInEdit(target, 0, s->text.size());
  return true;
}

// A null or empty text just clears the edit. False can also mean that a handler destroyed the edit
// partway through the typing.
bool TypeText(HWND edit, const wchar_t* text) {
  if (!Reachable(edit, WndClass::Edit)) return false;
  Deliver(edit, WM_LBUTTONDOWN);
  // The whole old text selected and removed, then the new one typed.
  if (IsWindow(edit) && !GetWindowState(edit)->text.empty()) {
    SelectInEdit(edit, 0, GetWindowState(edit)->text.size());
    // With everything selected one backspace is enough: "abc" is selected from 0 to 3 and goes
    // with a single character message.
    Deliver(edit, WM_CHAR, VK_BACK);
  }
  for (const wchar_t* p = text; p && *p && IsWindow(edit); ++p) Deliver(edit, WM_CHAR, static_cast<WPARAM>(*p));
  return IsWindow(edit);
}

bool PressEdit(HWND edit, const CharAtMouse& at, bool extend) {
  if (!Reachable(edit, WndClass::Edit)) return false;
  Deliver(edit, WM_LBUTTONDOWN);
  const auto* s = GetWindowState(edit);
  if (!s) return false;
  // The callback must leave the edit alive, as selAnchor is read after it. With anchor 2 and index
  // 5, extend selects 2 to 5; without it both ends are 5 and only the caret is placed.
  const size_t index = at();
  return SelectInEdit(edit, extend ? s->selAnchor : index, index);
}

// The anchor stays and only the caret's end moves: anchor 4 and index 1 select backwards from 4 to
// 1.
bool DragEdit(HWND edit, size_t index) {
  if (!Reachable(edit, WndClass::Edit)) return false;
  Deliver(edit, WM_MOUSEMOVE);
  const auto* s = GetWindowState(edit);
  return s && SelectInEdit(edit, s->selAnchor, index);
}

bool DoubleClickEdit(HWND edit, const CharAtMouse& at) {
  if (!Reachable(edit, WndClass::Edit)) return false;
  Deliver(edit, WM_LBUTTONDBLCLK);
  const auto* s = GetWindowState(edit);
  if (!s) return false;
  const auto [lo, hi] = detail::EditWordAt(s->text, at());
  return SelectInEdit(edit, lo, hi);
}

bool ScrollTo(HWND view, int top) {
  const auto* s = GetWindowState(view);
  if (!s || !IsReachable(view) ||
      (s->kind != WndClass::ListView && s->kind != WndClass::ListBox && s->kind != WndClass::Tree))
    return false;
  auto* ms = detail::MutableState(view);
  // The last page stays full: with 100 rows and 20 in view, a top of 95 becomes 80. When all rows
  // fit, the difference is negative and the inner max makes it 0, keeping clamp's bounds in order.
  ms->topIndex = std::clamp(top, 0, std::max(0, RowCount(view) - RowsInView(view)));
  ms->dirty = true;
  return true;
}

bool ResizeListColumn(HWND list, int column, int width) {
  const auto* s = GetWindowState(list);
  if (!Reachable(list, WndClass::ListView) || column < 0 || column >= static_cast<int>(s->columns.size())) return false;
  if (s->header) Deliver(s->header, WM_MOUSEMOVE);
  if (!IsWindow(list)) return false;
  detail::SetColumnWidthByUser(list, column, width);
  return true;
}

bool FitListColumn(HWND list, int column) {
  const auto* s = GetWindowState(list);
  if (!Reachable(list, WndClass::ListView) || column < 0 || column >= static_cast<int>(s->columns.size())) return false;
  if (s->header) Deliver(s->header, WM_LBUTTONDBLCLK);
  if (!IsWindow(list)) return false;
  // Measured after the double click is delivered, so texts changed by its handlers count.
  detail::SetColumnWidthByUser(list, column, detail::FittedColumnWidth(list, column));
  return true;
}

bool ToggleListCheck(HWND list, int row) {
  if (!Reachable(list, WndClass::ListView)) return false;
  const auto* s = GetWindowState(list);
  if (!(s->listExStyle & LVS_EX_CHECKBOXES) || row < 0 || row >= static_cast<int>(s->items.size())) return false;
  Deliver(list, WM_LBUTTONDOWN);
  s = GetWindowState(list);
  if (!s || row >= static_cast<int>(s->items.size())) return false;
  const bool checked = s->IsChecked(row);
  // State image 2 is the checked box and 1 the empty one, so a checked row is given 1. The result
  // is true even if the parent refuses the change.
  detail::ChangeListItemState(list, row, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), LVIS_STATEIMAGEMASK);
  return true;
}

// Only the upper bound is tested, so row -1 passes: it leaves the rows' selection as it is and
// reaches the parent as iItem.
bool ClickListRow(HWND list, int row, UINT code) {
  if (!Reachable(list, WndClass::ListView)) return false;
  const auto* s = GetWindowState(list);
  if (row >= static_cast<int>(s->items.size())) return false;
  Deliver(list, code == NM_RCLICK ? WM_RBUTTONDOWN : WM_LBUTTONDOWN);
  if (!IsWindow(list)) return false;
  auto* ctl = static_cast<CListCtrl*>(CWnd::FromHandle(list));
  if (row >= 0) {
    // The count is asked again on each pass, since a handler of the state changes may delete rows.
    for (int i = 0; i < ctl->GetItemCount(); ++i)
      if (i != row) detail::ChangeListItemState(list, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    detail::ChangeListItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  NMITEMACTIVATE nm;
  nm.iItem = row;
  // A double click reports NM_CLICK first, and NM_DBLCLK only if that handler left the list
  // standing.
  NotifyParent(list, code == NM_DBLCLK ? NM_CLICK : code, &nm.hdr);
  if (code == NM_DBLCLK && IsWindow(list)) {
    NMITEMACTIVATE dbl;
    dbl.iItem = row;
    NotifyParent(list, NM_DBLCLK, &dbl.hdr);
  }
  return true;
}

bool SelectComboItem(HWND combo, int index) {
  if (!Reachable(combo, WndClass::ComboBox)) return false;
  auto* s = detail::MutableState(combo);
  if (index < 0 || index >= static_cast<int>(s->strings.size())) return false;
  Deliver(combo, WM_LBUTTONDOWN);
  if (!(s = detail::MutableState(combo)) || index >= static_cast<int>(s->strings.size())) return false;
  s->curSel = index;
  s->dirty = true;
  // Sent after curSel is stored, so the handler finds the new choice; picking the current entry
  // again notifies too.
  NotifyParentCommand(combo, CBN_SELCHANGE);
  return true;
}

bool SelectListBoxItem(HWND listBox, int index) {
  if (!Reachable(listBox, WndClass::ListBox)) return false;
  auto* s = detail::MutableState(listBox);
  if (index < 0 || index >= static_cast<int>(s->strings.size())) return false;
  Deliver(listBox, WM_LBUTTONDOWN);
  if (!(s = detail::MutableState(listBox)) || index >= static_cast<int>(s->strings.size())) return false;
  s->curSel = index;
  s->dirty = true;
  NotifyParentCommand(listBox, LBN_SELCHANGE);
  return true;
}

bool SelectTab(HWND tab, int index) {
  if (!Reachable(tab, WndClass::Tab)) return false;
  const auto* s = GetWindowState(tab);
  if (index < 0 || index >= static_cast<int>(s->tabs.size())) return false;
  Deliver(tab, WM_LBUTTONDOWN);
  s = GetWindowState(tab);
  if (!s || index >= static_cast<int>(s->tabs.size()) || s->curSel == index) return s != nullptr;
  NMHDR changing;
  if (NotifyParent(tab, TCN_SELCHANGING, &changing) != 0) return true;  // refused: the tab stays
  // The TCN_SELCHANGING handler may have removed tabs, so state and index are checked once more
  // before curSel is stored.
  auto* ms = detail::MutableState(tab);
  if (!ms || index >= static_cast<int>(ms->tabs.size())) return false;
  ms->curSel = index;
  ms->dirty = true;
  NMHDR changed;
  NotifyParent(tab, TCN_SELCHANGE, &changed);
  return true;
}

bool SelectTreeItem(HWND tree, HTREEITEM item) {
  if (!Reachable(tree, WndClass::Tree) || !GetWindowState(tree)->FindTreeItem(item)) return false;
  Deliver(tree, WM_LBUTTONDOWN);
  auto* s = detail::MutableState(tree);
  if (!s || !s->FindTreeItem(item) || s->treeSelection == item) return s != nullptr;
  NMTREEVIEW nm;
  nm.action = TVC_BYMOUSE;
  // The old item is noted now, because treeSelection already holds the new one when TVN_SELCHANGED
  // goes out.
  nm.itemOld.hItem = s->treeSelection;
  nm.itemNew.hItem = item;
  if (NotifyParent(tree, TVN_SELCHANGING, &nm.hdr) != 0) return true;
  s = detail::MutableState(tree);
  if (!s || !s->FindTreeItem(item)) return false;
  s->treeSelection = item;
  s->dirty = true;
  NMTREEVIEW done = nm;
  NotifyParent(tree, TVN_SELCHANGED, &done.hdr);
  return true;
}

// A selection refused through TVN_SELCHANGING still counts as a click here, so NM_DBLCLK follows
// it.
bool DoubleClickTreeItem(HWND tree, HTREEITEM item) {
  if (!SelectTreeItem(tree, item) || !IsWindow(tree)) return false;
  NMHDR nm;
  NotifyParent(tree, NM_DBLCLK, &nm);
  return true;
}

bool PickDate(HWND picker, const SYSTEMTIME& date) {
  if (!Reachable(picker, WndClass::DateTime) || !IsValidSystemTime(date)) return false;
  Deliver(picker, WM_LBUTTONDOWN);
  auto* s = detail::MutableState(picker);
  if (!s) return false;
  s->time = date;
  s->dirty = true;
  NMDATETIMECHANGE nm;
  nm.st = date;
  NotifyParent(picker, DTN_DATETIMECHANGE, &nm.nmhdr);
  return true;
}

bool ChooseMenuCommand(HWND window, UINT id) {
  if (!IsReachable(window)) return false;
  const auto* s = GetWindowState(window);
  if (!s->menu) return false;
  ::SendMessageW(window, WM_SYSCOMMAND, SC_MOUSEMENU, 0);
  if (!(s = GetWindowState(window)) || !s->menu) return false;
  HMENU bar = s->menu;
  ::SendMessageW(window, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  if (!(s = GetWindowState(window)) || !s->menu) return false;
  bar = s->menu;
  // The popup of the bar that holds the command opens.
  const MenuState* m = GetMenuData(bar);
  // Only the bar's popup that holds the command, at whatever depth, is announced; a command
  // standing on the bar itself announces none. The break also keeps m from being read again after
  // a handler that may have destroyed that menu.
  for (size_t pos = 0; m && pos < m->items.size(); ++pos) {
    HMENU popup = m->items[pos].popup;
    if (!popup || !FindMenuCommand(popup, id, nullptr, nullptr)) continue;
    ::SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(static_cast<WORD>(pos), FALSE));
    break;
  }
  if (!(s = GetWindowState(window)) || !s->menu) return false;
  HMENU holder = nullptr;
  int position = -1;
  // Looked up afresh after the handlers. The position counts within holder, which may be a nested
  // popup, so the state is asked of holder, not of the bar.
  if (!FindMenuCommand(s->menu, id, &holder, &position)) return false;
  if (CMenu::FromHandle(holder)->GetMenuState(static_cast<UINT>(position), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED))
    return false;
  Deliver(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
  return true;
}

bool ChooseSystemCommand(HWND window, UINT id) {
  if (!IsReachable(window)) return false;
  CMenu* menu = CWnd::FromHandle(window)->GetSystemMenu(FALSE);
  if (!menu) return false;
  ::SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu->GetSafeHmenu()), MAKELPARAM(0, TRUE));
  if (!IsWindow(window)) return false;
  menu = CWnd::FromHandle(window)->GetSystemMenu(FALSE);
  UINT state = menu->GetMenuState(id, MF_BYCOMMAND);
  // 0xFFFFFFFF is GetMenuState's answer for an id the menu does not hold.
  if (state == 0xFFFFFFFFu || (state & (MF_GRAYED | MF_DISABLED))) return false;
  Deliver(window, WM_SYSCOMMAND, id, 0);
  return true;
}

// Needs an existing window, not a reachable one. True says that WM_CLOSE was delivered; a handler
// may have kept the window open.
bool CloseWindow(HWND window) {
  if (!IsWindow(window)) return false;
  Deliver(window, WM_CLOSE);
  return true;
}

}  // namespace pf::input
