// Maps input at view points to the layer's input calls: hit testing, then one case per control class.
#include "display/UserInput.h"
#include "mfc/Controls.h"
#include "mfc/Input.h"
#include "mfc/Wnd.h"

#include <algorithm>
#include <functional>

namespace pf::display {

namespace {

// Turns mouse, wheel, key and text events into calls on the control layer, and keeps the state
// that lasts between events: open menus, the dropped combo, the pressed button and running drags.
// Each event is offered to the topmost thing first, so an open menu comes before a dropped combo
// list, and both come before the windows below. What remains goes to the control under the pointer
// or to the focused one. Calls into the layer can run the program's own handlers, which may
// destroy windows or change menus. Handles are therefore tested again and state is fetched again
// after such calls.
const WindowState* S(HWND h) { return GetWindowState(h); }

// Group boxes share the Button class but cannot be pressed. The button type is a number in the low
// style bits, not a flag, hence the mask before comparing.
bool IsPushLike(const WindowState& s) {
  return s.kind == WndClass::Button && (s.style & BS_TYPEMASK) != BS_GROUPBOX;
}

bool IsDescendantOrSelf(HWND h, HWND ancestor) {
  for (const WindowState* s = S(h); s; s = S(s->parent))
    if (s->handle == ancestor) return true;
  return false;
}

// Climbs to the window without a parent; an unknown handle gives null.
HWND TopOf(HWND h) {
  const WindowState* s = S(h);
  while (s && s->parent) s = S(s->parent);
  return s ? s->handle : nullptr;
}

// Controls a user reaches with Tab inside `parent`, in creation order, descending into child dialogs and windows.
void CollectTabStops(HWND parent, std::vector<HWND>& out) {
  const WindowState* p = S(parent);
  if (!p) return;
  for (HWND c : p->children) {
    const WindowState* s = S(c);
    // Skipping here also skips the children, so nothing inside a hidden or disabled container
    // becomes a stop.
    if (!s || !s->IsVisible() || !s->IsEnabled()) continue;
    // A container is never a stop itself, even with WS_TABSTOP; only what it holds can be.
    const bool container = s->kind == WndClass::Dialog || s->kind == WndClass::Window;
    if (!container && (s->style & WS_TABSTOP)) out.push_back(c);
    if (!s->children.empty()) CollectTabStops(c, out);
  }
}

// A tab chosen by the user, with the row scrolled to show it.
void SelectTabInView(HWND tab, int index) {
  // The window is tested again because a handler of the tab change may have destroyed it.
  if (pf::input::SelectTab(tab, index) && ::IsWindow(tab)) ClampTabScroll(tab);
}

// Separators count as disabled, so they can neither be chosen nor open a submenu.
bool IsItemEnabled(const MenuItemState& it) { return !(it.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)); }

}  // namespace

InputRouter& Router() {
  static InputRouter r;
  return r;
}

// Forgets all input state without notifying anyone. The pointer is parked outside the view, and
// tooltips stay hidden until it moves.
void InputRouter::Reset() {
  m_menus.clear();
  m_barIndex = -1;
  m_menuOwner = nullptr;
  m_tracking = false;
  m_trackResult = 0;
  m_pressed = m_dropped = m_hot = nullptr;
  m_editDrag = nullptr;
  m_columnDrag = ColumnDrag{};
  m_thumbDrag = ThumbDrag{};
  m_mouse = POINT{-1, -1};
  m_tipHidden = true;
}

// Menus

void InputRouter::OpenBarPopup(HWND top, int index) {
  const WindowState* s = S(top);
  if (!s || !s->menu) return;
  auto slots = MenuBarSlots(top);
  if (index < 0 || index >= static_cast<int>(slots.size())) return;
  // A negative index means that the bar is not open yet. Sliding from one title to the next skips
  // these two messages, so the owner gets them once per opening.
  if (m_barIndex < 0) {
    // What the system sends before a menu bar opens: the owner may gray items in its system-command handler.
    ::SendMessageW(top, WM_SYSCOMMAND, SC_MOUSEMENU, 0);
    if (!(s = S(top)) || !s->menu) return CloseMenus();
    ::SendMessageW(top, WM_INITMENU, reinterpret_cast<WPARAM>(s->menu), 0);
  }
  // Fetched again because the WM_INITMENU handler may have replaced the menu or shortened it; the
  // index is checked against the new item count for the same reason.
  s = S(top);
  const MenuState* bar = s && s->menu ? GetMenuData(s->menu) : nullptr;
  if (!bar || index >= static_cast<int>(bar->items.size())) return CloseMenus();
  m_menus.clear();
  m_menuOwner = top;
  m_barIndex = index;
  HMENU popup = bar->items[static_cast<size_t>(index)].popup;
  if (!popup) return;  // a command straight on the bar: chosen on release
  // The about-to-open hook: the owner fixes check marks and grayed items before the popup shows.
  ::SendMessageW(top, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(static_cast<WORD>(index), FALSE));
  // The owner's handler may have destroyed the popup while preparing it.
  if (!GetMenuData(popup)) return CloseMenus();
  const RECT& slot = slots[static_cast<size_t>(index)].rect;
  m_menus.push_back(OpenMenu{popup, PopupRect(popup, POINT{slot.left, slot.bottom}), -1});
}

