// The host's main dialog: hosting, menus, mode and language switches, and refusals while the library works.
#include "HostFixture.h"
#include "PanflashDlg.h"
#include "app/Cardflash.h"
#include "app/PanflashMain.h"
#include "display/Display.h"
#include "display/Screen.h"
#include "display/UserInput.h"
#include "display/View.h"
#include "mfc/TestDriver.h"
#include "win32/CodePage.h"
#include "resource.h"
#include "win32/CodePage.h"
#include "win32/Process.h"

#include <stb_image.h>

#include <filesystem>
#include <functional>

using namespace hosttest;
namespace drv = pf::test;

namespace {

// Runs the host's main dialog in its modal loop with scripted input and checks the menus, message
// boxes, settings saves and library window that result. A test passes its steps to Run, which
// shows a new dialog, calls the steps from inside the loop and then closes it. The steps read
// shared state: the test driver's record of boxes, the save counter, g_SysConfig and the library's
// entry object. A test makes the library busy by clearing m_bIdle on its main window. Only the
// menu bar test needs a real screen.
class MainDialog : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    // The driver is reset before its failure handler and box answer are set, and both are in place
    // before LoadLanguage, which can itself raise a box when a language file is missing.
    drv::Reset();
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    drv::AnswerAllMessageBoxes(IDOK);
    LoadLanguage();
    // Loading a language for the first time writes the settings file, so the count is emptied here
    // and each test sees only the saves it causes.
    m_saves->Take();
  }
  void TearDown() override {
    // The replacement factory is set on the class, not on one dialog, so it would carry over into
    // the next test if it stayed.
    CPanflashDlg::SetCreatePanflashForTest(nullptr);
    drv::Reset();
    HostFixture::TearDown();
  }

  // Runs the dialog modally; body acts on it inside its loop, then the close box must end it.
  INT_PTR Run(const std::function<void(CPanflashDlg&)>& body) {
    // The steps run in a callback. If the dialog never came up, none of their checks would execute
    // and the test would pass empty; this flag turns that into a failure.
    bool ran = false;
    drv::AnswerDialog(IDD_PANFLASH_DIALOG, [&](CDialog& d) {
      ran = true;
      auto& dlg = static_cast<CPanflashDlg&>(d);
      body(dlg);
      // A busy library refuses the close box, so DoModal would not return. The flag is set back
      // here because the steps may leave it cleared, also when an ASSERT ends them early. There is
      // no main window when the library failed to make one.
      if (CPanflashMain* main = MainWindow()) main->m_bIdle = 1;
      drv::Close(dlg);
    });
    CPanflashDlg dialog;
    INT_PTR result = dialog.DoModal();
    EXPECT_TRUE(ran) << "the dialog did not come up";
    EXPECT_EQ(result, IDCANCEL) << "the close box did not end the dialog";
    EXPECT_FALSE(::IsWindow(dialog.GetSafeHwnd()));
    return result;
  }

  // Gives null while the library has no entry object, so callers check the result before they
  // touch m_bIdle.
  static CPanflashMain* MainWindow() {
    CCardflash* entry = CCardflash::GetInstance();
    return entry ? entry->GetMainWindow() : nullptr;
  }

  std::vector<std::wstring> Boxes() const {
    std::vector<std::wstring> texts;
    for (const auto& box : drv::MessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  // Looks the key up in the host's current translator, so the expected text follows the language
  // loaded at the time of the call.
  static std::wstring T(const wchar_t* key) { return g_HostTranslate.TranslateString(key).str(); }

  // The top-level popups of the dialog's menu and every command id under them.
  static std::vector<std::wstring> PopupTexts(HMENU menu) {
    std::vector<std::wstring> texts;
    if (const pf::MenuState* m = pf::GetMenuData(menu))
      for (const auto& item : m->items) texts.push_back(item.text);
    return texts;
  }
  // Goes exactly one level down: a popup nested inside a popup would be listed as one item,
  // without its own commands.
  static std::vector<pf::MenuItemState> Commands(HMENU menu) {
    std::vector<pf::MenuItemState> commands;
    if (const pf::MenuState* m = pf::GetMenuData(menu))
      for (const auto& popup : m->items)
        if (const pf::MenuState* sub = pf::GetMenuData(popup.popup))
          for (const auto& item : sub->items) commands.push_back(item);
    return commands;
  }

};

TEST_F(MainDialog, HostsTheLibraryWindowOverThePlaceholderWithTranslatedMenus) {
  Run([&](CPanflashDlg& dlg) {
    CWnd* lib = dlg.GetLibraryWindow();
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->GetParent(), &dlg);
    EXPECT_TRUE(drv::Visible(lib->GetSafeHwnd()));
    RECT placeholder{}, placed{};
    dlg.GetDlgItem(IDC_LIBRARY_PLACEHOLDER)->GetWindowRect(&placeholder);
    lib->GetWindowRect(&placed);
    // Only the left and bottom edges are compared, so the library window may differ from the
    // placeholder in width and at the top.
    EXPECT_EQ(placed.left, placeholder.left);
    EXPECT_EQ(placed.bottom, placeholder.bottom);
    EXPECT_EQ(drv::Text(dlg.GetSafeHwnd()), T(L"Tavrek_IDD120_Title"));

    HMENU menu = dlg.GetMenu()->GetSafeHmenu();
    // Sender-card mode: no Settings popup; the hidden pack item never shows.
    EXPECT_EQ(PopupTexts(menu), (std::vector<std::wstring>{T(L"IDS_HWMENU_Send_Mode"), T(L"IDS_HWMENU_Language"),
                                                          T(L"IDS_HWMENU_PACK"), T(L"IDS_HWMENU_About")}));
    for (const auto& item : Commands(menu)) {
      EXPECT_NE(item.id, static_cast<UINT>(ID_PACK_NEW));
      bool checked = (item.flags & MF_CHECKED) != 0;
      // Comparing the two flags for each item catches a missing check mark as well as a surplus
      // one; just the sender mode and Chinese may carry one.
      bool shouldBeChecked = item.id == ID_MODE_SENDER || item.id == ID_LANGUAGE_CHINESE;
      EXPECT_EQ(checked, shouldBeChecked) << item.id;
    }
  });
}

