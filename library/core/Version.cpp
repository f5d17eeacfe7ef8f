// The tool's version text.
#include "Version.h"

const wchar_t* GetUpvantaVersion() { return L"1.0"; }
