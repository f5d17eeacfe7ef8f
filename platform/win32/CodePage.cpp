// iconv-backed code page conversions.
#include "CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// wchar_t is UTF-32 in this build; iconv's "WCHAR_T" names exactly that.
constexpr const char* kWide = "WCHAR_T";

struct Iconv {
  iconv_t cd;
  Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd);
  }
  bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

}  // namespace

namespace pf {

const char* CharsetOf(UINT codePage) {
  switch (codePage) {
    case CP_GBK: return "GBK";
    case 950: return "BIG5";
    case 1252: return "CP1252";
    default: return "UTF-8";
  }
}

std::wstring ToWide(std::string_view bytes, UINT codePage) {
  std::wstring out;
  Iconv conv(kWide, CharsetOf(codePage));
  if (!conv.ok() || bytes.empty()) return out;
  std::vector<wchar_t> buf(bytes.size() + 4);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* outPtr = reinterpret_cast<char*>(buf.data());
    size_t outLeft = buf.size() * sizeof(wchar_t);
    size_t r = iconv(conv.cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buf.data(), (buf.size() * sizeof(wchar_t) - outLeft) / sizeof(wchar_t));
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // An invalid or cut sequence: one replacement character, skip one byte.
      out.push_back(L'\xFFFD');
      ++in;
      --inLeft;
      iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

std::string FromWide(std::wstring_view text, UINT codePage, char replacement) {
  std::string out;
  Iconv conv(CharsetOf(codePage), kWide);
  if (!conv.ok() || text.empty()) return out;
  std::vector<char> buf(text.size() * 4 + 8);
  char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(text.data()));
  size_t inLeft = text.size() * sizeof(wchar_t);
  while (inLeft > 0) {
    char* outPtr = buf.data();
    size_t outLeft = buf.size();
    size_t r = iconv(conv.cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buf.data(), buf.size() - outLeft);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      out.push_back(replacement);
      in += sizeof(wchar_t);
      inLeft -= sizeof(wchar_t);
      iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

}  // namespace pf

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR src, int srcBytes, LPWSTR dst, int dstChars) {
  if (!src || dstChars < 0) return 0;
  bool withNul = srcBytes < 0;
  size_t n = withNul ? std::strlen(src) : static_cast<size_t>(srcBytes);
  std::wstring w = pf::ToWide(std::string_view(src, n), codePage);
  if (withNul) w.push_back(L'\0');
  if (dstChars == 0) return static_cast<int>(w.size());
  if (!dst || static_cast<size_t>(dstChars) < w.size()) return 0;
  std::wmemcpy(dst, w.data(), w.size());
  return static_cast<int>(w.size());
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int srcChars, LPSTR dst, int dstBytes, LPCSTR defaultChar,
                        BOOL* usedDefault) {
  if (!src || dstBytes < 0) return 0;
  bool withNul = srcChars < 0;
  size_t n = withNul ? std::wcslen(src) : static_cast<size_t>(srcChars);
  char repl = defaultChar && *defaultChar ? *defaultChar : '?';
  std::string s = pf::FromWide(std::wstring_view(src, n), codePage, repl);
  if (usedDefault) *usedDefault = FALSE;
  if (withNul) s.push_back('\0');
  if (dstBytes == 0) return static_cast<int>(s.size());
  if (!dst || static_cast<size_t>(dstBytes) < s.size()) return 0;
  std::memcpy(dst, s.data(), s.size());
  return static_cast<int>(s.size());
}
