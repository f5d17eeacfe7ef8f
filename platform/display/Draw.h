// Draws the window tree into the current ImGui frame: one function per control class, then drop-downs and menus.
#pragma once
#include "display/UserInput.h"

#include <string>

namespace pf::display {

// Everything shown, bottom frame to top, then the open drop-down and menus of `input`.
void DrawView(const InputRouter& input);
// Width of a text as the layout measures it (the display installs the font's own measure).
int MeasureText(const std::wstring& text);
// UTF-8 of wide text (fast, no code-page machinery: drawing converts every text every frame).
std::string Utf8(const std::wstring& text);

}  // namespace pf::display
