// The pack builder walked with the mouse and keyboard on the drawn window: a function-card pack chosen, its two
// programs loaded, versions typed, packed and saved, then read back with the tool's pack classes.
#include "ViewClicks.h"
#include "core/FileFwPack.h"
#include "core/LibTranslate.h"
#include "display/Display.h"
#include "display/Screen.h"
#include "display/UserInput.h"
#include "display/View.h"
#include "mfc/FileDialog.h"
#include "mfc/MessageBoxDlg.h"
#include "mfc/TestDriver.h"
#include "mfc/WindowTree.h"
#include "packbuilder/PackFirmware.h"
#include "packbuilder/resource.h"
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
#include <functional>
#include <string>

namespace {

namespace drv = pf::test;
namespace fs = std::filesystem;
using pf::display::Router;

using view_clicks::ClickAt;
using view_clicks::DarkPixels;

// The rectangle is looked up at the moment of the click, so the item has to be on view by then.
void ClickItem(HWND item) { ClickAt(pf::display::ViewRect(item)); }

// Clicks into the edit, selects its text with Ctrl+A and types over it.
void TypeInto(HWND edit, const std::wstring& text) {
  ClickItem(edit);
  Router().KeyDown('A', false, true);
  Router().Text(text);
  drv::Pump();
}

// Opens the combo and clicks the entry at index in its list.
void ChooseComboEntry(HWND combo, int index) {
  ClickAt(pf::display::ComboBoxRect(combo));
  const RECT drop = pf::display::ComboDropRect(combo);
  // Walks down the middle of the open list pixel by pixel and clicks the first point that hits the
  // entry, so no row height is assumed here.
  for (int y = drop.top; y < drop.bottom; ++y) {
    const POINT p{(drop.left + drop.right) / 2, y};
    if (pf::display::ComboItemAt(combo, p) == index) {
      Router().MouseDown(p);
      Router().MouseUp(p);
      drv::Pump();
      return;
    }
  }
  // Reached when the scan passes the bottom of the list without a hit; the list is then left open
  // and the test goes on, marked as failed.
  ADD_FAILURE() << "entry " << index << " is not in the open list";
}

// Runs each turn of the walk from the message queue: peek hooks do not nest, so a click that opens a dialog from
// inside one would leave the new dialog unanswered.
constexpr UINT kRunnerTemplate = 0x7E09;
// A bare popup with no controls: it exists to give the runner a window that messages can be posted
// to.
const pf::DialogTemplateRegistration kRunner{{kRunnerTemplate, L"runner", 10, 10, L"MS Shell Dlg", 9, WS_POPUP, {}}};

// A window whose WM_APP message runs one turn. The peek hook posts the message, and the message
// loop running at that time delivers it, so the turn's clicks happen outside the hook.
class CTurnRunner : public CDialog {
 public:
  std::function<void()> turn;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message != WM_APP) return CDialog::OnWndMsg(message, wParam, lParam, result);
    // Cleared before the turn, not after it: the turn may open a dialog and stay inside its loop,
    // and the hook must be able to post the next turn from there.
    posted = false;
    if (turn) turn();
    *result = 0;
    return TRUE;
  }
  // True from the post until the message is handled, which keeps at most one turn waiting in the
  // queue.
  bool posted = false;
};

