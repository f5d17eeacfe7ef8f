// The multi-board controllers' procedures through the facade: each class on a device with every board of its
// table, and the frame's gates, alternates, result slots, component statuses and picture.
#include "ControllerFixture.h"
#include "core/ErrorCodes.h"
#include "core/SenderServices.h"
#include "core/StepCode.h"
#include "procedures/controllers/OlvanRikKelManagement.h"
#include "procedures/controllers/OlvanRikManagement.h"
#include "procedures/controllers/TorbelGubManagement.h"
#include "procedures/controllers/TorbelNolIlkManagement.h"
#include "procedures/controllers/TorbelNolManagement.h"
#include "procedures/controllers/TorbelNolOraManagement.h"
#include "vyxdevice/SimFleet.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

using vyx::SimMatch;
using vyx::SimVersion;
namespace sim = vyx::sim;

struct SModelCase {
  int model;
  const SSenderCardModel& steps;
  std::vector<int> stepCodes;  // in run order on the fleet's device, both flags clear
  size_t resultSlots;
};

const SModelCase kModels[] = {
    {28, CTorbelNolOraManagement::Steps(),
     {55, 56, 59, 60, 61, 62, 41, 37, 36, 40, 34, 75, 76, 77, 78, 108, 109}, 13},
    {29, CTorbelNolIlkManagement::Steps(),
     {48, 43, 49, 44, 59, 60, 61, 62, 41, 37, 36, 40, 34, 64, 69, 65, 70, 108, 109, 112, 113}, 21},
    {27, CTorbelNolManagement::Steps(),
     {48, 43, 55, 59, 60, 61, 62, 41, 37, 36, 40, 34, 73, 74, 64, 69, 54, 112, 113}, 20},
    {26, CTorbelGubManagement::Steps(), {73, 74, 54, 59, 60, 41, 37, 35, 40, 34, 108, 109}, 10},
    {25, COlvanRikKelManagement::Steps(), {47, 42, 54, 59, 60, 61, 62, 41, 37, 35, 40, 34}, 9},
    {17, COlvanRikManagement::Steps(), {48, 43, 55, 59, 60, 61, 62, 41, 37, 36, 40, 34, 64, 69, 75, 76, 116, 117}, 19},
};

void PrintTo(const SModelCase& c, std::ostream* os) { *os << "model " << c.model; }

class ControllerProcedureTest : public ControllerFixture {
 protected:
  // A pack of the model's class with every section.
  std::wstring Pack(int model) {
    std::vector<BYTE> types;
    for (const SSectionSlot& s : NewPackOf(model)->Layout().sections) types.push_back(s.type);
    return Pack(model, types);
  }
  // A pack of the model's class with the given sections.
  std::wstring Pack(int model, const std::vector<BYTE>& types, BYTE armHardware = 1, uint32_t armLength = 4096) {
    return SaveControllerPack(NewPackOf(model), model, types, armHardware, armLength);
  }
  static std::unique_ptr<CModelFileFwPack> NewPackOf(int model) {
    switch (model) {
      case 28: return std::make_unique<CTorbelNolOraFileFwPack>();
      case 29: return std::make_unique<CTorbelNolIlkFileFwPack>();
      case 27: case 37: return std::make_unique<CTorbelNolFileFwPack>(27);
      case 26: return std::make_unique<CTorbelGubFileFwPack>();
      case 25: return std::make_unique<COlvanRikKelFileFwPack>();
      default: return std::make_unique<COlvanRikFileFwPack>(17);
    }
  }
  HRESULT Run(const std::wstring& pack, BYTE index = 255) {
    EXPECT_EQ(facade.EnumTargets(index, records, &count), S_OK);
    return facade.UpgradeAll(&progress, CString(pack), index, records, count);
  }
  SVersionTable Versions() const {
    SVersionTable table;
    EXPECT_TRUE(FormatSenderVersions(0, &table, nullptr));
    return table;
  }
};

