// The fiber engine on simulated transceivers: detection by model and link, texts, and the upgrade's steps,
// commands, length checks and verification.
#include "../../TempFolder.h"
#include "core/ErrorCodes.h"
#include "core/TargetRecord.h"
#include "devices/fiber/DrumoMoxVayFiberManagement.h"
#include "devices/fiber/FiberManagement.h"
#include "packs/DeviceFwPacks.h"
#include "vyxdevice/SimControl.h"
#include "vyxdevice/SimFleet.h"
#include "vyxdevice/VersionTag.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vyx::SimFiberSubBoard;
using vyx::SimFiberTransceiver;

SimFiberTransceiver Transceiver(uint8_t model, std::vector<uint8_t> links, int slots) {
  SimFiberTransceiver t;
  t.model = model;
  t.links = std::move(links);
  t.flashAddr = 0x100000;
  for (int s = 1; s <= slots; ++s) {
    SimFiberSubBoard b;
    b.slot = static_cast<uint8_t>(s);
    b.flashAddr = 0x200000u * static_cast<uint32_t>(s);
    t.subBoards.push_back(b);
  }
  return t;
}

class FiberEngineTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    pf::UseVirtualTime();
  }
  void TearDown() override {
    pf::UseRealTime();
    TempFolderTest::TearDown();
  }
  void Install(std::vector<SimFiberTransceiver> fiber) {
    vyx::FleetBuilder b;
    b.SenderLink(2).Sender(38, 4 * 1048576);
    b.Device().fiber = std::move(fiber);
    vyx::sim::InstallFleet(b.Build());
  }
  // A fiber pack file with 65536-byte sections of the given program codes (1 main, 80.. slots).
  std::wstring Pack(std::vector<int> codes, int length = 65536) {
    CDrumoMoxVayFileFwPack pack(0);
    SPackHeader header;
    header.productClass = 3;
    header.fileCount = static_cast<BYTE>(codes.size());
    pack.SetHeader(header);
    for (int code : codes) {
      std::vector<BYTE> image(static_cast<size_t>(length), 0x42);
      vyx::WriteVersionTag(image.data(), image.size(), {9, static_cast<uint8_t>(code % 100), 0});
      SSectionHeader h;
      h.length = static_cast<uint32_t>(length);
      EXPECT_TRUE(pack.SetSectionAt(pack.PositionOfCode(code), h, image.data(), length));
    }
    std::wstring path = Path("fiber" + std::to_string(++m_packs) + ".fw");
    EXPECT_TRUE(pack.Save(path.c_str()));
    return path;
  }
  HRESULT Upgrade(const std::wstring& path, BYTE device = 0xFF, BYTE target = 1) {
    m_records.assign(4, STargetRecord{});
    m_records[0].index = target;
    return m_fiber.Upgrade(0, device, nullptr, path.c_str(), 0, target, m_records.data(), 1);
  }
  const SimFiberTransceiver& Live(size_t i = 0) const { return vyx::sim::Fleet().links[0].devices[0].fiber[i]; }

  CFiberManagement m_fiber;
  std::vector<STargetRecord> m_records;
  int m_packs = 0;
};

TEST_F(FiberEngineTest, EntriesPerModelAndLink) {
  struct Case {
    uint8_t model;
    std::vector<uint8_t> links;
    int entries;
  } cases[] = {
      {1, {1, 2}, 2},  // link 1, then link 2 on a sender without fiber ports
      {1, {1}, 1},
      {2, {1, 2}, 2},
      {4, {1, 2}, 1},  // one read on link 1
      {6, {1, 2, 3}, 3},
      {8, {1, 2, 4}, 2},  // the scan ends at the first link that does not answer
  };
  for (const Case& c : cases) {
    Install({Transceiver(c.model, c.links, 1)});
    EXPECT_EQ(m_fiber.Detect(0, 0xFF), S_OK) << int(c.model);
    EXPECT_EQ(m_fiber.GetModel(), c.model);
    EXPECT_EQ(m_fiber.GetCount(), c.entries) << int(c.model);
  }
  // A transceiver answering on every link number stops the scan at its bound.
  std::vector<uint8_t> every;
  for (int l = 1; l <= 255; ++l) every.push_back(static_cast<uint8_t>(l));
  Install({Transceiver(6, every, 0)});
  ASSERT_EQ(m_fiber.Detect(0, 0xFF), S_OK);
  EXPECT_EQ(m_fiber.GetCount(), CDrumoMoxVayFiberManagement::kMaxLinks);
  // Nothing answers: the facade's own read fails and there is no model object.
  Install({});
  EXPECT_LT(m_fiber.Detect(0, 0xFF), 0);
  EXPECT_EQ(m_fiber.GetCount(), 0);
  EXPECT_EQ(m_fiber.Upgrade(0, 0xFF, nullptr, L"x.fw", 0, 1, nullptr, 0), E_FAIL);
}

