// The translator seam of the pack classes and the upgrade log: texts by key, the key itself until one is set.
#pragma once
#include "mfc/CString.h"

#include <functional>

using LibraryTranslator = std::function<CString(LPCWSTR key)>;

// Installs the library's translator (an empty function restores the default, which returns the key).
void SetLibraryTranslator(LibraryTranslator translator);
CString TranslateLibraryText(LPCWSTR key);
