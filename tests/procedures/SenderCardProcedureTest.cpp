// The Dovra and BrellMotTov procedures through the facade, from packs made with their pack classes.
#include "ProcedureFixture.h"
#include "core/DeviceLock.h"
#include "core/ErrorCodes.h"
#include "core/SenderServices.h"
#include "core/StepCode.h"
#include "packs/FiveSectionFwPacks.h"
#include "packs/FourSectionFwPacks.h"
#include "procedures/sendercards/BrellMotTovManagement.h"
#include "procedures/sendercards/DovraManagement.h"
#include "vyxdevice/WriteRequests.h"

namespace {

using vyx::FleetBuilder;
using vyx::SimMatch;
using vyx::SimVersion;
namespace sim = vyx::sim;

constexpr uint32_t kRate = 8 * 1048576;
constexpr uint32_t kFpgaSize = 65536;

void AddCard(FleetBuilder& b, int model, bool front = true) {
  b.Sender(model, kRate).Arm(0, 0, 256, {1, 0, 10}, 1);
  if (front) b.Arm(160, 0, 4096, {1, 0, 3}, 2);
  b.Fpga(0, 0, kFpgaSize, 8192).Fpga(144, 0, kFpgaSize, 12288);
  if (model == 38) b.Fpga(145, 0, kFpgaSize, 16384);
}

const SimVersion kArmV{2, 1, 41}, kFrontV{2, 2, 42}, kFpga1V{3, 4, 0}, kFpga2V{3, 5, 0};

std::vector<SectionSpec> DovraSections() {
  return {{4, Tagged(5000, kArmV), 1},        {3, Tagged(kFpgaSize, kFpga1V)},
          {6, Tagged(3000, kFrontV), 2},      {11, Tagged(kFpgaSize, kFpga2V)},
          {96, Tagged(kFpgaSize, kFpga2V)}};
}
std::vector<SectionSpec> BrellMotTovSections() {
  return {{4, Tagged(5000, kArmV), 1}, {3, Tagged(kFpgaSize, kFpga1V)}, {6, Tagged(3000, kFrontV), 2},
          {12, Tagged(kFpgaSize, kFpga2V)}};
}

class SenderCardProcedureTest : public ProcedureFixture {
 protected:
  void Fleet(std::initializer_list<int> models, bool front = true) {
    FleetBuilder b;
    for (int m : models) AddCard(b, m, front);
    Install(b.Build());
  }
  std::wstring Pack(int model, std::vector<SectionSpec> sections) {
    return model == 38 ? SavePack<CDovraFileFwPack>("p.fw", sections) : SavePack<CBrellMotTovFileFwPack>("p.fw", sections);
  }
  HRESULT Run(const std::wstring& pack, BYTE index = 255) {
    EXPECT_EQ(facade.EnumTargets(index, records, &count), S_OK);
    return facade.UpgradeAll(&progress, CString(pack), index, records, count);
  }
  std::vector<int> ProgramCodes() const {
    std::vector<int> codes;
    for (const auto& j : sim::Jobs()) codes.push_back(j.op == vyx::SimJobOp::FpgaWrite ? 0 : j.programCode);
    return codes;
  }
  CSenderManagement facade;
};

struct EndToEndCase {
  int model;
  int devices;
  std::vector<int> codes;  // program codes of the jobs in order; 0 = the 32-byte FPGA write
};

class EndToEnd : public SenderCardProcedureTest, public ::testing::WithParamInterface<EndToEndCase> {};

TEST_P(EndToEnd, DevicesReportThePacksVersionsAndGetTheFollowUps) {
  const EndToEndCase& c = GetParam();
  std::vector<int> models(static_cast<size_t>(c.devices), c.model);
  FleetBuilder b;
  for (int m : models) AddCard(b, m);
  Install(b.Build());
  std::wstring pack = Pack(c.model, c.model == 38 ? DovraSections() : BrellMotTovSections());

  ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
  ASSERT_EQ(count, c.devices);
  EXPECT_EQ(facade.CheckPack(CString(pack), 255), 0);
  EXPECT_EQ(facade.UpgradeAll(&progress, CString(pack), 255, records, count), S_OK);

  EXPECT_EQ(ProgramCodes(), c.codes);
  for (int d = 0; d < c.devices; ++d) {
    EXPECT_EQ(records[d].index, d);
    EXPECT_EQ(records[d].status, TS_SUCCESS);
    const auto& card = Device(d);
    EXPECT_EQ(card.arm[0].ver, kArmV);
    EXPECT_EQ(card.arm[1].ver, kFrontV);
    EXPECT_EQ(card.fpga[0].ver.major, kFpga1V.major);
    EXPECT_EQ(card.fpga[0].ver.minor, kFpga1V.minor);
    for (size_t f = 1; f < card.fpga.size(); ++f) EXPECT_EQ(card.fpga[f].ver.minor, kFpga2V.minor);
  }
  // Front ARM (sub-code 2), then Main ARM (0), one command per device, 1500 ms apart.
  const auto& ups = sim::FollowUps();
  ASSERT_EQ(ups.size(), 2u * c.devices);
  for (int d = 0; d < c.devices; ++d) {
    EXPECT_EQ(ups[d].subCode, 2);
    EXPECT_EQ(ups[c.devices + d].subCode, 0);
    EXPECT_EQ(ups[d].target, c.devices == 1 ? 255 : d);
    EXPECT_EQ(ups[d].value, 0x8004000u);
    if (d) {
      EXPECT_EQ(ups[d].startMs, ups[d - 1].startMs + 1500);
    }
  }
  // The page's board list sees the new versions.
  SVersionTable table;
  ASSERT_TRUE(FormatSenderVersions(0, &table, nullptr));
  EXPECT_EQ(table[0], CString(L"2.01(41)"));
  EXPECT_EQ(table[1], CString(L"3.04"));
  EXPECT_EQ(table[5], CString(L"2.02(42)"));
}

INSTANTIATE_TEST_SUITE_P(Models, EndToEnd,
                         ::testing::Values(EndToEndCase{38, 1, {6, 7, 0, 3, 1}}, EndToEndCase{38, 2, {6, 7, 0, 3, 1}},
                                           EndToEndCase{23, 1, {6, 0, 3, 1}}, EndToEndCase{23, 2, {6, 0, 3, 1}}));

TEST_F(SenderCardProcedureTest, DovraFpga3RunsOnlyWithType96AndTakesTheType11Image) {
  Fleet({38});
  auto sections = DovraSections();
  sections.pop_back();  // no type 96
  EXPECT_EQ(Run(Pack(38, sections)), S_OK);
  EXPECT_EQ(ProgramCodes(), (std::vector<int>{6, 0, 3, 1}));

  Fleet({38});
  sections = DovraSections();
  sections.back().image = std::vector<BYTE>(10, 0xEE);  // any bytes open the gate
  EXPECT_EQ(Run(Pack(38, sections)), S_OK);
  ASSERT_EQ(ProgramCodes(), (std::vector<int>{6, 7, 0, 3, 1}));
  EXPECT_EQ(sim::Jobs()[1].receivedCrc, Crc(sections[3].image, kFpgaSize)) << "FPGA3 gets the type-11 image";
  EXPECT_EQ(sim::Jobs()[1].kind, 145);
}

TEST_F(SenderCardProcedureTest, LeadByteOnlyOnDovraMainArm) {
  Fleet({38});
  ASSERT_EQ(Run(Pack(38, DovraSections())), S_OK);
  for (const auto& j : sim::Jobs()) EXPECT_EQ(j.leadByte, j.programCode == 1 ? 1 : 0);
  Fleet({23});
  ASSERT_EQ(Run(Pack(23, BrellMotTovSections())), S_OK);
  for (const auto& j : sim::Jobs()) EXPECT_EQ(j.leadByte, 0);
}

TEST_F(SenderCardProcedureTest, FrontArmSkippedWithoutFrontBoard) {
  Fleet({38}, /*front=*/false);
  EXPECT_EQ(Run(Pack(38, DovraSections())), S_OK);
  EXPECT_EQ(ProgramCodes(), (std::vector<int>{6, 7, 0, 1}));
}

TEST_F(SenderCardProcedureTest, Fpga2SizeMismatchMarksTenThenPartlyFailed) {
  Fleet({38});
  auto sections = DovraSections();
  sections[3].image = Tagged(kFpgaSize + 1, kFpga2V);
  sections.pop_back();
  EXPECT_EQ(Run(Pack(38, sections)), S_OK);
  EXPECT_EQ(ProgramCodes(), (std::vector<int>{0, 3, 1})) << "the remaining steps still run";
  EXPECT_EQ(records[0].status, TS_PARTLYFAILED);
  EXPECT_EQ(watcher.calls.front(), "start 36") << "the mismatch made no watcher call";
}

TEST_F(SenderCardProcedureTest, CountingStyleFailsOnlyWhenEveryStepOfTheClassFailed) {
  struct Case {
    int model;
    size_t sections;
    HRESULT result;
    uint16_t status;
  };
  for (const Case& c : {Case{23, 4, E_FAIL, TS_WRITEFAILED}, Case{23, 3, S_OK, TS_PARTLYFAILED},
                        Case{38, 3, S_OK, TS_PARTLYFAILED}}) {
    SCOPED_TRACE(c.model * 10 + static_cast<int>(c.sections));
    Fleet({c.model});
    sim::FailJob(SimMatch{}, ERR_WRITE, 0.5, -1);
    auto sections = c.model == 38 ? DovraSections() : BrellMotTovSections();
    sections.resize(c.sections);
    EXPECT_EQ(Run(Pack(c.model, sections)), c.result);
    EXPECT_EQ(sim::Jobs().size(), c.sections) << "every present section's step ran";
    EXPECT_EQ(records[0].status, c.status);
  }
}

TEST_F(SenderCardProcedureTest, EnumTargetsOneIndexBeyondTheChain) {
  Fleet({38, 38});
  EXPECT_EQ(facade.EnumTargets(3, records, &count), E_FAIL);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(records[0].index, 3);
  EXPECT_EQ(records[0].status, 0);
}

TEST_F(SenderCardProcedureTest, EnumTargetsAllWithAnotherModelInTheChain) {
  Fleet({38, 23});
  records[1].status = 9;
  EXPECT_EQ(facade.EnumTargets(255, records, &count), ERR_MODELMISMATCH);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(records[1].index, 1);
  EXPECT_EQ(records[1].status, 0);
}

TEST_F(SenderCardProcedureTest, EnumTargetsNeverWritesPastTheCallersArray) {
  FleetBuilder b;
  for (int i = 0; i < 260; ++i) b.Sender(38, kRate).Arm(0, 0, 128);
  Install(b.Build());
  STargetRecord big[256];
  std::memset(big, 0xAB, sizeof big);
  EXPECT_EQ(facade.EnumTargets(255, big, &count), S_OK);
  EXPECT_EQ(count, 255);
  EXPECT_EQ(big[254].index, 254);
  EXPECT_EQ(big[255].index, 0xABAB) << "record 256 untouched";
}

TEST_F(SenderCardProcedureTest, CheckPackComparesMainThenFrontHardware) {
  struct Case {
    BYTE mainHw;
    bool withMain;
    BYTE frontHw;
    int result;
  };
  for (const Case& c : {Case{1, true, 2, 0}, Case{3, true, 2, 3}, Case{1, true, 5, 4}, Case{9, false, 5, 4},
                        Case{9, false, 2, 0}}) {
    Fleet({38});
    std::vector<SectionSpec> s{{6, Tagged(100, kFrontV), c.frontHw}};
    if (c.withMain) s.push_back({4, Tagged(100, kArmV), c.mainHw});
    auto pack = Pack(38, s);
    ASSERT_EQ(facade.EnumTargets(0, records, &count), S_OK);
    EXPECT_EQ(facade.CheckPack(CString(pack), 0), c.result) << int(c.mainHw) << c.withMain << int(c.frontHw);
  }
  EXPECT_EQ(facade.CheckPack(L"/nonexistent.fw", 7), 1) << "no device record";
}

TEST_F(SenderCardProcedureTest, CheckProgramVersionAgreesAcrossTheChain) {
  FleetBuilder b;
  b.Sender(38).Fpga(144, 0, 100, 100, {1, 0, 0}, 4).Sender(38).Fpga(144, 0, 100, 100, {1, 0, 0}, 4);
  Install(b.Build());
  ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
  BYTE model = 0, hw = 0;
  EXPECT_TRUE(facade.CheckProgramVersion(255, 2, TRUE, 144, 0, &model, &hw));
  EXPECT_EQ(model, 38);
  EXPECT_EQ(hw, 4);
  vyx::SimFleet f = sim::Fleet();
  f.links[0].devices[1].fpga[0].hw = 5;
  Install(f);
  ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
  EXPECT_FALSE(facade.CheckProgramVersion(255, 2, TRUE, 144, 0, &model, &hw));
  EXPECT_TRUE(facade.CheckProgramVersion(255, 1, TRUE, 144, 0, &model, &hw)) << "one device: device 0 only";
}

TEST_F(SenderCardProcedureTest, PictureAndDataWritesStoreAndEndWithFailure) {
  Fleet({38, 38});
  ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
  progress.nStep = STEP_LOGO;
  std::wstring picture = WriteFile("logo.bmp", Bmp(160, 200));
  EXPECT_EQ(facade.UploadLogo(&progress, 255, CString(picture), records, count), E_FAIL)
      << "picture kinds never count as confirmed";
  for (int d = 0; d < 2; ++d) EXPECT_EQ(records[d].status, TS_WRITTEN);
  ASSERT_EQ(sim::Jobs().size(), 1u);
  EXPECT_EQ(sim::Jobs()[0].address, 0x90000u);
  EXPECT_EQ(sim::Jobs()[0].length, 64016u);
  EXPECT_EQ(sim::Jobs()[0].budgetMs, 9809u);
  EXPECT_EQ(watcher.calls.front(), "start 84") << "the page's step code";
  EXPECT_TRUE(sim::FollowUps().empty());

  std::vector<BYTE> data(70000, 5);
  EXPECT_EQ(facade.UploadData(&progress, 255, data.data(), 70000, records, count, 0), E_FAIL);
  EXPECT_EQ(sim::Jobs()[1].address, 0x20000u);
  EXPECT_EQ(sim::Jobs()[1].budgetMs, 9u * 274 + 1550u * 2 + 6000);
  EXPECT_EQ(facade.UploadLogo(&progress, 255, L"/nonexistent.png", records, count), E_FAIL);
  EXPECT_EQ(sim::Jobs().size(), 2u) << "an unreadable picture sends nothing";
}

TEST_F(SenderCardProcedureTest, RefusedPictureOrDataStartMarksTheTargetsFailed) {
  Fleet({38, 38});
  std::wstring picture = WriteFile("logo.bmp", Bmp(160, 200));
  std::vector<BYTE> other(4 * kRate, 1), data(1000, 5);
  SProgramWriteRequest busy{};
  busy.pData = other.data();
  busy.nLength = static_cast<uint32_t>(other.size());
  busy.nFlashAddress = 256u << 10;
  busy.nBudgetMs = 600000;
  IDeviceManager* m = GetHwDeviceManager();
  for (bool logo : {true, false}) {
    SCOPED_TRACE(logo ? "picture" : "data");
    ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
    {
      CDeviceLock lock;
      ASSERT_EQ(lock.GetManager()->GetTransfer()->StartProgramWrite(1, &busy), S_OK);
    }
    const size_t jobs = sim::Jobs().size();
    progress.nStep = STEP_LOGO;
    watcher.calls.clear();
    HRESULT hr = logo ? facade.UploadLogo(&progress, 255, CString(picture), records, count)
                      : facade.UploadData(&progress, 255, data.data(), 1000, records, count, 0);
    EXPECT_EQ(hr, vyx::SIM_E_BUSY);
    for (int d = 0; d < 2; ++d) EXPECT_EQ(records[d].status, TS_WRITEFAILED);
    EXPECT_EQ(watcher.calls, (std::vector<std::string>{"start 84", "end 84"})) << "no poll";
    EXPECT_EQ(sim::Jobs().size(), jobs);
    while (!m->IsTaskDone(DEVICE_TASK_ID)) {}
  }
}

}  // namespace

