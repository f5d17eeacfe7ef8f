// Window styles the dialog templates of the main window's pages share.
#pragma once
#include "mfc/WinDefs.h"

// A page is a child dialog inside the main window's tab control.
inline constexpr DWORD kPageStyle = WS_CHILD | DS_CONTROL;
// A page's report list.
inline constexpr DWORD kPageListStyle = LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;
