// Where things are in the display's view: frames of top-level windows, rectangles of controls and of their parts.
// Plain functions over the window tree (no SDL), shared by drawing and input so both agree on every pixel.
#pragma once
#include "mfc/Menu.h"
#include "mfc/WindowTree.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pf::display {

constexpr int kMenuBarHeight = 20;
constexpr int kCaptionHeight = 24;  // frames of dialogs drawn inside the view (the main one uses the real window's)
constexpr int kFrameBorder = 1;
constexpr int kListHeaderHeight = 24;  // as the layer lays out list controls
constexpr int kListRowHeight = 19;
constexpr int kCheckBoxSize = 13;
constexpr int kTabHeight = 22;
constexpr int kTreeRowHeight = 18;
constexpr int kTreeIndent = 19;
constexpr int kComboBoxHeight = 21;
constexpr int kComboItemHeight = 17;
constexpr int kListBoxItemHeight = 16;
constexpr int kScrollBarWidth = 16;
constexpr int kMenuItemHeight = 22;

// Width of a text in the dialog font; the display installs the real measure, headless a fixed approximation is used.
using TextMeasure = std::function<int(const std::wstring&)>;
void SetTextMeasure(TextMeasure measure);
int TextWidth(const std::wstring& text);

// The text a control shows: "&File" -> "File", "&&" -> "&".
std::wstring StripMnemonic(const std::wstring& text);

// What the display keeps about a window that the tree does not: scrolling, an open drop-down, the edited date field.
struct ViewState {
  int scrollRow = 0;      // list control, list box, tree: first visible row
  int seenTop = 0;        // list control: the program's top row the view last followed
  bool dropped = false;   // combo box: its list is open
  int hotItem = -1;       // combo box drop-down: item under the mouse
  int dateField = -1;     // date-time picker: selected field
};
ViewState& ViewOf(HWND hwnd);
void ForgetViews();

// A top-level window as the view shows it.
struct Frame {
  HWND hwnd = nullptr;
  bool main = false;   // the program's own window: it is the real window, caption and close box are the system's
  RECT outer{};        // whole frame in view pixels (the main window: the whole view)
  RECT caption{};      // empty for the main window
  RECT closeBox{};
  RECT menuBar{};      // empty without a menu
  RECT client{};       // where the window's client area lies in the view
};

// Visible top-level windows bottom to top; the first is the main window.
std::vector<Frame> Frames();
// Size of the real window: the main window's client area plus its menu bar; {0,0} when nothing is shown.
SIZE ViewSize();
// The frame of a top-level window (nullopt-like: hwnd == nullptr when it is not shown).
Frame FrameOf(HWND top);
// The window's client rectangle in view pixels (empty when the window is not on view).
RECT ViewRect(HWND hwnd);
// The window that takes input now: the top frame (a modal dialog takes all input until it ends).
HWND InputTop();

// Children in drawing order (tab controls and group boxes first); input looks at them the other way round.
std::vector<HWND> PaintOrder(HWND parent);
// The deepest shown window under a view point inside `top`, skipping group boxes and plain statics.
HWND ChildAt(HWND top, POINT viewPt);

// Parts of controls, in view pixels.
RECT ListHeaderRect(HWND list);
RECT ListRowsRect(HWND list);  // the area rows scroll in
int ListVisibleRows(HWND list);
// Left edge of each column (x0 of column i) and its width, header order.
std::vector<std::pair<int, int>> ListColumnSpans(HWND list);
RECT ListCheckBoxRect(HWND list, int row);  // empty when the row is scrolled away or there are no check boxes
RECT ListCellRect(HWND list, int row, int column);
// Row under a view point, and the sub-item, or -1.
int ListRowAt(HWND list, POINT viewPt, int* column = nullptr);
void ClampListScroll(HWND list);

RECT TabItemRect(HWND tab, int index);
int TabAt(HWND tab, POINT viewPt);

// The tree's shown items in display order with their depth.
struct TreeRow {
  HTREEITEM item = nullptr;
  int depth = 0;
  bool hasChildren = false;
};
std::vector<TreeRow> TreeRows(HWND tree);
RECT TreeRowRect(HWND tree, int visibleIndex);
RECT TreeButtonRect(HWND tree, int visibleIndex, int depth);

RECT ComboBoxRect(HWND combo);   // the closed box
RECT ComboDropRect(HWND combo);  // the open list
int ComboItemAt(HWND combo, POINT viewPt);
int ListBoxItemAt(HWND listBox, POINT viewPt);

// Date-time picker: the formatted text and the character span of each field.
struct DateField {
  wchar_t letter = 0;  // y M d H m s
  size_t begin = 0, end = 0;
};
std::wstring FormatDateTime(const SYSTEMTIME& t, const std::wstring& format, std::vector<DateField>* fields);
int DateFieldAt(HWND picker, POINT viewPt);
// Moves a field of the time by delta with the calendar's limits.
SYSTEMTIME StepDateField(SYSTEMTIME t, wchar_t letter, int delta);

// Menu bar items of a top-level window and popups.
struct MenuSlot {
  RECT rect{};
  int index = 0;
};
std::vector<MenuSlot> MenuBarSlots(HWND top);
// A popup opened with its top-left at `at`, kept inside the view.
RECT PopupRect(HMENU popup, POINT at);
int PopupItemAt(HMENU popup, const RECT& popupRect, POINT viewPt);
RECT PopupItemRect(HMENU popup, const RECT& popupRect, int index);

inline bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
inline bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

}  // namespace pf::display
