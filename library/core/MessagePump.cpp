// The message pump used between polling rounds of device jobs.
#include "MessagePump.h"
#include "win32/Clock.h"
#include "win32/MessageQueue.h"

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void PumpMessagesUntil(int64_t deadlineMs) {
  do {
    PumpMessages();
    pf::WaitForMessageUntil(deadlineMs);
  } while (!pf::IsVirtualTime() && pf::NowMs() < deadlineMs);
}
