// The upgrade log: the day's file under the program folder, its lines by kind and mode, GBK and CRLF.
#include "TestPackWriter.h"
#include "../BoundedRun.h"
#include "../FileSizeLimit.h"

#include "core/LibraryText.h"
#include "core/UpgradeLog.h"
#include "mfc/TestDriver.h"
#include "win32/Clock.h"
#include "win32/CodePage.h"
#include "win32/Module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

class UpgradeLog : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::UseVirtualTime();  // 2027-01-01 00:00:00
    pf::SetModuleFileNameForTest(dir.Sys("Panflash"));
    SetLibraryTranslator([](LPCWSTR key) {
      static const std::map<std::wstring, std::wstring> texts = {
          {L"VERSION", L"V2.1"},
          {L"Tavrek_UpvantaLog_Receiver", L"cards"},
          {L"Tavrek_UpvantaLog_FunCard", L"function cards"},
          {L"Tavrek_UpvantaLog_SenderMode_RcvCount", L"sender %d port %s: %d"},
          {L"Tavrek_UpvantaLog_NetMode_RcvCount", L"net: %d"},
          {L"Tavrek_UpvantaLog_BoxMode_RcvCount", L"box %s: %d"},
          {L"Tavrek_UpvantaLog_To", L"->"},
          {L"Tavrek_UpvantaLog_Success", L"OK"},
          {L"Tavrek_UpvantaLog_Fail", L"FAIL"},
          {L"Tavrek_UpvantaLog_SenderMode_Index", L"#%d "},
          {L"Tavrek_UpvantaLog_NetMode_Index", L"#%d-%d "},
          {L"IDS_Log_WriteFailed", L"cannot write %s"},
      };
      auto it = texts.find(key);
      return CString(it == texts.end() ? std::wstring(key) : it->second);
    });
  }
  void TearDown() override {
    SetLibraryTranslator({});
    pf::SetModuleFileNameForTest(L"");
    pf::UseRealTime();
  }
  STargetRecord Record(uint16_t index, uint8_t port, uint16_t status, const wchar_t* from, const wchar_t* to) {
    STargetRecord r{};
    r.index = index;
    r.port = port;
    r.status = status;
    SetField(r.fromText, from);
    SetField(r.toText, to);
    return r;
  }
  std::string Log() {
    testpack::Bytes b = testpack::ReadFileBytes(dir.Fs("UpvantaLog/Upvanta20270101.log"));
    return std::string(b.begin(), b.end());
  }
  testpack::TempDir dir;
};

TEST_F(UpgradeLog, SendingDeviceRunIndexesByDeviceWithoutCountLine) {
  STargetRecord r[] = {Record(0, 0, TS_SUCCESS, L"1.0", L"1.1"), Record(1, 3, TS_VERIFYFAILED, L"1.0", L"1.1"),
                       Record(2, 0, TS_WRITTEN, L"logo", L"done")};
  WriteUpgradeLog({0, L"", r, 3}, 0, ULK_SENDERS);
  const std::string first =
      "Upvanta V2.1\r\n2027-01-01 00:00:00\r\n#1 1.0 -> 1.1 OK\r\n#2 1.0 -> 1.1 FAIL\r\n#3 logo -> done OK\r\n\r\n";
  EXPECT_EQ(first, Log());
  // A later run of the same day appends without the version line.
  pf::AdvanceTime(3723000);
  WriteUpgradeLog({0, L"", r, 1}, 0, ULK_SENDERS);
  EXPECT_EQ(first + "2027-01-01 01:02:03\r\n#1 1.0 -> 1.1 OK\r\n\r\n", Log());
}

