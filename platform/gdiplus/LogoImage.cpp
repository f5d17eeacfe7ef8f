// Picture loading with stb_image (sizes checked before decoding), stretching by area averaging, and the RGB565 form of the device logos.
#include "LogoImage.h"

#include "win32/FileApi.h"
#include "win32/Module.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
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

// The JPEG decoder of this stb build writes past its tables when a Huffman table counts more than 256 codes; such
// a file is refused before any stb call sees it. Every segment a decoder may reach is walked: the others by their
// length, entropy-coded data byte by byte up to the next marker.
static bool JpegTablesFit(const std::string& file) {
  const auto* b = reinterpret_cast<const uint8_t*>(file.data());
  const size_t size = file.size();
  // The start marker may follow any number of fill bytes, as the decoder reads it.
  size_t pos = 0;
  while (pos < size && b[pos] == 0xFF) ++pos;
  if (pos == 0 || pos >= size || b[pos] != 0xD8) return true;
  ++pos;
  auto at = [&](size_t i) -> int { return i < size ? b[i] : 0; };
  while (pos < size) {
    if (b[pos] != 0xFF) {
      ++pos;
      continue;
    }
    while (pos < size && b[pos] == 0xFF) ++pos;
    if (pos >= size) break;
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

// The PNG decoder of this stb build copies a first image-data chunk of length 0 through a null buffer, and reserves
// what an image-data chunk claims before it reads it (gigabytes for a forged length in a file of a few bytes); such
// files are refused before any stb call sees them. Every chunk up to the end marker must fit in the file, as the
// decoder needs it to.
static bool PngChunksFit(const std::string& file) {
  static constexpr char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
  if (file.compare(0, 8, kSignature, 8) != 0) return true;
  const auto* b = reinterpret_cast<const uint8_t*>(file.data());
  bool data = false;
  for (size_t pos = 8; pos + 8 <= file.size();) {
    const uint64_t length = static_cast<uint64_t>(b[pos]) << 24 | b[pos + 1] << 16 | b[pos + 2] << 8 | b[pos + 3];
    const std::string_view type(file.data() + pos + 4, 4);
    if (type == "IEND") break;
    if (12 + length > file.size() - pos) return false;
    if (type == "IDAT") {
      if (!data && length == 0) return false;
      data = true;
    }
    pos += 12 + length;
  }
  return true;
}

// The picture file whole (read once, so every check and the decoder see the same bytes) and its size, with the
// files the decoders must not see refused.
static bool ReadPicture(const CString& path, std::string& file, int* w, int* h) {
  int channels = 0;
  return !path.IsEmpty() && ReadRegularFile(ToFsPath(path.GetString()), file) && file.size() <= INT_MAX &&
         JpegTablesFit(file) && PngChunksFit(file) &&
         stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(file.data()), static_cast<int>(file.size()), w, h,
                               &channels);
}

static LogoPicture CheckSize(int w, int h) {
  if (w <= 0 || h <= 0) return LogoPicture::Unreadable;
  constexpr int kSide = kMaxLogoPictureSide;
  if (w > kSide || h > kSide || static_cast<int64_t>(w) * h > kMaxLogoPicturePixels) return LogoPicture::TooLarge;
  return LogoPicture::Ok;
}

LogoPicture CheckLogoPicture(const CString& path, int* pictureWidth, int* pictureHeight) {
  std::string file;
  int w = 0, h = 0;
  if (!ReadPicture(path, file, &w, &h) || w <= 0 || h <= 0) return LogoPicture::Unreadable;
  if (pictureWidth) *pictureWidth = w;
  if (pictureHeight) *pictureHeight = h;
  return CheckSize(w, h);
}

}  // namespace pf

BOOL LoadLogoImage(CString path, BYTE* out, WORD width, WORD height) {
  if (!out || width == 0 || height == 0) return FALSE;
  // The picture's own size is asked first: a picture beyond the bounds is never decoded.
  std::string file;
  int w = 0, h = 0, channels = 0;
  if (!pf::ReadPicture(path, file, &w, &h) || pf::CheckSize(w, h) != pf::LogoPicture::Ok) return FALSE;
  stbi_uc* rgba = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.data()), static_cast<int>(file.size()),
                                        &w, &h, &channels, 4);
  if (!rgba) return FALSE;
  pf::ConvertLogoPixels(rgba, w, h, out, width, height);
  stbi_image_free(rgba);
  return TRUE;
}

BOOL GetPictureSize(CString path, UINT* width, UINT* height) {
  std::string file;
  int w = 0, h = 0;
  if (!width || !height || !pf::ReadPicture(path, file, &w, &h)) return FALSE;
  *width = static_cast<UINT>(w);
  *height = static_cast<UINT>(h);
  return TRUE;
}
