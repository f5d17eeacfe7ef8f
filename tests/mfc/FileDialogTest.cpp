// The file dialog: filters, the OFN checks and the path it gives back.
#include "LayerFixture.h"
#include "win32/CodePage.h"
#include "win32/Module.h"

#include <filesystem>
#include <fstream>

namespace {

// Checks the file dialog without a screen: the two FileFilter tests call the filter parser and the
// name matcher directly, and the others run CFileDialog on a real temporary folder. Each dialog
// test queues its answers first, since DoModal returns only once the dialog has been answered, and
// then reads the result from the dialog object. The fixture rebuilds the folder with one file and
// one subfolder for each test, so the expected lists and paths can be exact.
TEST(FileFilter, ParsesDescriptionsAndPatternLists) {
  // Bars alternate description and pattern list, and the semicolon splits only the pattern half:
  // the first pair keeps its whole description but gives two patterns.
  auto f = pf::ParseFileFilter(L"hex (*.hex);bin (*.bin)|*.hex;*.bin|All Files (*.*)|*.*||");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].description, L"hex (*.hex);bin (*.bin)");
  EXPECT_EQ(f[0].patterns, (std::vector<std::wstring>{L"*.hex", L"*.bin"}));
  EXPECT_EQ(f[1].patterns, (std::vector<std::wstring>{L"*.*"}));
  EXPECT_TRUE(pf::ParseFileFilter(nullptr).empty());
  EXPECT_EQ(pf::ParseFileFilter(L"fw|*.fw").size(), 1u);  // without the closing bars
}

TEST(FileFilter, PatternsMatchCaseInsensitively) {
  struct Case {
    const wchar_t* name;
    const wchar_t* pattern;
    bool match;
  };
  // The pattern must cover the whole name, so a.hex.bak fails *.hex, and *.* takes README although
  // it has no dot. A question mark stands for one character, which the two digits of x12.bin
  // exceed.
  for (const Case& c : {Case{L"a.HEX", L"*.hex", true}, Case{L"a.hex.bak", L"*.hex", false},
                        Case{L"README", L"*.*", true}, Case{L"x1.bin", L"x?.bin", true}, Case{L"x12.bin", L"x?.bin", false}})
    EXPECT_EQ(pf::MatchesPattern(c.name, c.pattern), c.match) << std::wstring(c.name) << L" " << c.pattern;
}

class FileDialogTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    // The process id keeps test programs running side by side out of each other's folder. Tests of
    // one process reuse the name, so TearDown has to remove it.
    dir = std::filesystem::temp_directory_path() / ("layer_fd_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sub");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before a dialog looks for it.
    std::ofstream(dir / "prog.hex") << "x";
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    LayerTest::TearDown();
  }
  std::wstring Win(const std::filesystem::path& p) { return pf::FromFsPath(p.string()); }
  std::filesystem::path dir;
};

TEST_F(FileDialogTest, OpenGivesTheChosenExistingFile) {
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, L"hex|*.hex|All|*.*||");
  pf::test::AnswerFileDialog(Win(dir / "prog.hex"));
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetPathName(), Win(dir / "prog.hex").c_str());
  EXPECT_EQ(dlg.GetFileName(), L"prog.hex");
  EXPECT_EQ(dlg.GetFileExt(), L"hex");
  ExpectNoFailures();
}

TEST_F(FileDialogTest, AnOpenDialogRefusesAMissingNameWithAMessageWhateverItsFlags) {
  // The last flag asks for no existence check at all, and the missing name must still be refused.
  for (DWORD flags : {DWORD{OFN_FILEMUSTEXIST}, DWORD{OFN_PATHMUSTEXIST}, DWORD{OFN_HIDEREADONLY}}) {
    SCOPED_TRACE(flags);
    // The record of boxes grows from pass to pass; without clearing it the second pass would count
    // two.
    pf::test::ClearMessageBoxes();
    CFileDialog dlg(TRUE, nullptr, nullptr, flags, L"All|*.*||");
    pf::test::AnswerMessageBox(IDOK);
    pf::test::AnswerFileDialog(Win(dir / "missing.hex"));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << "the dialog stayed open and was cancelled";
    EXPECT_TRUE(dlg.GetPathName().IsEmpty());
    ASSERT_EQ(pf::test::MessageBoxes().size(), 1u);
    EXPECT_NE(pf::test::MessageBoxes()[0].text.find(L"missing.hex"), std::wstring::npos);
  }
  ExpectNoFailures();
}

