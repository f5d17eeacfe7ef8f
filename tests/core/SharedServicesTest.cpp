// Shared services: MD5 of files, folders, the program folder and narrow/wide text.
#include "core/SharedServices.h"
#include "win32/Module.h"
#include "../BoundedRun.h"
#include "../TempFolder.h"

#include <gtest/gtest.h>

namespace {

class SharedServicesTest : public TempFolderTest {
 protected:
  void TearDown() override {
    pf::SetModuleFileNameForTest(L"");
    TempFolderTest::TearDown();
  }
};

TEST_F(SharedServicesTest, Md5OfFilesInUpperCaseAndFailureLeavesTheOutput) {
  Write("empty", "");
  CString md5;
  ASSERT_TRUE(ComputeFileMd5(Path("empty").c_str(), md5));
  EXPECT_EQ(md5, CString(L"D41D8CD98F00B204E9800998ECF8427E"));

  // More than one 1024-byte block: 2000 bytes of 'a'.
  Write("blocks", std::string(2000, 'a'));
  ASSERT_TRUE(ComputeFileMd5(Path("blocks").c_str(), md5));
  EXPECT_EQ(md5, CString(L"7C1C566AB4CDB11AC8971191694E8BEC"));

  CString untouched(L"previous");
  EXPECT_FALSE(ComputeFileMd5(Path("missing.fw").c_str(), untouched));
  EXPECT_FALSE(ComputeFileMd5(Folder().c_str(), untouched));
  // A FIFO in the pack list fails at once instead of waiting for a writer.
  ASSERT_TRUE(MakeFifo(m_dir + "/listed.fw"));
  EXPECT_EQ(RunBounded([&] { return ComputeFileMd5(Path("listed.fw").c_str(), untouched); }),
            std::optional<bool>(false));
  EXPECT_EQ(untouched, CString(L"previous"));
}

TEST_F(SharedServicesTest, EnsureDirectoryOnExistingAndNewFolders) {
  EXPECT_TRUE(EnsureDirectory(Folder().c_str()));
  EXPECT_TRUE(EnsureDirectoryW(CString(Path("UpvantaLog\\sub"))));
  EXPECT_TRUE(DirectoryExists(Path("UpvantaLog\\sub").c_str()));
  Write("file", "");
  EXPECT_FALSE(DirectoryExists(Path("file").c_str()));
  EXPECT_FALSE(EnsureDirectory(Path("file\\sub").c_str()));
}

TEST_F(SharedServicesTest, ModuleDirectoryEndsInABackslash) {
  pf::SetModuleFileNameForTest(L"\\opt\\Panflash\\Panflash");
  EXPECT_EQ(GetModuleDirectory(), CString(L"\\opt\\Panflash\\"));
  std::wstring longPath = L"\\" + std::wstring(300, L'd') + L"\\Panflash";
  pf::SetModuleFileNameForTest(longPath);
  EXPECT_EQ(GetModuleDirectory(), CString(L"\\" + std::wstring(300, L'd') + L"\\"));
}

TEST(NarrowWide, ChineseTextSurvivesTheRoundTrip) {
  const std::wstring text = L"固件升级：发送卡 Sender 接收卡 完成";
  std::string narrow = WideToNarrow(text);
  EXPECT_EQ(narrow, "固件升级：发送卡 Sender 接收卡 完成");
  EXPECT_EQ(NarrowToWide(narrow), text);
  EXPECT_EQ(WideSzToNarrow(text.c_str()), narrow);
  EXPECT_EQ(WideSzToNarrow(nullptr), "");
}

TEST(ScopedBuffer, HoldsZeroedBytesAndFreesOnReplace) {
  CScopedBuffer buf(16);
  ASSERT_NE(buf.Get(), nullptr);
  EXPECT_EQ(buf.Size(), 16u);
  EXPECT_EQ(buf.Get()[15], 0);
  buf.Attach(new BYTE[4], 4);
  EXPECT_EQ(buf.Size(), 4u);
  buf.Free();
  EXPECT_EQ(buf.Get(), nullptr);
}

}  // namespace
