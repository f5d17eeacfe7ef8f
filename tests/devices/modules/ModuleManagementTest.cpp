// The LED-module device steps on simulated modules: counts, the port-card facts, the whole-file transfer, the commit
// of the image with its CRC and its timing, and the results in group x position order.
#include "core/PackFormat.h"
#include "core/ProgressInfo.h"
#include "devices/modules/ModuleManagement.h"
#include "vyxdevice/SimControl.h"
#include "vyxdevice/SimFleet.h"
#include "vyxdevice/VersionTag.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {


class CSteps : public IProgressWatcherEx2 {
 public:
  int OnStepStart(int step, int) override {
    starts.push_back(step);
    return 0;
  }
  int OnStepProgress(int step, int, float fraction, int) override {
    if (step == 20) transfer.push_back(fraction);
    return 0;
  }
  int OnStepEnd(int step, int, HRESULT result, int, int) override {
    ends.emplace_back(step, result);
    return 0;
  }
  std::vector<int> starts;
  std::vector<std::pair<int, HRESULT>> ends;
  std::vector<float> transfer;  // the progress the transfer reported
};

class ModuleEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::UseVirtualTime();
    vyx::FleetBuilder b;
    const vyx::SimModuleProgram program{5, 0x10000, 0x20000, 3};
    b.Sender(52).Arm(0, 0, 256);
    // Results listed out of order: the walk puts group 0 before group 1 and position 0 before position 1.
    b.Receiver(0, 3, 1024).Modules(program, {vyx::LedModule(1, 0, {1, 2}, 1, 0), vyx::LedModule(0, 1, {1, 2}, 0, 1, true),
                                             vyx::LedModule(0, 0, {1, 2}, 0, 0)});
    b.Receiver(0, 3, 1024).Modules(program, {});
    vyx::sim::InstallFleet(b.Build());
  }
  void TearDown() override { pf::UseRealTime(); }
  std::vector<SPortCardEntry> list = std::vector<SPortCardEntry>(MODULE_CARD_LIST_SIZE);
};

TEST_F(ModuleEngineTest, CountsCardsAndModules) {
  CModuleManagement mm;
  int modules = 0, cards = 0;
  EXPECT_TRUE(mm.CountCardModules(0, 0, MODULE_ALL_CARDS, modules, cards));
  EXPECT_EQ(cards, 2);
  EXPECT_EQ(modules, 3);
  modules = 0;
  EXPECT_TRUE(mm.CountCardModules(0, 0, 1, modules, cards));
  EXPECT_EQ(modules, 0);
  EXPECT_FALSE(mm.CountCardModules(0, 0, 2, modules, cards)) << "no third card";
  EXPECT_FALSE(mm.CountCardModules(0, 1, MODULE_ALL_CARDS, modules, cards)) << "no card on port 1";
  EXPECT_EQ(cards, 0);
  EXPECT_EQ(GetReceiverCardCount(0, 0), 2);
  EXPECT_EQ(DetectModules(0, 0), S_OK);
}

TEST_F(ModuleEngineTest, FileLengthAndVersionTexts) {
  SPortCardEntry e;
  e.set8(22, 0x02);
  e.set8(23, 0x00);
  e.set8(24, 3);
  e.set8(20, 0x01);
  EXPECT_EQ(ModuleFileLength(e), 131084u);
  EXPECT_EQ(ModuleImageLength(e), 131072u);
  EXPECT_EQ(ModuleFlashAddress(e), 0x10000u);
  e.set8(24, 0x41);  // (0x41 << 2) & 0xFF = 4
  EXPECT_EQ(ModuleFileLength(e), 131076u);

  SModuleEntry m;
  m.set8(SModuleEntry::kConnector, 1);
  m.set8(SModuleEntry::kIndex, 4);
  m.set8(SModuleEntry::kMajor, 3);
  m.set8(SModuleEntry::kMinor, 5);
  int connector = 0, module = 0;
  CString text;
  EXPECT_TRUE(FormatModuleVersion(m, connector, module, text));
  EXPECT_EQ(connector, 2);
  EXPECT_EQ(module, 5);
  EXPECT_EQ(text, CString(L"3.05 "));
  m.set8(SModuleEntry::kMajor, 0);
  m.set8(SModuleEntry::kMinor, 0);
  EXPECT_FALSE(FormatModuleVersion(m, connector, module, text));
  EXPECT_EQ(text, CString(L"--"));
}

