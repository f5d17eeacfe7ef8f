// User input as the layer turns it into messages: what a display driver does on a real click or key, and what the
// test driver does headless. Each call refuses (false) what a user could not reach: hidden or disabled windows.
#pragma once
#include "mfc/WinDefs.h"

#include <functional>

namespace pf::input {

// Mouse press and release on a button (WM_LBUTTONDOWN/UP through pre-translation, then BN_CLICKED).
bool ClickButton(HWND button);
enum Modifier : UINT { kShift = 1, kCtrl = 2 };
// A key-down (and key-up) posted to the window and processed through PreTranslateMessage and the dialog keys, with
// the modifier keys held; Ctrl with a letter also gives its control character (WM_CHAR 1..26), as translation does.
bool KeyDown(HWND target, UINT vk, UINT modifiers = 0);
// The modifier keys held while the key being processed went down (0 outside a key).
UINT HeldModifiers();
// A typed character (WM_CHAR through pre-translation; an edit takes it).
bool TypeChar(HWND target, wchar_t ch);
// Focus, then the text typed character by character after clearing the edit.
bool TypeText(HWND edit, const wchar_t* text);
bool SetFocus(HWND target);
// The focus moved by the keyboard (Tab, a dialog's first field): an edit reached so has its whole text selected.
bool TabFocus(HWND target);
// The mouse in an edit: a press puts the caret at the character under it (with extend the selection grows to it), a
// drag while pressed moves the caret's end of the selection, a double click selects the word there. The character is
// asked once the press has moved the focus, as the text may change with it.
using CharAtMouse = std::function<size_t()>;
bool PressEdit(HWND edit, const CharAtMouse& at, bool extend = false);
bool DragEdit(HWND edit, size_t index);
bool DoubleClickEdit(HWND edit, const CharAtMouse& at);
// A list control, list box or tree scrolled by the user to show row `top` first (kept inside its rows).
bool ScrollTo(HWND view, int top);
// A header divider dragged to give the column a width; a last column that filled the list goes on filling it.
bool ResizeListColumn(HWND list, int column, int width);
// A header divider double-clicked: the column fits the widest of its texts and its heading.
bool FitListColumn(HWND list, int column);
// The check box of a list row clicked: LVN_ITEMCHANGING (a non-zero answer keeps the mark), then LVN_ITEMCHANGED.
bool ToggleListCheck(HWND list, int row);
// A row clicked (selection and focus move to it, then NM_CLICK / NM_RCLICK / NM_DBLCLK); row -1 clicks empty space.
bool ClickListRow(HWND list, int row, UINT code = NM_CLICK);
// A combo box entry chosen: selection, then CBN_SELCHANGE.
bool SelectComboItem(HWND combo, int index);
bool SelectListBoxItem(HWND listBox, int index);
// A tab clicked: TCN_SELCHANGING (a non-zero answer refuses), then the selection and TCN_SELCHANGE.
bool SelectTab(HWND tab, int index);
// A tree item clicked (TVN_SELCHANGING, TVN_SELCHANGED), or double-clicked (then NM_DBLCLK).
bool SelectTreeItem(HWND tree, HTREEITEM item);
bool DoubleClickTreeItem(HWND tree, HTREEITEM item);
// A date picked: DTN_DATETIMECHANGE; a date the picker cannot show is refused.
bool PickDate(HWND picker, const SYSTEMTIME& date);
// A menu-bar command: WM_SYSCOMMAND(SC_MOUSEMENU), WM_INITMENU and WM_INITMENUPOPUP run first (the about-to-open
// hook); a command that is then grayed, disabled or gone is not chosen.
bool ChooseMenuCommand(HWND window, UINT id);
// A system-menu command: WM_INITMENUPOPUP for the system menu, then WM_SYSCOMMAND.
bool ChooseSystemCommand(HWND window, UINT id);
// The close box: WM_CLOSE.
bool CloseWindow(HWND window);

}  // namespace pf::input
