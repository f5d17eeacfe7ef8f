// Whole-file reads and all-or-nothing writes through the platform's file layer, every result checked.
#include "core/PackFile.h"

#include "core/PackFormat.h"
#include "win32/FileApi.h"
#include "win32/LastError.h"
#include "win32/Module.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

class CFd {
 public:
  explicit CFd(int fd = -1) : m_fd(fd) {}
  CFd(const CFd&) = delete;
  CFd& operator=(const CFd&) = delete;
  ~CFd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  int get() const { return m_fd; }

 private:
  int m_fd;
};

SFileIdentity IdentityOf(const struct stat& st) {
  SFileIdentity id;
  id.device = static_cast<uint64_t>(st.st_dev);
  id.inode = static_cast<uint64_t>(st.st_ino);
  id.size = static_cast<uint64_t>(st.st_size);
  id.mtimeSec = static_cast<int64_t>(st.st_mtim.tv_sec);
  id.mtimeNsec = static_cast<int64_t>(st.st_mtim.tv_nsec);
  return id;
}

// Large buffers come straight from the system in huge-page-aligned regions: a fresh buffer's page faults, not the
// copy, are what a whole-file read costs most, and huge pages take 512 times fewer of them.
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kReadChunk = size_t{1} << 20;  // read, then CRC, while it is still in the cache

std::shared_ptr<BYTE> AllocateFileBuffer(size_t size) {
  if (size < kHugePage)
    return std::shared_ptr<BYTE>(new (std::nothrow) BYTE[size ? size : 1], std::default_delete<BYTE[]>());
  if (size > SIZE_MAX - 2 * kHugePage) return nullptr;
  const size_t mapped = (size + kHugePage - 1) / kHugePage * kHugePage + kHugePage;
  void* region = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (region == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(region);
  BYTE* aligned = reinterpret_cast<BYTE*>((start + kHugePage - 1) & ~(kHugePage - 1));
  ::madvise(aligned, mapped - kHugePage, MADV_HUGEPAGE);  // advice only: without huge pages it still works
  return std::shared_ptr<BYTE>(aligned, [region, mapped](BYTE*) { ::munmap(region, mapped); });
}

}  // namespace

EFileRead ReadWholeFile(LPCWSTR path, SFileBytes& out, SFileIdentity* identity, SFileCrc* crc) {
  out.Reset();
  if (crc) crc->value = 0;
  if (!path || !*path) return EFileRead::OpenFailed;
  CFd fd(pf::OpenRegularFile(pf::ToFsPath(path), O_RDONLY));
  if (fd.get() < 0) return EFileRead::OpenFailed;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return EFileRead::ReadFailed;
  if (static_cast<uint64_t>(st.st_size) > SIZE_MAX / 2) return EFileRead::NoMemory;
  size_t size = static_cast<size_t>(st.st_size);
  std::shared_ptr<BYTE> data = AllocateFileBuffer(size);
  if (!data) return EFileRead::NoMemory;
  const size_t crcEnd = crc && size > crc->tail ? size - crc->tail : 0;
  uint32_t value = 0;
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd.get(), data.get() + got, std::min(size - got, kReadChunk));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return EFileRead::ReadFailed;  // an error, or the file shrank while being read
    if (got < crcEnd)
      value = Crc32Update(value, data.get() + got, std::min(got + static_cast<size_t>(n), crcEnd) - got);
    got += static_cast<size_t>(n);
  }
  if (identity) *identity = IdentityOf(st);
  if (crc) crc->value = value;
  out.data = std::move(data);
  out.size = size;
  return EFileRead::Ok;
}

std::shared_ptr<const BYTE> ViewInto(const std::shared_ptr<BYTE>& owner, const BYTE* at, size_t length) {
  return length ? std::shared_ptr<const BYTE>(owner, at) : nullptr;
}

std::shared_ptr<const BYTE> CopyOfBytes(const BYTE* data, size_t length) {
  if (!data || !length) return nullptr;
  std::shared_ptr<BYTE> copy(new (std::nothrow) BYTE[length], std::default_delete<BYTE[]>());
  if (copy) std::memcpy(copy.get(), data, length);
  return copy;
}

bool GetFileIdentity(LPCWSTR path, SFileIdentity& identity) {
  if (!path || !*path) return false;
  struct stat st {};
  if (::stat(pf::ToFsPath(path).c_str(), &st) != 0) return false;
  identity = IdentityOf(st);
  return true;
}

bool WriteFileAtomically(LPCWSTR path, const BYTE* data, size_t size) {
  if (!path || !*path || (!data && size)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (pf::ReplaceFileContents(pf::ToFsPath(path), std::string_view(reinterpret_cast<const char*>(data), size)))
    return true;
  SetLastError(pf::ErrorFromErrno(errno));
  return false;
}

namespace {

void (*g_groupStepHook)(int) = nullptr;

void GroupStep(int step) {
  if (g_groupStepHook) g_groupStepHook(step);
}

}  // namespace

int WriteFilesTogether(std::span<const SFileWrite> files, int last) {
  const int count = static_cast<int>(files.size());
  std::vector<std::string> targets(files.size()), temps(files.size());
  auto dropTemps = [&] {
    for (const std::string& temp : temps)
      if (!temp.empty()) ::unlink(temp.c_str());
  };
  // The temporaries go, the reason of the failed step stays as the last error.
  auto fail = [&](int index, int error) {
    dropTemps();
    SetLastError(pf::ErrorFromErrno(error));
    return index;
  };
  for (int i = 0; i < count; ++i) {
    const SFileWrite& f = files[static_cast<size_t>(i)];
    const size_t at = static_cast<size_t>(i);
    int error = EINVAL;
    if (f.path && *f.path && (f.data || !f.size)) {
      targets[at] = pf::ToFsPath(f.path);
      temps[at] = pf::WriteTemporaryBeside(targets[at], std::string_view(reinterpret_cast<const char*>(f.data), f.size));
      error = errno;
    }
    if (temps[at].empty()) return fail(i, error);
  }
  int step = 0;
  if (last >= 0 && last < count) {
    GroupStep(step++);
    if (::unlink(targets[static_cast<size_t>(last)].c_str()) != 0 && errno != ENOENT) return fail(last, errno);
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < count; ++i) {
      if ((i == last) != (pass == 1)) continue;
      const size_t at = static_cast<size_t>(i);
      GroupStep(step++);
      if (::rename(temps[at].c_str(), targets[at].c_str()) != 0) return fail(i, errno);
      temps[at].clear();
    }
  }
  GroupStep(step);
  return -1;
}

void SetFileGroupStepHookForTest(void (*hook)(int step)) { g_groupStepHook = hook; }
