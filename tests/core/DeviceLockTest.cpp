// CDeviceLock: takes the lock once, nested guards and refusals release nothing.
#include "DeviceFixture.h"
#include "core/DeviceLock.h"

namespace {

// Compares the scoped lock guard with the simulator's own lock state and counters, on a fleet of
// one sender. The inner blocks set the order: a guard gives up its lock at the closing brace, so
// the checks on unlocking stand after it.
class DeviceLockTest : public DeviceFixture {
 protected:
  void SetUp() override { Install(vyx::FleetBuilder().Sender(38).Arm(0, 0, 128).Build()); }
};

TEST_F(DeviceLockTest, NestedGuardReleasesNothing) {
  {
    CDeviceLock outer;
    EXPECT_TRUE(outer.IsLocked());
    {
      CDeviceLock inner;
      EXPECT_FALSE(inner.IsLocked());
    }
    EXPECT_TRUE(vyx::sim::IsLocked()) << "the inner guard must not release the outer lock";
  }
  EXPECT_FALSE(vyx::sim::IsLocked());
  auto s = vyx::sim::LockStats();
  EXPECT_EQ(s.takes, 1);
  EXPECT_EQ(s.unlocks, 1);
  EXPECT_EQ(s.unlockWithoutLock, 0);
}

TEST_F(DeviceLockTest, RefusedLockLeavesNoUnlock) {
  vyx::sim::RefuseLock(1);
  {
    CDeviceLock lock;
    EXPECT_FALSE(lock.IsLocked());
    // A refused lock still hands out the manager, so only IsLocked tells whether it is held.
    EXPECT_NE(lock.GetManager(), nullptr);
  }
  EXPECT_EQ(vyx::sim::LockStats().unlocks, 0);
  EXPECT_EQ(vyx::sim::LockStats().unlockWithoutLock, 0);
}

TEST_F(DeviceLockTest, NullManagerIsHarmless) {
  CDeviceLock lock(nullptr);
  EXPECT_FALSE(lock.IsLocked());
}

}  // namespace