void InputRouter::OpenSubmenu(size_t level, int item) {
  if (level >= m_menus.size()) return;
  // Keeps the menus up to the item's own and drops deeper ones. With three open and level 0 given,
  // one remains and the new submenu becomes level 1.
  m_menus.resize(level + 1);
  const MenuState* m = GetMenuData(m_menus[level].menu);
  if (!m || item < 0 || item >= static_cast<int>(m->items.size())) return;
  HMENU sub = m->items[static_cast<size_t>(item)].popup;
  if (!sub || !IsItemEnabled(m->items[static_cast<size_t>(item)])) return;
  if (m_menuOwner)
    ::SendMessageW(m_menuOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub),
                   MAKELPARAM(static_cast<WORD>(item), FALSE));
  // The owner's handler may have closed the menus, so the level is checked again before it is used
  // as an index.
  if (!GetMenuData(sub) || level >= m_menus.size()) return;
  RECT at = PopupItemRect(m_menus[level].menu, m_menus[level].rect, item);
  m_menus.push_back(OpenMenu{sub, PopupRect(sub, POINT{at.right, at.top - 2}), -1});
}

void InputRouter::ChooseMenuItem(size_t level, int item) {
  if (level >= m_menus.size()) return;
  const MenuState* m = GetMenuData(m_menus[level].menu);
  if (!m || item < 0 || item >= static_cast<int>(m->items.size())) return;
  // A copy, so the item's id and flags stay valid whatever happens to the menu's list.
  const MenuItemState it = m->items[static_cast<size_t>(item)];
  if (it.popup) return OpenSubmenu(level, item);
  if (!IsItemEnabled(it)) return;  // a grayed item stays open and does nothing, as on the real system
  // Owner and tracking flag are read before CloseMenus, which clears both.
  HWND owner = m_menuOwner;
  const bool tracking = m_tracking;
  CloseMenus(it.id);
  // A tracked popup reports its choice through m_trackResult instead. The command is posted, so
  // its handler runs later from the message queue and not inside this mouse or key event.
  if (!tracking && owner && ::IsWindow(owner))
    ::PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(it.id), 0), 0);
}

void InputRouter::CloseMenus(UINT trackResult) {
  m_menus.clear();
  m_barIndex = -1;
  m_menuOwner = nullptr;
  // The result is stored only for a tracked popup; for a bar menu the argument has no effect.
  if (m_tracking) {
    m_tracking = false;
    m_trackResult = trackResult;
  }
}

void InputRouter::TrackPopup(HMENU menu, POINT at, HWND owner) {
  // Starts the tracking and returns without waiting; the end shows when m_tracking turns false,
  // with the chosen id in m_trackResult.
  CloseCombo();
  m_menus.clear();
  m_barIndex = -1;
  m_menuOwner = owner;
  m_tracking = true;
  m_trackResult = 0;
  // Tracking is already on at this point, so CloseMenus also ends it and a missing menu does not
  // leave the flag set.
  if (!GetMenuData(menu)) return CloseMenus();
  m_menus.push_back(OpenMenu{menu, PopupRect(menu, at), -1});
}

bool InputRouter::MenuMouseDown(POINT p) {
  // Both are tested because a bar title without a popup sets m_barIndex while m_menus stays empty.
  // True as the return value means the press is used up.
  if (m_menus.empty() && m_barIndex < 0) return false;
  // Deepest menu first, since a submenu may lie over its parent.
  for (size_t level = m_menus.size(); level-- > 0;) {
    if (!Contains(m_menus[level].rect, p)) continue;
    ChooseMenuItem(level, PopupItemAt(m_menus[level].menu, m_menus[level].rect, p));
    // Leaves the loop at once: the choice may have emptied or resized m_menus.
    return true;
  }
  // On the bar of the same window: another title switches, the open one closes.
  if (m_barIndex >= 0 && m_menuOwner)
    for (const MenuSlot& slot : MenuBarSlots(m_menuOwner))
      if (Contains(slot.rect, p)) {
        if (slot.index == m_barIndex) CloseMenus();
        else OpenBarPopup(m_menuOwner, slot.index);
        return true;
      }
  CloseMenus();  // a press elsewhere only dismisses the menu
  return true;
}

// Combo drop-down

void InputRouter::CloseCombo() {
  // The open state is kept twice, here and in the combo's view state, and the two must change
  // together.
  if (m_dropped) ViewOf(m_dropped).dropped = false;
  m_dropped = nullptr;
}

bool InputRouter::ComboMouseDown(POINT p) {
  if (!m_dropped) return false;
  HWND combo = m_dropped;
  if (!::IsWindow(combo)) {
    // The view state of a destroyed combo is left alone. Returning false lets the press carry on
    // to the windows.
    m_dropped = nullptr;
    return false;
  }
  if (ComboDropScrollMouseDown(combo, p)) return true;  // the list stays open while it is scrolled
  // The hit test runs while the list is still open and scrolled. The list is then closed before
  // the selection, whose handlers should find no open list; a press outside gives a negative item
  // and selects nothing.
  int item = ComboItemAt(combo, p);
  CloseCombo();
  if (item >= 0) pf::input::SelectComboItem(combo, item);
  // Any press while the list is open closes it and goes no further.
  return true;
}

