// The UI library's calls: message boxes and the active language.
#pragma once
#include "mfc/Wnd.h"

// Shows a message box with the style's buttons and icon; IDOK, IDYES or IDNO. The last four arguments are the
// library's own (always 0, 5, NULL, NULL here) and change nothing.
int MsgBox(CWnd* parent, LPCWSTR text, LPCWSTR caption, UINT style, int = 0, int = 5, void* = nullptr, void* = nullptr);
// The same box without a loop of its own, for a notice shown while a job runs: the job goes on behind it.
void MsgNotice(CWnd* parent, LPCWSTR text, LPCWSTR caption, UINT style);
// 3 English, anything else Chinese (stored as 1): the texts of the library's buttons follow it.
void Widgix_LanguageChanged(int language);
int Widgix_GetLanguage();
