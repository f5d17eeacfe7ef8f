// The modular processors' engine and its four models against simulated processors, with packs made by the pack
// classes: the per-row pack check, board-group jobs, forced routing, thinned progress, aggregation, picture and
// data writes, and where each model departs.
#include "ProcedureFixture.h"
#include "core/ErrorCodes.h"
#include "core/JobProtocol.h"
#include "core/LibraryText.h"
#include "packs/MapKeyedFwPacks.h"
#include "packs/ModularFwPacks.h"
#include "procedures/sendercards/OlvanMubManagemant.h"
#include "procedures/sendercards/OmbrelManagement.h"
#include "procedures/sendercards/TorbelFalManagement.h"
#include "procedures/sendercards/TorbelJutManagement.h"
#include "vyxdevice/DeviceErrors.h"
#include "vyxdevice/WriteRequests.h"

#include <functional>
#include <map>

namespace {

using vyx::FleetBuilder;
using vyx::SimMatch;
using vyx::SimVersion;
namespace sim = vyx::sim;

constexpr uint32_t kRate = 64 * 1048576;
constexpr int kMiB2 = 2 * 1048576;

// Row-keyed watcher: every OnItemStart is closed by an OnItemEnd of the same keys before the next starts.
struct RowWatcher : IProgressWatcherVS {
  std::vector<std::string> calls;
  std::vector<float> fractions;
  std::vector<int> progressKinds, endKinds;
  std::vector<HRESULT> results;
  std::vector<bool> lockedAtStart;
  std::string open;
  int unpaired = 0;
  static std::string Keys(int a, int b, int c) {
    return std::to_string(a) + "/" + std::to_string(b) + "/" + std::to_string(c);
  }
  int OnItemStart(int a, int b, int c, int) override {
    if (!open.empty()) ++unpaired;
    open = Keys(a, b, c);
    calls.push_back("start " + open);
    lockedAtStart.push_back(sim::IsLocked());
    return 0;
  }
  int OnItemProgress(int a, int b, int c, float f, int kind) override {
    if (open != Keys(a, b, c)) ++unpaired;
    fractions.push_back(f);
    progressKinds.push_back(kind);
    return 0;
  }
  int OnItemEnd(int a, int b, int c, HRESULT hr, int kind) override {
    if (open != Keys(a, b, c)) ++unpaired;
    open.clear();
    calls.push_back("end " + Keys(a, b, c));
    results.push_back(hr);
    endKinds.push_back(kind);
    return 0;
  }
};

// A processor on its own link, selected as the current sender.
class ModularProcedureTest : public ProcedureFixture {
 protected:
  void SetUp() override {
    ProcedureFixture::SetUp();
    SetLibraryTranslator([](LPCWSTR key) { return CString(key); });
    rowProgress.pWatcher = &rows;
  }
  void TearDown() override {
    SetLibraryTranslator({});
    EXPECT_TRUE(rows.open.empty()) << "a row was left open";
    EXPECT_EQ(rows.unpaired, 0);
    ProcedureFixture::TearDown();
  }
  void Use(FleetBuilder& b) {
    Install(b.Build());
    IDeviceManager* m = GetHwDeviceManager();
    SNetDeviceEntry entries[64]{};
    ASSERT_GE(m->EnumNetDevices(entries), 1);
    ASSERT_EQ(m->SelectDevice(entries[0].u32(SNetDeviceEntry::kAddress)), S_OK);
  }
  template <typename Pack, typename... Args>
  std::wstring SaveModularPack(const std::vector<ProgramSection>& sections, Args... args) {
    Pack pack(args...);
    const std::wstring path = pf::FromFsPath(m_dir + "/m" + std::to_string(++m_packs) + ".fw");
    SaveProgramSections(pack, path, sections);
    return path;
  }
  // EnumTargets then CheckPack through the facade; the procedure the factory made.
  CModularManagement& Check(const std::wstring& pack, BYTE index = 255) {
    EXPECT_EQ(facade.EnumTargets(index, records, &count), S_OK);
    EXPECT_EQ(facade.CheckPack(CString(pack), index), 0);
    return *static_cast<CModularManagement*>(facade.GetInner());
  }
  SVersionUpgradeList& Row(int code, int kind, int index = 0) {
    for (SVersionUpgradeList& r : facade.GetInner()->VersionList())
      if (r.nTargetCode == code && r.nProgramKind == kind && r.nProgramIndex == index) return r;
    ADD_FAILURE() << "no row " << code << "/" << kind << "/" << index;
    static SVersionUpgradeList none;
    return none;
  }
  std::vector<const vyx::SimJobRecord*> ModularJobs() const {
    std::vector<const vyx::SimJobRecord*> jobs;
    for (const auto& j : sim::Jobs()) jobs.push_back(&j);
    return jobs;
  }

