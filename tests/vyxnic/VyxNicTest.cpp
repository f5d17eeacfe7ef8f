// Network adapters: the speed codes, a replaced adapter source, and the sender's refusals.
#include "vyxnic/VyxNic.h"

#include <gtest/gtest.h>

namespace {

// The inputs are kept as the system gives them: speed is text and may be empty or not a number,
// and a carrier of -1 stands for no reading.
struct SpeedCase {
  bool found;
  bool adminUp;
  const char* operstate;
  int carrier;
  const char* speed;
  int code;
};

// The order of the checks matters. A missing adapter wins over everything, then a disabled one,
// then a lost link, even when a speed of 1000 is still reported; only then does the speed count.
// Values from 901 to 1099 become 1000, while 900 and 1100 stay as they are.
TEST(NicSpeedCode, MapsWhatTheSystemSays) {
  const SpeedCase cases[] = {
      {true, true, "up", 1, "1000", 1000},
      {true, true, "up", 1, "901", 1000},
      {true, true, "up", 1, "1099", 1000},
      {true, true, "up", 1, "900", 900},
      {true, true, "up", 1, "1100", 1100},
      {true, true, "up", 1, "100", 100},
      {true, true, "up", 1, "10000", 10000},
      {true, true, "up", 1, "-1", NIC_SPEED_UNKNOWN},
      {true, true, "unknown", -1, "", NIC_SPEED_UNKNOWN},
      {true, true, "up", 1, "12x", NIC_SPEED_UNKNOWN},
      {true, true, "down", 0, "1000", NIC_SPEED_DISCONNECTED},
      {true, true, "lowerlayerdown", -1, "", NIC_SPEED_DISCONNECTED},
      {true, true, "up", 0, "1000", NIC_SPEED_DISCONNECTED},
      {true, false, "down", -1, "", NIC_SPEED_DISABLED},
      {false, true, "", -1, "", NIC_SPEED_INFO_ERROR},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pf::NicSpeedCode(c.found, c.adminUp, c.operstate, c.carrier, c.speed), c.code)
        << c.operstate << " " << c.speed;
}

// Each test installs its own adapter list, and putting the real source back keeps that list from
// leaking into later tests.
class FakeNics : public ::testing::Test {
 protected:
  void TearDown() override { pf::UseRealNics(); }
};

TEST_F(FakeNics, ReplacedSourceIsListedAsGiven) {
  pf::SetNicAdaptersForTest({{"eth0", "eth0 (e1000e)", NIC_SPEED_DISCONNECTED, true},
                             {"eth1", "eth1 (igb)", 1000, true},
                             {"wlan0", "wlan0 (iwlwifi)", 0, false}});
  int count = -1;
  EXPECT_EQ(Nic_GetNetAdapterCount(&count, 1), 0);
  ASSERT_EQ(count, 3);
  char name[260], desc[260];
  int speed = -1;
  ASSERT_GE(Nic_GetNetAdapterInfo(1, name, 260, desc, 260, &speed), 0);
  EXPECT_STREQ(name, "eth1");
  EXPECT_STREQ(desc, "eth1 (igb)");
  EXPECT_EQ(speed, 1000);
  // The third adapter is counted but its details are refused, so a caller looping up to the count
  // must expect single failures. The next two calls are outside the range 0 to 2.
  EXPECT_LT(Nic_GetNetAdapterInfo(2, name, 260, desc, 260, &speed), 0);
  EXPECT_LT(Nic_GetNetAdapterInfo(3, name, 260, desc, 260, &speed), 0);
  EXPECT_LT(Nic_GetNetAdapterInfo(-1, name, 260, desc, 260, &speed), 0);
  // "eth1" needs five characters with its terminator, one more than the buffer is said to hold.
  EXPECT_LT(Nic_GetNetAdapterInfo(1, name, 4, desc, 260, &speed), 0);  // no silent cut
}

TEST_F(FakeNics, SenderStartsOnKnownAdaptersWithTheGivenResult) {
  pf::SetNicAdaptersForTest({{"eth1", "eth1 (igb)", 1000, true}}, 0);
  EXPECT_EQ(Nic_SenderStart("\\Device\\NPF_eth1"), 0);
  EXPECT_EQ(pf::NicSenderAdapter(), "eth1");
  // A failed start also clears the adapter chosen before, rather than leaving eth1 in place. The
  // bare name without the device prefix works as well.
  EXPECT_LT(Nic_SenderStart("\\Device\\NPF_eth9"), 0);
  EXPECT_EQ(pf::NicSenderAdapter(), "");
  EXPECT_EQ(Nic_SenderStart("eth1"), 0);
  EXPECT_EQ(Nic_SenderStop(), 0);
  EXPECT_EQ(pf::NicSenderAdapter(), "");

  // The last argument is the result that a start on a known adapter returns. It reaches the caller
  // unchanged, and no adapter counts as started.
  pf::SetNicAdaptersForTest({{"eth1", "eth1 (igb)", 1000, true}}, -5);
  EXPECT_EQ(Nic_SenderStart("\\Device\\NPF_eth1"), -5);
  EXPECT_EQ(pf::NicSenderAdapter(), "");
}

// This runs against the machine's own adapters, so it asserts only what holds on any of them,
// including one with none. The names refused at the end cover an unknown adapter, one with path
// characters and a null pointer.
TEST(RealNics, ListsNoLoopbackAndRefusesUnknownAdapters) {
  int count = -1;
  EXPECT_EQ(Nic_GetNetAdapterCount(&count, 1), 0);
  EXPECT_GE(count, 0);
  char name[260], desc[260];
  int speed = 0;
  for (int i = 0; i < count; ++i) {
    if (Nic_GetNetAdapterInfo(i, name, 260, desc, 260, &speed) >= 0) {
      EXPECT_STRNE(name, "lo");
    }
  }
  EXPECT_LT(Nic_SenderStart("\\Device\\NPF_no-such-if0"), 0);
  EXPECT_LT(Nic_SenderStart("\\Device\\NPF_../../x"), 0);
  EXPECT_LT(Nic_SenderStart(nullptr), 0);
  Nic_SenderStop();
}

}  // namespace
