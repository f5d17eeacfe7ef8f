// The display's font: a CJK face from the system with the glyphs of every text in the language files.
#pragma once
#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace pf::display {

// Pixel height of the dialog font at 96 dpi; dialog units map to pixels by the layer's rule around it.
constexpr float kFontPixels = 13.0f;

// The installed CJK font, or empty when none of the known paths exists.
std::string FindCjkFont();
// Glyph ranges (pairs, zero-terminated) covering Latin, common Simplified Chinese, and every character of `texts`.
std::vector<unsigned short> BuildGlyphRanges(const std::vector<std::string>& utf8Texts);
// The contents of every language file beside the program (Language/Hw/Upgrade/*.ini).
std::vector<std::string> ReadLanguageTexts();
// Adds the dialog font to the atlas; falls back to ImGui's built-in font when no CJK font is installed.
ImFont* LoadDialogFont(ImFontAtlas* atlas, std::vector<unsigned short>& rangesStorage);

}  // namespace pf::display