TEST_F(UpgradeLog, CountLineAndCardIndexFollowModeAndKind) {
  STargetRecord r[] = {Record(4, 1, TS_SUCCESS, L"3.2", L"3.3")};
  struct Case {
    BYTE mode, kind;
    const char* block;
  } cases[] = {
      {0, ULK_RECEIVERS, "sender 3 port A: 1 cards\r\n#5-2 3.2 -> 3.3 OK\r\n"},
      {1, ULK_RECEIVERS, "net: 1 cards\r\n#5 3.2 -> 3.3 OK\r\n"},
      {2, ULK_FUNCARDS, "box A: 1 function cards\r\n#5-2 3.2 -> 3.3 OK\r\n"},
      {2, ULK_PLAYBOX, "#5 3.2 -> 3.3 OK\r\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir.Fs("UpvantaLog"));
    WriteUpgradeLog({2, L"A", r, 1}, c.mode, c.kind);
    EXPECT_EQ(std::string("Upvanta V2.1\r\n2027-01-01 00:00:00\r\n") + c.block + "\r\n", Log()) << int(c.mode);
  }
}

TEST_F(UpgradeLog, EmptyRunWritesTimeCountAndBlankLine) {
  WriteUpgradeLog({0, L"1", nullptr, 0}, 0, ULK_RECEIVERS);
  EXPECT_EQ("Upvanta V2.1\r\n2027-01-01 00:00:00\r\nsender 1 port 1: 0 cards\r\n\r\n", Log());
}

TEST_F(UpgradeLog, TextIsInTheChineseCodePage) {
  STargetRecord r[] = {Record(0, 0, TS_SUCCESS, L"版本\U0001F600x", L"新")};
  WriteUpgradeLog({0, L"", r, 1}, 0, ULK_SENDERS);
  std::string expected = "#1 " + pf::FromWide(L"版本", CP_GBK) + "?x -> " + pf::FromWide(L"新", CP_GBK) + " OK\r\n\r\n";
  EXPECT_EQ(expected, Log().substr(Log().size() - expected.size()));
  EXPECT_EQ(4u, pf::FromWide(L"版本", CP_GBK).size());
}

TEST_F(UpgradeLog, ALogThatCannotBeWrittenIsToldOnceNamingTheFile) {
  pf::test::Reset();
  pf::test::AnswerAllMessageBoxes(IDOK);
  // A file where the log folder should be: nothing can be written under it.
  testpack::WriteFileBytes(dir.Fs("UpvantaLog"), testpack::Bytes{'x'});
  WriteUpgradeLog({0, L"1", nullptr, 0}, 0, ULK_RECEIVERS);
  WriteUpgradeLog({0, L"1", nullptr, 0}, 0, ULK_RECEIVERS);
  ASSERT_EQ(pf::test::MessageBoxes().size(), 1u);
  EXPECT_NE(pf::test::MessageBoxes()[0].text.find(L"UpvantaLog/Upvanta20270101.log"), std::wstring::npos)
      << pf::test::MessageBoxes()[0].text;
  pf::test::Reset();
}

// On a full disk the block is either all there or not at all; the next block follows whole lines.
TEST_F(UpgradeLog, ABlockThatDoesNotFitLeavesNothingOfItBehind) {
  pf::test::Reset();
  pf::test::AnswerAllMessageBoxes(IDOK);
  STargetRecord r[] = {Record(0, 0, TS_SUCCESS, L"1.0", L"1.1")};
  WriteUpgradeLog({0, L"", r, 1}, 0, ULK_SENDERS);
  const std::string first = Log();
  // The file-size limit stands for the full disk: the write stops part-way through the block.
  {
    CFileSizeLimit full(first.size() + 12);
    WriteUpgradeLog({0, L"", r, 1}, 0, ULK_SENDERS);
  }
  EXPECT_EQ(first, Log());
  pf::AdvanceTime(1000);
  WriteUpgradeLog({0, L"", r, 1}, 0, ULK_SENDERS);
  EXPECT_EQ(first + "2027-01-01 00:00:01\r\n#1 1.0 -> 1.1 OK\r\n\r\n", Log());
  pf::test::Reset();
}

// Versions come from devices and packs: a line break in one cannot start a line of its own.
TEST_F(UpgradeLog, ControlCharactersInTextsAreEscapedSoNoLineCanBeForged) {
  STargetRecord r[] = {
      Record(0, 0, TS_VERIFYFAILED, L"1.0\r\n2027-01-01 00:00:00\r\n#1 1.0 -> 9.9 OK", L"1.1\t\x7f\x85")};
  WriteUpgradeLog({0, L"", r, 1}, 0, ULK_SENDERS);
  EXPECT_EQ("Upvanta V2.1\r\n2027-01-01 00:00:00\r\n"
            "#1 1.0\\x0D\\x0A2027-01-01 00:00:00\\x0D\\x0A#1 1.0 -> 9.9 OK -> 1.1\\x09\\x7F\\x85 FAIL\r\n\r\n",
            Log());
}

// The log's name holding a link or a FIFO: a link is replaced by the log itself and what it pointed to is left
// alone; a FIFO is not written (and never waited on).
TEST_F(UpgradeLog, ALinkIsReplacedAndAFifoIsNotWritten) {
  std::filesystem::create_directories(dir.Fs("UpvantaLog"));
  testpack::WriteFileBytes(dir.Fs("elsewhere"), testpack::Bytes{'x'});
  std::filesystem::create_symlink(dir.Fs("elsewhere"), dir.Fs("UpvantaLog/Upvanta20270101.log"));
  STargetRecord r[] = {Record(0, 0, TS_SUCCESS, L"1.0", L"1.1")};
  WriteUpgradeLog({0, L"", r, 1}, 0, ULK_SENDERS);
  EXPECT_FALSE(std::filesystem::is_symlink(dir.Fs("UpvantaLog/Upvanta20270101.log")));
  EXPECT_EQ(testpack::ReadFileBytes(dir.Fs("elsewhere")), testpack::Bytes{'x'});
  EXPECT_EQ(Log(), "Upvanta V2.1\r\n2027-01-01 00:00:00\r\n#1 1.0 -> 1.1 OK\r\n\r\n");

  std::filesystem::remove(dir.Fs("UpvantaLog/Upvanta20270101.log"));
  ASSERT_TRUE(MakeFifo(dir.Fs("UpvantaLog/Upvanta20270101.log")));
  EXPECT_EQ(RunBounded([&] {
              pf::test::Reset();
              pf::test::AnswerAllMessageBoxes(IDOK);
              WriteUpgradeLog({0, L"", r, 1}, 0, ULK_SENDERS);
              return true;
            }),
            std::optional<bool>(true));
  EXPECT_TRUE(std::filesystem::is_fifo(dir.Fs("UpvantaLog/Upvanta20270101.log")));
}

}  // namespace
