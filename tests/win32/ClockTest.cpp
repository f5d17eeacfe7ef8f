// The layer's clock in virtual mode.
#include "win32/Clock.h"

#include <gtest/gtest.h>

TEST(VirtualClock, SleepAdvancesTimeWithoutWaiting) {
  pf::UseVirtualTime(1798761600);  // 2027-01-01 00:00:00
  DWORD t0 = GetTickCount();
  // Sleep moves both clocks together: the tick count by 2000 ms and the local time from second 0
  // to second 2.
  Sleep(2000);
  EXPECT_EQ(GetTickCount() - t0, 2000u);
  SYSTEMTIME st{};
  GetLocalTime(&st);
  EXPECT_EQ(st.wYear, 2027);
  EXPECT_EQ(st.wMonth, 1);
  EXPECT_EQ(st.wSecond, 2);
  pf::UseRealTime();
}
