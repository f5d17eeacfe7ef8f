// CMenu: menu bars, popups and the system menu as handles of the layer, with templates registered by resource id.
#pragma once
#include "mfc/CString.h"
#include "mfc/WinDefs.h"

#include <string>
#include <vector>

class CWnd;
class CMenu;

namespace pf {

struct MenuItemState {
  UINT id = 0;          // 0xFFFFFFFF for a popup
  std::wstring text;
  UINT flags = 0;       // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
  HMENU popup = nullptr;
};

struct MenuState {
  std::vector<MenuItemState> items;
};

// The items of a menu (nullptr when the handle is not a menu): what a display draws and tests read.
const MenuState* GetMenuData(HMENU menu);

// One item of a menu template; a non-empty popup makes it a popup (its id is ignored).
struct MenuTemplateItem {
  const wchar_t* text = L"";
  UINT id = 0;
  UINT flags = MF_STRING;
  std::vector<MenuTemplateItem> popup = {};
};

void RegisterMenuTemplate(UINT id, std::vector<MenuTemplateItem> items);
// Registers at static-initialisation time from a deliverable's resource file.
struct MenuTemplateRegistration {
  MenuTemplateRegistration(UINT id, std::vector<MenuTemplateItem> items) { RegisterMenuTemplate(id, std::move(items)); }
};

// A fresh system menu: restore, move, size, minimise, maximise, a separator and close.
void MakeSystemMenu(CMenu& menu);
// Destroys every menu (tests, between cases).
void DestroyAllMenus();
// Where a command sits: the menu holding it and its position there; false when no item has that id.
bool FindMenuCommand(HMENU menu, UINT id, HMENU* holder, int* position);

}  // namespace pf

class CMenu {
 public:
  CMenu() = default;
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL LoadMenu(UINT id);
  BOOL DestroyMenu();
  BOOL Attach(HMENU menu);
  HMENU Detach();
  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }
  // A layer-owned object for the handle (it never destroys the menu).
  static CMenu* FromHandle(HMENU menu);

  CMenu* GetSubMenu(int position) const;
  int GetMenuItemCount() const;
  UINT GetMenuItemID(int position) const;
  UINT GetMenuState(UINT item, UINT flags) const;
  int GetMenuString(UINT item, CString& text, UINT flags) const;
  BOOL AppendMenu(UINT flags, UINT_PTR idNewItem = 0, LPCWSTR text = nullptr);
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idNewItem = 0, LPCWSTR text = nullptr);
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idNewItem = 0, LPCWSTR text = nullptr);
  BOOL DeleteMenu(UINT position, UINT flags);
  BOOL RemoveMenu(UINT position, UINT flags);
  UINT CheckMenuItem(UINT item, UINT check);
  UINT EnableMenuItem(UINT item, UINT enable);
  // Opens the menu at (x, y) for wnd. With TPM_RETURNCMD it returns the chosen command (0 when dismissed); otherwise
  // the command is posted to wnd as WM_COMMAND. Headless, the test driver answers it.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT rect = nullptr);
};

BOOL DestroyMenu(HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
UINT CheckMenuItem(HMENU menu, UINT item, UINT check);
