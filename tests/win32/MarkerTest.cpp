// Named markers: held across processes, released when the holder closes or dies, names kept inside the folder.
#include "win32/Handle.h"
#include "win32/LastError.h"
#include "win32/Semaphore.h"
#include "../TempFolder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace {

// Checks named semaphores used as markers, by creating them in this process and in forked children
// and reading GetLastError right after the create. ERROR_ALREADY_EXISTS means that somebody holds
// the name, ERROR_SUCCESS that it was free. The fixture points the marker folder at the test's
// temporary folder once that exists, and resets it before the folder is torn down.
class MarkerTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    pf::SetMarkerFolderForTest(m_dir);
  }
  void TearDown() override {
    pf::SetMarkerFolderForTest("");
    TempFolderTest::TearDown();
  }
  // Creates the marker in a child process and reports the child's GetLastError.
  static DWORD ErrorSeenByChild(const wchar_t* name) {
    // The child only probes: whatever it created goes away with it, so a later probe of the same
    // name starts fresh.
    pid_t pid = fork();
    if (pid == 0) {
      HANDLE h = CreateSemaphoreW(nullptr, 1, 1, name);
      // _exit skips the test runner's exit handlers in the forked copy. Status 1 means already
      // held, 0 newly created, 2 no handle; the parent turns 2 into 999, which matches neither
      // expected error.
      _exit(h && GetLastError() == ERROR_ALREADY_EXISTS ? 1 : h ? 0 : 2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WEXITSTATUS(status) == 1 ? ERROR_ALREADY_EXISTS : WEXITSTATUS(status) == 0 ? ERROR_SUCCESS : 999;
  }
};

TEST_F(MarkerTest, SecondHolderSeesAlreadyExistsInAnotherProcessAndThisOne) {
  HANDLE h = CreateSemaphoreW(nullptr, 1, 1, L"Panflash.exe");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(ErrorSeenByChild(L"Panflash.exe"), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(ErrorSeenByChild(L"Kalibro"), ERROR_SUCCESS);

  HANDLE again = CreateSemaphoreW(nullptr, 1, 1, L"Panflash.exe");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Closing the second handle must not release the first one's hold.
  EXPECT_TRUE(CloseHandle(again));
  EXPECT_EQ(ErrorSeenByChild(L"Panflash.exe"), ERROR_ALREADY_EXISTS);

  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(ErrorSeenByChild(L"Panflash.exe"), ERROR_SUCCESS);
  // A handle that is already closed must be refused.
  EXPECT_FALSE(CloseHandle(h));
}

TEST_F(MarkerTest, VanishesWhenItsHolderDies) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    CreateSemaphoreW(nullptr, 1, 1, L"Solmara.exe");
    char c = 'x';
    (void)!write(ready[1], &c, 1);
    // Keeps the child alive, and its marker held, until the SIGKILL.
    pause();
    _exit(0);
  }
  char c;
  // Waits for the child's byte, sent after its create call. Without it this process could create
  // the marker first and see ERROR_SUCCESS.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  HANDLE seen = CreateSemaphoreW(nullptr, 1, 1, L"Solmara.exe");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Must be closed before the child is killed, or this process would itself keep the marker held.
  CloseHandle(seen);

  kill(pid, SIGKILL);
  // Returns once the child has ended, so the next create cannot run while it is still dying.
  waitpid(pid, nullptr, 0);
  HANDLE mine = CreateSemaphoreW(nullptr, 1, 1, L"Solmara.exe");
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(mine);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(MarkerTest, NameWithSeparatorsAndTraversalStaysOneFileInTheFolder) {
  const wchar_t* name = L"..\\..\\etc/passwd-面板 x";
  std::string file = pf::MarkerFileName(name);
  EXPECT_EQ(file.find('/'), std::string::npos);
  EXPECT_EQ(file.find('\\'), std::string::npos);
  EXPECT_NE(file, "..");
  EXPECT_NE(pf::MarkerFileName(L"a/b"), pf::MarkerFileName(L"a\\b"));
  EXPECT_EQ(pf::MarkerFileName(L"Panflash.exe"), "Panflash.exe.lock");
  EXPECT_LE(pf::MarkerFileName(std::wstring(400, L'\\')).size(), 255u);
  // Shortening long names must keep them distinct: a plain cut would give 400 and 401 backslashes
  // the same file.
  EXPECT_NE(pf::MarkerFileName(std::wstring(400, L'\\')), pf::MarkerFileName(std::wstring(401, L'\\')));

  HANDLE h = CreateSemaphoreW(nullptr, 1, 1, name);
  ASSERT_NE(h, nullptr);
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(m_dir)) {
    ++entries;
    EXPECT_EQ(e.path().parent_path(), m_dir);
    EXPECT_EQ(e.path().filename().string(), file);
  }
  EXPECT_EQ(entries, 1u);
  CloseHandle(h);
}

}  // namespace
