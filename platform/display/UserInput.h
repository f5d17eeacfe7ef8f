// Real mouse and keyboard input at view points turned into what the layer's windows get (through pf::input), with
// the display's own state: the pressed button, the open drop-down, open menus. No SDL here: tests drive it headless.
#pragma once
#include "display/View.h"

#include <string>
#include <vector>

namespace pf::display {

constexpr UINT kVkPrior = VK_PRIOR, kVkNext = VK_NEXT, kVkEnd = VK_END, kVkHome = VK_HOME;
constexpr UINT kVkLeft = VK_LEFT, kVkUp = VK_UP, kVkRight = VK_RIGHT, kVkDown = VK_DOWN;
constexpr int kTooltipPadding = 4;

enum class Mouse { Left, Right };
enum class Cursor { Arrow, IBeam, SizeWE };

// The whole text of what the mouse rests on when it is cut, in a box near the pointer.
struct Tooltip {
  std::wstring text;
  RECT rect{};
};

struct OpenMenu {
  HMENU menu = nullptr;
  RECT rect{};
  int hot = -1;
};

class InputRouter {
 public:
  // A press at a view point; clicks is 2 for the second press of a double click.
  void MouseDown(POINT p, Mouse button = Mouse::Left, int clicks = 1);
  void MouseUp(POINT p, Mouse button = Mouse::Left);
  void MouseMove(POINT p);
  void Wheel(POINT p, int notches);  // positive: away from the user (scroll up)
  // A key pressed; Tab moves the focus through the enabled controls of the top window (Shift+Tab backwards),
  // Ctrl+Tab the top window's tabs.
  void KeyDown(UINT vk, bool shift = false, bool ctrl = false);
  void Text(const std::wstring& chars);
  // The real window's close box.
  void CloseRequested();

  // A context menu at a view point, tracked until an item is chosen or the menu is dismissed.
  void TrackPopup(HMENU menu, POINT at, HWND owner);
  bool Tracking() const { return m_tracking; }
  UINT TrackResult() const { return m_trackResult; }

  const std::vector<OpenMenu>& Menus() const { return m_menus; }
  int MenuBarIndex() const { return m_barIndex; }
  HWND MenuOwner() const { return m_menuOwner; }
  HWND Pressed() const { return m_pressed; }
  HWND DroppedCombo() const { return m_dropped; }
  HWND Hot() const { return m_hot; }
  // The tooltip over a cut text under the resting mouse (an empty text: none), and the pointer's shape there.
  Tooltip CurrentTooltip() const;
  Cursor CurrentCursor() const;
  // Forgets everything about windows (between tests, or when the tree was torn down).
  void Reset();

 private:
  bool MenuMouseDown(POINT p);
  void OpenBarPopup(HWND top, int index);
  void OpenSubmenu(size_t level, int item);
  void ChooseMenuItem(size_t level, int item);
  void CloseMenus(UINT trackResult = 0);
  bool ComboMouseDown(POINT p);
  void CloseCombo();
  void ControlMouseDown(HWND target, POINT p, Mouse button, int clicks);
  bool ScrollBarMouseDown(HWND view, POINT p);
  bool ComboDropScrollMouseDown(HWND combo, POINT p);
  void DragThumb(POINT p);
  bool TabArrowMouseDown(HWND tab, POINT p);
  HWND KeyTarget() const;
  void MoveFocus(bool backwards);
  void NextTab(bool backwards);

  // A drag in progress: an edit's selection, a header divider, a scroll bar's thumb (of a view or the open drop-down).
  struct ColumnDrag {
    HWND list = nullptr;
    int column = -1;
    int startX = 0;
    int startWidth = 0;
  };
  struct ThumbDrag {
    HWND view = nullptr;
    int grab = 0;
  };

  std::vector<OpenMenu> m_menus;
  int m_barIndex = -1;  // the menu-bar item whose popup is open, or -1 for a context menu
  HWND m_menuOwner = nullptr;
  bool m_tracking = false;
  UINT m_trackResult = 0;
  HWND m_pressed = nullptr;
  HWND m_dropped = nullptr;
  HWND m_hot = nullptr;
  HWND m_editDrag = nullptr;
  ColumnDrag m_columnDrag;
  ThumbDrag m_thumbDrag;
  POINT m_mouse{-1, -1};
  bool m_tipHidden = true;  // after a press, a key or the wheel until the mouse moves again
};

// The controls Tab visits in the top window `top`, in order.
std::vector<HWND> TabOrder(HWND top);

// The display's one router.
InputRouter& Router();

}  // namespace pf::display