// Mouse

void InputRouter::MouseDown(POINT p, Mouse button, int clicks) {
  m_tipHidden = true;
  // Menus and the combo list lie over the windows, so they get the press before any window is
  // looked up.
  if (MenuMouseDown(p)) return;
  if (ComboMouseDown(p)) return;
  HWND top = InputTop();
  if (!top) return;
  Frame f = FrameOf(top);
  if (!Contains(f.outer, p)) return;  // below a modal window nothing takes input
  if (!::IsWindowEnabled(top)) return;
  if (button == Mouse::Left && Contains(f.closeBox, p)) {
    pf::input::CloseWindow(top);
    return;
  }
  if (button == Mouse::Left && Contains(f.menuBar, p)) {
    for (const MenuSlot& slot : MenuBarSlots(top))
      if (Contains(slot.rect, p)) OpenBarPopup(top, slot.index);
    return;
  }
  if (!Contains(f.client, p)) return;
  HWND target = ChildAt(top, p);
  // The window can be enabled while the control or one of its containers is not, so the target
  // gets its own check after the hit test.
  if (!target) return;
  if (!IsReachable(target)) return;  // a disabled window takes no input
  ControlMouseDown(target, p, button, clicks);
}

void InputRouter::ControlMouseDown(HWND target, POINT p, Mouse button, int clicks) {
  const WindowState* s = S(target);
  if (!s) return;
  const bool left = button == Mouse::Left;
  // The bar lies inside the control's own rectangle, so it is tested before rows and items.
  if (left && ScrollBarMouseDown(target, p)) return;
  switch (s->kind) {
    case WndClass::Button:
      if (left && IsPushLike(*s)) m_pressed = target;  // clicked on release over the same button
      return;
    case WndClass::Edit: {
      if (!left) return;
      // A multi-line edit just takes the focus; caret placement and drag selection below are for
      // single-line ones.
      if (s->style & ES_MULTILINE) {
        pf::input::SetFocus(target);
        return;
      }
      // Passed as a function, so the character position is worked out when the layer asks for it.
      // It captures by value and does not depend on `s`.
      const auto at = [target, x = static_cast<int>(p.x)] { return EditCharAt(target, x); };
      if (clicks == 2) {
        pf::input::DoubleClickEdit(target, at);
      } else if (pf::input::PressEdit(target, at)) {
        m_editDrag = target;  // the selection follows the mouse until the button goes up
      }
      return;
    }
    case WndClass::Static:
      if (left) pf::NotifyParentCommand(target, 0 /* STN_CLICKED */);
      return;
    case WndClass::ComboBox:
      if (!left) return;
      // Focus comes first; its handlers may destroy the combo, hence the test before the list
      // opens. An empty combo takes the focus but does not open.
      pf::input::SetFocus(target);
      if (::IsWindow(target) && !s->strings.empty()) {
        m_dropped = target;
        ViewState& v = ViewOf(target);
        v.dropped = true;
        v.hotItem = S(target)->curSel;
        // Starts the list so that the selected item is visible. If eight rows fit and item 10 of
        // 20 is selected, the first row is 10 - 7 = 3 and the selection is the last row shown. No
        // selection (-1) starts at row 0.
        v.scrollRow = std::clamp(S(target)->curSel - (kComboDropRows - 1), 0,
                                 std::max(0, static_cast<int>(S(target)->strings.size()) - kComboDropRows));
      }
      return;
    case WndClass::ListBox: {
      if (!left) return;
      int i = ListBoxItemAt(target, p);
      if (i >= 0) pf::input::SelectListBoxItem(target, i);
      else pf::input::SetFocus(target);
      // A double click selects first and then notifies, so the parent's handler finds the item
      // already selected.
      if (clicks == 2 && i >= 0 && ::IsWindow(target)) pf::NotifyParentCommand(target, LBN_DBLCLK);
      return;
    }
    case WndClass::ListView: {
      // Dividers go before rows; a double click fits the column, a single press starts a drag.
      if (const int divider = ListDividerAt(target, p); left && divider >= 0) {
        if (clicks == 2) {
          pf::input::FitListColumn(target, divider);
        } else {
          // Remembers the press position and the width at that moment, so that each move computes
          // the width from the start and rounding or clamping cannot add up.
          m_columnDrag = ColumnDrag{target, divider, static_cast<int>(p.x), s->columns[static_cast<size_t>(divider)].width};
        }
        return;
      }
      int column = -1;
      int row = ListRowAt(target, p, &column);
      // The check box toggles alone: no click is reported and the row selection is not touched
      // here.
      if (left && row >= 0 && Contains(ListCheckBoxRect(target, row), p)) {
        pf::input::ToggleListCheck(target, row);
        return;
      }
      // A press outside the rows area, such as on the header, only sets the focus.
      if (!Contains(ListRowsRect(target), p)) return pf::input::SetFocus(target), void();
      // The right button wins over the click count. A press in the blank part of the rows area is
      // passed on too, with a negative row.
      UINT code = !left ? NM_RCLICK : clicks == 2 ? NM_DBLCLK : NM_CLICK;
      pf::input::ClickListRow(target, row, code);
      return;
    }
    case WndClass::Tab: {
      // The arrows are tested before the tabs, so a press on one does not also choose a tab.
      if (left && TabArrowMouseDown(target, p)) return;
      int i = TabAt(target, p);
      if (left && i >= 0) SelectTabInView(target, i);
      return;
    }
    case WndClass::Tree: {
      auto rows = TreeRows(target);
      HTREEITEM item = nullptr;
      int depth = 0;
      bool onButton = false;
      for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (!Contains(TreeRowRect(target, i), p)) continue;
        item = rows[static_cast<size_t>(i)].item;
        depth = rows[static_cast<size_t>(i)].depth;
        // Only a row with children has a button to hit; elsewhere on the row the press counts as
        // one on the item.
        onButton = rows[static_cast<size_t>(i)].hasChildren && Contains(TreeButtonRect(target, i, depth), p);
      }
      auto* tree = static_cast<CTreeCtrl*>(CWnd::FromHandle(target));
      if (!item) {
        pf::input::SetFocus(target);
        return;
      }
      if (!left) {
        NMHDR nm;
        // A right press reports NM_RCLICK without selecting the item under the pointer.
        pf::input::SetFocus(target);
        if (::IsWindow(target)) pf::NotifyParent(target, NM_RCLICK, &nm);
        return;
      }
      // The button expands or collapses the branch without selecting its item.
      if (onButton) {
        tree->Expand(item, TVE_TOGGLE);
        return;
      }
      if (clicks == 2) {
        pf::input::DoubleClickTreeItem(target, item);
        // The item is looked up again because the double-click handler may have deleted it or the
        // whole tree.
        if (::IsWindow(target) && S(target)->FindTreeItem(item)) tree->Expand(item, TVE_TOGGLE);
      } else {
        pf::input::SelectTreeItem(target, item);
      }
      return;
    }
    case WndClass::DateTime:
      if (!left) return;
      // The field is chosen before the focus moves, so arrow keys and the wheel then act on the
      // field that was pressed.
      ViewOf(target).dateField = DateFieldAt(target, p);
      pf::input::SetFocus(target);
      return;
    default:
      return;
  }
}

