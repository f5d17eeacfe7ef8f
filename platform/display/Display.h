// The display: the window tree drawn in a real window and real input turned into messages, when a screen exists.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace pf::display {

// Starts the display when the machine has a screen (DISPLAY or WAYLAND_DISPLAY) and PANFLASH_HEADLESS is not set;
// otherwise returns false and the layer stays headless. Call once before the main dialog runs.
// With PANFLASH_SCREENSHOT=<file.png> the program writes its window to that file once it has settled
// (PANFLASH_SCREENSHOT_DELAY_MS, default 1500) and exits.
bool Start();
void Stop();
bool IsRunning();
// True once the connection to the display broke: the layer went headless and every message loop was ended, so the
// program leaves in order; it should then end with a failure code.
bool Lost();
// Draws a frame now and writes it to a PNG file; false when no display runs.
bool SaveScreenshot(const std::string& path);
// Frames drawn since Start. A frame is drawn only when input arrived or the window tree changed, at most about 60 a
// second, also from inside handlers that pump messages; an unchanged window draws none. The display learns of a
// change from the marks the layer's setters leave; new control state marks itself (the rule: display/TreeWatch.h).
uint64_t FrameCount();
// How long the last frame took to draw and present, in microseconds.
double LastFrameMicros();
// Runs after every drawn frame (tests read what it showed); an empty function removes it.
void SetFrameObserver(std::function<void()> observer);

}  // namespace pf::display