TEST_F(MainDialog, BusyLibraryGraysEveryItemAndRefusesEachChangeWithItsKey) {
  Run([&](CPanflashDlg& dlg) {
    ASSERT_NE(MainWindow(), nullptr);
    // From here the library counts as working. The menu and the handlers must both notice it,
    // although nothing tells the dialog of the change.
    MainWindow()->m_bIdle = 0;
    EXPECT_FALSE(drv::MenuCommand(dlg, ID_MODE_NET)) << "a grayed item was chosen";
    for (const auto& item : Commands(dlg.GetMenu()->GetSafeHmenu()))
      EXPECT_TRUE(item.flags & MF_GRAYED) << item.id << " is not grayed";

    // The handlers are called directly, because a grayed item would not deliver its command. This
    // checks the refusal inside each handler, apart from the graying.
    const struct {
      void (CPanflashDlg::*handler)();
      const wchar_t* key;
    } refusals[] = {
        {&CPanflashDlg::OnNicMode, L"IDS_IDD120_CanNotChangeMode"},
        {&CPanflashDlg::OnPlayBoxMode, L"IDS_IDD120_CanNotChangeMode"},
        {&CPanflashDlg::OnLanguageEnglish, L"IDS_IDD120_CanNotChangeLanguage"},
        {&CPanflashDlg::OnNicSettings, L"IDS_IDD120_CanNotChangeNetSetting"},
    };
    CWnd* lib = dlg.GetLibraryWindow();
    for (const auto& r : refusals) {
      // Cleared before each handler, so that the comparison below demands exactly one box from
      // this refusal.
      drv::ClearMessageBoxes();
      (dlg.*r.handler)();
      EXPECT_EQ(Boxes(), std::vector<std::wstring>{T(r.key)}) << r.key;
      EXPECT_EQ(drv::MessageBoxes()[0].caption, T(L"IDS_MsgBox_Title"));
      // 64 is MB_ICONINFORMATION together with MB_OK, which is zero.
      EXPECT_EQ(drv::MessageBoxes()[0].style, 64u);
    }
    // A refused choice must leave nothing half done: the same library window, no save and the old
    // language.
    EXPECT_EQ(dlg.GetLibraryWindow(), lib);
    EXPECT_EQ(m_saves->Take(), 0);
    EXPECT_EQ(g_SysConfig.Language, L"Chinese");

    drv::ClearMessageBoxes();
    drv::Close(dlg);
    EXPECT_TRUE(drv::Visible(dlg.GetSafeHwnd())) << "closed while busy";
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{T(L"IDS_IDD120_CanNotClose")});

    // The same dialog accepts a mode change as soon as the library is idle again, so a refusal
    // leaves no lasting block.
    MainWindow()->m_bIdle = 1;
    EXPECT_TRUE(drv::MenuCommand(dlg, ID_MODE_PLAYBOX));
    EXPECT_TRUE(IsPlayBoxMode(g_SysConfig));
  });
}

