// The program write step and the job protocol against the simulated devices.
#include "DeviceFixture.h"
#include "core/DeviceLock.h"
#include "core/ErrorCodes.h"
#include "core/JobProtocol.h"
#include "core/ProgramWriteStep.h"
#include "core/StepCode.h"
#include "core/TargetRecord.h"
#include "vyxdevice/WriteRequests.h"

#include <zlib.h>

#include <cstring>

namespace {

using vyx::FleetBuilder;
using vyx::SimMatch;
namespace sim = vyx::sim;

uint32_t Crc(const BYTE* p, size_t n) { return static_cast<uint32_t>(crc32(crc32(0, Z_NULL, 0), p, n)); }

struct Finisher : IUpgradeFinisher {
  int calls = 0, kind = -1, start = -1, total = -1;
  HRESULT result = S_OK;
  HRESULT FinishUpgrade(int k, BYTE, int, int, STargetRecord* records, int count, SProgressInfo*, int s, int t) override {
    ++calls;
    kind = k;
    start = s;
    total = t;
    for (int i = 0; i < count; ++i) records[i].status = TS_SUCCESS;
    return result;
  }
};

class WriteStepTest : public DeviceFixture {
 protected:
  void SetUp() override {
    FleetBuilder b;
    for (int i = 0; i < 3; ++i)
      b.Sender(38, 4 * 1048576).Arm(0, 0, 128).Arm(160, 0, 1024).Fpga(0, 0, 1000000, 8192).Fpga(144, 0, 524288, 9216);
    Install(b.Build());
    std::memset(records, 0, sizeof records);
    progress.pWatcher = &watcher;
    progress.nItem = 4;
  }
  void TearDown() override {
    EXPECT_FALSE(sim::IsLocked()) << "the lock is released on every path";
    EXPECT_EQ(sim::LockStats().unlockWithoutLock, 0);
    DeviceFixture::TearDown();
  }

  static SProgramWriteStep MainFpga32() {
    SProgramWriteStep s;
    s.nStepCode = STEP_MAINFPGA1;
    s.bFpgaTable = TRUE;
    s.eRequest = WR_FPGA32;
    s.bLengthCheck = true;
    s.bFailureMark = true;
    s.nFinishKind = FK_FPGA;
    return s;
  }
  static SProgramWriteStep MainFpga2_48() {
    SProgramWriteStep s;
    s.nStepCode = STEP_MAINFPGA2;
    s.bFpgaTable = TRUE;
    s.bKind = 144;
    s.bProgramCode = 6;
    s.bLengthCheck = true;
    s.nPreMark = CI_NETWORK;
    s.budget = BUDGET_FPGA;
    s.nFinishKind = FK_FPGA;
    return s;
  }
  static SProgramWriteStep MainArm() {
    SProgramWriteStep s;
    s.nStepCode = STEP_MAINARM;
    s.bProgramCode = 1;
    s.bLeadByte = 1;
    s.budget = BUDGET_MAINARM;
    s.nFinishKind = FK_ARM;
    return s;
  }

  std::vector<BYTE> Image(size_t n) {
    std::vector<BYTE> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>(i * 13 + 5);
    return v;
  }