// Answer is the centre of the fixture: it looks at the modal dialog on top, does what that dialog
// needs and records what it saw. The test body checks the records after DoModal has returned, when
// the windows are gone.
class OnScreenPackBuilder : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pf::display::HasScreen()) GTEST_SKIP() << "no screen (run under xvfb-run)";
    drv::Reset();
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    pf::UseVirtualTime();
    m_dir = fs::temp_directory_path() / ("panflash_builder_" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    // The module path points into the built program folder itself, while the files the test writes
    // go to m_dir.
    pf::SetModuleFileNameForTest(pf::FromFsPath((fs::path(PANFLASH_BIN_DIR) / "Panflash").string()));
    const std::wstring lang = pf::FromFsPath((fs::path(PANFLASH_BIN_DIR) / "Language/Hw/Upgrade/Multi_eng.ini").string());
    g_LibTranslate.SetLangPath(lang.c_str(), lang.c_str());
    // The two programs differ in length and content, so mixing them up would change the pack.
    std::ofstream(m_dir / "arm.bin", std::ios::binary) << std::string(4000, 'a');
    std::ofstream(m_dir / "fpga.bin", std::ios::binary) << std::string(9000, 'f');
    ASSERT_TRUE(pf::display::Start());
  }
  // GoogleTest calls this after a skipped SetUp as well, hence the checks on the hook, the window
  // and m_dir. The hook goes first because its lambda uses this fixture and posts to the runner.
  void TearDown() override {
    if (m_hook) pf::RemovePeekHook(m_hook);
    if (::IsWindow(m_runner.GetSafeHwnd())) m_runner.DestroyWindow();
    pf::display::Stop();
    drv::Reset();
    pf::SetModuleFileNameForTest(L"");
    pf::UseRealTime();
    if (!m_dir.empty() && !std::getenv("PANFLASH_KEEP_SHOTS")) fs::remove_all(m_dir);
  }
  std::wstring Sys(const char* name) const { return pf::FromFsPath((m_dir / name).string()); }

  // One action per modal on top; a dialog opened by an action is answered by the next turn of the hook, which
  // the new dialog's own loop runs.
  void Answer() {
    CWnd* modal = drv::ActiveModal();
    // The dialog whose turn is still running is left alone; without this the builder would be
    // walked again from inside its own clicks.
    if (!modal || modal->GetSafeHwnd() == m_busy) return;
    // Bounds the walk: from turn 401 on, each turn reports a failure and sends Escape instead of
    // answering the dialog, so DoModal can return.
    if (++m_turns > 400) {
      ADD_FAILURE() << "the walk did not end";
      Router().KeyDown(VK_ESCAPE);
      return;
    }
    // Turns nest, so the outer dialog is remembered and put back at the end. While the builder's
    // Load click waits, m_busy changes from the builder to the file dialog and then back to the
    // builder.
    const HWND previous = m_busy;
    m_busy = modal->GetSafeHwnd();
    const UINT id = pf::GetWindowState(m_busy)->templateId;
    if (id == IDD_PACK_TYPE_SEL) {
      // Entry 2 is the function card: the saved pack reads back with productClass 2.
      ChooseComboEntry(drv::Item(*modal, IDC_TYPE_PRODUCT), 2);
      ClickItem(drv::Item(*modal, IDC_TYPE_OK));
    } else if (id == pf::kFileDialogTemplateId) {
      EXPECT_EQ(pf::GetFocusWindow(), drv::Item(*modal, pf::kFileNameEditId)) << "the name field has the focus";
      // Files are handed out in the order the dialogs open. One dialog more than expected makes
      // at() throw instead of typing a wrong path.
      Router().Text(m_files.at(m_nextFile++));
      ClickItem(drv::Item(*modal, IDOK));
    } else if (id == pf::kMessageBoxTemplateId) {
      m_boxes.push_back(drv::Text(drv::Item(*modal, pf::kMessageBoxTextId)));
      // A question is answered with Yes; a box without that button gets its OK clicked.
      HWND yes = drv::Item(*modal, IDYES);
      ClickItem(yes ? yes : drv::Item(*modal, IDOK));
    } else if (id == IDD_PACK_FIRMWARE && static_cast<CPackFirmware*>(modal)->IsViewMode()) {
      auto& b = static_cast<CPackFirmware&>(*modal);
      m_viewShot = (m_dir / "pack_view.png").string();
      m_viewShotSaved = pf::display::SaveScreenshot(m_viewShot);
      m_viewModelRect = pf::display::ViewRect(drv::Item(b, IDC_PACK_MODEL));
      m_viewFields = {drv::Text(drv::Item(b, IDC_PACK_PRODUCT)), drv::Text(drv::Item(b, IDC_PACK_VERSION_MINOR)),
                      drv::Text(drv::Item(b, IDC_PACK_PACKER)), drv::Text(drv::Item(b, IDC_PACK_ATTACHMENT)),
                      drv::Text(drv::Item(b.GetGeneralPage(), IDC_GENERAL_STATUS))};
      Router().KeyDown(VK_ESCAPE);
      drv::Pump();
      // Escape may already have ended the dialog; EndDialog is called just when it has not, so the
      // loop ends either way.
      if (!b.IsEnding()) b.EndDialog(IDCANCEL);
    } else if (id == IDD_PACK_FIRMWARE && !m_walked) {
      // Set before the walk, since the walk opens further dialogs whose turns pass through this
      // function too.
      m_walked = true;
      WalkBuilder(static_cast<CPackFirmware&>(*modal));
    }
    m_busy = previous;
  }

  // Each Load click stays inside the file dialog's loop until a nested turn has answered it, so
  // the lines after it find the program loaded. Tab 0 takes the first entry of m_files, tab 1 the
  // second, and the Pack click the third.
  void WalkBuilder(CPackFirmware& b) {
    const HWND tab = drv::Item(b, IDC_PACK_TAB);
    CPackGeneral& page = b.GetGeneralPage();
    for (int i = 0; i < 2; ++i) {
      ClickAt(pf::display::TabItemRect(tab, i));
      ClickItem(drv::Item(page, IDC_GENERAL_LOAD));

      TypeInto(drv::Item(page, IDC_GENERAL_COMPILER), L"Ann");
      TypeInto(drv::Item(page, IDC_GENERAL_VERSION_MAJOR), L"1");
      TypeInto(drv::Item(page, IDC_GENERAL_VERSION_MINOR), L"3");
      // Clicking another field takes the focus off the minor version, which turns the typed 3 into
      // 03; reading it earlier would miss the padding.
      ClickItem(drv::Item(page, IDC_GENERAL_DESCRIPTION));
      m_minors.push_back(drv::Text(drv::Item(page, IDC_GENERAL_VERSION_MINOR)));
    }
    TypeInto(drv::Item(b, IDC_PACK_VERSION_MAJOR), L"2");
    TypeInto(drv::Item(b, IDC_PACK_VERSION_MINOR), L"7");
    TypeInto(drv::Item(b, IDC_PACK_PACKER), L"Lee");
    ClickItem(drv::Item(b, IDC_PACK_PACK));
    m_shot = (m_dir / "pack_builder.png").string();
    m_shotSaved = pf::display::SaveScreenshot(m_shot);
    // The rectangles are stored while the dialog is on view; the pixels under them are counted in
    // the saved picture after it has closed.
    m_tabRect = pf::display::TabItemRect(tab, 1);
    m_statusRect = pf::display::ViewRect(drv::Item(page, IDC_GENERAL_STATUS));
    Router().KeyDown(VK_ESCAPE);
    drv::Pump();
    if (!b.IsEnding()) b.EndDialog(IDCANCEL);
  }

  fs::path m_dir;
  CTurnRunner m_runner;
  int m_hook = 0;
  // The dialog whose turn is running, or null between turns; the hook and Answer both compare
  // against it.
  HWND m_busy = nullptr;
  int m_turns = 0;
  bool m_walked = false;
  // Paths to type, one for each file dialog in opening order; m_nextFile counts those already
  // used.
  std::vector<std::wstring> m_files;
  size_t m_nextFile = 0;
  std::vector<std::wstring> m_boxes, m_minors;
  std::string m_shot, m_viewShot;
  bool m_shotSaved = false, m_viewShotSaved = false;
  RECT m_viewModelRect{};
  std::vector<std::wstring> m_viewFields;
  RECT m_tabRect{}, m_statusRect{};
};

