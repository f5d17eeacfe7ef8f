// No-op COM calls.
#include "Com.h"

HRESULT CoInitialize(LPVOID) { return S_OK; }
void CoUninitialize() {}
