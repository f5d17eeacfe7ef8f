// The function-card and fiber pages done with the mouse on the drawn window over the built-in fleet: tab,
// detection, select-all, Upgrade with the pack's path typed into the open dialog; the fiber list and the
// error-rate dialog opened by a right click.
#include "core/LibTranslate.h"
#include "core/PanflashMain.h"
#include "core/resource.h"
#include "devices/PanflashFiberTab.h"
#include "devices/PanflashFunCardTab.h"
#include "devices/resource.h"
#include "display/Display.h"
#include "display/Screen.h"
#include "display/UserInput.h"
#include "display/View.h"
#include "mfc/FileDialog.h"
#include "mfc/TestDriver.h"
#include "packs/DeviceFwPacks.h"
#include "vyxdevice/SimControl.h"
#include "vyxdevice/SimFleet.h"
#include "vyxdevice/VersionTag.h"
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
#include <string>

namespace {

namespace drv = pf::test;
namespace fs = std::filesystem;
using pf::display::Router;

constexpr UINT kHostTemplate = 0x7E23;
const pf::DialogTemplateRegistration kHost{
    {kHostTemplate, L"host", 688, 361, L"MS Shell Dlg", 9, WS_POPUP | WS_CAPTION, {}}};
constexpr int kFunCardTab = 3, kFiberTab = 4;

class CSenderModeCallbacker : public ICardflashCallbacker {
 public:
  int IsPlayBoxMode() override { return 0; }
  void NotifyPlayBoxMode(int) override {}
  int IsSenderCardMode() override { return 1; }
  void NotifySenderCardMode(int) override {}
};

void ClickAt(const RECT& r, pf::display::Mouse button = pf::display::Mouse::Left) {
  ASSERT_FALSE(pf::display::IsEmptyRect(r)) << "the target is not on view";
  const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  Router().MouseDown(p, button);
  Router().MouseUp(p, button);
  drv::Pump();
}

// Dark pixels of a view rectangle in a screenshot: drawn text shows as dark.
int DarkPixels(const std::string& shot, const RECT& r) {
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
  if (!px) return -1;
  int dark = 0;
  for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(h, static_cast<int>(r.bottom)); ++y)
    for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(w, static_cast<int>(r.right)); ++x) {
      const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 4;
      if (p[0] + p[1] + p[2] < 3 * 128) ++dark;
    }
  stbi_image_free(px);
  return dark;
}

class OnScreenAuxPages : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pf::display::HasScreen()) GTEST_SKIP() << "no screen (run under xvfb-run)";
    drv::Reset();
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    pf::UseVirtualTime();
    m_dir = fs::temp_directory_path() / ("panflash_aux_" + std::to_string(::getpid()));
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

  fs::path m_dir;
  CDialog m_host;
  CSenderModeCallbacker m_callbacker;
  std::unique_ptr<CPanflashMain> m_main;
  int m_hook = 0;
  bool m_inHook = false, m_typed = false;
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
