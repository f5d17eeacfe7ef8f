// SIGTERM and SIGINT as a request to end the program in order, taken on the UI thread.
#pragma once
#include <functional>

namespace pf {

// From now on SIGTERM and SIGINT are noted, and the UI thread asks `mayEnd` at its next look at the queue (a few
// milliseconds later, also inside a modal loop): when it agrees, the message loops end (EndMessageLoops), else the
// signal is dropped. The first signal is enough; no second one is needed after a modal window closes.
void EndOnTerminationSignals(std::function<bool()> mayEnd);

}  // namespace pf