  STargetRecord records[3];
  int count = 3;
  RecordingWatcher watcher;
  SProgressInfo progress;
  Finisher finisher;
};

TEST_F(WriteStepTest, FpgaImageIsSentRoundedWithCrcOverTheSentBytes) {
  auto img = Image(1000000);
  HRESULT hr = RunProgramWriteStep(MainFpga32(), 0xFFFF, img.data(), 1000000, &progress, records, count, &finisher);
  EXPECT_EQ(hr, S_OK);
  ASSERT_EQ(sim::Jobs().size(), 1u);
  EXPECT_EQ(sim::Jobs()[0].length, 999424u);
  EXPECT_EQ(sim::Jobs()[0].receivedCrc, Crc(img.data(), 999424));
  const vyx::SimStoredImage* stored = sim::StoredImage(0, 2, 8192u << 10);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(*stored->bytes, std::vector<BYTE>(img.begin(), img.begin() + 999424)) << "the buffer lived until the end";
  EXPECT_EQ(finisher.calls, 1);
  EXPECT_EQ(finisher.kind, FK_FPGA);
  // The 32-byte form ends the step before the finish.
  EXPECT_EQ(watcher.calls, (std::vector<std::string>{"start 36", "progress", "end 36"}));
}

TEST_F(WriteStepTest, ImageIsSentInPlaceSoBytesChangedDuringTheJobFailIt) {
  // The step keeps no copy of a program: the pack's bytes are what the library reads until the job ends.
  struct Scribbler : RecordingWatcher {
    BYTE* image = nullptr;
    int OnStepProgress(int step, int item, float f, int x) override {
      if (image) image[100] ^= 0xFF;
      image = nullptr;
      return RecordingWatcher::OnStepProgress(step, item, f, x);
    }
  } scribbler;
  auto img = Image(1000000);
  scribbler.image = img.data();
  progress.pWatcher = &scribbler;
  HRESULT hr = RunProgramWriteStep(MainFpga32(), 0xFFFF, img.data(), 1000000, &progress, records, count, &finisher);
  EXPECT_EQ(hr, ERR_WRITE);
  EXPECT_EQ(records[0].status, TS_WRITEFAILED);
  EXPECT_EQ(finisher.calls, 0);
}

TEST_F(WriteStepTest, FramedImageTravelsAsLengthImageCrc) {
  auto img = Image(100);
  SProgramWriteStep step = MainArm();
  step.bFramed = true;
  ASSERT_EQ(RunProgramWriteStep(step, 0, img.data(), 100, &progress, records, count, &finisher), S_OK);
  ASSERT_EQ(sim::Jobs().size(), 1u);
  const auto& job = sim::Jobs()[0];
  EXPECT_EQ(job.length, 108u);
  EXPECT_EQ(job.framed, 1);
  EXPECT_EQ(job.requestCrc, Crc(img.data(), 100));
  const vyx::SimStoredImage* stored = sim::StoredImage(0, 0, 128u << 10);
  ASSERT_NE(stored, nullptr);
  std::vector<BYTE> frame = {100, 0, 0, 0};
  frame.insert(frame.end(), img.begin(), img.end());
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<BYTE>(job.requestCrc >> (8 * i)));
  EXPECT_EQ(*stored->bytes, frame);
}

TEST_F(WriteStepTest, FpgaRequestOn48BytesCarriesTheBudgetAndCrc) {
  auto img = Image(524288);
  HRESULT hr = RunProgramWriteStep(MainFpga2_48(), 0xFFFF, img.data(), 524288, &progress, records, count, &finisher);
  EXPECT_EQ(hr, S_OK);
  ASSERT_EQ(sim::Jobs().size(), 1u);
  const auto& job = sim::Jobs()[0];
  EXPECT_EQ(job.budgetMs, 20u * 2048 + 1000u * 8 + 6000);
  EXPECT_EQ(job.requestCrc, Crc(img.data(), img.size()));
  EXPECT_EQ(job.programCode, 6);
  EXPECT_EQ(job.address, 9216u << 10);
}

TEST_F(WriteStepTest, SizeMismatchMarksInvalidFileAndStartsNothing) {
  auto img = Image(524289);
  HRESULT hr = RunProgramWriteStep(MainFpga2_48(), 0xFFFF, img.data(), 524289, &progress, records, count, &finisher);
  EXPECT_EQ(hr, E_FAIL);
  for (const auto& r : records) {
    EXPECT_EQ(r.status, TS_INVALIDFILE);
    EXPECT_EQ(r.componentStatus[CI_NETWORK], 0) << "no pre-mark before the length check";
  }
  EXPECT_TRUE(sim::Jobs().empty());
  EXPECT_TRUE(watcher.calls.empty());
}

