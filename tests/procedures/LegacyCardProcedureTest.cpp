// The older sending cards' engine on the simulated category-1 cards: budgets and settle reports, commit records,
// the fixed-address FPGA, the finishes, the run rules and the version texts.
#include "ProcedureFixture.h"
#include "core/ErrorCodes.h"
#include "core/StepCode.h"
#include "packs/ThreeSectionFwPacks.h"
#include "packs/TwoSectionFwPacks.h"
#include "procedures/sendercards/LegacyCardManagement.h"
#include "win32/MessageQueue.h"

#include <algorithm>
#include <cmath>

namespace {

using vyx::FleetBuilder;
using vyx::SimLegacyCommand;
using vyx::SimVersion;
namespace sim = vyx::sim;

constexpr uint32_t kRate = 8 * 1048576;
constexpr int kLegacyTable = vyx::SIM_TABLE_LEGACY;

struct SFinishCall {
  int kind;
  bool context;
  int startMs, totalMs;
  int64_t atMs;
};

// A model class whose finishes are recorded before they run.
template <typename TBase>
class Recording : public TBase {
 public:
  std::vector<SFinishCall> finishes;
  HRESULT FinishUpgrade(int kind, BYTE index, int programKind, int subIndex, STargetRecord* records, int count,
                        SProgressInfo* progress, int startMs, int totalMs) override {
    finishes.push_back({kind, progress != nullptr, startMs, totalMs, pf::NowMs()});
    return TBase::FinishUpgrade(kind, index, programKind, subIndex, records, count, progress, startMs, totalMs);
  }
};

class LegacyCardTest : public ProcedureFixture {
 protected:
  void Cards(uint32_t type, int n, uint32_t fpgaSize = 262144, bool fixed = false) {
    FleetBuilder b;
    for (int i = 0; i < n; ++i) {
      b.LegacySender(type, kRate).LegacyVersions({1, 0, 0}, {1, 0, 1}, 3).LegacyFpga(fpgaSize, fixed);
      if (type == 10 || type == 11) b.LegacyFront({1, 0, 0});
      b.Device().versionText = "Card V%f ARM:%v";
    }
    Install(b.Build());
  }
  HRESULT Run(CSenderManagement& procedure, const std::wstring& pack, BYTE index = 255) {
    EXPECT_EQ(procedure.EnumTargets(index, records, &count), S_OK);
    return procedure.UpgradeAll(&progress, CString(pack), index, records, count);
  }
  std::vector<const vyx::SimLegacyCommand*> Commands(SimLegacyCommand::Kind kind) const {
    std::vector<const vyx::SimLegacyCommand*> out;
    for (const auto& c : sim::LegacyCommands())
      if (c.kind == kind) out.push_back(&c);
    return out;
  }
  // The index of the first progress report equal to done / total, or -1.
  int FirstReport(double done, double total) const {
    for (size_t i = 0; i < watcher.fractions.size(); ++i)
      if (std::fabs(watcher.fractions[i] - done / total) < 1e-6) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(LegacyCardTest, WembraArmBudgetCountsTheTargetsAndItsFinishGetsTheTimes) {
  Cards(10, 2);
  Recording<CWembraManagement> wembra;
  const auto image = Tagged(65537, {1, 7, 9});
  ASSERT_EQ(Run(wembra, SavePack("p.fw", {{4, image, 3}}, CWembraFileFwPack())), S_OK);
  // T = 200 x 257 + 1000 x 2 + 3000 + 1500 x 2 = 59,400; the job ends at 53,400.
  const int first = FirstReport(53700, 59400);
  ASSERT_GE(first, 0);
  for (int i = 1; i < 10; ++i) EXPECT_NEAR(watcher.fractions.at(first + i), (53700.0 + 300 * i) / 59400, 1e-6);
  ASSERT_EQ(wembra.finishes.size(), 1u);
  EXPECT_EQ(wembra.finishes[0].kind, 2);
  EXPECT_TRUE(wembra.finishes[0].context);
  EXPECT_EQ(wembra.finishes[0].startMs, 56400);
  EXPECT_EQ(wembra.finishes[0].totalMs, 59400);
  EXPECT_EQ(watcher.calls.front(), "start 34");
  EXPECT_EQ(records[0].status, TS_SUCCESS);
  EXPECT_EQ(records[1].status, TS_SUCCESS);

  const auto commits = Commands(SimLegacyCommand::Kind::Commit);
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0]->target, 0);
  EXPECT_EQ(commits[0]->crc, Crc(image, image.size()));
  EXPECT_EQ(commits[0]->flash, 0u);
  EXPECT_EQ(commits[0]->length, 65537u);
  const auto verifies = Commands(SimLegacyCommand::Kind::Verify);
  ASSERT_EQ(verifies.size(), 1u);
  EXPECT_EQ(verifies[0]->value, 64u);
  EXPECT_EQ(verifies[0]->word, 0);
  EXPECT_EQ(sim::Fleet().links[0].devices[1].legacy.armVer, (SimVersion{1, 7, 9}));
}

TEST_F(LegacyCardTest, BrellMotZelArmBudgetHasNoCountTermAndItsFinishNoContext) {
  Cards(11, 2);
  Recording<CBrellMotZelManagement> zel;
  ASSERT_EQ(Run(zel, SavePack("p.fw", {{4, Tagged(65537, {1, 7, 9}), 3}}, CBrellMotZelFileFwPack())), S_OK);
  EXPECT_GE(FirstReport(53700, 56400), 0);
  ASSERT_EQ(zel.finishes.size(), 1u);
  EXPECT_FALSE(zel.finishes[0].context);
  EXPECT_EQ(zel.finishes[0].startMs, 0);
  EXPECT_EQ(zel.finishes[0].totalMs, 0);
  EXPECT_EQ(watcher.calls.front(), "start 30");
}

TEST_F(LegacyCardTest, TheSettleTimeBlocksWithoutServingTheQueue) {
  Cards(10, 1);
  CWembraManagement wembra;
  std::vector<int64_t> peeks;
  const int hook = pf::AddPeekHook([&] { peeks.push_back(pf::NowMs()); });
  HRESULT hr = Run(wembra, SavePack("p.fw", {{4, Tagged(200000, {1, 2, 0}), 3}}, CWembraFileFwPack()));
  pf::RemovePeekHook(hook);
  ASSERT_EQ(hr, S_OK);
  const auto commits = Commands(SimLegacyCommand::Kind::Commit);
  const auto verifies = Commands(SimLegacyCommand::Kind::Verify);
  ASSERT_EQ(commits.size(), 1u);
  ASSERT_EQ(verifies.size(), 1u);
  EXPECT_EQ(verifies[0]->atMs - commits[0]->atMs, 3000) << "ten rounds of 300 ms";
  ASSERT_FALSE(peeks.empty()) << "the job's poll serves the queue";
  for (int64_t t : peeks) EXPECT_FALSE(t > commits[0]->atMs && t <= verifies[0]->atMs) << t;
}

TEST_F(LegacyCardTest, DataSettlesTwelveSecondsForAllDevicesAndThreeForOne) {
  struct Case {
    BYTE index;
    int64_t settleMs;
  };
  for (const Case c : {Case{255, 12000}, Case{0, 3000}}) {
    SCOPED_TRACE(c.index);
    Cards(10, 2);
    Recording<CWembraManagement> wembra;
    std::vector<BYTE> data(5000, 0x5A);
    ASSERT_EQ(wembra.EnumTargets(c.index, records, &count), S_OK);
    EXPECT_EQ(wembra.UploadData(&progress, c.index, data.data(), 5000, records, count, 0), S_OK);
    ASSERT_EQ(wembra.finishes.size(), 1u);
    const auto commits = Commands(SimLegacyCommand::Kind::Commit);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0]->target, 3);
    EXPECT_EQ(commits[0]->flash, 0x20000u);
    EXPECT_EQ(wembra.finishes[0].atMs - commits[0]->atMs, c.settleMs);
    EXPECT_EQ(records[0].status, TS_WRITTEN);
    // The first report comes before the first wait: the job's share of the total.
    const double total = c.settleMs + 600.0 * 20 + 1000 + 1550;
    EXPECT_GE(FirstReport(total - c.settleMs, total), 0);
  }
}