  CSenderManagement facade;
  RowWatcher rows;
  SProgressInfoVS rowProgress;
  int m_packs = 0;
};

// A TorbelJut processor with a main, a back, a front and two input boards.
void JutProcessor(FleetBuilder& b, uint32_t identity = 0x20003) {
  b.Modular(identity, "", kRate);
  b.Board(1, 240, 0).Program(0, 0, 2048, 0x000000, {1, 7, 0}).Program(1, 0, 2048, 0x200000, {1, 0, 0}, 2);
  b.Board(2, 241, 1).Program(1, 0, 2048, 0x400000, {1, 5, 0}).Program(1, 1, 2048, 0x600000, {1, 5, 0});
  b.Board(6, 248, 2).Program(0, 0, 2047, 0x800000, {1, 0, 0}, 2, 1023);
  b.Board(3, 16, 3).Program(1, 0, 2048, 0xA00000, {1, 5, 0}, 3);
  b.Board(3, 17, 4).Program(1, 0, 2048, 0xC00000, {1, 5, 0});
  b.Board(4, 18, 5).Program(1, 0, 2048, 0xE00000, {1, 5, 0});
}

TEST_F(ModularProcedureTest, EachRowIsCheckedAgainstItsPackProgramWithItsSizeRule) {
  FleetBuilder b;
  JutProcessor(b);
  Use(b);
  const std::wstring pack = SaveModularPack<CTorbelJutFileFwPack>(
      {{5, kMiB2}, {40, kMiB2 - 1}, {2, kMiB2 - 1}, {4, kMiB2, 1}, {96, kMiB2, 1}, {99, kMiB2, 1, 0, 0}}, BYTE{3});
  Check(pack);
  const struct {
    int code, kind, index;
    int state;
    bool selectable;
    const wchar_t* text;  // pack column, or the message when the state is 4
  } cases[] = {
      {241, 1, 0, RS_NONE, true, L"1.07"},                                // exact, 1.05 against 1.07
      {241, 1, 1, RS_ERROR, false, L"IDS_Program_Error_file_lenth_over"}, // exact: one byte short
      {240, 0, 0, RS_UPTODATE, true, L"1.07"},                            // fits one byte short; same version
      {248, 0, 0, RS_ERROR, false, L"IDS_Program_Error_file_lenth_over"}, // hardware and region both wrong
      {16, 1, 0, RS_ERROR, false, L"IDS_Program_Error_hardware_num"},
      {17, 1, 0, RS_NONE, false, L"IDS_Upgrade_List_upgrade_file_none"},  // version 0.00
      {240, 1, 0, RS_NONE, false, L"IDS_Upgrade_List_upgrade_file_none"},  // no check row
      {18, 1, 0, RS_NONE, false, L"IDS_Upgrade_List_upgrade_file_none"},   // no section
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.kind) + "/" + std::to_string(c.index));
    const SVersionUpgradeList& r = Row(c.code, c.kind, c.index);
    EXPECT_EQ(r.nState, c.state);
    EXPECT_EQ(r.bAvailable != 0, c.selectable);
    EXPECT_EQ((c.state == RS_ERROR ? r.strMessage : r.strPack).str(), c.text);
  }
  // The exact rule accepts the full region, the fits rule one byte less as well.
  SVersionUpgradeList row;
  EXPECT_TRUE(CModularManagement::CheckProgramFileA(row, 1, 1, kMiB2, 2048, 0));
  EXPECT_FALSE(CModularManagement::CheckProgramFileA(row, 1, 1, kMiB2 - 1, 2048, 0));
  EXPECT_TRUE(CModularManagement::CheckProgramFileB(row, 1, 1, kMiB2 - 1, 2048, 0));
  EXPECT_FALSE(CModularManagement::CheckProgramFileB(row, 1, 1, kMiB2 + 1, 2047, 1024));
}

