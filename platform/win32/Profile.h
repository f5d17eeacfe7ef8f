// INI files as the profile calls read and write them: UTF-8 (an optional BOM), "[section]" and "key=value"
// lines, ';' comments; section and key names compared without case; blanks around names and values ignored.
#pragma once
#include "WinTypes.h"

// Copies the value (or `defaultValue` when the file, section or key is missing) into `buffer`, cut to size - 1
// characters; returns the characters copied. Null section or key lists are not supported (the default is given).
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName);
// Sets key=value in the section, creating the file and the section as needed; a null value removes the key, a
// null key the whole section. The file is replaced whole (written beside it, then renamed over it).
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);
