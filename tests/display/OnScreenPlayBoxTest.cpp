// The play-box page done with the mouse on the drawn window: the built-in USB box upgraded from a program file,
// then a network box upgraded from the program chosen in its dialog, whose OK is clicked on screen too.
#include "core/LibTranslate.h"
#include "app/PanflashMain.h"
#include "app/resource.h"
#include "ViewClicks.h"
#include "devices/playbox/PanflashPlayBoxTab.h"
#include "devices/playbox/PlayBoxManagement.h"
#include "devices/receivers/resource.h"
#include "display/Display.h"
#include "display/Screen.h"
#include "display/UserInput.h"
#include "display/View.h"
#include "mfc/TestDriver.h"
#include "vyxdevice/SimControl.h"
#include "vyxdevice/SimFleet.h"
#include "win32/Clock.h"
#include "win32/CodePage.h"
#include "win32/MessageQueue.h"
#include "win32/Module.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace drv = pf::test;
namespace fs = std::filesystem;
using pf::display::Router;

constexpr UINT kHostTemplate = 0x7E06;
const pf::DialogTemplateRegistration kHost{
    {kHostTemplate, L"host", 688, 361, L"MS Shell Dlg", 9, WS_POPUP | WS_CAPTION, {}}};

class CPlayBoxModeCallbacker : public ICardflashCallbacker {
 public:
  int IsPlayBoxMode() override { return 1; }
  void NotifyPlayBoxMode(int) override {}
  int IsSenderCardMode() override { return 0; }
  void NotifySenderCardMode(int) override {}
};

using view_clicks::ClickAt;
using view_clicks::DarkPixelsOnShot;

std::wstring T(const wchar_t* key) { return g_LibTranslate.TranslateString(key).str(); }

class OnScreenPlayBox : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pf::display::HasScreen()) GTEST_SKIP() << "no screen (run under xvfb-run)";
    drv::Reset();
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    pf::UseVirtualTime();
    m_dir = fs::temp_directory_path() / ("panflash_playbox_" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::copy(PANFLASH_BIN_DIR, m_dir, fs::copy_options::recursive);
    fs::remove_all(m_dir / "UpvantaLog");
    pf::SetModuleFileNameForTest(pf::FromFsPath((m_dir / "Panflash").string()));
    const std::wstring lang = pf::FromFsPath((m_dir / "Language/Hw/Upgrade/Multi_eng.ini").string());
    g_LibTranslate.SetLangPath(lang.c_str(), lang.c_str());
    m_saved = PlayBoxSettings();
    PlayBoxSettings().noticePort = 9;
    ASSERT_TRUE(pf::display::Start());
  }
  void Open(const vyx::SimFleet& fleet) {
    vyx::sim::InstallFleet(fleet);
    ASSERT_TRUE(m_host.Create(kHostTemplate, nullptr));
    m_host.ShowWindow(SW_SHOW);
    m_main = std::make_unique<CPanflashMain>(&m_host);
    m_main->SetCallbacker(&m_callbacker);
    ASSERT_TRUE(m_main->Create(IDD_PANFLASH_MAIN, &m_host));
    m_main->ShowWindow(SW_SHOW);
    drv::AdvanceTime(100);
  }
  void TearDown() override {
    if (m_hook) pf::RemovePeekHook(m_hook);
    if (m_main && ::IsWindow(m_main->GetSafeHwnd())) m_main->DestroyWindow();
    m_main.reset();
    if (::IsWindow(m_host.GetSafeHwnd())) m_host.DestroyWindow();
    pf::display::Stop();
    drv::Reset();
    PlayBoxSettings() = m_saved;
    pf::SetModuleFileNameForTest(L"");
    pf::UseRealTime();
    if (!m_dir.empty() && !std::getenv("PANFLASH_KEEP_SHOTS")) fs::remove_all(m_dir);
  }
  CPanflashPlayBoxTab& Page() const { return *m_main->GetPlayBoxTab(); }
  HWND Item(int id) const { return drv::Item(Page(), id); }
  HWND List() const { return Item(IDC_BOX_LIST); }
  void ShowPage() {
    HWND tab = drv::Item(*m_main, IDC_MAIN_TAB);
    for (int i = 0; i < 2 && !drv::Visible(List()); ++i) ClickAt(pf::display::TabItemRect(tab, i));
    ASSERT_TRUE(drv::Visible(List())) << "the play-box page is shown";
  }

  fs::path m_dir;
  CDialog m_host;
  CPlayBoxModeCallbacker m_callbacker;
  std::unique_ptr<CPanflashMain> m_main;
  SPlayBoxSettings m_saved;
  int m_hook = 0;
  bool m_inHook = false, m_clickedOk = false;
};