void InputRouter::MouseUp(POINT p, Mouse button) {
  if (button != Mouse::Left) return;
  // Every drag ends with the left button, wherever the pointer is.
  m_editDrag = nullptr;
  m_columnDrag = ColumnDrag{};
  m_thumbDrag = ThumbDrag{};
  HWND pressed = m_pressed;
  // Cleared before the click: the button's handler may take further input before it returns, and
  // must not find an old press.
  m_pressed = nullptr;
  if (!pressed || !::IsWindow(pressed)) return;
  // Also fails when another window took over the input between press and release.
  if (InputTop() != TopOf(pressed) || !Contains(ViewRect(pressed), p)) return;  // released elsewhere: no click
  pf::input::ClickButton(pressed);
}

void InputRouter::MouseMove(POINT p) {
  // Only real movement brings tooltips back; an event repeated at the same point keeps them
  // hidden.
  if (p.x != m_mouse.x || p.y != m_mouse.y) m_tipHidden = false;
  m_mouse = p;
  // A drag takes all moves until release, even when the pointer leaves the control.
  if (m_editDrag) {
    if (::IsWindow(m_editDrag)) pf::input::DragEdit(m_editDrag, EditCharAt(m_editDrag, p.x));
    return;
  }
  if (m_columnDrag.list) {
    // A column 80 wide, pressed at x = 200 and dragged to 230, becomes 110; dragged to 100 it
    // would be -20 and stops at 0.
    if (::IsWindow(m_columnDrag.list))
      pf::input::ResizeListColumn(m_columnDrag.list, m_columnDrag.column,
                                  std::max(0, m_columnDrag.startWidth + static_cast<int>(p.x) - m_columnDrag.startX));
    return;
  }
  if (m_thumbDrag.view) return DragThumb(p);
  for (size_t level = m_menus.size(); level-- > 0;) {
    OpenMenu& m = m_menus[level];
    if (!Contains(m.rect, p)) continue;
    int item = PopupItemAt(m.menu, m.rect, p);
    // Acts only when the item changes, so the owner is not asked to prepare the same submenu on
    // every move.
    if (item != m.hot) {
      m.hot = item;
      const MenuState* data = GetMenuData(m.menu);
      // An item with a popup opens it, and one without closes the deeper menus. `m` points into
      // m_menus, which OpenSubmenu resizes, so it is not used after this.
      if (data && item >= 0 && data->items[static_cast<size_t>(item)].popup) OpenSubmenu(level, item);
      else if (level + 1 < m_menus.size()) m_menus.resize(level + 1);
    }
    return;
  }
  // With the bar open, moving over another title switches to it without a press.
  if (m_barIndex >= 0 && m_menuOwner) {
    for (const MenuSlot& slot : MenuBarSlots(m_menuOwner))
      if (Contains(slot.rect, p) && slot.index != m_barIndex) OpenBarPopup(m_menuOwner, slot.index);
    return;
  }
  if (m_dropped) {
    ViewOf(m_dropped).hotItem = ComboItemAt(m_dropped, p);
    return;
  }
  HWND top = InputTop();
  m_hot = top && Contains(FrameOf(top).client, p) ? ChildAt(top, p) : nullptr;
}

