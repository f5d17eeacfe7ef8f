// CFile and CStdioFile: open modes, short reads, positions, text lines in UTF-8 and GBK with CRLF.
#include "mfc/File.h"
#include "mfc/StdioFile.h"
#include "win32/Module.h"
#include "../TempFolder.h"

#include <gtest/gtest.h>

namespace {

using FileTest = TempFolderTest;

// Runs CFile and CStdioFile on real files in a temporary folder and compares the raw bytes through
// the fixture's Read. One CFile object is opened again and again, with a Close between two
// successful opens.
TEST_F(FileTest, ModesPositionsAndShortReads) {
  CFile f;
  EXPECT_FALSE(f.Open(Path("missing.fw").c_str(), CFile::modeRead | CFile::typeBinary));
  // A folder must be refused here, although a plain POSIX open for reading would accept it.
  EXPECT_FALSE(f.Open(Folder().c_str(), CFile::modeRead));
  ASSERT_TRUE(f.Open(Path("pack.fw").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
  EXPECT_TRUE(f.Write("0123456789", 10));
  EXPECT_EQ(f.GetFileName(), CString(L"pack.fw"));
  EXPECT_EQ(f.GetFilePath(), CString(Path("pack.fw")));
  f.Close();

  // No-truncate keeps the data; SeekToEnd appends.
  ASSERT_TRUE(f.Open(Path("pack.fw").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
  EXPECT_EQ(f.SeekToEnd(), 10u);
  EXPECT_TRUE(f.Write("AB", 2));
  EXPECT_EQ(f.GetLength(), 12u);
  f.SeekToBegin();
  char buf[32] = {};
  EXPECT_EQ(f.Read(buf, 4), 4u);
  EXPECT_EQ(f.GetPosition(), 4u);
  // Of 12 bytes 4 are read, so a request for 32 gives the remaining 8.
  EXPECT_EQ(f.Read(buf, sizeof buf), 8u);  // short read at the end
  EXPECT_EQ(std::string(buf, 8), "456789AB");
  f.Close();

  // Without the no-truncate flag, creating empties an existing file even when nothing is written.
  ASSERT_TRUE(f.Open(Path("pack.fw").c_str(), CFile::modeCreate | CFile::modeWrite));
  f.Close();
  EXPECT_EQ(Read("pack.fw"), "");
  // After Close both calls report failure by their result, false and 0.
  EXPECT_FALSE(f.Write("x", 1));
  EXPECT_EQ(f.Read(buf, 1), 0u);
}

TEST_F(FileTest, TextModeWritesCrlfInTheCodePageAndReadsLines) {
  CStdioFile log(CP_GBK);
  ASSERT_TRUE(log.Open(Path("Upvanta.log").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
  log.SeekToEnd();
  EXPECT_TRUE(log.WriteString(L"升级 Success\n"));
  log.Close();
  EXPECT_EQ(Read("Upvanta.log"), "\xC9\xFD\xBC\xB6 Success\r\n");

  // The text mixes CRLF, a bare LF, an empty line and a last line without an end; each gives one
  // entry.
  Write("notes.txt", "第一行\r\nsecond\n\nlast");
  CStdioFile in;
  ASSERT_TRUE(in.Open(Path("notes.txt").c_str(), CFile::modeRead));
  CString line;
  std::vector<std::wstring> lines;
  while (in.ReadString(line)) lines.push_back(line.str());
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"第一行", L"second", L"", L"last"}));
}

}  // namespace
