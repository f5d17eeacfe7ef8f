// Texts of the pack classes and the upgrade log: from the library translator unless a test installs its own.
#pragma once
#include "mfc/CString.h"

#include <functional>

using LibraryTranslator = std::function<CString(LPCWSTR key)>;

// Replaces the library translator for these texts (an empty function restores it).
void SetLibraryTranslator(LibraryTranslator translator);
CString TranslateLibraryText(LPCWSTR key);