void InputRouter::Wheel(POINT p, int notches) {
  m_tipHidden = true;
  if (m_dropped) {
    ViewState& v = ViewOf(m_dropped);
    const int n = static_cast<int>(S(m_dropped)->strings.size());
    // Three rows per notch, a positive notch going up: from row 5 one notch gives row 2. The upper
    // limit keeps the last page full, or is 0 when everything fits.
    v.scrollRow = std::clamp(v.scrollRow - notches * 3, 0, std::max(0, n - kComboDropRows));
    return;
  }
  // An open menu swallows the wheel, so nothing scrolls underneath it.
  if (!m_menus.empty()) return;
  HWND top = InputTop();
  if (!top || !::IsWindowEnabled(top)) return;
  HWND target = ChildAt(top, p);
  const WindowState* s = S(target);
  if (!s) return;
  if (s->kind == WndClass::ListView || s->kind == WndClass::ListBox || s->kind == WndClass::Tree) {
    // The wheel follows the pointer, not the focus. Scrolling changes no value, so it skips the
    // IsReachable check that the date case below needs.
    pf::input::ScrollTo(target, FirstRowInView(target) - notches * 3);
  } else if (s->kind == WndClass::DateTime && IsReachable(target)) {
    std::vector<DateField> fields;
    FormatDateTime(s->time, s->timeFormat, &fields);
    int f = ViewOf(target).dateField;
    // A field chosen earlier wins; without a valid one, the field under the pointer is stepped.
    if (f < 0 || f >= static_cast<int>(fields.size())) f = DateFieldAt(target, p);
    if (f >= 0) pf::input::PickDate(target, StepDateField(s->time, fields[static_cast<size_t>(f)].letter, notches));
  }
}

// Keyboard

HWND InputRouter::KeyTarget() const {
  // Without a top window the focus test fails as well, and the result is null.
  HWND top = InputTop();
  HWND focus = GetFocusWindow();
  // A focused control that was disabled or hidden meanwhile takes no keys: the top window gets them.
  return focus && IsDescendantOrSelf(focus, top) && IsReachable(focus) ? focus : top;
}

std::vector<HWND> TabOrder(HWND top) {
  std::vector<HWND> stops;
  CollectTabStops(top, stops);
  return stops;
}

void InputRouter::MoveFocus(bool backwards) {
  HWND top = InputTop();
  if (!top || !::IsWindowEnabled(top)) return;
  auto stops = TabOrder(top);
  if (stops.empty()) return;
  HWND focus = GetFocusWindow();
  auto at = std::find(stops.begin(), stops.end(), focus);
  size_t next = 0;
  // A focus outside the list enters at the first stop, or at the last when going backwards.
  // Otherwise it wraps: with four stops, backwards from 0 is (0 + 4 - 1) % 4 = 3, and forwards
  // from 3 is 0.
  if (at == stops.end()) next = backwards ? stops.size() - 1 : 0;
  else if (backwards) next = (static_cast<size_t>(at - stops.begin()) + stops.size() - 1) % stops.size();
  else next = (static_cast<size_t>(at - stops.begin()) + 1) % stops.size();
  pf::input::TabFocus(stops[next]);
}

void InputRouter::NextTab(bool backwards) {
  // The first tab control of the top window a user can reach, as the platform's dialogs switch pages.
  HWND top = InputTop();
  if (!top || !::IsWindowEnabled(top)) return;
  // Depth first in creation order, so an outer tab control is found before one on its pages. A
  // std::function because the lambda calls itself.
  std::function<HWND(HWND)> find = [&](HWND parent) -> HWND {
    const WindowState* p = S(parent);
    for (HWND c : p ? p->children : std::vector<HWND>{}) {
      const WindowState* cs = S(c);
      if (!cs || !cs->IsVisible() || !cs->IsEnabled()) continue;
      if (cs->kind == WndClass::Tab && !cs->tabs.empty()) return c;
      if (HWND inner = find(c)) return inner;
    }
    return nullptr;
  };
  HWND tab = find(top);
  if (!tab) return;
  const int n = static_cast<int>(S(tab)->tabs.size());
  // `n` is at least 1, as the search accepts only controls with tabs. No selection counts as tab
  // 0; with three tabs, backwards from 0 gives (0 + 2) % 3 = 2.
  SelectTabInView(tab, ((S(tab)->curSel < 0 ? 0 : S(tab)->curSel) + (backwards ? n - 1 : 1)) % n);
}