// The query flag and link of each read, by model, on a sending card without fiber ports: the detection and the
// re-read after a write ask alike.
TEST_F(FiberEngineTest, ReadsAskTheQueryFlagAndLinkOfTheirModel) {
  struct Case {
    uint8_t model;
    std::vector<std::pair<int, int>> detection;  // (query, link) of each main read
    std::pair<int, int> reread;                  // of the first row's re-read
  } cases[] = {
      {1, {{0, 1}, {0, 2}}, {0, 1}}, {2, {{1, 1}, {1, 2}}, {1, 1}}, {3, {{1, 1}, {1, 2}}, {1, 1}},
      {4, {{1, 1}}, {1, 1}},         {7, {{1, 1}}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.model));
    Install({Transceiver(c.model, {1, 2}, 0)});
    ASSERT_EQ(m_fiber.Detect(0, 0xFF), S_OK);
    auto mainReads = [] {
      std::vector<std::pair<int, int>> out;
      for (const auto& r : vyx::sim::FiberReads())
        if (r.item == 0) out.emplace_back(r.query, r.link);
      return out;
    };
    std::vector<std::pair<int, int>> detection = mainReads();
    detection.erase(detection.begin());  // the facade's own read that finds the model
    EXPECT_EQ(detection, c.detection);
    ASSERT_EQ(Upgrade(Pack({1})), S_OK);
    EXPECT_EQ(mainReads().back(), c.reread);
  }
}

// A pack with nothing this transceiver takes (here slot programs, and the model has no slot board) writes
// nothing, says so and sends no command.
TEST_F(FiberEngineTest, APackWithNothingForTheTransceiverWritesNothingAndSaysSo) {
  Install({Transceiver(3, {1, 2}, 0)});
  ASSERT_EQ(m_fiber.Detect(0, 0xFF), S_OK);
  EXPECT_EQ(Upgrade(Pack({83})), ERR_NOIMAGEFORDEVICE) << "slot 4 is model 2's only";
  EXPECT_EQ(m_records[0].status, TS_NOTUPGRADED);
  EXPECT_TRUE(vyx::sim::Jobs().empty());
  EXPECT_TRUE(vyx::sim::FiberCommands().empty()) << "model 3 takes commands 10 and 11, but nothing ran";
}

TEST_F(FiberEngineTest, TextsOfVersionsCountersAndTemperature) {
  SimFiberTransceiver t = Transceiver(2, {1, 2}, 2);
  t.ver = {3, 7, 0};
  t.packets = 0xFFFFFFF0u;
  t.errors = 4294;
  t.tempRaw = 1024;
  Install({t});
  ASSERT_EQ(m_fiber.Detect(0, 0xFF), S_OK);
  EXPECT_EQ(m_fiber.GetVersionText(0).str(), L"DrumoLatZel 3.07(P)");
  EXPECT_EQ(m_fiber.GetVersionText(1).str(), L"DrumoLatZel 3.07(R)");
  EXPECT_EQ(m_fiber.GetPacketCountText(0).str(), L"4294967280") << "big-endian, unsigned";
  EXPECT_EQ(m_fiber.GetErrorCountText(0).str(), L"4294");
  EXPECT_EQ(m_fiber.GetErrorRateText(0).str(), L" 1.00/1000,000");
  EXPECT_EQ(m_fiber.GetTemperatureText(0).str(), L"428.0\u2103");
  EXPECT_EQ(m_fiber.GetFpgaVersionsText(0).str(), L"Main_FPGA:3.07\tSlot1_FPGA:1.00\tSlot2_FPGA:1.00\t");
  EXPECT_EQ(m_fiber.GetVersionText(2).str(), L"") << "an index outside the table";
  BYTE block[kFiberCounterBlockSize];
  EXPECT_EQ(m_fiber.GetCounterBlock(block, 2), E_INVALIDARG);
  ASSERT_EQ(m_fiber.GetCounterBlock(block, 0), S_OK);
  EXPECT_EQ(FiberCounter(block, 4), 4294u);

  t.tempRaw = 0;
  t.model = 1;
  Install({t});
  ASSERT_EQ(m_fiber.Detect(0, 0xFF), S_OK);
  EXPECT_EQ(m_fiber.GetTemperatureText(0).str(), L"-265.0\u2103");
  EXPECT_EQ(m_fiber.GetVersionText(1).str(), L"DrumoMoxVay 3.07(R)");
}

