// The further single-board sending-card classes through the facade, from packs made with their pack classes.
#include "ProcedureFixture.h"
#include "core/ErrorCodes.h"
#include "core/SenderServices.h"
#include "core/StepCode.h"
#include "core/FileFwPack.h"
#include "procedures/sendercards/NewBrellPozZelManagement.h"
#include "procedures/sendercards/TorbelDilManagement.h"
#include "procedures/sendercards/TorbelLisManagement.h"
#include "procedures/sendercards/TorbelWemManagement.h"
#include "win32/Clock.h"

#include <map>

namespace {

using vyx::FleetBuilder;
using vyx::SimMatch;
using vyx::SimVersion;
namespace sim = vyx::sim;

constexpr uint32_t kRate = 8 * 1048576;
constexpr uint32_t kFpgaSize = 65536;
constexpr uint32_t kMstarSize = 65536;

struct FpgaKey {
  uint16_t kind;
  uint8_t sub;
};

// One device: Main ARM (hardware armHw) and front ARM, the FPGA entries given (hardware fpgaHw), an Mstar entry
// on request; every FPGA takes 64 KiB images.
struct DeviceShape {
  int model;
  std::vector<FpgaKey> fpga;
  BYTE armHw = 1;
  BYTE fpgaHw = 1;
  bool mstar = false;
};

void AddDevice(FleetBuilder& b, const DeviceShape& d) {
  b.Sender(d.model, kRate).Arm(0, 0, 256, {1, 0, 10}, d.armHw).Arm(160, 0, 4096, {1, 0, 3}, 2);
  uint32_t at = 8192;
  for (FpgaKey k : d.fpga) {
    b.Fpga(k.kind, k.sub, kFpgaSize, at, {1, 0, 0}, d.fpgaHw);
    at += 512;
  }
  if (d.mstar) b.Mstar(101, 0, kMstarSize, 16384);
}

const SimVersion kNew{2, 3, 45};

// Sections of the given types: Main ARM (type 4) 5000 bytes with hardware 1, front ARM (6) with hardware 2,
// every other type a 64 KiB FPGA image.
std::vector<SectionSpec> Sections(std::initializer_list<BYTE> types) {
  std::vector<SectionSpec> out;
  for (BYTE t : types) {
    if (t == 4) out.push_back({4, Tagged(5000, kNew), 1});
    else if (t == 6) out.push_back({6, Tagged(3000, kNew), 2});
    else out.push_back({t, Tagged(t == 129 ? kMstarSize : kFpgaSize, kNew, t), 1});
  }
  return out;
}

class SingleBoardTest : public ProcedureFixture {
 protected:
  void Fleet(std::initializer_list<DeviceShape> devices) {
    FleetBuilder b;
    for (const DeviceShape& d : devices) AddDevice(b, d);
    Install(b.Build());
  }
  std::wstring Pack(int model, const std::vector<SectionSpec>& sections) {
    std::unique_ptr<CFileFwPack> made(NewModelPack(0, static_cast<BYTE>(model), 0, 0));
    auto* pack = dynamic_cast<CModelFileFwPack*>(made.get());
    EXPECT_NE(pack, nullptr);
    if (!pack) return {};
    for (const SectionSpec& s : sections) {
      SSectionHeader h;
      h.length = static_cast<uint32_t>(s.image.size());
      h.hardware = s.hardware;
      EXPECT_TRUE(pack->SetSectionAt(pack->PositionOfType(s.type), h, s.image.data(), static_cast<int>(s.image.size())))
          << int(s.type);
    }
    std::wstring path = pf::FromFsPath(m_dir + "/p" + std::to_string(++m_packs) + ".fw");
    EXPECT_TRUE(pack->Save(path.c_str()));
    return path;
  }
  HRESULT Run(const std::wstring& pack, BYTE index = 255) {
    EXPECT_EQ(facade.EnumTargets(index, records, &count), S_OK);
    return facade.UpgradeAll(&progress, CString(pack), index, records, count);
  }
  std::vector<int> StepCodes() const {
    std::vector<int> codes;
    for (const std::string& c : watcher.calls)
      if (c.rfind("start ", 0) == 0) codes.push_back(std::stoi(c.substr(6)));
    return codes;
  }
  const vyx::SimJobRecord& JobOfCode(int programCode) const {
    for (const auto& j : sim::Jobs())
      if (j.op == vyx::SimJobOp::ProgramWrite && j.programCode == programCode) return j;
    ADD_FAILURE() << "no job with program code " << programCode;
    static vyx::SimJobRecord none;
    return none;
  }
  CSenderManagement facade;
  int m_packs = 0;
};

struct OrderCase {
  DeviceShape device;
  std::vector<BYTE> sections;
  std::vector<int> stepCodes;
};

class StepOrder : public SingleBoardTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(StepOrder, EveryDeviceIsUpgradedInTheClassOrder) {
  const OrderCase& c = GetParam();
  Fleet({c.device, c.device});
  std::vector<SectionSpec> sections;
  for (BYTE t : c.sections) sections.push_back(Sections({t})[0]);
  EXPECT_EQ(Run(Pack(c.device.model, sections)), S_OK);
  EXPECT_EQ(StepCodes(), c.stepCodes);
  for (int d = 0; d < 2; ++d) {
    EXPECT_EQ(records[d].status, TS_SUCCESS) << d;
    EXPECT_EQ(Device(d).arm[0].ver, kNew);
  }
  EXPECT_EQ(watcher.results, std::vector<HRESULT>(c.stepCodes.size(), S_OK));
}

const std::vector<FpgaKey> kOne{{0, 0}};

INSTANTIATE_TEST_SUITE_P(
    Classes, StepOrder,
    ::testing::Values(
        // The front board runs only where the current model (set by the factory) names it.
        OrderCase{{150, kOne}, {4, 3, 6}, {33, 34}}, OrderCase{{55, {{0, 0}, {0, 1}}}, {4, 3, 6, 5}, {33, 37, 40, 34}},
        OrderCase{{30, kOne}, {4, 3, 6}, {33, 34}}, OrderCase{{42, kOne}, {4, 3, 6}, {33, 40, 34}},
        OrderCase{{21, kOne, 1}, {4, 3}, {33, 34}}, OrderCase{{61, kOne, 7}, {4, 3}, {33, 34}},
        OrderCase{{22, kOne, 2}, {4, 3}, {33, 34}}, OrderCase{{59, kOne}, {4, 3, 6}, {36, 34, 40}},
        OrderCase{{50, {{0, 0}, {192, 0}, {193, 0}}}, {4, 3, 5, 96, 6}, {36, 37, 38, 34, 40}},
        OrderCase{{51, {{0, 0}, {0, 1}, {192, 0}, {193, 0}}}, {4, 3, 5, 11, 6}, {36, 37, 59, 60, 34, 40}},
        OrderCase{{69, {{0, 0}, {0, 1}, {192, 0}}}, {4, 3, 5, 11, 6}, {36, 37, 59, 34, 40}},
        OrderCase{{19, kOne}, {4, 3, 6}, {33, 40, 34}}, OrderCase{{34, kOne}, {4, 3, 6}, {33, 34}},
        OrderCase{{43, kOne}, {4, 3, 6}, {33, 40, 34}},
        OrderCase{{24, {{0, 0}, {144, 0}}}, {4, 3, 6, 10}, {37, 35, 40, 34}},
        OrderCase{{31, {{0, 0}, {144, 0}}}, {4, 3, 6, 10}, {37, 35, 40, 34}},
        OrderCase{{16, {{0, 0}, {144, 0}, {32, 0}}, 1, 2}, {4, 3, 6, 11, 18}, {37, 36, 40, 34, 73}},
        OrderCase{{63, {{0, 0}, {144, 0}, {32, 0}}, 1, 1}, {4, 3, 6, 11, 18}, {37, 36, 40, 34}},
        OrderCase{{39, {{0, 0}, {144, 0}, {145, 0}, {146, 0}}}, {4, 3, 5, 96, 97, 6}, {36, 37, 38, 34, 40}},
        OrderCase{{49, {{0, 0}, {144, 0}, {145, 0}, {146, 0}}}, {4, 3, 5, 96, 97, 6}, {36, 37, 38, 39, 34, 40}},
        OrderCase{{20, kOne}, {4, 3, 6}, {33, 40, 34}},
        OrderCase{{72, kOne, 1, 1, true}, {4, 3, 6, 129}, {33, 40, 34, 128}}));

TEST_F(SingleBoardTest, FourthMainFpgaOfModel49GoesToKind146) {
  Fleet({{49, {{0, 0}, {144, 0}, {145, 0}, {146, 0}}}});
  auto sections = Sections({97});
  ASSERT_EQ(Run(Pack(49, sections)), S_OK);
  const auto& job = JobOfCode(8);
  EXPECT_EQ(job.kind, 146);
  EXPECT_EQ(job.receivedCrc, Crc(sections[0].image, kFpgaSize));
}

TEST_F(SingleBoardTest, AFailedFpgaBeforeAGoodMainArmIsNoSuccess) {
  for (int model : {150, 55, 42, 22, 19, 34, 20}) {
    SCOPED_TRACE(model);
    Fleet({{model, {{0, 0}, {0, 1}}, 2}, {model, {{0, 0}, {0, 1}}, 2}});
    sim::FailJob(SimMatch{-1, -1, 1, 0, 0}, ERR_WRITE);
    EXPECT_EQ(Run(Pack(model, Sections({4, 3}))), S_OK) << "the Main ARM's result stays the run's";
    for (int d = 0; d < 2; ++d) EXPECT_EQ(records[d].status, TS_PARTLYFAILED);
  }
  // Only an FPGA section whose step fails: its code and the failure mark.
  Fleet({{42, kOne}});
  sim::FailJob(SimMatch{-1, -1, 1, 0, 0}, ERR_WRITE);
  EXPECT_EQ(Run(Pack(42, Sections({3}))), ERR_WRITE);
  EXPECT_EQ(records[0].status, TS_WRITEFAILED);
}

TEST_F(SingleBoardTest, PalloxPictureIs160By156) {
  Fleet({{55, kOne}});
  ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
  progress.nStep = STEP_LOGO;
  std::wstring picture = WriteFile("logo.bmp", Bmp(160, 200));
  facade.UploadLogo(&progress, 255, CString(picture), records, count);
  ASSERT_EQ(sim::Jobs().size(), 1u);
  EXPECT_EQ(sim::Jobs()[0].length, 49936u);
  EXPECT_EQ(sim::Jobs()[0].address, 0x90000u);
  EXPECT_EQ(sim::Jobs()[0].budgetMs, 9314u);
  EXPECT_EQ(records[0].status, TS_WRITTEN);
}

TEST_F(SingleBoardTest, NewBrellPozZelFastModelsTakeTheFastRatesWhateverTheFlag) {
  struct Case {
    int model;
    uint8_t fastByte;
    uint32_t budget;
    uint8_t bytes;
    int32_t countField;
  };
  constexpr uint32_t kMiB = 1048576;
  for (const Case& c : {Case{61, 0, 51805, 0, 1}, Case{61, 1, 51805, 1, 1}, Case{54, 1, 20 * 4096 + 16000 + 7500, 0, 0}}) {
    SCOPED_TRACE(c.model * 10 + c.fastByte);
    FleetBuilder b;
    b.Sender(c.model, kRate).Arm(0, 0, 256, {1, 0, 1}, 2);
    b.Device().flags.fast = c.fastByte;
    Install(b.Build());
    ASSERT_EQ(Run(Pack(c.model, {{4, Tagged(kMiB, kNew), 2}})), S_OK);
    const auto& job = JobOfCode(1);
    EXPECT_EQ(job.budgetMs, c.budget);
    EXPECT_EQ(job.fastBytes[0], c.bytes);
    EXPECT_EQ(job.fastBytes[1], c.bytes);
    EXPECT_EQ(job.countField, c.countField);
  }
}

TEST_F(SingleBoardTest, NewBrellPozFpgaRoutineFollowsTheMainArmHardware) {
  // Program code 0: the 32-byte request; -1: no FPGA write.
  struct Case {
    int model;
    BYTE hw;
    int fpga;
  };
  for (const Case& c : {Case{21, 1, 0}, Case{21, 2, 13}, Case{21, 5, 13}, Case{21, 6, -1}, Case{60, 1, 0},
                        Case{54, 1, 13}, Case{65, 9, 13}, Case{22, 1, 0}, Case{22, 2, 13}, Case{22, 3, -1}}) {
    SCOPED_TRACE(c.model * 100 + c.hw);
    Fleet({{c.model, kOne, c.hw}});
    HRESULT hr = Run(Pack(c.model, {{3, Tagged(kFpgaSize, kNew)}}));
    if (c.fpga < 0) {
      EXPECT_EQ(hr, E_FAIL) << "nothing is written";
      EXPECT_TRUE(sim::Jobs().empty());
      continue;
    }
    EXPECT_EQ(hr, S_OK);
    ASSERT_EQ(sim::Jobs().size(), 1u);
    EXPECT_EQ(sim::Jobs()[0].op, c.fpga ? vyx::SimJobOp::ProgramWrite : vyx::SimJobOp::FpgaWrite);
    if (c.fpga) { EXPECT_EQ(sim::Jobs()[0].programCode, c.fpga); }
  }
}

// A device whose Main-ARM hardware names no FPGA routine cannot take the pack's FPGA program: that step fails
// without a write, and the good Main ARM after it does not make the device look upgraded.
TEST_F(SingleBoardTest, AnFpgaTheDeviceCannotTakeFailsItsStepAndTheDevice) {
  for (auto [model, hw] : {std::pair{21, 6}, {22, 3}, {60, 0}}) {
    SCOPED_TRACE(model);
    Fleet({{model, kOne, static_cast<BYTE>(hw)}});
    watcher = PairingWatcher();
    EXPECT_EQ(Run(Pack(model, Sections({4, 3}))), S_OK) << "the Main ARM's result stays the run's";
    ASSERT_EQ(sim::Jobs().size(), 1u);
    EXPECT_EQ(sim::Jobs()[0].programCode, 1);
    EXPECT_EQ(StepCodes(), (std::vector<int>{33, 34}));
    ASSERT_FALSE(watcher.results.empty());
    EXPECT_EQ(watcher.results[0], E_FAIL);
    EXPECT_EQ(records[0].status, TS_PARTLYFAILED);
  }
}

// A program one device left unconfirmed keeps that device failed after the next step's finish confirms it, while
// the device beside it that took everything ends upgraded.
TEST_F(SingleBoardTest, ADeviceThatLeftAProgramUnconfirmedNeverEndsUpgraded) {
  struct Case {
    const char* name;
    int model;
    int devices;
    uint32_t neverReady;  // TorbelWem: the devices ask for the wait; device 1 reports ready this late (0: at once)
    std::vector<uint16_t> statuses;
  };
  const Case cases[] = {
      {"Wyven", 150, 2, 0, {TS_SUCCESS, TS_PARTLYFAILED}},
      {"BrellVog", 50, 2, 0, {TS_SUCCESS, TS_PARTLYFAILED}},
      {"TorbelWem, one device", 51, 1, 40000, {TS_PARTLYFAILED}},
      {"TorbelWem, two devices", 51, 2, 40000, {TS_SUCCESS, TS_PARTLYFAILED}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FleetBuilder b;
    for (int d = 0; d < c.devices; ++d) {
      AddDevice(b, {c.model, kOne});
      b.Device().flags.fpgaReadyWait = c.neverReady ? 1 : 0;
      b.Device().flags.readyAfterMs = d == c.devices - 1 ? c.neverReady : 0;
    }
    Install(b.Build());
    if (!c.neverReady) sim::WithholdConfirm(SimMatch{0, c.devices - 1, 1, 0, 0});
    EXPECT_EQ(Run(Pack(c.model, Sections({4, 3}))), S_OK);
    for (int d = 0; d < c.devices; ++d) EXPECT_EQ(records[d].status, c.statuses[d]) << d;
  }
}

TEST_F(SingleBoardTest, WaitFpgaReadyLeavesADeviceWithoutTheMainFpgaAlone) {
  FleetBuilder b;
  AddDevice(b, {51, kOne});
  b.Device().flags.fpgaReadyWait = 1;
  AddDevice(b, {51, {{0, 1}}});
  Install(b.Build());
  CTorbelWemManagement wem;
  for (uint16_t i : {0, 1}) {
    records[i] = STargetRecord{};
    records[i].index = i;
    records[i].status = TS_NODEVICEINFO;
  }
  EXPECT_FALSE(wem.WaitFpgaReady(records, 2, nullptr, 0, 30000)) << "the second device never reports ready";
  EXPECT_EQ(records[0].status, TS_WRITTEN);
  EXPECT_EQ(records[1].status, TS_NODEVICEINFO);
}

TEST_F(SingleBoardTest, AFramedMainArmWithoutItsEntryNeverStarts) {
  FleetBuilder b;
  b.Sender(72, kRate).Arm(160, 0, 4096, {1, 0, 3}, 2).Fpga(0, 0, kFpgaSize, 8192);
  Install(b.Build());
  EXPECT_EQ(Run(Pack(72, Sections({4}))), E_FAIL);
  EXPECT_TRUE(watcher.calls.empty()) << "no Main-ARM row for a step that never started";
  EXPECT_TRUE(sim::Jobs().empty());
}

TEST_F(SingleBoardTest, FramedMainArmImages) {
  // Model 21 frames with Main-ARM hardware 5 only; model 72 always, its budget on the framed length.
  struct Case {
    int model;
    BYTE hw;
    uint32_t length;
    bool framed;
    uint32_t budget;
  };
  for (const Case& c : {Case{21, 5, 5000, true, 20 * 20 + 1000 + 7500}, Case{21, 4, 5000, false, 20 * 20 + 1000 + 7500},
                        Case{72, 1, 100000, true, 17320}}) {
    SCOPED_TRACE(c.model * 10 + c.hw);
    Fleet({{c.model, kOne, c.hw, 1, c.model == 72}});
    auto image = Tagged(c.length, kNew);
    ASSERT_EQ(Run(Pack(c.model, {{4, image, c.hw}})), S_OK);
    ASSERT_EQ(sim::Jobs().size(), 1u);
    const auto& job = sim::Jobs()[0];
    EXPECT_EQ(job.framed, c.framed ? 1 : 0);
    EXPECT_EQ(job.length, c.framed ? c.length + 8 : c.length);
    EXPECT_EQ(job.requestCrc, Crc(image, c.length)) << "the image's CRC, not the frame's";
    EXPECT_EQ(job.budgetMs, c.budget);
    EXPECT_EQ(records[0].status, TS_SUCCESS);
    if (c.framed) {
      const auto& stored = *Device(0).images.at(256u << 10).bytes;
      ASSERT_EQ(stored.size(), c.length + 8);
      auto le32 = [&](size_t at) {
        return uint32_t(stored[at]) | uint32_t(stored[at + 1]) << 8 | uint32_t(stored[at + 2]) << 16 |
               uint32_t(stored[at + 3]) << 24;
      };
      EXPECT_EQ(le32(0), c.length);
      EXPECT_TRUE(std::equal(image.begin(), image.end(), stored.begin() + 4));
      EXPECT_EQ(le32(c.length + 4), Crc(image, c.length));
    }
  }
}

TEST_F(SingleBoardTest, TorbelDilFastFlagReachesOnlyTheFramedRequest) {
  FleetBuilder b;
  AddDevice(b, {72, kOne, 1, 1, true});
  b.Device().flags.fast = 1;
  Install(b.Build());
  auto sections = Sections({4, 6, 129});
  ASSERT_EQ(Run(Pack(72, sections)), S_OK);
  for (const auto& job : sim::Jobs()) {
    SCOPED_TRACE(int(job.programCode));
    const bool framed = job.programCode == 1;
    EXPECT_EQ(job.fastBytes[0], framed ? 1 : 0);
    EXPECT_EQ(job.fastBytes[1], framed ? 1 : 0);
  }
  EXPECT_EQ(JobOfCode(1).budgetMs, 20u * 20 + 1000 + 7500) << "normal rates";
  EXPECT_EQ(JobOfCode(112).address, 16384u << 10) << "the Mstar table's address";
  EXPECT_EQ(Device(0).mstar[0].ver, kNew);
  SVersionTable table;
  ASSERT_TRUE(CTorbelDilManagement::FormatVersions(0, &table, nullptr));
  EXPECT_EQ(table[65], CString(L"2.03"));
  EXPECT_EQ(table[0], CString(L"2.03(45)"));
}

TEST_F(SingleBoardTest, TorbelDilMstarOnlyOnModel72AndItsHardwareChecked) {
  // A model-20 device never has its Mstar table searched, even when it reports one.
  Fleet({{20, kOne, 1, 1, true}});
  EXPECT_EQ(Run(Pack(20, Sections({129}))), E_FAIL);
  EXPECT_TRUE(sim::Jobs().empty());
  EXPECT_EQ(watcher.calls.front(), "start 128");

  Fleet({{72, kOne, 1, 1, true}});
  ASSERT_EQ(facade.EnumTargets(0, records, &count), S_OK);
  auto sections = Sections({4, 6, 129});
  EXPECT_EQ(facade.CheckPack(CString(Pack(72, sections)), 0), CP_FITS);
  sections[2].hardware = 3;
  EXPECT_EQ(facade.CheckPack(CString(Pack(72, sections)), 0), CP_MSTARHARDWARE);
  sections[0].hardware = 3;
  EXPECT_EQ(facade.CheckPack(CString(Pack(72, sections)), 0), CP_MAINHARDWARE);
}

TEST_F(SingleBoardTest, BrellVogFastNumbers) {
  constexpr uint32_t kMiB = 1048576;
  FleetBuilder b;
  b.Sender(50, kRate).Arm(0, 0, 256, {1, 0, 1}).Fpga(0, 0, kFpgaSize, 8192).Fpga(192, 0, kMiB, 9216);
  b.Device().flags.fast = 1;
  Install(b.Build());
  ASSERT_EQ(Run(Pack(50, {{4, Tagged(kMiB, kNew)}, {5, Tagged(kMiB, kNew)}})), S_OK);
  EXPECT_EQ(JobOfCode(1).budgetMs, 51805u);
  EXPECT_EQ(JobOfCode(1).fastBytes[0], 1);
  EXPECT_EQ(JobOfCode(192).budgetMs, 103920u) << "never fast";
  EXPECT_EQ(JobOfCode(192).fastBytes[0], 0);
  EXPECT_EQ(JobOfCode(192).countField, 1);

  progress.nStep = STEP_LOGO;
  std::wstring picture = WriteFile("logo.bmp", Bmp(160, 200));
  facade.UploadLogo(&progress, 255, CString(picture), records, count);
  EXPECT_EQ(sim::Jobs().back().budgetMs, 8770u);
  std::vector<BYTE> data(70000, 5);
  facade.UploadData(&progress, 255, data.data(), 70000, records, count, 0);
  EXPECT_EQ(sim::Jobs().back().budgetMs, 9u * 274 + 2000u * 2 + 6011);
}

TEST_F(SingleBoardTest, DataAddressAndBudgetPerClass) {
  struct Case {
    int model;
    int last;
    uint8_t fast;
    uint32_t address;
    uint32_t budget;
  };
  const uint32_t plain = 9u * 274 + 1550u * 2 + 6000, fast = 3u * 274 + 2000u * 2 + 17 + 6000;
  for (const Case& c : {Case{24, 1, 0, 0x00100000, plain}, Case{24, 0, 0, 0x20000, plain}, Case{59, 0, 1, 0x20000, plain},
                        Case{51, 0, 1, 0x20000, fast}, Case{50, 0, 0, 0x20000, plain + 11}}) {
    SCOPED_TRACE(c.model * 10 + c.last);
    FleetBuilder b;
    b.Sender(c.model, kRate).Arm(0, 0, 256);
    b.Device().flags.fast = c.fast;
    Install(b.Build());
    ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
    // The flag is read by UpgradeAll; a run without sections sets it.
    facade.UpgradeAll(&progress, CString(Pack(c.model, {})), 255, records, count);
    std::vector<BYTE> data(70000, 5);
    facade.UploadData(&progress, 255, data.data(), 70000, records, count, c.last);
    ASSERT_EQ(sim::Jobs().size(), 1u);
    EXPECT_EQ(sim::Jobs()[0].address, c.address);
    EXPECT_EQ(sim::Jobs()[0].budgetMs, c.budget);
    EXPECT_EQ(sim::Jobs()[0].fastBytes[0], c.fast);
  }
}

TEST_F(SingleBoardTest, TorbelWemWaitsForTheMainFpga) {
  // Bit 2 comes back readyAfter ms after the write; the wait looks once a second, 30 times.
  struct Case {
    uint8_t wait;
    uint32_t readyAfter;
    uint16_t status;
    int64_t waitedMs;
  };
  for (const Case& c : {Case{1, 5000, TS_SUCCESS, 5000}, Case{1, 40000, TS_VERIFYFAILED, 30000},
                        Case{0, 5000, TS_NOTUPGRADED, 0}}) {
    SCOPED_TRACE(c.readyAfter + c.wait);
    FleetBuilder b;
    AddDevice(b, {51, {{0, 0}}});
    b.Device().flags.fpgaReadyWait = c.wait;
    b.Device().flags.readyAfterMs = c.readyAfter;
    Install(b.Build());
    ASSERT_EQ(Run(Pack(51, Sections({3}))), S_OK);
    ASSERT_EQ(sim::Jobs().size(), 1u);
    EXPECT_EQ(sim::Jobs()[0].budgetMs, 20u * 256 + 1000 + 30000);
    EXPECT_EQ(records[0].status, c.status);
    const int64_t ended = sim::Jobs()[0].endMs;
    EXPECT_GE(pf::NowMs() - ended, c.waitedMs);
    EXPECT_LT(pf::NowMs() - ended, c.waitedMs + 1000);
    EXPECT_EQ(records[0].componentStatus[6], TS_WRITEFAILED) << "pre-marked";
    if (c.status == TS_SUCCESS) {
      // Each pass reports its share of the budget from the start value (budget - 30000), then the end.
      const float budget = 20.0f * 256 + 1000 + 30000;
      std::vector<float> tail(watcher.fractions.end() - 6, watcher.fractions.end());
      for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(tail[k], (budget - 30000 + 1000.0f * (k + 1)) / budget);
      EXPECT_FLOAT_EQ(tail[5], 1.0f);
    }
  }
}

TEST_F(SingleBoardTest, OlvanTebSdiFpgaIsSentWhole) {
  constexpr uint32_t kSdi = 1049000;
  FleetBuilder b;
  b.Sender(16, kRate).Arm(0, 0, 256).Fpga(0, 0, kFpgaSize, 8192, {1, 0, 0}, 2).Fpga(32, 0, kSdi, 9216, {1, 0, 0}, 2);
  Install(b.Build());
  auto image = Tagged(kSdi, kNew);
  ASSERT_EQ(Run(Pack(16, {{18, image}})), S_OK);
  const auto& job = JobOfCode(64);
  EXPECT_EQ(job.length, kSdi);
  EXPECT_EQ(job.requestCrc, Crc(image, kSdi));
  EXPECT_EQ(job.budgetMs, 104960u);
}

TEST_F(SingleBoardTest, CountingStyleWithSomeStepsFailing) {
  Fleet({{24, {{0, 0}, {144, 0}}}});
  sim::FailJob(SimMatch{-1, -1, 1, -1, -1}, ERR_WRITE, 1.0, -1);
  sim::FailJob(SimMatch{-1, -1, 0, 160, -1}, ERR_WRITE, 1.0, -1);
  EXPECT_EQ(Run(Pack(24, Sections({4, 3, 6, 10}))), S_OK);
  EXPECT_EQ(records[0].status, TS_PARTLYFAILED);
}

TEST_F(SingleBoardTest, KesRovPavZeroesTheComponentsFirst) {
  Fleet({{39, kOne}});
  ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
  std::fill(std::begin(records[0].componentStatus), std::end(records[0].componentStatus), 9);
  ASSERT_EQ(facade.UpgradeAll(&progress, CString(Pack(39, Sections({4}))), 255, records, count), S_OK);
  for (int i = 0; i < CI_COUNT; ++i) EXPECT_EQ(records[0].componentStatus[i], i == CI_MAIN_ARM ? TS_WRITEFAILED : 0);
}

TEST_F(SingleBoardTest, BekComparesOnlyAFrontBoardInTheSecondArmEntry) {
  // The front board as the third ARM entry: Bek does not compare it, Mun does.
  for (int model : {19, 43}) {
    FleetBuilder b;
    b.Sender(model, kRate).Arm(0, 0, 256, {1, 0, 0}, 1).Arm(7, 0, 1024).Arm(160, 0, 4096, {1, 0, 0}, 4);
    Install(b.Build());
    ASSERT_EQ(facade.EnumTargets(0, records, &count), S_OK);
    EXPECT_EQ(facade.CheckPack(CString(Pack(model, Sections({4, 6}))), 0), model == 19 ? CP_FITS : CP_FRONTHARDWARE);
  }
}

TEST_F(SingleBoardTest, VersionTextsAndBoardLists) {
  FleetBuilder b;
  b.Sender(30, kRate).Arm(0, 0, 256, {1, 0, 12}).Fpga(0, 0, kFpgaSize, 8192, {2, 5, 0});
  b.Device().versionText = "Lis";
  b.Sender(43, kRate).Arm(0, 0, 256, {1, 5, 12}).Arm(160, 0, 4096, {3, 0, 7}).Fpga(0, 0, kFpgaSize, 8192, {2, 5, 0});
  b.Device().versionText = "Mun";
  Install(b.Build());
  CString text;
  GetSenderProgramVersion(&text, 0);
  EXPECT_EQ(text, CString(L"Lis(ARM: 1.0(12) FPGA: 2.05)"));
  EXPECT_EQ(CTorbelLisManagement::FormatVersionText(1), CString(L"Mun(ARM: 1.05(12) FPGA: 2.05 Front: 3.0(7))"));
  EXPECT_EQ(CNewBrellPozZelManagement::FormatVersionText(1), CString(L"Mun(ARM: 1.05(12) FPGA: 2.05)"));

  FleetBuilder w;
  w.Sender(51, kRate).Arm(0, 0, 256, {1, 0, 1}).Fpga(0, 0, kFpgaSize, 8192, {1, 2, 0}).Fpga(0, 1, kFpgaSize, 8704, {1, 3, 0});
  w.Fpga(192, 4, kFpgaSize, 9216, {1, 4, 0}).Fpga(193, 0, kFpgaSize, 9728, {1, 5, 0}).Network({2, 1, 33});
  Install(w.Build());
  SVersionTable table;
  ASSERT_TRUE(FormatSenderVersions(0, &table, nullptr));
  EXPECT_EQ(table[2], CString(L"1.03"));
  EXPECT_EQ(table[21], CString(L"1.04")) << "any sub-index";
  EXPECT_EQ(table[22], CString(L"1.05"));
  EXPECT_EQ(table[25], CString(L"Network:2.01(33)\n"));
  vyx::SimFleet f = sim::Fleet();
  f.links[0].devices[0].flags.altMainFpga2 = 1;
  Install(f);
  SVersionTable alt;
  ASSERT_TRUE(FormatSenderVersions(0, &alt, nullptr));
  EXPECT_TRUE(alt[2].IsEmpty()) << "the alternate Main-FPGA2 is not the kind-0 entry";
}

}  // namespace