void InputRouter::KeyDown(UINT vk, bool shift, bool ctrl) {
  m_tipHidden = true;
  // An open menu takes every key, including those it has no use for. The later tests look at
  // m_menus again because Escape has just emptied it.
  if (!m_menus.empty() || m_barIndex >= 0) {
    if (vk == VK_ESCAPE) CloseMenus();
    if (vk == VK_RETURN && !m_menus.empty() && m_menus.back().hot >= 0)
      ChooseMenuItem(m_menus.size() - 1, m_menus.back().hot);
    if ((vk == kVkUp || vk == kVkDown) && !m_menus.empty()) {
      OpenMenu& m = m_menus.back();
      const MenuState* data = GetMenuData(m.menu);
      const int n = data ? static_cast<int>(data->items.size()) : 0;
      // At most one full round, so a menu made only of separators ends the loop. Grayed items can
      // be highlighted; only separators are passed over.
      for (int step = 0; step < n; ++step) {
        // With four items and none highlighted, Down gives (-1 + 1) % 4 = 0 and Up gives (0 + 3) %
        // 4 = 3.
        m.hot = ((m.hot < 0 ? (vk == kVkUp ? 0 : -1) : m.hot) + (vk == kVkUp ? n - 1 : 1)) % n;
        if (!(data->items[static_cast<size_t>(m.hot)].flags & MF_SEPARATOR)) break;
      }
    }
    return;
  }
  if (m_dropped) {
    HWND combo = m_dropped;
    ViewState& v = ViewOf(combo);
    const int n = static_cast<int>(S(combo)->strings.size());
    if (vk == kVkUp || vk == kVkDown) {
      // Arrows move just the highlight; the combo's selection waits for Return, and Escape leaves
      // it as it was.
      v.hotItem = std::clamp(v.hotItem + (vk == kVkUp ? -1 : 1), 0, n - 1);
      // Scrolls by the least amount that keeps the highlighted item among the visible rows.
      v.scrollRow = std::clamp(v.scrollRow, v.hotItem - (kComboDropRows - 1), v.hotItem);
    }
    if (vk == VK_RETURN || vk == VK_ESCAPE) {
      // Read before the list closes. Picking the item already selected closes the list and reports
      // no change.
      int pick = v.hotItem;
      CloseCombo();
      if (vk == VK_RETURN && pick >= 0 && pick != S(combo)->curSel) pf::input::SelectComboItem(combo, pick);
    }
    return;
  }
  HWND target = KeyTarget();
  const UINT modifiers = (shift ? UINT{pf::input::kShift} : 0u) | (ctrl ? UINT{pf::input::kCtrl} : 0u);
  // The layer sees the key first, and its handlers may move the focus or close the window; the
  // checks below cover that.
  if (target && IsReachable(target)) pf::input::KeyDown(target, vk, modifiers);
  // Tab moves the focus, Ctrl+Tab switches pages, and Shift reverses either.
  if (vk == VK_TAB) return ctrl ? NextTab(shift) : MoveFocus(shift);
  if (!target || !IsReachable(target)) return;
  // Stops when the key has moved the focus, and also when the target is the top window standing in
  // for a control that cannot take keys.
  if (!::IsWindow(target) || GetFocusWindow() != target) return;
  const WindowState* s = S(target);
  // What the focused control itself does with the key once the dialog has let it through.
  switch (s->kind) {
    case WndClass::Edit:
      // Other characters arrive through Text; Backspace is turned into a character here.
      if (vk == VK_BACK) pf::input::TypeChar(target, static_cast<wchar_t>(VK_BACK));
      break;
    case WndClass::ComboBox:
      if ((vk == kVkUp || vk == kVkDown) && !s->strings.empty()) {
        // With nothing selected (-1), both Up and Down end at item 0.
        int next = std::clamp(s->curSel + (vk == kVkUp ? -1 : 1), 0, static_cast<int>(s->strings.size()) - 1);
        if (next != s->curSel) pf::input::SelectComboItem(target, next);
      }
      break;
    case WndClass::ListView: {
      int focused = -1;
      for (int i = 0; i < static_cast<int>(s->items.size()); ++i)
        if (s->items[static_cast<size_t>(i)].state & LVIS_FOCUSED) focused = i;
      if (vk == VK_SPACE && (s->listExStyle & LVS_EX_CHECKBOXES) && focused >= 0) {
        pf::input::ToggleListCheck(target, focused);
      } else if ((vk == kVkUp || vk == kVkDown || vk == kVkHome || vk == kVkEnd || vk == kVkPrior || vk == kVkNext) &&
                 !s->items.empty()) {
        const int n = static_cast<int>(s->items.size());
        // A page is one row less than is visible, so one row stays in sight as a reference, but
        // never less than one row.
        const int page = std::max(1, ListVisibleRows(target) - 1);
        // Without a focused row, the arrow and page keys start at row 0. With ten rows visible,
        // Page Down from row 20 goes to 20 + 9 = 29, then is limited to the last row.
        int next = vk == kVkHome ? 0 : vk == kVkEnd ? n - 1 : focused < 0 ? 0
                 : focused + (vk == kVkUp ? -1 : vk == kVkDown ? 1 : vk == kVkPrior ? -page : page);
        next = std::clamp(next, 0, n - 1);
        if (next == focused) break;
        auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(target));
        // Index -1 addresses all items, so the old selection and focus are cleared before the new
        // row gets them. Each change may run handlers, hence the window tests in between.
        list->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (::IsWindow(target)) list->SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        if (::IsWindow(target)) {
          const int first = FirstRowInView(target), visible = ListVisibleRows(target);
          // Scrolls only as far as needed: with first row 5, ten visible and row 15 next, the
          // range is 6 to 15, so the list moves to 6. A row already in view moves nothing.
          pf::input::ScrollTo(target, std::clamp(first, next - visible + 1, next));
        }
      }
      break;
    }
    case WndClass::Tab:
      if ((vk == kVkLeft || vk == kVkRight) && !s->tabs.empty()) {
        int next = std::clamp(s->curSel + (vk == kVkLeft ? -1 : 1), 0, static_cast<int>(s->tabs.size()) - 1);
        if (next != s->curSel) SelectTabInView(target, next);
      }
      break;
    case WndClass::ListBox:
      if ((vk == kVkUp || vk == kVkDown) && !s->strings.empty()) {
        int next = std::clamp(s->curSel + (vk == kVkUp ? -1 : 1), 0, static_cast<int>(s->strings.size()) - 1);
        // An unchanged item is not selected again, and the list scrolls only if the selection went
        // through and the window still exists.
        if (next != s->curSel && pf::input::SelectListBoxItem(target, next) && ::IsWindow(target))
          pf::input::ScrollTo(target, std::clamp(FirstRowInView(target), next - RowsInView(target) + 1, next));
      }
      break;
    case WndClass::Tree: {
      auto rows = TreeRows(target);
      // Stays -1 when the selected item is not among the rows; Up or Down then picks row 0.
      int at = -1;
      for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (rows[static_cast<size_t>(i)].item == s->treeSelection) at = i;
      if ((vk == kVkUp || vk == kVkDown) && !rows.empty()) {
        int next = std::clamp(at < 0 ? 0 : at + (vk == kVkUp ? -1 : 1), 0, static_cast<int>(rows.size()) - 1);
        if (next != at && pf::input::SelectTreeItem(target, rows[static_cast<size_t>(next)].item) && ::IsWindow(target))
          pf::input::ScrollTo(target, std::clamp(FirstRowInView(target), next - RowsInView(target) + 1, next));
      } else if ((vk == kVkLeft || vk == kVkRight) && at >= 0 && rows[static_cast<size_t>(at)].hasChildren) {
        const TreeItem* item = s->FindTreeItem(rows[static_cast<size_t>(at)].item);
        // Left acts only on an expanded item and Right only on a collapsed one, so the toggle
        // cannot go the wrong way.
        if (item && item->expanded == (vk == kVkLeft))
          static_cast<CTreeCtrl*>(CWnd::FromHandle(target))->Expand(item->handle, TVE_TOGGLE);
      }
      break;
    }
    case WndClass::DateTime:
      if (vk == kVkUp || vk == kVkDown || vk == kVkLeft || vk == kVkRight) {
        std::vector<DateField> fields;
        FormatDateTime(s->time, s->timeFormat, &fields);
        if (fields.empty()) break;
        // A reference into the view state, so the moved or corrected field is remembered for the
        // next key.
        int& f = ViewOf(target).dateField;
        if (f < 0 || f >= static_cast<int>(fields.size())) f = 0;
        if (vk == kVkLeft || vk == kVkRight) {
          f = std::clamp(f + (vk == kVkLeft ? -1 : 1), 0, static_cast<int>(fields.size()) - 1);
        } else {
          pf::input::PickDate(target, StepDateField(s->time, fields[static_cast<size_t>(f)].letter, vk == kVkUp ? 1 : -1));
        }
      }
      break;
    default:
      break;
  }
}

