// Timers from the queue on virtual time.
#include "LayerFixture.h"

namespace {

// Checks window timers on virtual time, where AdvanceTime both moves the clock and delivers the
// ticks that fall due. CTicker logs the id and time of each tick and can kill its timer from the
// handler; the fixture gives it a window, since timers belong to one.
class CTicker : public CWnd {
 public:
  std::vector<UINT_PTR> ticks;
  std::vector<DWORD> when;
  bool oneShot = false;
  void OnTimer(UINT_PTR id) {
    if (oneShot) KillTimer(id);
    ticks.push_back(id);
    when.push_back(GetTickCount());
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTicker, CWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

class TimerTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    ASSERT_TRUE(ticker.CreateControl(pf::WndClass::Window, L"", WS_POPUP, RECT{}, nullptr, 0));
  }
  CTicker ticker;
};

TEST_F(TimerTest, RepeatingTimerFiresOncePerPeriodUntilKilled) {
  const DWORD start = GetTickCount();
  ticker.SetTimer(1, 1000);
  pf::test::AdvanceTime(999);
  EXPECT_TRUE(ticker.ticks.empty());
  // 999 and 2501 make 3500 ms, so ticks fall at 1000, 2000 and 3000.
  pf::test::AdvanceTime(2501);
  ASSERT_EQ(ticker.ticks.size(), 3u);
  // The handler sees the time its tick was due, not the 3500 at which the advance ends.
  EXPECT_EQ(ticker.when[2] - start, 3000u);
  ticker.KillTimer(1);
  pf::test::AdvanceTime(5000);
  EXPECT_EQ(ticker.ticks.size(), 3u);
}

TEST_F(TimerTest, OneShotTimerKilledInItsHandlerFiresOnce) {
  ticker.oneShot = true;
  ticker.SetTimer(1, 100);
  pf::test::AdvanceTime(1000);
  EXPECT_EQ(ticker.ticks, (std::vector<UINT_PTR>{1}));
}

TEST_F(TimerTest, TimersOfADestroyedWindowStop) {
  ticker.SetTimer(7, 50);
  ticker.DestroyWindow();
  pf::test::AdvanceTime(500);
  EXPECT_TRUE(ticker.ticks.empty());
  EXPECT_EQ(pf::TimerCount(), 0u);
}

TEST_F(TimerTest, SleepWithoutPumpingDeliversOneCoalescedTick) {
  ticker.SetTimer(3, 100);
  // Ten periods pass without a message being handled, and the queue holds at most one pending tick
  // per timer.
  Sleep(1000);
  pf::test::Pump();
  EXPECT_EQ(ticker.ticks.size(), 1u);
}

}  // namespace
