// Line reading and text writing for CStdioFile. Reads go ahead in small chunks and seek back to the line end, so
// the file position stays exact for the CFile calls mixed in.
#include "StdioFile.h"

#include <unistd.h>

#include <string>

BOOL CStdioFile::Open(LPCWSTR fileName, UINT openFlags) {
  m_text = !(openFlags & typeBinary);
  return CFile::Open(fileName, openFlags);
}

BOOL CStdioFile::ReadString(CString& line) {
  if (m_fd < 0) return FALSE;
  std::string bytes;
  bool any = false;
  char chunk[256];
  for (;;) {
    ssize_t n = ::read(m_fd, chunk, sizeof chunk);
    if (n <= 0) break;
    any = true;
    std::string_view got(chunk, static_cast<size_t>(n));
    size_t nl = got.find('\n');
    if (nl != std::string_view::npos) {
      bytes.append(got.substr(0, nl));
      lseek(m_fd, -static_cast<off_t>(got.size() - nl - 1), SEEK_CUR);
      break;
    }
    bytes.append(got);
  }
  if (!any) return FALSE;
  if (m_text && !bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  line = CString(pf::ToWide(bytes, m_codePage));
  return TRUE;
}

BOOL CStdioFile::WriteString(LPCWSTR text) {
  if (!text) return FALSE;
  std::string bytes = pf::FromWide(text, m_codePage);
  if (m_text) {
    std::string crlf;
    for (char c : bytes) {
      if (c == '\n') crlf.push_back('\r');
      crlf.push_back(c);
    }
    bytes.swap(crlf);
  }
  return Write(bytes.data(), static_cast<UINT>(bytes.size()));
}
