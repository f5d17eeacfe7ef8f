// The shell's special folders that the code asks for: the user's documents folder.
#pragma once
#include "WinTypes.h"

constexpr int CSIDL_PERSONAL = 5;
constexpr DWORD kShellPathChars = 260;

// Writes the folder with '\' separators into path (kShellPathChars wide): $XDG_DOCUMENTS_DIR when it is set to an
// absolute path, else the documents folder of the desktop's user-dirs file ($XDG_CONFIG_HOME, else ~/.config, then
// "user-dirs.dirs"; a localised name such as ~/文档) when that folder exists, else $HOME/Documents when that
// folder exists, else $HOME. E_FAIL for other folders, when neither variable gives a path or when the path does
// not fit.
HRESULT SHGetFolderPathW(HWND window, int folder, HANDLE token, DWORD flags, LPWSTR path);
