// The write step's figures and failure ladder with a real model's steps and FinishUpgrade.
#include "ProcedureFixture.h"
#include "core/ErrorCodes.h"
#include "core/ProgramWriteStep.h"
#include "core/StepCode.h"
#include "procedures/sendercards/DovraManagement.h"

namespace {

using vyx::FleetBuilder;
using vyx::SimMatch;
namespace sim = vyx::sim;

// Runs single program write steps of one sender model against a simulated chain and checks what
// the simulator and the watcher recorded. Chain installs the fleet and fills the records through
// EnumTargets, so it must come before Step, which calls RunProgramWriteStep with the write entry
// of the chosen row. The enum values index the model's step table directly and must follow its
// order. Finisher hands the closing call back to the same model, so its own FinishUpgrade takes
// part.
enum StepRow { kFpga2 = 0, kFpga3 = 1, kFpga1 = 2, kFront = 3, kMainArm = 4 };

struct Finisher final : IUpgradeFinisher {
  CSenderManagement& model;
  explicit Finisher(CSenderManagement& m) : model(m) {}
  HRESULT FinishUpgrade(int kind, BYTE device, int programKind, int sub, STargetRecord* r, int n, SProgressInfo* p,
                        int start, int total) override {
    return model.FinishUpgrade(kind, device, programKind, sub, r, n, p, start, total);
  }
};

class WriteStepFigures : public ProcedureFixture {
 protected:
  // Device d gets its main ARM at 256 + armStepKiB * d, so a nonzero step gives each device its
  // own address; zero keeps them equal.
  void Chain(int devices, uint32_t fpga2Size = 65536, uint32_t armStepKiB = 0) {
    FleetBuilder b;
    for (int d = 0; d < devices; ++d)
      b.Sender(38, 8 * 1048576)
          .Arm(0, 0, 256 + armStepKiB * d)
          .Fpga(0, 0, 65536, 8192)
          .Fpga(144, 0, fpga2Size, 12288);
    Install(b.Build());
    ASSERT_EQ(dovra.EnumTargets(255, records, &count), S_OK);
  }
  HRESULT Step(StepRow row, const std::vector<BYTE>& image, uint16_t device = 0xFFFF) {
    int n = count;
    return RunProgramWriteStep(CDovraManagement::Steps().steps[row].write, device, image.data(),
                               static_cast<uint32_t>(image.size()), &progress, records, n, &finisher);
  }
  // Must stay declared before finisher, which binds a reference to it during member
  // initialization.
  CDovraManagement dovra;
  Finisher finisher{dovra};
};

TEST_F(WriteStepFigures, FpgaImageIsSentRoundedWithItsBudget) {
  Chain(1, 1048577);
  auto img = Tagged(1048577, {4, 2, 0});
  EXPECT_EQ(Step(kFpga2, img), S_OK);
  ASSERT_EQ(sim::Jobs().size(), 1u);
  // The odd last byte of 1048577 is dropped, and the checksum covers just the bytes sent.
  EXPECT_EQ(sim::Jobs()[0].length, 1048576u);
  EXPECT_EQ(sim::Jobs()[0].requestCrc, Crc(img, 1048576));
  EXPECT_EQ(sim::Jobs()[0].budgetMs, 103920u);
  EXPECT_EQ(records[0].componentStatus[3], TS_WRITEFAILED) << "pre-marked before the write";
  EXPECT_EQ(records[0].status, TS_SUCCESS);
}

TEST_F(WriteStepFigures, OneByteMainArmForThreeTargets) {
  Chain(3);
  EXPECT_EQ(Step(kMainArm, {9}), S_OK);
  EXPECT_EQ(sim::Jobs()[0].budgetMs, 11520u);
  ASSERT_EQ(sim::FollowUps().size(), 3u);
  for (int d = 0; d < 3; ++d) {
    // Start times are 7020, 8520 and 10020; one more 1500 gives the total of 11520, which is also
    // the job's budget.
    EXPECT_EQ(sim::FollowUps()[d].startMs, 7020u + 1500u * d);
    EXPECT_EQ(sim::FollowUps()[d].totalMs, 11520u);
    EXPECT_EQ(sim::FollowUps()[d].target, d);
  }
}

TEST_F(WriteStepFigures, AllDevicesTakeDeviceZerosAddress) {
  // Device 1 has its ARM at 256 + 64 = 320, yet the single job for both devices carries device 0's
  // 256 KiB.
  Chain(2, 65536, 64);
  Step(kMainArm, {9});
  ASSERT_EQ(sim::Jobs().size(), 1u);
  EXPECT_EQ(sim::Jobs()[0].address, 256u << 10);
}

TEST_F(WriteStepFigures, UnconfirmedArmOrFpgaFailsWithStatusFive) {
  Chain(1);
  // The fields are link, device, table, kind and sub, with -1 leaving one open; table 0 aims at
  // the ARM, table 1 below at the FPGA.
  sim::WithholdConfirm(SimMatch{-1, -1, 0, 0, -1});
  EXPECT_EQ(Step(kMainArm, {1, 2, 3}), E_FAIL);
  EXPECT_EQ(records[0].status, TS_VERIFYFAILED);
  EXPECT_TRUE(sim::FollowUps().empty()) << "only confirmed targets get the command";
  sim::WithholdConfirm(SimMatch{-1, -1, 1, 0, -1});
  EXPECT_EQ(Step(kFpga1, Tagged(65536, {1, 1, 0})), E_FAIL) << "an FPGA program no target took is no success";
  EXPECT_EQ(records[0].status, TS_VERIFYFAILED);
}

TEST_F(WriteStepFigures, FailureLadder) {
  struct Case {
    const char* name;
    StepRow row;
    size_t length;
    HRESULT result;
    uint16_t status;
    std::vector<std::string> calls;
    bool noEngine = false;
  };
  // Rows go by how far the step gets: no watcher call, then start and end without a job, then a
  // job with progress.
  const Case cases[] = {
      {"no engine", kMainArm, 100, E_FAIL, 0, {}, true},
      {"empty section", kMainArm, 0, E_FAIL, 0, {}},
      {"size mismatch", kFpga2, 1000, E_FAIL, TS_INVALIDFILE, {}},
      {"missing address", kFront, 100, E_FAIL, 0, {"start 40", "end 40"}},
      {"job failure", kFpga1, 65536, ERR_ERASE, TS_WRITEFAILED, {"start 36", "progress", "end 36"}},
      {"refresh failure", kMainArm, 100, ERR_SENDERTYPESDIFFER, TS_VERIFYFAILED,
       {"start 34", "progress", "end 34"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chain(1);
    // Zeroing the record makes an expected status of 0 mean that the step left it untouched.
    std::memset(records, 0, sizeof(STargetRecord));
    records[0].index = 0;
    watcher.calls.clear();
    // Faults are picked from the expected result or status, so a new row with these values gets
    // the fault too.
    if (c.result == ERR_ERASE) sim::FailJob(SimMatch{}, ERR_ERASE);
    if (c.status == TS_VERIFYFAILED) sim::SetTypesDiffer(0, true);
    if (c.noEngine) sim::RemoveWriteEngine();
    std::vector<BYTE> img = c.length ? Tagged(c.length, {2, 0, 0}) : std::vector<BYTE>();
    EXPECT_EQ(Step(c.row, img), c.result);
    EXPECT_EQ(records[0].status, c.status);
    EXPECT_EQ(watcher.calls, c.calls);
    EXPECT_EQ(c.calls.size() > 2, !sim::Jobs().empty()) << "a job only where the step reached the poll";
  }
}

}  // namespace
