// Picture loading with stb_image (sizes checked before decoding), stretching by area averaging, and the RGB565 form of the device logos.
#include "LogoImage.h"

#include "win32/Module.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO_WARNINGS
// Only the formats the logo dialog offers (and GIF): the decoders of the others in this stb build overflow on
// crafted headers.
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace pf {

uint16_t ToRgb565(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

void ConvertLogoPixels(const uint8_t* rgba, int pw, int ph, BYTE* out, WORD width, WORD height) {
  const uint32_t header[4] = {0x1F000001u, static_cast<uint32_t>(width) | static_cast<uint32_t>(height) << 16, 0, 0};
  for (int i = 0; i < 4; ++i)
    for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<BYTE>(header[i] >> (8 * b));
  BYTE* pixels = out + 16;
  std::memset(pixels, 0, 2u * width * height);
  if (!rgba || pw <= 0 || ph <= 0) return;
  // Larger than the target on either side: stretched to exactly the target; else copied as it is.
  const bool stretch = pw > width || ph > height;
  const int64_t sw = pw, sh = ph;
  const int64_t dw = stretch ? width : sw, dh = stretch ? height : sh;
  for (int64_t y = 0; y < dh; ++y) {
    const int64_t y0 = y * sh / dh, y1 = std::max(y0 + 1, (y + 1) * sh / dh);
    for (int64_t x = 0; x < dw; ++x) {
      const int64_t x0 = x * sw / dw, x1 = std::max(x0 + 1, (x + 1) * sw / dw);
      // Area average of the source block, composed over black by its alpha.
      uint64_t sum[3] = {0, 0, 0}, n = 0;
      for (int64_t sy = y0; sy < y1; ++sy)
        for (int64_t sx = x0; sx < x1; ++sx) {
          const uint8_t* p = rgba + 4 * static_cast<size_t>(sy * sw + sx);
          for (int c = 0; c < 3; ++c) sum[c] += static_cast<uint64_t>(p[c]) * p[3] / 255;
          ++n;
        }
      uint16_t v = ToRgb565(static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
                            static_cast<uint8_t>(sum[2] / n));
      BYTE* at = pixels + 2 * static_cast<size_t>(y * width + x);
      at[0] = static_cast<BYTE>(v >> 8);
      at[1] = static_cast<BYTE>(v);
    }
  }
}

LogoPicture CheckLogoPicture(const CString& path, int* pictureWidth, int* pictureHeight) {
  UINT w = 0, h = 0;
  if (!GetPictureSize(path, &w, &h) || w == 0 || h == 0 || w > INT_MAX || h > INT_MAX) return LogoPicture::Unreadable;
  if (pictureWidth) *pictureWidth = static_cast<int>(w);
  if (pictureHeight) *pictureHeight = static_cast<int>(h);
  constexpr UINT kSide = kMaxLogoPictureSide;
  if (w > kSide || h > kSide || static_cast<int64_t>(w) * h > kMaxLogoPicturePixels)
    return LogoPicture::TooLarge;
  return LogoPicture::Ok;
}

// The JPEG decoder of this stb build writes past its tables when a Huffman table counts more than 256 codes; such
// a file is refused before any stb call sees it. Every segment a decoder may reach is walked: the others by their
// length, entropy-coded data byte by byte up to the next marker.
static bool JpegTablesFit(const CString& path) {
  std::ifstream in(ToFsPath(path.GetString()), std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The start marker may follow any number of fill bytes, as the decoder reads it.
  size_t pos = 0;
  while (pos < b.size() && b[pos] == 0xFF) ++pos;
  if (pos == 0 || pos >= b.size() || b[pos] != 0xD8) return true;
  ++pos;
  auto at = [&](size_t i) -> int { return i < b.size() ? b[i] : 0; };
  while (pos < b.size()) {
    if (b[pos] != 0xFF) {
      ++pos;
      continue;
    }
    while (pos < b.size() && b[pos] == 0xFF) ++pos;
    if (pos >= b.size()) break;
    const int marker = b[pos++];
    // Stuffed zero, TEM, RSTn, SOI and EOI have no length.
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) continue;
    const int length = at(pos) << 8 | at(pos + 1);
    if (marker == 0xC4) {
      size_t table = pos + 2;
      for (int left = length - 2; left > 0;) {
        int codes = 0;
        for (size_t i = 1; i <= 16; ++i) codes += at(table + i);
        if (codes > 256) return false;
        table += 17 + static_cast<size_t>(codes);
        left -= 17 + codes;
      }
    }
    pos += static_cast<size_t>(std::max(length, 2));
  }
  return true;
}

}  // namespace pf

BOOL LoadLogoImage(CString path, BYTE* out, WORD width, WORD height) {
  if (!out || width == 0 || height == 0 || path.IsEmpty()) return FALSE;
  // The picture's own size is asked first: a picture beyond the bounds is never decoded.
  int w = 0, h = 0, channels = 0;
  if (pf::CheckLogoPicture(path, &w, &h) != pf::LogoPicture::Ok) return FALSE;
  stbi_uc* rgba = stbi_load(pf::ToFsPath(path.GetString()).c_str(), &w, &h, &channels, 4);
  if (!rgba) return FALSE;
  pf::ConvertLogoPixels(rgba, w, h, out, width, height);
  stbi_image_free(rgba);
  return TRUE;
}

BOOL GetPictureSize(CString path, UINT* width, UINT* height) {
  if (!width || !height || path.IsEmpty() || !pf::JpegTablesFit(path)) return FALSE;
  int w = 0, h = 0, channels = 0;
  if (!stbi_info(pf::ToFsPath(path.GetString()).c_str(), &w, &h, &channels)) return FALSE;
  *width = static_cast<UINT>(w);
  *height = static_cast<UINT>(h);
  return TRUE;
}
