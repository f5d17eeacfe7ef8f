// Small services the whole library uses: a scoped buffer, the program folder, text conversions, folders and MD5.
#pragma once
#include "mfc/CString.h"
#include "win32/WinTypes.h"

#include <cstddef>
#include <string>

// A byte array freed as an array when the holder goes out of scope.
class CScopedBuffer {
 public:
  CScopedBuffer() = default;
  // size zero-filled bytes; Get() is null when they cannot be allocated.
  explicit CScopedBuffer(size_t size);
  ~CScopedBuffer();
  CScopedBuffer(const CScopedBuffer&) = delete;
  CScopedBuffer& operator=(const CScopedBuffer&) = delete;

  // Takes ownership of a new[]'d array, freeing the one held before.
  void Attach(BYTE* data, size_t size);
  void Free();
  BYTE* Get() const { return m_data; }
  size_t Size() const { return m_size; }

 private:
  BYTE* m_data = nullptr;
  size_t m_size = 0;
};

// The program's folder with its trailing backslash; empty when the program path cannot be had.
CString GetModuleDirectory();

// Wide text and the narrow text of the default ("ANSI") code page, UTF-8 here, whatever its length.
std::string WideToNarrow(const std::wstring& text);
std::wstring NarrowToWide(const std::string& text);
std::string WideSzToNarrow(const wchar_t* text);

bool DirectoryExists(LPCWSTR path);
// True when the folder exists or was created (with its parents).
bool EnsureDirectory(LPCWSTR path);
bool EnsureDirectoryW(const CString& path);

// The user's documents folder as the shell reports it, without a trailing backslash; empty when it cannot be had.
CString GetMyDocumentsShortPath();
// The MD5 of the file as 32 upper-case hexadecimal digits; false, `out` untouched, when it cannot be read.
bool ComputeFileMd5(const wchar_t* path, CString& out);
