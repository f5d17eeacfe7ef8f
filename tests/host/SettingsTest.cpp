// Settings file and language choice of the host.
#include "HostFixture.h"
#include "../BoundedRun.h"
#include "mfc/TestDriver.h"

using namespace hosttest;
namespace drv = pf::test;

namespace {

// Checks how the host loads and saves its settings file and how it picks a language from the
// settings or the locale. The tests write or remove files in the fixture's folder, call
// LoadConfig, LoadLanguage or SaveConfig, and compare the globals g_SysConfig, g_CurrentLanguage
// and g_HostTranslate with the file. Because those globals are shared, a round trip has to reset
// g_SysConfig before it loads again, keeping CfgPath.
class Settings : public HostFixture {};

TEST_F(Settings, NoFileGivesSenderCardModeAndTheLocaleLanguageWrittenInOrder) {
  // A missing file is reported by a negative result, and the defaults stay usable. LoadLanguage
  // then fills the empty language and writes the file read below.
  EXPECT_LT(LoadConfig(), 0);
  EXPECT_EQ(LoadLanguage(), L"Chinese");
  EXPECT_EQ(g_SysConfig.SenderCardMode, 1);
  EXPECT_EQ(g_SysConfig.PlayBoxMode, 0);
  EXPECT_EQ(g_HostTranslate.GetLangPath(), Win(Languages() / "Multi_chi.ini"));

  std::string xml = ReadText(Cfg());
  size_t at = 0;
  for (const char* tag : {"<sysConfig>", "<Language>Chinese</Language>", "<SenderCardMode>1</SenderCardMode>",
                          "<PlayBoxMode>0</PlayBoxMode>", "<NicParam>", "<IsUserNetCard>0</IsUserNetCard>",
                          "<NicNum>0</NicNum>", "<NicName", "<NicDesp", "</NicParam>"}) {
    // Each search starts where the last tag was found, so a tag that stands too early in the file
    // is missed and fails the order check.
    size_t found = xml.find(tag, at);
    ASSERT_NE(found, std::string::npos) << tag << " missing or out of order in\n" << xml;
    at = found;
  }

  // Once the language is set, choosing it again writes nothing.
  fs::remove(Cfg());
  LoadLanguage();
  EXPECT_FALSE(fs::exists(Cfg()));
}

TEST_F(Settings, AnotherLocaleGivesEnglish) {
  // Neither a file nor a language is set here, so the locale alone decides, and German leads to
  // English.
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  EXPECT_EQ(LoadLanguage(), L"English");
  EXPECT_EQ(g_SysConfig.Language, L"English");
  EXPECT_EQ(GetLanguageType(), 2);
  EXPECT_EQ(g_HostTranslate.TranslateString(L"IDS_MsgBox_Title"), L"Notice");
}

TEST_F(Settings, UnknownLanguageLoadsChineseAndKeepsTheSetting) {
  // The match is case-sensitive: "english" is as unknown as "French".
  for (const wchar_t* value : {L"english", L"French"}) {
    g_SysConfig.Language = value;
    EXPECT_EQ(LoadLanguage(), L"Chinese") << value;
    // The unknown value stays in the settings and no file is written; only the language in use
    // becomes Chinese.
    EXPECT_EQ(g_SysConfig.Language, value);
    EXPECT_EQ(g_CurrentLanguage, L"Chinese");
    EXPECT_EQ(GetLanguageType(), 0);
    EXPECT_EQ(g_HostTranslate.GetLangPath(), Win(Languages() / "Multi_chi.ini"));
    EXPECT_FALSE(fs::exists(Cfg()));
  }
}

TEST_F(Settings, MissingChineseFileFallsBackToEnglish) {
  fs::remove(Languages() / "Multi_chi.ini");
  g_SysConfig.Language = L"Chinese";
  drv::Reset();
  drv::AnswerAllMessageBoxes(IDOK);
  LoadLanguage();
  // The path still names the missing file. The text comes from the fallback, which is why the
  // title below is English.
  EXPECT_EQ(g_HostTranslate.GetLangPath(), Win(Languages() / "Multi_chi.ini"));
  EXPECT_EQ(g_HostTranslate.GetFallbackPath(), Win(Languages() / "Multi_eng.ini"));
  EXPECT_EQ(g_HostTranslate.TranslateString(L"IDS_MsgBox_Title"), L"Notice");
  drv::Reset();
}

// The missing file is named once per run, in the text of the file that is left (each holds both languages).
TEST_F(Settings, AMissingLanguageFileIsToldOnceWithItsPath) {
  struct SCase {
    const char* missing;
    const wchar_t* language;
    const char* left;
  };
  drv::Reset();
  for (const SCase& c : {SCase{"Multi_eng.ini", L"English", "Multi_chi.ini"},
                         SCase{"Multi_chi.ini", L"Chinese", "Multi_eng.ini"}}) {
    // Moved out of the language folder instead of deleted, so that it can be put back for the next
    // case, which needs it as the file that is left.
    fs::rename(Languages() / c.missing, m_folder / c.missing);
    drv::ClearMessageBoxes();
    drv::AnswerAllMessageBoxes(IDOK);
    g_SysConfig.Language = c.language;
    LoadLanguage();
    // The second load meets the same missing file and must not add a box.
    LoadLanguage();
    ASSERT_EQ(drv::MessageBoxes().size(), 1u) << c.missing;
    // A separate translator reads the remaining file directly, so the expected text does not
    // depend on the host's fallback.
    CTranslate left;
    left.SetLangPath(Win(Languages() / c.left).c_str());
    CString expected;
    const std::wstring path = (Languages() / c.missing).wstring();
    // The path is passed twice because the message says the same thing in both languages, each
    // with its own place for it.
    expected.Format(left.TranslateString(L"IDS_IDD120_LanguageFileMissing"), path.c_str(), path.c_str());
    EXPECT_EQ(drv::MessageBoxes()[0].text, expected.str());
    EXPECT_NE(expected.str().find(L"cannot be read"), std::wstring::npos);
    EXPECT_NE(expected.str().find(L"无法读取"), std::wstring::npos);
    EXPECT_EQ(drv::MessageBoxes()[0].caption, left.TranslateString(L"IDS_MsgBox_Title").str());
    fs::rename(m_folder / c.missing, Languages() / c.missing);
  }
  drv::Reset();
}

TEST_F(Settings, NicParamWithoutNicNumKeepsZeroAndReadsTheRest) {
  WriteText(Cfg(),
            "<?xml version=\"1.0\"?><sysConfig><Language>English</Language><SenderCardMode>0</SenderCardMode>"
            "<PlayBoxMode>0</PlayBoxMode><NicParam><IsUserNetCard>3</IsUserNetCard>"
            "<NicName>\\Device\\NPF_eth1</NicName><NicDesp>eth1 (网卡)</NicDesp></NicParam></sysConfig>");
  EXPECT_EQ(LoadConfig(), S_OK);
  EXPECT_EQ(g_SysConfig.Language, L"English");
  EXPECT_EQ(g_SysConfig.SenderCardMode, 0);
  // The missing element keeps its default of 0 and does not stop the reading of the fields around
  // it.
  EXPECT_EQ(g_SysConfig.NicNum, 0);
  EXPECT_EQ(g_SysConfig.IsUserNetCard, 3);
  EXPECT_EQ(g_SysConfig.NicName, L"\\Device\\NPF_eth1");
  EXPECT_EQ(g_SysConfig.NicDesp, L"eth1 (网卡)");

  // Written back unchanged.
  SSysConfig before = g_SysConfig;
  EXPECT_EQ(SaveConfig(), S_OK);
  // Clearing everything but the path makes sure the values checked below come from the file and
  // not from memory.
  g_SysConfig = SSysConfig{};
  g_SysConfig.CfgPath = before.CfgPath;
  LoadConfig();
  EXPECT_EQ(g_SysConfig.IsUserNetCard, 3);
  EXPECT_EQ(g_SysConfig.NicDesp, before.NicDesp);
  EXPECT_EQ(g_SysConfig.SenderCardMode, 0);
}

TEST_F(Settings, BrokenFileKeepsTheDefaults) {
  WriteText(Cfg(), "<sysConfig><Language>English</Lang");
  EXPECT_LT(LoadConfig(), 0);
  // The language element stands before the break, yet it is not taken over: a file that does not
  // parse changes nothing.
  EXPECT_TRUE(g_SysConfig.Language.IsEmpty());
  EXPECT_EQ(g_SysConfig.SenderCardMode, 1);
}

// A FIFO as the settings file keeps the defaults at once; a link as the settings file is replaced by the saved
// file, and what it pointed to is left alone.
TEST_F(Settings, AFifoKeepsTheDefaultsAndALinkIsReplacedNotWrittenThrough) {
  ASSERT_TRUE(MakeFifo(Cfg().string()));
  // Opening a FIFO for reading can block for as long as nobody writes to it, so the load runs
  // under a time bound; the result must be present as well as true.
  EXPECT_EQ(RunBounded([&] { return LoadConfig() < 0 && g_SysConfig.Language.IsEmpty(); }), std::optional<bool>(true));
  fs::remove(Cfg());
  WriteText(m_folder / "elsewhere.cfg", "theirs");
  fs::create_symlink(m_folder / "elsewhere.cfg", Cfg());
  g_SysConfig.Language = L"English";
  ASSERT_EQ(SaveConfig(), S_OK);
  EXPECT_FALSE(fs::is_symlink(Cfg()));
  EXPECT_NE(ReadText(Cfg()).find("<Language>English</Language>"), std::string::npos);
  EXPECT_EQ(ReadText(m_folder / "elsewhere.cfg"), "theirs");
}

TEST_F(Settings, EveryValueRoundTripsExactly) {
  // Values that XML handling tends to alter: a parser turns a bare carriage return into a line
  // feed unless it was written as a character reference, text of blanks alone is easily dropped,
  // and markup characters need escaping.
  for (const wchar_t* text : {L"a\rb", L"a\r\nb\n", L"  ", L"<&>\"'", L"网卡 \t x", L"\\Device\\NPF_eth0"}) {
    g_SysConfig.Language = text;
    g_SysConfig.NicName = text;
    g_SysConfig.NicDesp = text;
    ASSERT_EQ(SaveConfig(), S_OK);
    CString path = g_SysConfig.CfgPath;
    g_SysConfig = SSysConfig{};
    g_SysConfig.CfgPath = path;
    ASSERT_EQ(LoadConfig(), S_OK);
    EXPECT_EQ(g_SysConfig.Language, text);
    EXPECT_EQ(g_SysConfig.NicName, text);
    EXPECT_EQ(g_SysConfig.NicDesp, text);
  }
}

TEST_F(Settings, AnotherRootLeavesEveryDefault) {
  // This file is well-formed and its inner elements are known ones, but the root is not sysConfig,
  // so none of them may be read.
  WriteText(Cfg(), "<?xml version=\"1.0\"?><config><Language>English</Language><SenderCardMode>0</SenderCardMode>"
                   "<NicParam><NicNum>4</NicNum></NicParam></config>");
  EXPECT_LT(LoadConfig(), 0);
  EXPECT_TRUE(g_SysConfig.Language.IsEmpty());
  EXPECT_EQ(g_SysConfig.SenderCardMode, 1);
  EXPECT_EQ(g_SysConfig.NicNum, 0);
}

TEST_F(Settings, ASaveThatFailsIsToldOnceNamingTheFile) {
  pf::test::Reset();
  pf::test::AnswerAllMessageBoxes(IDOK);
  // Loaded while the path is still good, so that the message has its text and the first save
  // succeeds.
  LoadLanguage();
  // The folder of the file is gone: nothing can be written there.
  g_SysConfig.CfgPath = pf::FromFsPath((m_folder / "gone" / "Panflash.cfg").string()).c_str();
  g_SysConfig.Language = L"English";
  EXPECT_LT(SaveConfig(), 0);
  EXPECT_LT(SaveConfig(), 0);
  // Both saves report failure to their caller, but the user sees one box only.
  ASSERT_EQ(pf::test::MessageBoxes().size(), 1u);
  EXPECT_NE(pf::test::MessageBoxes()[0].text.find((m_folder / "gone" / "Panflash.cfg").wstring()), std::wstring::npos);
  // A key that has no translation would show up as its IDS_ name, so this proves the text was
  // found.
  EXPECT_EQ(pf::test::MessageBoxes()[0].text.find(L"IDS_"), std::wstring::npos);
  pf::test::Reset();
}

}  // namespace