class EveryBoard : public ControllerProcedureTest, public ::testing::WithParamInterface<SModelCase> {};

TEST_P(EveryBoard, EachBoardTakesItsProgramInTableOrderWithinTheClassesResultSlots) {
  const SModelCase& c = GetParam();
  Install(DeviceOf(c.model));
  std::set<int> slots;
  for (const SSenderCardStep& s : c.steps.steps) slots.insert(s.resultSlot);
  EXPECT_EQ(slots.size(), c.resultSlots);
  EXPECT_EQ(std::count(slots.begin(), slots.end(), -1), 0) << "every row names its result slot";

  const std::wstring pack = Pack(c.model);
  ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
  EXPECT_EQ(facade.CheckPack(CString(pack), 255), CP_FITS);
  EXPECT_EQ(facade.UpgradeAll(&progress, CString(pack), 255, records, count), S_OK);
  EXPECT_EQ(StepCodes(), c.stepCodes);
  EXPECT_EQ(records[0].status, TS_SUCCESS);
  const vyx::SimSenderCard& device = Device(0);
  for (const vyx::SimProgram& p : device.arm) EXPECT_EQ(p.ver, kNew) << "ARM " << p.kind;
  for (const vyx::SimProgram& p : device.fpga) EXPECT_EQ(p.ver.minor, kNew.minor) << "FPGA " << p.kind << "/" << +p.sub;
  // One follow-up command per ARM write.
  const size_t arms = std::count_if(sim::Jobs().begin(), sim::Jobs().end(), [](const auto& j) { return j.table == 0; });
  EXPECT_EQ(sim::FollowUps().size(), arms);
  // The board list reads the new versions from the slot map.
  const SVersionTable table = Versions();
  EXPECT_EQ(table[0], CString(L"2.03(17)"));
  EXPECT_EQ(table[1], CString(L"2.03"));
  EXPECT_EQ(table[5], CString(L"2.03(17)"));
}

INSTANTIATE_TEST_SUITE_P(Classes, EveryBoard, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return "Model" + std::to_string(info.param.model); });

TEST_F(ControllerProcedureTest, OnlyMainArmPresentAndFailingGivesZeroAndPartlyFailed) {
  for (const SModelCase& c : kModels) {
    SCOPED_TRACE(c.model);
    Install(DeviceOf(c.model));
    sim::FailJob(SimMatch{.table = 0, .kind = 0}, ERR_WRITE, 0.5);
    EXPECT_EQ(Run(Pack(c.model, {4})), S_OK) << "E_FAIL needs every result slot failed";
    EXPECT_EQ(StepCodes(), std::vector<int>{STEP_MAINARM});
    EXPECT_EQ(records[0].status, TS_PARTLYFAILED);
    watcher.calls.clear();
  }
}

TEST_F(ControllerProcedureTest, EveryResultSlotFailedGivesEFail) {
  Install(DeviceOf(25));
  sim::FailJob(SimMatch{}, ERR_WRITE, 0.5, -1);
  EXPECT_EQ(Run(Pack(25)), E_FAIL);
  EXPECT_EQ(sim::Jobs().size(), 12u) << "a failed step never stops the run";
  EXPECT_EQ(records[0].status, TS_WRITEFAILED) << "the records keep what the steps set";
}

