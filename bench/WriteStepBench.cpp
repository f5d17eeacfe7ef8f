// Time per MiB of a 16 MiB image through the program write step, beside a plain memcpy of the same bytes.
#include "core/ProgramWriteStep.h"
#include "core/ProgressInfo.h"
#include "core/StepCode.h"
#include "core/TargetRecord.h"
#include "vyxdevice/SimControl.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kImageBytes = 16u << 20;
constexpr int kRuns = 5;

struct CountingWatcher : IProgressWatcherEx2 {
  int progress = 0;
  int OnStepStart(int, int) override { return 0; }
  int OnStepProgress(int, int, float, int) override { return ++progress, 0; }
  int OnStepEnd(int, int, HRESULT, int, int) override { return 0; }
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main() {
  // One device with a 16 MiB FPGA program at an unlimited rate: the job ends at its first poll.
  vyx::FleetBuilder b;
  b.Sender(38, 0).Fpga(0, 0, kImageBytes, 16384);
  b.Device().flashSizeKiB = 65536;
  vyx::sim::InstallFleet(b.Build());

  std::vector<BYTE> image(kImageBytes);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<BYTE>(i * 2654435761u >> 24);
  std::vector<BYTE> copy(kImageBytes);

  SProgramWriteStep step;
  step.nStepCode = STEP_MAINFPGA;
  step.bFpgaTable = TRUE;
  step.bProgramCode = 16;
  step.bLengthCheck = true;
  step.budget = BUDGET_FPGA;
  step.nFinishKind = FK_FPGA;

  STargetRecord record{};
  int count = 1;
  CountingWatcher watcher;
  SProgressInfo progress;
  progress.pWatcher = &watcher;

  double bestStep = 1e9, bestOwn = 1e9, bestCopy = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    int64_t simBefore = vyx::sim::SimulatorMicros();
    auto t0 = std::chrono::steady_clock::now();
    HRESULT hr = RunProgramWriteStep(step, 0, image.data(), kImageBytes, &progress, &record, count, nullptr);
    double total = Seconds(std::chrono::steady_clock::now() - t0);
    if (hr < 0) {
      std::printf("write step failed: 0x%08X\n", static_cast<unsigned>(hr));
      return 1;
    }
    double simulator = (vyx::sim::SimulatorMicros() - simBefore) / 1e6;
    bestStep = std::min(bestStep, total);
    bestOwn = std::min(bestOwn, total - simulator);

    auto c0 = std::chrono::steady_clock::now();
    std::memcpy(copy.data(), image.data(), kImageBytes);
    bestCopy = std::min(bestCopy, Seconds(std::chrono::steady_clock::now() - c0));
  }
  const double mib = kImageBytes / 1048576.0;
  std::printf("16 MiB image through the write step, best of %d runs (unlimited simulated rate)\n", kRuns);
  std::printf("  whole step (incl. simulated device): %8.3f ms/MiB\n", bestStep * 1e3 / mib);
  std::printf("  system's own code:                   %8.3f ms/MiB\n", bestOwn * 1e3 / mib);
  std::printf("  plain memcpy of the same bytes:      %8.3f ms/MiB\n", bestCopy * 1e3 / mib);
  std::printf("  checksum byte: %u\n", static_cast<unsigned>(copy[kImageBytes / 2]));
  return 0;
}
