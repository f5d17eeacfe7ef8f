// Sender version texts, follow-up commands, the device password and the modular board list.
#include "DeviceFixture.h"
#include "core/SenderServices.h"
#include "vyxdevice/WriteRequests.h"

#include <cstring>
#include <string>

namespace {

using vyx::FleetBuilder;
namespace sim = vyx::sim;

class SenderServicesTest : public DeviceFixture {
 protected:
  void TearDown() override {
    EXPECT_FALSE(sim::IsLocked());
    DeviceFixture::TearDown();
  }
};

TEST_F(SenderServicesTest, VersionTextsFillTheModelsSlots) {
  FleetBuilder b;
  b.Sender(38)
      .Arm(0, 0, 256, {1, 5, 12}, 3)
      .Arm(160, 0, 4096, {2, 0, 7}, 4)
      .Fpga(0, 0, 100, 8192, {3, 9}, 5)
      .Fpga(0, 1, 100, 9000, {9, 9}, 5)
      .Fpga(144, 0, 100, 12288, {4, 10}, 6)
      .Fpga(145, 0, 100, 16384, {4, 11}, 6);
  b.Sender(23).Fpga(145, 0, 100, 16384, {4, 11}, 6).Fpga(144, 0, 100, 12288, {4, 10}, 6);
  Install(b.Build());
  SVersionTable plain, hw;
  ASSERT_TRUE(FormatSenderVersions(0, &plain, nullptr));
  CString want;
  ASSERT_TRUE(FormatSenderVersions(0, &hw, &want));
  struct Slot {
    int slot;
    const wchar_t* plain;
    const wchar_t* hw;
  };
  for (const Slot& s : {Slot{0, L"1.05(12)", L"1.05(12)[HW:3]"}, Slot{1, L"3.09", L"3.09[HW:5]"},
                        Slot{2, L"4.10", L"4.10[HW:6]"}, Slot{3, L"4.11", L"4.11[HW:6]"},
                        Slot{4, L"", L""}, Slot{5, L"2.00(7)", L"2.00(7)[HW:4]"}}) {
    EXPECT_EQ(plain[s.slot], CString(s.plain)) << s.slot;
    EXPECT_EQ(hw[s.slot], CString(s.hw)) << s.slot;
  }
  EXPECT_FALSE(FormatSenderVersions(7, &plain, nullptr)) << "no such device";
}

TEST_F(SenderServicesTest, ModelsBorrowingAFormatterGetItsSlotLayout) {
  // 24 and 31 are formatted by the BrellMotTov formatter, which has no place for the FPGA of kind 145. Kinds
  // 144 and 145 find their slots whatever their sub-index; only kind 0 is told apart by it.
  for (int id : {23, 24, 31, 38}) {
    for (uint8_t sub : {0, 2}) {
      SCOPED_TRACE(std::to_string(id) + " sub " + std::to_string(sub));
      FleetBuilder b;
      b.Sender(id).Fpga(144, sub, 100, 12288, {4, 10}, 6).Fpga(145, sub, 100, 16384, {4, 11}, 6);
      Install(b.Build());
      SVersionTable t;
      ASSERT_TRUE(FormatSenderVersions(0, &t, nullptr));
      EXPECT_EQ(t[2], CString(L"4.10"));
      EXPECT_EQ(t[3], CString(id == 38 ? L"4.11" : L""));
    }
  }
}

TEST_F(SenderServicesTest, ModelWithoutFormatterLeavesTheTableEmpty) {
  FleetBuilder b;
  b.Sender(150).Arm(0, 0, 256);
  Install(b.Build());
  SVersionTable t;
  EXPECT_EQ(FormatSenderVersions(0, &t, nullptr), 0);
  EXPECT_TRUE(t[0].IsEmpty());
}

TEST_F(SenderServicesTest, FollowUpsOnlyForConfirmedArmTargets) {
  FleetBuilder b;
  b.Sender(38).Sender(38).Sender(38);
  Install(b.Build());
  EXPECT_EQ(FollowUpSubCode(2, 0), 0);
  EXPECT_EQ(FollowUpSubCode(2, 16), 11);
  EXPECT_EQ(FollowUpSubCode(2, 17), 33);
  EXPECT_EQ(FollowUpSubCode(2, 19), 37);
  EXPECT_EQ(FollowUpSubCode(2, 48), 15);
  EXPECT_EQ(FollowUpSubCode(2, 51), 53);
  EXPECT_EQ(FollowUpSubCode(2, 160), 0);
  EXPECT_EQ(FollowUpSubCode(3, 160), 2);
  STargetRecord r[3]{};
  r[0].status = TS_SUCCESS;
  r[1].status = TS_VERIFYFAILED;
  r[2].status = TS_SUCCESS;
  for (int kind : {1, 4, 5}) SendPostUpgradeCommands(kind, 255, 0, r, 3, nullptr, 100, 9000);
  EXPECT_TRUE(sim::FollowUps().empty());
  SendPostUpgradeCommands(2, 255, 17, r, 3, nullptr, 100, 9000);
  ASSERT_EQ(sim::FollowUps().size(), 2u);
  EXPECT_EQ(sim::FollowUps()[0].target, 0);
  EXPECT_EQ(sim::FollowUps()[1].target, 2);
  EXPECT_EQ(sim::FollowUps()[0].startMs, 100u);
  EXPECT_EQ(sim::FollowUps()[1].startMs, 1600u);
  EXPECT_EQ(sim::FollowUps()[1].subCode, 33);
  EXPECT_EQ(sim::FollowUps()[1].totalMs, 9000u);
  SendPostUpgradeCommands(3, 1, 160, r, 1, nullptr, 0, 0);
  EXPECT_EQ(sim::FollowUps().back().target, 1) << "one record: the given device";
}

TEST_F(SenderServicesTest, PasswordFlags) {
  struct Dev {
    bool on;
    bool second;
    const char* text;
  };
  struct Case {
    std::vector<Dev> devices;
    int count;
    int index;
    int flags;
    const wchar_t* text;
  };
  const Case cases[] = {
      {{{true, false, "abc"}, {true, false, "abc"}}, 2, 0, PWF_ON, L"abc"},
      {{{true, false, "abc"}, {true, false, "abd"}}, 2, 0, PWF_ON | PWF_DIFFERENT, L"abc"},
      {{{true, true, "abc"}, {false, false, ""}}, 2, 0, PWF_ON | PWF_OFF | PWF_SECOND | PWF_DIFFERENT, L"abc"},
      {{{true, false, "abc"}, {false, false, "abc"}}, 2, 0, PWF_ON | PWF_OFF, L"abc"},
      {{{true, false, "abc"}, {false, false, "x"}}, 1, 1, PWF_OFF, L"x"},
  };
  for (const Case& c : cases) {
    FleetBuilder b;
    for (const Dev& d : c.devices) {
      b.Sender(38);
      b.Device().password = {d.on, d.second, d.text};
    }
    Install(b.Build());
    CString text = L"unchanged";
    int flags = -1;
    ReadSenderPassword(c.count, &text, &flags, c.index);
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(text, CString(c.text));
  }
  Install(vyx::SimFleet{});
  CString text = L"unchanged";
  int flags = -1;
  ReadSenderPassword(1, &text, &flags, 0);
  EXPECT_EQ(flags, -1) << "no sender: outputs untouched";
}

TEST_F(SenderServicesTest, ModularBoardListAndSlotNames) {
  EXPECT_EQ(FormatCardSlotName(17, 0), CString(L"INPUT1_HDMIx4"));
  EXPECT_EQ(FormatCardSlotName(135, 2), CString(L"OUTPUT3_10G Fiberx4"));
  EXPECT_EQ(FormatCardSlotName(192, 0), CString(L"OUTPUT_Preview Out"));
  EXPECT_EQ(FormatCardSlotName(248, 0), CString(L"Front"));
  EXPECT_EQ(FormatCardSlotName(99, 0), CString(L"Unknown"));
  FleetBuilder b;
  b.Modular(0x20003)
      .Board(1, 240, 0)
      .Program(1, 0, 64, 0x100000, {1, 2, 0}, 3)
      .Program(0, 0, 64, 0x300000, {2, 0, 7})
      .Program(2, 0, 64, 0x400000, {5, 1, 0})
      .Program(2, 1, 64, 0x500000, {5, 2, 0});
  Install(b.Build());
  IDeviceManager* m = GetHwDeviceManager();
  SNetDeviceEntry entries[64]{};
  ASSERT_EQ(m->EnumNetDevices(entries), 1);
  ASSERT_EQ(m->SelectDevice(entries[0].u32(SNetDeviceEntry::kAddress)), S_OK);
  CArray<SVersionInfoList> boards;
  ASSERT_TRUE(CollectBoardVersions(0, &boards, 1));
  ASSERT_EQ(boards.GetSize(), 1);
  EXPECT_EQ(boards[0].strName, CString(L"Main"));
  EXPECT_EQ(boards[0].fpgaVersions[0], CString(L"1.02[HW:3]"));
  ASSERT_EQ(boards[0].armVersions.GetSize(), 3);
  EXPECT_EQ(boards[0].armVersions[0] + boards[0].armBuilds[0], CString(L"2.00(7)"));
  EXPECT_EQ(boards[0].armVersions[1], CString(L"RK1-5.01"));
  EXPECT_EQ(boards[0].armVersions[2], CString(L"RK2-5.02"));
  CString text;
  GetSenderProgramVersion(&text, 0);
  EXPECT_EQ(text, CString(L"Proc-1")) << "the device's own text";
}

}  // namespace
