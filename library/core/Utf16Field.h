// Bounded conversions between fixed UTF-16 text fields of stored records and CString.
#pragma once
#include "mfc/CString.h"

#include <cstddef>
#include <string>

// Always terminated, cut to the field; a surrogate pair is never split.
template <size_t N>
void SetField(char16_t (&field)[N], const CString& text) {
  size_t n = 0;
  for (wchar_t c : text.str()) {
    if (c > 0xFFFF) {
      if (n + 2 >= N) break;
      uint32_t v = static_cast<uint32_t>(c) - 0x10000;
      field[n++] = static_cast<char16_t>(0xD800 + (v >> 10));
      field[n++] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      if (n + 1 >= N) break;
      field[n++] = static_cast<char16_t>(c);
    }
  }
  for (size_t i = n; i < N; ++i) field[i] = 0;
}

template <size_t N>
CString GetField(const char16_t (&field)[N]) {
  std::wstring out;
  for (size_t i = 0; i < N && field[i]; ++i) {
    char16_t c = field[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < N && field[i + 1] >= 0xDC00 && field[i + 1] < 0xE000) {
      out += static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (field[i + 1] - 0xDC00));
      ++i;
    } else {
      out += static_cast<wchar_t>(c);
    }
  }
  return CString(out);
}
