// Maps input at view points to the layer's input calls: hit testing, then one case per control class.
#include "display/UserInput.h"
#include "mfc/Controls.h"
#include "mfc/Input.h"
#include "mfc/Wnd.h"

#include <algorithm>

namespace pf::display {

namespace {

const WindowState* S(HWND h) { return GetWindowState(h); }

bool IsPushLike(const WindowState& s) {
  return s.kind == WndClass::Button && (s.style & BS_TYPEMASK) != BS_GROUPBOX;
}

bool IsDescendantOrSelf(HWND h, HWND ancestor) {
  for (const WindowState* s = S(h); s; s = S(s->parent))
    if (s->handle == ancestor) return true;
  return false;
}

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
    if (!s || !s->IsVisible() || !s->IsEnabled()) continue;
    const bool container = s->kind == WndClass::Dialog || s->kind == WndClass::Window;
    if (!container && (s->style & WS_TABSTOP)) out.push_back(c);
    if (!s->children.empty()) CollectTabStops(c, out);
  }
}

bool IsItemEnabled(const MenuItemState& it) { return !(it.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)); }

}  // namespace

InputRouter& Router() {
  static InputRouter r;
  return r;
}

void InputRouter::Reset() {
  m_menus.clear();
  m_barIndex = -1;
  m_menuOwner = nullptr;
  m_tracking = false;
  m_trackResult = 0;
  m_pressed = m_dropped = m_hot = nullptr;
}

// Menus

void InputRouter::OpenBarPopup(HWND top, int index) {
  const WindowState* s = S(top);
  if (!s || !s->menu) return;
  auto slots = MenuBarSlots(top);
  if (index < 0 || index >= static_cast<int>(slots.size())) return;
  if (m_barIndex < 0) {
    // What the system sends before a menu bar opens: the owner may gray items in its system-command handler.
    ::SendMessageW(top, WM_SYSCOMMAND, SC_MOUSEMENU, 0);
    if (!(s = S(top)) || !s->menu) return CloseMenus();
    ::SendMessageW(top, WM_INITMENU, reinterpret_cast<WPARAM>(s->menu), 0);
  }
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
  if (!GetMenuData(popup)) return CloseMenus();
  const RECT& slot = slots[static_cast<size_t>(index)].rect;
  m_menus.push_back(OpenMenu{popup, PopupRect(popup, POINT{slot.left, slot.bottom}), -1});
}

void InputRouter::OpenSubmenu(size_t level, int item) {
  if (level >= m_menus.size()) return;
  m_menus.resize(level + 1);
  const MenuState* m = GetMenuData(m_menus[level].menu);
  if (!m || item < 0 || item >= static_cast<int>(m->items.size())) return;
  HMENU sub = m->items[static_cast<size_t>(item)].popup;
  if (!sub || !IsItemEnabled(m->items[static_cast<size_t>(item)])) return;
  if (m_menuOwner)
    ::SendMessageW(m_menuOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub),
                   MAKELPARAM(static_cast<WORD>(item), FALSE));
  if (!GetMenuData(sub) || level >= m_menus.size()) return;
  RECT at = PopupItemRect(m_menus[level].menu, m_menus[level].rect, item);
  m_menus.push_back(OpenMenu{sub, PopupRect(sub, POINT{at.right, at.top - 2}), -1});
}

void InputRouter::ChooseMenuItem(size_t level, int item) {
  if (level >= m_menus.size()) return;
  const MenuState* m = GetMenuData(m_menus[level].menu);
  if (!m || item < 0 || item >= static_cast<int>(m->items.size())) return;
  const MenuItemState it = m->items[static_cast<size_t>(item)];
  if (it.popup) return OpenSubmenu(level, item);
  if (!IsItemEnabled(it)) return;  // a grayed item stays open and does nothing, as on the real system
  HWND owner = m_menuOwner;
  const bool tracking = m_tracking;
  CloseMenus(it.id);
  if (!tracking && owner && ::IsWindow(owner))
    ::PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(it.id), 0), 0);
}

