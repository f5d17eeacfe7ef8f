// A modular processor upgraded with the mouse on the drawn window: the library's window on the Ombrel sample fleet
// in a copy of the program folder, clicked through tab, detection, check box, Upgrade, the pack menu and the
// processor list's own Upgrade; the picture of the list after the run shows every row's result.
#include "core/LibTranslate.h"
#include "core/PanflashMain.h"
#include "core/resource.h"
#include "display/Display.h"
#include "display/Screen.h"
#include "display/UserInput.h"
#include "display/View.h"
#include "mfc/TestDriver.h"
#include "sender/DlgProcessorUpgradeList.h"
#include "sender/PanflashSenderTab.h"
#include "sender/UpgradePackTreeNode.h"
#include "sender/resource.h"
#include "vyxdevice/SimControl.h"
#include "vyxdevice/SimFleet.h"
#include "win32/Clock.h"
#include "win32/CodePage.h"
#include "win32/MessageQueue.h"
#include "win32/Module.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace drv = pf::test;
namespace fs = std::filesystem;
using pf::display::Router;

constexpr UINT kHostTemplate = 0x7E05;
// A plain captioned popup that serves as the parent of the library's main window.
const pf::DialogTemplateRegistration kHost{
    {kHostTemplate, L"host", 688, 361, L"MS Shell Dlg", 9, WS_POPUP | WS_CAPTION, {}}};

// Answers the library's questions about the connection with fixed values, sender card on and play
// box off, and ignores its notifications, so the mode stays the same throughout the test.
class CSenderModeCallbacker : public ICardflashCallbacker {
 public:
  int IsPlayBoxMode() override { return 0; }
  void NotifyPlayBoxMode(int) override {}
  int IsSenderCardMode() override { return 1; }
  void NotifySenderCardMode(int) override {}
};

// Whole-number division rounds to a pixel inside the rectangle: left 10 and right 31 give x = 20.
POINT Center(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

void ClickAt(const RECT& r) {
  // An empty rectangle fails the test before a mouse event is sent. ASSERT leaves just this
  // function, so the caller goes on.
  ASSERT_FALSE(pf::display::IsEmptyRect(r)) << "the target is not on view";
  Router().MouseDown(Center(r));
  Router().MouseUp(Center(r));
  drv::Pump();
}

// Dark pixels of a rectangle of the picture: drawn text.
int DarkPixels(const std::string& shot, const RECT& r) {
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
  // A picture that can't be loaded gives -1, which fails the caller's lower bound just as too few
  // pixels would.
  if (!px) return -1;
  int dark = 0;
  // The rectangle is cut to the picture, so one that reaches past an edge never reads outside the
  // pixel buffer.
  for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(h, static_cast<int>(r.bottom)); ++y)
    for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(w, static_cast<int>(r.right)); ++x) {
      const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 4;
      // Dark means that the three channels average below 128, a sum under 384: (100, 120, 130)
      // adds up to 350 and counts, (255, 0, 140) adds up to 395 and does not.
      if (p[0] + p[1] + p[2] < 3 * 128) ++dark;
    }
  stbi_image_free(px);
  return dark;
}