void InputRouter::Text(const std::wstring& chars) {
  // Typed text is dropped, not queued, while a menu or combo list is open.
  if (!m_menus.empty() || m_dropped) return;
  for (wchar_t ch : chars) {
    // Looked up for each character, since typing one may move the focus or close the window.
    HWND target = KeyTarget();
    if (!target || !IsReachable(target)) return;
    pf::input::TypeChar(target, ch);
  }
}

// Scroll bars and the tab row's arrows

bool InputRouter::ScrollBarMouseDown(HWND view, POINT p) {
  const WindowState* s = S(view);
  if (!s || (s->kind != WndClass::ListView && s->kind != WndClass::ListBox && s->kind != WndClass::Tree)) return false;
  const ScrollBarParts bar = ScrollBarOfView(view);
  if (!Contains(bar.bar, p)) return false;
  // Paging by one row less than fits keeps a row in common between two pages.
  const int first = FirstRowInView(view), page = std::max(1, RowsInView(view) - 1);
  if (Contains(bar.thumb, p)) {
    // Stores how far below the thumb's top it was grabbed, so the thumb does not jump to the
    // pointer: top 40 pressed at 45 gives 5.
    m_thumbDrag = ThumbDrag{view, static_cast<int>(p.y - bar.thumb.top)};
  } else {
    // The arrows are tested first; what is left is the track, which pages towards the pressed side
    // of the thumb.
    const int step = Contains(bar.up, p) ? -1 : Contains(bar.down, p) ? 1 : p.y < bar.thumb.top ? -page : page;
    pf::input::ScrollTo(view, first + step);
  }
  return true;
}

