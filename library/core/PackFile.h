// Whole-file reads and all-or-nothing whole-file writes for packs and the files they are built from.
#pragma once
#include "win32/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>

enum class EFileRead { Ok, OpenFailed, NoMemory, ReadFailed };

// What tells two states of one file apart: a file rewritten or replaced gets another identity.
struct SFileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t mtimeSec = 0;
  int64_t mtimeNsec = 0;
  bool operator==(const SFileIdentity&) const = default;
};

// One owned buffer holding a whole file.
struct SFileBytes {
  std::unique_ptr<BYTE[]> data;
  size_t size = 0;
  void Reset() {
    data.reset();
    size = 0;
  }
};

// Reads the file at a path of the system's own texts ('\' separators) into one buffer.
EFileRead ReadWholeFile(LPCWSTR path, SFileBytes& out, SFileIdentity* identity = nullptr);
// The identity of the file now; false when it cannot be examined.
bool GetFileIdentity(LPCWSTR path, SFileIdentity& identity);
// Replaces the file with exactly these bytes: they go to a temporary file beside it, which is renamed over it
// only when every write, the flush and the close succeeded; on failure the old file is left as it was. A target
// that exists and is not a regular file (a device) is written in place and never replaced.
bool WriteFileAtomically(LPCWSTR path, const BYTE* data, size_t size);