TEST_F(LegacyCardTest, PictureReachesExactlyOneAfterItsTenthSettleRound) {
  Cards(11, 1);
  CBrellMotZelManagement zel;
  const std::wstring bmp = WriteFile("logo.bmp", Bmp(160, 128));
  ASSERT_EQ(zel.EnumTargets(0, records, &count), S_OK);
  progress.nStep = STEP_LOGO;
  zel.UploadLogo(&progress, 0, CString(bmp), records, count);
  const int first = FirstReport(99450, 102150);
  ASSERT_GE(first, 0);
  EXPECT_FLOAT_EQ(watcher.fractions.at(first + 9), 1.0f);
  EXPECT_EQ(records[0].status, TS_WRITTEN);
  const auto commits = Commands(SimLegacyCommand::Kind::Commit);
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0]->target, 2);
  EXPECT_EQ(commits[0]->flash, 0x90000u);
  EXPECT_EQ(commits[0]->length, 40976u);
}

TEST_F(LegacyCardTest, BrellMotWritesItsFpgaAtTheFixedAddressWithoutASizeCheck) {
  Cards(7, 1, 1048576, true);
  CBrellMotManagement mot;
  const auto image = Tagged(1000000, {2, 3, 0});
  ASSERT_EQ(Run(mot, SavePack("p.fw", {{3, image, 3}}, CBrellMotFileFwPack(0)), 0), S_OK);
  ASSERT_EQ(sim::Jobs().size(), 1u);
  EXPECT_EQ(sim::Jobs()[0].op, vyx::SimJobOp::LegacyWrite);
  EXPECT_EQ(sim::Jobs()[0].address, 0x2C0000u);
  EXPECT_EQ(sim::Jobs()[0].length, 999424u);
  EXPECT_EQ(sim::Jobs()[0].targetWord, 1);
  const auto commits = Commands(SimLegacyCommand::Kind::Commit);
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0]->target, 4);
  EXPECT_EQ(commits[0]->crc, Crc(image, 999424));
  EXPECT_EQ(commits[0]->length, 999424u);
  EXPECT_EQ(records[0].status, TS_SUCCESS);
  EXPECT_EQ(sim::LegacyCommands().back().kind, SimLegacyCommand::Kind::Final) << "the run ends with the final command";
}

