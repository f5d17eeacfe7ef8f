// Program path and path-separator mapping.
#include "Module.h"
#include "CodePage.h"

#include <unistd.h>

#include <climits>
#include <cwchar>
#include <vector>

namespace {
std::wstring& Override() {
  static std::wstring s;
  return s;
}
}  // namespace

namespace pf {

std::string ToFsPath(const wchar_t* path) {
  if (!path) return {};
  std::string s = WideToUtf8(path);
  for (auto& c : s)
    if (c == '\\') c = '/';
  // "C:/x" style drive prefixes never occur here; a doubled separator is harmless to the file system.
  return s;
}

std::string ToFsPath(const std::wstring& path) { return ToFsPath(path.c_str()); }

std::wstring FromFsPath(const std::string& path) {
  std::wstring w = Utf8ToWide(path);
  for (auto& c : w)
    if (c == L'/') c = L'\\';
  return w;
}

std::wstring ModuleFileName() {
  if (!Override().empty()) return Override();
  std::vector<char> buf(PATH_MAX + 1);
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  return FromFsPath(std::string(buf.data(), static_cast<size_t>(n)));
}

void SetModuleFileNameForTest(const std::wstring& path) {
  std::wstring p = path;
  for (auto& c : p)
    if (c == L'/') c = L'\\';
  Override() = p;
}

}  // namespace pf

HMODULE GetModuleHandleW(LPCWSTR) { return reinterpret_cast<HMODULE>(1); }

DWORD GetModuleFileNameW(HMODULE, LPWSTR buffer, DWORD size) {
  std::wstring p = pf::ModuleFileName();
  if (!buffer || size == 0 || p.empty()) return 0;
  if (p.size() >= size) return 0;  // a cut path would name the wrong folder
  std::wmemcpy(buffer, p.c_str(), p.size() + 1);
  return static_cast<DWORD>(p.size());
}
