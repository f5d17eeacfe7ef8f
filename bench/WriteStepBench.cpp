// The program write step's own time per MiB (the whole step less the simulated device's share) at an unlimited
// simulated rate, set against a plain memcpy of the same bytes, for images of 1, 64 and 256 MiB.
#include "BenchFigures.h"
#include "BenchWriteStep.h"
#include "core/TargetRecord.h"
#include "vyxdevice/SimControl.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 7;

}  // namespace

int main() {
  bench::Ratios ratios;
  for (uint32_t mib : {1u, 64u, 256u}) {
    const uint32_t bytes = mib << 20;
    // One device with an FPGA program of this size at an unlimited rate: the job ends at its first poll.
    vyx::FleetBuilder b;
    b.Sender(38, 0).Fpga(0, 0, bytes, 16384);
    b.Device().flashSizeKiB = 16384 + (mib << 10);
    vyx::sim::InstallFleet(b.Build());

    std::vector<BYTE> image(bytes);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<BYTE>(i * 2654435761u >> 24);
    std::vector<BYTE> copy(bytes, 1);

    const SProgramWriteStep step = bench::MainFpgaStep();

    STargetRecord record{};
    int count = 1;
    bench::CountingWatcher watcher;
    SProgressInfo progress;
    progress.pWatcher = &watcher;

    std::vector<double> own, whole, copies, shares;
    for (int round = 0; round < kRounds; ++round) {
      int64_t simBefore = vyx::sim::SimulatorMicros();
      HRESULT hr = S_OK;
      double total = bench::Time([&] {
        hr = RunProgramWriteStep(step, 0, image.data(), bytes, &progress, &record, count, nullptr);
      });
      if (hr < 0) {
        std::printf("write step failed: 0x%08X\n", static_cast<unsigned>(hr));
        return 1;
      }
      double mine = total - (vyx::sim::SimulatorMicros() - simBefore) / 1e6;
      double plain = bench::Time([&] { std::memcpy(copy.data(), image.data(), bytes); });
      whole.push_back(total);
      own.push_back(mine);
      copies.push_back(plain);
      shares.push_back(mine / plain);
    }
    std::printf("%u MiB image through the write step, medians of %d rounds (unlimited simulated rate)\n", mib, kRounds);
    std::printf("  whole step (incl. simulated device): %8.3f ms/MiB\n", bench::Median(whole) * 1e3 / mib);
    std::printf("  system's own code:                   %8.3f ms/MiB\n", bench::Median(own) * 1e3 / mib);
    std::printf("  plain memcpy of the same bytes:      %8.3f ms/MiB  (check byte %u)\n",
                bench::Median(copies) * 1e3 / mib, static_cast<unsigned>(copy[bytes / 2]));
    ratios.AtMost("write_step_" + std::to_string(mib) + "MiB_vs_memcpy", bench::Median(shares), 1.5);
  }
  ratios.Print();
  return 0;
}