TEST_F(WriteStepTest, FailedJobLeavesComponentFailedAndReturnsItsCode) {
  sim::FailJob(SimMatch{-1, -1, 1, 144, -1}, ERR_WRITE, 0.5);
  auto img = Image(524288);
  HRESULT hr = RunProgramWriteStep(MainFpga2_48(), 0xFFFF, img.data(), 524288, &progress, records, count, &finisher);
  EXPECT_EQ(hr, ERR_WRITE);
  for (const auto& r : records) EXPECT_EQ(r.componentStatus[CI_NETWORK], TS_WRITEFAILED);
  EXPECT_EQ(finisher.calls, 0);
  EXPECT_EQ(watcher.calls, (std::vector<std::string>{"start 37", "progress", "end 37"}));
  EXPECT_EQ(watcher.lastResult, ERR_WRITE);
}

TEST_F(WriteStepTest, FailureMarkSetsStatusTwoOnEveryRecord) {
  sim::FailJob(SimMatch{}, ERR_CRCVERIFY);
  auto img = Image(1000000);
  EXPECT_EQ(RunProgramWriteStep(MainFpga32(), 0xFFFF, img.data(), 1000000, &progress, records, count, &finisher),
            ERR_CRCVERIFY);
  for (const auto& r : records) EXPECT_EQ(r.status, TS_WRITEFAILED);
}

TEST_F(WriteStepTest, FailedJobOnThe32ByteRequestMarksEveryRecordWithoutTheStepsMark) {
  SProgramWriteStep s = MainFpga32();
  s.bFailureMark = false;
  sim::FailJob(SimMatch{}, ERR_WRITE);
  auto img = Image(1000000);
  EXPECT_EQ(RunProgramWriteStep(s, 0xFFFF, img.data(), 1000000, &progress, records, count, &finisher), ERR_WRITE);
  for (const auto& r : records) EXPECT_EQ(r.status, TS_WRITEFAILED);
  EXPECT_EQ(finisher.calls, 0);
}

TEST_F(WriteStepTest, MissingEntryStillEndsTheStep) {
  SProgramWriteStep s = MainArm();
  s.bKind = 48;  // no such ARM entry
  auto img = Image(100);
  EXPECT_EQ(RunProgramWriteStep(s, 0, img.data(), 100, &progress, records, count, &finisher), E_FAIL);
  EXPECT_EQ(watcher.calls, (std::vector<std::string>{"start 34", "end 34"}));
  EXPECT_TRUE(sim::Jobs().empty());
}

TEST_F(WriteStepTest, RefusedStartFailsTheStepWithoutPolling) {
  // Another job is still running: the library refuses the start.
  auto other = Image(4 * 1048576);
  SProgramWriteRequest busy{};
  busy.pData = other.data();
  busy.nLength = static_cast<uint32_t>(other.size());
  busy.nFlashAddress = 0x20000;
  busy.nBudgetMs = 600000;
  {
    CDeviceLock lock;
    ASSERT_EQ(lock.GetManager()->GetTransfer()->StartProgramWrite(1, &busy), S_OK);
  }
  auto img = Image(100);
  HRESULT hr = RunProgramWriteStep(MainArm(), 0, img.data(), 100, &progress, records, count, &finisher);
  EXPECT_EQ(hr, vyx::SIM_E_BUSY);
  for (const auto& r : records) EXPECT_EQ(r.status, TS_WRITEFAILED);
  EXPECT_EQ(watcher.calls, (std::vector<std::string>{"start 34", "end 34"}));
  EXPECT_TRUE(sim::IsJobRunning()) << "the running job is untouched";
  IDeviceManager* m = GetHwDeviceManager();
  while (!m->IsTaskDone(DEVICE_TASK_ID)) {}
}

TEST_F(WriteStepTest, ArmFinishGetsTheBudgetWithoutTheFollowUpShare) {
  auto img = Image(1);
  EXPECT_EQ(RunProgramWriteStep(MainArm(), 0xFFFF, img.data(), 1, &progress, records, count, &finisher), S_OK);
  EXPECT_EQ(finisher.kind, FK_ARM);
  EXPECT_EQ(finisher.total, 11520);
  EXPECT_EQ(finisher.start, 7020);
  EXPECT_EQ(sim::Jobs()[0].leadByte, 1);
  finisher.result = E_FAIL;
  EXPECT_EQ(RunProgramWriteStep(MainArm(), 0xFFFF, img.data(), 1, &progress, records, count, &finisher), E_FAIL)
      << "the ARM step returns the finish's result";
  EXPECT_EQ(watcher.lastResult, E_FAIL);
}

