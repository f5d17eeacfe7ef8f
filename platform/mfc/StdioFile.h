// CStdioFile: a CFile for lines of narrow text in a chosen code page; text mode turns "\n" into "\r\n" on write
// and "\r\n" into "\n" on read.
#pragma once
#include "File.h"
#include "win32/CodePage.h"

class CStdioFile : public CFile {
 public:
  // The code page of the narrow text: the ANSI page (UTF-8 here) unless asked, e.g. CP_GBK.
  explicit CStdioFile(UINT codePage = CP_ACP) : m_codePage(codePage) {}

  // Text mode unless typeBinary is given.
  BOOL Open(LPCWSTR fileName, UINT openFlags) override;
  // The next line without its line end; FALSE at the end of the file with nothing read.
  BOOL ReadString(CString& line);
  BOOL WriteString(LPCWSTR text);
  UINT GetCodePage() const { return m_codePage; }

 private:
  UINT m_codePage;
  bool m_text = true;
};
