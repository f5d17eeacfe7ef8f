// Menus as handles of the layer: templates, item lookup by position or command, state changes and popup tracking.
#include "mfc/Menu.h"
#include "mfc/LayerInternal.h"
#include "mfc/UiDriver.h"
#include "mfc/Wnd.h"

#include <map>
#include <memory>

namespace {

// Keeps the menus in one table keyed by handles it makes up, on which both the CMenu methods and
// the handle functions work. Calls that address an item go through Locate, by position in one menu
// or by command through its nested popups, and then edit the stored state in place. A parent
// refers to its popups by handle and takes them along when it is destroyed. Edits to items are
// reported through MarkTreeChanged, so a display can notice them. Tracking a popup obtains a
// command, checks it against the menu, then returns or posts it.
constexpr UINT kPopupId = 0xFFFFFFFFu;
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;

struct Menus {
  std::map<HMENU, pf::MenuState> menus;
  std::map<HMENU, std::unique_ptr<CMenu>> wrappers;
  std::map<UINT, std::vector<pf::MenuTemplateItem>> templates;
  // Only counts up, so the handle of a destroyed menu is not given out again and a stale one finds
  // nothing.
  uintptr_t next = 0x20000;
};

// Built on first use, so a template may be registered during static initialisation of another
// source.
Menus& M() {
  static Menus m;
  return m;
}

pf::MenuState* Find(HMENU h) {
  auto it = M().menus.find(h);
  return it == M().menus.end() ? nullptr : &it->second;
}

HMENU NewMenu() {
  HMENU h = reinterpret_cast<HMENU>(M().next++);
  M().menus[h] = pf::MenuState{};
  return h;
}

HMENU Build(const std::vector<pf::MenuTemplateItem>& items) {
  HMENU h = NewMenu();
  for (const auto& t : items) {
    pf::MenuItemState item;
    item.text = t.text ? t.text : L"";
    item.flags = t.flags & (kStateBits | MF_SEPARATOR);
    // An empty popup still gets a menu of its own when MF_POPUP is set. The outer menu takes its
    // handle first: 0x20000 for a first bar, 0x20001 for its first popup.
    if (!t.popup.empty() || (t.flags & MF_POPUP)) {
      item.popup = Build(t.popup);
      item.id = kPopupId;
      item.flags |= MF_POPUP;
    } else {
      item.id = t.id;
    }
    Find(h)->items.push_back(std::move(item));
  }
  return h;
}

void Destroy(HMENU h) {
  auto* m = Find(h);
  if (!m) return;
  // The items are moved out and the entry erased before the popups are visited. The erase would
  // otherwise take the items with it, and a handle met a second time now finds nothing and ends
  // the recursion.
  auto items = std::move(m->items);
  M().menus.erase(h);
  for (auto& i : items)
    if (i.popup) Destroy(i.popup);
  auto w = M().wrappers.find(h);
  if (w != M().wrappers.end()) {
    // Cleared first, so that the wrapper's destructor has no menu left to destroy.
    w->second->m_hMenu = nullptr;
    M().wrappers.erase(w);
  }
}

// The item addressed by position or by command (searched through the popups), with its menu.
pf::MenuItemState* Locate(HMENU h, UINT item, UINT flags, HMENU* holder = nullptr, int* position = nullptr) {
  auto* m = Find(h);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return nullptr;
    if (holder) *holder = h;
    if (position) *position = static_cast<int>(item);
    return &m->items[item];
  }
  // Searched depth first, so of two items with the same id the earlier one wins, and one inside a
  // popup comes before one standing after that popup. Separators and popup items do not match by
  // id.
  for (size_t i = 0; i < m->items.size(); ++i) {
    auto& it = m->items[i];
    if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) {
      if (holder) *holder = h;
      if (position) *position = static_cast<int>(i);
      return &it;
    }
    if (it.popup)
      if (auto* found = Locate(it.popup, item, flags, holder, position)) return found;
  }
  return nullptr;
}

pf::MenuItemState MakeItem(UINT flags, UINT_PTR idNew, LPCWSTR text) {
  pf::MenuItemState item;
  item.flags = flags & (kStateBits | MF_SEPARATOR | MF_POPUP);
  if (flags & MF_POPUP) {
    // For a popup idNew carries a menu handle, and destroying the menu that holds this item
    // destroys that popup too.
    item.popup = reinterpret_cast<HMENU>(idNew);
    item.id = kPopupId;
  } else {
    item.id = static_cast<UINT>(idNew);
  }
  if (!(flags & MF_SEPARATOR)) item.text = text ? text : L"";
  return item;
}

}  // namespace

