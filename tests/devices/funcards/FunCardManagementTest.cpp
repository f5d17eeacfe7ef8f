// The function-card engine on simulated cards: record forms, the table bound, program lengths by the card's
// parameters, the closing block's share of the progress and the failing steps.
#include "core/ErrorCodes.h"
#include "devices/funcards/FunCardManagement.h"
#include "packs/DeviceFwPacks.h"
#include "vyxdevice/SimControl.h"
#include "vyxdevice/SimFleet.h"
#include "vyxdevice/VersionTag.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using vyx::SimFunctionCard;

class CRecordingWatcher : public IProgressWatcherEx2 {
 public:
  int OnStepStart(int step, int) override {
    steps.push_back(step);
    return 0;
  }
  int OnStepProgress(int step, int, float fraction, int) override {
    progress.emplace_back(step, fraction);
    return 0;
  }
  int OnStepEnd(int, int, HRESULT result, int, int) override {
    ends.push_back(result);
    return 0;
  }
  std::vector<int> steps;
  std::vector<std::pair<int, float>> progress;
  std::vector<HRESULT> ends;
};

class FunCardEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { pf::UseVirtualTime(); }
  void TearDown() override { pf::UseRealTime(); }
  void Install(const std::vector<SimFunctionCard>& cards) {
    vyx::FleetBuilder b;
    b.SenderLink(2).Sender(38, 1048576);
    b.Device().funCards = cards;
    vyx::sim::InstallFleet(b.Build());
  }
  // A pack holding the given sections in memory (type 3 FPGA, type 4 ARM).
  void Fill(CPeskoFileFwPack& pack, int fpgaLength, int armLength) {
    for (auto [type, length] : {std::pair<BYTE, int>{3, fpgaLength}, {4, armLength}}) {
      if (length <= 0) continue;
      std::vector<BYTE> image(static_cast<size_t>(length), 0x11);
      vyx::WriteVersionTag(image.data(), image.size(), {5, 6, 0});
      SSectionHeader h;
      h.length = static_cast<uint32_t>(length);
      ASSERT_TRUE(pack.SetSectionAt(pack.PositionOfType(type), h, image.data(), length));
    }
  }
  CFunCardManagement m_cards;
  std::vector<STargetRecord> m_records = std::vector<STargetRecord>(CFunCardManagement::kMaxCards);
};

TEST_F(FunCardEngineTest, FullAndShortRecordsFillTheirEntriesAndTheShortOneEndsTheTable) {
  SimFunctionCard full;
  full.fpgaVer = {3, 4, 0};
  full.armVer = {5, 6, 0};
  full.lengthUnits = 512;
  full.trailer = 3;
  full.paramWord = 0xA1B2;
  full.paramFlag = true;
  SimFunctionCard shortRecord;
  shortRecord.full = false;
  shortRecord.fpgaVer = {7, 8, 0};
  shortRecord.lengthUnits = 100;  // a short record carries no length: 768 holds
  Install({full, shortRecord, full});
  ASSERT_EQ(m_cards.Detect(0, 0), S_OK);
  ASSERT_EQ(m_cards.GetCount(), 2) << "the short record is the last one read";
  const SFunctionCardEntry& a = m_cards.GetEntry(0);
  EXPECT_EQ(a.kind, 1);
  EXPECT_EQ((std::vector<int>{a.fpgaMajor, a.fpgaMinor, a.armMajor, a.armMinor, a.lengthUnits, a.trailer,
                              a.paramWord, a.paramFlag}),
            (std::vector<int>{3, 4, 5, 6, 512, 3, 0xA1B2, 1}));
  const SFunctionCardEntry& b = m_cards.GetEntry(1);
  EXPECT_EQ((std::vector<int>{b.kind, b.fpgaMajor, b.fpgaMinor, b.armMajor, b.lengthUnits, b.trailer, b.paramFlag}),
            (std::vector<int>{0, 7, 8, 0, 768, 0, 0}));
  EXPECT_EQ(m_cards.GetVersionText(0).str(), L"Pesko (ARM: 5.06  FPGA: 3.04)");
  EXPECT_EQ(m_cards.GetVersionText(256).str(), L"");
  EXPECT_EQ(m_cards.GetVersionText(-1).str(), L"");
}

TEST_F(FunCardEngineTest, TheTableHoldsAtMost256CardsAndEveryOneGetsItsStatus) {
  Install(std::vector<SimFunctionCard>(300));
  ASSERT_EQ(m_cards.Detect(0, 0), S_OK);
  ASSERT_EQ(m_cards.GetCount(), CFunCardManagement::kMaxCards);
  CPeskoFileFwPack pack;
  Fill(pack, 256 * 768, 0);
  ASSERT_EQ(m_cards.UpgradeFpga(m_records.data(), nullptr, 0, 0, CFunCardManagement::kAllCards, &pack), S_OK);
  EXPECT_EQ(m_records[255].status, TS_SUCCESS);
  EXPECT_EQ(vyx::sim::FunCardCommits().size(), 256u) << "one commit per card";
}

