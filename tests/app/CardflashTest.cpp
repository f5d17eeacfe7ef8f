// The library's entry object: the export, the one object at a time, the main window it owns, and its language.
#include "app/Cardflash.h"
#include "app/PanflashMain.h"
#include "app/resource.h"
#include "core/ErrorCodes.h"
#include "core/LibTranslate.h"
#include "devices/fiber/PanflashFiberTab.h"
#include "devices/fiber/resource.h"
#include "devices/funcards/PanflashFunCardTab.h"
#include "devices/funcards/resource.h"
#include "devices/modules/PanflashModuleTab.h"
#include "devices/modules/resource.h"
#include "devices/playbox/PanflashPlayBoxTab.h"
#include "devices/playbox/resource.h"
#include "devices/receivers/PanflashRcvTab.h"
#include "devices/receivers/resource.h"
#include "mfc/TestDriver.h"
#include "win32/Clock.h"
#include "win32/Module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace drv = pf::test;

namespace {

// The main window's tests register their host under 0x7E01, so both templates can live in one test
// program.
constexpr UINT kHostTemplate = 0x7E00;
const pf::DialogTemplateRegistration kHost{{kHostTemplate, L"host", 688, 361, L"MS Shell Dlg", 9,
                                            WS_POPUP | WS_CAPTION, {}}};

// Plays the host: answers the mode questions from two plain fields and keeps the notices as words
// in the order they came. A play-box notice with a value other than 1 is kept as "playbox?", so
// that it fails a comparison with "playbox".
class CFakeCallbacker : public ICardflashCallbacker {
 public:
  int IsPlayBoxMode() override { return playBox; }
  void NotifyPlayBoxMode(int v) override { notices.push_back(v == 1 ? "playbox" : "playbox?"); }
  int IsSenderCardMode() override { return senderCard; }
  void NotifySenderCardMode(int v) override { notices.push_back(v ? "sender" : "netcard"); }
  int playBox = 0;
  int senderCard = 1;
  std::vector<std::string> notices;
};

// Gives each test a visible host dialog, a fake callbacker, virtual time and a fixed program path,
// from which the language folder is derived.
class Cardflash : public ::testing::Test {
 protected:
  void SetUp() override {
    drv::Reset();
    // Failures that the window layer reports would otherwise pass unseen; this turns them into
    // failures of the running test.
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    pf::UseVirtualTime();
    pf::SetModuleFileNameForTest(L"/opt/upgrade/Panflash");
    ASSERT_TRUE(m_host.Create(kHostTemplate, nullptr));
    m_host.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // The entry object goes first, because its main window is a child of m_host. A test may have
    // released it already or never made it, hence the check for null.
    if (CCardflash* entry = CCardflash::GetInstance()) entry->Release(0, 1);
    m_host.DestroyWindow();
    drv::Reset();
    pf::SetModuleFileNameForTest(L"");
    pf::UseRealTime();
  }
  // Returns the new entry object, or null when the export failed. Any object made earlier is
  // destroyed by the call, so pointers from a previous Make() are dead.
  ICardflash* Make() {
    ICardflash* entry = nullptr;
    EXPECT_EQ(CreatePanflash(&m_callbacker, &entry), 0);
    return entry;
  }

