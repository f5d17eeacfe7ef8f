// Small helpers every page shares: single check mark in a list, bounded narrow text to wide, a pack's title.
#pragma once
#include "mfc/CString.h"

class CListCtrl;

// Removes the check mark from every row of the list except `row`.
void CheckOnlyRow(CListCtrl* list, int row);
// The text of a narrow (ANSI code page) buffer up to its first zero byte, but never more than maxBytes bytes:
// fixed fields of device records are not terminated when full. Empty for a null buffer.
CString AnsiToCString(const char* buffer, int maxBytes);
// The same for the UTF-8 texts of the device library (model, name and device texts).
CString Utf8FieldToCString(const char* buffer, int maxBytes);
// The pack's file name without folder and extension, as the upgrade log names the version written.
CString PackFileTitle(const CString& packPath);