// Runs the main window inside a host dialog and keeps the progress of the mouse walk in flags,
// because the hook is called many times and has to know which step comes next.
class OnScreenProcessorUpgrade : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pf::display::HasScreen()) GTEST_SKIP() << "no screen (run under xvfb-run)";
    drv::Reset();
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    pf::UseVirtualTime();
    m_dir = fs::temp_directory_path() / ("panflash_processor_" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    // The program folder is copied because the test writes its pictures there; m_dir is removed
    // afterwards unless the pictures are to be kept.
    fs::copy(PANFLASH_BIN_DIR, m_dir, fs::copy_options::recursive);
    fs::remove_all(m_dir / "UpvantaLog");
    pf::SetModuleFileNameForTest(pf::FromFsPath((m_dir / "Panflash").string()));
    const std::wstring lang = pf::FromFsPath((m_dir / "Language/Hw/Upgrade/Multi_eng.ini").string());
    g_LibTranslate.SetLangPath(lang.c_str(), lang.c_str());
    std::ifstream in(m_dir / "SampleFleets/Ombrel.json");
    std::stringstream text;
    text << in.rdbuf();
    vyx::SimFleet fleet;
    ASSERT_TRUE(vyx::ParseFleetJson(text.str(), fleet));
    // The fleet is installed before the window is created, so detection finds the sample
    // processor.
    vyx::sim::InstallFleet(fleet);
    ASSERT_TRUE(pf::display::Start());
    ASSERT_TRUE(m_host.Create(kHostTemplate, nullptr));
    m_host.ShowWindow(SW_SHOW);
    m_main = std::make_unique<CPanflashMain>(&m_host);
    // The callbacker is set before Create, so the window has its connection mode while it is being
    // built.
    m_main->SetCallbacker(&m_callbacker);
    ASSERT_TRUE(m_main->Create(IDD_PANFLASH_MAIN, &m_host));
    m_main->ShowWindow(SW_SHOW);
    drv::AdvanceTime(100);
  }
  // Undoes SetUp in reverse: the hook, which uses the members, goes first, then the child window,
  // then its host. The checks also cover a SetUp that was skipped or stopped halfway.
  void TearDown() override {
    if (m_hook) pf::RemovePeekHook(m_hook);
    if (m_main && ::IsWindow(m_main->GetSafeHwnd())) m_main->DestroyWindow();
    m_main.reset();
    if (::IsWindow(m_host.GetSafeHwnd())) m_host.DestroyWindow();
    pf::display::Stop();
    drv::Reset();
    pf::SetModuleFileNameForTest(L"");
    pf::UseRealTime();
    if (!m_dir.empty() && !std::getenv("PANFLASH_KEEP_SHOTS")) fs::remove_all(m_dir);
  }
  CPanflashSenderTab& Page() const { return *m_main->GetSenderTab(); }
  HWND Item(int id) const { return drv::Item(Page(), id); }
  HWND List() const { return Item(IDC_SENDER_LIST); }

  // The position of the processor's pack in the ready-pack menu of its folder.
  int PackPosition(int identity) const {
    CUpgradePackTreeNode list;
    list.LoadPackCfg(pf::FromFsPath((m_dir / "UpgradePack/new").string() + "/").c_str(), 0);
    for (int i = 0; i < list.GetChildCount(); ++i)
      if (list.GetChild(i)->GetName().str().find(std::to_wstring(identity)) != std::wstring::npos) return i;
    return -1;
  }

  // Inside the menu and dialog loops: the pack menu's ready packs, the processor's pack, then in the processor
  // list its Upgrade, a picture once the run has ended, and the close. Anything unexpected is dismissed.
  void WalkWithTheMouse(int packPosition) {
    m_hook = pf::AddPeekHook([this, packPosition] {
      // The clicks below pump messages and can call the hook again; a nested pass leaves at once.
      if (m_inHook) return;
      m_inHook = true;
      CWnd* modal = drv::ActiveModal();
      // Null when there is no modal dialog or when it is another kind, which the last branch deals
      // with.
      auto* list = dynamic_cast<CDlgProcessorUpgradeList*>(modal);
      if (Router().Tracking()) {
        const auto& menus = Router().Menus();
        // One open menu means the first level, where position 1 opens the ready packs; two mean
        // that their submenu is showing. Each flag is set before its click, so a menu that stays
        // open for some passes isn't clicked twice.
        if (menus.size() == 1 && !m_openedPacks) {
          m_openedPacks = true;
          ClickAt(pf::display::PopupItemRect(menus[0].menu, menus[0].rect, 1));
        } else if (menus.size() == 2 && !m_tookPack) {
          m_tookPack = true;
          ClickAt(pf::display::PopupItemRect(menus[1].menu, menus[1].rect, packPosition));
        } else if (++m_idleTurns > 200) {
          ADD_FAILURE() << "the pack menu did not show the processor's pack";
          Router().KeyDown(VK_ESCAPE);
        }
      } else if (list && !list->IsRunning()) {
        if (!m_ran) {
          m_ran = true;
          ClickAt(pf::display::ViewRect(drv::Item(*list, IDOK)));
        } else if (!m_shot) {
          m_shot = true;
          m_listHwnd = drv::Item(*list, IDC_PROGRAMS_LIST);
          // Row states, tip and cell rectangle are copied out before the list is closed, since its
          // controls go away with it.
          for (int i = 0; i < drv::ListRows(m_listHwnd); ++i) m_states.push_back(drv::ListText(m_listHwnd, i, 4));
          m_tip = drv::Text(drv::Item(*list, IDC_PROGRAMS_TIP));
          m_shotPath = (m_dir / "processor_list.png").string();
          EXPECT_TRUE(pf::display::SaveScreenshot(m_shotPath));
          m_stateCell = pf::display::ListCellRect(m_listHwnd, 0, 4);
          drv::Close(*list);
        }
      } else if (modal && !list && ++m_modalTurns == 50) {
        ADD_FAILURE() << "a dialog opened on the way";
        Router().KeyDown(VK_ESCAPE);
      }
      m_inHook = false;
    }, true);
  }

  fs::path m_dir;
  // The host and the callbacker are declared before m_main, so they are destroyed after the window
  // that points to them.
  CDialog m_host;
  CSenderModeCallbacker m_callbacker;
  std::unique_ptr<CPanflashMain> m_main;
  int m_hook = 0;
  bool m_inHook = false, m_openedPacks = false, m_tookPack = false, m_ran = false, m_shot = false;
  int m_idleTurns = 0, m_modalTurns = 0;
  HWND m_listHwnd = nullptr;
  std::vector<std::wstring> m_states;
  std::wstring m_tip;
  std::string m_shotPath;
  // Cell of the first row's state, in the coordinates of the saved picture.
  RECT m_stateCell{};
};

