// Lock-file markers. The lock is taken before the file is checked to still be the one at the path, so a holder
// that removes its file on close never races a newcomer onto an unlinked inode.
#include "Semaphore.h"
#include "CodePage.h"
#include "Handle.h"
#include "LastError.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex g_folderLock;
std::string g_folderOverride;

class Marker : public pf::KernelObject {
 public:
  Marker(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
  ~Marker() override {
    if (m_fd >= 0) {
      if (m_holds) unlink(m_path.c_str());
      close(m_fd);
    }
  }
  void SetHolds(bool holds) { m_holds = holds; }

 private:
  int m_fd;
  std::string m_path;
  bool m_holds = false;
};

bool IsOwnPrivateFolder(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0077) == 0;
}

bool EnsurePrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return IsOwnPrivateFolder(path);
}

}  // namespace

namespace pf {

std::string MarkerFolder() {
  {
    std::lock_guard<std::mutex> g(g_folderLock);
    if (!g_folderOverride.empty()) return g_folderOverride;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') {
    std::string folder = std::string(runtime) + "/panflash";
    if (EnsurePrivateFolder(folder)) return folder;
  }
  std::string folder = "/tmp/panflash-" + std::to_string(getuid());
  return EnsurePrivateFolder(folder) ? folder : std::string();
}

void SetMarkerFolderForTest(const std::string& folder) {
  std::lock_guard<std::mutex> g(g_folderLock);
  g_folderOverride = folder;
}

std::string MarkerFileName(const std::wstring& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string utf8 = WideToUtf8(name);
  std::string out;
  for (unsigned char c : utf8) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                c == '-';
    if (keep) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  constexpr size_t kMaxStem = 200;  // file names stop at 255 bytes
  if (out.size() > kMaxStem) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a of the whole name keeps cut names apart
    for (unsigned char c : utf8) h = (h ^ c) * 1099511628211ull;
    char tail[20];
    std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(h));
    out.resize(kMaxStem - 17);
    out += tail;
  }
  if (out.empty()) out = "%";  // an empty name still gets a file of its own
  return out + ".lock";
}

}  // namespace pf

HANDLE CreateSemaphoreW(void*, LONG, LONG, LPCWSTR name) {
  std::string folder = pf::MarkerFolder();
  if (folder.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  std::string path = folder + "/" + pf::MarkerFileName(name ? name : L"");
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      SetLastError(pf::ErrorFromErrno(errno));
      return nullptr;
    }
    auto marker = std::make_unique<Marker>(fd, path);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) {
        SetLastError(pf::ErrorFromErrno(errno));
        return nullptr;
      }
      HANDLE h = pf::RegisterHandle(std::move(marker));
      SetLastError(ERROR_ALREADY_EXISTS);
      return h;
    }
    struct stat held {}, atPath {};
    if (fstat(fd, &held) == 0 && stat(path.c_str(), &atPath) == 0 && held.st_ino == atPath.st_ino &&
        held.st_dev == atPath.st_dev) {
      marker->SetHolds(true);
      HANDLE h = pf::RegisterHandle(std::move(marker));
      SetLastError(ERROR_SUCCESS);
      return h;
    }
    // The previous holder removed the file between our open and lock: try again on the new file.
  }
  SetLastError(ERROR_ACCESS_DENIED);
  return nullptr;
}
