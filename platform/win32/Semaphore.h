// Named markers: CreateSemaphoreW as a lock file held with flock, so a marker vanishes when its process dies.
#pragma once
#include "WinTypes.h"

#include <string>

// Returns a handle for the name. GetLastError() is ERROR_ALREADY_EXISTS when another holder (any process, this one
// included) holds the name; the handle then holds nothing and is only closed. Null when the marker folder is
// unusable. The security attributes, counts and waits of a real semaphore have no meaning here.
HANDLE CreateSemaphoreW(void* securityAttributes, LONG initialCount, LONG maximumCount, LPCWSTR name);

namespace pf {

// The folder of the lock files: $XDG_RUNTIME_DIR/panflash, else /tmp/panflash-<uid> (created 0700, ours only).
std::string MarkerFolder();
// Tests point the markers at their own folder; empty restores the default.
void SetMarkerFolderForTest(const std::string& folder);
// The lock-file name of a marker: [A-Za-z0-9._-] kept, every other byte of its UTF-8 form as %XX, ".lock" added;
// a long name is cut and ends in a hash of the whole name.
std::string MarkerFileName(const std::wstring& name);

}  // namespace pf