TEST_F(OnScreenPackBuilder, AFunctionCardPackIsMadeWithTheMouseAndReadsBackWithItsClass) {
  m_files = {Sys("arm.bin"), Sys("fpga.bin"), Sys("made.fw")};
  // The runner's window has to exist before the hook is installed, because the hook posts to it.
  ASSERT_TRUE(m_runner.Create(kRunnerTemplate, nullptr));
  m_runner.turn = [this] { Answer(); };
  m_hook = pf::AddPeekHook([this] {
    // Nothing is posted while a turn is waiting, when no modal dialog is up, or when the one on
    // top is already being handled.
    if (m_runner.posted || !drv::ActiveModal() || drv::ActiveModal()->GetSafeHwnd() == m_busy) return;
    m_runner.posted = true;
    m_runner.PostMessage(WM_APP);
  });
  CPackFirmware builder;
  // Blocks until the walk has closed the builder, so the checks below see the finished result.
  builder.DoModal();
  ASSERT_TRUE(m_walked) << "the builder was shown";
  EXPECT_EQ(m_nextFile, m_files.size()) << "both programs loaded and the pack saved through the file dialogs";
  ASSERT_FALSE(m_boxes.empty());
  EXPECT_EQ(m_boxes.back(), g_LibTranslate.TranslateString(L"IDS_IDD2100_PackOK").str());
  EXPECT_EQ(m_minors, (std::vector<std::wstring>{L"03", L"03"})) << "the minor version padded on leaving it";

  CFileFwPack pack;
  ASSERT_TRUE(pack.OpenPack(Sys("made.fw").c_str()));
  ASSERT_TRUE(pack.Load(Sys("made.fw").c_str()));
  EXPECT_EQ(pack.GetHeader().productClass, 2);
  EXPECT_EQ(pack.GetHeader().model, 64);
  EXPECT_EQ(pack.GetHeader().versionMajor, 2);
  EXPECT_EQ(pack.GetHeader().versionMinor, 7);
  EXPECT_EQ(pack.GetHeader().fileCount, 2);
  // Loading and saving again must give the same bytes, which shows that the reader keeps the whole
  // content of the file.
  ASSERT_TRUE(pack.Save(Sys("again.fw").c_str()));
  std::ifstream a(m_dir / "made.fw", std::ios::binary), b(m_dir / "again.fw", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(a)), {}), std::string((std::istreambuf_iterator<char>(b)), {}));

  ASSERT_TRUE(m_shotSaved);
  EXPECT_GT(DarkPixels(m_shot, m_tabRect), 10) << "the FPGA tab's text is drawn";
  EXPECT_GT(DarkPixels(m_shot, m_statusRect), 20) << "the loaded file's path is drawn on the page";

  // Viewed as from the pack menu: header and components shown read-only, in the language's texts.
  CPackFirmware viewer;
  ASSERT_TRUE(viewer.OpenPackFile(Sys("made.fw").c_str(), 0));
  viewer.DoModal();
  ASSERT_TRUE(m_viewShotSaved);
  // The minor version 7 is shown as 07, a pack made without an attachment shows the language's
  // text for that, and the status is the first program's file name without its folder.
  EXPECT_EQ(m_viewFields, (std::vector<std::wstring>{L"Function card", L"07", L"Lee",
                                                     g_LibTranslate.TranslateString(L"IDS_IDD2100_NoIntroduceFile").str(),
                                                     L"arm.bin"}));
  EXPECT_GT(DarkPixels(m_viewShot, m_viewModelRect), 10) << "the model is drawn";
}

}  // namespace
