// Picture-library start and stop: nothing to start here, but each start hands out a token that its stop ends.
#pragma once
#include "win32/WinTypes.h"

using ULONG_PTR = uintptr_t;
using UINT32 = uint32_t;

namespace Gdiplus {

enum Status { Ok = 0, GenericError = 1, InvalidParameter = 2 };

struct GdiplusStartupInput {
  UINT32 GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput;

// A non-zero token in *token (InvalidParameter for a null token pointer).
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
// Ends the start of that token; an unknown or already ended token is ignored.
void GdiplusShutdown(ULONG_PTR token);

}  // namespace Gdiplus

namespace pf {

// How many starts have not been shut down yet (for tests).
int GdiplusActiveStarts();

}  // namespace pf