TEST_F(ModularProcedureTest, ChosenRowsAreWrittenAsBoardJobsAndTheDevicesReportThePacksVersions) {
  FleetBuilder b;
  JutProcessor(b);
  b.Processor().boards[1].programs[0].forced = 1;
  Use(b);
  const std::wstring pack = SaveModularPack<CTorbelJutFileFwPack>({{5, kMiB2}, {2, 300000}, {96, kMiB2, 3}}, BYTE{3});
  CModularManagement& p = Check(pack);
  p.SelectDifferentVersions();
  ASSERT_EQ(p.UpgradeAll(&rowProgress, CString(pack), 255, records, count), S_OK);
  EXPECT_EQ(records[0].status, TS_SUCCESS);
  // 240 ARM is up to date; the back FPGA goes forced, the input FPGA normally.
  ASSERT_EQ(sim::Jobs().size(), 2u);
  const auto& back = sim::Jobs()[0];
  EXPECT_EQ(back.op, vyx::SimJobOp::ModularForcedWrite);
  EXPECT_EQ(back.address, 0x400000u);
  EXPECT_EQ(back.length, static_cast<uint32_t>(kMiB2));
  EXPECT_EQ(back.pairCount, 1);
  EXPECT_EQ(back.writeKind, MWK_PROGRAM);
  EXPECT_EQ(back.requestCrc, back.receivedCrc);
  EXPECT_EQ(sim::Jobs()[1].op, vyx::SimJobOp::ModularWrite);
  EXPECT_EQ(sim::Jobs()[1].address, 0xA00000u);
  EXPECT_EQ(rows.calls, (std::vector<std::string>{"start 241/1/0", "end 241/1/0", "start 16/1/0", "end 16/1/0"}));
  EXPECT_EQ(rows.results, (std::vector<HRESULT>{S_OK, S_OK}));
  EXPECT_EQ(rows.lockedAtStart, (std::vector<bool>{true, true})) << "the board write holds the lock";
  const auto& boards = sim::Fleet().links[0].modular[0].boards;
  EXPECT_EQ(boards[1].programs[0].ver.minor, 7);
  EXPECT_EQ(boards[3].programs[0].ver.minor, 7);
  EXPECT_EQ(boards[1].programs[1].ver.minor, 5) << "an unselectable row is not written";
}

TEST_F(ModularProcedureTest, OneFailedGroupMarksEveryRecordAndAllFailedLeavesThemAlone) {
  FleetBuilder b;
  for (int i = 0; i < 3; ++i) JutProcessor(b);
  Use(b);
  const std::wstring pack = SaveModularPack<CTorbelJutFileFwPack>({{5, kMiB2}, {96, kMiB2, 3}}, BYTE{3});
  for (bool bothFail : {false, true}) {
    SCOPED_TRACE(bothFail);
    CModularManagement& p = Check(pack);
    p.SelectAll(1);
    sim::ClearFaults();
    sim::FailJob(SimMatch{.table = 4, .kind = 241}, ERR_WRITE);
    if (bothFail) sim::FailJob(SimMatch{.table = 4, .kind = 16}, ERR_CRCVERIFY);
    for (STargetRecord& r : records) r.status = TS_NOTUPGRADED;
    // Without a progress context each job is still waited for before the next starts.
    const HRESULT hr = p.UpgradeAll(nullptr, CString(pack), 255, records, count);
    EXPECT_EQ(hr, bothFail ? E_FAIL : S_OK);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(records[i].status, bothFail ? TS_NOTUPGRADED : TS_PARTLYFAILED) << i;
  }
  // Nothing chosen: no job.
  const size_t jobs = sim::Jobs().size();
  CModularManagement& p = Check(pack);
  p.SelectAll(0);
  EXPECT_EQ(p.UpgradeAll(&rowProgress, CString(pack), 255, records, count), E_FAIL);
  EXPECT_EQ(sim::Jobs().size(), jobs);
}

