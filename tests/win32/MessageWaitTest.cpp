// The wait of loops that poll between messages: through the idle wait, bounded by the deadline and the next timer.
#include "win32/Clock.h"
#include "win32/MessageQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks when a polling loop's wait reaches the idle wait, and with what bound. The fixture swaps
// the idle wait for a recorder that returns at once, so the tests read the requested milliseconds
// from waits without sleeping. Message queue, timers and time source outlive a test, so they are
// put back afterwards.
class MessageWait : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::ClearMessageQueue();
    pf::ClearTimers();
    pf::SetIdleWait([this](int64_t maxWaitMs) { waits.push_back(maxWaitMs); });
  }
  void TearDown() override {
    // The recorder captures this fixture, so it must be removed before the fixture is destroyed.
    pf::SetIdleWait(nullptr);
    pf::ClearMessageQueue();
    pf::ClearTimers();
    pf::UseRealTime();
  }
  std::vector<int64_t> waits;
};

TEST_F(MessageWait, WaitsOnlyOnRealTimeWithNothingToDoBeforeTheDeadline) {
  pf::UseVirtualTime();
  pf::WaitForMessageUntil(pf::NowMs() + 20);
  EXPECT_TRUE(waits.empty()) << "virtual time is moved by what is polled, never by waiting";

  pf::UseRealTime();
  pf::WaitForMessageUntil(pf::NowMs() - 1);
  PostMessageW(nullptr, WM_NULL, 0, 0);
  pf::WaitForMessageUntil(pf::NowMs() + 60000);
  EXPECT_TRUE(waits.empty()) << "a passed deadline or a waiting message ends the wait at once";

  // The WM_NULL posted above is still queued and would end the next wait too.
  pf::ClearMessageQueue();
  pf::WaitForMessageUntil(pf::NowMs() + 60000);
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_GT(waits[0], 0);
  EXPECT_LE(waits[0], 60000);
  SetTimer(nullptr, 7, 50);
  pf::WaitForMessageUntil(pf::NowMs() + 60000);
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_LE(waits[1], 50) << "a timer due sooner ends the wait";
}

}  // namespace