TEST_F(WriteStepTest, NullContextOrWatcherMeansNoCalls) {
  auto img = Image(100);
  EXPECT_EQ(RunProgramWriteStep(MainArm(), 0, img.data(), 100, nullptr, records, count, nullptr), S_OK);
  SProgressInfo quiet;
  EXPECT_EQ(RunProgramWriteStep(MainArm(), 0, img.data(), 100, &quiet, records, count, nullptr), S_OK);
  EXPECT_EQ(quiet.nStep, STEP_MAINARM) << "the step code is still written";
}

TEST_F(WriteStepTest, EmptySectionOrNoSenderFailsBeforeAnyCall) {
  EXPECT_EQ(RunProgramWriteStep(MainArm(), 0, nullptr, 0, &progress, records, count, nullptr), E_FAIL);
  EXPECT_TRUE(watcher.calls.empty());
}

TEST(BudgetClasses, MatchTheTable) {
  EXPECT_EQ(ComputeBudgetMs(BUDGET_FPGA, 1048576, 3, false), 103920u);
  EXPECT_EQ(ComputeBudgetMs(BUDGET_MAINARM, 1, 3, false), 11520u);
  EXPECT_EQ(ComputeBudgetMs(BUDGET_PICTUREDATA, 64016, 1, false), 9809u);
  EXPECT_EQ(ComputeBudgetMs(BUDGET_PICTUREDATA, 49936, 1, false), 9314u);
  EXPECT_EQ(ComputeBudgetMs(BUDGET_PICTUREDATA, 983056, 1, false), 65369u);
  EXPECT_EQ(ComputeBudgetMs(BUDGET_PICTUREDATA, 1920016, 1, false), 120009u);
  EXPECT_EQ(ComputeBudgetMs(BUDGET_PICTUREDATA, 64016, 1, true), 8770u);
}

struct VsWatcher : IProgressWatcherVS {
  std::vector<float> reported;
  int OnItemStart(int, int, int, int) override { return 0; }
  int OnItemProgress(int, int, int, float f, int) override {
    reported.push_back(f);
    return 0;
  }
  int OnItemEnd(int, int, int, HRESULT, int) override { return 0; }
};

TEST(ModularJob, ProgressIsReportedOnlyWhenItGrewByMoreThanOnePercent) {
  pf::UseVirtualTime();
  FleetBuilder b;
  b.Modular(0x20003, "P", 100000).Board(1, 240, 0).Program(0, 0, 2048, 0x100000);
  sim::InstallFleet(b.Build());
  IDeviceManager* m = GetHwDeviceManager();
  m->SetDeviceFamily(1);
  SNetDeviceEntry entries[64]{};
  ASSERT_EQ(m->EnumNetDevices(entries), 1);
  ASSERT_EQ(m->SelectDevice(entries[0].u32(SNetDeviceEntry::kAddress)), S_OK);
  std::vector<BYTE> img(1000000, 3);
  SModularWriteRequest r = SModularWriteRequest::Fresh();
  r.nPairCount = 1;
  r.pairs[0] = {0, 0};
  r.nTargetCode = 240;
  r.nWriteKind = 1;
  r.nFlashAddress = 0x100000;
  r.nCrc = Crc(img.data(), img.size());
  r.nLength = static_cast<int>(img.size());
  r.pData = img.data();
  VsWatcher w;
  SProgressInfoVS ctx;
  ctx.pWatcher = &w;
  ASSERT_EQ(m->GetModularTransfer()->StartProgramWrite(-1, &r), S_OK);
  EXPECT_EQ(WaitModularJob(m, &ctx), S_OK);
  ASSERT_GT(w.reported.size(), 20u);
  float last = 0;
  for (float f : w.reported) {
    EXPECT_GT(f - last, 0.01f);
    last = f;
  }
  pf::UseRealTime();
}

}  // namespace
