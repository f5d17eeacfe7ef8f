// Opens and verifies packs of 1, 64 and 256 MiB through the container (OpenPack, then Load) and sets each against
// zlib's crc32 over the same bytes in memory, the two timed in turn in every round.
#include "BenchFigures.h"
#include "core/FileFwPack.h"
#include "packs/OlvanRikKelFileFwPack.h"
#include "win32/Module.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t kMiB = 1024 * 1024;
constexpr int kRounds = 9;

// A pack of four images of equal length whose file is `total` bytes.
bool WritePack(const std::wstring& path, size_t total) {
  // total must be at least this overhead, or the unsigned subtraction below wraps. The division by
  // 4 rounds down, so the images can fall up to three bytes short of the space left.
  const size_t overhead = kPackHeaderSize + 4 * kSectionHeaderSize + kPackTrailerSize;
  const size_t imageSize = (total - overhead) / 4;
  std::vector<BYTE> image(imageSize);
  uint32_t x = 12345;
  for (auto& b : image) b = static_cast<BYTE>((x = x * 1103515245u + 12345u) >> 24);
  COlvanRikKelFileFwPack pack;
  // All four sections carry the same bytes, and so the same length and CRC.
  for (int position : {0, 1, 3, 8}) {
    SSectionHeader h;
    h.length = static_cast<uint32_t>(imageSize);
    h.crc = Crc32(image.data(), image.size());
    if (!pack.SetSectionAt(position, h, image.data(), static_cast<int>(image.size()))) return false;
  }
  SPackHeader header;
  header.productClass = 0;
  header.model = 25;
  pack.SetHeader(header);
  return pack.Save(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  bench::Ratios ratios;
  for (size_t mib : {size_t{1}, size_t{64}, size_t{256}}) {
    std::string fsPath = dir + "/pack_open_bench_" + std::to_string(mib) + ".fw";
    std::wstring path = pf::FromFsPath(fsPath);
    if (!WritePack(path, mib * kMiB)) {
      std::fprintf(stderr, "cannot write %s\n", fsPath.c_str());
      return 1;
    }
    std::vector<BYTE> bytes;
    {
      // Reads back the whole saved file, so zlib's pass covers the headers and trailer as well as
      // the images.
      std::ifstream in(fsPath, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bool ok = true;
    std::vector<double> opens, crcs, shares;
    // Volatile makes each store of the checksum count as a visible effect, so the result being
    // timed is not discarded as unused.
    volatile uLong sink = 0;
    for (int round = 0; round < kRounds; ++round) {
      double open = bench::Time([&] {
        // A new container each round keeps one round's state out of the next; its construction and
        // destruction fall within the measured time. Load runs only if OpenPack succeeded.
        CFileFwPack container;
        ok = ok && container.OpenPack(path.c_str()) && container.Load(path.c_str());
      });
      // crc32_z takes its length as size_t, so the whole buffer goes through in one call.
      double crc = bench::Time([&] { sink = crc32_z(0L, bytes.data(), bytes.size()); });
      opens.push_back(open);
      crcs.push_back(crc);
      // The share of the plain checksum's speed that opening reaches: 70 ms for the CRC against
      // 100 ms for the open gives 0.70, just the goal.
      shares.push_back(crc / open);
    }
    std::filesystem::remove(fsPath);
    if (!ok) {
      std::fprintf(stderr, "the pack of %zu MiB did not open\n", mib);
      return 1;
    }
    // Taken from the bytes read back rather than from mib, so the speeds refer to the file's real
    // length.
    const double size = static_cast<double>(bytes.size()) / kMiB;
    const double open = bench::Median(opens), crc = bench::Median(crcs);
    std::printf("pack of %.1f MiB, medians of %d rounds\n", size, kRounds);
    std::printf("  OpenPack + Load (one read, CRC folded in, sections as views): %8.1f MiB/s  %8.2f ms\n", size / open,
                open * 1e3);
    std::printf("  zlib crc32 over the same bytes in memory:                    %8.1f MiB/s  %8.2f ms\n", size / crc,
                crc * 1e3);
    // The median of the per-round ratios, which can differ from the quotient of the two medians
    // printed above. Pairing the times within a round lets a slowdown that hits both largely
    // cancel.
    ratios.AtLeast("open_" + std::to_string(mib) + "MiB_vs_zlib_crc32", bench::Median(shares), 0.7);
  }
  ratios.Print();
  return 0;
}