void InputRouter::CloseMenus(UINT trackResult) {
  m_menus.clear();
  m_barIndex = -1;
  m_menuOwner = nullptr;
  if (m_tracking) {
    m_tracking = false;
    m_trackResult = trackResult;
  }
}

void InputRouter::TrackPopup(HMENU menu, POINT at, HWND owner) {
  CloseCombo();
  m_menus.clear();
  m_barIndex = -1;
  m_menuOwner = owner;
  m_tracking = true;
  m_trackResult = 0;
  if (!GetMenuData(menu)) return CloseMenus();
  m_menus.push_back(OpenMenu{menu, PopupRect(menu, at), -1});
}

bool InputRouter::MenuMouseDown(POINT p) {
  if (m_menus.empty() && m_barIndex < 0) return false;
  for (size_t level = m_menus.size(); level-- > 0;) {
    if (!Contains(m_menus[level].rect, p)) continue;
    ChooseMenuItem(level, PopupItemAt(m_menus[level].menu, m_menus[level].rect, p));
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
  if (m_dropped) ViewOf(m_dropped).dropped = false;
  m_dropped = nullptr;
}

bool InputRouter::ComboMouseDown(POINT p) {
  if (!m_dropped) return false;
  HWND combo = m_dropped;
  if (!::IsWindow(combo)) {
    m_dropped = nullptr;
    return false;
  }
  int item = ComboItemAt(combo, p);
  CloseCombo();
  if (item >= 0) pf::input::SelectComboItem(combo, item);
  // Any press while the list is open closes it and goes no further.
  return true;
}

// Mouse

void InputRouter::MouseDown(POINT p, Mouse button, int clicks) {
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
  if (!target) return;
  if (!IsReachable(target)) return;  // a disabled window takes no input
  ControlMouseDown(target, p, button, clicks);
}

void InputRouter::ControlMouseDown(HWND target, POINT p, Mouse button, int clicks) {
  const WindowState* s = S(target);
  if (!s) return;
  const bool left = button == Mouse::Left;
  switch (s->kind) {
    case WndClass::Button:
      if (left && IsPushLike(*s)) m_pressed = target;  // clicked on release over the same button
      return;
    case WndClass::Edit:
      if (left) pf::input::SetFocus(target);
      return;
    case WndClass::Static:
      if (left) pf::NotifyParentCommand(target, 0 /* STN_CLICKED */);
      return;
    case WndClass::ComboBox:
      if (!left) return;
      pf::input::SetFocus(target);
      if (::IsWindow(target) && !s->strings.empty()) {
        m_dropped = target;
        ViewState& v = ViewOf(target);
        v.dropped = true;
        v.hotItem = S(target)->curSel;
        v.scrollRow = std::clamp(S(target)->curSel - 11, 0, std::max(0, static_cast<int>(S(target)->strings.size()) - 12));
      }
      return;
    case WndClass::ListBox: {
      if (!left) return;
      int i = ListBoxItemAt(target, p);
      if (i >= 0) pf::input::SelectListBoxItem(target, i);
      else pf::input::SetFocus(target);
      if (clicks == 2 && i >= 0 && ::IsWindow(target)) pf::NotifyParentCommand(target, LBN_DBLCLK);
      return;
    }
    case WndClass::ListView: {
      int column = -1;
      int row = ListRowAt(target, p, &column);
      if (left && row >= 0 && Contains(ListCheckBoxRect(target, row), p)) {
        pf::input::ToggleListCheck(target, row);
        return;
      }
      if (!Contains(ListRowsRect(target), p)) return pf::input::SetFocus(target), void();
      UINT code = !left ? NM_RCLICK : clicks == 2 ? NM_DBLCLK : NM_CLICK;
      pf::input::ClickListRow(target, row, code);
      return;
    }
    case WndClass::Tab: {
      int i = TabAt(target, p);
      if (left && i >= 0) pf::input::SelectTab(target, i);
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
        onButton = rows[static_cast<size_t>(i)].hasChildren && Contains(TreeButtonRect(target, i, depth), p);
      }
      auto* tree = static_cast<CTreeCtrl*>(CWnd::FromHandle(target));
      if (!item) {
        pf::input::SetFocus(target);
        return;
      }
      if (!left) {
        NMHDR nm;
        pf::input::SetFocus(target);
        if (::IsWindow(target)) pf::NotifyParent(target, NM_RCLICK, &nm);
        return;
      }
      if (onButton) {
        tree->Expand(item, TVE_TOGGLE);
        return;
      }
      if (clicks == 2) {
        pf::input::DoubleClickTreeItem(target, item);
        if (::IsWindow(target) && S(target)->FindTreeItem(item)) tree->Expand(item, TVE_TOGGLE);
      } else {
        pf::input::SelectTreeItem(target, item);
      }
      return;
    }
    case WndClass::DateTime:
      if (!left) return;
      ViewOf(target).dateField = DateFieldAt(target, p);
      pf::input::SetFocus(target);
      return;
    default:
      return;
  }
}