TEST_F(MainDialog, ChoosingTheActiveModeDoesNothing) {
  Run([&](CPanflashDlg& dlg) {
    CWnd* lib = dlg.GetLibraryWindow();
    // The window handle is kept because a mode change replaces the library window; an equal handle
    // afterwards shows that nothing was rebuilt.
    HWND handle = lib->GetSafeHwnd();
    EXPECT_TRUE(drv::MenuCommand(dlg, ID_MODE_SENDER));
    EXPECT_EQ(dlg.GetLibraryWindow()->GetSafeHwnd(), handle);
    EXPECT_EQ(m_saves->Take(), 0);
    EXPECT_TRUE(drv::MessageBoxes().empty());
  });
}

TEST_F(MainDialog, NetworkCardModeSavesTwiceAndRetriesTheSenderOnceBeforeSelNic) {
  // The second argument makes the sender fail to start; the next test leaves it out and gets a
  // running sender.
  pf::SetNicAdaptersForTest({{"eth0", "eth0 (Ethernet)", 1000, true}}, -2);
  // The setting holds the device form of the name; the part after NPF_ is what matches the adapter
  // eth0 above.
  g_SysConfig.NicName = L"\\Device\\NPF_eth0";
  Run([&](CPanflashDlg& dlg) {
    HWND before = dlg.GetLibraryWindow()->GetSafeHwnd();
    DWORD start = GetTickCount();
    EXPECT_TRUE(drv::MenuCommand(dlg, ID_MODE_NET));
    // The match is exact: giving up without a retry would add 0 ms, and a second retry after the
    // same wait would add 200.
    EXPECT_EQ(GetTickCount() - start, 100u) << "one retry after 100 ms";
    EXPECT_EQ(m_saves->Take(), 2);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{T(L"IDS_IDD120_SelNic")});
    EXPECT_TRUE(IsNetCardMode(g_SysConfig));
    EXPECT_FALSE(::IsWindow(before)) << "the old library window stays";
    ASSERT_NE(dlg.GetLibraryWindow(), nullptr);
    EXPECT_EQ(MainWindow()->GetConnectionMode(), CONNECTION_NETCARD);

    HMENU menu = dlg.GetMenu()->GetSafeHmenu();
    // The Settings popup makes five instead of four and sits at index 1, directly after the mode
    // popup.
    EXPECT_EQ(PopupTexts(menu).size(), 5u);
    EXPECT_EQ(PopupTexts(menu)[1], T(L"IDS_HWMENU_Setting"));
    for (const auto& item : Commands(menu))
      EXPECT_EQ((item.flags & MF_CHECKED) != 0, item.id == ID_MODE_NET || item.id == ID_LANGUAGE_CHINESE) << item.id;

    // Back to sender-card mode: the Settings popup goes, and the sender is left running.
    EXPECT_TRUE(drv::MenuCommand(dlg, ID_MODE_SENDER));
    EXPECT_EQ(PopupTexts(dlg.GetMenu()->GetSafeHmenu()).size(), 4u);
  });
}

