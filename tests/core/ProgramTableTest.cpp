// Program tables: FPGA length checks across devices and flash addresses from the ARM and FPGA tables.
#include "DeviceFixture.h"
#include "core/ProgramTable.h"

namespace {

using vyx::FleetBuilder;

// Looks up FPGA lengths and flash addresses in the tables that simulated senders report. Each test
// installs a fleet, then asks by device index, entry kind and sub-index. In a length check 0xFFFF
// walks the given number of devices until one matches, whereas in an address query it means device
// 0. A missing device or entry gives a mismatch or the address -1.
class ProgramTableTest : public DeviceFixture {};

TEST_F(ProgramTableTest, LengthMustMatchExactly) {
  Install(FleetBuilder().Sender(38).Fpga(2, 0, 524288, 8192).Build());
  EXPECT_FALSE(IsProgramSizeMismatch(0, 524288, 2, 1));
  EXPECT_TRUE(IsProgramSizeMismatch(0, 524287, 2, 1));
  EXPECT_TRUE(IsProgramSizeMismatch(0, 524289, 2, 1));
  EXPECT_TRUE(IsProgramSizeMismatchSub(0, 524288, 2, 1, 1)) << "sub-index 1 is not listed";
  EXPECT_TRUE(IsProgramSizeMismatch(0, 524288, 3, 1));
  EXPECT_FALSE(IsProgramSizeMismatch(0, 524288, 2, 0, 1)) << "the five-argument form ignores its fourth";
}

TEST_F(ProgramTableTest, OneMatchingDeviceOfManyIsEnough) {
  FleetBuilder b;
  b.Sender(38).Fpga(0, 0, 100000, 8192);
  b.Sender(38).Fpga(0, 0, 524288, 8192);
  b.Sender(38).Fpga(0, 0, 200000, 8192);
  Install(b.Build());
  // Device 1 holds the matching length, so the walk has to go on past the mismatch of device 0.
  EXPECT_FALSE(IsProgramSizeMismatchType0(0xFFFF, 524288, 3));
  EXPECT_TRUE(IsProgramSizeMismatchType0(0xFFFF, 524288, 1)) << "only device 0 asked";
  EXPECT_TRUE(IsProgramSizeMismatchType0(0, 524288, 3)) << "device 0 asked three times";
  EXPECT_FALSE(IsProgramSizeMismatchType0(0xFFFF, 524288, 4)) << "the match comes before the missing record";
  EXPECT_TRUE(IsProgramSizeMismatchType0(0xFFFF, 300000, 4)) << "a missing record ends with a mismatch";
}

TEST_F(ProgramTableTest, DeviceWithoutTheEntryNeverMatches) {
  FleetBuilder b;
  b.Sender(38).Fpga(144, 0, 524288, 8192);
  Install(b.Build());
  // A zero length would equal a zeroed "remembered" length; the entry is simply absent.
  EXPECT_TRUE(IsProgramSizeMismatch(0, 0, 0, 1));
}

TEST_F(ProgramTableTest, AddressesFromTheTables) {
  FleetBuilder b;
  b.Sender(38).Arm(0, 0, 128).Arm(160, 0, 1024).Fpga(0, 0, 524288, 8192).Fpga(0, 1, 524288, 8704);
  b.Sender(38).Arm(0, 0, 256);
  Install(b.Build());
  // The table counts in KiB: 128 << 10 is 0x20000, and 1024 << 10 is 0x100000.
  EXPECT_EQ(GetProgramAddress(0, FALSE, 0), 0x20000);
  EXPECT_EQ(GetProgramAddress(0, FALSE, 160), 0x100000);
  EXPECT_EQ(GetProgramAddressType0(0, TRUE), 8192 << 10);
  EXPECT_EQ(GetProgramAddressSub(0, TRUE, 0, 1), 8704 << 10);
  EXPECT_EQ(GetProgramAddress(0xFFFF, FALSE, 0), 0x20000) << "0xFFFF means device 0";
  EXPECT_EQ(GetProgramAddress(1, FALSE, 0), 0x40000);
  // Device 1 lists only kind 0; the entry of kind 160 on device 0 must not be used for it.
  EXPECT_EQ(GetProgramAddress(1, FALSE, 160), -1);
  EXPECT_EQ(GetProgramAddress(5, FALSE, 0), -1);
}

TEST_F(ProgramTableTest, EmptyTableAndOversizedCounts) {
  Install(FleetBuilder().Sender(38).Build());
  EXPECT_EQ(GetProgramAddress(0, FALSE, 0), -1);
  EXPECT_EQ(GetProgramAddress(0, TRUE, 0), -1);
  // A record claiming more entries than the table holds is read only up to the table's room.
  SDeviceInfo r;
  r.set8(SDeviceInfo::kFpgaCount, 200);
  // Plants a matching entry at index 16, beyond the table's room. A search that trusted the count
  // of 200 would find it and return 99 << 10 = 101376 instead of -1.
  r.set16(SDeviceInfo::FpgaEntry(16) + SDeviceInfo::kEntryKind, 7);
  r.set16(SDeviceInfo::FpgaEntry(16) + SDeviceInfo::kFpgaFlashKiB, 99);
  EXPECT_EQ(FindProgramAddress(r, true, 7, 0), -1);
}

TEST_F(ProgramTableTest, NoSenderMeansMismatchAndNoAddress) {
  vyx::SimFleet empty;
  Install(empty);
  EXPECT_TRUE(IsProgramSizeMismatch(0, 1024, 0, 1));
  EXPECT_EQ(GetProgramAddress(0, FALSE, 0), -1);
}

}  // namespace
