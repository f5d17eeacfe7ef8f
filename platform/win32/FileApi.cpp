// File and folder calls over POSIX and std::filesystem.
#include "FileApi.h"
#include "CodePage.h"
#include "Handle.h"
#include "LastError.h"
#include "Module.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

class FileObject : public pf::KernelObject {
 public:
  explicit FileObject(int fd) : fd(fd) {}
  ~FileObject() override { close(fd); }
  int fd;
};

DWORD FailErrno() {
  SetLastError(pf::ErrorFromErrno(errno));
  return 0;
}

}  // namespace

DWORD GetFileAttributesW(LPCWSTR path) {
  struct stat st {};
  std::string p = pf::ToFsPath(path);
  if (p.empty() || stat(p.c_str(), &st) != 0) {
    FailErrno();
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attrs = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
  if (access(p.c_str(), W_OK) != 0) attrs |= FILE_ATTRIBUTE_READONLY;
  return attrs ? attrs : FILE_ATTRIBUTE_NORMAL;
}

BOOL PathFileExistsW(LPCWSTR path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

int SHCreateDirectoryExW(HWND, LPCWSTR path, const void*) {
  std::string p = pf::ToFsPath(path);
  if (p.empty()) return static_cast<int>(ERROR_PATH_NOT_FOUND);
  std::error_code ec;
  auto st = fs::status(p, ec);
  if (fs::is_directory(st)) return static_cast<int>(ERROR_ALREADY_EXISTS);
  if (fs::exists(st)) return static_cast<int>(ERROR_FILE_EXISTS);
  fs::create_directories(p, ec);
  if (ec) return static_cast<int>(pf::ErrorFromErrno(ec.value()));
  return 0;
}

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, void*, DWORD disposition, DWORD, HANDLE) {
  bool read = access & (GENERIC_READ | FILE_READ_DATA);
  bool write = access & (GENERIC_WRITE | FILE_WRITE_DATA | FILE_APPEND_DATA);
  int flags = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  if (access & FILE_APPEND_DATA) flags |= O_APPEND;
  int fd = pf::OpenRegularFile(pf::ToFsPath(path), flags);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    FailErrno();
    if (fd >= 0) close(fd);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError((disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) && st.st_size > 0 ? ERROR_ALREADY_EXISTS
                                                                                             : ERROR_SUCCESS);
  return pf::RegisterHandle(std::make_unique<FileObject>(fd));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, DWORD* read, void*) {
  if (read) *read = 0;
  auto* f = pf::HandleAs<FileObject>(file);
  if (!f || (!buffer && toRead)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  ssize_t n;
  do {
    n = ::read(f->fd, buffer, toRead);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return FailErrno();
  if (read) *read = static_cast<DWORD>(n);
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, DWORD* written, void*) {
  if (written) *written = 0;
  auto* f = pf::HandleAs<FileObject>(file);
  if (!f || (!buffer && toWrite)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const char* p = static_cast<const char*>(buffer);
  DWORD done = 0;
  while (done < toWrite) {
    ssize_t n = ::write(f->fd, p + done, toWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (written) *written = done;
      return FailErrno();
    }
    done += static_cast<DWORD>(n);
  }
  if (written) *written = done;
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR path) {
  std::string p = pf::ToFsPath(path);
  struct stat st {};
  if (lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(p.c_str()) != 0) return FailErrno();
  return TRUE;
}

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  std::string src = pf::ToFsPath(from), dst = pf::ToFsPath(to);
  struct stat st {};
  if (!(flags & MOVEFILE_REPLACE_EXISTING) && lstat(dst.c_str(), &st) == 0) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (rename(src.c_str(), dst.c_str()) == 0) return TRUE;
  if (errno != EXDEV || !(flags & MOVEFILE_COPY_ALLOWED)) return FailErrno();
  std::error_code ec;
  fs::copy_file(src, dst, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::remove(src, ec);
  if (ec) {
    SetLastError(pf::ErrorFromErrno(ec.value()));
    return FALSE;
  }
  return TRUE;
}

namespace pf {

namespace {

// A file name may hold 255 bytes; a temporary's name keeps room for ".", ".tmp-", the process id and its suffix
// and cuts a longer name (between characters), so that every name the file system takes can be written.
constexpr size_t kNameMax = 255;
constexpr size_t kTemporaryRoom = 40;

std::string TemporaryPrefix(const std::string& name) {
  size_t keep = std::min(name.size(), kNameMax - kTemporaryRoom);
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return "." + name.substr(0, keep) + ".tmp-";
}

}  // namespace

std::string TemporaryBeside(const std::string& fsPath, const std::string& suffix) {
  size_t slash = fsPath.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : fsPath.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? fsPath : fsPath.substr(slash + 1);
  return dir + TemporaryPrefix(name) + std::to_string(::getpid()) + "-" + suffix;
}

void RemoveStaleTemporaries(const std::string& fsPath) {
  size_t slash = fsPath.rfind('/');
  std::string dir = slash == std::string::npos ? std::string(".") : fsPath.substr(0, slash + 1);
  std::string prefix = TemporaryPrefix(slash == std::string::npos ? fsPath : fsPath.substr(slash + 1));
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    size_t digits = prefix.size();
    long pid = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9' && pid < 100000000)
      pid = pid * 10 + (name[digits++] - '0');
    if (digits == prefix.size() || digits >= name.size() || name[digits] != '-') continue;
    // Only a temporary whose writer has ended is stale; a running writer keeps its own.
    if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code rm;
    if (it->is_regular_file(rm)) std::filesystem::remove(it->path(), rm);
  }
}

int OpenRegularFile(const std::string& fsPath, int posixFlags, unsigned createMode) {
  // Looked at before opening, so no device is ever opened; checked again on the descriptor for a name swapped
  // in between. Without O_NONBLOCK the open of a FIFO would wait for its other end.
  struct stat st {};
  if (fsPath.empty()) {
    errno = ENOENT;
    return -1;
  }
  if (::stat(fsPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    errno = EACCES;
    return -1;
  }
  int fd = ::open(fsPath.c_str(), posixFlags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, createMode);
  if (fd < 0) return -1;
  const bool examined = ::fstat(fd, &st) == 0;
  if (!examined || !S_ISREG(st.st_mode)) {
    const int err = examined ? EACCES : errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

FILE* OpenRegularFileStream(const std::string& fsPath) {
  int fd = OpenRegularFile(fsPath, O_RDONLY);
  if (fd < 0) return nullptr;
  FILE* stream = ::fdopen(fd, "rb");
  if (!stream) {
    const int err = errno;
    ::close(fd);
    errno = err;
  }
  return stream;
}

bool ReadRegularFile(const std::string& fsPath, std::string& bytes) {
  bytes.clear();
  int fd = OpenRegularFile(fsPath, O_RDONLY);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  char block[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      bytes.clear();
      errno = err;
      return false;
    }
    if (n == 0) break;
    bytes.append(block, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

std::string WriteTemporaryBeside(const std::string& fsPath, std::string_view bytes, Durability durability) {
  struct stat old {};
  mode_t mode = 0644;
  if (lstat(fsPath.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
      errno = EISDIR;
      return {};
    }
    if (S_ISREG(old.st_mode)) mode = old.st_mode & 07777;
  }
  RemoveStaleTemporaries(fsPath);
  std::string tmp = TemporaryBeside(fsPath);
  int fd = mkstemp(tmp.data());
  if (fd < 0) return {};
  bool ok = fchmod(fd, mode) == 0;
  for (size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, std::min<size_t>(bytes.size() - done, size_t{1} << 30));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  ok = ok && (durability == Durability::Renamed || fsync(fd) == 0);
  int saved = errno;
  ok = close(fd) == 0 && ok;
  if (ok) return tmp;
  saved = errno ? errno : saved;
  unlink(tmp.c_str());
  errno = saved;
  return {};
}

bool ReplaceFileContents(const std::string& fsPath, std::string_view bytes, Durability durability) {
  const std::string tmp = WriteTemporaryBeside(fsPath, bytes, durability);
  if (tmp.empty()) return false;
  if (rename(tmp.c_str(), fsPath.c_str()) == 0) return true;
  const int saved = errno;
  unlink(tmp.c_str());
  errno = saved;
  return false;
}

bool ReadUtf8TextFile(const std::string& fsPath, std::wstring& text) {
  std::string bytes;
  if (!ReadRegularFile(fsPath, bytes)) return false;
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  text = Utf8ToWide(bytes);
  return true;
}

}  // namespace pf
