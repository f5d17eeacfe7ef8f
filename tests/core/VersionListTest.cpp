// The version list: rows from a modular processor, the selection rules, grouping and the time estimate.
#include "DeviceFixture.h"
#include "core/SenderManagement.h"
#include "core/SenderServices.h"

namespace {

using vyx::FleetBuilder;

class VersionListTest : public DeviceFixture {
 protected:
  void SetUp() override {
    FleetBuilder b;
    b.Modular(0x20003)
        .Board(1, 240, 0)
        .Program(1, 0, 64, 0x100000, {1, 2, 0})
        .Program(1, 1, 64, 0x200000, {1, 3, 0})
        .Program(0, 0, 64, 0x300000, {2, 0, 7})
        .Board(3, 17, 1)
        .Program(1, 0, 64, 0x400000, {4, 5, 0})
        .Program(2, 0, 64, 0x500000, {6, 1, 0});
    Install(b.Build());
    IDeviceManager* m = GetHwDeviceManager();
    SNetDeviceEntry entries[64]{};
    ASSERT_EQ(m->EnumNetDevices(entries), 1);
    ASSERT_EQ(m->SelectDevice(entries[0].u32(SNetDeviceEntry::kAddress)), S_OK);
  }
  void TearDown() override {
    SetModularImageLength(0x20003, nullptr);
    DeviceFixture::TearDown();
  }
  SVersionUpgradeList Row(int code, int kind, int index, int cur, int pack, bool available = true) {
    SVersionUpgradeList r;
    r.nTargetCode = code;
    r.nProgramKind = kind;
    r.nProgramIndex = index;
    r.nProgramClass = kind == 0 ? PC_ARM : PC_FPGA;
    r.nCurMinor = cur;
    r.nPackMinor = pack;
    r.bAvailable = available;
    return r;
  }
  CSenderManagement facade;
};

TEST_F(VersionListTest, RowsNameEveryProgramOfEveryBoard) {
  CVersionUpgradeArray list;
  BuildModularProgramList(-1, &list);
  ASSERT_EQ(list.GetSize(), 5);
  std::vector<std::wstring> names;
  for (const auto& r : list) names.push_back(r.strName.str());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Main-FPGA1", L"Main-FPGA2", L"Main-ARM", L"INPUT2_HDMIx4-FPGA",
                                              L"INPUT2_HDMIx4-RK"}));
  EXPECT_EQ(list[1].strCurrent, CString(L"1.03"));
  EXPECT_EQ(list[1].nFlashAddress, 0x200000u);
  EXPECT_EQ(list[3].nBoardKind, 3);
  EXPECT_EQ(list[3].nSubIndex, 1);
  EXPECT_EQ(list[2].nProgramClass, PC_ARM);
}

TEST_F(VersionListTest, WithoutSendingDeviceTheCallersListStaysAsItIs) {
  CVersionUpgradeArray list;
  list.Add(Row(7, 1, 0, 1, 2));
  Install(FleetBuilder().Build());
  BuildModularProgramList(-1, &list);
  ASSERT_EQ(list.GetSize(), 1);
  EXPECT_EQ(list[0].nTargetCode, 7);
}

TEST_F(VersionListTest, EstimateFormulas) {
  EXPECT_EQ(CSenderManagement::EstimateTimeFpgaProgram(65536, nullptr, nullptr), 35536);
  EXPECT_EQ(CSenderManagement::EstimateTimeArmProgram(1024, nullptr, nullptr), 34012);
  int b64 = 0, b1 = 0;
  EXPECT_EQ(CSenderManagement::EstimateTimeArmProgram(65537 * 20, &b64, &b1), 4000 * 21 + 3 * (5121 + 10000));
  EXPECT_EQ(b64, 21);
  EXPECT_EQ(b1, 1281);
}

