// Logo pictures in the device's form: header, RGB565 high byte first, scaling into the target bounds.
#include "gdiplus/LogoImage.h"
#include "win32/Module.h"
#include "../BoundedRun.h"

#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Fills the whole picture with one opaque colour, four bytes a pixel in the order R, G, B, A. The
// size is computed in size_t, so even 1 x 12,000,000 pixels (48,000,000 bytes) fits.
std::vector<uint8_t> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = 255;
  }
  return px;
}

// Reads a converted pixel: past the 16-byte header, two bytes each, with the target's width as the
// row length, not the picture's. In a 160-wide target, (0, 199) lies at 16 + 2 x 31,840 = 63,696.
// Nothing checks the bounds, so x and y must lie inside the target.
uint16_t PixelAt(const std::vector<BYTE>& out, int width, int x, int y) {
  size_t at = 16 + 2 * (static_cast<size_t>(y) * width + x);
  return static_cast<uint16_t>(out[at] << 8 | out[at + 1]);
}

TEST(LogoImage, HeaderAndTwoByTwoPixelsHighByteFirst) {
  const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  std::vector<BYTE> out(16 + 8, 0xCC);
  pf::ConvertLogoPixels(rgba, 2, 2, out.data(), 2, 2);
  // The whole header is compared, zeros included; the 0xCC prefill would show any byte that was
  // left unwritten.
  EXPECT_EQ(std::vector<BYTE>(out.begin(), out.begin() + 16),
            (std::vector<BYTE>{0x01, 0x00, 0x00, 0x1F, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Red, green, blue, white: 31 << 11 = 0xF800, 63 << 5 = 0x07E0, 31 = 0x001F and all bits set.
  EXPECT_EQ(std::vector<BYTE>(out.begin() + 16, out.end()),
            (std::vector<BYTE>{0xF8, 0x00, 0x07, 0xE0, 0x00, 0x1F, 0xFF, 0xFF}));
}

TEST(LogoImage, StretchesToTheTargetWhenEitherSideIsLargerElseCopiesAndNeverOverruns) {
  struct Case {
    int pw, ph;
    int drawnW, drawnH;  // the picture's area in the 160 x 200 target
  };
  // One side too large is enough to stretch both without keeping the proportions: 161 x 10 fills
  // 160 x 200. A picture that fits, up to exactly 160 x 200, is copied unscaled to the top left
  // corner.
  for (const Case& c : {Case{320, 50, 160, 200}, Case{100, 400, 160, 200}, Case{320, 400, 160, 200},
                        Case{161, 10, 160, 200}, Case{100, 50, 100, 50}, Case{160, 200, 160, 200}}) {
    SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph));
    // Left half red, right half blue.
    auto px = Solid(c.pw, c.ph, 255, 0, 0);
    for (int y = 0; y < c.ph; ++y)
      for (int x = c.pw / 2; x < c.pw; ++x) {
        uint8_t* p = px.data() + 4 * (static_cast<size_t>(y) * c.pw + x);
        p[0] = 0;
        p[2] = 255;
      }
    const size_t size = 16 + 2 * 160 * 200;
    // The 64 bytes beyond the image act as a guard area: they must still hold 0xCC after the
    // conversion.
    std::vector<BYTE> out(size + 64, 0xCC);
    pf::ConvertLogoPixels(px.data(), c.pw, c.ph, out.data(), 160, 200);
    for (size_t i = size; i < out.size(); ++i) ASSERT_EQ(out[i], 0xCC) << "wrote past the buffer";
    EXPECT_EQ(PixelAt(out, 160, 0, 0), 0xF800);
    EXPECT_EQ(PixelAt(out, 160, 0, c.drawnH - 1), 0xF800);
    EXPECT_EQ(PixelAt(out, 160, c.drawnW - 1, c.drawnH - 1), 0x001F);
    // Column drawnW / 2 itself is left out, so rounding at the colour edge cannot decide the
    // result. For the picture 320 wide, columns 79 and 81 fall on source columns 158 and 162,
    // either side of the edge at 160.
    EXPECT_EQ(PixelAt(out, 160, c.drawnW / 2 - 1, 0), 0xF800);
    EXPECT_EQ(PixelAt(out, 160, c.drawnW / 2 + 1, 0), 0x001F);
    // Of the cases above, only 100 x 50 leaves a margin. Its pixels must be written as 0 and not
    // keep the prefill.
    if (c.drawnW < 160) {
      EXPECT_EQ(PixelAt(out, 160, c.drawnW, 0), 0) << "the rest is filled";
    }
    if (c.drawnH < 200) {
      EXPECT_EQ(PixelAt(out, 160, 0, c.drawnH), 0);
    }
  }
}

TEST(LogoImage, AVeryTallPictureIsScaledInSixtyFourBits) {
  // Row 199 of 200 starts at 199 x 12,000,000 / 200 source rows: past the range of int in the products.
  auto px = Solid(1, 12000000, 0, 255, 0);
  std::vector<BYTE> out(16 + 2 * 200 + 64, 0xCC);
  // The product for the last row is 2,388,000,000, above the largest int, 2,147,483,647; wrapped
  // to a negative number it would point before the pixels.
  pf::ConvertLogoPixels(px.data(), 1, 12000000, out.data(), 1, 200);
  EXPECT_EQ(PixelAt(out, 1, 0, 0), 0x07E0);
  EXPECT_EQ(PixelAt(out, 1, 0, 199), 0x07E0);
  EXPECT_EQ(out[16 + 2 * 200], 0xCC);
}

// The low n bytes of v, lowest first, as BMP and GIF store numbers: Le(54, 4) gives 36 00 00 00. n
// must not exceed 4, since a 32-bit value cannot be shifted by 32 or more.
std::string Le(uint32_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(v >> (8 * i));
  return s;
}
// Highest byte first, the order PNG uses for its lengths and sizes.
std::string Be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// The header of a PNG of the given size, without pixel data.
std::string PngHeader(uint32_t w, uint32_t h) {
  // The explicit lengths 8 and 5 matter: without the 5, the second literal would end at its first
  // zero byte. The chunk length 13 is 4 + 4 for the sides plus those 5 bytes. The checksum is
  // simply zero.
  return std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + "IHDR" + Be32(w) + Be32(h) + std::string("\x08\x06\0\0\0", 5) +
         Be32(0);
}

TEST(LogoImage, PicturesThatLieAboutOrExceedTheirSizeAreRefusedBeforeDecoding) {
  // mkdtemp writes the final name over the X's, so this must be a writable array, not a pointer to
  // a literal.
  char dir[] = "/tmp/pf-logo-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  // 54-byte bitmap of 1 x 12,000,000 pixels with no pixel data.
  std::string bmp = "BM" + Le(54, 4) + Le(0, 4) + Le(54, 4) + Le(40, 4) + Le(1, 4) + Le(12000000, 4) + Le(1, 2) +
                    Le(24, 2) + std::string(24, '\0');
  ASSERT_EQ(bmp.size(), 54u);
  // 35-byte GIF declaring a 16384 x 16384 screen.
  std::string gif = "GIF89a" + Le(16384, 2) + Le(16384, 2) + std::string("\0\0\0", 3) + "," + Le(0, 4) +
                    Le(16384, 2) + Le(16384, 2) + std::string("\0\x02\x02\x4c\x01\0;", 8);
  gif.resize(35, '\0');
  // The status is what CheckLogoPicture must answer; loading must fail in every case, even for the
  // one that is Ok. The two PNG strips hold 20,000 pixels, fewer than the 40,000 of short.png, so
  // it is their long side that gets them refused.
  const struct {
    const char* name;
    std::string bytes;
    pf::LogoPicture status;
  } cases[] = {
      {"tall.bmp", bmp, pf::LogoPicture::TooLarge},
      {"screen.gif", gif, pf::LogoPicture::TooLarge},
      {"tall.png", PngHeader(1, 20000), pf::LogoPicture::TooLarge},
      {"wide.png", PngHeader(20000, 1), pf::LogoPicture::TooLarge},
      {"many.png", PngHeader(16000, 16000), pf::LogoPicture::TooLarge},
      {"short.png", PngHeader(200, 200), pf::LogoPicture::Ok},  // the size is fine; the data is missing
      {"junk.png", "not a picture", pf::LogoPicture::Unreadable},
      // An image-data chunk claiming 2 GiB in a file of a few bytes: the decoder would reserve them first.
      {"claims.png", PngHeader(2, 2) + Be32(0x7FFFFF00) + "IDAT" + "x", pf::LogoPicture::Unreadable},
      // A Huffman table of 345 codes: the decoder would write past its 256-entry tables.
      {"codes.jpg", std::string("\xff\xd8\xff\xc4\x01\x11\x00\xea\x6f", 9), pf::LogoPicture::Unreadable},
      {"filled.jpg", std::string("\xff\xff\xff\xd8\xff\xc4\x01\x11\x00\xea\x6f", 11), pf::LogoPicture::Unreadable},
  };
  for (const auto& c : cases) {
    std::string file = std::string(dir) + "/" + c.name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is checked.
    std::ofstream(file, std::ios::binary) << c.bytes;
    CString path(pf::FromFsPath(file));
    EXPECT_EQ(pf::CheckLogoPicture(path), c.status) << c.name;
    std::vector<BYTE> out(16 + 2 * 160 * 200, 0xCC);
    EXPECT_FALSE(LoadLogoImage(path, out.data(), 160, 200)) << c.name;
    std::remove(file.c_str());
  }
  rmdir(dir);
}

TEST(LogoImage, LoadsAPictureFileAndRefusesAnUnreadableOne) {
  char dir[] = "/tmp/pf-logo-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  // A 2 x 1 24-bit bitmap, bottom-up rows, BGR: red, blue.
  std::string bmp(54 + 8, '\0');
  // Writes the low n bytes of v at an offset, lowest first; the header fields not set here stay
  // zero.
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bmp[at + i] = static_cast<char>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put(2, static_cast<uint32_t>(bmp.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, 2, 4);
  put(22, 1, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  const uint8_t pixels[] = {0, 0, 255, 255, 0, 0};
  // Two pixels take 6 bytes, but a bitmap row is padded to a multiple of four; hence the 8 bytes
  // reserved after the header, the last two staying zero.
  for (int i = 0; i < 6; ++i) bmp[54 + i] = static_cast<char>(pixels[i]);
  std::string file = std::string(dir) + "/logo.bmp";
  std::ofstream(file, std::ios::binary) << bmp;
  std::vector<BYTE> out(16 + 2 * 4 * 2, 0xCC);
  EXPECT_TRUE(LoadLogoImage(CString(pf::FromFsPath(file)), out.data(), 4, 2));
  EXPECT_EQ(PixelAt(out, 4, 0, 0), 0xF800);
  EXPECT_EQ(PixelAt(out, 4, 1, 0), 0x001F);
  // The 2 x 1 picture fits into 4 x 2 and is not stretched, so column 2 is already filling.
  EXPECT_EQ(PixelAt(out, 4, 2, 0), 0);
  EXPECT_FALSE(LoadLogoImage(CString(pf::FromFsPath(std::string(dir) + "/none.png")), out.data(), 4, 2));
  // A JPEG, whose tables are walked before decoding, loads as well.
  const std::vector<uint8_t> red = Solid(8, 8, 255, 0, 0);
  std::string jpg;
  // Captures nothing, so it converts to the plain function pointer the writer takes; the string
  // arrives through the context pointer.
  auto append = [](void* to, void* data, int n) { static_cast<std::string*>(to)->append(static_cast<char*>(data), n); };
  ASSERT_TRUE(stbi_write_jpg_to_func(append, &jpg, 8, 8, 4, red.data(), 95));
  std::ofstream(std::string(dir) + "/logo.jpg", std::ios::binary) << jpg;
  EXPECT_TRUE(LoadLogoImage(CString(pf::FromFsPath(std::string(dir) + "/logo.jpg")), out.data(), 4, 2));
  // JPEG is lossy, so the five red bits may be one step off: 30 passes as well as 31.
  EXPECT_NEAR(PixelAt(out, 4, 0, 0) >> 11, 31, 1);
  std::remove((std::string(dir) + "/logo.jpg").c_str());
  std::ofstream(std::string(dir) + "/bad.png", std::ios::binary) << "not a picture";
  EXPECT_FALSE(LoadLogoImage(CString(pf::FromFsPath(std::string(dir) + "/bad.png")), out.data(), 4, 2));
  // A FIFO is unreadable at once, for every call that looks at a picture.
  const std::string fifo = std::string(dir) + "/logo.png";
  ASSERT_TRUE(MakeFifo(fifo));
  const CString fifoPath(pf::FromFsPath(fifo));
  // Opening a FIFO for reading normally blocks until a writer appears, so the calls run under
  // RunBounded and the result must be an actual false. The || chain goes on to the next call only
  // when the one before refused the file.
  EXPECT_EQ(RunBounded([&] {
              UINT w = 0, h = 0;
              return pf::CheckLogoPicture(fifoPath) != pf::LogoPicture::Unreadable ||
                     GetPictureSize(fifoPath, &w, &h) || LoadLogoImage(fifoPath, out.data(), 4, 2);
            }),
            std::optional<bool>(false));
  std::remove(fifo.c_str());
  std::remove(file.c_str());
  std::remove((std::string(dir) + "/bad.png").c_str());
  // rmdir removes only an empty folder, so each file made above has to be removed first.
  rmdir(dir);
}

}  // namespace
