// The write step the write-step benchmarks run: a main FPGA program on the 48-byte request, which carries the CRC.
#pragma once
#include "core/ProgramWriteStep.h"
#include "core/ProgressInfo.h"
#include "core/StepCode.h"

namespace bench {

struct CountingWatcher : IProgressWatcherEx2 {
  int progress = 0;
  int OnStepStart(int, int) override { return 0; }
  int OnStepProgress(int, int, float, int) override { return ++progress, 0; }
  int OnStepEnd(int, int, HRESULT, int, int) override { return 0; }
};

inline SProgramWriteStep MainFpgaStep() {
  SProgramWriteStep step;
  step.nStepCode = STEP_MAINFPGA;
  step.bFpgaTable = TRUE;
  step.bProgramCode = 16;
  step.bLengthCheck = true;
  step.budget = BUDGET_FPGA;
  step.nFinishKind = FK_FPGA;
  return step;
}

}  // namespace bench