void InputRouter::MouseUp(POINT p, Mouse button) {
  if (button != Mouse::Left) return;
  HWND pressed = m_pressed;
  m_pressed = nullptr;
  if (!pressed || !::IsWindow(pressed)) return;
  if (InputTop() != TopOf(pressed) || !Contains(ViewRect(pressed), p)) return;  // released elsewhere: no click
  pf::input::ClickButton(pressed);
}

void InputRouter::MouseMove(POINT p) {
  for (size_t level = m_menus.size(); level-- > 0;) {
    OpenMenu& m = m_menus[level];
    if (!Contains(m.rect, p)) continue;
    int item = PopupItemAt(m.menu, m.rect, p);
    if (item != m.hot) {
      m.hot = item;
      const MenuState* data = GetMenuData(m.menu);
      if (data && item >= 0 && data->items[static_cast<size_t>(item)].popup) OpenSubmenu(level, item);
      else if (level + 1 < m_menus.size()) m_menus.resize(level + 1);
    }
    return;
  }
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
  if (m_dropped) {
    ViewState& v = ViewOf(m_dropped);
    const int n = static_cast<int>(S(m_dropped)->strings.size());
    v.scrollRow = std::clamp(v.scrollRow - notches * 3, 0, std::max(0, n - 12));
    return;
  }
  if (!m_menus.empty()) return;
  HWND top = InputTop();
  if (!top || !::IsWindowEnabled(top)) return;
  HWND target = ChildAt(top, p);
  const WindowState* s = S(target);
  if (!s) return;
  if (s->kind == WndClass::ListView || s->kind == WndClass::ListBox || s->kind == WndClass::Tree) {
    ViewOf(target).scrollRow -= notches * 3;
    ClampListScroll(target);
  } else if (s->kind == WndClass::DateTime && IsReachable(target)) {
    std::vector<DateField> fields;
    FormatDateTime(s->time, s->timeFormat, &fields);
    int f = ViewOf(target).dateField;
    if (f < 0 || f >= static_cast<int>(fields.size())) f = DateFieldAt(target, p);
    if (f >= 0) pf::input::PickDate(target, StepDateField(s->time, fields[static_cast<size_t>(f)].letter, notches));
  }
}

// Keyboard

HWND InputRouter::KeyTarget() const {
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
  if (at == stops.end()) next = backwards ? stops.size() - 1 : 0;
  else if (backwards) next = (static_cast<size_t>(at - stops.begin()) + stops.size() - 1) % stops.size();
  else next = (static_cast<size_t>(at - stops.begin()) + 1) % stops.size();
  pf::input::SetFocus(stops[next]);
}

