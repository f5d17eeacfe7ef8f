// Recorded priorities with at most a modest, reversible nice change.
#include "Priority.h"

#include <sys/resource.h>

#include <cerrno>
#include <mutex>

namespace {

std::mutex g_lock;
DWORD g_class = NORMAL_PRIORITY_CLASS;
bool g_niceChanged = false;
int g_originalNice = 0;
thread_local int t_threadPriority = THREAD_PRIORITY_NORMAL;

constexpr int kNiceStep = 2;

}  // namespace

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }
HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }

DWORD GetPriorityClass(HANDLE) {
  std::lock_guard<std::mutex> g(g_lock);
  return g_class;
}

BOOL SetPriorityClass(HANDLE, DWORD priorityClass) {
  std::lock_guard<std::mutex> g(g_lock);
  g_class = priorityClass;
  bool raise = priorityClass == HIGH_PRIORITY_CLASS || priorityClass == REALTIME_PRIORITY_CLASS ||
               priorityClass == ABOVE_NORMAL_PRIORITY_CLASS;
  if (raise && !g_niceChanged) {
    errno = 0;
    int now = getpriority(PRIO_PROCESS, 0);
    if (errno == 0 && setpriority(PRIO_PROCESS, 0, now - kNiceStep) == 0) {
      g_originalNice = now;
      g_niceChanged = true;
    }
  } else if (!raise && g_niceChanged) {
    // Going back up in nice is always permitted; lower classes make no change of their own.
    setpriority(PRIO_PROCESS, 0, g_originalNice);
    g_niceChanged = false;
  }
  return TRUE;
}

int GetThreadPriority(HANDLE) { return t_threadPriority; }

BOOL SetThreadPriority(HANDLE, int priority) {
  t_threadPriority = priority;
  return TRUE;
}
