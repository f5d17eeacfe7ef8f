// ComputeFileMd5 on files of 1, 64 and 256 MiB, set against OpenSSL's MD5 of the same file read as its own digest
// command reads (8 KiB at a time), the two timed in turn in every round.
#include "BenchFigures.h"
#include "core/SharedServices.h"
#include "win32/Module.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kMiB = 1024 * 1024;
constexpr int kRounds = 7;

// Returns true only if every step succeeded, and digest is filled only then. The caller times the
// whole call, so opening, reading and closing the file all count.
bool OpenSslMd5(const std::string& path, unsigned char digest[EVP_MAX_MD_SIZE]) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1;
  unsigned char block[8192];
  // A read of 0 is the end of the file and leaves ok true. An error returns -1, which enters the
  // body and clears ok; testing n > 0 first keeps -1 from reaching the unsigned length of
  // EVP_DigestUpdate.
  for (ssize_t n; ok && (n = ::read(fd, block, sizeof block)) != 0;) ok = n > 0 && EVP_DigestUpdate(ctx, block, n) == 1;
  unsigned int len = 0;
  ok = ok && EVP_DigestFinal_ex(ctx, digest, &len) == 1;
  // Reached on failure too, even with a null ctx, which EVP_MD_CTX_free accepts.
  EVP_MD_CTX_free(ctx);
  ::close(fd);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  bench::Ratios ratios;
  for (size_t mib : {size_t{1}, size_t{64}, size_t{256}}) {
    std::string fsPath = dir + "/md5_bench_" + std::to_string(mib) + ".bin";
    {
      // The block frees this buffer before the rounds start, so up to 256 MiB are not held while
      // timing.
      std::vector<char> data(mib * kMiB);
      uint32_t x = 99;
      // The unsigned product wraps modulo 2^32, and the fixed seed gives the same bytes on every
      // run. The top byte is taken because the low bits of such a generator repeat after short
      // periods.
      for (auto& c : data) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
      std::ofstream(fsPath, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    std::wstring path = pf::FromFsPath(fsPath);
    bool ok = true;
    std::vector<double> ours, theirs, shares;
    CString hex;
    unsigned char digest[EVP_MAX_MD_SIZE];
    for (int round = 0; round < kRounds; ++round) {
      // Once ok is false, both lambdas skip their work, so later times mean nothing; the check
      // after the rounds returns before they are printed.
      double mine = bench::Time([&] { ok = ok && ComputeFileMd5(path.c_str(), hex); });
      double ref = bench::Time([&] { ok = ok && OpenSslMd5(fsPath, digest); });
      ours.push_back(mine);
      theirs.push_back(ref);
      // Above 1 means ComputeFileMd5 was faster: 100 ms for OpenSSL against 80 ms gives 1.25.
      shares.push_back(ref / mine);
    }
    // Removed before ok is tested, so a failed run leaves no file behind either.
    std::filesystem::remove(fsPath);
    if (!ok) {
      std::fprintf(stderr, "the MD5 of %zu MiB failed\n", mib);
      return 1;
    }
    std::printf("file of %zu MiB, medians of %d rounds\n", mib, kRounds);
    std::printf("  ComputeFileMd5:                        %8.1f MiB/s  %8.2f ms\n", mib / bench::Median(ours),
                bench::Median(ours) * 1e3);
    std::printf("  OpenSSL MD5, read 8 KiB at a time:     %8.1f MiB/s  %8.2f ms\n", mib / bench::Median(theirs),
                bench::Median(theirs) * 1e3);
    ratios.AtLeast("md5_" + std::to_string(mib) + "MiB_vs_openssl", bench::Median(shares), 0.95);
  }
  ratios.Print();
  return 0;
}