TEST_F(ControllerProcedureTest, AlternateFlagSendsMainFpga2ToKind64AndShowsItsVersion) {
  for (int model : {28, 17}) {
    SCOPED_TRACE(model);
    Install(DeviceOf(model, [](vyx::SimSenderCard& d) {
      d.flags.altMainFpga2 = 1;
      d.fpga.push_back({.kind = 64, .sub = 0, .hw = 2, .ver = {4, 2, 0}, .size = kFpgaLength, .flashKiB = 20480});
    }));
    SVersionTable before = Versions();
    EXPECT_EQ(before[2], CString(L"4.02")) << "kind 64 fills slot 2; the kind 0/1 entry is ignored";
    EXPECT_EQ(Run(Pack(model, {5})), S_OK);
    EXPECT_EQ(JobKinds(), std::vector<int>{-64}) << "the 32-byte write to FPGA kind 64";
    EXPECT_EQ(StepCodes(), std::vector<int>{STEP_MAINFPGA2});
    EXPECT_EQ(records[0].componentStatus[CI_MAIN_FPGA2], 0) << "no pre-mark on the kind-64 row";
    EXPECT_EQ(Versions()[2], CString(L"2.03"));
    watcher.calls.clear();
  }
  // OlvanRikKel has neither the flag nor kind 64: its ordinary row goes to FPGA 0/1, which the device lacks.
  Install(DeviceOf(25, [](vyx::SimSenderCard& d) {
    d.flags.altMainFpga2 = 1;
    d.fpga.erase(d.fpga.begin() + 1);
    d.fpga.push_back({.kind = 64, .sub = 0, .hw = 2, .ver = {4, 2, 0}, .size = kFpgaLength, .flashKiB = 20480});
  }));
  EXPECT_TRUE(Versions()[2].IsEmpty());
  EXPECT_EQ(Run(Pack(25, {5})), S_OK);
  EXPECT_TRUE(sim::Jobs().empty());
  EXPECT_EQ(records[0].status, TS_PARTLYFAILED) << "the length check against the missing entry fails";
}

TEST_F(ControllerProcedureTest, DpFlagSkipsTheHdmiProgramsAndWritesTheDpCardsTwice) {
  Install(DeviceOf(29, [](vyx::SimSenderCard& d) { d.flags.dpAtHdmi = 1; }));
  EXPECT_EQ(Run(Pack(29, {9, 8, 16, 15, 13, 14, 28, 29})), S_OK);
  EXPECT_EQ(StepCodes(), (std::vector<int>{64, 69, 65, 70, 64, 69, 65, 70}));
  EXPECT_EQ(JobKinds(), (std::vector<int>{48, -48, 49, -49, 16, -16, 17, -17}));
  std::vector<int> codes;
  for (const auto& j : sim::Jobs())
    if (j.op == vyx::SimJobOp::ProgramWrite) codes.push_back(j.programCode);
  EXPECT_EQ(codes, (std::vector<int>{14, 48, 10, 32}));
  EXPECT_EQ(records[0].status, TS_SUCCESS);

  // Flag clear: the HDMI programs go to the HDMI cards and the DP ones only to their own cards.
  Install(DeviceOf(17));
  watcher.calls.clear();
  EXPECT_EQ(Run(Pack(17, {9, 8, 13, 14})), S_OK);
  EXPECT_EQ(JobKinds(), (std::vector<int>{16, -16, 48, -48}));
}

TEST_F(ControllerProcedureTest, CheckPackComparesTheHdmiPositionWithTheDpSectionUnderTheFlag) {
  struct Case {
    int model;
    bool dpAtHdmi;
    BYTE section;      // the section with hardware 9
    BYTE fitting = 0;  // a further section with the device's hardware; 0: none
    int result;
  };
  for (const Case& c : {Case{25, false, 9, 0, CP_MAINHARDWARE}, Case{17, false, 9, 0, CP_MAINHARDWARE},
                        Case{17, false, 13, 0, CP_FITS}, Case{17, true, 13, 0, CP_MAINHARDWARE},
                        Case{17, true, 9, 0, CP_FITS}, Case{27, true, 13, 0, CP_MAINHARDWARE},
                        Case{29, true, 28, 16, CP_MAINHARDWARE}, Case{29, true, 28, 0, CP_FITS},
                        Case{29, false, 16, 28, CP_MAINHARDWARE}, Case{28, false, 4, 0, CP_MAINHARDWARE},
                        Case{26, false, 6, 0, CP_FRONTHARDWARE}}) {
    SCOPED_TRACE(c.model * 1000 + c.dpAtHdmi * 100 + c.section);
    Install(DeviceOf(c.model, [&](vyx::SimSenderCard& d) { d.flags.dpAtHdmi = c.dpAtHdmi; }));
    std::unique_ptr<CModelFileFwPack> pack = NewPackOf(c.model);
    std::vector<BYTE> image(64, 1);
    SSectionHeader h;
    h.length = 64;
    h.hardware = 9;
    ASSERT_TRUE(pack->SetSectionAt(pack->PositionOfType(c.section), h, image.data(), 64));
    h.hardware = 1;
    if (c.fitting) { ASSERT_TRUE(pack->SetSectionAt(pack->PositionOfType(c.fitting), h, image.data(), 64)); }
    const std::wstring path = pf::FromFsPath(m_dir + "/check.fw");
    ASSERT_TRUE(pack->Save(path.c_str()));
    ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
    EXPECT_EQ(facade.CheckPack(CString(path), 255), c.result);
  }
}

