// Finds the CJK font and builds its glyph ranges from the texts the program will actually show.
#include "display/Fonts.h"
#include "win32/CodePage.h"
#include "win32/FileApi.h"
#include "win32/Module.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace pf::display {

// Picks a system CJK font, collects the text of the language files, and has ImGui load the glyphs
// that text needs. LoadDialogFont drives the others: the font path decides whether the language
// files are read at all, and their contents become the range table handed to the atlas. That table
// lives in storage the caller passes in, because ImGui keeps a pointer to it. DialogBaseUnits
// measures the loaded font afterwards.
std::string FindCjkFont() {
  static const char* const kPaths[] = {
      "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
      "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
  };
  for (const char* p : kPaths) {
    // The error_code overload makes a missing or unreadable path count as "no" instead of
    // throwing.
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p;
  }
  return {};
}

std::vector<unsigned short> BuildGlyphRanges(const std::vector<std::string>& utf8Texts) {
  ImFontGlyphRangesBuilder builder;
  ImFontAtlas scratch;  // only for its static range tables
  builder.AddRanges(scratch.GetGlyphRangesDefault());
  builder.AddRanges(scratch.GetGlyphRangesChineseSimplifiedCommon());
  // Marks the controls draw themselves: password dots, check marks, arrows, ellipsis.
  builder.AddText(reinterpret_cast<const char*>(u8"\u25CF\u2022\u2713\u25B2\u25BC\u25B6\u2026\u00B7\u00D7"));
  for (const std::string& t : utf8Texts) builder.AddText(t.data(), t.data() + t.size());
  ImVector<ImWchar> built;
  // Merges neighbouring code points into first/last pairs and closes the list with a zero, which
  // is where the atlas stops reading.
  builder.BuildRanges(&built);
  return std::vector<unsigned short>(built.begin(), built.end());
}

std::vector<std::string> ReadLanguageTexts() {
  std::vector<std::string> texts;
  fs::path dir = fs::path(pf::ToFsPath(pf::ModuleFileName())).parent_path() / "Language" / "Hw" / "Upgrade";
  std::error_code ec;
  // Without the folder the list stays empty, and the glyph ranges then hold just the built-in
  // sets.
  if (!fs::is_directory(dir, ec)) return texts;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".ini") files.push_back(entry.path());
  // Directory order is unspecified; sorting gives the same order on every run.
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    std::string text;
    if (pf::ReadRegularFile(f.string(), text)) texts.push_back(std::move(text));
  }
  return texts;
}

ImFont* LoadDialogFont(ImFontAtlas* atlas, std::vector<unsigned short>& rangesStorage) {
  std::string path = FindCjkFont();
  if (path.empty()) return atlas->AddFontDefault();
  // Must be filled before the font is added and left alone until the atlas is built.
  rangesStorage = BuildGlyphRanges(ReadLanguageTexts());
  ImFontConfig cfg;
  cfg.OversampleH = 1;  // the atlas holds thousands of CJK glyphs; keep it small
  cfg.OversampleV = 1;
  cfg.PixelSnapH = true;
  ImFont* font = atlas->AddFontFromFileTTF(path.c_str(), kFontPixels, &cfg,
                                           reinterpret_cast<const ImWchar*>(rangesStorage.data()));
  return font ? font : atlas->AddFontDefault();
}

void DialogBaseUnits(const ImFont* font, int* averageCharWidth, int* charHeight) {
  const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // Letters measuring 312 pixels together give (312 / 26 + 1) / 2 = 6, the halving rounded to
  // nearest. Descent is negative in ImGui, so subtracting it below adds the part under the
  // baseline.
  const float width = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, letters).x;
  *averageCharWidth = (static_cast<int>(width) / 26 + 1) / 2;
  *charHeight = static_cast<int>(std::lround(font->Ascent - font->Descent));
}

}  // namespace pf::display