TEST_F(ModularProcedureTest, AGroupOfSeventyRowsIsSentAsJobsOfSixtyFourAndSix) {
  FleetBuilder b;
  b.Modular(0x20003, "", kRate);
  for (int slot = 0; slot < 70; ++slot) b.Board(3, 16, slot).Program(1, 0, 64, 0x100000, {1, 0, 0});
  b.Processor().rateBytesPerSec = 1048576;
  Use(b);
  const std::wstring pack = SaveModularPack<CTorbelJutFileFwPack>({{96, 65536}}, BYTE{3});
  CModularManagement& p = Check(pack);
  p.SelectAll(1);
  sim::FailJob(SimMatch{.table = 4, .kind = 16}, ERR_WRITE);  // the first job only
  STargetRecord one[1]{};
  EXPECT_EQ(p.UpgradeAll(&rowProgress, CString(pack), 255, one, 1), E_FAIL) << "its one group failed";
  ASSERT_EQ(sim::Jobs().size(), 2u);
  EXPECT_EQ(sim::Jobs()[0].pairCount, 64);
  EXPECT_EQ(sim::Jobs()[1].pairCount, 6);
  EXPECT_EQ(rows.calls.size(), 2u) << "one row start and end for the whole group";
  EXPECT_EQ(rows.results, std::vector<HRESULT>{ERR_WRITE});
  EXPECT_EQ(sim::Fleet().links[0].modular[0].boards[69].programs[0].ver.minor, 7) << "the last six are written";
  float last = 0.0f;
  for (float f : rows.fractions) {
    EXPECT_GT(f, last) << "the row's progress runs on across its jobs";
    last = f;
  }
  EXPECT_LE(last, 1.0f);
}

// A job whose progress follows a script, for the thinning of the reports.
struct ScriptedManager final : IDeviceManager {
  std::vector<float> script;
  size_t at = 0;
  bool Lock() override { return true; }
  void Unlock() override {}
  HRESULT Rescan(int) override { return S_OK; }
  void SetLinkType(int) override {}
  void SetDeviceFamily(int) override {}
  HRESULT SelectDevice(uint32_t) override { return S_OK; }
  int EnumNetDevices(SNetDeviceEntry*) override { return 0; }
  uint32_t GetSelectedDevice() override { return 0; }
  ISenderDevice* GetSender() override { return nullptr; }
  IDeviceList* GetLinkDeviceList() override { return nullptr; }
  IDeviceInfoTable* GetInfoTable() override { return nullptr; }
  IModularDeviceList* GetModularDeviceList() override { return nullptr; }
  ILegacyTransfer* GetLegacyTransfer() override { return nullptr; }
  ITransfer* GetTransfer() override { return nullptr; }
  IModularTransfer* GetModularTransfer() override { return nullptr; }
  IReceiverTransfer* GetReceiverTransfer() override { return nullptr; }
  float GetTaskProgress(int) override { return script[at]; }
  bool IsTaskDone(int) override { return ++at >= script.size(); }
  HRESULT GetTaskResult(int) override { return S_OK; }
  ILegacyInfoTable* GetLegacyInfoTable() override { return nullptr; }
  IReceiverTable* GetReceiverTable() override { return nullptr; }
  IReceiverChannel* GetModuleChannel() override { return nullptr; }
  IPlayBoxStatus* GetPlayBoxStatus() override { return nullptr; }
  IPlayBoxChannel* GetPlayBoxChannel() override { return nullptr; }
  IFiberChannel* GetFiberChannel() override { return nullptr; }
  IFiberTransfer* GetFiberTransfer() override { return nullptr; }
  IFunctionCardTable* GetFunctionCardTable() override { return nullptr; }
  IFunctionCardTransfer* GetFunctionCardTransfer() override { return nullptr; }
};

