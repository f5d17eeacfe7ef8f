// The calling thread's last error code, as the Win32-shaped calls report it.
#pragma once
#include "WinTypes.h"

DWORD GetLastError();
void SetLastError(DWORD error);

namespace pf {

// The Win32 error code closest to an errno value.
DWORD ErrorFromErrno(int err);

}  // namespace pf