namespace {

// The Dovra table run in the last-result style, as the classes of that style will.
class LastStepDovra final : public CSenderCardManagement {
 public:
  LastStepDovra() : CSenderCardManagement(Model()) {}
  static const SSenderCardModel& Model() {
    static SSenderCardModel m = [] {
      SSenderCardModel copy = CDovraManagement::Steps();
      copy.resultStyle = RESULT_LASTSTEP;
      return copy;
    }();
    return m;
  }

 protected:
  std::unique_ptr<CModelFileFwPack> NewPack() const override { return std::make_unique<CDovraFileFwPack>(); }
};

TEST_F(SenderCardProcedureTest, LastResultStyleNeverShowsAFailedRunAsUpgraded) {
  struct Case {
    bool failFirst;
    bool failLast;
    HRESULT result;
    uint16_t status;
  };
  for (const Case& c : {Case{true, false, S_OK, TS_PARTLYFAILED}, Case{false, true, E_FAIL, TS_VERIFYFAILED},
                        Case{false, false, S_OK, TS_SUCCESS}}) {
    Fleet({38});
    if (c.failFirst) sim::FailJob(SimMatch{-1, -1, 1, 144, -1}, ERR_WRITE);
    if (c.failLast) sim::WithholdConfirm(SimMatch{-1, -1, 0, 0, -1});
    LastStepDovra procedure;
    ASSERT_EQ(procedure.EnumTargets(255, records, &count), S_OK);
    EXPECT_EQ(procedure.UpgradeAll(&progress, CString(Pack(38, DovraSections())), 255, records, count), c.result);
    EXPECT_EQ(records[0].status, c.status) << "the last step's result stays";
  }
  Fleet({38});
  LastStepDovra empty;
  ASSERT_EQ(empty.EnumTargets(255, records, &count), S_OK);
  EXPECT_EQ(empty.UpgradeAll(&progress, CString(Pack(38, {})), 255, records, count), E_FAIL) << "no step ran";
}

}  // namespace
