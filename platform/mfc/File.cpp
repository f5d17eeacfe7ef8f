// CFile over a POSIX file descriptor.
#include "File.h"
#include "win32/FileApi.h"
#include "win32/Module.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

CFile::~CFile() { Close(); }

BOOL CFile::Open(LPCWSTR fileName, UINT openFlags) {
  Close();
  if (!fileName || !*fileName) return FALSE;
  UINT access = openFlags & 3;
  int flags = access == modeReadWrite ? O_RDWR : access == modeWrite ? O_WRONLY : O_RDONLY;
  if (openFlags & modeCreate) flags |= O_CREAT | ((openFlags & modeNoTruncate) ? 0 : O_TRUNC);
  int fd = pf::OpenRegularFile(pf::ToFsPath(fileName), flags);
  if (fd < 0) return FALSE;
  m_fd = fd;
  m_flags = openFlags;
  m_path = fileName;
  return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (m_fd < 0 || !buffer) return 0;
  UINT done = 0;
  while (done < count) {
    ssize_t n = ::read(m_fd, static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

BOOL CFile::Write(const void* buffer, UINT count) {
  if (m_fd < 0 || (!buffer && count)) return FALSE;
  UINT done = 0;
  while (done < count) {
    ssize_t n = ::write(m_fd, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return FALSE;
    done += static_cast<UINT>(n);
  }
  return TRUE;
}

void CFile::Flush() {
  if (m_fd >= 0) fsync(m_fd);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (m_fd < 0) return static_cast<ULONGLONG>(-1);
  int whence = from == end ? SEEK_END : from == current ? SEEK_CUR : SEEK_SET;
  off_t r = lseek(m_fd, static_cast<off_t>(offset), whence);
  return r < 0 ? static_cast<ULONGLONG>(-1) : static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetLength() const {
  struct stat st {};
  if (m_fd < 0 || fstat(m_fd, &st) != 0) return 0;
  return static_cast<ULONGLONG>(st.st_size);
}

ULONGLONG CFile::GetPosition() const {
  if (m_fd < 0) return 0;
  off_t r = lseek(m_fd, 0, SEEK_CUR);
  return r < 0 ? 0 : static_cast<ULONGLONG>(r);
}

void CFile::Close() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  m_flags = 0;
  m_path.Empty();
}

CString CFile::GetFileName() const {
  const std::wstring& p = m_path.str();
  size_t cut = p.find_last_of(L"\\/");
  return CString(cut == std::wstring::npos ? p : p.substr(cut + 1));
}
