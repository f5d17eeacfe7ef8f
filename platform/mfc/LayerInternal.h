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
// Windows of one radio group, from the group's first member to the one before the next WS_GROUP sibling.
std::vector<HWND> RadioGroupOf(HWND member);

}  // namespace pf::detail
