// Whole-file reads and all-or-nothing whole-file writes for packs and the files they are built from.
#pragma once
#include "win32/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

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

// One buffer holding a whole file. It is shared, so that parts of it can be kept as views (see ViewInto).
struct SFileBytes {
  std::shared_ptr<BYTE> data;
  size_t size = 0;
  void Reset() {
    data.reset();
    size = 0;
  }
};

// What ReadWholeFile folds in while each chunk it read is still in the cache: the CRC-32 of all bytes but the
// last `tail` (0 for a file of `tail` bytes or fewer).
struct SFileCrc {
  size_t tail = 0;
  uint32_t value = 0;
};

// Reads the file at a path of the system's own texts ('\' separators) into one buffer, in large chunks.
EFileRead ReadWholeFile(LPCWSTR path, SFileBytes& out, SFileIdentity* identity = nullptr, SFileCrc* crc = nullptr);
// A view of `length` bytes at `at` inside the buffer of `owner` that keeps the buffer alive; null for length 0.
std::shared_ptr<const BYTE> ViewInto(const std::shared_ptr<BYTE>& owner, const BYTE* at, size_t length);
// An owned copy of the bytes; null when length is 0 or the memory cannot be had.
std::shared_ptr<const BYTE> CopyOfBytes(const BYTE* data, size_t length);
// The identity of the file now; false when it cannot be examined.
bool GetFileIdentity(LPCWSTR path, SFileIdentity& identity);
// Replaces the file with exactly these bytes: they go to a temporary file beside it, which is renamed over it
// only when every write, the flush and the close succeeded; on failure the old file is left as it was. A link
// under the name is replaced, never written through; any other target that is not a regular file is refused.
// On failure GetLastError tells why.
bool WriteFileAtomically(LPCWSTR path, const BYTE* data, size_t size);

// One file of a group written together.
struct SFileWrite {
  LPCWSTR path;
  const BYTE* data;
  size_t size;
};
// Writes files that belong together (a pack and its copies): every file goes to a temporary file beside it
// first, and only when all of them were written, flushed and closed are they renamed over their targets. The file
// at index `last` (or none, -1) is removed before the first rename and renamed after all others, so that it
// never stands beside files of another write, even after a kill. -1 on success, else the index of the first file
// that was not written (GetLastError tells why); a failed write leaves every target as it was. Each target follows
// WriteFileAtomically.
int WriteFilesTogether(std::span<const SFileWrite> files, int last);
// Tests only: called with 0, 1, ... before each change a group write makes visible (the removal, each rename),
// and with the count of them at the end; null for none.
void SetFileGroupStepHookForTest(void (*hook)(int step));
