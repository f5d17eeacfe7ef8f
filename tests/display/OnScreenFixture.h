// The on-screen page tests' fixture: the main window drawn in a real window, in a copy of the program folder with
// its English texts, on virtual time; a hook that answers a menu or a dialog is taken away at the end.
#pragma once
#include "../pages/PageFixture.h"
#include "display/Display.h"
#include "display/Screen.h"
#include "win32/CodePage.h"
#include "win32/MessageQueue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class OnScreenPageTest : public ::testing::Test, protected page_test::CMainWindowHost {
 protected:
  // tag names the program folder's copy (panflash_<tag>_<pid> in the temporary folder).
  explicit OnScreenPageTest(const char* tag, EConnectionMode mode = CONNECTION_SENDERCARD)
      : CMainWindowHost(mode), m_tag(tag) {}
  // Leaves the window to OpenOn, for fixtures that set up more first.
  void SetUp() override {
    if (!pf::display::HasScreen()) GTEST_SKIP() << "no screen (run under xvfb-run)";
    pf::test::Reset();
    pf::test::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    pf::UseVirtualTime();
    namespace fs = std::filesystem;
    m_dir = fs::temp_directory_path() / ("panflash_" + m_tag + "_" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::copy(PANFLASH_BIN_DIR, m_dir, fs::copy_options::recursive);
    fs::remove_all(m_dir / "UpvantaLog");
    pf::SetModuleFileNameForTest(pf::FromFsPath((m_dir / "Panflash").string()));
    const std::wstring lang = pf::FromFsPath((m_dir / "Language/Hw/Upgrade/Multi_eng.ini").string());
    g_LibTranslate.SetLangPath(lang.c_str(), lang.c_str());
  }
  // Installs the fleet, starts the display and opens the window on it.
  void OpenOn(const vyx::SimFleet& fleet) {
    vyx::sim::InstallFleet(fleet);
    ASSERT_TRUE(pf::display::Start());
    Open();
  }
  void TearDown() override {
    if (m_hook) pf::RemovePeekHook(m_hook);
    Close();
    pf::display::Stop();
    pf::test::Reset();
    pf::SetModuleFileNameForTest(L"");
    pf::UseRealTime();
    if (!m_dir.empty() && !std::getenv("PANFLASH_KEEP_SHOTS")) std::filesystem::remove_all(m_dir);
  }

  std::string m_tag;
  std::filesystem::path m_dir;
  int m_hook = 0;
  bool m_inHook = false;
};
