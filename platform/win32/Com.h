// COM start and end: nothing to do here, the XML helper needs no COM.
#pragma once
#include "WinTypes.h"

HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