TEST_F(LegacyCardTest, DeviceAndSectionWritesCheckTheSizeFromBothParts) {
  // Part 2 of the size is 1000: a wider read of it would take in the confirmed byte beside it.
  constexpr uint32_t kSize = 262144 + 1000;
  struct Case {
    uint32_t type;
    vyx::SimJobOp op;
  };
  for (const Case c : {Case{6, vyx::SimJobOp::LegacyDeviceWrite}, Case{10, vyx::SimJobOp::LegacySectionWrite}}) {
    SCOPED_TRACE(c.type);
    Cards(c.type, 1, kSize);
    std::unique_ptr<CSenderManagement> p(c.type == 6 ? NewBrellKavManagement(6) : NewWembraManagement(10));
    const auto fpga = Tagged(kSize, {4, 5, 0});
    const std::wstring pack = c.type == 6 ? SavePack("p.fw", {{3, fpga, 3}}, CBrellKavFileFwPack())
                                          : SavePack("p.fw", {{3, fpga, 3}}, CWembraFileFwPack());
    ASSERT_EQ(Run(*p, pack, 0), S_OK);
    ASSERT_EQ(sim::Jobs().size(), 1u);
    EXPECT_EQ(sim::Jobs()[0].op, c.op);
    EXPECT_EQ(sim::Jobs()[0].length, kSize & ~1023u);
    EXPECT_TRUE(Commands(SimLegacyCommand::Kind::Commit).empty()) << "FPGA images are written without commit";
    EXPECT_EQ(records[0].status, TS_SUCCESS);

    // An image one byte longer is refused before any job.
    const auto longer = Tagged(kSize + 1, {4, 5, 0});
    const std::wstring bad = c.type == 6 ? SavePack("p.fw", {{3, longer, 3}}, CBrellKavFileFwPack())
                                         : SavePack("p.fw", {{3, longer, 3}}, CWembraFileFwPack());
    EXPECT_LT(Run(*p, bad, 0), 0);
    EXPECT_EQ(records[0].status, TS_INVALIDFILE);
    EXPECT_EQ(sim::Jobs().size(), 1u);
  }
}