bool InputRouter::ComboDropScrollMouseDown(HWND combo, POINT p) {
  // The drop-down's scroll position lives in the view state, not in the control, so it is changed
  // and limited here instead of through ScrollTo.
  const ScrollBarParts bar = ComboDropScrollBar(combo);
  if (!Contains(bar.bar, p)) return false;
  ViewState& v = ViewOf(combo);
  const int n = static_cast<int>(S(combo)->strings.size());
  if (Contains(bar.thumb, p)) {
    m_thumbDrag = ThumbDrag{combo, static_cast<int>(p.y - bar.thumb.top)};
    return true;
  }
  const int step = Contains(bar.up, p) ? -1 : Contains(bar.down, p) ? 1 : p.y < bar.thumb.top ? -(kComboDropRows - 1)
                                                                                               : kComboDropRows - 1;
  v.scrollRow = std::clamp(v.scrollRow + step, 0, std::max(0, n - kComboDropRows));
  return true;
}

void InputRouter::DragThumb(POINT p) {
  HWND view = m_thumbDrag.view;
  // The view may have been destroyed during the drag; the drag then ends without scrolling.
  if (!::IsWindow(view)) {
    m_thumbDrag = ThumbDrag{};
    return;
  }
  // A dropped combo scrolls its list by the fixed drop-down row count and its strings; other views
  // use their own visible rows and row count.
  if (view == m_dropped) {
    const int n = static_cast<int>(S(view)->strings.size());
    ViewOf(view).scrollRow = ScrollRowAtThumb(ComboDropScrollBar(view), kComboDropRows, n, p.y, m_thumbDrag.grab);
    return;
  }
  pf::input::ScrollTo(view, ScrollRowAtThumb(ScrollBarOfView(view), RowsInView(view), RowCount(view), p.y,
                                              m_thumbDrag.grab));
}

bool InputRouter::TabArrowMouseDown(HWND tab, POINT p) {
  RECT left{}, right{};
  TabArrowRects(tab, &left, &right);
  if (!Contains(left, p) && !Contains(right, p)) return false;
  ViewState& v = ViewOf(tab);
  // A press at either end of the range changes nothing but is still used up, so it does not reach
  // the tab below.
  v.firstTab = std::clamp(v.firstTab + (Contains(left, p) ? -1 : 1), 0, LastFirstTab(tab));
  return true;
}

// Tooltip and pointer

Tooltip InputRouter::CurrentTooltip() const {
  Tooltip tip;
  // No tooltip during a drag or while a menu or combo list is open, nor after a press, key or
  // wheel turn until the pointer moves.
  if (m_tipHidden || !m_menus.empty() || m_dropped || m_editDrag || m_columnDrag.list || m_thumbDrag.view) return tip;
  RECT cell{};
  tip.text = CutTextAt(m_mouse, &cell);
  if (tip.text.empty()) return tip;
  const SIZE view = ViewSize();
  // The width never exceeds the view, so the two horizontal shifts below can always bring the box
  // fully inside.
  const int w = std::min<int>(TextWidth(tip.text) + 2 * kTooltipPadding + 2, std::max<int>(view.cx, 1));
  const int h = kListRowHeight + 2;
  // Below the pointer, kept inside the view; above it when there is no room below.
  RECT r{m_mouse.x + 2, m_mouse.y + 20, m_mouse.x + 2 + w, m_mouse.y + 20 + h};
  if (r.right > view.cx) r = Offset(r, view.cx - r.right, 0);
  if (r.left < 0) r = Offset(r, -r.left, 0);
  // Puts the bottom edge two pixels above the cell or the pointer, whichever is higher: cell top
  // 580 and pointer 590 give a bottom of 578.
  if (r.bottom > view.cy) r = Offset(r, 0, std::min<LONG>(cell.top, m_mouse.y) - 2 - r.bottom);
  tip.rect = r;
  return tip;
}

Cursor InputRouter::CurrentCursor() const {
  // Running drags decide first, so the cursor keeps its shape when the pointer leaves the divider
  // or the edit.
  if (m_columnDrag.list) return Cursor::SizeWE;
  if (m_editDrag) return Cursor::IBeam;
  if (!m_menus.empty() || m_dropped) return Cursor::Arrow;
  HWND top = InputTop();
  if (!top || !::IsWindowEnabled(top) || !Contains(FrameOf(top).client, m_mouse)) return Cursor::Arrow;
  HWND target = ChildAt(top, m_mouse);
  const WindowState* s = S(target);
  // A control that takes no input shows the plain arrow, even an edit.
  if (!s || !IsReachable(target)) return Cursor::Arrow;
  if (s->kind == WndClass::Edit) return Cursor::IBeam;
  if (s->kind == WndClass::ListView && ListDividerAt(target, m_mouse) >= 0) return Cursor::SizeWE;
  return Cursor::Arrow;
}

void InputRouter::CloseRequested() {
  // Menus and the combo list close in any case, even when the main window then may not.
  CloseMenus();
  CloseCombo();
  auto frames = Frames();
  if (frames.empty()) return;
  HWND main = frames.front().hwnd;
  // While a modal window is up its owner is disabled and its close box does nothing, as on the real system.
  if (IsReachable(main) && InputTop() == main) pf::input::CloseWindow(main);
}

}  // namespace pf::display