TEST_F(MainDialog, NetworkCardModeWithAWorkingSenderShowsNothing) {
  pf::SetNicAdaptersForTest({{"eth0", "eth0 (Ethernet)", 1000, true}});
  g_SysConfig.NicName = L"\\Device\\NPF_eth0";
  Run([&](CPanflashDlg& dlg) {
    DWORD start = GetTickCount();
    EXPECT_TRUE(drv::MenuCommand(dlg, ID_MODE_NET));
    // No time may pass, which shows that the first start succeeded and the 100 ms wait before a
    // retry was not entered.
    EXPECT_EQ(GetTickCount() - start, 0u);
    EXPECT_TRUE(drv::MessageBoxes().empty());
    EXPECT_EQ(pf::NicSenderAdapter(), "eth0");
  });
  // Checked after Run has returned, when the dialog object is gone, so closing must also have
  // stopped the sender.
  EXPECT_EQ(pf::NicSenderAdapter(), "") << "the sender outlived the dialog";
}

TEST_F(MainDialog, EnterAndEscapeNeverClose) {
  Run([&](CPanflashDlg& dlg) {
    for (UINT key : {VK_RETURN, VK_ESCAPE}) {
      drv::Key(dlg.GetSafeHwnd(), key);
      // The keys also go to a control inside the library window. A dialog's default handling of
      // Enter or Escape would end that child dialog and hide it while the outer one stays, hence
      // the two visibility checks.
      drv::Key(drv::Item(*dlg.GetLibraryWindow(), 1006), key);
      EXPECT_TRUE(drv::Visible(dlg.GetSafeHwnd())) << key;
      EXPECT_TRUE(drv::Visible(dlg.GetLibraryWindow()->GetSafeHwnd())) << key;
    }
  });
}

TEST_F(MainDialog, LanguageSwitchRetranslatesAndReplacesTheLibraryWindow) {
  Run([&](CPanflashDlg& dlg) {
    HWND before = dlg.GetLibraryWindow()->GetSafeHwnd();
    EXPECT_TRUE(drv::MenuCommand(dlg, ID_LANGUAGE_ENGLISH));
    EXPECT_EQ(g_SysConfig.Language, L"English");
    EXPECT_EQ(m_saves->Take(), 1);
    // The expected words are written out instead of fetched through T, which would only compare
    // the translator with itself and miss a language file that was never switched.
    EXPECT_EQ(drv::Text(dlg.GetSafeHwnd()), L"Firmware Upgrade");
    EXPECT_EQ(PopupTexts(dlg.GetMenu()->GetSafeHmenu())[0], L"Connection Mode");
    EXPECT_FALSE(::IsWindow(before));
    EXPECT_EQ(CCardflash::GetInstance()->GetLanguageType(), 2);
    EXPECT_TRUE(drv::MessageBoxes().empty());
  });
}

TEST_F(MainDialog, AboutBoxFromTheMenuAndTheSystemMenu) {
  int shown = 0;
  // The final argument keeps this answer in force after its first use, since the box is opened
  // twice below.
  drv::AnswerDialog(
      IDD_ABOUTBOX,
      [&](CDialog& about) {
        ++shown;
        EXPECT_FALSE(drv::Visible(drv::Item(about, IDC_ABOUT_EXTRA)));
        EXPECT_EQ(drv::Text(drv::Item(about, IDC_ABOUT_VERSION)), T(L"Tavrek_IDD100_103"));
        drv::Click(about, IDOK);
      },
      true);
  Run([&](CPanflashDlg& dlg) {
    EXPECT_TRUE(drv::MenuCommand(dlg, ID_HELP_ABOUT));
    EXPECT_TRUE(drv::SystemCommand(dlg, IDM_ABOUTBOX));
  });
  EXPECT_EQ(shown, 2);
}