TEST_F(LegacyCardTest, BrellMotZelFailsOnlyWhenEveryStepFailedButNeverLooksUpgradedAfterAFailure) {
  Cards(11, 1);
  CBrellMotZelManagement zel;
  sim::FailJob({-1, -1, kLegacyTable, -1, -1}, E_FAIL, 1.0, -1);
  const auto arm = Tagged(4096, {1, 1, 0});
  EXPECT_EQ(Run(zel, SavePack("p.fw", {{4, arm, 3}}, CBrellMotZelFileFwPack()), 0), S_OK);
  EXPECT_EQ(records[0].status, TS_WRITEFAILED) << "the one program of the run was not written";
  const std::wstring all = SavePack("p.fw", {{4, arm, 3}, {6, Tagged(4096, {1, 1, 0}), 3}, {3, Tagged(262144, {1, 1, 0}), 3}},
                                CBrellMotZelFileFwPack());
  EXPECT_EQ(Run(zel, all, 0), E_FAIL);
  EXPECT_EQ(sim::Jobs().size(), 4u) << "every step runs after a failure";
}

// The ARM and front ARM finishes confirm each card by its own bits: one card that withholds its confirmation
// fails the step but not the cards after it in the chain, and never ends the run upgraded.
TEST_F(LegacyCardTest, EachCardAnswersForItsOwnArmConfirmation) {
  struct Case {
    uint32_t type;
    vyx::SimLegacyTarget target;
    int withheld;
    HRESULT result;  // Wembra stops at its failed step; BrellMotZel fails only when every step did
  };
  using vyx::SimLegacyTarget;
  for (const Case& c : {Case{10, SimLegacyTarget::Arm, 0, E_FAIL}, Case{10, SimLegacyTarget::FrontArm, 1, E_FAIL},
                        Case{11, SimLegacyTarget::Arm, 0, S_OK}, Case{11, SimLegacyTarget::FrontArm, 0, S_OK}}) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(static_cast<int>(c.target)));
    Cards(c.type, 3);
    sim::WithholdConfirm({0, c.withheld, kLegacyTable, static_cast<int>(c.target), -1});
    const BYTE type = c.target == SimLegacyTarget::Arm ? 4 : 6;
    const std::wstring pack = c.type == 10 ? SavePack("p.fw", {{type, Tagged(4096, {1, 1, 0}), 3}}, CWembraFileFwPack())
                                           : SavePack("p.fw", {{type, Tagged(4096, {1, 1, 0}), 3}}, CBrellMotZelFileFwPack());
    std::unique_ptr<CSenderManagement> card(c.type == 10 ? NewWembraManagement(10) : NewBrellMotZelManagement(11));
    EXPECT_EQ(Run(*card, pack), c.result);
    for (int d = 0; d < 3; ++d) EXPECT_EQ(records[d].status, d == c.withheld ? TS_VERIFYFAILED : TS_SUCCESS) << d;
    EXPECT_TRUE(Commands(SimLegacyCommand::Kind::Verify).empty()) << "no verify after an unconfirmed card";
  }
}