namespace pf {

const MenuState* GetMenuData(HMENU menu) { return Find(menu); }

void RegisterMenuTemplate(UINT id, std::vector<MenuTemplateItem> items) { M().templates[id] = std::move(items); }

void MakeSystemMenu(CMenu& menu) {
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, SC_RESTORE, UiText(L"&Restore", L"还原(&R)"));
  menu.AppendMenu(MF_STRING, SC_MOVE, UiText(L"&Move", L"移动(&M)"));
  menu.AppendMenu(MF_STRING, SC_SIZE, UiText(L"&Size", L"大小(&S)"));
  menu.AppendMenu(MF_STRING, SC_MINIMIZE, UiText(L"Mi&nimize", L"最小化(&N)"));
  menu.AppendMenu(MF_STRING, SC_MAXIMIZE, UiText(L"Ma&ximize", L"最大化(&X)"));
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, SC_CLOSE, UiText(L"&Close\tAlt+F4", L"关闭(&C)\tAlt+F4"));
}

void DestroyAllMenus() {
  // The handles are gathered first because Destroy erases from the map being walked. A popup
  // already gone with its parent is met again and ignored. Templates stay registered.
  std::vector<HMENU> all;
  for (auto& [h, m] : M().menus) all.push_back(h);
  for (HMENU h : all) Destroy(h);
  M().wrappers.clear();
}

bool FindMenuCommand(HMENU menu, UINT id, HMENU* holder, int* position) {
  return Locate(menu, id, MF_BYCOMMAND, holder, position) != nullptr;
}

}  // namespace pf

CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::CreateMenu() {
  DestroyMenu();
  m_hMenu = NewMenu();
  return TRUE;
}

BOOL CMenu::CreatePopupMenu() { return CreateMenu(); }

BOOL CMenu::LoadMenu(UINT id) {
  auto it = M().templates.find(id);
  // An unknown id returns before DestroyMenu, so the object keeps the menu it had.
  if (it == M().templates.end()) return FALSE;
  DestroyMenu();
  m_hMenu = Build(it->second);
  return TRUE;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // This object may be the table's own wrapper, which Destroy deletes. The handle is therefore
  // copied and cleared beforehand, and no member is touched afterwards.
  HMENU h = m_hMenu;
  m_hMenu = nullptr;
  bool existed = Find(h) != nullptr;
  Destroy(h);
  return existed;
}

BOOL CMenu::Attach(HMENU menu) {
  if (!Find(menu)) return FALSE;
  m_hMenu = menu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  m_hMenu = nullptr;
  return h;
}

// Each live menu has one wrapper, made on first request and owned by the table; the pointer holds
// until the menu is destroyed.
CMenu* CMenu::FromHandle(HMENU menu) {
  if (!Find(menu)) return nullptr;
  auto& w = M().wrappers[menu];
  if (!w) {
    w = std::make_unique<CMenu>();
    w->m_hMenu = menu;
  }
  return w.get();
}

CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }

UINT CMenu::GetMenuItemID(int position) const {
  auto* m = Find(m_hMenu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return kPopupId;
  const auto& item = m->items[static_cast<size_t>(position)];
  // A separator gives 0, while a popup gives the same kPopupId as a position out of range.
  return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
  auto* it = Locate(m_hMenu, item, flags);
  if (!it) return kPopupId;
  UINT state = it->flags;
  // A popup's item count goes above the low byte: MF_POPUP (0x10) with 3 items gives 0x310.
  if (it->popup)
    if (auto* sub = Find(it->popup)) state |= static_cast<UINT>(sub->items.size()) << 8;
  return state;
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  auto* it = Locate(m_hMenu, item, flags);
  text = it ? CString(it->text) : CString();
  return text.GetLength();
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idNewItem, LPCWSTR text) {
  auto* m = Find(m_hMenu);
  if (!m) return FALSE;
  m->items.push_back(MakeItem(flags, idNewItem, text));
  pf::detail::MarkTreeChanged();
  return TRUE;
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idNewItem, LPCWSTR text) {
  HMENU holder = m_hMenu;
  int at = -1;
  if (!(flags & MF_BYPOSITION)) {
    if (!Locate(m_hMenu, position, flags, &holder, &at)) return FALSE;
  } else {
    at = static_cast<int>(position);
  }
  auto* m = Find(holder);
  if (!m) return FALSE;
  // A position past the end, or -1, appends: in a menu of 3 items, 1 inserts before the second and
  // 9 goes last. By command, the new item lands in the popup that holds the command.
  size_t index = (at < 0 || static_cast<size_t>(at) > m->items.size()) ? m->items.size() : static_cast<size_t>(at);
  m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(index), MakeItem(flags, idNewItem, text));
  pf::detail::MarkTreeChanged();
  return TRUE;
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idNewItem, LPCWSTR text) {
  auto* it = Locate(m_hMenu, position, flags);
  if (!it) return FALSE;
  HMENU oldPopup = it->popup;
  pf::MenuItemState item = MakeItem(flags, idNewItem, text);
  if (!(flags & MF_POPUP) && oldPopup && (flags & MF_BYPOSITION)) {
    // Renaming a popup by position keeps its items, as the callers rename the bar's popups in place.
    item.popup = oldPopup;
    item.id = kPopupId;
    item.flags |= MF_POPUP;
    oldPopup = nullptr;
  }
  *it = std::move(item);
  // Handing in the popup the item already had must not destroy it, hence the comparison.
  if (oldPopup && oldPopup != it->popup) Destroy(oldPopup);
  pf::detail::MarkTreeChanged();
  return TRUE;
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
  HMENU holder = nullptr;
  int at = -1;
  if (!Locate(m_hMenu, position, flags, &holder, &at)) return FALSE;
  auto* m = Find(holder);
  HMENU popup = m->items[static_cast<size_t>(at)].popup;
  m->items.erase(m->items.begin() + at);
  // The popup goes after its item is erased, so the parent does not keep a dead handle.
  if (popup) Destroy(popup);
  pf::detail::MarkTreeChanged();
  return TRUE;
}

