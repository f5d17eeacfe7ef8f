// A single FIFO queue on the UI thread; dispatch goes to the window layer's dispatcher.
#include "MessageQueue.h"
#include "Clock.h"

#include <deque>
#include <map>

namespace {

std::deque<MSG>& Queue() {
  static std::deque<MSG> q;
  return q;
}
pf::Dispatcher& TheDispatcher() {
  static pf::Dispatcher d;
  return d;
}
std::map<int, pf::PeekHook>& Hooks() {
  static std::map<int, pf::PeekHook> h;
  return h;
}
int g_nextHook = 1;
bool g_inHooks = false;

bool Matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
  if (hwnd && m.hwnd != hwnd) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

}  // namespace

namespace pf {

void SetMessageDispatcher(Dispatcher d) { TheDispatcher() = std::move(d); }

int AddPeekHook(PeekHook hook) {
  int id = g_nextHook++;
  Hooks()[id] = std::move(hook);
  return id;
}

void RemovePeekHook(int id) { Hooks().erase(id); }
size_t PendingMessageCount() { return Queue().size(); }
void ClearMessageQueue() { Queue().clear(); }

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
  if (!g_inHooks) {
    // Hooks may post messages or pump themselves; never run them re-entrantly.
    g_inHooks = true;
    auto hooks = Hooks();
    for (auto& [id, hook] : hooks)
      if (hook) hook();
    g_inHooks = false;
  }
  auto& q = Queue();
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (!Matches(*it, hwnd, filterMin, filterMax)) continue;
    if (msg) *msg = *it;
    if (removeFlags & PM_REMOVE) q.erase(it);
    return TRUE;
  }
  return FALSE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  auto& d = TheDispatcher();
  return d ? d(*msg) : 0;
}