// The front board's program: its rates, the target word of its job, commit target 1, the front verify word and a
// finish of kind 3 (with the context and the times only where the budget counts the targets).
TEST_F(LegacyCardTest, FrontArmWriteCommitsAndVerifiesTheFrontBoard) {
  const auto image = Tagged(65537, {2, 4, 0});
  Recording<CWembraManagement> wembra;
  Recording<CBrellMotZelManagement> zel;
  struct Case {
    uint32_t type;
    CSenderManagement& card;
    const std::vector<SFinishCall>& finishes;
    std::wstring pack;
    double total;  // 600 x 257 + 1550 x 2 + 3000, plus 1500 per target on Wembra
    bool context;
  };
  for (const Case& c : {Case{10, wembra, wembra.finishes, SavePack("w.fw", {{6, image, 3}}, CWembraFileFwPack()),
                             163300, true},
                        Case{11, zel, zel.finishes, SavePack("z.fw", {{6, image, 3}}, CBrellMotZelFileFwPack()),
                             160300, false}}) {
    SCOPED_TRACE(c.type);
    Cards(c.type, 2);
    watcher = PairingWatcher();
    ASSERT_EQ(Run(c.card, c.pack), S_OK);
    ASSERT_FALSE(watcher.calls.empty());
    EXPECT_EQ(watcher.calls.front(), "start 40");
    ASSERT_EQ(sim::Jobs().size(), 1u);
    EXPECT_EQ(sim::Jobs()[0].targetWord, 0x0101);
    EXPECT_GE(FirstReport(600.0 * 257 + 1550 * 2 + 300, c.total), 0) << "the first settle round";
    const auto commits = Commands(SimLegacyCommand::Kind::Commit);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0]->target, 1);
    EXPECT_EQ(commits[0]->flash, 0u);
    EXPECT_EQ(commits[0]->crc, Crc(image, image.size()));
    const auto verifies = Commands(SimLegacyCommand::Kind::Verify);
    ASSERT_EQ(verifies.size(), 1u);
    EXPECT_EQ(verifies[0]->word, 0x0100);
    ASSERT_EQ(c.finishes.size(), 1u);
    EXPECT_EQ(c.finishes[0].kind, 3);
    EXPECT_EQ(c.finishes[0].context, c.context);
    EXPECT_EQ(c.finishes[0].startMs, c.context ? static_cast<int>(c.total) - 3000 : 0);
    for (int d = 0; d < 2; ++d) EXPECT_EQ(records[d].status, TS_SUCCESS);
    EXPECT_EQ(sim::Fleet().links[0].devices[1].legacy.frontVer, (SimVersion{2, 4, 0}));
  }
}

// The four finishes on a confirmed card, a record of no device and a card that took no ARM program and carries no
// front fields.
TEST_F(LegacyCardTest, FinishVariantsTreatAMissingRecordEachTheirWay) {
  struct Case {
    uint32_t type;
    std::vector<uint16_t> statuses;
    HRESULT result;
  };
  // Wembra takes a card without the front fields as confirmed; BrellKav stops at the missing record.
  for (const Case& c : {Case{10, {TS_SUCCESS, TS_VERIFYFAILED, TS_SUCCESS}, S_OK},
                        Case{11, {TS_SUCCESS, TS_VERIFYFAILED, TS_VERIFYFAILED}, E_FAIL},
                        Case{7, {TS_SUCCESS, TS_VERIFYFAILED, TS_VERIFYFAILED}, E_FAIL},
                        Case{6, {TS_SUCCESS, TS_NOTUPGRADED, TS_NOTUPGRADED}, E_FAIL}}) {
    SCOPED_TRACE(c.type);
    FleetBuilder b;
    b.LegacySender(c.type, kRate).LegacyVersions({1, 0, 0}, {1, 0, 0}, 3).LegacyFront({1, 0, 0});
    b.LegacySender(c.type, kRate).LegacyVersions({1, 0, 0}, {1, 0, 0}, 3);
    b.Device().legacy.confirmBits = 0;
    Install(b.Build());
    std::unique_ptr<CSenderManagement> card(c.type == 10   ? NewWembraManagement(10)
                                            : c.type == 11 ? NewBrellMotZelManagement(11)
                                            : c.type == 7  ? NewBrellMotManagement(7)
                                                           : NewBrellKavManagement(6));
    STargetRecord finish[3] = {};
    finish[1].index = 9;
    finish[2].index = 1;
    EXPECT_EQ(card->FinishUpgrade(2, 255, 0, 0, finish, 3, nullptr, 0, 0), c.result);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(finish[i].status, c.statuses[i]) << i;
    EXPECT_EQ(Commands(SimLegacyCommand::Kind::Verify).size(), c.result >= 0 ? 1u : 0u);
  }
}

