// The CRC-32 kernels, each pinned against zlib's crc32 across block boundaries, misalignments and splits.
#include "core/Crc32Fold.h"
#include "core/PackFormat.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

struct Kernel {
  const char* name;
  uint32_t (*run)(uint32_t, const uint8_t*, size_t);
  bool needsFold;
};

void PrintTo(const Kernel& k, std::ostream* os) { *os << k.name; }

uint32_t Public(uint32_t crc, const uint8_t* data, size_t length) { return Crc32Update(crc, data, length); }

const Kernel kKernels[] = {
    {"Library", crcfold::Library, false},
    {"Fold", crcfold::Fold, true},
    {"Chosen", Public, false},
};

class Crc32Kernel : public ::testing::TestWithParam<Kernel> {
 protected:
  void SetUp() override {
    if (GetParam().needsFold && !crcfold::FoldSupported()) GTEST_SKIP() << "no 256-bit carry-less multiply here";
  }
};

// zlib gives its initial value for a null buffer, so no bytes leave the CRC as it is.
uint32_t Zlib(uint32_t crc, const uint8_t* data, size_t length) {
  return length ? static_cast<uint32_t>(crc32(crc, data, static_cast<uInt>(length))) : crc;
}

std::vector<uint8_t> Random(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(gen());
  return v;
}

TEST_P(Crc32Kernel, MatchesZlibAtEveryBoundaryAndOffset) {
  const std::vector<uint8_t> source = Random((1u << 20) + 64, 7);
  // Around the 16- and 32-byte blocks, the 256-byte stride and the choice of kernel by length, plus odd ones.
  const size_t lengths[] = {0,   1,   3,   15,  16,   17,   31,   32,   33,    63,    64,      100,     127,
                            128, 129, 255, 256, 257,  271,  272,  287,  300,   511,   512,     513,     767,
                            768, 769, 777, 1000, 1023, 1024, 1025, 2049, 4093, 4095, 4096, 12345, 65535,
                            65536, 65537, 1u << 20, (1u << 20) + 13};
  for (size_t length : lengths) {
    for (size_t offset = 0; offset < 8; ++offset) {
      SCOPED_TRACE("length " + std::to_string(length) + " offset " + std::to_string(offset));
      // A buffer that ends with the input, so a read past its end is caught by the address sanitizer.
      std::vector<uint8_t> buffer(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(offset + length));
      const uint8_t* p = buffer.data() + offset;
      for (uint32_t start : {0u, 0xFFFFFFFFu, 0x9E3779B9u}) ASSERT_EQ(Zlib(start, p, length), GetParam().run(start, p, length));
    }
  }
}

TEST_P(Crc32Kernel, RandomSplitsGiveTheOneShotValue) {
  const std::vector<uint8_t> data = Random(300000, 11);
  const uint32_t whole = Zlib(0, data.data(), data.size());
  ASSERT_EQ(whole, GetParam().run(0, data.data(), data.size()));
  std::mt19937 gen(5);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // Pieces from a byte to a few strides long, so that short and folded pieces alternate.
    std::uniform_int_distribution<size_t> piece(round % 2 ? 1 : 200, round % 2 ? 40 : 5000);
    uint32_t crc = 0;
    for (size_t at = 0; at < data.size();) {
      const size_t n = std::min(piece(gen), data.size() - at);
      crc = GetParam().run(crc, data.data() + at, n);
      at += n;
    }
    ASSERT_EQ(whole, crc);
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, Crc32Kernel, ::testing::ValuesIn(kKernels),
                         [](const ::testing::TestParamInfo<Kernel>& info) { return std::string(info.param.name); });

}  // namespace