TEST_F(ControllerProcedureTest, NetworkLineFillsSlot25OnlyWithTheBlockAndNeverForOlvanRikKel) {
  struct Case {
    int model;
    bool block;
    const wchar_t* slot25;
  };
  for (const Case& c : {Case{28, true, L"Network:1.00(0)\n"}, Case{28, false, L"kept"}, Case{25, true, L"kept"}}) {
    SCOPED_TRACE(c.model);
    Install(DeviceOf(c.model, [&](vyx::SimSenderCard& d) {
      if (c.block) d.network = SimVersion{1, 0, 0};
      else d.network.reset();
    }));
    SVersionTable table;
    table[25] = L"kept";
    ASSERT_TRUE(FormatSenderVersions(0, &table, nullptr));
    EXPECT_EQ(table[25], CString(c.slot25));
  }
}

TEST_F(ControllerProcedureTest, NetworkOutputsAreUngatedSoAMissingOneFailsItsSlot) {
  Install(DeviceOf(28, [](vyx::SimSenderCard& d) {
    std::erase_if(d.fpga, [](const vyx::SimProgram& p) { return p.kind == 147; });
  }));
  EXPECT_EQ(Run(Pack(28, {11, 7})), S_OK);
  EXPECT_EQ(StepCodes(), (std::vector<int>{59, 60, 61, 41})) << "the fourth output fails its length check unseen";
  EXPECT_EQ(records[0].status, TS_PARTLYFAILED);
}

namespace {

// Plugs in another USB link (one beyond the fleet's: none) once the back board's step has ended, just before the
// Main-FPGA2 group reads the device record again.
struct PlugAfterBackFpga : PairingWatcher {
  explicit PlugAfterBackFpga(int usbLink) : link(usbLink) {}
  int OnStepEnd(int step, int item, HRESULT hr, int a, int b) override {
    if (step == STEP_BACKFPGA) sim::PlugUsbLink(link);
    return PairingWatcher::OnStepEnd(step, item, hr, a, b);
  }
  int link;
};

}  // namespace

TEST_F(ControllerProcedureTest, LostRecordAtTheMainFpga2GroupEndsTheRunWithEFail) {
  Install(DeviceOf(27));
  PlugAfterBackFpga unplug(9);
  progress.pWatcher = &unplug;
  EXPECT_EQ(Run(Pack(27, {7, 5, 3, 4})), E_FAIL) << "the back board's success must not pass for the run's";
  EXPECT_EQ(unplug.calls, (std::vector<std::string>{"start 41", "progress", "end 41"}));
  EXPECT_EQ(records[0].status, TS_PARTLYFAILED) << "the programs after the cut were never written";
  progress.pWatcher = &watcher;
}

