// Number parsing and case-insensitive compares with the original runtime's forgiving rules.
#include "Crt.h"

#include <cwctype>
#include <cerrno>
#include <climits>

long _wtol(const wchar_t* s) {
  if (!s) return 0;
  errno = 0;
  long long v = std::wcstoll(s, nullptr, 10);
  if (v > LONG_MAX) return LONG_MAX;
  if (v < LONG_MIN) return LONG_MIN;
  return static_cast<long>(v);
}

int _wtoi(const wchar_t* s) {
  if (!s) return 0;
  long long v = std::wcstoll(s, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double _wtof(const wchar_t* s) { return s ? std::wcstod(s, nullptr) : 0.0; }

int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    wint_t ca = std::towlower(a[i]), cb = std::towlower(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  return 0;
}

int _wcsicmp(const wchar_t* a, const wchar_t* b) { return _wcsnicmp(a, b, static_cast<size_t>(-1)); }
