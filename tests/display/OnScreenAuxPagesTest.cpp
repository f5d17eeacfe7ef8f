// The function-card and fiber pages done with the mouse on the drawn window over the built-in fleet: tab,
// detection, select-all, Upgrade with the pack's path typed into the open dialog; the fiber list and the
// error-rate dialog opened by a right click.
#include "OnScreenFixture.h"
#include "ViewClicks.h"
#include "devices/fiber/PanflashFiberTab.h"
#include "devices/fiber/resource.h"
#include "devices/funcards/PanflashFunCardTab.h"
#include "devices/funcards/resource.h"
#include "display/UserInput.h"
#include "display/View.h"
#include "mfc/FileDialog.h"
#include "packs/DeviceFwPacks.h"
#include "vyxdevice/SimFleet.h"
#include "vyxdevice/VersionTag.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace drv = pf::test;
namespace fs = std::filesystem;
using pf::display::Router;

constexpr int kFunCardTab = 3, kFiberTab = 4;

using view_clicks::ClickAt;
using view_clicks::DarkPixels;

class OnScreenAuxPages : public OnScreenPageTest {
 protected:
  OnScreenAuxPages() : OnScreenPageTest("aux") {}
  void SetUp() override {
    OnScreenPageTest::SetUp();
    if (IsSkipped()) return;
    OpenOn(vyx::DefaultFleet());
  }
  // Types `path` into the open-file dialog when it shows and presses its OK button.
  void TypeIntoTheFileDialog(const fs::path& path) {
    m_hook = pf::AddPeekHook([this, path] {
      CWnd* modal = drv::ActiveModal();
      if (m_inHook || m_typed || !modal) return;
      if (pf::GetWindowState(modal->GetSafeHwnd())->templateId != pf::kFileDialogTemplateId) {
        ADD_FAILURE() << "another dialog opened";
        Router().KeyDown(VK_ESCAPE);
        return;
      }
      m_inHook = true;
      m_typed = true;
      const HWND name = drv::Item(*modal, pf::kFileNameEditId);
      // The proposed name comes selected in the focused name field: typing replaces it.
      EXPECT_EQ(pf::GetFocusWindow(), name);
      Router().Text(pf::FromFsPath(path.string()));
      ClickAt(pf::display::ViewRect(drv::Item(*modal, IDOK)));
      m_inHook = false;
    });
  }

  bool m_typed = false;
};

TEST_F(OnScreenAuxPages, FunctionCardsAreDetectedAndUpgradedWithTheMouse) {
  // A pack for the built-in cards: FPGA of 768 units and a trailer of 2, ARM of 51200 bytes.
  CPeskoFileFwPack pack;
  SPackHeader header;
  header.productClass = 2;
  header.fileCount = 2;
  pack.SetHeader(header);
  for (auto [type, length] : {std::pair<BYTE, int>{3, 196616}, {4, 51200}}) {
    std::vector<BYTE> image(static_cast<size_t>(length), 0x33);
    vyx::WriteVersionTag(image.data(), image.size(), {2, 3, 0});
    SSectionHeader h;
    h.length = static_cast<uint32_t>(length);
    ASSERT_TRUE(pack.SetSectionAt(pack.PositionOfType(type), h, image.data(), length));
  }
  const fs::path packPath = m_dir / "funcard.fw";
  ASSERT_TRUE(pack.Save(pf::FromFsPath(packPath.string()).c_str()));

  ClickAt(pf::display::TabItemRect(drv::Item(*m_main, IDC_MAIN_TAB), kFunCardTab));
  CPanflashFunCardTab& page = *m_main->GetFunCardTab();
  const HWND list = drv::Item(page, IDC_FUNCARD_LIST);
  ASSERT_TRUE(drv::Visible(list)) << "the function-card page is shown";
  ClickAt(pf::display::ViewRect(drv::Item(page, IDC_FUNCARD_DETECT)));
  ASSERT_EQ(drv::ListRows(list), 2);
  EXPECT_EQ(drv::ListText(list, 1, 1), L"Pesko (ARM: 1.05  FPGA: 1.02)");
  ASSERT_TRUE(drv::Visible(drv::Item(page, IDC_FUNCARD_SELECT_ALL)));
  ClickAt(pf::display::ViewRect(drv::Item(page, IDC_FUNCARD_SELECT_ALL)));
  ASSERT_TRUE(drv::ListChecked(list, 0) && drv::ListChecked(list, 1));
  TypeIntoTheFileDialog(packPath);
  ClickAt(pf::display::ViewRect(drv::Item(page, IDC_FUNCARD_UPGRADE)));
  EXPECT_TRUE(m_typed) << "the open dialog showed";
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << pf::FromWide(m.text);
  const std::wstring ok = g_LibTranslate.TranslateString(L"IDS_UpgradeOK").str();
  EXPECT_EQ(drv::ListText(list, 0, 2), ok);
  EXPECT_EQ(drv::ListText(list, 1, 2), ok);
  EXPECT_EQ(m_main->m_bIdle, 1);
  EXPECT_TRUE(drv::Enabled(drv::Item(*m_main, IDC_MAIN_DETECT))) << "the main window's controls came back";

  // The picture shows the result in the rows and the tip below the list.
  const std::string shot = (m_dir / "funcard_page.png").string();
  ASSERT_TRUE(pf::display::SaveScreenshot(shot));
  EXPECT_GT(DarkPixels(shot, pf::display::ListCellRect(list, 1, 2)), 20) << "the result text is drawn";

  // A new detection shows the written versions.
  ClickAt(pf::display::ViewRect(drv::Item(page, IDC_FUNCARD_DETECT)));
  ASSERT_EQ(drv::ListRows(list), 2);
  EXPECT_EQ(drv::ListText(list, 0, 1), L"Pesko (ARM: 2.03  FPGA: 2.03)");
}

TEST_F(OnScreenAuxPages, FiberTransceiversAreListedAndTheErrorRateDialogOpensOnARightClick) {
  ClickAt(pf::display::TabItemRect(drv::Item(*m_main, IDC_MAIN_TAB), kFiberTab));
  CPanflashFiberTab& page = *m_main->GetFiberTab();
  const HWND list = drv::Item(page, IDC_FIBER_LIST);
  ClickAt(pf::display::ViewRect(drv::Item(page, IDC_FIBER_DETECT)));
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << pf::FromWide(m.text);
  ASSERT_EQ(drv::ListRows(list), 2);
  EXPECT_EQ(drv::ListText(list, 0, 3), L"1000000");
  ClickAt(pf::display::ListCellRect(list, 0, 1));
  int rows = -1;
  std::string shot = (m_dir / "fiber_error_rate.png").string();
  m_hook = pf::AddPeekHook([&] {
    CWnd* modal = drv::ActiveModal();
    if (m_inHook || rows >= 0 || !modal) return;
    m_inHook = true;
    rows = drv::ListRows(drv::Item(*modal, IDC_FIBER_RATE_LIST));
    drv::Pump();
    EXPECT_TRUE(pf::display::SaveScreenshot(shot));
    Router().KeyDown(VK_ESCAPE);
    m_inHook = false;
  });
  ClickAt(pf::display::ListCellRect(list, 0, 1), pf::display::Mouse::Right);
  EXPECT_EQ(rows, 10) << "the dialog lists the model's ten ports";
  EXPECT_GT(DarkPixels(shot, RECT{0, 0, 4000, 4000}), 100);
}

}  // namespace
