// CPU use of the wait for a device job with no input, on real time: process CPU time over wall time while a
// write step waits for a simulated job of about a second, as a share of one core.
#include "BenchFigures.h"
#include "BenchWriteStep.h"
#include "core/TargetRecord.h"
#include "vyxdevice/SimControl.h"
#include "win32/Clock.h"

#include <time.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 5;
constexpr uint32_t kImageBytes = 1u << 20;
constexpr uint32_t kRate = 1u << 20;  // bytes per second: a job of one second

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

}  // namespace

int main() {
  pf::UseRealTime();
  vyx::FleetBuilder b;
  b.Sender(38, kRate).Fpga(0, 0, kImageBytes, 16384);
  vyx::sim::InstallFleet(b.Build());
  std::vector<BYTE> image(kImageBytes, 0x5A);

  const SProgramWriteStep step = bench::MainFpgaStep();

  std::vector<double> shares, walls;
  bench::CountingWatcher watcher;
  for (int round = 0; round < kRounds; ++round) {
    STargetRecord record{};
    int count = 1;
    SProgressInfo progress;
    progress.pWatcher = &watcher;
    const double cpu0 = CpuSeconds();
    HRESULT hr = S_OK;
    double wall = bench::Time([&] {
      hr = RunProgramWriteStep(step, 0, image.data(), kImageBytes, &progress, &record, count, nullptr);
    });
    const double cpu = CpuSeconds() - cpu0;
    if (hr < 0) {
      std::printf("write step failed: 0x%08X\n", static_cast<unsigned>(hr));
      return 1;
    }
    walls.push_back(wall);
    shares.push_back(100.0 * cpu / wall);
  }
  std::printf("a write step waiting for a job of %.2f s with no input, medians of %d rounds\n", bench::Median(walls),
              kRounds);
  std::printf("  process CPU over wall time: %.2f %% of one core (%d progress reports in all)\n",
              bench::Median(shares), watcher.progress);
  bench::Ratios ratios;
  ratios.AtMost("job_wait_cpu_percent_of_one_core", bench::Median(shares), 5);
  ratios.Print();
  return 0;
}
