// Small helpers of the device pages: single check mark in a list, bounded narrow text to wide.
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
