// The user's UI language from the locale environment.
#pragma once
#include "WinTypes.h"

using LANGID = WORD;

// 2052 (Chinese, simplified) when the first non-empty of LC_ALL, LC_MESSAGES, LANG starts with zh_CN, zh_SG or
// zh_Hans; 1033 (English) otherwise.
LANGID GetUserDefaultUILanguage();
