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
using pf::kListBoxItemHeight;
using pf::kListHeaderHeight;
using pf::kListRowHeight;
using pf::kScrollBarWidth;
using pf::kTreeRowHeight;
constexpr int kCheckBoxSize = 13;
constexpr int kTabHeight = 22;
constexpr int kTabArrowWidth = 17;  // each of the two scroll arrows of a tab row that does not fit
constexpr int kTreeIndent = 19;
constexpr int kComboBoxHeight = 21;
constexpr int kComboItemHeight = 17;
constexpr int kComboDropRows = 12;
constexpr int kMenuItemHeight = 22;

// Width of a text in the dialog font (the layer's measure: the display installs its font's, headless a fixed one).
using TextMeasure = std::function<int(const std::wstring&)>;
void SetTextMeasure(TextMeasure measure);
int TextWidth(const std::wstring& text);
// The text cut to fit `room` pixels, ending with "…" when it was cut (list cells, list-box items, headers).
std::wstring FitText(const std::wstring& text, int room);

// The text a control shows: "&File" -> "File", "&&" -> "&".
std::wstring StripMnemonic(const std::wstring& text);

// What the display keeps about a window that the tree does not: an open drop-down, the edited date field, how far
// an edit's text and a row of tabs are scrolled.
struct ViewState {
  int scrollRow = 0;      // combo box drop-down: first visible item
  bool dropped = false;   // combo box: its list is open
  int hotItem = -1;       // combo box drop-down: item under the mouse
  int dateField = -1;     // date-time picker: selected field
  int editShift = 0;      // edit: pixels its text is scrolled left to keep the caret in view
  int firstTab = 0;       // tab control: the first tab shown when they do not all fit
  int seenTab = -1;       // tab control: the current tab the row last scrolled to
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

// A vertical scroll bar beside rows: its arrows, the track between them and the thumb on it.
struct ScrollBarParts {
  RECT bar{}, up{}, down{}, track{}, thumb{};
};
// The bar at the right of `area` (outside it) for `total` rows of which `visible` show from `first`; empty when all fit.
ScrollBarParts ScrollBarOf(const RECT& area, int first, int visible, int total);
// The first row a press at `y` on the thumb's track shows while the thumb is dragged (grab: where on the thumb).
int ScrollRowAtThumb(const ScrollBarParts& bar, int visible, int total, int y, int grab);
// The scroll bar of a list control, list box or tree as it is drawn.
ScrollBarParts ScrollBarOfView(HWND view);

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
// The column whose right divider in the header lies within a few pixels of the point, or -1.
int ListDividerAt(HWND list, POINT viewPt);
// Where a cell's text goes (after the check box of the first column), and the text as it fits there.
RECT ListCellTextRect(HWND list, int row, int column);
std::wstring ListCellShownText(HWND list, int row, int column);

RECT ListBoxItemRect(HWND listBox, int index);
std::wstring ListBoxShownText(HWND listBox, int index);

// The whole text of a cut list cell or list-box item under a view point (empty when nothing there is cut), and the
// rectangle it was cut in.
std::wstring CutTextAt(POINT viewPt, RECT* where = nullptr);

RECT TabItemRect(HWND tab, int index);  // empty when the tab is scrolled out of the row
int TabAt(HWND tab, POINT viewPt);
// The two arrows that scroll a row of tabs that does not fit (both empty when it fits).
void TabArrowRects(HWND tab, RECT* left, RECT* right);
// Keeps the row's first tab in range and scrolls it to a current tab that changed.
void ClampTabScroll(HWND tab);
// The first tab that can lead the row with the row still full to its end.
int LastFirstTab(HWND tab);

// An edit's single line: where the text starts (scrolled to keep the caret in view) and the character nearest a
// view x.
int EditTextOrigin(HWND edit);
size_t EditCharAt(HWND edit, int viewX);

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
ScrollBarParts ComboDropScrollBar(HWND combo);  // the open list's bar when it holds more than it shows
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