TEST_F(FunCardEngineTest, SectionLengthsFollowTheCardsUnitsTrailerAndParameterFlag) {
  SimFunctionCard flagged;
  flagged.trailer = 2;
  flagged.paramFlag = true;
  flagged.lengthUnits = 4;
  Install({flagged});
  ASSERT_EQ(m_cards.Detect(0, 0), S_OK);
  struct Case {
    int fpga, arm;
    bool fpgaStep;
    HRESULT result;
    uint16_t status;
    uint32_t sent;
  } cases[] = {
      {256 * 4 + 8, 0, true, S_OK, TS_SUCCESS, 1024},  // the trailer is cut off
      {256 * 4, 0, true, E_FAIL, TS_INVALIDFILE, 0},
      {0, 51200, false, E_FAIL, TS_INVALIDFILE, 0},       // the flag asks for the short ARM image
      {0, 50176, false, S_OK, TS_SUCCESS, 50176 - 8},
  };
  for (const Case& c : cases) {
    vyx::sim::InstallFleet(vyx::sim::Fleet());
    CPeskoFileFwPack pack;
    Fill(pack, c.fpga, c.arm);
    std::fill(m_records.begin(), m_records.end(), STargetRecord{});
    const HRESULT hr = c.fpgaStep ? m_cards.UpgradeFpga(m_records.data(), nullptr, 0, 0, 0, &pack)
                                  : m_cards.UpgradeArm(m_records.data(), nullptr, 0, 0, 0, &pack);
    EXPECT_EQ(hr, c.result) << c.fpga << "/" << c.arm;
    EXPECT_EQ(m_records[0].status, c.status) << c.fpga << "/" << c.arm;
    if (c.sent) {
      ASSERT_FALSE(vyx::sim::Jobs().empty());
      EXPECT_EQ(vyx::sim::Jobs()[0].length, c.sent);
    } else {
      EXPECT_TRUE(vyx::sim::Jobs().empty()) << "nothing is written";
    }
  }
}

TEST_F(FunCardEngineTest, TheArmClosingBlockTakesTheLastFifthOfTheProgress) {
  Install({SimFunctionCard{}});
  ASSERT_EQ(m_cards.Detect(0, 0), S_OK);
  CPeskoFileFwPack pack;
  Fill(pack, 0, 51200);
  CRecordingWatcher watcher;
  SProgressInfo progress;
  progress.pWatcher = &watcher;
  ASSERT_EQ(m_cards.UpgradeArm(m_records.data(), &progress, 0, 0, 0, &pack), S_OK);
  EXPECT_EQ(watcher.steps, std::vector<int>{30});
  ASSERT_EQ(vyx::sim::Jobs().size(), 2u);
  EXPECT_EQ(vyx::sim::Jobs()[1].length, 256u);
  // The image's progress runs up to 0.8, the closing block's 0.2 come on top.
  ASSERT_GE(watcher.progress.size(), 3u);
  float last = 0;
  bool imagePart = false;
  for (auto [step, f] : watcher.progress) {
    EXPECT_EQ(step, 30);
    EXPECT_LE(f, 1.0f);
    if (f < 0.8f) {
      EXPECT_FALSE(last >= 0.8f) << "the closing block comes after the image";
      imagePart = true;
    }
    last = f;
  }
  EXPECT_TRUE(imagePart);
  EXPECT_GE(last, 0.8f);
  ASSERT_EQ(watcher.ends.size(), 1u);
  EXPECT_EQ(watcher.ends[0], S_OK);
  EXPECT_EQ(vyx::sim::Fleet().links[0].devices[0].funCards[0].armVer.major, 5) << "accepted after the closing block";
}

TEST_F(FunCardEngineTest, FailingWriteCommitAndClosingGiveTheirStatuses) {
  struct Case {
    const char* fault;
    bool arm;
    uint16_t status;
  } cases[] = {{"fpgaWrite", false, TS_TRANSFERFAILED}, {"commit", false, TS_VERIFYFAILED},
               {"armWrite", true, TS_TRANSFERFAILED},   {"closing", true, TS_VERIFYFAILED}};
  for (const Case& c : cases) {
    SimFunctionCard card;
    card.faults = {c.fault};
    Install({card});
    ASSERT_EQ(m_cards.Detect(0, 0), S_OK);
    CPeskoFileFwPack pack;
    Fill(pack, c.arm ? 0 : 256 * 768, c.arm ? 51200 : 0);
    m_records[0] = STargetRecord{};
    const HRESULT hr = c.arm ? m_cards.UpgradeArm(m_records.data(), nullptr, 0, 0, 0, &pack)
                             : m_cards.UpgradeFpga(m_records.data(), nullptr, 0, 0, 0, &pack);
    EXPECT_LT(hr, 0) << c.fault;
    EXPECT_EQ(m_records[0].status, c.status) << c.fault;
  }
}

}  // namespace
