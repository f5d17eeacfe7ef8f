// The documents folder from the XDG variables and the home folder.
#include "ShellFolder.h"

#include "Module.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
  if (!path || folder != CSIDL_PERSONAL) return E_FAIL;
  auto trimmed = [](std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
  };
  std::string found;
  const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
  const char* home = std::getenv("HOME");
  if (documents && documents[0] == '/') {
    found = trimmed(documents);
  } else if (home && home[0] == '/') {
    found = trimmed(home);
    struct stat st {};
    const std::string inner = (found == "/" ? "" : found) + "/Documents";
    if (stat(inner.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) found = inner;
  } else {
    return E_FAIL;
  }
  const std::wstring wide = pf::FromFsPath(found);
  if (wide.size() + 1 > kShellPathChars) return E_FAIL;
  wide.copy(path, wide.size());
  path[wide.size()] = L'\0';
  return S_OK;
}