TEST_F(OnScreenPlayBox, TheBuiltInBoxIsDetectedAndUpgradedWithTheMouse) {
  Open(vyx::DefaultFleet());
  ShowPage();
  ClickAt(pf::display::ViewRect(Item(IDC_BOX_DETECT)));
  ASSERT_EQ(drv::ListRows(List()), 1);
  EXPECT_EQ(drv::ListText(List(), 0, 1), L"RENDOTIV");
  std::string program(1048576, '\x22');
  program[0] = '\xFF';
  std::ofstream(m_dir / "box.hex", std::ios::binary) << program;
  drv::AnswerFileDialog(pf::FromFsPath((m_dir / "box.hex").string()));
  ClickAt(pf::display::ViewRect(Item(IDC_BOX_UPGRADE)));
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << pf::FromWide(m.text);
  EXPECT_EQ(drv::ListText(List(), 0, 2), T(L"IDS_IDD1100_UpgradeSuccess"));
  EXPECT_GT(DarkPixelsOnShot((m_dir / "playbox_usb.png").string(), pf::display::ListCellRect(List(), 0, 2)), 20)
      << "the result text is drawn in the row";
}

TEST_F(OnScreenPlayBox, ANetworkBoxIsUpgradedFromTheProgramChosenOnScreen) {
  vyx::FleetBuilder b;
  b.PlayBoxLink("127.0.0.1", "rendoWub", "Hall-Box");
  vyx::SimNetworkBox n;
  n.uploadAddress = "http://127.0.0.1:8080/PlayBox-RendoWub.fw";
  n.packEntries = {{1, {1, 5, 0}}};
  n.programs = {{1, 0, 3000, 0}};
  b.Link().playBox->ver = {1, 0, 0};
  b.Link().playBox->network = n;
  Open(b.Build());
  ShowPage();
  ClickAt(pf::display::ViewRect(Item(IDC_BOX_DETECT)));
  ASSERT_EQ(drv::ListRows(List()), 1);
  EXPECT_TRUE(drv::Enabled(Item(IDC_BOX_SEND_FILE)));
  // Inside the dialog's own loop: its OK is clicked where it is drawn.
  m_hook = pf::AddPeekHook([this] {
    if (m_inHook || m_clickedOk) return;
    CWnd* modal = drv::ActiveModal();
    if (!modal) return;
    m_inHook = true;
    HWND list = drv::Item(*modal, IDC_RWB_LIST);
    if (list && drv::ListRows(list) == 1) {
      m_clickedOk = true;
      if (const char* keep = std::getenv("PANFLASH_KEEP_SHOTS"); keep && *keep)
        pf::display::SaveScreenshot((m_dir / "playbox_programs.png").string());
      ClickAt(pf::display::ViewRect(drv::Item(*modal, IDOK)));
    }
    m_inHook = false;
  }, true);
  ClickAt(pf::display::ViewRect(Item(IDC_BOX_UPGRADE)));
  EXPECT_TRUE(m_clickedOk);
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << pf::FromWide(m.text);
  EXPECT_EQ(drv::ListText(List(), 0, 2), T(L"IDS_IDD1100_UpgradeSuccess"));
  ClickAt(pf::display::ViewRect(Item(IDC_BOX_DETECT)));
  EXPECT_NE(drv::ListText(List(), 0, 0).find(L" 1.05"), std::wstring::npos) << "the box runs the pack's program";
  EXPECT_GT(DarkPixelsOnShot((m_dir / "playbox_network.png").string(), pf::display::ListCellRect(List(), 0, 0)), 20)
      << "the new version is drawn in the row";
}

}  // namespace
