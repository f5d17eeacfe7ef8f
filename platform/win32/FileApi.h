// Files and folders: attributes, folder creation and the handle-based file calls. Paths use the system's '\'.
#pragma once
#include "WinTypes.h"

#include <cstdio>
#include <string>
#include <string_view>

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_READ_DATA = 0x0001;
constexpr DWORD FILE_WRITE_DATA = 0x0002;
constexpr DWORD FILE_APPEND_DATA = 0x0004;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;

// INVALID_FILE_ATTRIBUTES (and GetLastError) when the path does not exist.
DWORD GetFileAttributesW(LPCWSTR path);
BOOL PathFileExistsW(LPCWSTR path);
// Creates the folder and its missing parents: 0, ERROR_ALREADY_EXISTS (a folder is there), ERROR_FILE_EXISTS
// (a file is there) or another error code.
int SHCreateDirectoryExW(HWND window, LPCWSTR path, const void* securityAttributes);

// Share modes have no meaning here (no mandatory locks). Only a regular file opens (see pf::OpenRegularFile).
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, void* securityAttributes, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, DWORD* read, void* overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, DWORD* written, void* overlapped);
BOOL DeleteFileW(LPCWSTR path);
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);

namespace pf {

// The one way the layer opens a file (`posixFlags` as for open(2)): only a regular file, links followed, is
// opened; a FIFO, a device, a socket or a folder under the name is refused (EACCES) without opening it or
// waiting on it. -1 and errno on failure.
int OpenRegularFile(const std::string& fsPath, int posixFlags, unsigned createMode = 0666);
// OpenRegularFile for reading as a C stream ("rb"); null (errno) when it cannot be opened.
FILE* OpenRegularFileStream(const std::string& fsPath);
// A whole regular file; false (errno) when it cannot be read.
bool ReadRegularFile(const std::string& fsPath, std::string& bytes);
// Replaces a file's contents whole: written to a temporary file beside it, flushed, then renamed over it, so a
// crash or a failed write leaves the old file. A link under the name is replaced by the new regular file, never
// written through; a target that exists and is neither a regular file nor a link is refused (EISDIR). The new
// file keeps the old one's permissions (0644 for a new file or one that replaces a link). `fsPath` is a
// file-system path. errno on failure.
// Temporaries a writer killed before its rename left behind are removed by the next save of that file.
// `Renamed` leaves out the flush to the disk: a process killed at any moment still leaves the old file or the new
// one whole, but a power loss soon after may not (for files rewritten too often to wait for the disk each time).
enum class Durability { Synced, Renamed };
bool ReplaceFileContents(const std::string& fsPath, std::string_view bytes, Durability durability = Durability::Synced);
// The first half of ReplaceFileContents: the bytes in a new temporary beside the target (same rules, same
// rights), closed, and flushed unless `durability` says otherwise. Its name, or empty (errno) on failure with
// nothing left behind; the caller renames it over the target or removes it.
std::string WriteTemporaryBeside(const std::string& fsPath, std::string_view bytes,
                                 Durability durability = Durability::Synced);
// The name of a new temporary file beside `fsPath` (".<name>.tmp-<pid>-" + `suffix`, a long name cut so that
// the whole fits in 255 bytes), which marks it as this tool's own and names the process that writes it.
std::string TemporaryBeside(const std::string& fsPath, const std::string& suffix = "XXXXXX");
// Removes the temporaries of `fsPath` whose writing process is gone.
void RemoveStaleTemporaries(const std::string& fsPath);
// A whole UTF-8 text file as wide text, without its BOM; false when it cannot be read.
bool ReadUtf8TextFile(const std::string& fsPath, std::wstring& text);

}  // namespace pf
