// How the built program ends when its surroundings end it: a termination signal while a start-up message is open,
// headless and on a display, and the display's server going away under that message.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Polls `done` every 50 ms for at most `seconds`; a bound for a process to get somewhere, never a measurement.
bool WaitFor(const std::function<bool()>& done, int seconds = 30) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// Starts a program with extra variables (and without the caller's display and runtime folder); its output goes to
// `log` when one is given. 0 on failure.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& vars, const std::string& log,
            int keepFd = -1) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("XDG_RUNTIME_DIR=", 0) != 0 && v.rfind("PANFLASH_", 0) != 0)
      env.push_back(v);
  }
  env.insert(env.end(), vars.begin(), vars.end());
  std::vector<char*> envp, argv;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> a = args;
  for (auto& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!log.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  if (keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

// The exit status once the process ended within `seconds`; killed and nullopt otherwise.
std::optional<int> WaitForExit(pid_t pid, int seconds = 30) {
  int status = 0;
  if (WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds)) return status;
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return std::nullopt;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A fresh program folder whose fleet file does not parse, so the start-up tells it in a message box that stays open.
class ProgramEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("panflash_end_" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    const fs::path built = PANFLASH_BIN_DIR;
    for (const char* file : {"Panflash", "libCardflash2.so", "libplatform.so"})
      fs::copy_file(built / file, m_dir / file);
    fs::copy(built / "Language", m_dir / "Language", fs::copy_options::recursive);
    std::ofstream(m_dir / "devices.json") << "{bad";
    std::ofstream(m_dir / "Panflash.cfg") << "<sysConfig><Language>English</Language></sysConfig>";
  }
  void TearDown() override {
    if (m_program) WaitForExit(m_program, 0);
    if (m_server) {
      kill(m_server, SIGTERM);
      WaitForExit(m_server, 10);
    }
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }

  void StartProgram(std::vector<std::string> vars) {
    vars.push_back("XDG_RUNTIME_DIR=" + m_dir.string());
    m_program = Spawn({(m_dir / "Panflash").string()}, vars, Log().string());
    ASSERT_NE(m_program, 0);
  }
  // An X server of its own on a free display, so that the test can end it; the display's name.
  std::string StartServer() {
    int fds[2];
    if (pipe(fds) != 0) return {};
    m_server = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {},
                     (m_dir / "xvfb.log").string(), fds[1]);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (m_server && poll(&p, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
  }
  // The program's window is on the display: it is shown with its first frame, drawn inside the message box's loop.
  static bool WindowShown(const std::string& display) {
    std::string out;
    if (FILE* p = popen(("DISPLAY=" + display + " xdotool search --onlyvisible --name . 2>/dev/null").c_str(), "r")) {
      char buf[256];
      while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
      pclose(p);
    }
    return !out.empty();
  }
  // The program on an X server of its own, with its start-up message box up.
  void StartOnOwnDisplay() {
    const std::string display = StartServer();
    ASSERT_FALSE(display.empty()) << ReadAll(m_dir / "xvfb.log");
    StartProgram({"DISPLAY=" + display});
    ASSERT_TRUE(WaitFor([&] { return WindowShown(display); })) << ReadAll(Log());
  }
  fs::path Log() const { return m_dir / "out.log"; }
  // The program, asked to end, ends within the bound by returning `code`, and no sanitizer reported a fault.
  void ExpectEnded(int code, const char* stillRunning) {
    const std::optional<int> status = WaitForExit(m_program);
    m_program = 0;
    const std::string out = ReadAll(Log());
    ASSERT_TRUE(status.has_value()) << stillRunning << ": " << out;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == code) << "status " << *status << ": " << out;
    EXPECT_EQ(out.find("AddressSanitizer"), std::string::npos) << out;
    EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;
  }

  fs::path m_dir;
  pid_t m_program = 0;
  pid_t m_server = 0;
};

TEST_F(ProgramEnd, TheFirstSigtermEndsAHeadlessRunWhoseStartUpMessageIsOpen) {
  StartProgram({"PANFLASH_HEADLESS=1"});
  ASSERT_TRUE(WaitFor([&] { return ReadAll(Log()).find("devices.json") != std::string::npos; }));
  kill(m_program, SIGTERM);
  ExpectEnded(0, "still running after the signal");
}

TEST_F(ProgramEnd, TheFirstSigtermEndsARunOnADisplayWhileAMessageBoxIsOpen) {
  ASSERT_NO_FATAL_FAILURE(StartOnOwnDisplay());
  kill(m_program, SIGTERM);
  ExpectEnded(0, "still running after the signal");
}

TEST_F(ProgramEnd, ALostDisplayEndsTheRunInOrderWithAFailureCode) {
  ASSERT_NO_FATAL_FAILURE(StartOnOwnDisplay());
  kill(m_server, SIGTERM);
  WaitForExit(m_server);
  m_server = 0;
  ExpectEnded(1, "still running without its display");
  EXPECT_NE(ReadAll(Log()).find("connection to the display was lost"), std::string::npos) << ReadAll(Log());
}

}  // namespace