TEST(ModularJobWait, ProgramWritesReportOnlyRisesOfMoreThanAHundredthPicturesEveryRound) {
  pf::UseVirtualTime();
  RowWatcher w;
  SProgressInfoVS ctx;
  ctx.pWatcher = &w;
  ScriptedManager m;
  m.script = {0.004f, 0.009f, 0.012f, 0.02f};
  EXPECT_EQ(WaitModularJob(&m, &ctx, SModularWait{.nReportKind = 1}), S_OK);
  EXPECT_EQ(w.fractions, (std::vector<float>{0.012f})) << "0.02 - 0.012 does not exceed 0.01";
  EXPECT_EQ(w.progressKinds, std::vector<int>{1});
  w.fractions.clear();
  m.at = 0;
  WaitModularJob(&m, &ctx, SModularWait{.nReportKind = 3, .bThinned = false});
  EXPECT_EQ(w.fractions.size(), 4u);
  // The board write asks whether the job has ended before it reads the progress: the round that finds it ended
  // reports nothing.
  w.fractions.clear();
  m.at = 0;
  m.script = {0.004f, 0.3f, 0.6f};
  EXPECT_EQ(WaitModularJob(&m, &ctx, SModularWait{.nReportKind = 1, .bDoneFirst = true}), S_OK);
  EXPECT_EQ(w.fractions, (std::vector<float>{0.3f, 0.6f}));
  m.at = 0;
  EXPECT_EQ(WaitModularJob(&m, nullptr), S_OK) << "without a context the job is still polled to its end";
  EXPECT_EQ(m.at, m.script.size());
  pf::UseRealTime();
}

TEST_F(ModularProcedureTest, PicturesAndDataGoToEveryPictureBoardAndEveryRecordHearsTheOutcome) {
  FleetBuilder b;
  JutProcessor(b);
  b.Board(3, 22, 6).Program(1, 0, 2048, 0xC00000, {1, 5, 0});
  Use(b);
  const std::wstring logo = WriteFile("logo.bmp", Bmp(100, 50));
  ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
  STargetRecord three[3]{};
  // Three picture boards; the last fails.
  sim::FailJob(SimMatch{.table = 4, .kind = 22}, ERR_WRITE);
  EXPECT_EQ(facade.UploadLogo(&rowProgress, 255, CString(logo), three, 3), ERR_WRITE);
  for (const STargetRecord& r : three) EXPECT_EQ(r.status, TS_TRANSFERFAILED);
  ASSERT_EQ(sim::Jobs().size(), 3u);
  for (const auto& j : sim::Jobs()) {
    EXPECT_EQ(j.op, vyx::SimJobOp::ModularDataWrite);
    EXPECT_EQ(j.writeKind, MWK_PICTURE);
    EXPECT_EQ(j.address, 0x300000u);
    EXPECT_EQ(j.length, 1920016u);
  }
  EXPECT_EQ(rows.progressKinds.front(), 3);
  EXPECT_EQ(rows.endKinds, (std::vector<int>{3, 3, 3}));
  // The first group failing also counts: its code is the result.
  sim::ClearFaults();
  sim::FailJob(SimMatch{.table = 4, .kind = 16}, ERR_ERASE);
  EXPECT_EQ(facade.UploadLogo(&rowProgress, 255, CString(logo), three, 3), ERR_ERASE);
  for (const STargetRecord& r : three) EXPECT_EQ(r.status, TS_TRANSFERFAILED);
  // Data: the caller's bytes at the data address, every record written.
  sim::ClearFaults();
  std::vector<BYTE> data(5000, 9);
  EXPECT_EQ(facade.UploadData(&rowProgress, 255, data.data(), 5000, three, 3, 0), S_OK);
  for (const STargetRecord& r : three) EXPECT_EQ(r.status, TS_WRITTEN);
  const auto& last = sim::Jobs().back();
  EXPECT_EQ(last.writeKind, MWK_DATA);
  EXPECT_EQ(last.address, 0x100000u);
  EXPECT_EQ(last.length, 5000u);
  EXPECT_EQ(facade.UploadLogo(&rowProgress, 255, CString(m_dir.c_str()) + L"/none.bmp", three, 3), E_FAIL);
}

