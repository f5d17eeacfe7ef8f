// Start-up of the host: the run markers, the early ends and the full run of the main dialog.
#include "HostFixture.h"
#include "PanflashApp.h"
#include "app/Cardflash.h"
#include "app/PanflashMain.h"
#include "gdiplus/Gdiplus.h"
#include "mfc/TestDriver.h"
#include "mfc/WindowTree.h"
#include "resource.h"
#include "win32/Handle.h"
#include "win32/LastError.h"

#include <signal.h>
#include <sys/wait.h>

using namespace hosttest;
namespace drv = pf::test;

namespace {

// Drives CPanflashApp through CheckRunningPrograms, InitInstance and ExitInstance inside the test
// process, with scripted answers in place of a user. The shared state is a set of named
// semaphores: the app takes them as markers, while Hold and IsHeld create the same names and read
// ERROR_ALREADY_EXISTS to learn whether someone has them. An app that took markers must run
// ExitInstance before a test reuses the names. TearDown closes the handles a test still holds, so
// the next test starts with free names.
class Startup : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    drv::Reset();
    // ADD_FAILURE records the driver's report without leaving the function, so a run with a wrong
    // dialog still reaches its ExitInstance.
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    drv::AnswerAllMessageBoxes(IDOK);
    LoadLanguage();
  }
  void TearDown() override {
    for (HANDLE h : m_held) CloseHandle(h);
    drv::Reset();
    HostFixture::TearDown();
  }

  // Holds a marker as another program would; false when it is held already.
  bool Hold(const std::wstring& name) {
    // Creating a name that exists still yields a valid handle; the last error alone tells the two
    // cases apart, so it is read before any other call can change it.
    HANDLE h = CreateSemaphoreW(nullptr, 1, 1, name.c_str());
    bool taken = h && GetLastError() != ERROR_ALREADY_EXISTS;
    if (h && taken) m_held.push_back(h);
    // A second handle would keep the name alive after its real holder lets go, so it is closed at
    // once.
    if (h && !taken) CloseHandle(h);
    return taken;
  }
  static bool IsHeld(const std::wstring& name) {
    // The probe itself creates the marker when the name is free; closing the handle below removes
    // it again, so asking leaves no trace.
    HANDLE h = CreateSemaphoreW(nullptr, 1, 1, name.c_str());
    bool held = GetLastError() == ERROR_ALREADY_EXISTS;
    if (h) CloseHandle(h);
    return held;
  }
  std::wstring OwnName() const {
    CString name = GetExeFolder() + L"Panflash.exe";
    name.Replace(L'\\', L'-');
    return name.MakeLower().str();
  }
  std::vector<std::wstring> Boxes() const {
    std::vector<std::wstring> texts;
    for (const auto& box : drv::MessageBoxes()) texts.push_back(box.text);
    return texts;
  }

  std::vector<HANDLE> m_held;
};

TEST_F(Startup, TakesAllFourMarkersAndExitInstanceFreesThem) {
  CPanflashApp app;
  ASSERT_TRUE(app.CheckRunningPrograms());
  const std::wstring names[] = {OwnName(), L"Panflash.exe", L"Solmara.exe", L"Kalibro"};
  for (int i = 0; i < CPanflashApp::kSemaphoreCount; ++i) {
    EXPECT_EQ(app.GetSemaphore(i).Name, names[i].c_str());
    EXPECT_EQ(app.GetSemaphore(i).Id, 100 + i);
    EXPECT_TRUE(IsHeld(names[i])) << i;
  }
  app.ExitInstance();
  for (const auto& name : names) EXPECT_FALSE(IsHeld(name));
}

TEST_F(Startup, HeldMarkerEndsStartUpWithItsMessage) {
  const struct {
    const wchar_t* name;  // null: this folder's own marker
    const wchar_t* key;   // null: no message
    // Equals the position of the held name in the order of taking: with Solmara.exe held, entries
    // 0 and 1 have handles and entries 2 and 3 stay null.
    int kept;             // markers the early end keeps until ExitInstance
  } cases[] = {
      {nullptr, nullptr, 0},
      {L"Panflash.exe", L"IDS_IDD120_CloseUpvanta", 1},
      {L"Solmara.exe", L"IDS_IDD120_CloseSolmara", 2},
      {L"Kalibro", L"IDS_IDD120_CloseKalibro", 3},
  };
  for (const auto& c : cases) {
    std::wstring held = c.name ? c.name : OwnName();
    ASSERT_TRUE(Hold(held));
    drv::ClearMessageBoxes();
    {
      CPanflashApp app;
      EXPECT_FALSE(app.CheckRunningPrograms());
      if (c.key)
        EXPECT_EQ(Boxes(), std::vector<std::wstring>{g_HostTranslate.TranslateString(c.key).str()});
      else
        EXPECT_TRUE(Boxes().empty());
      for (int i = 0; i < CPanflashApp::kSemaphoreCount; ++i)
        EXPECT_EQ(app.GetSemaphore(i).Handle != nullptr, i < c.kept) << held << " entry " << i;
      EXPECT_TRUE(IsHeld(held)) << "the holder lost " << held;
      app.ExitInstance();
      for (int i = 0; i < c.kept; ++i) EXPECT_FALSE(IsHeld(app.GetSemaphore(i).Name.str())) << i;
    }
    // A marker left over would stop the next pass too early: with Panflash.exe still held, the
    // Solmara.exe case would keep one marker instead of two.
    for (HANDLE h : m_held) CloseHandle(h);
    m_held.clear();
  }
}