TEST_F(VersionListTest, EstimateCountsEveryRowButEachProgramOnce) {
  SetModularImageLength(0x20003, [](const CString&, const SVersionUpgradeList& r) {
    return r.nProgramKind == 1 ? 65536 : 1024;
  });
  auto& list = facade.VersionList();
  for (int device = 0; device < 2; ++device) list.Add(Row(240, 1, 0, 1, 2));
  list.Add(Row(240, 0, 0, 1, 2));
  list.Add(Row(241, 1, 0, 1, 2, /*available=*/false));
  for (auto& r : list) {
    r.bChecked = 1;
    r.nState = RS_WAITING;
  }
  int ms = -1, count = -1;
  facade.EstimateUpgradeTime(&ms, &count, L"p.fw");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(ms, 35536 + 34012);
}

TEST_F(VersionListTest, SelectionRulesLeaveUnavailableRowsAlone) {
  auto& list = facade.VersionList();
  list.Add(Row(240, 1, 0, 3, 2));   // older pack
  list.Add(Row(240, 1, 1, 2, 3));   // newer pack
  list.Add(Row(240, 0, 0, 2, 2));   // same
  list.Add(Row(248, 0, 0, 1, 9, false));
  list[3].nState = 6;
  list[3].bChecked = 1;

  facade.SelectNewerVersions();
  EXPECT_EQ(list[0].bChecked, 0);
  EXPECT_EQ(list[0].nState, RS_UPTODATE);
  EXPECT_EQ(list[1].bChecked, 1);
  EXPECT_EQ(list[1].nState, RS_WAITING);

  facade.SelectDifferentVersions();
  EXPECT_EQ(list[0].bChecked, 1);
  EXPECT_EQ(list[2].bChecked, 0);
  EXPECT_EQ(list[2].nState, RS_UPTODATE);

  facade.SelectAll(0);
  EXPECT_EQ(list[1].nState, RS_NONE);
  facade.SetSelected(0, 1);
  for (int row : {0, 1, 2}) EXPECT_EQ(list[row].bChecked, row == 0);
  EXPECT_EQ(list[3].bChecked, 1);
  EXPECT_EQ(list[3].nState, 6) << "an unavailable row never changes";
}

TEST_F(VersionListTest, GroupsJoinRowsWithOneKey) {
  auto& list = facade.VersionList();
  for (int device = 0; device < 3; ++device) {
    SVersionUpgradeList r = Row(16, 1, 0, 0, 1);
    r.nDevice = device;
    r.nSubIndex = 2;
    r.nBoardKind = 3;
    r.bChecked = device != 1;
    r.nFlashAddress = 0x1000u * (device + 1);
    list.Add(r);
  }
  list.Add(Row(240, 1, 0, 0, 1));
  list[3].bChecked = 1;
  std::vector<SBoardUpgradeGroup> groups;
  facade.GroupSelectedByBoard(&groups);
  ASSERT_EQ(groups.size(), 2u);
  ASSERT_EQ(groups[0].pairs.size(), 2u);
  EXPECT_EQ(groups[0].pairs[1].nDevice, 2);
  EXPECT_EQ(groups[0].nFlashAddress, 0x1000u) << "the first row gives the address";
  std::vector<SBoardUpgradeGroup> kind3;
  facade.CollectKind3Items(&kind3);
  EXPECT_EQ(kind3.size(), 3u) << "whatever the choice";

  SVersionUpgradeResult done{RS_DONE, 100, L"ok"};
  facade.SetResultByFullKey(2, 16, 1, 0, done);
  EXPECT_EQ(list[2].nState, RS_DONE);
  EXPECT_EQ(list[0].nState, RS_NONE);
  facade.SetResultByKey(16, 1, 0, done);
  EXPECT_EQ(list[0].strMessage, CString(L"ok"));
  EXPECT_EQ(list[1].nState, RS_NONE) << "unchecked rows keep their state";
  facade.ResetSelectedState();
  EXPECT_EQ(list[0].nState, RS_WAITING);
  EXPECT_TRUE(list[0].strMessage.IsEmpty());
}

}  // namespace
