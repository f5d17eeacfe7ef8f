// Builds a 64 MiB pack with the pack classes, opens and verifies it through the container, and prints the
// throughput beside zlib's crc32 over the same bytes.
#include "core/FileFwPack.h"
#include "packs/OlvanRikKelFileFwPack.h"
#include "win32/Module.h"

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t kMiB = 1024 * 1024;
constexpr int kRounds = 5;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

template <typename F>
double Best(F&& run) {
  double best = 1e30;
  for (int i = 0; i < kRounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(best, Seconds(std::chrono::steady_clock::now() - start));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  std::string fsPath = dir + "/pack_open_bench.fw";
  std::wstring path = pf::FromFsPath(fsPath);

  // Four 16 MiB images less the headers, so that the whole file is 64 MiB.
  const size_t total = 64 * kMiB;
  const size_t overhead = 304 + 4 * 572 + 4;
  const size_t imageSize = (total - overhead) / 4;
  COlvanRikKelFileFwPack pack;
  std::vector<BYTE> image(imageSize);
  uint32_t x = 12345;
  for (auto& b : image) b = static_cast<BYTE>((x = x * 1103515245u + 12345u) >> 24);
  for (int position : {0, 1, 3, 8}) {
    SSectionHeader h;
    h.length = static_cast<uint32_t>(imageSize);
    h.crc = Crc32(image.data(), image.size());
    pack.SetSectionAt(position, h, image.data(), static_cast<int>(image.size()));
  }
  SPackHeader header;
  header.productClass = 0;
  header.model = 25;
  pack.SetHeader(header);
  if (!pack.Save(path.c_str())) {
    std::fprintf(stderr, "cannot write %s\n", fsPath.c_str());
    return 1;
  }

  std::ifstream in(fsPath, std::ios::binary);
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), {});
  const double mib = static_cast<double>(bytes.size()) / kMiB;

  bool ok = true;
  double open = Best([&] {
    CFileFwPack container;
    ok = ok && container.OpenPack(path.c_str()) && container.Load(path.c_str());
  });
  double read = Best([&] {
    SFileBytes file;
    ok = ok && ReadWholeFile(path.c_str(), file) == EFileRead::Ok;
  });
  volatile uLong sink = 0;
  double crc = Best([&] { sink = crc32_z(0L, bytes.data(), bytes.size()); });
  std::filesystem::remove(fsPath);
  if (!ok) {
    std::fprintf(stderr, "the pack did not open\n");
    return 1;
  }
  std::printf("pack of %.1f MiB\n", mib);
  std::printf("OpenPack + Load (read, CRC check, section copies): %8.1f MiB/s  %7.2f ms\n", mib / open, open * 1e3);
  std::printf("one read of the file into a fresh buffer:           %8.1f MiB/s  %7.2f ms\n", mib / read, read * 1e3);
  std::printf("zlib crc32 over the same bytes in memory:          %8.1f MiB/s  %7.2f ms\n", mib / crc, crc * 1e3);
  return 0;
}
