// The logo loader: the first two bytes give the target's width and height (1 to 64), the rest is the picture file.
#include "FuzzSupport.h"

#include "gdiplus/LogoImage.h"

#include <vector>

namespace {

// Larger pictures are only sized, not decoded: decoding and scaling the largest the loader takes (32 megapixels)
// needs more than the run's 5-second limit under the sanitizers, though a fraction of a second in a normal build.
constexpr int64_t kDecodedPixels = int64_t{1} << 22;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const WORD width = static_cast<WORD>(data[0] % 64 + 1);
  const WORD height = static_cast<WORD>(data[1] % 64 + 1);
  const CString path(fuzz::WriteScratch("logo.img", data + 2, size - 2).c_str());
  int w = 0, h = 0;
  if (pf::CheckLogoPicture(path, &w, &h) != pf::LogoPicture::Ok || static_cast<int64_t>(w) * h > kDecodedPixels)
    return 0;
  std::vector<BYTE> out(16 + 2u * width * height);
  LoadLogoImage(path, out.data(), width, height);
  return 0;
}