  CDialog m_host;
  CFakeCallbacker m_callbacker;
};

TEST_F(Cardflash, NullArgumentsAreRefusedAndLeaveNoObject) {
  // 0x1 is a marker that is never dereferenced: it shows that a refused call leaves the caller's
  // pointer as it was, instead of setting it to null.
  ICardflash* entry = reinterpret_cast<ICardflash*>(0x1);
  // The literal does not fit in an int, so it is cast to the negative value that the export
  // returns.
  EXPECT_EQ(CreatePanflash(nullptr, &entry), static_cast<int>(0xE0830000));
  EXPECT_EQ(entry, reinterpret_cast<ICardflash*>(0x1));
  EXPECT_EQ(CreatePanflash(&m_callbacker, nullptr), ERR_INVALIDARG);
  EXPECT_EQ(CCardflash::GetInstance(), nullptr);
}

TEST_F(Cardflash, ASecondCallDestroysTheFirstObjectAndItsWindow) {
  ICardflash* first = Make();
  CWnd* window = first->Create(&m_host, 0, 0);
  ASSERT_NE(window, nullptr);
  // The handle is kept because the CWnd goes away with the first object; ::IsWindow can still be
  // asked about a handle afterwards.
  HWND handle = window->GetSafeHwnd();
  EXPECT_EQ(window->GetParent(), &m_host);
  ICardflash* second = Make();
  EXPECT_FALSE(::IsWindow(handle));
  EXPECT_EQ(CCardflash::GetInstance(), second);
  // The second object starts without a window: nothing is carried over from the first.
  EXPECT_EQ(CCardflash::GetInstance()->GetMainWindow(), nullptr);
}

TEST_F(Cardflash, CreateReplacesTheWindowAndIsIdleFollowsIt) {
  ICardflash* entry = Make();
  EXPECT_EQ(entry->IsIdle(), 0) << "busy until a main window exists";
  // Without a window the window operations are harmless.
  EXPECT_EQ(entry->OnModeChanged(&m_host), 0);
  EXPECT_EQ(entry->Relayout(0, 0, 10, 10), 0);
  EXPECT_EQ(entry->ViewPack(0), 0);

  CWnd* first = entry->Create(&m_host, 0, 0);
  ASSERT_NE(first, nullptr);
  HWND firstHandle = first->GetSafeHwnd();
  EXPECT_EQ(entry->IsIdle(), 1);
  // Sets the window's own flag to show that IsIdle() reports that flag, not just whether a window
  // exists.
  CCardflash::GetInstance()->GetMainWindow()->m_bIdle = 0;
  EXPECT_EQ(entry->IsIdle(), 0);

  CWnd* second = entry->Create(&m_host, 2, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(::IsWindow(firstHandle));
  // The new window starts idle although the one it replaced was left busy.
  EXPECT_EQ(entry->IsIdle(), 1);

  EXPECT_EQ(entry->Release(0, 1), 0);
  EXPECT_EQ(CCardflash::GetInstance(), nullptr);
}

// Types 0 and 1 fall back to the Chinese file, the others to the English one. 12 and -1 lie
// outside the known types and take English for both paths.
TEST_F(Cardflash, LanguageTypesPickTheirFileAndFallback) {
  const struct {
    int type;
    const wchar_t* file;
    const wchar_t* fallback;
  } cases[] = {
      {0, L"Multi_chi.ini", L"Multi_chi.ini"},    {1, L"Multi_chi_fanti.ini", L"Multi_chi.ini"},
      {2, L"Multi_eng.ini", L"Multi_eng.ini"},    {3, L"Multi_French.ini", L"Multi_eng.ini"},
      {11, L"Multi_Portuguese.ini", L"Multi_eng.ini"}, {12, L"Multi_eng.ini", L"Multi_eng.ini"},
      {-1, L"Multi_eng.ini", L"Multi_eng.ini"},
  };
  ICardflash* entry = Make();
  // The folder of the program path set in SetUp (/opt/upgrade), written with '\' separators, plus
  // the fixed language subfolder.
  const CString folder = L"\\opt\\upgrade\\Language\\Hw\\Upgrade\\";
  for (const auto& c : cases) {
    EXPECT_EQ(entry->SetLanguage(c.type), 0);
    EXPECT_EQ(g_LibTranslate.GetLangPath(), folder + c.file) << c.type;
    EXPECT_EQ(g_LibTranslate.GetFallbackPath(), folder + c.fallback) << c.type;
  }
}

TEST_F(Cardflash, AMissingLanguageFileFallsBackToEnglishAsTheHostDoes) {
  char pattern[] = "/tmp/pf-lang-XXXXXX";
  std::string dir = mkdtemp(pattern);
  std::filesystem::create_directories(dir + "/Language/Hw/Upgrade");
  std::ofstream(dir + "/Language/Hw/Upgrade/Multi_eng.ini") << "IDS_MsgBox_Title=Notice\n";
  pf::SetModuleFileNameForTest(pf::FromFsPath(dir + "/Panflash"));
  ICardflash* entry = Make();
  // Only the English file exists here, so for type 0 both its own file and its fallback are
  // missing, and so they are for type 1; the English text must still come out.
  for (int type : {0, 1}) {
    EXPECT_EQ(entry->SetLanguage(type), 0);
    EXPECT_EQ(g_LibTranslate.TranslateString(L"IDS_MsgBox_Title"), L"Notice") << type;
  }
  // Now the fallback of type 1 exists while its own Multi_chi_fanti.ini is still missing, so the
  // text must come from Multi_chi.ini and no longer from English.
  std::ofstream(dir + "/Language/Hw/Upgrade/Multi_chi.ini") << "IDS_MsgBox_Title=提示\n";
  EXPECT_EQ(entry->SetLanguage(1), 0);
  EXPECT_EQ(g_LibTranslate.TranslateString(L"IDS_MsgBox_Title"), L"提示");
  std::filesystem::remove_all(dir);
}

// The play-box answer wins over the sender-card answer: the last case says yes to both and must
// give the play-box mode.
TEST_F(Cardflash, MainWindowTakesTheHostModeAndReportsItBack) {
  const struct {
    int playBox, senderCard;
    EConnectionMode mode;
    size_t tabs;
    const char* notice;
  } cases[] = {
      {0, 1, CONNECTION_SENDERCARD, 5, "sender"},
      {0, 0, CONNECTION_NETCARD, 3, "netcard"},
      {1, 1, CONNECTION_PLAYBOX, 2, "playbox"},
  };
  ICardflash* entry = Make();
  for (const auto& c : cases) {
    // The answers are set before Create, because the window asks for the mode while it is being
    // set up.
    m_callbacker.playBox = c.playBox;
    m_callbacker.senderCard = c.senderCard;
    m_callbacker.notices.clear();
    ASSERT_NE(entry->Create(&m_host, 0, 0), nullptr);
    // Fetched anew in each round: Create destroys the window of the round before.
    CPanflashMain* main = CCardflash::GetInstance()->GetMainWindow();
    EXPECT_EQ(main->GetConnectionMode(), c.mode);
    EXPECT_EQ(main->GetCallbacker(), &m_callbacker);
    const pf::WindowState* tab = pf::GetWindowState(drv::Item(*main, IDC_MAIN_TAB));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->tabs.size(), c.tabs);
    EXPECT_FALSE(drv::Visible(drv::Item(*main, IDC_MAIN_MD5)));
    EXPECT_FALSE(drv::Visible(drv::Item(*main, IDC_MAIN_MD5_RESULT)));
    // The notice is compared as a whole list, so a second notice or one for another mode fails as
    // well.
    entry->OnModeChanged(&m_host);
    EXPECT_EQ(m_callbacker.notices, std::vector<std::string>{c.notice});
  }
}

TEST_F(Cardflash, ABusyWindowRefusesCancelAndTabChanges) {
  ICardflash* entry = Make();
  ASSERT_NE(entry->Create(&m_host, 2, 0), nullptr);
  CPanflashMain* main = CCardflash::GetInstance()->GetMainWindow();
  main->ShowWindow(SW_SHOW);
  // Sets the flag directly, as a page does through the window when its work starts; the refusals
  // below depend on it alone.
  main->m_bIdle = 0;
  HWND tab = drv::Item(*main, IDC_MAIN_TAB);
  // Escape pressed on the window's own controls while busy reaches OnCancel, which refuses.
  drv::AnswerMessageBox(IDOK);
  ASSERT_TRUE(drv::Key(tab, VK_ESCAPE));
  ASSERT_EQ(drv::MessageBoxes().size(), 1u);
  EXPECT_EQ(drv::MessageBoxes()[0].text, g_LibTranslate.TranslateString(L"IDS_IDD1000_NoCancel").str());
  EXPECT_TRUE(drv::Visible(main->GetSafeHwnd()));
  // Enter is no OK, and an idle Escape leaves the window as it is.
  ASSERT_TRUE(drv::Key(tab, VK_RETURN));
  main->m_bIdle = 1;
  ASSERT_TRUE(drv::Key(tab, VK_ESCAPE));
  // The count is still the one message from the busy Escape: neither Enter nor the idle Escape
  // added one.
  EXPECT_EQ(drv::MessageBoxes().size(), 1u);
  EXPECT_TRUE(drv::Visible(main->GetSafeHwnd()));
  main->m_bIdle = 0;
  drv::SelectTab(tab, 1);
  // The tab control itself must stay on the first tab, not just the page shown under it.
  EXPECT_EQ(drv::CurSel(tab), 0);
  main->m_bIdle = 1;
  drv::SelectTab(tab, 1);
  EXPECT_EQ(drv::CurSel(tab), 1);
}

// Adds up the column widths of each page's list and compares them with the client width, so a gap
// or an overhang of a single pixel fails.
TEST_F(Cardflash, TheLastListColumnOfEachPageReachesTheListsRightEdge) {
  ICardflash* entry = Make();
  ASSERT_NE(entry->Create(&m_host, 2, 0), nullptr);
  CPanflashMain* main = CCardflash::GetInstance()->GetMainWindow();
  const struct {
    CWnd* page;
    int list;
  } lists[] = {{main->GetRcvTab(), IDC_RCV_LIST},         {main->GetModuleTab(), IDC_MODULE_LIST},
               {main->GetFunCardTab(), IDC_FUNCARD_LIST}, {main->GetFiberTab(), IDC_FIBER_LIST},
               {main->GetPlayBoxTab(), IDC_BOX_LIST}};
  for (const auto& l : lists) {
    ASSERT_NE(l.page, nullptr);
    auto* list = static_cast<CListCtrl*>(l.page->GetDlgItem(l.list));
    ASSERT_NE(list, nullptr) << l.list;
    const pf::WindowState* s = pf::GetWindowState(list->GetSafeHwnd());
    int widths = 0;
    for (const auto& c : s->columns) widths += c.width;
    // The client width: the border and, when shown, the vertical scroll bar off the window's width.
    const int client = s->rect.right - s->rect.left - 4 - ((s->style & WS_VSCROLL) ? 17 : 0);
    EXPECT_EQ(widths, client) << l.list;
  }
}

TEST_F(Cardflash, RelayoutFitsTheWindowToTheHostRectangle) {
  ICardflash* entry = Make();
  CWnd* window = entry->Create(&m_host, 0, 0);
  ASSERT_NE(window, nullptr);
  // The arguments are edges in the host's client coordinates, not a position and a size: 6 to 806
  // and 4 to 504 make a window of 800 by 500.
  entry->Relayout(6, 4, 806, 504);
  RECT placed{};
  window->GetWindowRect(&placed);
  // GetWindowRect gives screen coordinates; they are brought back to the host's client area before
  // they are compared with the arguments.
  m_host.ScreenToClient(&placed);
  EXPECT_EQ(placed.left, 6);
  EXPECT_EQ(placed.top, 4);
  EXPECT_EQ(placed.right, 806);
  EXPECT_EQ(placed.bottom, 504);
  RECT tab{};
  CWnd::FromHandle(drv::Item(*window, IDC_MAIN_TAB))->GetWindowRect(&tab);
  window->ScreenToClient(&tab);
  // The tab control must lie inside the 800 by 500 window and, at more than 400 high, must have
  // grown with it.
  EXPECT_LE(tab.right, 800);
  EXPECT_LE(tab.bottom, 500);
  EXPECT_GT(tab.bottom - tab.top, 400);
}

}  // namespace
