// The TorbelWem step table and its constants.
#include "TorbelWemManagement.h"

#include "procedures/sendercards/SenderCardSteps.h"
#include "core/DeviceLock.h"
#include "core/MessagePump.h"
#include "core/ProgressInfo.h"
#include "core/SenderServices.h"
#include "core/SenderView.h"
#include "core/TargetRecord.h"
#include "win32/Clock.h"

#include <algorithm>

namespace {

using namespace sendercard_steps;

constexpr int kIds[] = {51, 56, 66, 69};
constexpr int kTwoOutputs[] = {51, 56, 66};
constexpr int kNetworkSlot = 100;

constexpr SSenderCardStep kMainFpga1{"UpgradeMainFpga1", 3, 3, -1,
                                     {.nStepCode = STEP_MAINFPGA1, .bFpgaTable = TRUE, .bKind = 0,
                                      .bProgramCode = 16, .bLengthCheck = true, .nPreMark = 6,
                                      .bFailureMark = true, .budget = SBudgetClass{20, 1000, 0, 30000},
                                      .nFinishKind = FK_NONE}};

constexpr SSenderCardStep InNetworkSlot(SSenderCardStep s) {
  s.resultSlot = kNetworkSlot;
  return s;
}

// Both output boards take the type-11 image and count as one result.
constexpr SSenderCardStep kSteps[] = {
    kMainFpga1,
    FpgaProgram("UpgradeMainFpga2", 5, STEP_MAINFPGA2, 0, 1, 5, 5),
    InNetworkSlot(FpgaProgram("UpgradeNetwork1", 11, STEP_NETWORK1, 192, 0, 192, 5)),
    InNetworkSlot(OnModels(FpgaProgram("UpgradeNetwork2", 11, STEP_NETWORK2, 193, 0, 193, 5), kTwoOutputs)),
    PreMarked(kMainArm, 8),
    kFrontArm150,
};

constexpr SVersionSlot kSlots[] = {{false, 0, 0, 0},
                                   {true, 0, 0, 1},
                                   {true, 0, 1, 2, FG_CLEAR},
                                   {true, 192, kAnySubIndex, 21},
                                   {true, 193, kAnySubIndex, 22},
                                   {false, 160, 0, 5}};

constexpr int kReadyPasses = 30;
constexpr DWORD kPassMs = 1000;

}  // namespace

const SSenderCardModel kTorbelWemModel{.modelIds = kIds, .steps = kSteps, .resultStyle = RESULT_COUNTING, .versionSlots = kSlots, .fastCapable = true,
    .frontArmType = 6, .logoWidth = 480, .logoHeight = 2000, .logoAddress = 0x180000, .dataAddress = 0x20000,
    .networkSlot = 25};

// The main FPGA's write is confirmed only after the board reports ready; without the wait the job's result stands.
HRESULT CTorbelWemManagement::AfterJob(const SSenderCardStep& step, uint16_t device, HRESULT hr,
                                       STargetRecord* records, int count, SProgressInfo* progress, uint32_t budgetMs) {
  if (step.write.nStepCode != STEP_MAINFPGA1 || hr < 0) return hr;
  const int total = static_cast<int>(budgetMs);
  if (!WaitFpgaReady(records, count, progress, total - 30000, total)) return hr;
  return FinishUpgrade(FK_FPGA, static_cast<BYTE>(device), 0, 0, records, count, nullptr, 0, 0);
}

bool CTorbelWemManagement::WaitFpgaReady(STargetRecord* records, int count, SProgressInfo* progress, int startMs,
                                         int totalMs) {
  if (RefreshSenderDeviceInfo() < 0) return false;
  CDeviceLock lock;
  IDeviceInfoTable* table = SSenderView(lock).InfoTable();
  const SDeviceInfo* first = table ? table->GetRecord(0) : nullptr;
  if (!first || first->u8(SDeviceInfo::kFpgaReadyWait) == 0) return false;
  int start = startMs;
  for (int pass = 0; pass < kReadyPasses; ++pass) {
    Sleep(kPassMs);
    RefreshSenderDeviceInfo();
    start += static_cast<int>(kPassMs);
    if (progress && progress->pWatcher) {
      SProgressInfo::Progress(progress, totalMs > 0 ? static_cast<float>(start) / static_cast<float>(totalMs) : 1.0f);
      PumpMessages();
    }
    int ready = 0;
    for (int i = 0; records && i < count; ++i) {
      const SDeviceInfo* r = table->GetRecord(records[i].index);
      bool found = false, up = false;
      for (int e = 0; r && e < std::min<int>(r->u8(SDeviceInfo::kFpgaCount), SDeviceInfo::kMaxFpga); ++e) {
        const size_t at = SDeviceInfo::FpgaEntry(e);
        if (r->u16(at + SDeviceInfo::kEntryKind) != 0 || r->u8(at + SDeviceInfo::kEntrySub) != 0) continue;
        found = true;
        up = (r->u8(at + SDeviceInfo::kEntryFlags) & SDeviceInfo::kFlagFpgaReady) != 0;
      }
      // A device without the main FPGA's entry has nothing to report: its record is left alone.
      if (!found) continue;
      records[i].status = up ? TS_WRITTEN : TS_VERIFYFAILED;
      if (up) ++ready;
    }
    if (ready == count) {
      SProgressInfo::Progress(progress, 1.0f);
      return true;
    }
  }
  return false;
}
