// Child processes started directly (posix_spawn, never a shell), their waits and exit codes, and the shell's "open".
#pragma once
#include "WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

constexpr DWORD CREATE_NO_WINDOW = 0x08000000u;
constexpr DWORD INHERIT_CALLER_PRIORITY = 0x00020000u;
constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 0x102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_NOASSOC = 31;

struct STARTUPINFOW {
  DWORD cb = sizeof(STARTUPINFOW);
  LPWSTR lpReserved = nullptr;
  LPWSTR lpDesktop = nullptr;
  LPWSTR lpTitle = nullptr;
  DWORD dwFlags = 0;
  WORD wShowWindow = 0;
  HANDLE hStdInput = nullptr;
  HANDLE hStdOutput = nullptr;
  HANDLE hStdError = nullptr;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess = nullptr;
  HANDLE hThread = nullptr;
  DWORD dwProcessId = 0;
  DWORD dwThreadId = 0;
};

// Starts `application` (a '\' or '/' path; searched on PATH only when it has no separator) or, when it is null,
// the first word of the command line, with the command line split by the Windows rules into argv (argv[0]
// included). Arguments reach the program as they stand. Window, environment and inheritance flags are ignored;
// `currentDirectory` is honoured. FALSE with ERROR_FILE_NOT_FOUND when the program cannot be started.
BOOL CreateProcessW(LPCWSTR application, LPWSTR commandLine, void* processAttributes, void* threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory,
                    STARTUPINFOW* startupInfo, PROCESS_INFORMATION* processInformation);
// A process handle: WAIT_OBJECT_0 once it has ended, WAIT_TIMEOUT after `ms` (INFINITE waits for the end).
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);
// STILL_ACTIVE while running; the exit status afterwards (128 + signal number for a killed process).
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);

// Ends a process at once (SIGKILL); its exit code then reads 128 + 9.
BOOL TerminateProcess(HANDLE process, UINT exitCode);

// Opens a file or folder with the desktop's handler (xdg-open, waited for): a value above 32 on success,
// SE_ERR_FNF for a missing path, SE_ERR_NOASSOC when no handler is there or the handler failed. Only the verb
// "open" (or none) is known; parameters and folder are not used.
HINSTANCE ShellExecuteW(HWND window, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT showCommand);

namespace pf {

// A command line split as the Windows C runtime splits it: words separated by blanks; "..." groups; 2n backslashes
// before a quote give n and the quote delimits, 2n+1 give n and a literal quote; "" inside quotes is a literal
// quote; other backslashes are literal. The first word (the program) ends at a blank outside quotes, and
// backslashes in it are always literal.
std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine);

// Starts `program` (a path, never searched) with exactly `args` as argv[1..] (argv[0] is the program), no shell and
// no splitting. Without `inheritHandles` the child gets only standard input, output and error. FALSE with
// ERROR_FILE_NOT_FOUND when the program cannot be started.
BOOL CreateProcessArgs(const std::wstring& program, const std::vector<std::wstring>& args, bool inheritHandles,
                       PROCESS_INFORMATION* processInformation);

// Tests replace the opener program of ShellExecuteW (an executable taking the path as its one argument); empty
// restores xdg-open.
void SetShellOpenerForTest(const std::string& program);

}  // namespace pf
