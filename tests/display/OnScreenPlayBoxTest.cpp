// The play-box page done with the mouse on the drawn window: the built-in USB box upgraded from a program file,
// then a network box upgraded from the program chosen in its dialog, whose OK is clicked on screen too.
#include "OnScreenFixture.h"
#include "ViewClicks.h"
#include "app/PanflashMain.h"
#include "app/resource.h"
#include "core/LibTranslate.h"
#include "devices/playbox/PanflashPlayBoxTab.h"
#include "devices/playbox/PlayBoxManagement.h"
#include "devices/playbox/resource.h"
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

using view_clicks::ClickAt;
using view_clicks::DarkPixelsOnShot;

using page_test::T;

// Adds the play-box settings to the base fixture: they are shared beyond one test, so they are
// saved before the window opens and put back after it has closed.
class OnScreenPlayBox : public OnScreenPageTest {
 protected:
  OnScreenPlayBox() : OnScreenPageTest("playbox", CONNECTION_PLAYBOX) {}
  void SetUp() override {
    OnScreenPageTest::SetUp();
    // GTEST_SKIP in the base SetUp returns from that function alone, so the skip has to be checked
    // again here.
    if (IsSkipped()) return;
    m_saved = PlayBoxSettings();
    // Changed before the tests call Open, so the window already starts with this port.
    PlayBoxSettings().noticePort = 9;
  }
  // Hides the base's Open() without arguments for the tests; OpenOn still calls that one, so there
  // is no recursion.
  void Open(const vyx::SimFleet& fleet) { OpenOn(fleet); }
  void TearDown() override {
    OnScreenPageTest::TearDown();
    // After a skip m_saved was never filled, and copying it back would overwrite the settings with
    // defaults.
    if (!IsSkipped()) PlayBoxSettings() = m_saved;
  }
  CPanflashPlayBoxTab& Page() const { return *m_main->GetPlayBoxTab(); }
  HWND Item(int id) const { return drv::Item(Page(), id); }
  HWND List() const { return Item(IDC_BOX_LIST); }
  // Tries the first two tab positions and stops as soon as the list is visible; if it already is,
  // nothing is clicked.
  void ShowPage() {
    HWND tab = drv::Item(*m_main, IDC_MAIN_TAB);
    for (int i = 0; i < 2 && !drv::Visible(List()); ++i) ClickAt(pf::display::TabItemRect(tab, i));
    ASSERT_TRUE(drv::Visible(List())) << "the play-box page is shown";
  }

  SPlayBoxSettings m_saved;
  bool m_clickedOk = false;
};

TEST_F(OnScreenPlayBox, TheBuiltInBoxIsDetectedAndUpgradedWithTheMouse) {
  Open(vyx::DefaultFleet());
  ShowPage();
  ClickAt(pf::display::ViewRect(Item(IDC_BOX_DETECT)));
  ASSERT_EQ(drv::ListRows(List()), 1);
  EXPECT_EQ(drv::ListText(List(), 0, 1), L"RENDOTIV");
  // The program is 1048576 bytes of 0x22 with 0xFF as its first byte.
  std::string program(1048576, '\x22');
  program[0] = '\xFF';
  std::ofstream(m_dir / "box.hex", std::ios::binary) << program;
  // The answer is set before the click, because the click is what opens the file dialog.
  drv::AnswerFileDialog(pf::FromFsPath((m_dir / "box.hex").string()));
  ClickAt(pf::display::ViewRect(Item(IDC_BOX_UPGRADE)));
  // The run is expected to finish without message boxes; one that did appear is reported with its
  // text.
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
  // The box starts at 1.0.0 and the pack carries 1.5.0. The last detection must therefore show
  // 1.05, with the minor version in two digits.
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
    // ClickAt pumps messages and can bring the hook round again; m_inHook stops that nested pass,
    // and m_clickedOk ends the work after one click.
    if (m_inHook || m_clickedOk) return;
    CWnd* modal = drv::ActiveModal();
    if (!modal) return;
    m_inHook = true;
    HWND list = drv::Item(*modal, IDC_RWB_LIST);
    // Earlier passes may find the dialog without its list or with no row yet; they do nothing and
    // leave it to a later pass.
    if (list && drv::ListRows(list) == 1) {
      m_clickedOk = true;
      if (const char* keep = std::getenv("PANFLASH_KEEP_SHOTS"); keep && *keep)
        pf::display::SaveScreenshot((m_dir / "playbox_programs.png").string());
      ClickAt(pf::display::ViewRect(drv::Item(*modal, IDOK)));
    }
    m_inHook = false;
  }, true);
  // The hook is in place by now, since this click does not return until the program dialog has
  // been answered.
  ClickAt(pf::display::ViewRect(Item(IDC_BOX_UPGRADE)));
  EXPECT_TRUE(m_clickedOk);
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << pf::FromWide(m.text);
  EXPECT_EQ(drv::ListText(List(), 0, 2), T(L"IDS_IDD1100_UpgradeSuccess"));
  // The result text alone would not show what the box runs, so its version is read again by a new
  // detection.
  ClickAt(pf::display::ViewRect(Item(IDC_BOX_DETECT)));
  EXPECT_NE(drv::ListText(List(), 0, 0).find(L" 1.05"), std::wstring::npos) << "the box runs the pack's program";
  EXPECT_GT(DarkPixelsOnShot((m_dir / "playbox_network.png").string(), pf::display::ListCellRect(List(), 0, 0)), 20)
      << "the new version is drawn in the row";
}

}  // namespace
