// CRC-32 of the gzip polynomial by folding 256 bytes a step with 256-bit carry-less multiplies, else the library's.
#include "core/Crc32Fold.h"

#include <isa-l/crc.h>

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define CRC32_FOLD_X86 1
#endif

namespace crcfold {

uint32_t Library(uint32_t crc, const uint8_t* data, size_t length) {
  if (!data || length == 0) return crc;
  return crc32_gzip_refl(crc, data, static_cast<uint64_t>(length));
}

#if CRC32_FOLD_X86
namespace {

// The bytes are read as one polynomial over GF(2), the lowest bit of the first byte its highest coefficient, so a
// 16-byte block loaded little-endian holds bit j as the coefficient of x^(127-j): its low quadword is the upper
// half H (times x^64), its high quadword the lower half L. Moving a block D bits further on is multiplying it by
// x^D modulo P; H*x^(D+64) + L*x^D, each half times a 32-bit remainder, fits in 96 bits, so it is one block again.
constexpr uint64_t kPoly = 0x104C11DB7;  // x^32 + x^26 + ... + 1, bit d the coefficient of x^d

// x^n mod P, bit d the coefficient of x^d.
constexpr uint32_t XPowModP(unsigned n) {
  uint64_t r = 1;
  for (unsigned i = 0; i < n; ++i) {
    r <<= 1;
    if (r >> 32) r ^= kPoly;
  }
  return static_cast<uint32_t>(r);
}

// The quadword to carry-less multiply a reflected half by so it is multiplied by x^n mod P: the remainder in the
// same reflected order (x^d at bit 63-d). The product of two reflected quadwords lands one bit lower than the
// 128-bit reflected order reads it, i.e. it reads as one degree higher, so the remainder is of x^(n-1).
constexpr uint64_t Factor(unsigned n) {
  const uint32_t r = XPowModP(n - 1);
  uint64_t q = 0;
  for (unsigned d = 0; d < 32; ++d)
    if (r >> d & 1) q |= uint64_t{1} << (63 - d);
  return q;
}

struct Shift {
  uint64_t upper, lower;  // the factors for H (low quadword) and L (high quadword)
};
constexpr Shift By(unsigned bits) { return {Factor(bits + 64), Factor(bits)}; }

constexpr int kAccumulators = 8;                  // ymm registers of 32 bytes folded side by side
constexpr size_t kStride = kAccumulators * 32;    // bytes one step takes
constexpr Shift kStep = By(kStride * 8);          // each accumulator over the stride
constexpr Shift kBlock = By(128);                 // one 16-byte block over the next

// Gathering the accumulators into the last 16-byte block: block b of the 2 * kAccumulators moves over the
// 2 * kAccumulators - 1 - b blocks after it. Entry i holds the shifts of accumulator i's two blocks.
struct Gather {
  Shift first, second;
};
constexpr auto kGather = [] {
  std::array<Gather, kAccumulators - 1> table{};
  for (int i = 0; i < kAccumulators - 1; ++i) {
    const unsigned after = 2 * kAccumulators - 1 - 2 * i;
    table[i] = {By(after * 128), By((after - 1) * 128)};
  }
  return table;
}();

#define CRC32_FOLD_TARGET __attribute__((target("avx2,vpclmulqdq,pclmul")))

CRC32_FOLD_TARGET inline __m256i Broadcast(Shift s) {
  return _mm256_set_epi64x(static_cast<long long>(s.lower), static_cast<long long>(s.upper),
                           static_cast<long long>(s.lower), static_cast<long long>(s.upper));
}

CRC32_FOLD_TARGET inline __m256i Fold256(__m256i x, __m256i k) {
  return _mm256_xor_si256(_mm256_clmulepi64_epi128(x, k, 0x00), _mm256_clmulepi64_epi128(x, k, 0x11));
}

CRC32_FOLD_TARGET inline __m128i Fold128(__m128i x, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

CRC32_FOLD_TARGET uint32_t FoldX86(uint32_t crc, const uint8_t* p, size_t n) {
  __m256i acc[kAccumulators];
  for (int i = 0; i < kAccumulators; ++i) acc[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i));
  // The running state enters as a change of the first four bytes.
  acc[0] = _mm256_xor_si256(acc[0], _mm256_setr_epi32(static_cast<int>(~crc), 0, 0, 0, 0, 0, 0, 0));
  p += kStride;
  n -= kStride;

  const __m256i step = Broadcast(kStep);
  while (n >= kStride) {
    for (int i = 0; i < kAccumulators; ++i)
      acc[i] = _mm256_xor_si256(Fold256(acc[i], step),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i)));
    p += kStride;
    n -= kStride;
  }

  __m256i sum = _mm256_setzero_si256();
  for (int i = 0; i < kAccumulators - 1; ++i) {
    const Gather& g = kGather[i];
    const __m256i k = _mm256_set_epi64x(
        static_cast<long long>(g.second.lower), static_cast<long long>(g.second.upper),
        static_cast<long long>(g.first.lower), static_cast<long long>(g.first.upper));
    sum = _mm256_xor_si256(sum, Fold256(acc[i], k));
  }
  const __m128i block = _mm_set_epi64x(static_cast<long long>(kBlock.lower), static_cast<long long>(kBlock.upper));
  const __m256i last = acc[kAccumulators - 1];
  __m128i x = _mm_xor_si128(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
  x = _mm_xor_si128(x, _mm256_extracti128_si256(last, 1));
  x = _mm_xor_si128(x, Fold128(_mm256_castsi256_si128(last), block));

  while (n >= 16) {
    x = _mm_xor_si128(Fold128(x, block), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    p += 16;
    n -= 16;
  }
  // The folded block stands for everything before it (state included) and the last bytes follow it: their CRC from
  // a zero state is the answer, which the library gives for a complemented start of zero.
  uint8_t tail[32];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(tail), x);
  if (n) std::memcpy(tail + 16, p, n);
  return crc32_gzip_refl(0xFFFFFFFFu, tail, 16 + n);
}

// Below a few strides the library's own folding is as fast.
constexpr size_t kFoldFrom = 2 * kStride;

}  // namespace

uint32_t Fold(uint32_t crc, const uint8_t* data, size_t length) {
  if (!data || length < kStride) return Library(crc, data, length);
  return FoldX86(crc, data, length);
}

bool FoldSupported() {
  // Since GCC 8 the ymm-using features (avx2, vpclmulqdq) are reported only where XCR0 shows the OS saves ymm state.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("pclmul");
}

uint32_t Update(uint32_t crc, const uint8_t* data, size_t length) {
  static const bool fold = FoldSupported();
  return fold && data && length >= kFoldFrom ? FoldX86(crc, data, length) : Library(crc, data, length);
}

#else

uint32_t Fold(uint32_t crc, const uint8_t* data, size_t length) { return Library(crc, data, length); }
bool FoldSupported() { return false; }
uint32_t Update(uint32_t crc, const uint8_t* data, size_t length) { return Library(crc, data, length); }

#endif

}  // namespace crcfold