TEST_F(FileDialogTest, EachPurposeOpensInTheFolderItLastUsedSaveAsIncluded) {
  namespace fs = std::filesystem;
  fs::create_directories(dir / "packs");
  std::ofstream(dir / "packs" / "a.fw") << "x";
  // The folder part of this name becomes the program's folder. The override is global, so the test
  // ends by clearing it.
  pf::SetModuleFileNameForTest(Win(dir / "Panflash"));
  // Opens a dialog, notes the folder it shows and answers it with the path (or cancels).
  auto run = [](CFileDialog& dlg, const std::wstring& path) {
    std::wstring shown;
    pf::test::AnswerDialog(pf::kFileDialogTemplateId, [&](CDialog& d) {
      // The folder is read before the answer, because the answer closes the dialog.
      shown = pf::test::Text(pf::test::Item(d, pf::kFileFolderId));
      if (path.empty()) {
        d.EndDialog(IDCANCEL);
        return;
      }
      ::SetWindowTextW(pf::test::Item(d, pf::kFileNameEditId), path.c_str());
      pf::test::Click(d, IDOK);
    });
    dlg.DoModal();
    return shown;
  };
  const std::wstring program = pf::Utf8ToWide(dir.string()), packs = pf::Utf8ToWide((dir / "packs").string());
  CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, L"fw (*.fw)|*.fw||");
  EXPECT_EQ(run(open, Win(dir / "packs" / "a.fw")), program) << "the first opens in the program's folder";
  // This filter has a second entry and the dialog saves instead of opening, yet it must share the
  // folder of the open before it. Neither the full filter text nor the direction can therefore be
  // the key of the remembered folder.
  CFileDialog save(FALSE, L"fw", L"new", OFN_OVERWRITEPROMPT, L"fw (*.fw)|*.fw|All Files (*.*)|*.*||");
  EXPECT_EQ(run(save, Win(dir / "sub" / "made.fw")), packs) << "a save of the same files opens where they were opened";
  CFileDialog again(FALSE, L"fw", L"new", OFN_OVERWRITEPROMPT, L"fw (*.fw)|*.fw||");
  EXPECT_EQ(run(again, L""), pf::Utf8ToWide((dir / "sub").string())) << "the second save opens where the first saved";
  CFileDialog hexOpen(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, L"hex (*.hex)|*.hex||");
  EXPECT_EQ(run(hexOpen, L""), program) << "another purpose keeps its own folder";
  pf::SetModuleFileNameForTest(L"");
  ExpectNoFailures();
}

TEST_F(FileDialogTest, ListShowsFoldersAndFilteredFiles) {
  std::ofstream(dir / "other.txt") << "y";
  // A start name that ends in a separator gives the folder to list and no file name.
  CFileDialog dlg(TRUE, nullptr, (Win(dir) + L"\\").c_str(), 0, L"hex|*.hex||");
  pf::test::AnswerDialog(pf::kFileDialogTemplateId, [](CDialog& d) {
    auto items = pf::test::ComboItems(pf::test::Item(d, pf::kFileListId));
    // Folders stand in brackets ahead of the files, the parent first, and other.txt falls to the
    // *.hex filter.
    EXPECT_EQ(items, (std::vector<std::wstring>{L"[..]", L"[sub]", L"prog.hex"}));
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(FileDialogTest, SaveAddsTheDefaultExtensionAndAsksBeforeReplacing) {
  CFileDialog dlg(FALSE, L"hex", nullptr, OFN_OVERWRITEPROMPT, L"hex|*.hex||");
  // "prog" becomes prog.hex, which SetUp created, so the question comes up, and No has to leave
  // that file alone.
  pf::test::AnswerMessageBox(IDNO);
  pf::test::AnswerFileDialog(Win(dir / "prog"));
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);  // not replaced
  ASSERT_EQ(pf::test::MessageBoxes().size(), 1u);
  EXPECT_EQ(pf::test::MessageBoxes()[0].style & MB_TYPEMASK, MB_YESNO);

  CFileDialog again(FALSE, L"hex", nullptr, OFN_OVERWRITEPROMPT, L"hex|*.hex||");
  // No box answer is queued: new.hex does not exist yet, so no question is due.
  pf::test::AnswerFileDialog(Win(dir / "new"));
  EXPECT_EQ(again.DoModal(), IDOK);
  EXPECT_EQ(again.GetFileName(), L"new.hex");
  ExpectNoFailures();
}

TEST_F(FileDialogTest, TheDefaultExtensionIsAddedUnlessTheNameEndsInOne) {
  // Digits after the last dot do not count as an extension, so pack.1 gains .fw, while the letters
  // of pack.bin do and stay although they are not the default.
  const struct {
    const char* typed;
    const wchar_t* saved;
  } cases[] = {
      {"prog", L"prog.fw"},
      {"Dovra-1.05(1)", L"Dovra-1.05(1).fw"},  // a version is no extension
      {"pack.1", L"pack.1.fw"},
      {"pack.fw", L"pack.fw"},
      {"pack.bin", L"pack.bin"},
  };
  for (const auto& c : cases) {
    CFileDialog dlg(FALSE, L"fw", nullptr, 0, L"fw|*.fw||");
    pf::test::AnswerFileDialog(Win(dir / c.typed));
    EXPECT_EQ(dlg.DoModal(), IDOK) << c.typed;
    EXPECT_EQ(dlg.GetFileName(), c.saved) << c.typed;
  }
  ExpectNoFailures();
}

TEST_F(FileDialogTest, CancelledDialogGivesNoPath) {
  CFileDialog dlg(TRUE);
  pf::test::CancelFileDialog();
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(dlg.GetPathName().IsEmpty());
}

}  // namespace
