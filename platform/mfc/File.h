// CFile: a binary file opened by path ('\' separators); failures are reported by results, never thrown.
#pragma once
#include "CString.h"
#include "win32/WinTypes.h"

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  CFile() = default;
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Share modes mean nothing here. modeCreate truncates unless modeNoTruncate. A folder does not open.
  virtual BOOL Open(LPCWSTR fileName, UINT openFlags);
  // The bytes read (fewer at the end of the file, 0 on failure).
  virtual UINT Read(void* buffer, UINT count);
  // FALSE when not every byte was written.
  virtual BOOL Write(const void* buffer, UINT count);
  virtual void Flush();
  // The new position, or -1 cast to ULONGLONG on failure.
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  void SeekToBegin() { Seek(0, begin); }
  virtual ULONGLONG GetLength() const;
  virtual ULONGLONG GetPosition() const;
  virtual void Close();
  BOOL IsOpen() const { return m_fd >= 0; }
  // The name without its folder, and the path as given to Open.
  CString GetFileName() const;
  CString GetFilePath() const { return m_path; }

 protected:
  int m_fd = -1;
  UINT m_flags = 0;
  CString m_path;
};
