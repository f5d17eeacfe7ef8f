// The main window with its pages inside a host dialog, on virtual time: the window the page tests share, and their
// headless fixture in a fresh program folder.
#pragma once
#include "../TempFolder.h"
#include "app/PanflashMain.h"
#include "app/resource.h"
#include "core/ICardflash.h"
#include "core/LibTranslate.h"
#include "core/PackFormat.h"
#include "mfc/TestDriver.h"
#include "vyxdevice/SimControl.h"
#include "vyxdevice/SimFleet.h"
#include "vyxdevice/VersionTag.h"
#include "win32/Clock.h"
#include "win32/Module.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace page_test {

inline std::wstring T(const wchar_t* key) { return g_LibTranslate.TranslateString(key).str(); }

// A program image that carries its version as the simulated devices read it.
inline std::vector<BYTE> Image(size_t length, vyx::SimVersion version) {
  std::vector<BYTE> image(length, 0x5A);
  vyx::WriteVersionTag(image.data(), image.size(), version);
  return image;
}

#ifdef PANFLASH_SOURCE_DIR
// The shipped English texts, for the tests that read what a message says.
inline void UseEnglishTexts() {
  const std::wstring lang =
      pf::FromFsPath(std::string(PANFLASH_SOURCE_DIR) + "/resources/Language/Hw/Upgrade/Multi_eng.ini");
  g_LibTranslate.SetLangPath(lang.c_str(), lang.c_str());
}
#endif

#ifdef PANFLASH_PROGRAM_DIR
// A sample fleet and a sample program as the build put them into the program folder.
inline vyx::SimFleet SampleFleet(const std::string& name) {
  std::ifstream in(std::string(PANFLASH_PROGRAM_DIR) + "/SampleFleets/" + name + ".json");
  std::stringstream text;
  text << in.rdbuf();
  vyx::SimFleet fleet;
  std::string error;
  EXPECT_TRUE(vyx::ParseFleetJson(text.str(), fleet, &error)) << name << ": " << error;
  return fleet;
}
inline std::wstring SampleProgram(const std::string& name) {
  return pf::FromFsPath(std::string(PANFLASH_PROGRAM_DIR) + "/" + name);
}
#endif

// The text of a key formatted with the arguments, as the pages format their messages.
template <typename... Args>
std::wstring Formatted(const wchar_t* key, const Args&... args) {
  CString text;
  text.Format(g_LibTranslate.TranslateString(key), args...);
  return text.str();
}

// Saves the pack at path with the product class and the sections (type, image).
template <typename Pack>
void SaveSectionPack(Pack& pack, const std::wstring& path, BYTE productClass,
                     const std::vector<std::pair<BYTE, std::vector<BYTE>>>& sections) {
  SPackHeader header;
  header.productClass = productClass;
  header.fileCount = static_cast<BYTE>(sections.size());
  pack.SetHeader(header);
  for (const auto& [type, image] : sections) {
    SSectionHeader h;
    h.length = static_cast<uint32_t>(image.size());
    EXPECT_TRUE(pack.SetSectionAt(pack.PositionOfType(type), h, image.data(), static_cast<int>(image.size())));
  }
  EXPECT_TRUE(pack.Save(path.c_str()));
}

// A file a page must refuse, as it lies in the test's folder, with the key of what the page says of it.
struct SBadFile {
  std::string name;
  std::string bytes;
  const wchar_t* key;
};

// The bad files every pack-taking page meets, made from an intact pack: one with a changed byte, one cut short,
// and one that is no pack at all; all named `.fw`.
inline std::vector<SBadFile> BrokenPacks(const std::string& intact) {
  std::string changed = intact;
  changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x5A);
  return {{"changed.fw", changed, L"IDS_File_Damaged"},
          {"cut.fw", intact.substr(0, intact.size() / 2), L"IDS_File_Damaged"},
          {"text.fw", std::string("Release notes\r\n", 15), L"IDS_File_Damaged"}};
}

// The host's answers for one connection mode.
class CModeCallbacker : public ICardflashCallbacker {
 public:
  explicit CModeCallbacker(EConnectionMode mode) : m_mode(mode) {}
  int IsPlayBoxMode() override { return m_mode == CONNECTION_PLAYBOX ? 1 : 0; }
  void NotifyPlayBoxMode(int) override {}
  int IsSenderCardMode() override { return m_mode == CONNECTION_SENDERCARD ? 1 : 0; }
  void NotifySenderCardMode(int) override {}