TEST_F(FiberEngineTest, StepsRunInOrderSlotFourOnlyOnModelTwoAndCommandsWhereTheyApply) {
  struct Case {
    uint8_t model;
    uint8_t prePost;
    size_t jobs;
    std::vector<uint8_t> commands;
  } cases[] = {
      {2, 0, 5, {10, 11}},  // main and four slots, commands for model 2
      {4, 1, 4, {10, 11}},  // slot 4 skipped; the flag asks for the commands
      {4, 0, 4, {}},
  };
  for (const Case& c : cases) {
    SimFiberTransceiver t = Transceiver(c.model, {1, 2}, 4);
    t.prePost = c.prePost;
    Install({t});
    ASSERT_EQ(m_fiber.Detect(0, 0xFF), S_OK);
    EXPECT_EQ(Upgrade(Pack({1, 80, 81, 82, 83})), S_OK) << int(c.model);
    EXPECT_EQ(m_records[0].status, TS_SUCCESS);
    const auto& jobs = vyx::sim::Jobs();
    ASSERT_EQ(jobs.size(), c.jobs) << int(c.model);
    for (size_t k = 0; k < jobs.size(); ++k) {
      EXPECT_EQ(jobs[k].kind, static_cast<int>(k)) << "main, then slots in order";
      EXPECT_TRUE(jobs[k].ended) << "every write was awaited";
    }
    std::vector<uint8_t> commands;
    for (const auto& cmd : vyx::sim::FiberCommands()) commands.push_back(cmd.command);
    EXPECT_EQ(commands, c.commands) << int(c.model);
    EXPECT_EQ(Live().subBoards[2].ver.major, 9);
  }
}

TEST_F(FiberEngineTest, ALengthOtherThanExpectedAMissingSlotAndARefusedCheckStopTheRun) {
  Install({Transceiver(3, {1, 2}, 1)});  // model 3: commands around the run
  ASSERT_EQ(m_fiber.Detect(0, 0xFF), S_OK);
  EXPECT_EQ(Upgrade(Pack({1}, 32768)), E_FAIL);
  EXPECT_EQ(m_records[0].status, TS_INVALIDFILE);
  EXPECT_TRUE(vyx::sim::Jobs().empty());

  // Slot 2 is not there: the main program is written, the run stops before any write to slot 2.
  EXPECT_EQ(Upgrade(Pack({1, 81})), E_FAIL);
  EXPECT_EQ(vyx::sim::Jobs().size(), 1u);
  ASSERT_FALSE(vyx::sim::FiberCommands().empty());
  EXPECT_EQ(vyx::sim::FiberCommands().back().command, 10) << "no command after a failed run";

  SimFiberTransceiver refusing = Transceiver(1, {1, 2}, 0);
  refusing.checkAfterWrite = false;
  Install({refusing});
  ASSERT_EQ(m_fiber.Detect(0, 0xFF), S_OK);
  EXPECT_EQ(Upgrade(Pack({1})), E_FAIL);
  EXPECT_EQ(m_records[0].status, TS_VERIFYFAILED);
  ASSERT_EQ(vyx::sim::Jobs().size(), 1u);
  EXPECT_EQ(vyx::sim::Jobs()[0].op, vyx::SimJobOp::FiberWriteAlt);

  vyx::SimFiberTransceiver failing = Transceiver(5, {1, 2}, 0);
  failing.faults = {"write"};
  Install({failing});
  ASSERT_EQ(m_fiber.Detect(0, 0xFF), S_OK);
  EXPECT_LT(Upgrade(Pack({1})), 0);
  EXPECT_EQ(m_records[0].status, TS_WRITEFAILED);
}

TEST_F(FiberEngineTest, TheSecondTransceiverIsVerifiedOnItsOwnLink) {
  SimFiberTransceiver t = Transceiver(1, {1, 2}, 0);
  Install({t});
  ASSERT_EQ(m_fiber.Detect(0, 0xFF), S_OK);
  ASSERT_EQ(m_fiber.GetCount(), 2);
  // Only link 2 answers after the write: the record of entry 2 is checked there.
  vyx::SimFleet fleet = vyx::sim::Fleet();
  fleet.links[0].devices[0].fiber[0].links = {2};
  vyx::sim::InstallFleet(fleet);
  EXPECT_EQ(Upgrade(Pack({1}), 0xFF, 2), S_OK);
  EXPECT_EQ(m_records[0].status, TS_SUCCESS);
}

TEST(FiberBudget, FifteenPerBlockThreeSecondsPer64KiBAndEighteenSeconds) {
  EXPECT_EQ(CDrumoMoxVayFiberManagement::WriteBudgetMs(65536), 24840u);
  EXPECT_EQ(CDrumoMoxVayFiberManagement::WriteBudgetMs(65537), 15u * 257 + 6000 + 18000);
  EXPECT_EQ(CDrumoMoxVayFiberManagement::WriteBudgetMs(1), 15u + 3000 + 18000);
  EXPECT_EQ(FiberErrorRateText(0, 5).str(), L" 0.00/1000,000");
}

}  // namespace
