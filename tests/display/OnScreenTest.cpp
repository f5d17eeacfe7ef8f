// Display tests in a real window (under Xvfb when there is no screen): frames are drawn and shots read back.
#include "display/Fonts.h"
#include "display/Screen.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>

#include <filesystem>
#include <set>

namespace {

struct Png {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  bool Load(const std::string& path) {
    int n = 0;
    unsigned char* p = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!p) return false;
    rgba.assign(p, p + static_cast<size_t>(w) * h * 4);
    stbi_image_free(p);
    return true;
  }
  const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
  // Pixels in the rectangle darker than mid grey.
  int DarkPixels(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p = At(x, y);
        if (p[0] + p[1] + p[2] < 3 * 100) ++n;
      }
    return n;
  }
};

std::string TempPng(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("panflash_") + name + ".png")).string();
}

class OnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pf::display::HasScreen()) GTEST_SKIP() << "no screen (run under xvfb-run)";
  }
};

TEST_F(OnScreen, ShotHasWindowSizeAndDrawnChineseText) {
  pf::display::Screen screen;
  ASSERT_TRUE(screen.Open("shot", 320, 120));
  std::string path = TempPng("screen");
  screen.BeginFrame();
  ImGui::GetForegroundDrawList()->AddText(ImVec2(10, 10), IM_COL32(0, 0, 0, 255),
                                          reinterpret_cast<const char*>(u8"固件升级"));
  screen.RequestShot(path);
  screen.EndFrame();
  ASSERT_TRUE(screen.LastShotOk());
  Png png;
  ASSERT_TRUE(png.Load(path));
  EXPECT_EQ(png.w, 320);
  EXPECT_EQ(png.h, 120);
  // Four CJK glyphs at 13 px leave many dark pixels where they are and none elsewhere.
  EXPECT_GT(png.DarkPixels(8, 8, 80, 26), 40);
  EXPECT_EQ(png.DarkPixels(100, 40, 320, 120), 0);
  std::filesystem::remove(path);
}

}  // namespace
