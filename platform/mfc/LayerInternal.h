// Internals shared by the window layer's sources: tree mutation, wrappers, modal stack, control behaviour.
#pragma once
#include "mfc/Wnd.h"

#include <memory>

namespace pf::detail {

WindowState* MutableState(HWND hwnd);
// A change of the tree's shape (a window made, destroyed or moved to another parent) or of a menu: counted as a
// change for a display (TreeChanges) as a window's own changes are through its `dirty` mark.
void MarkTreeChanged();
HWND CreateWindowNode(WndClass kind, LPCWSTR text, DWORD style, DWORD exStyle, const RECT& rect, HWND parent, UINT id);
// A layer-owned object of the class that serves a window of this kind (Controls.cpp).
std::unique_ptr<CWnd> MakeWrapper(WndClass kind);
void PushModal(HWND hwnd);
void PopModal(HWND hwnd);
// Clicks a button as its own input would (auto check boxes and radios toggle first); nothing when disabled.
void ClickButton(HWND button);
// Sets the check of a list row through LVN_ITEMCHANGING (a non-zero answer keeps the old state) and LVN_ITEMCHANGED.
BOOL ChangeListItemState(HWND list, int row, UINT state, UINT mask);
// A column's width as the user sets it: a last column that reached the list's right edge is refitted to it after.
void SetColumnWidthByUser(HWND list, int column, int width);
// The width that shows a column's widest text and its heading whole.
int FittedColumnWidth(HWND list, int column);
// What an edit does with a message by default (EditControl.cpp); false for messages it leaves to every window.
bool EditDefault(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
// The word (or run of spaces or marks) at a character of an edit's text, as a double click selects it.
std::pair<size_t, size_t> EditWordAt(const std::wstring& text, size_t index);
// Windows of one radio group, from the group's first member to the one before the next WS_GROUP sibling.
std::vector<HWND> RadioGroupOf(HWND member);

}  // namespace pf::detail
