// The logo loader: the first two bytes give the target's width and height (1 to 64), the rest is the picture file.
#include "FuzzSupport.h"

#include "gdiplus/LogoImage.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const WORD width = static_cast<WORD>(data[0] % 64 + 1);
  const WORD height = static_cast<WORD>(data[1] % 64 + 1);
  const std::wstring path = fuzz::WriteScratch("logo.img", data + 2, size - 2);
  std::vector<BYTE> out(16 + 2u * width * height);
  LoadLogoImage(CString(path.c_str()), out.data(), width, height);
  return 0;
}
