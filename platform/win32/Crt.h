// The C runtime calls of the original platform that glibc lacks.
#pragma once
#include "WinTypes.h"

int _wtoi(const wchar_t* s);
long _wtol(const wchar_t* s);
double _wtof(const wchar_t* s);
int _wcsicmp(const wchar_t* a, const wchar_t* b);
int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t n);
