// Picture loading (JPEG with libjpeg, the other formats with stb_image; sizes checked before decoding), stretching by
// area averaging, and the RGB565 form of the device logos.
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
// crafted headers. Its JPEG decoder runs its bit count below zero on damaged data; JPEG goes to libjpeg.
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <csetjmp>
#include <cstdio>  // jpeglib.h uses FILE without including it
#include <jpeglib.h>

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

// JPEG through libjpeg: its errors end the call instead of the program, its warnings are not printed, and a
// progressive picture of more scans than any encoder writes is refused rather than decoded for minutes.
namespace {

constexpr int kMaxJpegScans = 500;

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void JpegQuiet(j_common_ptr, int) {}

void JpegScanLimit(j_common_ptr info) {
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxJpegScans) JpegFail(info);
}

bool IsJpeg(const std::string& file) {
  return file.size() >= 2 && static_cast<uint8_t>(file[0]) == 0xFF && static_cast<uint8_t>(file[1]) == 0xD8;
}

// The picture's size, and with `rgba` its pixels (4 bytes each, opaque); the caller checks the size from a call
// without `rgba` first. No object with a destructor lives in this frame: an error jumps back into it.
bool DecodeJpeg(const std::string& file, int* w, int* h, std::vector<uint8_t>* rgba) {
  jpeg_decompress_struct info;
  JpegError error;
  jpeg_progress_mgr progress;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegFail;
  error.manager.emit_message = JpegQuiet;
  progress.progress_monitor = JpegScanLimit;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  info.progress = &progress;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&info, TRUE);
  *w = static_cast<int>(info.image_width);
  *h = static_cast<int>(info.image_height);
  if (!rgba) {
    jpeg_destroy_decompress(&info);
    return true;
  }
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  if (info.output_width != info.image_width || info.output_height != info.image_height || info.output_components != 4)
    JpegFail(reinterpret_cast<j_common_ptr>(&info));
  rgba->assign(static_cast<size_t>(*w) * static_cast<size_t>(*h) * 4, 0);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgba->data() + static_cast<size_t>(info.output_scanline) * static_cast<size_t>(*w) * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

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
  if (path.IsEmpty() || !ReadRegularFile(ToFsPath(path.GetString()), file) || file.size() > INT_MAX) return false;
  if (IsJpeg(file)) return DecodeJpeg(file, w, h, nullptr);
  int channels = 0;
  return PngChunksFit(file) &&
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
  if (pf::IsJpeg(file)) {
    std::vector<uint8_t> pixels;
    if (!pf::DecodeJpeg(file, &w, &h, &pixels)) return FALSE;
    pf::ConvertLogoPixels(pixels.data(), w, h, out, width, height);
    return TRUE;
  }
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
