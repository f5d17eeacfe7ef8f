// The built program itself: started from a program folder whose marker is held, it ends at once and silently.
#include "mfc/CString.h"
#include "win32/Handle.h"
#include "win32/Module.h"
#include "win32/LastError.h"
#include "win32/Semaphore.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

// Starts the built program from a private copy of its folder while this process holds that
// folder's marker, and checks that it exits with 0 and leaves the markers as they were. The two
// processes meet only through the marker folder and the marker's name, so both must be set up
// before the start.
extern char** environ;

namespace {

namespace fs = std::filesystem;

TEST(Program, SecondCopyFromTheSameFolderEndsSilently) {
  // A writable array, since mkdtemp puts the chosen name into it.
  char pattern[] = "/tmp/panflash-program-XXXXXX";
  fs::path root = mkdtemp(pattern);
  fs::path folder = root / "bin";
  fs::path runtime = root / "run";
  fs::create_directories(folder);
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  const fs::path built = PANFLASH_BIN_DIR;
  for (const char* file : {"Panflash", "libCardflash2.so", "libplatform.so"})
    fs::copy_file(built / file, folder / file);
  fs::copy(built / "Language", folder / "Language", fs::copy_options::recursive);

  // The program's markers live in $XDG_RUNTIME_DIR/panflash; this test holds the program folder's own one there.
  fs::path markers = runtime / "panflash";
  fs::create_directories(markers);
  fs::permissions(markers, fs::perms::owner_all);
  // Points this process at the folder the child will derive from its XDG_RUNTIME_DIR, so both see
  // the same markers.
  pf::SetMarkerFolderForTest(markers.string());
  // Must give the same name as the program does: a path ending in \bin\Panflash.exe becomes a name
  // ending in -bin-panflash.exe.
  CString own = CString(pf::FromFsPath(folder.string() + "/").c_str()) + L"Panflash.exe";
  own.Replace(L'\\', L'-');
  own.MakeLower();
  HANDLE held = CreateSemaphoreW(nullptr, 1, 1, own);
  ASSERT_NE(held, nullptr);
  // Creating an existing semaphore also succeeds, so only the last error shows that this one is
  // new.
  ASSERT_NE(GetLastError(), ERROR_ALREADY_EXISTS);

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("XDG_RUNTIME_DIR=", 0) != 0 && std::string(*e).rfind("DISPLAY=", 0) != 0)
      env.push_back(*e);
  env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = (folder / "Panflash").string();
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  int status = 0;
  bool ended = false;
  // At most 200 waits of 50 ms, about 10 seconds.
  for (int i = 0; i < 200 && !ended; ++i) {
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!ended) {
    // A copy that hangs is killed and then reaped, so no process outlives the test.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(ended) << "the second copy kept running";
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // Ours is still held, and the copy left none of its other markers behind.
  HANDLE again = CreateSemaphoreW(nullptr, 1, 1, own);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(again);
  HANDLE other = CreateSemaphoreW(nullptr, 1, 1, L"Panflash.exe");
  EXPECT_NE(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(other);

  CloseHandle(held);
  pf::SetMarkerFolderForTest("");
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
