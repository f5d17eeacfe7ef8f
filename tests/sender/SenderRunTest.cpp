// The upgrade run of the sending-device page: refusals, password, pack checks, live progress, results and log.
#include "SenderPageFixture.h"

#include "core/ErrorCodes.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace sender_test {
namespace {

class SenderRun : public SenderPageTest {};

TEST_F(SenderRun, RowsKeepTheirDeviceSoTheCheckedDeviceIsUpgradedAndItsRowGetsTheResult) {
  CPanflashSenderTab& page = Open(Dovras({"Dovra A", "", "Dovra C"}));
  ASSERT_EQ(drv::ListRows(List()), 2);
  EXPECT_EQ(drv::ListText(List(), 0, 0), L"1");
  EXPECT_EQ(drv::ListText(List(), 1, 0), L"3");
  EXPECT_EQ(page.RowOfDevice(2), 1);
  UpgradeRow(1, SavePack("p.fw", DovraSections()));
  EXPECT_EQ(page.GetTargetIndex(), 2);
  for (auto& m : Messages()) ADD_FAILURE() << m;
  EXPECT_TRUE(Upgraded(2));
  EXPECT_FALSE(Upgraded(0));
  EXPECT_FALSE(Upgraded(1));
  EXPECT_EQ(State(1), L"OK");
  EXPECT_EQ(State(0), L"");
  ExpectActionEnded();
}

}  // namespace
}  // namespace sender_test
