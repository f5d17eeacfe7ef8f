// The simulator's version tag: how a written image tells the simulated device its version.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vyx {

struct SimVersion {
  uint8_t major = 0;
  uint8_t minor = 0;
  uint16_t build = 0;
  bool operator==(const SimVersion&) const = default;
};

// 'S' 'I' 'M' 'V' 'E' 'R' 0x00 0x01, major, minor, build (u16 little-endian).
constexpr size_t kVersionTagSize = 12;
// Only the first bytes that reach the device are searched; every truncation the callers make keeps them.
constexpr size_t kVersionTagSearchBytes = 4096;
// Where the pack generator puts the tag (byte 0 stays free, e.g. 0xFF of play-box images).
constexpr size_t kVersionTagOffset = 16;

std::array<uint8_t, kVersionTagSize> MakeVersionTag(SimVersion version);
// Writes the tag at `offset`; false when it does not fit in the image or lies past the searched bytes.
bool WriteVersionTag(uint8_t* image, size_t length, SimVersion version, size_t offset = kVersionTagOffset);
// The first tag within the first kVersionTagSearchBytes bytes.
std::optional<SimVersion> FindVersionTag(const uint8_t* image, size_t length);

}  // namespace vyx
