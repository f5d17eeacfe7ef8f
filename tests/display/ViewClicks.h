// Mouse clicks on the drawn window and dark-pixel counts on its screenshots, for the on-screen tests.
#pragma once
#include "display/Display.h"
#include "display/UserInput.h"
#include "display/View.h"
#include "mfc/TestDriver.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <string>

namespace view_clicks {

inline POINT Center(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A click (left unless told) at the middle of a view rectangle, then the messages it left.
inline void ClickAt(const RECT& r, pf::display::Mouse button = pf::display::Mouse::Left) {
  ASSERT_FALSE(pf::display::IsEmptyRect(r)) << "the target is not on view";
  pf::display::Router().MouseDown(Center(r), button);
  pf::display::Router().MouseUp(Center(r), button);
  pf::test::Pump();
}

// The dark pixels of a saved picture inside rect; -1 when the picture cannot be read.
inline int DarkPixels(const std::string& shot, const RECT& rect) {
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
  if (!px) return -1;
  int dark = 0;
  for (int y = std::max(0, static_cast<int>(rect.top)); y < std::min(h, static_cast<int>(rect.bottom)); ++y)
    for (int x = std::max(0, static_cast<int>(rect.left)); x < std::min(w, static_cast<int>(rect.right)); ++x) {
      const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 4;
      if (p[0] + p[1] + p[2] < 3 * 128) ++dark;
    }
  stbi_image_free(px);
  return dark;
}

// Saves the screen to `shot` and counts the dark pixels inside `cell`; -1 when the picture cannot be saved or read.
inline int DarkPixelsOnShot(const std::string& shot, const RECT& cell) {
  return pf::display::SaveScreenshot(shot) ? DarkPixels(shot, cell) : -1;
}

}  // namespace view_clicks
