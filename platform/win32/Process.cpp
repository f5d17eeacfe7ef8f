// Processes through posix_spawn and waitpid; the shell's "open" through xdg-open.
#include "Process.h"
#include "CodePage.h"
#include "Handle.h"
#include "LastError.h"
#include "Module.h"

#include <spawn.h>
#include <sys/stat.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

extern char** environ;

namespace {

class ProcessObject : public pf::KernelObject {
 public:
  explicit ProcessObject(pid_t pid) : m_pid(pid) {}
  ~ProcessObject() override {
    if (m_ended || Poll()) return;
    // Still running: reap it when it ends, so it never lingers as a zombie.
    pid_t pid = m_pid;
    std::thread([pid] {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }

  // True once the child has ended (its status is then kept).
  bool Poll() {
    if (m_ended) return true;
    int status = 0;
    pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) Record(status);
    return m_ended;
  }
  bool WaitEnd() {
    int status = 0;
    while (!m_ended) {
      pid_t r = waitpid(m_pid, &status, 0);
      if (r == m_pid) Record(status);
      else if (r < 0 && errno != EINTR) return false;
    }
    return true;
  }
  DWORD ExitCode() const { return m_exitCode; }
  bool Kill() { return !m_ended && kill(m_pid, SIGKILL) == 0; }

 private:
  void Record(int status) {
    m_ended = true;
    m_exitCode = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status))
                                   : 128u + static_cast<DWORD>(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  }
  pid_t m_pid;
  bool m_ended = false;
  DWORD m_exitCode = STILL_ACTIVE;
};

// Stands for the primary thread's handle, which callers close beside the process handle.
class ThreadObject : public pf::KernelObject {};

std::mutex g_openerLock;
std::string g_opener;

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// posix_spawn of argv; the pid, or -1 with errno set.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, bool searchPath,
            const std::string& directory, bool inherit = true) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  if (!inherit) posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = -1;
  int err = searchPath ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                       : posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    errno = err;
    return -1;
  }
  return pid;
}

// The handles of a started child, handed out or closed at once.
BOOL Started(pid_t pid, PROCESS_INFORMATION* info) {
  HANDLE process = pf::RegisterHandle(std::make_unique<ProcessObject>(pid));
  HANDLE thread = pf::RegisterHandle(std::make_unique<ThreadObject>());
  if (info) {
    info->hProcess = process;
    info->hThread = thread;
    info->dwProcessId = static_cast<DWORD>(pid);
    info->dwThreadId = static_cast<DWORD>(pid);
  } else {
    CloseHandle(thread);
    CloseHandle(process);
  }
  return TRUE;
}

}  // namespace

namespace pf {

std::vector<std::wstring> SplitCommandLine(std::wstring_view s) {
  std::vector<std::wstring> args;
  size_t i = 0, n = s.size();
  while (i < n && IsBlank(s[i])) ++i;
  if (i >= n) return args;
  // The program name: quotes group, backslashes are plain characters.
  std::wstring word;
  bool quoted = false;
  for (; i < n && (quoted || !IsBlank(s[i])); ++i) {
    if (s[i] == L'"') quoted = !quoted;
    else word.push_back(s[i]);
  }
  args.push_back(word);
  for (;;) {
    while (i < n && IsBlank(s[i])) ++i;
    if (i >= n) break;
    word.clear();
    quoted = false;
    while (i < n && (quoted || !IsBlank(s[i]))) {
      if (s[i] == L'\\') {
        size_t run = 0;
        while (i < n && s[i] == L'\\') ++run, ++i;
        if (i < n && s[i] == L'"') {
          word.append(run / 2, L'\\');
          if (run % 2) {
            word.push_back(L'"');
            ++i;
          }
        } else {
          word.append(run, L'\\');
        }
      } else if (s[i] == L'"') {
        if (quoted && i + 1 < n && s[i + 1] == L'"') {
          word.push_back(L'"');
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        word.push_back(s[i++]);
      }
    }
    args.push_back(word);
  }
  return args;
}

void SetShellOpenerForTest(const std::string& program) {
  std::lock_guard<std::mutex> g(g_openerLock);
  g_opener = program;
}

}  // namespace pf

BOOL CreateProcessW(LPCWSTR application, LPWSTR commandLine, void*, void*, BOOL, DWORD, LPVOID,
                    LPCWSTR currentDirectory, STARTUPINFOW*, PROCESS_INFORMATION* info) {
  std::vector<std::wstring> words = pf::SplitCommandLine(commandLine ? commandLine : L"");
  std::wstring program = application && *application ? std::wstring(application) : std::wstring();
  if (program.empty() && !words.empty()) program = words.front();
  if (program.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (words.empty()) words.push_back(program);
  bool hasSeparator = program.find_first_of(L"\\/") != std::wstring::npos;
  std::vector<std::string> args;
  for (const auto& w : words) args.push_back(pf::WideToUtf8(w));
  std::string directory = currentDirectory ? pf::ToFsPath(currentDirectory) : std::string();
  pid_t pid = Spawn(pf::ToFsPath(program), args, !hasSeparator, directory);
  if (pid < 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : pf::ErrorFromErrno(errno));
    return FALSE;
  }
  return Started(pid, info);
}

namespace pf {

BOOL CreateProcessArgs(const std::wstring& program, const std::vector<std::wstring>& args, bool inheritHandles,
                       PROCESS_INFORMATION* info) {
  if (program.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<std::string> argv{pf::ToFsPath(program)};
  for (const auto& a : args) argv.push_back(pf::WideToUtf8(a));
  pid_t pid = Spawn(argv.front(), argv, false, {}, inheritHandles);
  if (pid < 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : pf::ErrorFromErrno(errno));
    return FALSE;
  }
  return Started(pid, info);
}

}  // namespace pf

BOOL TerminateProcess(HANDLE process, UINT) {
  auto* p = pf::HandleAs<ProcessObject>(process);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return p->Kill() ? TRUE : FALSE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) {
  auto* p = pf::HandleAs<ProcessObject>(handle);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  if (ms == INFINITE) return p->WaitEnd() ? WAIT_OBJECT_0 : WAIT_FAILED;
  // A child runs in real time whatever the layer's clock says.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!p->Poll()) {
    if (std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return WAIT_OBJECT_0;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
  auto* p = pf::HandleAs<ProcessObject>(process);
  if (!p || !exitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = p->Poll() ? p->ExitCode() : STILL_ACTIVE;
  return TRUE;
}

HINSTANCE ShellExecuteW(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
  auto result = [](intptr_t v) { return reinterpret_cast<HINSTANCE>(v); };
  if (operation && std::wstring_view(operation) != L"open") return result(SE_ERR_NOASSOC);
  std::string path = pf::ToFsPath(file);
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return result(SE_ERR_FNF);
  if (path[0] == '-') path = "./" + path;  // never read as an option of the opener
  std::string opener;
  {
    std::lock_guard<std::mutex> g(g_openerLock);
    opener = g_opener;
  }
  bool search = opener.empty();
  if (search) opener = "xdg-open";
  pid_t pid = Spawn(opener, {opener, path}, search, {});
  if (pid < 0) return result(SE_ERR_NOASSOC);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result(SE_ERR_NOASSOC);
  }
  if (!WIFEXITED(status)) return result(SE_ERR_NOASSOC);
  switch (WEXITSTATUS(status)) {
    case 0: return result(42);
    case 2: return result(SE_ERR_FNF);
    default: return result(SE_ERR_NOASSOC);  // 3: no handler tool, 4: the handler failed
  }
}
