// The window tree: every window's state, the single source of truth that handlers change and a display draws.
#pragma once
#include "mfc/WinDefs.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CWnd;

namespace pf {

enum class WndClass { Window, Dialog, Button, Static, Edit, ComboBox, ListBox, ListView, Header, Tab, Tree, DateTime };

struct ListColumn {
  std::wstring text;
  int format = LVCFMT_LEFT;
  int width = 0;
};

struct ListItem {
  std::vector<std::wstring> texts;  // [0] is the item, then the sub-items
  UINT state = 0;                   // LVIS_* bits and the state image (1 unchecked, 2 checked) in LVIS_STATEIMAGEMASK
  DWORD_PTR data = 0;
};

struct TabItem {
  std::wstring text;
  LPARAM param = 0;
};

struct TreeItem {
  HTREEITEM handle = nullptr;
  HTREEITEM parent = nullptr;  // nullptr at the root
  std::wstring text;
  std::vector<HTREEITEM> children;
  bool expanded = false;
  DWORD_PTR data = 0;
};

// Set when a change of a window touches what a display draws of it; setting it also counts the change (see
// TreeChanges), so that a display learns of it without looking at the window again. Every layer setter that
// changes a window's text, items, checks, selection, style or geometry sets it (see display/TreeWatch.h).
class ChangeMark {
 public:
  ChangeMark& operator=(bool changed);
  explicit operator bool() const { return m_set; }

 private:
  bool m_set = true;
};

struct WindowState {
  HWND handle = nullptr;
  HWND parent = nullptr;
  std::vector<HWND> children;  // in creation (tab) order
  UINT id = 0;
  WndClass kind = WndClass::Window;
  std::wstring text;
  RECT rect{};  // pixels, in the client coordinates of the parent (screen coordinates for a top-level window)
  DWORD style = 0;
  DWORD exStyle = 0;
  ChangeMark dirty;  // needs drawing
  UINT templateId = 0;  // dialogs: the template they were made from
  bool modal = false;
  bool iconic = false;
  HMENU menu = nullptr;
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;

  int check = BST_UNCHECKED;  // check boxes and radio buttons
  UINT textLimit = 0;         // edits: 0 means no limit
  size_t selAnchor = 0;       // edits: the selection runs from the anchor to the caret (equal: none)
  size_t selCaret = 0;
  std::vector<std::wstring> strings;  // combo box and list box items
  std::vector<DWORD_PTR> stringData;
  int curSel = -1;
  std::vector<ListColumn> columns;  // list control
  std::vector<ListItem> items;
  DWORD listExStyle = 0;
  HWND header = nullptr;
  int topIndex = 0;  // list control, list box, tree: first row in view (the program's EnsureVisible or the user)
  int lastAppended = -1;  // list control: the row the program appended last, while it is the last one
  std::vector<TabItem> tabs;  // tab control (curSel is the current tab)
  std::vector<HTREEITEM> treeRoots;  // tree control
  std::vector<TreeItem> treeItems;
  HTREEITEM treeSelection = nullptr;
  SYSTEMTIME time{};  // date-time picker
  std::wstring timeFormat;

  bool IsVisible() const { return (style & WS_VISIBLE) != 0; }
  bool IsEnabled() const { return (style & WS_DISABLED) == 0; }
  bool IsChecked(int row) const;
  const TreeItem* FindTreeItem(HTREEITEM h) const;
};

// The state of a window, or nullptr when the handle is not a window.
const WindowState* GetWindowState(HWND hwnd);
// Windows without a parent, oldest first (the top of the modal stack is last among the visible ones).
std::vector<HWND> TopLevelWindows();
// The object messages to the window go to (the attached object, else a layer-owned wrapper of the right class).
CWnd* GetWindowObject(HWND hwnd);
// Shown and enabled, with every ancestor shown and enabled: a user can reach it.
bool IsReachable(HWND hwnd);
// The window that has the keyboard focus.
HWND GetFocusWindow();
// Counts requests to redraw (Invalidate, RedrawWindow, DrawMenuBar): a display draws again when it moves, also for
// changes it cannot see in the tree (colours a handler answers from its own state).
uint64_t RedrawRequests();
// Counts the changes of what a display draws from the tree: windows marked changed (WindowState::dirty), windows
// made, destroyed or moved to another parent, menus changed.
uint64_t TreeChanges();

// Text and background colours the parent chose for a control (WM_CTLCOLOR*), as a display draws them.
struct ControlColors {
  COLORREF text = 0x000000;
  COLORREF back = 0xFFFFFF;
  int bkMode = OPAQUE;
  bool textSet = false;
  bool backSet = false;
  HBRUSH brush = nullptr;
};
ControlColors QueryControlColors(HWND control);
// Per-cell colours of a list control from its parent's NM_CUSTOMDRAW answers (prepaint, item, sub-item stages).
struct CellColors {
  COLORREF text = 0x000000;
  COLORREF back = 0xFFFFFF;
};
CellColors QueryListCellColors(HWND list, int row, int subItem);

// The layer's measures of controls, in pixels, shared by the controls' own logic and a display.
constexpr int kListHeaderHeight = 24;
constexpr int kListRowHeight = 19;
constexpr int kListBoxItemHeight = 16;
constexpr int kTreeRowHeight = 18;
constexpr int kScrollBarWidth = 16;
constexpr int kStateImageRoom = 19;  // a list row's check box with its margins, before the first column's text
constexpr int kCellPadding = 12;     // a list cell's text margins, both sides together

// Width of a text in the dialog font: a display installs its font's measure; headless it is 7 pixels a character
// (13 beyond ASCII).
void SetTextMeasure(std::function<int(const std::wstring&)> measure);
int MeasureText(const std::wstring& text);

// A text as a user reads it: a whole path in the system's own form ("\\tmp\\x.fw") is shown with '/'.
std::wstring TextAsShown(const std::wstring& text);

// Rows a list control, list box or tree shows at once (at least 1), and how many it has (a tree: those shown).
int RowsInView(HWND view);
int RowCount(HWND view);
// The first row in view: the scroll position kept inside the rows.
int FirstRowInView(HWND view);

// Dialog units to pixels, the layer's one rule: a horizontal unit is a quarter of the dialog font's average character
// width, a vertical one an eighth of its height, each edge converted on its own. Headless the font is taken as
// 6 x 13 pixels (x * 3 / 2, y * 13 / 8); a display sets the measures of the font it draws with.
void SetDialogBaseUnits(int averageCharWidth, int charHeight);
int DialogUnitsToPixelsX(int du);
int DialogUnitsToPixelsY(int du);

}  // namespace pf
