// The display's font: a CJK face from the system with the glyphs of every text in the language files.
#pragma once
#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace pf::display {

// Pixel size of the dialog font at 96 dpi: the size whose average character width and height (6 x 13) are those of
// the font the dialog templates were laid out with, so that their texts fit as designed.
constexpr float kFontPixels = 12.0f;

// The installed CJK font, or empty when none of the known paths exists.
std::string FindCjkFont();
// Glyph ranges (pairs, zero-terminated) covering Latin, common Simplified Chinese, and every character of `texts`.
std::vector<unsigned short> BuildGlyphRanges(const std::vector<std::string>& utf8Texts);
// The contents of every language file beside the program (Language/Hw/Upgrade/*.ini).
std::vector<std::string> ReadLanguageTexts();
// Adds the dialog font to the atlas; falls back to ImGui's built-in font when no CJK font is installed.
ImFont* LoadDialogFont(ImFontAtlas* atlas, std::vector<unsigned short>& rangesStorage);
// The font's dialog base units: its average character width (the platform's rule over the 52 Latin letters) and its
// character height, in pixels.
void DialogBaseUnits(const ImFont* font, int* averageCharWidth, int* charHeight);

}  // namespace pf::display
