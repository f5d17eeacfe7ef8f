// Runs a piece of a test in a child process with a time limit, so a call that would block for ever (a reader
// handed a FIFO) fails its test instead of stopping the suite; and makes the FIFOs such tests hand out.
#pragma once
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

// What body returned, or nullopt when it had not ended after `seconds` (or did not end by returning).
inline std::optional<bool> RunBounded(const std::function<bool()>& body, unsigned seconds = 20) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::alarm(seconds);
    const bool result = body();
    std::fflush(nullptr);
    ::_exit(result ? 0 : 1);
  }
  int status = 0;
  pid_t ended;
  do {
    ended = ::waitpid(pid, &status, 0);
  } while (ended < 0 && errno == EINTR);
  if (ended != pid || !WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status) == 0;
}

// A FIFO nobody writes to: opening it for reading the ordinary way waits for ever.
inline bool MakeFifo(const std::string& fsPath) { return ::mkfifo(fsPath.c_str(), 0600) == 0; }