void InputRouter::KeyDown(UINT vk, bool shift) {
  if (!m_menus.empty() || m_barIndex >= 0) {
    if (vk == VK_ESCAPE) CloseMenus();
    if (vk == VK_RETURN && !m_menus.empty() && m_menus.back().hot >= 0)
      ChooseMenuItem(m_menus.size() - 1, m_menus.back().hot);
    if ((vk == kVkUp || vk == kVkDown) && !m_menus.empty()) {
      OpenMenu& m = m_menus.back();
      const MenuState* data = GetMenuData(m.menu);
      const int n = data ? static_cast<int>(data->items.size()) : 0;
      for (int step = 0; step < n; ++step) {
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
    if (vk == kVkUp || vk == kVkDown) v.hotItem = std::clamp(v.hotItem + (vk == kVkUp ? -1 : 1), 0, n - 1);
    if (vk == VK_RETURN || vk == VK_ESCAPE) {
      int pick = v.hotItem;
      CloseCombo();
      if (vk == VK_RETURN && pick >= 0 && pick != S(combo)->curSel) pf::input::SelectComboItem(combo, pick);
    }
    return;
  }
  HWND target = KeyTarget();
  if (target && IsReachable(target)) pf::input::KeyDown(target, vk);
  if (vk == VK_TAB) return MoveFocus(shift);
  if (!target || !IsReachable(target)) return;
  if (!::IsWindow(target) || GetFocusWindow() != target) return;
  const WindowState* s = S(target);
  // What the focused control itself does with the key once the dialog has let it through.
  switch (s->kind) {
    case WndClass::Edit:
      if (vk == VK_BACK) pf::input::TypeChar(target, static_cast<wchar_t>(VK_BACK));
      break;
    case WndClass::ComboBox:
      if ((vk == kVkUp || vk == kVkDown) && !s->strings.empty()) {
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
        const int page = std::max(1, ListVisibleRows(target) - 1);
        int next = vk == kVkHome ? 0 : vk == kVkEnd ? n - 1 : focused < 0 ? 0
                 : focused + (vk == kVkUp ? -1 : vk == kVkDown ? 1 : vk == kVkPrior ? -page : page);
        next = std::clamp(next, 0, n - 1);
        if (next == focused) break;
        auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(target));
        list->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (::IsWindow(target)) list->SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        if (::IsWindow(target)) {
          ViewState& v = ViewOf(target);
          const int visible = ListVisibleRows(target);
          if (next < v.scrollRow) v.scrollRow = next;
          if (next >= v.scrollRow + visible) v.scrollRow = next - visible + 1;
          ClampListScroll(target);
        }
      }
      break;
    }
    case WndClass::Tab:
      if ((vk == kVkLeft || vk == kVkRight) && !s->tabs.empty()) {
        int next = std::clamp(s->curSel + (vk == kVkLeft ? -1 : 1), 0, static_cast<int>(s->tabs.size()) - 1);
        if (next != s->curSel) pf::input::SelectTab(target, next);
      }
      break;
    case WndClass::ListBox:
      if ((vk == kVkUp || vk == kVkDown) && !s->strings.empty()) {
        int next = std::clamp(s->curSel + (vk == kVkUp ? -1 : 1), 0, static_cast<int>(s->strings.size()) - 1);
        if (next != s->curSel) pf::input::SelectListBoxItem(target, next);
      }
      break;
    case WndClass::Tree: {
      auto rows = TreeRows(target);
      int at = -1;
      for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (rows[static_cast<size_t>(i)].item == s->treeSelection) at = i;
      if ((vk == kVkUp || vk == kVkDown) && !rows.empty()) {
        int next = std::clamp(at < 0 ? 0 : at + (vk == kVkUp ? -1 : 1), 0, static_cast<int>(rows.size()) - 1);
        if (next != at) pf::input::SelectTreeItem(target, rows[static_cast<size_t>(next)].item);
      } else if ((vk == kVkLeft || vk == kVkRight) && at >= 0 && rows[static_cast<size_t>(at)].hasChildren) {
        const TreeItem* item = s->FindTreeItem(rows[static_cast<size_t>(at)].item);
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
  if (!m_menus.empty() || m_dropped) return;
  for (wchar_t ch : chars) {
    HWND target = KeyTarget();
    if (!target || !IsReachable(target)) return;
    pf::input::TypeChar(target, ch);
  }
}

void InputRouter::CloseRequested() {
  CloseMenus();
  CloseCombo();
  auto frames = Frames();
  if (frames.empty()) return;
  HWND main = frames.front().hwnd;
  // While a modal window is up its owner is disabled and its close box does nothing, as on the real system.
  if (IsReachable(main) && InputTop() == main) pf::input::CloseWindow(main);
}

}  // namespace pf::display
