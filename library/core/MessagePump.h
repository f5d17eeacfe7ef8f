// PumpMessages: empties the UI thread's queue during long work inside a handler.
#pragma once
#include <cstdint>

void PumpMessages();
// Serves the queue until the layer clock reaches deadlineMs, waiting for messages in between instead of spinning;
// on virtual time it empties the queue once and returns (what the caller polls moves the clock).
void PumpMessagesUntil(int64_t deadlineMs);