// An entry object that cannot make its window, as when the library's dialog fails to come up.
class CNoWindowCardflash : public ICardflash {
 public:
  // Null is how a failed window creation reaches the dialog; the entry object itself exists and
  // can still be released.
  CWnd* Create(CWnd*, int, int) override { return nullptr; }
  int Release(int, int) override {
    released = true;
    return 0;
  }
  int SetLanguage(int) override { return 0; }
  int OnModeChanged(CWnd*) override { return 0; }
  int IsIdle() override { return 0; }
  int ViewPack(int) override { return 0; }
  int MakePack() override { return 0; }
  int Reserved() override { return 0; }
  int Relayout(int, int, int, int) override { return 0; }
  int SetCallbacker(ICardflashCallbacker*) override { return 0; }
  int ClearCallbacker() override { return 0; }
  // Static, so the test can clear it beforehand and read it once the dialog has gone.
  static inline bool released = false;
};

// On the drawn window: the bar clicked while the library works opens its popups with every item grayed.
TEST_F(MainDialog, OnScreenMenuBarClickedWhileBusyShowsEveryItemGrayed) {
  if (!pf::display::HasScreen()) GTEST_SKIP() << "no screen (run under xvfb-run)";
  ASSERT_TRUE(pf::display::Start());
  Run([&](CPanflashDlg& dlg) {
    ASSERT_NE(MainWindow(), nullptr);
    MainWindow()->m_bIdle = 0;
    const auto slots = pf::display::MenuBarSlots(dlg.GetSafeHwnd());
    // An ASSERT in here leaves only the lambda, so Run still makes the library idle and closes the
    // dialog.
    ASSERT_EQ(slots.size(), 4u);
    for (const auto& slot : slots) {
      const POINT at{(slot.rect.left + slot.rect.right) / 2, (slot.rect.top + slot.rect.bottom) / 2};
      pf::display::Router().MouseDown(at);
      pf::display::Router().MouseUp(at);
      ASSERT_EQ(pf::display::Router().Menus().size(), 1u);
      // A copy, because the router's list changes when the popup is closed further down.
      const pf::display::OpenMenu open = pf::display::Router().Menus()[0];
      for (const auto& item : pf::GetMenuData(open.menu)->items)
        if (!(item.flags & MF_SEPARATOR)) { EXPECT_TRUE(item.flags & MF_GRAYED) << pf::FromWide(item.text); }
      // Drawn gray: the popup holds glyphs, none of them black.
      const std::string shot = (std::filesystem::temp_directory_path() / "panflash_busy_menu.png").string();
      ASSERT_TRUE(pf::display::SaveScreenshot(shot));
      int w = 0, h = 0, n = 0;
      // The last argument forces four channels, so the step of 4 bytes per pixel below holds
      // whatever format the file has.
      unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
      ASSERT_NE(px, nullptr);
      int black = 0, gray = 0;
      // The scan is clamped to the image and stays inside the popup's edges, leaving out a strip
      // of 24 pixels on the left.
      for (int y = std::max<int>(0, open.rect.top + 2); y < std::min<int>(h, open.rect.bottom - 2); ++y)
        for (int x = std::max<int>(0, open.rect.left + 24); x < std::min<int>(w, open.rect.right - 2); ++x) {
          const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 4;
          // A channel sum under 270 counts as black and 270 to 509 as gray. Mid gray 128,128,128
          // gives 384 and is gray, while white gives 765 and counts as neither.
          const int sum = p[0] + p[1] + p[2];
          black += sum < 3 * 90;
          gray += sum >= 3 * 90 && sum < 3 * 170;
        }
      stbi_image_free(px);
      std::filesystem::remove(shot);
      EXPECT_EQ(black, 0) << "an item is drawn as enabled";
      // Without this an empty popup would pass, as it has no black pixels either.
      EXPECT_GT(gray, 20) << "the items are drawn";
      // Closes the popup, so that the next slot again finds exactly one open menu.
      pf::display::Router().KeyDown(VK_ESCAPE);
    }
  });
  pf::display::Stop();
}