// Unlike DeleteMenu, this leaves a removed popup alive in the table for further use by its handle.
BOOL CMenu::RemoveMenu(UINT position, UINT flags) {
  HMENU holder = nullptr;
  int at = -1;
  if (!Locate(m_hMenu, position, flags, &holder, &at)) return FALSE;
  auto* m = Find(holder);
  m->items.erase(m->items.begin() + at);
  pf::detail::MarkTreeChanged();
  return TRUE;
}

UINT CMenu::CheckMenuItem(UINT item, UINT check) { return ::CheckMenuItem(m_hMenu, item, check); }
UINT CMenu::EnableMenuItem(UINT item, UINT enable) { return ::EnableMenuItem(m_hMenu, item, enable); }

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT) {
  HWND owner = wnd ? wnd->GetSafeHwnd() : nullptr;
  if (!Find(m_hMenu)) return FALSE;
  if (owner) ::SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_hMenu), MAKELPARAM(0, FALSE));
  UINT command = 0;
  if (auto* display = pf::GetDisplayDriver()) {
    command = display->TrackPopupMenu(m_hMenu, x, y, owner);
  } else if (auto answer = pf::AnswerPopup(m_hMenu, owner)) {
    command = *answer;
  } else if (pf::IsStrictHeadless()) {
    pf::ReportHeadlessFailure("a popup menu opened with no answer set");
  }
  // Looked up only now, so changes made by the owner's WM_INITMENUPOPUP handler count, and a
  // command the menu lacks becomes 0.
  if (command) {
    // A grayed or disabled item cannot be chosen.
    auto* it = Locate(m_hMenu, command, MF_BYCOMMAND);
    if (!it || (it->flags & (MF_GRAYED | MF_DISABLED))) command = 0;
  }
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(command);
  // Posted, not sent, so the command's handler runs after this call has returned. TRUE does not
  // tell whether anything was chosen.
  if (command && owner) ::PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
  return TRUE;
}

BOOL DestroyMenu(HMENU menu) {
  if (!Find(menu)) return FALSE;
  Destroy(menu);
  pf::detail::MarkTreeChanged();
  return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position) {
  auto* m = Find(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return nullptr;
  return m->items[static_cast<size_t>(position)].popup;
}

int GetMenuItemCount(HMENU menu) {
  auto* m = Find(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

// The one argument carries both how the item is addressed and its new state: MF_BYPOSITION |
// MF_GRAYED grays by position, and MF_ENABLED, being 0, clears both bits.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  auto* it = Locate(menu, item, enable);
  if (!it) return kPopupId;
  UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  // Setting the state an item already has does not count as a change, so repeated updates cause no
  // redraw.
  if (old != (enable & (MF_GRAYED | MF_DISABLED))) pf::detail::MarkTreeChanged();
  return old;
}

UINT CheckMenuItem(HMENU menu, UINT item, UINT check) {
  auto* it = Locate(menu, item, check);
  if (!it) return kPopupId;
  UINT old = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  if (old != (check & MF_CHECKED)) pf::detail::MarkTreeChanged();
  return old;
}
