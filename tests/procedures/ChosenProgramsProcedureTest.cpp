// The controllers that write the programs chosen in the version dialog (TorbelNolAce and the four-input
// processors) through the facade: the selection gates, the DP-at-HDMI pass chosen by the HDMI codes, the ungated
// network group, the enumeration, the version rows and the 480 x 2000 picture.
#include "ControllerFixture.h"
#include "core/ErrorCodes.h"
#include "core/SenderServices.h"
#include "core/StepCode.h"
#include "core/VersionList.h"
#include "packs/ControllerFwPacks.h"
#include "procedures/controllers/OlvanRikGrandManagement.h"
#include "procedures/controllers/TorbelNolAceManagement.h"
#include "sender/VersionProgramRows.h"
#include "vyxdevice/SimFleet.h"

#include <algorithm>
#include <functional>

namespace {

using vyx::SimMatch;
using vyx::SimVersion;
namespace sim = vyx::sim;

constexpr int kNolAce = 46, kGrand = 35;

std::unique_ptr<CModelFileFwPack> NewPackOf(int model) {
  if (model == kNolAce) return std::make_unique<CTorbelNolAceFileFwPack>();
  return std::make_unique<COlvanRikGrandFileFwPack>(0);
}

class ChosenProgramsTest : public ControllerFixture {
 protected:
  // A pack of the model's class with the given section types (every section when empty).
  std::wstring Pack(int model, std::vector<BYTE> types = {}, BYTE hardware = 1) {
    std::unique_ptr<CModelFileFwPack> pack = NewPackOf(model);
    if (types.empty())
      for (const SSectionSlot& s : pack->Layout().sections) types.push_back(s.type);
    return SaveControllerPack(std::move(pack), model, types, hardware);
  }
  // Enumerates all devices, then hands the procedure the codes as the version dialog does.
  HRESULT Run(const std::wstring& pack, const std::vector<int>& codes) {
    EXPECT_EQ(facade.EnumTargets(255, records, &count), S_OK);
    Choose(codes);
    return facade.UpgradeAll(&progress, CString(pack), 255, records, count);
  }
  void Choose(const std::vector<int>& codes) {
    CSenderManagement* inner = facade.GetInner();
    ASSERT_NE(inner, nullptr);
    inner->GetSelection() = SUpgradeSelection{};
    for (int code : codes) SetProgramSelected(&inner->GetSelection(), code, 1);
  }
  static std::vector<int> AllCodes(int model) {
    std::vector<int> codes;
    for (const SVersionProgramRow& row : VersionProgramRowsOf(model)) codes.push_back(row.code);
    return codes;
  }
};

TEST_F(ChosenProgramsTest, EverythingChosenRunsTheClassesOrderAndAMissingBoardFailsOnlyItsSlot) {
  struct Case {
    int model;
    std::vector<int> started;  // on the fleet's device, both flags clear
  };
  const Case cases[] = {
      {kNolAce, {48, 43, 49, 44, 52, 55, 59, 60, 61, 62, 41, 64, 69, 65, 70, 37, 36, 40, 34, 108, 112, 116}},
      // The DP ARM rows of the cards the device lacks start and fail at their address lookup.
      {kGrand, {48, 43, 49, 44, 50, 51, 55, 59, 60, 61, 62, 41, 64, 69, 65, 66, 67, 75, 37, 36, 40, 34, 94, 108, 112,
                120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Install(DeviceOf(c.model));
    watcher.calls.clear();
    EXPECT_EQ(Run(Pack(c.model), AllCodes(c.model)), S_OK);
    EXPECT_EQ(StepCodes(), c.started) << "the boards the device lacks fail before their step starts";
    EXPECT_EQ(records[0].status, TS_PARTLYFAILED);
    for (const vyx::SimProgram& p : Device(0).arm) EXPECT_EQ(p.ver, kNew) << "ARM " << p.kind;
  }
}

TEST_F(ChosenProgramsTest, NothingChosenRunsNothingButTheFourInputProcessorsNetworkOutputs) {
  for (int model : {kNolAce, kGrand}) {
    SCOPED_TRACE(model);
    Install(DeviceOf(model));
    ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
    std::fill(std::begin(records[0].componentStatus), std::end(records[0].componentStatus), 9);
    EXPECT_EQ(facade.UpgradeAll(&progress, CString(Pack(model)), 255, records, count), S_OK);
    EXPECT_EQ(JobKinds(), model == kNolAce ? std::vector<int>{} : (std::vector<int>{144, 145, 146, 147}));
    EXPECT_EQ(records[0].componentStatus[CI_MAIN_ARM], 0) << "zeroed before the first row";
    EXPECT_EQ(records[0].componentStatus[CI_NETWORK], model == kNolAce ? 0 : TS_WRITEFAILED)
        << "the first output's pre-mark stays: the common finish sets no component";
  }
}

TEST_F(ChosenProgramsTest, DpFlagSendsTheDpImagesToTheirOwnCardsThenToTheHdmiPositionsChosenByTheHdmiCodes) {
  for (int model : {kNolAce, kGrand}) {
    SCOPED_TRACE(model);
    Install(DeviceOf(model, [](vyx::SimSenderCard& d) { d.flags.dpAtHdmi = 1; }));
    // The HDMI1 sections are there too, and are not written under the flag.
    EXPECT_EQ(Run(Pack(model, {9, 8, 13, 14}), {43, 48, 64, 69}), S_OK);
    EXPECT_EQ(JobKinds(), (std::vector<int>{48, -48, 16, -16}));
    std::vector<int> programs;
    for (const auto& j : sim::Jobs())
      if (j.op == vyx::SimJobOp::ProgramWrite) programs.push_back(j.programCode);
    EXPECT_EQ(programs, (std::vector<int>{14, 10}));
    EXPECT_EQ(records[0].status, TS_SUCCESS);
  }
  // Flag clear: the same choice writes the HDMI images to the HDMI cards.
  Install(DeviceOf(kNolAce));
  EXPECT_EQ(Run(Pack(kNolAce, {9, 8, 13, 14}), {43, 48, 64, 69}), S_OK);
  EXPECT_EQ(JobKinds(), (std::vector<int>{16, -16, 48, -48}));
}

TEST_F(ChosenProgramsTest, AlternateMainFpga2OnlyForTorbelNolAceAndTheProcessorsWriteKind80) {
  Install(DeviceOf(kNolAce, [](vyx::SimSenderCard& d) {
    d.flags.altMainFpga2 = 1;
    d.fpga.at(1) = {.kind = 64, .sub = 0, .hw = 2, .ver = {1, 0, 0}, .size = kFpgaLength, .flashKiB = 20480};
  }));
  EXPECT_EQ(Run(Pack(kNolAce, {5}), {37}), S_OK);
  EXPECT_EQ(JobKinds(), std::vector<int>{-64});
  Install(DeviceOf(kNolAce));
  EXPECT_EQ(Run(Pack(kNolAce, {5}), {37}), S_OK);
  ASSERT_EQ(sim::Jobs().size(), 1u);
  EXPECT_EQ(sim::Jobs()[0].programCode, 5);
  EXPECT_EQ(sim::Jobs()[0].sub, 1);
  EXPECT_EQ(records[0].componentStatus[CI_MAIN_FPGA2], 0) << "no pre-mark";
  Install(DeviceOf(kGrand, [](vyx::SimSenderCard& d) { d.flags.altMainFpga2 = 1; }));
  EXPECT_EQ(Run(Pack(kGrand, {5}), {37}), S_OK);
  EXPECT_EQ(JobKinds(), std::vector<int>{80}) << "the processors have no alternate";
  EXPECT_EQ(sim::Jobs()[0].programCode, 80);
}

TEST_F(ChosenProgramsTest, AnUnconfirmedSecondDvix2WriteFailsItsSlot) {
  for (int model : {kNolAce, kGrand}) {
    SCOPED_TRACE(model);
    Install(DeviceOf(model, [](vyx::SimSenderCard& d) {
      d.fpga.back() = {.kind = 129, .sub = 0, .hw = 2, .ver = {1, 0, 0}, .size = kFpgaLength, .flashKiB = 30720};
    }));
    sim::WithholdConfirm(SimMatch{.table = 1, .kind = 129});
    EXPECT_EQ(Run(Pack(model, {43, 4}), {108, 109, 34}), S_OK);
    EXPECT_EQ(JobKinds(), (std::vector<int>{0, -128, -129}));
    // An FPGA write no target confirmed fails its step, so both count the DVIx2 pair's slot failed.
    EXPECT_EQ(records[0].status, TS_PARTLYFAILED);
  }
}

TEST_F(ChosenProgramsTest, EnumerationCountsNoDeviceAsNoneAndTheProcessorsCheckTheLinksModel) {
  for (int model : {kNolAce, kGrand}) {
    SCOPED_TRACE(model);
    vyx::SimFleet fleet = DeviceOf(model);
    fleet.links[0].devices.clear();
    fleet.links[0].topologyModelId = model;
    Install(fleet);
    // The facade knows no model on an empty link; the class itself is asked.
    std::unique_ptr<CSenderManagement> procedure(model == kNolAce
                                                     ? NewSenderCardProcedure<CTorbelNolAceManagement>(model)
                                                     : NewSenderCardProcedure<COlvanRikGrandManagement>(model));
    count = 7;
    EXPECT_EQ(procedure->EnumTargets(255, records, &count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(procedure->EnumTargets(0, records, &count), E_FAIL) << "one device beyond the count";
    EXPECT_EQ(count, 1);
  }
  // The processors ask the link, not the records.
  vyx::SimFleet fleet = DeviceOf(kGrand, [](vyx::SimSenderCard& d) { d.modelId = 17; });
  fleet.links[0].devices.push_back(fleet.links[0].devices[0]);
  fleet.links[0].topologyModelId = 44;
  Install(fleet);
  EXPECT_EQ(facade.EnumTargets(255, records, &count), S_OK);
  EXPECT_EQ(count, 2);
  fleet.links[0].topologyModelId = 17;
  fleet.links[0].devices[0].modelId = kGrand;
  Install(fleet);
  records[0].status = records[1].status = 9;
  EXPECT_EQ(facade.EnumTargets(255, records, &count), ERR_MODELMISMATCH);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(records[0].status, TS_NOTUPGRADED) << "the first record is filled before the check";
  EXPECT_EQ(records[1].status, 9);
}

TEST_F(ChosenProgramsTest, VersionRowsFillEveryNetworkSlotSoTheOutputBoardIsNotReportedMissing) {
  for (int model : {kNolAce, kGrand}) {
    SCOPED_TRACE(model);
    Install(DeviceOf(model, [](vyx::SimSenderCard& d) {
      d.fpga.back() = {.kind = 131, .sub = 0, .hw = 2, .ver = {3, 1, 0}, .size = kFpgaLength, .flashKiB = 30720};
    }));
    SVersionTable table;
    ASSERT_TRUE(FormatSenderVersions(0, &table, nullptr));
    for (int slot : {21, 22, 23, 24}) EXPECT_EQ(table[slot], CString(L"1.00")) << slot;
    EXPECT_EQ(table[25], CString(L"Network:1.00(0)\n"));
    EXPECT_EQ(table[2], CString(L"1.00")) << "Main FPGA2: kind 0/1 or kind 80";
    EXPECT_EQ(table[46], CString(model == kGrand ? L"3.01" : L"")) << "kinds 129 to 131 show as the second DVIx2";
    std::unique_ptr<CModelFileFwPack> pack = NewPackOf(model);
    ASSERT_TRUE(pack->Load(Pack(model, {11}).c_str()));
    CString missing;
    EXPECT_FALSE(pack->CheckMissingBoards(table, &missing)) << missing.ToUtf8();
  }
}

TEST_F(ChosenProgramsTest, CheckPackWalksTheArmEntriesAndTestsAnHdmiPositionOnlyWithItsSection) {
  struct Case {
    int model;
    bool dpAtHdmi;
    bool withoutMainArm;  // the device reports no ARM kind 0
    BYTE section;         // the one section with hardware 9
    int result;
  };
  for (const Case& c : {Case{kNolAce, false, false, 9, CP_MAINHARDWARE}, Case{kNolAce, true, false, 9, CP_FITS},
                        Case{kNolAce, true, false, 13, CP_FITS}, Case{kGrand, false, false, 23, CP_MAINHARDWARE},
                        Case{kGrand, false, false, 6, CP_FRONTHARDWARE}, Case{kGrand, false, true, 4, CP_FITS},
                        Case{kNolAce, false, false, 4, CP_MAINHARDWARE}}) {
    SCOPED_TRACE(c.model * 1000 + c.dpAtHdmi * 100 + c.section);
    Install(DeviceOf(c.model, [&](vyx::SimSenderCard& d) {
      d.flags.dpAtHdmi = c.dpAtHdmi;
      if (c.withoutMainArm) d.arm.erase(d.arm.begin());
    }));
    ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
    EXPECT_EQ(facade.CheckPack(CString(Pack(c.model, {c.section}, 9)), 255), c.result);
  }
}

TEST_F(ChosenProgramsTest, PictureIs480x2000) {
  for (int model : {kNolAce, kGrand}) {
    SCOPED_TRACE(model);
    Install(DeviceOf(model));
    const std::wstring bmp = WriteFile("logo.bmp", Bmp(480, 600));
    ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
    progress.nStep = STEP_LOGO;
    EXPECT_EQ(facade.UploadLogo(&progress, 255, CString(bmp), records, count), E_FAIL) << "nothing to count";
    EXPECT_EQ(records[0].status, TS_WRITTEN);
    ASSERT_EQ(sim::Jobs().size(), 1u);
    EXPECT_EQ(sim::Jobs()[0].length, 1920016u) << "the whole buffer whatever the picture's size";
    EXPECT_EQ(sim::Jobs()[0].address, 0x180000u);
    EXPECT_EQ(sim::Jobs()[0].budgetMs, 120009u);
  }
}

}  // namespace