TEST_F(MainDialog, LoadFailureIsReportedAndTheDialogStillCloses) {
  // Static storage lets the lambda below name the object without a capture, and keeps it alive
  // beyond the dialog.
  static CNoWindowCardflash entry;
  CNoWindowCardflash::released = false;
  // The factory itself reports success and hands out an object, so the failure arises only later,
  // when Create returns null.
  CPanflashDlg::SetCreatePanflashForTest([](ICardflashCallbacker*, ICardflash** out) {
    *out = &entry;
    return 0;
  });
  Run([&](CPanflashDlg& dlg) {
    EXPECT_EQ(dlg.GetLibraryWindow(), nullptr);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{T(L"IDS_IDD120_LoadFailed")});
    // The menu bar is there all the same, translated.
    ASSERT_NE(dlg.GetMenu(), nullptr);
    EXPECT_EQ(PopupTexts(dlg.GetMenu()->GetSafeHmenu()),
              (std::vector<std::wstring>{T(L"IDS_HWMENU_Send_Mode"), T(L"IDS_HWMENU_Language"), T(L"IDS_HWMENU_PACK"),
                                         T(L"IDS_HWMENU_About")}));
  });
  // The entry object must be released even though it never had a window.
  EXPECT_TRUE(CNoWindowCardflash::released);
}

TEST_F(MainDialog, HelpAndReleaseNotesOpenTheToolsOwnFilesOrSayWhichFileFailed) {
  for (const char* language : {"Chinese", "English"}) {
    g_SysConfig.Language = CString(pf::Utf8ToWide(language));
    LoadLanguage();
    bool english = std::string(language) == "English";
    fs::path help = Languages() / (english ? "Upvanta(English).html" : "Upvanta(Chinese).html");
    fs::path notes = m_folder / (english ? "Release Note.txt" : "更新说明.txt");
    EXPECT_TRUE(fs::is_regular_file(help)) << help;
    EXPECT_TRUE(fs::is_regular_file(notes)) << notes;
    Run([&](CPanflashDlg& dlg) {
      // /bin/true exits with 0 and /bin/false with 1, so they act as an opener that works and one
      // that fails.
      pf::SetShellOpenerForTest("/bin/true");
      EXPECT_TRUE(drv::MenuCommand(dlg, ID_HELP_CONTENTS));
      EXPECT_TRUE(drv::MenuCommand(dlg, ID_HELP_RELEASE_NOTE));
      EXPECT_TRUE(Boxes().empty());
      pf::SetShellOpenerForTest("/bin/false");
      // The command still counts as chosen; the failure shows only in the box, which must contain
      // the full path of the file.
      EXPECT_TRUE(drv::MenuCommand(dlg, ID_HELP_CONTENTS));
      EXPECT_TRUE(drv::MenuCommand(dlg, ID_HELP_RELEASE_NOTE));
      std::vector<std::wstring> boxes = Boxes();
      ASSERT_EQ(boxes.size(), 2u);
      EXPECT_NE(boxes[0].find(pf::Utf8ToWide(help.string())), std::wstring::npos);
      EXPECT_NE(boxes[1].find(pf::Utf8ToWide(notes.string())), std::wstring::npos);
      pf::SetShellOpenerForTest("");
    });
    // The reset empties the box record for the second language but also drops the handler and the
    // answer, so both are set again.
    drv::Reset();
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    drv::AnswerAllMessageBoxes(IDOK);
  }
}

}  // namespace
