// The real program started from a fresh program folder in each connection mode draws its window (under Xvfb).
#include "display/Display.h"
#include "display/Screen.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

// A command that can't be started gives an empty string. The exit status is dropped, so the caller
// judges the run by its text alone.
std::string RunAndCapture(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}

class OnScreenModes : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pf::display::HasScreen()) GTEST_SKIP() << "no screen (run under xvfb-run)";
  }
};

TEST_F(OnScreenModes, EachConnectionModeDrawsTheMainWindow) {
  namespace fs = std::filesystem;
  // Each row fills the two mode tags of the configuration file; the network card is the case with
  // both at 0.
  const struct {
    const char* name;
    int senderCardMode;
    int playBoxMode;
  } modes[] = {{"sender-card", 1, 0}, {"play-box", 0, 1}, {"network-card", 0, 0}};
  for (const auto& m : modes) {
    const fs::path dir = fs::temp_directory_path() / ("panflash_mode_" + std::to_string(::getpid()) + "_" + m.name);
    fs::remove_all(dir);
    fs::copy(PANFLASH_BIN_DIR, dir, fs::copy_options::recursive);
    // A device list copied along with the program folder would carry over into the run; fs::remove
    // accepts a file that isn't there.
    fs::remove(dir / "devices.json");
    {
      // The inner block closes the stream, and so writes the file out, before the program is
      // started on it.
      std::ofstream cfg(dir / "Panflash.cfg");
      cfg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sysConfig><Language>English</Language><SenderCardMode>"
          << m.senderCardMode << "</SenderCardMode><PlayBoxMode>" << m.playBoxMode << "</PlayBoxMode></sysConfig>\n";
    }
    const std::string shot = (dir / "shot.png").string();
    // timeout ends a program that hangs after 60 seconds, and 2>&1 brings its error output into
    // the failure message below.
    const std::string out = RunAndCapture("XDG_RUNTIME_DIR='" + dir.string() + "' PANFLASH_SCREENSHOT='" + shot +
                                          "' PANFLASH_SCREENSHOT_DELAY_MS=800 timeout 60 '" +
                                          (dir / "Panflash").string() + "' 2>&1");
    ASSERT_NE(out.find("screenshot written: "), std::string::npos) << m.name << ": " << out;
    int w = 0, h = 0, n = 0;
    unsigned char* p = stbi_load(shot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(p, nullptr) << m.name;
    // Every third pixel in both directions is enough to tell a drawn window: 600 by 300 gives 200
    // * 100 samples.
    std::set<uint32_t> colours;
    for (int y = 0; y < h; y += 3)
      for (int x = 0; x < w; x += 3) {
        // stbi_load was asked for 4 channels, so a pixel takes 4 bytes whatever n reports: x = 3,
        // y = 2 in a picture 600 wide starts at byte 4812.
        const unsigned char* px = p + (static_cast<size_t>(y) * w + x) * 4;
        // Red, green and blue are packed into one number; alpha is left out, so it can't make two
        // equal colours count twice.
        colours.insert(px[0] | (px[1] << 8) | (px[2] << 16));
      }
    stbi_image_free(p);
    EXPECT_GT(w, 400) << m.name;
    EXPECT_GT(h, 300) << m.name;
    EXPECT_GT(colours.size(), 10u) << m.name << ": a drawn window is not one flat colour";
    fs::remove_all(dir);
  }
}

}  // namespace
