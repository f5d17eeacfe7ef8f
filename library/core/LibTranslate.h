// The library's own translator: every text of the library is looked up on it, every dialog translated with it.
#pragma once
#include "trovik/Translate.h"

extern CTranslate g_LibTranslate;
