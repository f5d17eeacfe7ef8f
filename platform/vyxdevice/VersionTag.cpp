// Writing and finding the simulator's version tag.
#include "vyxdevice/VersionTag.h"

#include <cstring>

namespace vyx {

namespace {
constexpr uint8_t kMagic[8] = {'S', 'I', 'M', 'V', 'E', 'R', 0x00, 0x01};
}

std::array<uint8_t, kVersionTagSize> MakeVersionTag(SimVersion v) {
  std::array<uint8_t, kVersionTagSize> tag{};
  std::memcpy(tag.data(), kMagic, sizeof kMagic);
  tag[8] = v.major;
  tag[9] = v.minor;
  tag[10] = static_cast<uint8_t>(v.build);
  tag[11] = static_cast<uint8_t>(v.build >> 8);
  return tag;
}

bool WriteVersionTag(uint8_t* image, size_t length, SimVersion version, size_t offset) {
  if (!image || offset + kVersionTagSize > length || offset + kVersionTagSize > kVersionTagSearchBytes) return false;
  auto tag = MakeVersionTag(version);
  std::memcpy(image + offset, tag.data(), tag.size());
  return true;
}

std::optional<SimVersion> FindVersionTag(const uint8_t* image, size_t length) {
  if (!image) return std::nullopt;
  size_t end = length < kVersionTagSearchBytes ? length : kVersionTagSearchBytes;
  for (size_t i = 0; i + kVersionTagSize <= end; ++i) {
    if (image[i] == 'S' && std::memcmp(image + i, kMagic, sizeof kMagic) == 0) {
      return SimVersion{image[i + 8], image[i + 9], static_cast<uint16_t>(image[i + 10] | image[i + 11] << 8)};
    }
  }
  return std::nullopt;
}

}  // namespace vyx