// The DP-at-HDMI flag is the one the run started with: the Main-FPGA2 group's fresh record chooses only its own row.
TEST_F(ControllerProcedureTest, TheMainFpga2GroupsFreshRecordLeavesTheDpFlagAsItWas) {
  vyx::SimFleet fleet = DeviceOf(27);
  fleet.links.push_back(fleet.links[0]);
  fleet.links[1].devices[0].flags.dpAtHdmi = 1;
  Install(fleet);
  PlugAfterBackFpga replug(1);
  progress.pWatcher = &replug;
  EXPECT_EQ(Run(Pack(27, {7, 5, 13, 14})), S_OK);
  EXPECT_EQ(StepCodes(replug), (std::vector<int>{41, 37, 64, 69})) << "no second DP pass to the HDMI position";
  progress.pWatcher = &watcher;
}

// Asking for all devices of an empty link: TorbelGub counts none and succeeds, OlvanRikKel refuses.
TEST_F(ControllerProcedureTest, AnEmptyLinkGivesNoTargetsOrAFailureByClass) {
  for (auto [model, result] : {std::pair{26, S_OK}, {25, E_FAIL}}) {
    SCOPED_TRACE(model);
    vyx::SimFleet fleet = DeviceOf(model);
    fleet.links[0].devices.clear();
    fleet.links[0].topologyModelId = model;
    Install(fleet);
    std::unique_ptr<CSenderManagement> procedure(model == 26 ? NewSenderCardProcedure<CTorbelGubManagement>(model)
                                                             : NewSenderCardProcedure<COlvanRikKelManagement>(model));
    count = 7;
    EXPECT_EQ(procedure->EnumTargets(255, records, &count), result);
    if (result == S_OK) {
      EXPECT_EQ(count, 0);
    }
    EXPECT_EQ(procedure->EnumTargets(0, records, &count), E_FAIL) << "one device beyond the count";
  }
}

TEST_F(ControllerProcedureTest, ComponentStatusesZeroedByTheClassesThatDoAndSetByTheirFinish) {
  struct Case {
    int model;
    uint16_t untouched;    // a component no step of the run names, after the run
    uint16_t mainArm;      // the main ARM's component after its confirmed write
  };
  // NolOra keeps old statuses but its finish rewrites them all; NolIlk's common finish leaves the pre-mark 2.
  for (const Case& c : {Case{28, 0, TS_SUCCESS}, Case{29, 9, TS_WRITEFAILED}, Case{27, 0, TS_SUCCESS}}) {
    SCOPED_TRACE(c.model);
    Install(DeviceOf(c.model));
    ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
    std::fill(std::begin(records[0].componentStatus), std::end(records[0].componentStatus), 9);
    EXPECT_EQ(facade.UpgradeAll(&progress, CString(Pack(c.model, {4})), 255, records, count), S_OK);
    EXPECT_EQ(records[0].componentStatus[CI_MAIN_ARM], c.mainArm);
    EXPECT_EQ(records[0].componentStatus[CI_BACK_FPGA], c.untouched);
  }
  // Without any step only the zeroing classes clear the statuses.
  for (int model : {28, 27}) {
    Install(DeviceOf(model));
    ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
    std::fill(std::begin(records[0].componentStatus), std::end(records[0].componentStatus), 9);
    EXPECT_EQ(facade.UpgradeAll(&progress, CString(Pack(model, std::vector<BYTE>{})), 255, records, count), S_OK);
    EXPECT_EQ(records[0].componentStatus[CI_HDMI_ARM], model == 28 ? 9 : 0) << model;
  }
  // An unconfirmed program: its component 5, and its step failed, so the record is partly failed.
  Install(DeviceOf(26));
  sim::WithholdConfirm(SimMatch{.table = 1, .kind = 240});
  EXPECT_EQ(Run(Pack(26, {7})), S_OK);
  EXPECT_EQ(records[0].componentStatus[CI_BACK_FPGA], TS_VERIFYFAILED);
  EXPECT_EQ(records[0].status, TS_PARTLYFAILED) << "an FPGA program no target confirmed fails its step";
}

