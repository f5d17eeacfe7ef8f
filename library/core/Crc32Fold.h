// The CRC-32 kernels behind Crc32Update (the library's, and a 256-bit carry-less fold), for core and its tests.
#pragma once
#include <cstddef>
#include <cstdint>

namespace crcfold {

// All take and give the CRC as zlib's crc32 does (complemented before and after the bytes).
uint32_t Library(uint32_t crc, const uint8_t* data, size_t length);
// Needs FoldSupported(); inputs shorter than one fold stride go to Library.
uint32_t Fold(uint32_t crc, const uint8_t* data, size_t length);
// The CPU has the 256-bit carry-less multiply and the OS saves the ymm registers.
bool FoldSupported();
// The kernel chosen once for this CPU, with short inputs left to the library.
uint32_t Update(uint32_t crc, const uint8_t* data, size_t length);

}  // namespace crcfold
