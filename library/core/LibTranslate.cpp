// The library's translator, built when the library is loaded.
#include "LibTranslate.h"

CTranslate g_LibTranslate;
