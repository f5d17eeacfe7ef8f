// The documents folder from the XDG variable, the desktop's user-dirs file and the home folder.
#include "ShellFolder.h"

#include "Module.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

constexpr size_t kUserDirsLimit = 64 * 1024;

std::string Trimmed(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The file's text when it is a regular file; opened without blocking, so a named pipe gives nothing.
std::string ReadSmallFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char buffer[4096];
    for (ssize_t n; text.size() < kUserDirsLimit && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

// XDG_DOCUMENTS_DIR as the desktop's user-dirs file sets it: XDG_DOCUMENTS_DIR="$HOME/<path>" or "/<path>",
// quoted, with backslash escapes; the last setting counts. Empty when the file sets none, or sets the home folder
// itself (the desktop's way of having no documents folder).
std::string UserDirsDocuments(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string folder = config && config[0] == '/' ? Trimmed(config) : home + "/.config";
  const std::string text = ReadSmallFile(folder + "/user-dirs.dirs");
  const std::string key = "XDG_DOCUMENTS_DIR=\"";
  std::string found;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value;
    bool closed = false;
    for (size_t i = start + key.size(); i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    if (!closed) continue;
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
      value = home + value.substr(5);
    else if (value.empty() || value[0] != '/')
      continue;
    found = Trimmed(value);
  }
  return found == home ? std::string() : found;
}

}  // namespace

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
  if (!path || folder != CSIDL_PERSONAL) return E_FAIL;
  std::string found;
  const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
  const char* home = std::getenv("HOME");
  if (documents && documents[0] == '/') {
    found = Trimmed(documents);
  } else if (home && home[0] == '/') {
    found = Trimmed(home);
    const std::string base = found == "/" ? "" : found;
    const std::string configured = UserDirsDocuments(base);
    if (!configured.empty() && IsDirectory(configured))
      found = configured;
    else if (IsDirectory(base + "/Documents"))
      found = base + "/Documents";
  } else {
    return E_FAIL;
  }
  const std::wstring wide = pf::FromFsPath(found);
  if (wide.size() + 1 > kShellPathChars) return E_FAIL;
  wide.copy(path, wide.size());
  path[wide.size()] = L'\0';
  return S_OK;
}
