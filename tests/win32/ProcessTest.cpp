// Processes without a shell: command-line splitting, exit codes, waits, and the shell's "open".
#include "win32/Handle.h"
#include "win32/Process.h"
#include "../TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>

namespace {

// Checks the Windows process calls against real Linux programs. A table drives the command-line
// splitter; the CreateProcess tests then start a program, wait on its process handle, read the
// exit code and close both the process and the thread handle. The ShellOpen fixture replaces the
// desktop's opener with a small script, so the result of "open" can be chosen and the path it was
// given read back.
struct SplitCase {
  const wchar_t* line;
  std::vector<std::wstring> args;
};

TEST(SplitCommandLine, FollowsTheWindowsRules) {
  // Backslashes count as escapes only before a quote: a pair gives one backslash, and an odd one
  // left over makes the quote literal. So three backslashes and a quote give one backslash and a
  // quote, while two before a closing quote give one backslash and still close the argument. A
  // doubled quote inside quotes gives one quote.
  const SplitCase cases[] = {
      {L"prog a b", {L"prog", L"a", L"b"}},
      {L"  prog \t a   b  ", {L"prog", L"a", L"b"}},
      {L"\"C:\\Program Files\\curl.exe\" -T \"a b\"", {L"C:\\Program Files\\curl.exe", L"-T", L"a b"}},
      {L"C:\\dir\\p.exe x", {L"C:\\dir\\p.exe", L"x"}},
      {L"p a\\\\b", {L"p", L"a\\\\b"}},
      {L"p a\\\\\\\"b", {L"p", L"a\\\"b"}},
      {L"p \"a\\\\\" z", {L"p", L"a\\", L"z"}},
      {L"p \\\"x\\\"", {L"p", L"\"x\""}},
      {L"p \"a\"\"b\"", {L"p", L"a\"b"}},
      {L"p \"\" z", {L"p", L"", L"z"}},
      {L"p a\"b c\"d", {L"p", L"ab cd"}},
      {L"p ; rm -rf x", {L"p", L";", L"rm", L"-rf", L"x"}},
      {L"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(pf::SplitCommandLine(c.line), c.args) << std::wstring(c.line).c_str();
}

TEST(CreateProcess, StartsTheProgramWithItsArgumentsAndReportsTheExitCode) {
  // sh receives "exit $#" and three arguments; nothing here passes through a shell's parser but sh's own -c.
  std::wstring cmd = L"/bin/sh -c \"exit $#\" name a \"b c\" d\\\"e";
  STARTUPINFOW si{};
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW | INHERIT_CALLER_PRIORITY,
                             nullptr, nullptr, &si, &pi));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  // sh takes "name" as $0, so a, "b c" and d"e are counted. Splitting "b c" in two would give 4.
  EXPECT_EQ(code, 3u);
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  EXPECT_TRUE(CloseHandle(pi.hThread));
}

TEST(CreateProcess, ApplicationPathWinsAndAMissingProgramFails) {
  std::wstring cmd = L"anything -c \"exit 7\"";
  PROCESS_INFORMATION pi{};
  // The command line's first word names no program and serves only as argv[0], so exit code 7
  // shows that the application path was started, with its backslashes turned into slashes.
  ASSERT_TRUE(CreateProcessW(L"\\bin\\sh", cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 7u);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);

  std::wstring missing = L"x";
  PROCESS_INFORMATION none{};
  EXPECT_FALSE(CreateProcessW(L"\\no\\such\\program", missing.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              nullptr, &none));
  EXPECT_EQ(none.hProcess, nullptr);
}

TEST(CreateProcess, TimedWaitReportsTimeoutWhileRunning) {
  std::wstring cmd = L"/bin/sleep 5";
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  // A timeout of 0 only polls, and the sleep is still running.
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, STILL_ACTIVE);
  kill(static_cast<pid_t>(pi.dwProcessId), SIGKILL);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
  GetExitCodeProcess(pi.hProcess, &code);
  // Death by a signal is reported as 128 plus its number, as shells do: 128 + 9 = 137 for SIGKILL.
  EXPECT_EQ(code, 128u + SIGKILL);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

class ShellOpen : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Write("doc.txt", "x");
  }
  void TearDown() override {
    pf::SetShellOpenerForTest("");
    TempFolderTest::TearDown();
  }
  // An opener that records its argument and exits with `code`.
  void UseOpener(int code) {
    std::string path = m_dir + "/opener";
    // The temporary stream closes at the end of this statement, so the script is complete and no
    // longer open for writing when it is started. printf adds no newline, so the recorded path can
    // be compared exactly.
    std::ofstream(path) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << m_dir << "/opened'\nexit " << code << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    pf::SetShellOpenerForTest(path);
  }
  intptr_t Open(const std::wstring& path) {
    // The returned HINSTANCE is really a number: above 32 means success, anything else is an error
    // code.
    return reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, 1));
  }
  std::wstring Doc() const { return Path("doc.txt"); }
};

TEST_F(ShellOpen, MapsTheOpenersResult) {
  UseOpener(0);
  EXPECT_GT(Open(Doc()), 32);
  EXPECT_EQ(Read("opened"), m_dir + "/doc.txt");

  for (int code : {3, 4}) {
    UseOpener(code);
    EXPECT_EQ(Open(Doc()), SE_ERR_NOASSOC) << code;
  }
  pf::SetShellOpenerForTest(m_dir + "/no-such-opener");
  EXPECT_EQ(Open(Doc()), SE_ERR_NOASSOC);
  // The opener is still the missing one here, so SE_ERR_FNF shows that a missing document is
  // reported ahead of a missing opener.
  EXPECT_EQ(Open(Doc() + L".missing"), SE_ERR_FNF);
}

}  // namespace
