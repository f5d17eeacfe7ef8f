// Logo pictures for the devices: a picture file turned into the device's header and RGB565 pixels.
#pragma once
#include "mfc/CString.h"
#include "win32/WinTypes.h"

#include <cstdint>
#include <vector>

// Writes 16 + 2 x width x height bytes into `out`: a header (u32 0x1F000001, u16 width, u16 height, 8 zero
// bytes, little-endian) and the pixels in RGB565, high byte first, rows from the top. A picture larger than the
// target on either side is stretched to exactly width x height; a picture within both bounds is copied to the top
// left and the rest filled black. FALSE when the picture cannot be loaded, is beyond the picture bounds below
// (see pf::CheckLogoPicture) or a size is 0.
BOOL LoadLogoImage(CString path, BYTE* out, WORD width, WORD height);
// The picture's size from its header, without decoding it; FALSE when the file is not a picture it can open.
BOOL GetPictureSize(CString path, UINT* width, UINT* height);

namespace pf {

// The largest picture a logo is made from: each side, and the pixel count (128 MiB of decoded pixels).
constexpr int kMaxLogoPictureSide = 16384;
constexpr int64_t kMaxLogoPicturePixels = int64_t{1} << 25;

enum class LogoPicture { Ok, Unreadable, TooLarge };
// What the picture library reads of the file's size, without decoding it; the size when it is readable.
LogoPicture CheckLogoPicture(const CString& path, int* pictureWidth = nullptr, int* pictureHeight = nullptr);

// The conversion behind LoadLogoImage on RGBA pixels (row-major, 4 bytes each).
void ConvertLogoPixels(const uint8_t* rgba, int pictureWidth, int pictureHeight, BYTE* out, WORD width, WORD height);
uint16_t ToRgb565(uint8_t r, uint8_t g, uint8_t b);

}  // namespace pf
