// The running program's own file name, with a test override so tests can pose as a program folder.
#pragma once
#include "WinTypes.h"
#include <string>

HMODULE GetModuleHandleW(LPCWSTR name);
// Writes the program's full path with backslashes (as the system's code expects); 0 on failure or truncation.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

namespace pf {

// The program's full path with '\' separators ("/usr/lib/x/Panflash" -> "\usr\lib\x\Panflash").
std::wstring ModuleFileName();
// Makes every later call report `path` (a '/' or '\' path of a program file); empty restores the real one.
void SetModuleFileNameForTest(const std::wstring& path);

// Turns a path of the system's own texts ('\' separators) into a file-system path ('/').
std::string ToFsPath(const wchar_t* path);
std::string ToFsPath(const std::wstring& path);
// The reverse: a file-system path as the system's code writes paths.
std::wstring FromFsPath(const std::string& path);

}  // namespace pf
