// CTranslate: the language-file format, the fallback file and the key as the last resort.
#include "trovik/Translate.h"
#include "win32/Module.h"
#include "../TempFolder.h"

#include <gtest/gtest.h>

namespace {

// The first file has a byte order mark, CRLF line ends, comments, padding and sections. The second
// has bare LF and no section line, and both must be readable.
class TranslateTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Write("Multi_chi.ini",
          "\xEF\xBB\xBF[Host]\r\nIDS_MsgBox_Title=提示\r\n; IDS_Commented=x\r\n# IDS_Hashed=y\r\n"
          "  IDS_Spaced  =  两行\\n第二行\\t完  \r\n[Other]\r\nIDS_MsgBox_Title=second wins not\r\nIDS_Path=C:\\dir\\x\r\n");
    Write("Multi_eng.ini", "IDS_MsgBox_Title=Note\nIDS_OnlyEnglish=English only\nids_case=Case\n");
  }
};

TEST_F(TranslateTest, ReadsTheFormatAndFallsBackToTheSecondFileThenTheKey) {
  CTranslate t;
  ASSERT_TRUE(t.SetLangPath(Path("Multi_chi.ini").c_str(), Path("Multi_eng.ini").c_str()));
  // The same key appears again under [Other]; sections do not separate keys, and the first one
  // wins.
  EXPECT_EQ(t.TranslateString(L"IDS_MsgBox_Title"), CString(L"提示"));
  // Blanks around the key and the value are trimmed, and the two-character sequences \n and \t in
  // the file become a real line break and tab.
  EXPECT_EQ(t.TranslateString(L"IDS_Spaced"), CString(L"两行\n第二行\t完"));
  // A backslash before any other letter, as in \d and \x here, stays as written, so paths survive.
  EXPECT_EQ(t.TranslateString(L"IDS_Path"), CString(L"C:\\dir\\x"));
  EXPECT_EQ(t.TranslateString(L"IDS_OnlyEnglish"), CString(L"English only"));
  // The file spells this key in lower case.
  EXPECT_EQ(t.TranslateString(L"IDS_CASE"), CString(L"Case"));
  EXPECT_EQ(t.TranslateString(L"IDS_Commented"), CString(L"IDS_Commented"));
  EXPECT_EQ(t.TranslateString(L"IDS_Hashed"), CString(L"IDS_Hashed"));
  EXPECT_EQ(t.TranslateString(L"IDS_Missing"), CString(L"IDS_Missing"));
  CString text(L"unchanged");
  EXPECT_FALSE(t.Lookup(L"IDS_Missing", text));
  EXPECT_EQ(text, CString(L"unchanged"));
  EXPECT_EQ(t.GetLanguageId(), 1);
}

TEST_F(TranslateTest, MissingPrimaryUsesTheFallbackAndKeepsThePath) {
  CTranslate t;
  EXPECT_TRUE(t.SetLangPath(Path("Multi_French.ini").c_str(), Path("Multi_eng.ini").c_str()));
  EXPECT_EQ(t.GetLangPath(), CString(Path("Multi_French.ini")));
  EXPECT_EQ(t.TranslateString(L"IDS_MsgBox_Title"), CString(L"Note"));
  // The id follows the primary file's name even when that file is absent and the texts come from
  // the fallback.
  EXPECT_EQ(t.GetLanguageId(), 3);

  // A bare fallback name is a file beside the primary one.
  EXPECT_TRUE(t.SetLangPath(Path("Multi_chi_fanti.ini").c_str(), L"Multi_chi.ini"));
  EXPECT_EQ(t.TranslateString(L"IDS_MsgBox_Title"), CString(L"提示"));

  // When neither file loads, the texts of the previous language are dropped too, so lookups give
  // the key.
  EXPECT_FALSE(t.SetLangPath(Path("none.ini").c_str(), Path("none2.ini").c_str()));
  EXPECT_EQ(t.TranslateString(L"IDS_MsgBox_Title"), CString(L"IDS_MsgBox_Title"));
  EXPECT_EQ(t.GetLanguageId(), 0);
}

}  // namespace
