// The one clock of the layer: real time, or virtual time for tests (Sleep then costs nothing).
#pragma once
#include "WinTypes.h"
#include <cstdint>

void Sleep(DWORD ms);
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void GetLocalTime(SYSTEMTIME* st);

namespace pf {

// Milliseconds on the layer's monotonic clock (virtual or real).
int64_t NowMs();
// Switch to virtual time; the local calendar time then starts at localEpochSeconds (seconds since 1970, local).
void UseVirtualTime(int64_t localEpochSeconds = 1798761600 /* 2027-01-01 00:00:00 */);
void UseRealTime();
bool IsVirtualTime();
// Moves virtual time forward (no effect on real time).
void AdvanceTime(int64_t ms);
// Local calendar time now, as seconds since 1970 in local time.
int64_t LocalEpochSeconds();

}  // namespace pf
