// A single FIFO queue on the UI thread, the timer table, and the idle wait; dispatch goes to the window layer.
#include "MessageQueue.h"
#include "Clock.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <thread>
#include <vector>

namespace {

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  int64_t period = 0;
  int64_t due = 0;
};

std::deque<MSG>& Queue() {
  static std::deque<MSG> q;
  return q;
}
std::vector<Timer>& Timers() {
  static std::vector<Timer> t;
  return t;
}
pf::Dispatcher& TheDispatcher() {
  static pf::Dispatcher d;
  return d;
}
pf::IdleWait& TheIdleWait() {
  static pf::IdleWait w;
  return w;
}
struct Hook {
  pf::PeekHook run;
  bool nested = false;
};
std::map<int, Hook>& Hooks() {
  static std::map<int, Hook> h;
  return h;
}
int g_nextHook = 1;
bool g_inHooks = false;
bool g_ending = false;

bool InRange(UINT message, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (message >= lo && message <= hi); }

bool Matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
  if (hwnd && m.hwnd != hwnd) return false;
  return InRange(m.message, lo, hi);
}

// The due timer that comes first (earliest due, then oldest), or end().
std::vector<Timer>::iterator DueTimer(HWND hwnd, UINT lo, UINT hi) {
  auto& timers = Timers();
  if (!InRange(WM_TIMER, lo, hi)) return timers.end();
  const int64_t now = pf::NowMs();
  auto best = timers.end();
  for (auto it = timers.begin(); it != timers.end(); ++it) {
    if (hwnd && it->hwnd != hwnd) continue;
    if (it->due > now) continue;
    if (best == timers.end() || it->due < best->due) best = it;
  }
  return best;
}

}  // namespace

namespace pf {

void SetMessageDispatcher(Dispatcher d) { TheDispatcher() = std::move(d); }

int AddPeekHook(PeekHook hook, bool nested) {
  int id = g_nextHook++;
  Hooks()[id] = Hook{std::move(hook), nested};
  return id;
}

void RemovePeekHook(int id) { Hooks().erase(id); }
size_t PendingMessageCount() { return Queue().size(); }
void ClearMessageQueue() {
  Queue().clear();
  g_ending = false;
}

void EndMessageLoops(int exitCode) {
  if (!g_ending) PostQuitMessage(exitCode);
  g_ending = true;
}

bool MessageLoopsEnding() { return g_ending; }

void DropMessagesOf(HWND hwnd) {
  auto& q = Queue();
  q.erase(std::remove_if(q.begin(), q.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }), q.end());
}

int64_t NextTimerDueMs() {
  int64_t next = -1;
  for (const auto& t : Timers())
    if (next < 0 || t.due < next) next = t.due;
  return next;
}

size_t TimerCount() { return Timers().size(); }

bool HasTimer(HWND hwnd, UINT_PTR id) {
  for (const auto& t : Timers())
    if (t.hwnd == hwnd && t.id == id) return true;
  return false;
}

void KillTimersOf(HWND hwnd) {
  auto& t = Timers();
  t.erase(std::remove_if(t.begin(), t.end(), [hwnd](const Timer& x) { return x.hwnd == hwnd; }), t.end());
}

void ClearTimers() { Timers().clear(); }

void SetIdleWait(IdleWait wait) { TheIdleWait() = std::move(wait); }

void WaitForMessage(int64_t maxWaitMs) {
  if (auto& w = TheIdleWait()) {
    w(maxWaitMs);
    return;
  }
  if (IsVirtualTime()) return;
  // Nothing but timers and peek hooks (device jobs) can produce work on this thread: sleep briefly, never spin.
  int64_t wait = std::clamp<int64_t>(maxWaitMs, 0, 10);
  const int64_t next = NextTimerDueMs();
  if (next >= 0) wait = std::clamp<int64_t>(next - NowMs(), 0, wait);
  std::this_thread::sleep_for(std::chrono::milliseconds(wait > 0 ? wait : 1));
}

void WaitForMessageUntil(int64_t deadlineMs) {
  if (IsVirtualTime() || !Queue().empty()) return;
  const int64_t timer = NextTimerDueMs();
  const int64_t left = (timer >= 0 ? std::min(timer, deadlineMs) : deadlineMs) - NowMs();
  if (left > 0) WaitForMessage(left);
}

}  // namespace pf

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  Queue().push_back(m);
  return TRUE;
}

void PostQuitMessage(int exitCode) { PostMessageW(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  {
    // Hooks may post messages or pump themselves; only nested ones run re-entrantly. A hook that throws still
    // leaves the hooks able to run again.
    struct SOuter {
      bool outer = !g_inHooks;
      ~SOuter() {
        if (outer) g_inHooks = false;
      }
    } scope;
    g_inHooks = true;
    auto hooks = Hooks();
    for (auto& [id, hook] : hooks)
      if (hook.run && (scope.outer || hook.nested)) hook.run();
  }
  auto& q = Queue();
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (!Matches(*it, hwnd, filterMin, filterMax)) continue;
    if (msg) *msg = *it;
    if (removeFlags & PM_REMOVE) q.erase(it);
    return TRUE;
  }
  auto t = DueTimer(hwnd, filterMin, filterMax);
  if (t == Timers().end()) return FALSE;
  if (msg) {
    *msg = MSG{};
    msg->hwnd = t->hwnd;
    msg->message = WM_TIMER;
    msg->wParam = t->id;
    msg->time = GetTickCount();
  }
  if (removeFlags & PM_REMOVE) t->due = pf::NowMs() + t->period;
  return TRUE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  auto& d = TheDispatcher();
  return d ? d(*msg) : 0;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, void*) {
  const int64_t period = std::max<int64_t>(elapseMs, 1);
  for (auto& t : Timers()) {
    if (t.hwnd == hwnd && t.id == id) {
      t.period = period;
      t.due = pf::NowMs() + period;
      return id;
    }
  }
  Timers().push_back(Timer{hwnd, id, period, pf::NowMs() + period});
  return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& t = Timers();
  auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
  if (it == t.end()) return FALSE;
  t.erase(it);
  return TRUE;
}