TEST_F(Startup, SameFolderInOtherLetterCaseIsTheSameCopy) {
  pf::SetModuleFileNameForTest(L"/opt/Tools/Upgrade/Panflash");
  CPanflashApp first;
  ASSERT_TRUE(first.CheckRunningPrograms());
  pf::SetModuleFileNameForTest(L"/opt/tools/UPGRADE/Panflash");
  {
    CPanflashApp second;
    EXPECT_FALSE(second.CheckRunningPrograms());
    EXPECT_TRUE(drv::MessageBoxes().empty());
    second.ExitInstance();
  }
  first.ExitInstance();
}

TEST_F(Startup, MarkerVanishesWhenItsProcessDies) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Created after the fork, so the child alone owns the marker and its death alone can free it.
    HANDLE h = CreateSemaphoreW(nullptr, 1, 1, L"Solmara.exe");
    char ok = (h && GetLastError() != ERROR_ALREADY_EXISTS) ? 1 : 0;
    (void)!write(ready[1], &ok, 1);
    pause();
    _exit(0);
  }
  char ok = 0;
  // Blocks until the child has tried to take the marker; without this wait the app could check
  // first and find the name free.
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 1);
  {
    CPanflashApp app;
    EXPECT_FALSE(app.CheckRunningPrograms());
    app.ExitInstance();
  }
  kill(child, SIGKILL);
  // SIGKILL gives the child no chance to clean up, and waiting for it here makes sure the process
  // is gone before the second app looks.
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  CPanflashApp app;
  EXPECT_TRUE(app.CheckRunningPrograms());
  app.ExitInstance();
}

TEST_F(Startup, EarlyEndRunsNoDialogAndEndsThePictureLibraryWithTheApp) {
  int before = pf::GdiplusActiveStarts();
  ASSERT_TRUE(Hold(L"Kalibro"));
  {
    CPanflashApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(drv::OpenedDialogs().size(), 1u) << "only the message box";
    EXPECT_EQ(pf::GdiplusActiveStarts(), before + 1);
    app.ExitInstance();
  }
  // Read after the block, when both ExitInstance and the app's destructor have run.
  EXPECT_EQ(pf::GdiplusActiveStarts(), before);
}

TEST_F(Startup, FullRunWritesTheSettingsShowsTheDialogAndEnds) {
  g_SysConfig = SSysConfig{};
  fs::remove(Cfg());
  m_saves->Take();
  int before = pf::GdiplusActiveStarts();
  bool shown = false;
  drv::AnswerDialog(IDD_PANFLASH_DIALOG, [&](CDialog& dlg) {
    shown = true;
    EXPECT_EQ(pf::GdiplusActiveStarts(), before + 1);
    drv::Close(dlg);
  });
  CPanflashApp app;
  // FALSE is also the result of a complete run: the dialog has opened and closed inside
  // InitInstance, and no message loop is to follow.
  EXPECT_FALSE(app.InitInstance());
  EXPECT_TRUE(shown);
  EXPECT_EQ(pf::GdiplusActiveStarts(), before);
  EXPECT_EQ(g_SysConfig.CfgPath, Win(Cfg()).c_str());
  EXPECT_NE(ReadText(Cfg()).find("<Language>Chinese</Language>"), std::string::npos);
  EXPECT_EQ(m_saves->Take(), 1) << "a start without settings writes the file once";
  EXPECT_TRUE(IsHeld(L"Panflash.exe"));
  app.ExitInstance();
  EXPECT_FALSE(IsHeld(L"Panflash.exe"));
}

// SIGTERM while a write runs is refused without a question, as a close is; once idle, the first SIGTERM ends the
// run from inside a modal window, which ends with the dialog behind it.
TEST_F(Startup, ATerminationSignalEndsTheRunFromAModalWindowButNotDuringAWrite) {
  bool aboutShown = false;
  drv::AnswerDialog(IDD_ABOUTBOX, [&](CDialog&) {
    aboutShown = true;
    raise(SIGTERM);  // the box stays open: only the signal can end it
  });
  drv::AnswerDialog(IDD_PANFLASH_DIALOG, [&](CDialog& dlg) {
    CPanflashMain* main = CCardflash::GetInstance()->GetMainWindow();
    ASSERT_NE(main, nullptr);
    main->m_bIdle = 0;
    raise(SIGTERM);
    // Gives the loop a turn to act on the signal, so an accepted one would show as a closed window
    // in the next check.
    drv::Pump();
    EXPECT_TRUE(::IsWindow(dlg.GetSafeHwnd()));
    EXPECT_TRUE(drv::MessageBoxes().empty());
    main->m_bIdle = 1;
    EXPECT_TRUE(drv::MenuCommand(dlg, ID_HELP_ABOUT));
  });
  CPanflashApp app;
  EXPECT_FALSE(app.InitInstance());
  EXPECT_TRUE(aboutShown);
  EXPECT_TRUE(pf::TopLevelWindows().empty());
  app.ExitInstance();
}

}  // namespace
