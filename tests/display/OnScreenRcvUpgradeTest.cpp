// The receiving-card page's upgrade done with the mouse on the drawn window: the library's window on the default
// fleet in a copy of the program folder, clicked through tab, detection, check box, Upgrade, the program-file
// menu and the preset pack dialog.
#include "core/LibTranslate.h"
#include "app/PanflashMain.h"
#include "app/resource.h"
#include "devices/receivers/PanflashRcvTab.h"
#include "devices/receivers/RcvUpgradePackDlg.h"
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
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace drv = pf::test;
namespace fs = std::filesystem;
using pf::display::Router;

constexpr UINT kHostTemplate = 0x7E05;
const pf::DialogTemplateRegistration kHost{
    {kHostTemplate, L"host", 688, 361, L"MS Shell Dlg", 9, WS_POPUP | WS_CAPTION, {}}};

class CSenderModeCallbacker : public ICardflashCallbacker {
 public:
  int IsPlayBoxMode() override { return 0; }
  void NotifyPlayBoxMode(int) override {}
  int IsSenderCardMode() override { return 1; }
  void NotifySenderCardMode(int) override {}
};

POINT Center(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

void ClickAt(const RECT& r) {
  ASSERT_FALSE(pf::display::IsEmptyRect(r)) << "the target is not on view";
  Router().MouseDown(Center(r));
  Router().MouseUp(Center(r));
  drv::Pump();
}

class OnScreenRcvUpgrade : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pf::display::HasScreen()) GTEST_SKIP() << "no screen (run under xvfb-run)";
    drv::Reset();
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    pf::UseVirtualTime();
    m_dir = fs::temp_directory_path() / ("panflash_rcv_" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::copy(PANFLASH_BIN_DIR, m_dir, fs::copy_options::recursive);
    fs::remove_all(m_dir / "UpvantaLog");
    pf::SetModuleFileNameForTest(pf::FromFsPath((m_dir / "Panflash").string()));
    const std::wstring lang = pf::FromFsPath((m_dir / "Language/Hw/Upgrade/Multi_eng.ini").string());
    g_LibTranslate.SetLangPath(lang.c_str(), lang.c_str());
    vyx::sim::InstallFleet(vyx::DefaultFleet());
    ASSERT_TRUE(pf::display::Start());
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
    pf::SetModuleFileNameForTest(L"");
    pf::UseRealTime();
    if (!m_dir.empty() && !std::getenv("PANFLASH_KEEP_SHOTS")) fs::remove_all(m_dir);
  }
  CPanflashRcvTab& Page() const { return *m_main->GetRcvTab(); }
  HWND Item(int id) const { return drv::Item(Page(), id); }
  HWND List() const { return Item(IDC_RCV_LIST); }

  // Inside the menu's and the dialog's own loops: the preset entry, then the first pack of the tree, then OK.
  // Anything unexpected is dismissed so that the run cannot hang.
  void AnswerWithTheMouse() {
    m_hook = pf::AddPeekHook([this] {
      if (m_inHook) return;
      m_inHook = true;
      if (Router().Tracking()) {
        const auto& menus = Router().Menus();
        if (menus.size() == 1 && !m_chosePreset) {
          m_chosePreset = true;
          ClickAt(pf::display::PopupItemRect(menus[0].menu, menus[0].rect, 1));
        }
      } else if (auto* dialog = dynamic_cast<CRcvUpgradePackDlg*>(drv::ActiveModal())) {
        HWND tree = drv::Item(*dialog, IDC_PACK_TREE);
        if (!m_tookPack) {
          m_tookPack = true;
          ClickAt(pf::display::TreeRowRect(tree, 1));
        } else if (!m_pressedOk) {
          m_pressedOk = true;
          ClickAt(pf::display::ViewRect(drv::Item(*dialog, IDC_PACK_OK)));
        }
      } else if (drv::ActiveModal() && ++m_modalTurns == 50) {
        ADD_FAILURE() << "a dialog opened on the way";
        Router().KeyDown(VK_ESCAPE);
      }
      m_inHook = false;
    }, true);
  }

  fs::path m_dir;
  CDialog m_host;
  CSenderModeCallbacker m_callbacker;
  std::unique_ptr<CPanflashMain> m_main;
  int m_hook = 0;
  bool m_inHook = false, m_chosePreset = false, m_tookPack = false, m_pressedOk = false;
  int m_modalTurns = 0;
};

TEST_F(OnScreenRcvUpgrade, ClickedThroughTabDetectCheckUpgradeMenuAndPresetDialogTheCardTakesThePack) {
  HWND tab = drv::Item(*m_main, IDC_MAIN_TAB);
  for (int i = 0; i < 6 && !drv::Visible(List()); ++i) {
    const RECT r = pf::display::TabItemRect(tab, i);
    if (!pf::display::IsEmptyRect(r)) ClickAt(r);
  }
  ASSERT_TRUE(drv::Visible(List())) << "the receiving-card page is shown";
  ClickAt(pf::display::ViewRect(Item(IDC_RCV_DETECT)));
  ASSERT_EQ(drv::ListRows(List()), 5);

  ClickAt(pf::display::ListCheckBoxRect(List(), 0));
  ASSERT_TRUE(drv::ListChecked(List(), 0));
  AnswerWithTheMouse();
  ClickAt(pf::display::ViewRect(Item(IDC_RCV_UPGRADE)));
  EXPECT_TRUE(m_chosePreset);
  EXPECT_TRUE(m_tookPack);
  EXPECT_TRUE(m_pressedOk);
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << pf::FromWide(m.text);

  const int state = Page().ColumnOf(RC_STATE);
  EXPECT_EQ(drv::ListText(List(), 0, state), g_LibTranslate.TranslateString(L"IDS_IDD1100_UpgradeSuccess").str());
  EXPECT_EQ(vyx::sim::Fleet().links[0].devices[0].receivers[0].ver, (vyx::SimVersion{8, 1, 0}));
  EXPECT_FALSE(Page().IsRunning());
  EXPECT_EQ(m_main->m_bIdle, 1);

  // The picture shows the result: the state cell of the row is drawn with its text.
  const std::string shot = (m_dir / "rcv_upgrade.png").string();
  ASSERT_TRUE(pf::display::SaveScreenshot(shot));
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  const RECT cell = pf::display::ListCellRect(List(), 0, state);
  int dark = 0;
  for (int y = std::max(0, static_cast<int>(cell.top)); y < std::min(h, static_cast<int>(cell.bottom)); ++y)
    for (int x = std::max(0, static_cast<int>(cell.left)); x < std::min(w, static_cast<int>(cell.right)); ++x) {
      const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 4;
      if (p[0] + p[1] + p[2] < 3 * 128) ++dark;
    }
  stbi_image_free(px);
  EXPECT_GT(dark, 20) << "the result text is drawn in the row";
}

}  // namespace
