// Files, folders and profile strings.
#include "win32/FileApi.h"
#include "win32/Handle.h"
#include "win32/LastError.h"
#include "win32/Module.h"
#include "win32/Profile.h"
#include "mfc/File.h"
#include "../BoundedRun.h"
#include "../TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using FilesTest = TempFolderTest;

TEST_F(FilesTest, AttributesAndFolderCreation) {
  EXPECT_EQ(GetFileAttributesW(Path("none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(PathFileExistsW(Path("none").c_str()));
  // Missing parents are created on the way, so one call makes a, b and c. Errors come back as the
  // return value.
  EXPECT_EQ(SHCreateDirectoryExW(nullptr, Path("a\\b\\c").c_str(), nullptr), 0);
  EXPECT_TRUE(GetFileAttributesW(Path("a\\b\\c").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  // An existing folder and a file of the same name give different codes, so a caller can accept
  // the first and refuse the second.
  EXPECT_EQ(SHCreateDirectoryExW(nullptr, Path("a\\b").c_str(), nullptr), static_cast<int>(ERROR_ALREADY_EXISTS));
  Write("f", "x");
  EXPECT_EQ(SHCreateDirectoryExW(nullptr, Path("f").c_str(), nullptr), static_cast<int>(ERROR_FILE_EXISTS));
  EXPECT_FALSE(GetFileAttributesW(Path("f").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  // With a file as the parent the code must not be the one for an existing folder, or a caller
  // that accepts that code would go on with a folder that is not there.
  int underFile = SHCreateDirectoryExW(nullptr, Path("f\\sub").c_str(), nullptr);
  EXPECT_NE(underFile, 0);
  EXPECT_NE(underFile, static_cast<int>(ERROR_ALREADY_EXISTS));
}

TEST_F(FilesTest, HandleReadsAndWrites) {
  HANDLE w = CreateFileW(Path("data.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(w, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(w, "hello", 5, &n, nullptr));
  EXPECT_EQ(n, 5u);
  // The writer was opened with share mode 0, so it is closed before the file is opened again for
  // reading.
  CloseHandle(w);
  HANDLE r = CreateFileW(Path("data.bin").c_str(), FILE_READ_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  ASSERT_NE(r, INVALID_HANDLE_VALUE);
  char buf[16] = {};
  EXPECT_TRUE(ReadFile(r, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "hello");
  // The end of the file is not an error: the call succeeds and reports 0 bytes, and a read loop
  // has to stop on that count.
  EXPECT_TRUE(ReadFile(r, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(n, 0u);
  CloseHandle(r);
  EXPECT_EQ(CreateFileW(Path("none").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A folder exists but still cannot be opened as a file.
  EXPECT_EQ(CreateFileW(Folder().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_TRUE(DeleteFileW(Path("data.bin").c_str()));
  EXPECT_FALSE(PathFileExistsW(Path("data.bin").c_str()));
}

TEST_F(FilesTest, ProfileStringsReadWriteAndDefault) {
  // The file holds several traps: a byte order mark, a comment, the same key in an earlier
  // section, another letter case, spaces around the value and quotes. The lookup must take the key
  // from the right section, ignore case and strip spaces and quotes.
  std::ofstream(m_dir + "/LanConfig.ini") << "\xEF\xBB\xBF; comment\r\n[Other]\r\nLAN001=wrong\r\n"
                                          << "[LanConfig]\r\n  lan001 =  Chinese.ini  \r\nLAN002=\"quoted\"\r\n";
  std::wstring ini = Path("LanConfig.ini");
  wchar_t buf[1000];
  // The returned length leaves out the terminator: "Chinese.ini" has 11 characters.
  EXPECT_EQ(GetPrivateProfileStringW(L"LanConfig", L"LAN001", L"Not found", buf, 1000, ini.c_str()), 11u);
  EXPECT_STREQ(buf, L"Chinese.ini");
  GetPrivateProfileStringW(L"LanConfig", L"LAN002", L"Not found", buf, 1000, ini.c_str());
  EXPECT_STREQ(buf, L"quoted");
  GetPrivateProfileStringW(L"LanConfig", L"LAN003", L"Not found", buf, 1000, ini.c_str());
  EXPECT_STREQ(buf, L"Not found");
  GetPrivateProfileStringW(L"LanConfig", L"LAN001", L"Not found", buf, 1000, Path("missing.ini").c_str());
  EXPECT_STREQ(buf, L"Not found");
  // A buffer of 4 takes three characters and the terminator. The value is cut, and 3, one less
  // than the size, tells the caller so.
  EXPECT_EQ(GetPrivateProfileStringW(L"LanConfig", L"LAN001", L"", buf, 4, ini.c_str()), 3u);
  EXPECT_STREQ(buf, L"Chi");

  // The writes cover a new key with text outside ASCII, a changed value and a new section. The
  // reads after them check that the equal key in [Other] and the comment line with its line ending
  // have survived.
  EXPECT_TRUE(WritePrivateProfileStringW(L"LanConfig", L"StartLan", L"中文.ini", ini.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringW(L"LanConfig", L"LAN002", L"changed", ini.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringW(L"New", L"k", L"v", ini.c_str()));
  GetPrivateProfileStringW(L"LanConfig", L"StartLan", L"", buf, 1000, ini.c_str());
  EXPECT_STREQ(buf, L"中文.ini");
  GetPrivateProfileStringW(L"LanConfig", L"LAN002", L"", buf, 1000, ini.c_str());
  EXPECT_STREQ(buf, L"changed");
  GetPrivateProfileStringW(L"Other", L"LAN001", L"", buf, 1000, ini.c_str());
  EXPECT_STREQ(buf, L"wrong");
  GetPrivateProfileStringW(L"New", L"K", L"", buf, 1000, ini.c_str());
  EXPECT_STREQ(buf, L"v");
  EXPECT_NE(Read("LanConfig.ini").find("; comment\r\n"), std::string::npos);

  // A null value removes the key, so the next read falls back to its default.
  EXPECT_TRUE(WritePrivateProfileStringW(L"LanConfig", L"LAN002", nullptr, ini.c_str()));
  GetPrivateProfileStringW(L"LanConfig", L"LAN002", L"gone", buf, 1000, ini.c_str());
  EXPECT_STREQ(buf, L"gone");
  // Writing does not create missing folders; the call fails instead.
  EXPECT_FALSE(WritePrivateProfileStringW(L"S", L"k", L"v", Path("no\\such\\dir\\x.ini").c_str()));
}

TEST_F(FilesTest, ReplaceFileContentsKeepsTheOldFileOnFailure) {
  Write("keep", "old");
  EXPECT_TRUE(pf::ReplaceFileContents(m_dir + "/keep", "new"));
  EXPECT_EQ(Read("keep"), "new");
  EXPECT_FALSE(pf::ReplaceFileContents("/dev/full", "x"));
  std::filesystem::create_directory(m_dir + "/adir");
  EXPECT_FALSE(pf::ReplaceFileContents(m_dir + "/adir", "x"));
  EXPECT_TRUE(std::filesystem::is_directory(m_dir + "/adir"));
  // The two entries are "keep" and "adir".
  EXPECT_EQ(EntryCount(), 2u);  // no temporary file left behind
}

// Every way the layer opens a file refuses what is not a regular file at once: a FIFO (whose ordinary open waits
// for a writer for ever), an endless device, a folder; a link to a regular file is followed.
TEST_F(FilesTest, OpensOnlyRegularFilesAndNeverWaitsOnAName) {
  ASSERT_TRUE(MakeFifo(m_dir + "/fifo"));
  std::filesystem::create_directory(m_dir + "/folder");
  Write("plain", "bytes");
  std::filesystem::create_symlink(m_dir + "/plain", m_dir + "/link");
  const std::string kFiles[] = {"fifo", "folder", "plain", "link"};
  // Each reader gives true only when it got the file open or its contents out, and closes what it
  // opened, so one table can drive all the ways of opening a file.
  struct Reader {
    const char* what;
    std::function<bool(const std::string& fsPath)> read;
  } readers[] = {
      {"ReadRegularFile",
       [](const std::string& p) {
         std::string b;
         return pf::ReadRegularFile(p, b) && b == "bytes";
       }},
      {"ReadUtf8TextFile",
       [](const std::string& p) {
         std::wstring t;
         return pf::ReadUtf8TextFile(p, t) && t == L"bytes";
       }},
      {"OpenRegularFileStream",
       [](const std::string& p) {
         FILE* f = pf::OpenRegularFileStream(p);
         if (f) std::fclose(f);
         return f != nullptr;
       }},
      {"CreateFileW",
       [](const std::string& p) {
         HANDLE h = CreateFileW(pf::FromFsPath(p).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
         if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
         return h != INVALID_HANDLE_VALUE;
       }},
      {"CreateFileW for writing",
       [](const std::string& p) {
         // OPEN_ALWAYS does not empty an existing file, so "plain" still holds its bytes for the
         // readers that follow and for the check at the end.
         HANDLE h = CreateFileW(pf::FromFsPath(p).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
         if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
         return h != INVALID_HANDLE_VALUE;
       }},
      {"CFile",
       [](const std::string& p) {
         CFile f;
         return f.Open(pf::FromFsPath(p).c_str(), CFile::modeRead) != FALSE;
       }},
      {"profile string",
       [](const std::string& p) {
         wchar_t buf[16];
         GetPrivateProfileStringW(L"S", L"k", L"none", buf, 16, pf::FromFsPath(p).c_str());
         return std::wstring(buf) != L"none";
       }},
  };
  for (const Reader& r : readers) {
    for (const std::string& file : kFiles) {
      const bool regular = file == "plain" || file == "link";
      // A profile string is not found in "bytes" either way; only its not hanging is asked.
      const bool expected = regular && std::string(r.what) != "profile string";
      // The comparison is with an optional that holds a value, so a run that yields none fails the
      // test and does not pass for a refusal.
      EXPECT_EQ(RunBounded([&] { return r.read(m_dir + "/" + file); }), std::optional<bool>(expected))
          << r.what << " on " << file;
    }
    // /dev/zero opens at once but never reaches an end, so a reader that tried to take in the
    // whole file would not return.
    EXPECT_EQ(RunBounded([&] { return r.read("/dev/zero"); }), std::optional<bool>(false)) << r.what;
  }
  EXPECT_EQ(Read("plain"), "bytes");
}

TEST_F(FilesTest, ReplaceFileContentsRefusesAFifoAndReplacesALinkWithoutWritingThroughIt) {
  ASSERT_TRUE(MakeFifo(m_dir + "/fifo"));
  // The FIFO is refused and must still be a FIFO afterwards, not a regular file put in its place.
  EXPECT_EQ(RunBounded([&] { return pf::ReplaceFileContents(m_dir + "/fifo", "x"); }), std::optional<bool>(false));
  EXPECT_TRUE(std::filesystem::is_fifo(m_dir + "/fifo"));
  Write("target", "theirs");
  std::filesystem::create_symlink(m_dir + "/target", m_dir + "/ours");
  // The link itself gives way to a regular file with the new contents. Writing through it would
  // have changed "target", which belongs to someone else.
  ASSERT_TRUE(pf::ReplaceFileContents(m_dir + "/ours", "mine"));
  EXPECT_EQ(Read("target"), "theirs");
  EXPECT_FALSE(std::filesystem::is_symlink(m_dir + "/ours"));
  EXPECT_EQ(Read("ours"), "mine");
  // A link to a FIFO is replaced too, and the FIFO is never opened.
  std::filesystem::create_symlink(m_dir + "/fifo", m_dir + "/toFifo");
  // The run is bounded because opening the FIFO behind the link would wait for another process.
  // Success here, against the refusal above, shows that the name itself is judged and not what it
  // points to.
  EXPECT_EQ(RunBounded([&] { return pf::ReplaceFileContents(m_dir + "/toFifo", "x"); }), std::optional<bool>(true));
  EXPECT_EQ(Read("toFifo"), "x");
}

}  // namespace