TEST_F(ModuleEngineTest, TransfersTheWholeFileAndCommitsTheImageWithItsCrcAfter11Seconds) {
  int count = 0;
  ASSERT_EQ(ReadModuleInfoBlock(0, 0, list.data(), count), S_OK);
  ASSERT_EQ(count, 2);
  const uint32_t total = ModuleFileLength(list[0]), image = ModuleImageLength(list[0]);
  ASSERT_EQ(total, 131084u);
  std::vector<BYTE> file(total, 0x33);
  vyx::WriteVersionTag(file.data(), file.size(), {4, 9});
  CSteps steps;
  ASSERT_EQ(SendModuleProgram(list.data(), 0, 0, 0, file.data(), static_cast<int>(total), &steps), S_OK);
  const int64_t before = pf::NowMs();
  EXPECT_EQ(WriteModuleProgram(list.data(), 0, 0, file.data(), image, ModuleFlashAddress(list[0]), 0, &steps), S_OK);
  EXPECT_GE(pf::NowMs() - before, 11000);
  EXPECT_EQ(steps.starts, std::vector<int>{18});
  ASSERT_EQ(steps.ends.size(), 2u);
  EXPECT_EQ(steps.ends[0], (std::pair<int, HRESULT>{20, S_OK}));
  EXPECT_EQ(steps.ends[1], (std::pair<int, HRESULT>{18, S_OK}));

  const auto& calls = vyx::sim::ModuleCalls();
  ASSERT_GE(calls.size(), 4u);
  const auto& write = calls[calls.size() - 4];
  EXPECT_EQ(write.op, vyx::SimModuleOp::Write);
  EXPECT_EQ(write.length, total) << "the whole file";
  const auto& prepare = calls[calls.size() - 3];
  EXPECT_EQ(prepare.op, vyx::SimModuleOp::Prepare);
  EXPECT_EQ(prepare.length, image);
  EXPECT_EQ(prepare.crc, Crc32(file.data(), image)) << "the image's CRC";
  EXPECT_EQ(prepare.result, S_OK);

  const SModuleResultTable* results = GetModuleResults(0, 0, 0);
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(OrderedModuleResults(*results), (std::vector<bool>{true, false, true}));
  const SModuleCardTable* t = GetModuleCardTable(0, 0, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->pEntries[2].u8(SModuleEntry::kMajor), 4);
  EXPECT_EQ(GetModuleResults(0, 0, 1), nullptr) << "the other card was not written";
}

// A slow transfer is polled thousands of times; its rows are written only when the progress moved a percent.
TEST_F(ModuleEngineTest, TheTransferReportsItsProgressOnlyWhenItMovedAPercent) {
  vyx::SimFleet fleet = vyx::sim::Fleet();
  fleet.links[0].devices[0].rateBytesPerSec = 1000;
  vyx::sim::InstallFleet(fleet);
  int count = 0;
  ASSERT_EQ(ReadModuleInfoBlock(0, 0, list.data(), count), S_OK);
  std::vector<BYTE> file(ModuleFileLength(list[0]), 0x33);
  CSteps steps;
  ASSERT_EQ(SendModuleProgram(list.data(), 0, 0, 0, file.data(), static_cast<int>(file.size()), &steps), S_OK);
  ASSERT_FALSE(steps.transfer.empty());
  EXPECT_LE(steps.transfer.size(), 101u) << "one report a percent at most, not one a poll";
  EXPECT_GE(steps.transfer.size(), 50u) << "the progress still moves";
  for (size_t i = 1; i < steps.transfer.size(); ++i)
    if (steps.transfer[i] < 1.0f) { EXPECT_GE(steps.transfer[i] - steps.transfer[i - 1], 0.0099f) << i; }
}

TEST_F(ModuleEngineTest, AFileOfTheImageLengthIsRefusedByTheTransfer) {
  int count = 0;
  ASSERT_EQ(ReadModuleInfoBlock(0, 0, list.data(), count), S_OK);
  std::vector<BYTE> file(ModuleImageLength(list[0]), 0x33);
  EXPECT_LT(SendModuleProgram(list.data(), 0, 0, 0, file.data(), static_cast<int>(file.size()), nullptr), 0);
}

}  // namespace