TEST_F(LegacyCardTest, StopAtFirstFailureAndNoFinalCommandAfterIt) {
  Cards(6, 1);
  std::unique_ptr<CSenderManagement> kav(NewBrellKavManagement(6));
  sim::FailJob({-1, -1, kLegacyTable, -1, -1}, E_FAIL);
  const std::wstring pack = SavePack("p.fw", {{4, Tagged(4096, {1, 1, 0}), 3}, {3, Tagged(262144, {1, 1, 0}), 3}},
                                 CBrellKavFileFwPack());
  EXPECT_EQ(Run(*kav, pack, 0), E_FAIL);
  EXPECT_EQ(sim::Jobs().size(), 1u) << "the ARM step does not run after the failed FPGA";
  EXPECT_TRUE(Commands(SimLegacyCommand::Kind::Final).empty());
}

TEST_F(LegacyCardTest, CheckPackComparesEveryProgramTheFactoryPackBrings) {
  Cards(10, 1);
  CWembraManagement wembra;
  const auto img = Tagged(4096, {1, 1, 0});
  EXPECT_EQ(wembra.CheckPack(CString(SavePack("p.fw", {{4, img, 3}, {3, img, 3}, {6, img, 4}}, CWembraFileFwPack())), 0, 3), 1);
  EXPECT_EQ(wembra.CheckPack(CString(SavePack("p.fw", {{4, img, 3}, {3, img, 3}, {6, img, 3}}, CWembraFileFwPack())), 0, 3), 0);
  EXPECT_EQ(wembra.CheckPack(CString(SavePack("p.fw", {{4, img, 3}}, CWembraFileFwPack())), 0, 3), 0);
}

TEST_F(LegacyCardTest, EnumTargetsAndCheckProgramVersionReadTheLegacyRecords) {
  FleetBuilder b;
  b.LegacySender(7, kRate).LegacyVersions({1, 0, 0}, {1, 0, 0}, 2);
  b.LegacySender(47, kRate).LegacyVersions({1, 0, 0}, {1, 0, 0}, 2);
  Install(b.Build());
  CBrellMotManagement mot;
  ASSERT_EQ(mot.EnumTargets(255, records, &count), S_OK);
  EXPECT_EQ(count, 2);
  BYTE model = 0, hw = 0;
  EXPECT_FALSE(mot.CheckProgramVersion(255, 2, 1, 0, 0, &model, &hw)) << "the device types differ";
  EXPECT_TRUE(mot.CheckProgramVersion(1, 2, 1, 0, 0, &model, &hw));
  EXPECT_EQ(model, 47);
  EXPECT_EQ(hw, 2);
  CWembraManagement wembra;
  EXPECT_EQ(wembra.EnumTargets(255, records, &count), ERR_MODELMISMATCH);
}

TEST_F(LegacyCardTest, VersionTextsOfTheBoardListAndTheDeviceRow) {
  FleetBuilder b;
  b.LegacySender(10, kRate).LegacyVersions({2, 0, 0}, {1, 5, 0x0102}, 4).LegacyFront({3, 10, 0});
  b.LegacySender(6, kRate).LegacyVersions({1, 0, 0}, {2, 3, 7}, 1);
  b.Device().versionText = "BrellKav V1.00 ARM:2.03";
  Install(b.Build());
  SVersionTable table;
  ASSERT_TRUE(CLegacyCardManagement::FormatVersions(0, &table, nullptr));
  EXPECT_EQ(table[0], L"1.05(258)");
  EXPECT_EQ(table[1], L" 2.0");
  EXPECT_EQ(table[5], L"3.10");
  CString hw;
  ASSERT_TRUE(CLegacyCardManagement::FormatVersions(0, &table, &hw));
  EXPECT_EQ(table[0], L"1.05(258)(HW:4)");
  EXPECT_EQ(table[5], L"3.10(HW:4)");
  EXPECT_EQ(CLegacyCardManagement::FormatVersionText(1), L"BrellKav V1.00 (ARM: 2.03(7) FPGA: 1.0)");
  EXPECT_EQ(CLegacyCardManagement::FormatVersionText(5), L"");
}

}  // namespace
