// Narrow/wide conversions: Win32-shaped calls and direct helpers, all through iconv.
#pragma once
#include "WinTypes.h"
#include <string>
#include <string_view>

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF8 = 65001;
constexpr UINT CP_GBK = 936;

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstChars);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, BOOL* usedDefault);

namespace pf {

// The charset name iconv uses for a code page: CP_ACP and CP_THREAD_ACP are UTF-8 here, 936 is GBK.
const char* CharsetOf(UINT codePage);

// Bytes in the given code page to wide text; undecodable bytes become U+FFFD.
std::wstring ToWide(std::string_view bytes, UINT codePage = CP_UTF8);
// Wide text to the given code page; a character the code page cannot hold becomes `replacement`.
std::string FromWide(std::wstring_view text, UINT codePage = CP_UTF8, char replacement = '?');

inline std::wstring Utf8ToWide(std::string_view s) { return ToWide(s, CP_UTF8); }

// How many bytes of `s` fit in `maxBytes` without cutting a UTF-8 character: the cut backs off over the
// continuation bytes of the character it would split (at most three, so other text is cut at most that much short).
inline size_t Utf8CutLength(std::string_view s, size_t maxBytes) {
  if (s.size() <= maxBytes) return s.size();
  size_t n = maxBytes;
  while (n > 0 && maxBytes - n < 3 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  if ((static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) return maxBytes;  // no character to keep whole
  return n;
}
inline std::string WideToUtf8(std::wstring_view s) { return FromWide(s, CP_UTF8); }

}  // namespace pf
