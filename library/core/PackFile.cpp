// Whole-file reads and all-or-nothing writes through POSIX calls, every result checked.
#include "core/PackFile.h"

#include "win32/FileApi.h"
#include "win32/Module.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <string>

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
  // Closes now and reports whether the close succeeded (a delayed write error shows up here).
  bool Close() {
    int fd = m_fd;
    m_fd = -1;
    return fd < 0 || ::close(fd) == 0;
  }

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

bool WriteAll(int fd, const BYTE* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size > (1u << 30) ? (1u << 30) : size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string TempNameBeside(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  return pf::TemporaryBeside(target, std::to_string(counter++));
}

}  // namespace

EFileRead ReadWholeFile(LPCWSTR path, SFileBytes& out, SFileIdentity* identity) {
  out.Reset();
  if (!path || !*path) return EFileRead::OpenFailed;
  CFd fd(::open(pf::ToFsPath(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return EFileRead::OpenFailed;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return EFileRead::ReadFailed;
  if (static_cast<uint64_t>(st.st_size) > SIZE_MAX / 2) return EFileRead::NoMemory;
  size_t size = static_cast<size_t>(st.st_size);
  std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[size ? size : 1]);
  if (!data) return EFileRead::NoMemory;
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd.get(), data.get() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return EFileRead::ReadFailed;  // an error, or the file shrank while being read
    got += static_cast<size_t>(n);
  }
  if (identity) *identity = IdentityOf(st);
  out.data = std::move(data);
  out.size = size;
  return EFileRead::Ok;
}

bool GetFileIdentity(LPCWSTR path, SFileIdentity& identity) {
  if (!path || !*path) return false;
  struct stat st {};
  if (::stat(pf::ToFsPath(path).c_str(), &st) != 0) return false;
  identity = IdentityOf(st);
  return true;
}

bool WriteFileAtomically(LPCWSTR path, const BYTE* data, size_t size) {
  if (!path || !*path || (!data && size)) return false;
  std::string target = pf::ToFsPath(path);
  mode_t mode = 0666;
  bool keepMode = false;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      CFd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
      return fd.get() >= 0 && WriteAll(fd.get(), data, size) && fd.Close();
    }
    // Replace the file a link points to, not the link.
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
    mode = st.st_mode & 07777;
    keepMode = true;
  }
  pf::RemoveStaleTemporaries(target);
  std::string temp = TempNameBeside(target);
  CFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0) return false;
  bool ok = (!keepMode || ::fchmod(fd.get(), mode) == 0) && WriteAll(fd.get(), data, size) && ::fsync(fd.get()) == 0 &&
            fd.Close() && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    fd.Close();
    ::unlink(temp.c_str());
  }
  return ok;
}
