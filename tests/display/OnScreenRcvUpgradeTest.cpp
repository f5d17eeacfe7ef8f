// The receiving-card page's upgrade done with the mouse on the drawn window: the library's window on the default
// fleet in a copy of the program folder, clicked through tab, detection, check box, Upgrade, the program-file
// menu and the preset pack dialog.
#include "OnScreenFixture.h"
#include "ViewClicks.h"
#include "devices/receivers/PanflashRcvTab.h"
#include "devices/receivers/RcvUpgradePackDlg.h"
#include "devices/receivers/resource.h"
#include "display/UserInput.h"
#include "display/View.h"
#include "vyxdevice/SimFleet.h"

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

using view_clicks::ClickAt;

class OnScreenRcvUpgrade : public OnScreenPageTest {
 protected:
  OnScreenRcvUpgrade() : OnScreenPageTest("rcv") {}
  void SetUp() override {
    OnScreenPageTest::SetUp();
    if (IsSkipped()) return;
    OpenOn(vyx::DefaultFleet());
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

  bool m_chosePreset = false, m_tookPack = false, m_pressedOk = false;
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