TEST_F(ModularProcedureTest, TorbelJutTakesOnly0x20004AsASingleTarget) {
  FleetBuilder b;
  JutProcessor(b, 0x20003);
  JutProcessor(b, 0x20003);
  JutProcessor(b, 0x20004);
  Use(b);
  for (STargetRecord& r : records) r.index = 99;
  EXPECT_EQ(facade.EnumTargets(255, records, &count), ERR_MODELMISMATCH);
  EXPECT_EQ(count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(records[i].index, i);
  for (BYTE i = 0; i < 3; ++i) {
    EXPECT_EQ(facade.EnumTargets(i, records, &count), S_OK) << int(i);
    EXPECT_EQ(count, 1);
  }
  EXPECT_EQ(facade.EnumTargets(3, records, &count), E_FAIL) << "beyond the last device";
}

// With all devices the version check wants one model and one hardware number of the main board's program; a
// device without that program passes.
TEST_F(ModularProcedureTest, VersionCheckOfAllDevicesWantsOneIdentityAndOneHardware) {
  struct Case {
    const char* name;
    uint32_t secondIdentity;
    std::function<void(vyx::SimModularDevice&)> change;
    bool agree;
  };
  const Case cases[] = {
      {"alike", 0x20003, nullptr, true},
      {"another identity", 0x20002, nullptr, false},
      {"other hardware", 0x20003, [](vyx::SimModularDevice& d) { d.boards[0].programs[1].hw = 3; }, false},
      {"no such program", 0x20003, [](vyx::SimModularDevice& d) { d.boards[0].programs.resize(1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FleetBuilder b;
    JutProcessor(b);
    JutProcessor(b, c.secondIdentity);
    if (c.change) c.change(b.Processor());
    Use(b);
    ASSERT_EQ(facade.EnumTargets(0, records, &count), S_OK);
    BYTE model = 0, hardware = 0;
    EXPECT_EQ(facade.CheckProgramVersion(255, 2, TRUE, 240, 0, &model, &hardware), c.agree);
    EXPECT_EQ(model, 3);
    EXPECT_EQ(hardware, 2) << "the first device's main FPGA";
  }
}

// CheckPack answers 1 without a modular device list, and OlvanMub also without the identity of its device.
TEST_F(ModularProcedureTest, CheckPackWithoutTheDevicesAnswersOne) {
  const std::wstring pack = SaveModularPack<CTorbelJutFileFwPack>({{96, kMiB2, 3}}, BYTE{3});
  FleetBuilder sender;
  sender.SenderLink(1);
  sender.Sender(38, kRate);
  Install(sender.Build());
  std::unique_ptr<CSenderManagement> jut(NewTorbelJutManagement(0x20003));
  EXPECT_EQ(jut->CheckPack(CString(pack), 255), CP_NODEVICE) << "the current sender is no processor";
  FleetBuilder b;
  b.Modular(0x20002, "", kRate).Board(1, 240, 0).Program(0, 0, 2048, 0x000000, {1, 0, 0});
  Use(b);
  std::unique_ptr<CSenderManagement> mub(NewOlvanMubManagemant(0x20002));
  EXPECT_EQ(mub->CheckPack(CString(pack), 0), CP_FITS);
  EXPECT_EQ(mub->CheckPack(CString(pack), 5), CP_NODEVICE) << "no identity for the fifth device";
}

TEST_F(ModularProcedureTest, TorbelFalTakesOnlyItsOwnIdentityAndChecksRkRows) {
  FleetBuilder b;
  b.Modular(0x20006, "", kRate);
  b.Board(1, 240, 0).Program(2, 1, 1024, 0x100000, {1, 0, 0}).Program(2, 0, 1024, 0x200000, {1, 0, 0}, 4);
  b.Modular(0x20005, "", kRate).Board(1, 240, 0).Program(2, 1, 1024, 0x100000);
  Use(b);
  EXPECT_EQ(facade.EnumTargets(255, records, &count), ERR_MODELMISMATCH);
  const std::wstring pack = SaveModularPack<CTorbelFalFileFwPack>({{181, 1024 * 1024}, {176, 1000, 4}});
  Check(pack, 0);
  EXPECT_EQ(Row(240, 2, 1).bAvailable, 1) << "RK index 1 fits program 181";
  EXPECT_EQ(Row(240, 2, 0).bAvailable, 1) << "another RK index fits program 176";
  BYTE model = 0, hardware = 0;
  EXPECT_TRUE(facade.CheckProgramVersion(0, 1, FALSE, 240, 0, &model, &hardware));
  EXPECT_EQ(model, 6);
  EXPECT_EQ(hardware, 1) << "without the FPGA flag an RK row serves";
}

TEST_F(ModularProcedureTest, OlvanMubWritesWithoutTheLockCopiesTheFlagAndRefusesUnplaceableTargets) {
  FleetBuilder b;
  b.Modular(0x20002, "", kRate);
  b.Processor().flag212 = 0x5A;
  b.Board(1, 240, 0).Program(0, 0, 2048, 0x000000, {1, 0, 0});
  b.Board(3, 17, 1).Program(1, 0, 2048, 0x200000, {1, 0, 0});
  Use(b);
  const std::wstring pack = SaveModularPack<COlvanMubFileFwPack>({{2, 70000}, {99, kMiB2}});
  CModularManagement& p = Check(pack);
  EXPECT_EQ(Row(17, 1).bFlag, 0x5A);
  EXPECT_EQ(Row(17, 1).bAvailable, 1);
  p.SelectAll(1);
  ASSERT_EQ(p.UpgradeAll(&rowProgress, CString(pack), 255, records, count), S_OK);
  EXPECT_EQ(rows.lockedAtStart, (std::vector<bool>{false, false}));
  for (int kind : rows.progressKinds) EXPECT_EQ(kind, 1);
  EXPECT_EQ(sim::Fleet().links[0].modular[0].boards[1].programs[0].ver.minor, 7);
  // A board whose code lies below the inputs has no image: no job.
  SBoardUpgradeGroup group;
  group.pairs.push_back({0, 1});
  group.nTargetCode = 10;
  group.nProgramKind = 1;
  const size_t jobs = sim::Jobs().size();
  EXPECT_EQ(p.UpgradeBoard(&rowProgress, group, CString(pack)), E_FAIL);
  EXPECT_EQ(sim::Jobs().size(), jobs);
}

TEST_F(ModularProcedureTest, OmbrelChoosesItsProgramAndTakesNoPictures) {
  FleetBuilder b;
  b.Modular(0x20008, "", kRate);
  b.Board(1, 240, 0).Program(0, 0, 1024, 0x000000, {1, 0, 0}).Program(1, 0, 2048, 0x100000, {1, 0, 0});
  b.Board(3, 129, 1).Program(1, 0, 1024, 0x400000, {1, 0, 0});
  Use(b);
  const std::wstring pack = SaveModularPack<COmbrelFileFwPack>({{2, 5000}, {104, 1024 * 1024}});
  CModularManagement& p = Check(pack);
  EXPECT_EQ(Row(240, 1).strPack.str(), L"IDS_Upgrade_List_upgrade_file_none") << "240 FPGA has no row";
  p.SelectAll(1);
  ASSERT_EQ(p.UpgradeAll(&rowProgress, CString(pack), 255, records, count), S_OK);
  ASSERT_EQ(sim::Jobs().size(), 2u);
  EXPECT_EQ(sim::Jobs()[0].length, 5000u);
  EXPECT_EQ(sim::Jobs()[1].length, 1024u * 1024u);
  EXPECT_EQ(sim::Jobs()[1].requestCrc, sim::Jobs()[1].receivedCrc);
  const std::wstring logo = WriteFile("logo.bmp", Bmp(10, 10));
  EXPECT_EQ(facade.UploadLogo(&rowProgress, 255, CString(logo), records, 1), E_FAIL);
  EXPECT_EQ(sim::Jobs().size(), 2u);
}

TEST_F(ModularProcedureTest, TheEstimateGivesNoLengthToAnOlvanMubBoardOutsideTheInputs) {
  FleetBuilder b;
  b.Modular(0x20002, "", kRate);
  b.Board(3, 17, 1).Program(1, 0, 64, 0x200000, {1, 0, 0});
  Use(b);
  const std::wstring pack = SaveModularPack<COlvanMubFileFwPack>({{99, 65536}});
  CModularManagement& p = Check(pack);
  p.SelectAll(1);
  int ms = 0, n = 0;
  p.EstimateUpgradeTime(&ms, &n, CString(pack));
  EXPECT_EQ(ms, 35536);
  SVersionUpgradeList below = p.VersionList()[0];
  below.nTargetCode = 10;
  p.VersionList()[0] = below;
  p.EstimateUpgradeTime(&ms, &n, CString(pack));
  EXPECT_EQ(n, 1);
  EXPECT_EQ(ms, 0);
}

}  // namespace