 private:
  EConnectionMode m_mode;
};

inline constexpr UINT kHostTemplate = 0x7E20;
inline const pf::DialogTemplateRegistration kHost{
    {kHostTemplate, L"host", 688, 361, L"MS Shell Dlg", 9, WS_POPUP | WS_CAPTION, {}}};

// A page made on its own, outside a main window: layer failures fail the test.
class LoosePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::test::Reset();
    pf::test::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
  }
  void TearDown() override { pf::test::Reset(); }
};

// The host dialog and the main window in it, over the fleet installed before Open.
class CMainWindowHost {
 public:
  explicit CMainWindowHost(EConnectionMode mode) : m_callbacker(mode) {}
  // Creates both and lets the first detection run.
  void Open() {
    ASSERT_TRUE(m_host.Create(kHostTemplate, nullptr));
    m_host.ShowWindow(SW_SHOW);
    m_main = std::make_unique<CPanflashMain>(&m_host);
    m_main->SetCallbacker(&m_callbacker);
    ASSERT_TRUE(m_main->Create(IDD_PANFLASH_MAIN, &m_host));
    m_main->ShowWindow(SW_SHOW);
    pf::test::AdvanceTime(100);
  }
  void Close() {
    if (m_main && ::IsWindow(m_main->GetSafeHwnd())) m_main->DestroyWindow();
    m_main.reset();
    if (::IsWindow(m_host.GetSafeHwnd())) m_host.DestroyWindow();
  }
  HWND Tabs() const { return pf::test::Item(*m_main, IDC_MAIN_TAB); }

  CDialog m_host;
  CModeCallbacker m_callbacker;
  std::unique_ptr<CPanflashMain> m_main;
};

// Headless page tests: layer failures fail the test, the program folder is the test's own, and the device lock is
// free again at the end.
class PageTest : public TempFolderTest, protected CMainWindowHost {
 protected:
  explicit PageTest(EConnectionMode mode = CONNECTION_SENDERCARD) : CMainWindowHost(mode) {}
  void SetUp() override {
    TempFolderTest::SetUp();
    pf::test::Reset();
    pf::test::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    pf::UseVirtualTime();
    pf::SetModuleFileNameForTest((Folder() + L"\\Panflash").c_str());
  }
  void TearDown() override {
    Close();
    pf::test::Reset();
    EXPECT_FALSE(vyx::sim::IsLocked());
    pf::SetModuleFileNameForTest(L"");
    pf::UseRealTime();
    TempFolderTest::TearDown();
  }
  // Saves the pack with the product class and the sections (type, image) in the test's folder; its path.
  template <typename Pack>
  std::wstring SavePack(Pack& pack, const std::string& name, BYTE productClass,
                        const std::vector<std::pair<BYTE, std::vector<BYTE>>>& sections) {
    std::wstring path = Path(name);
    SaveSectionPack(pack, path, productClass, sections);
    return path;
  }
  // Offers the file to the page's button and expects it refused with the message before any job ran, the window
  // idle again.
  void ExpectRefused(const CWnd& page, int button, const std::string& file, const std::wstring& message) {
    pf::test::ClearMessageBoxes();
    pf::test::AnswerFileDialog(Path(file));
    ASSERT_TRUE(pf::test::Click(page, button));
    ASSERT_EQ(pf::test::MessageBoxes().size(), 1u) << file;
    EXPECT_EQ(pf::test::MessageBoxes()[0].text, message);
    EXPECT_TRUE(vyx::sim::Jobs().empty()) << file;
    EXPECT_EQ(m_main->m_bIdle, 1);
  }
  // Installs the fleet, opens the window on it and shows the tab.
  void OpenOn(const vyx::SimFleet& fleet, int tab) {
    vyx::sim::InstallFleet(fleet);
    Open();
    pf::test::SelectTab(Tabs(), tab);
  }
};

// The main window in sending-card mode over the built-in fleet, no tab chosen yet.
class BuiltInFleetPageTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    vyx::sim::InstallFleet(vyx::DefaultFleet());
    Open();
  }
  // The first sending card of the installed fleet, as the simulator holds it now.
  const vyx::SimSenderCard& FirstCard() const { return vyx::sim::Fleet().links[0].devices[0]; }
};

}  // namespace page_test
