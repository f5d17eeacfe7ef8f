// CTextConversion: text from the device library's UTF-8 fields to the program's wide text.
#pragma once
#include "win32/WinTypes.h"

class CTextConversion {
 public:
  // UTF-8 text as a new[]'d wide string the caller delete[]s; null for null. Bad bytes become U+FFFD.
  static TCHAR* UTF8ToTCHAR(const char* text);
};
