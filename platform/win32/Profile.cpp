// Own INI reader and writer for the profile calls.
#include "Profile.h"
#include "CodePage.h"
#include "FileApi.h"
#include "LastError.h"
#include "Module.h"

#include <cerrno>
#include <cwctype>
#include <optional>
#include <vector>

namespace {

std::wstring Trim(std::wstring_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::iswspace(s[b])) ++b;
  while (e > b && std::iswspace(s[e - 1])) --e;
  return std::wstring(s.substr(b, e - b));
}

bool SameName(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

struct IniText {
  std::vector<std::wstring> lines;
  std::string eol = "\n";
};

std::optional<IniText> ReadIni(const std::string& path) {
  std::wstring text;
  if (!pf::ReadUtf8TextFile(path, text)) return std::nullopt;
  IniText ini;
  if (text.find(L"\r\n") != std::wstring::npos) ini.eol = "\r\n";
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find(L'\n', start);
    std::wstring line = text.substr(start, nl == std::wstring::npos ? std::wstring::npos : nl - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    ini.lines.push_back(line);
    if (nl == std::wstring::npos) break;
    start = nl + 1;
  }
  return ini;
}

// The section name of a "[name]" line.
std::optional<std::wstring> SectionOf(const std::wstring& line) {
  std::wstring t = Trim(line);
  if (t.size() < 2 || t.front() != L'[') return std::nullopt;
  size_t close = t.find(L']');
  if (close == std::wstring::npos) return std::nullopt;
  return Trim(std::wstring_view(t).substr(1, close - 1));
}

// The key of a "key=value" line (not a comment), and where its '=' is.
std::optional<std::wstring> KeyOf(const std::wstring& line, size_t* eq = nullptr) {
  std::wstring t = Trim(line);
  if (t.empty() || t.front() == L';') return std::nullopt;
  size_t pos = line.find(L'=');
  if (pos == std::wstring::npos) return std::nullopt;
  if (eq) *eq = pos;
  return Trim(std::wstring_view(line).substr(0, pos));
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName) {
  if (!buffer || size == 0) return 0;
  std::wstring value = defaultValue ? defaultValue : L"";
  auto ini = section && key ? ReadIni(pf::ToFsPath(fileName)) : std::nullopt;
  if (ini) {
    bool inSection = false;
    for (const auto& line : ini->lines) {
      if (auto s = SectionOf(line)) {
        inSection = SameName(*s, section);
        continue;
      }
      size_t eq = 0;
      auto k = inSection ? KeyOf(line, &eq) : std::nullopt;
      if (k && SameName(*k, key)) {
        value = Trim(std::wstring_view(line).substr(eq + 1));
        if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') value = value.substr(1, value.size() - 2);
        break;
      }
    }
  }
  size_t n = std::min<size_t>(value.size(), size - 1);
  value.copy(buffer, n);
  buffer[n] = L'\0';
  return static_cast<DWORD>(n);
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
  if (!section || !fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = pf::ToFsPath(fileName);
  IniText ini = ReadIni(path).value_or(IniText{});
  std::vector<std::wstring> out;
  bool inSection = false, sectionSeen = false, done = false;
  auto addEntry = [&] {
    if (!done && key && value) out.push_back(std::wstring(key) + L"=" + value);
    done = true;
  };
  for (const auto& line : ini.lines) {
    if (auto s = SectionOf(line)) {
      if (inSection) addEntry();
      inSection = SameName(*s, section);
      if (inSection) sectionSeen = true;
      if (inSection && !key) continue;
      out.push_back(line);
      continue;
    }
    if (inSection && !key) continue;
    auto k = inSection ? KeyOf(line) : std::nullopt;
    if (k && SameName(*k, key)) {
      if (!done && value) out.push_back(std::wstring(key) + L"=" + value);
      done = true;
      continue;
    }
    out.push_back(line);
  }
  if (inSection) addEntry();
  if (!sectionSeen && key && value) {
    out.push_back(L"[" + std::wstring(section) + L"]");
    addEntry();
  }
  std::string bytes;
  for (const auto& line : out) bytes += pf::WideToUtf8(line) + ini.eol;
  if (!pf::ReplaceFileContents(path, bytes)) {
    SetLastError(pf::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}