TEST_F(OnScreenProcessorUpgrade, ClickedThroughThePackMenuAndTheProcessorListEveryRowIsUpgraded) {
  ClickAt(pf::display::TabItemRect(drv::Item(*m_main, IDC_MAIN_TAB), 1));
  ClickAt(pf::display::ViewRect(Item(IDC_SENDER_DETECT)));
  ASSERT_EQ(drv::ListRows(List()), 1);
  // rfind with position 0 can match at the start alone, so this checks that the text begins with
  // the name.
  EXPECT_EQ(drv::ListText(List(), 0, 1).rfind(L"Ombrel-1", 0), 0u);
  ClickAt(pf::display::ListCheckBoxRect(List(), 0));
  ASSERT_TRUE(drv::ListChecked(List(), 0));
  const int position = PackPosition(0x20008);
  // Without a match the walk would click at position -1, so the test stops here.
  ASSERT_GE(position, 0);
  // Installed before the Upgrade click: that click stays inside the menu and dialog loops, where
  // the hook does the rest.
  WalkWithTheMouse(position);
  ClickAt(pf::display::ViewRect(Item(IDC_SENDER_UPGRADE)));
  EXPECT_TRUE(m_tookPack);
  EXPECT_TRUE(m_ran);
  ASSERT_TRUE(m_shot);
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << pf::FromWide(m.text);

  const std::wstring ended = g_LibTranslate.TranslateString(L"IDS_Tip_upgrade_end").str();
  EXPECT_EQ(m_tip, ended);
  // The size is checked first, because the loop below would pass on an empty list.
  ASSERT_EQ(m_states.size(), 3u);
  for (const std::wstring& s : m_states) EXPECT_EQ(s, ended);
  // The simulated boards are checked as well as the texts: each program has to carry the new minor
  // version.
  for (const vyx::SimModularBoard& b : vyx::sim::Fleet().links[0].modular[0].boards)
    for (const vyx::SimModularProgram& p : b.programs) EXPECT_EQ(p.ver.minor, 1) << b.code;
  EXPECT_GT(DarkPixels(m_shotPath, m_stateCell), 20) << "the row's result is drawn";
  EXPECT_FALSE(Page().IsBusy());
}

}  // namespace
