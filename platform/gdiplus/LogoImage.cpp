// Picture loading with stb_image, scaling by area averaging, and the RGB565 form of the device logos.
#include "LogoImage.h"

#include "win32/Module.h"

#include <algorithm>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO_WARNINGS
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
  // Either side too large: one factor for both, so the picture fits inside the target on both axes.
  double scale = 1.0;
  if (pw > width || ph > height) scale = std::min(static_cast<double>(width) / pw, static_cast<double>(height) / ph);
  const int dw = std::clamp(static_cast<int>(pw * scale + 0.5), 1, static_cast<int>(width));
  const int dh = std::clamp(static_cast<int>(ph * scale + 0.5), 1, static_cast<int>(height));
  for (int y = 0; y < dh; ++y) {
    const int y0 = y * ph / dh, y1 = std::max(y0 + 1, (y + 1) * ph / dh);
    for (int x = 0; x < dw; ++x) {
      const int x0 = x * pw / dw, x1 = std::max(x0 + 1, (x + 1) * pw / dw);
      // Area average of the source block, composed over black by its alpha.
      uint64_t sum[3] = {0, 0, 0}, n = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const uint8_t* p = rgba + 4 * (static_cast<size_t>(sy) * pw + sx);
          for (int c = 0; c < 3; ++c) sum[c] += static_cast<uint64_t>(p[c]) * p[3] / 255;
          ++n;
        }
      uint16_t v = ToRgb565(static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
                            static_cast<uint8_t>(sum[2] / n));
      BYTE* at = pixels + 2 * (static_cast<size_t>(y) * width + x);
      at[0] = static_cast<BYTE>(v >> 8);
      at[1] = static_cast<BYTE>(v);
    }
  }
}

}  // namespace pf

BOOL LoadLogoImage(CString path, BYTE* out, WORD width, WORD height) {
  if (!out || width == 0 || height == 0 || path.IsEmpty()) return FALSE;
  int w = 0, h = 0, channels = 0;
  stbi_uc* rgba = stbi_load(pf::ToFsPath(path.GetString()).c_str(), &w, &h, &channels, 4);
  if (!rgba) return FALSE;
  pf::ConvertLogoPixels(rgba, w, h, out, width, height);
  stbi_image_free(rgba);
  return TRUE;
}

BOOL GetPictureSize(CString path, UINT* width, UINT* height) {
  if (!width || !height || path.IsEmpty()) return FALSE;
  int w = 0, h = 0, channels = 0;
  if (!stbi_info(pf::ToFsPath(path.GetString()).c_str(), &w, &h, &channels)) return FALSE;
  *width = static_cast<UINT>(w);
  *height = static_cast<UINT>(h);
  return TRUE;
}