TEST_F(ControllerProcedureTest, OlvanRikMainArmBudgetHasNoPerTargetPart) {
  Install(DeviceOf(17));
  EXPECT_EQ(Run(Pack(17, {4}, 1, 256)), S_OK);
  ASSERT_EQ(sim::Jobs().size(), 1u);
  EXPECT_EQ(sim::Jobs()[0].budgetMs, 13020u);
  ASSERT_EQ(sim::FollowUps().size(), 1u);
  EXPECT_EQ(sim::FollowUps()[0].totalMs, 13020u);
  EXPECT_EQ(sim::FollowUps()[0].startMs, 13020u - 6000u);
  // The other classes keep the common Main ARM budget: 20 + 1000 + 1500 + 6000.
  Install(DeviceOf(28));
  EXPECT_EQ(Run(Pack(28, {4}, 1, 256)), S_OK);
  EXPECT_EQ(sim::Jobs().at(0).budgetMs, 8520u);
  EXPECT_EQ(sim::FollowUps().at(0).startMs, 8520u - 1500u);
}

TEST_F(ControllerProcedureTest, TorbelNolTakesModel37WithThePackOfModel27) {
  vyx::SimFleet fleet = DeviceOf(27, [](vyx::SimSenderCard& d) { d.modelId = 37; });
  fleet.links[0].devices.push_back(fleet.links[0].devices[0]);
  Install(fleet);
  EXPECT_EQ(Run(Pack(27, {4, 43})), S_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(JobKinds(), (std::vector<int>{0, -128})) << "the DVIx2 image goes to kind 128 only";
  EXPECT_EQ(StepCodes(), (std::vector<int>{STEP_MAINARM, 54}));
  EXPECT_EQ(records[1].status, TS_SUCCESS);
  // Both models in one chain are targets of one run.
  fleet.links[0].devices[1].modelId = 27;
  Install(fleet);
  EXPECT_EQ(facade.EnumTargets(255, records, &count), S_OK);
  EXPECT_EQ(count, 2);
}

TEST_F(ControllerProcedureTest, NolIlkGatesThe4In1FpgasByTheFirstOnesSlotAndDvix2ByEach) {
  // No second 4IN1 FPGA: its step still runs, on the first one's slot, and fails its length check.
  Install(DeviceOf(29, [](vyx::SimSenderCard& d) {
    std::erase_if(d.fpga, [](const vyx::SimProgram& p) { return p.kind == 113 || p.kind == 129; });
  }));
  EXPECT_EQ(Run(Pack(29, {43, 44, 45})), S_OK);
  EXPECT_EQ(StepCodes(), (std::vector<int>{108, 112})) << "only the first DVIx2 FPGA is reported";
  EXPECT_EQ(records[0].status, TS_PARTLYFAILED);
}

TEST_F(ControllerProcedureTest, PictureIs480x1024AtTheControllersAddressAndDataGoesTo0x20000) {
  Install(DeviceOf(26));
  const std::wstring bmp = WriteFile("logo.bmp", Bmp(480, 1024));
  ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
  progress.nStep = STEP_LOGO;
  EXPECT_EQ(facade.UploadLogo(&progress, 255, CString(bmp), records, count), E_FAIL) << "nothing to count";
  EXPECT_EQ(records[0].status, TS_WRITTEN);
  ASSERT_EQ(sim::Jobs().size(), 1u);
  EXPECT_EQ(sim::Jobs()[0].length, 983056u);
  EXPECT_EQ(sim::Jobs()[0].address, 0x180000u);
  EXPECT_EQ(sim::Jobs()[0].budgetMs, 65369u);
  EXPECT_EQ(sim::Jobs()[0].programCode, 3);
  EXPECT_EQ(StepCodes(), std::vector<int>{STEP_LOGO});

  std::vector<BYTE> data(3000, 0x5A);
  EXPECT_EQ(facade.UploadData(&progress, 255, data.data(), 3000, records, count, 0), E_FAIL);
  ASSERT_EQ(sim::Jobs().size(), 2u);
  EXPECT_EQ(sim::Jobs()[1].address, 0x20000u);
  EXPECT_EQ(sim::Jobs()[1].length, 3000u);
}

}  // namespace
