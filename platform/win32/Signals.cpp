// The termination signals: the handler only notes the signal; a peek hook acts on it on the UI thread.
#include "Signals.h"
#include "MessageQueue.h"

#include <signal.h>

namespace pf {

namespace {

volatile sig_atomic_t g_signalled = 0;
std::function<bool()> g_mayEnd;
int g_hook = 0;

void NoteSignal(int) { g_signalled = 1; }

void TakeSignal() {
  if (!g_signalled) return;
  g_signalled = 0;
  if (!g_mayEnd || g_mayEnd()) EndMessageLoops(0);
}

}  // namespace

void EndOnTerminationSignals(std::function<bool()> mayEnd) {
  g_mayEnd = std::move(mayEnd);
  if (!g_hook) g_hook = AddPeekHook(TakeSignal, true);
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace pf
