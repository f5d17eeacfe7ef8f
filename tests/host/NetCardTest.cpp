// Automatic network-card choice and the remembered card.
#include "HostFixture.h"
#include "NetCard.h"
#include "core/ErrorCodes.h"

using namespace hosttest;

namespace {

class NetCard : public HostFixture {};

// With infoOk false the entry stands for a card whose information cannot be read, whatever its
// speed says.
pf::NicAdapter Adapter(const std::string& name, int speed, bool infoOk = true) {
  return pf::NicAdapter{name, name + " (Ethernet)", speed, infoOk};
}

TEST_F(NetCard, AutoSelectionPrefersTheFirstGigabitCardAmongTheFirstTen) {
  struct Case {
    const char* what;
    std::vector<pf::NicAdapter> adapters;
    HRESULT result;
    const char* chosen;  // adapter name, or null for none
  };
  // Ten slow cards, then a gigabit one in eleventh place: if it were looked at, it would win.
  std::vector<pf::NicAdapter> eleven;
  for (int i = 0; i < 10; ++i) eleven.push_back(Adapter("eth" + std::to_string(i), 100));
  eleven.push_back(Adapter("eth10", 1000));
  // The result tells the kind of choice as well as the card. Speed 950 counts as gigabit, since it
  // turns the answer from NIC_ONLYGIGABIT into NIC_FIRSTGIGABIT. A disabled card still counts as a
  // card, giving NIC_FIRST although one card is up, while an unreadable one does not, giving
  // NIC_ONLY.
  const Case cases[] = {
      {"gigabit after a disconnected card", {Adapter("eth0", NIC_SPEED_DISCONNECTED), Adapter("eth1", 1000)},
       NIC_ONLYGIGABIT, "eth1"},
      {"two gigabit cards", {Adapter("eth0", 100), Adapter("eth1", 1000), Adapter("eth2", 950)}, NIC_FIRSTGIGABIT,
       "eth1"},
      {"two 100 Mbit cards", {Adapter("eth0", 100), Adapter("eth1", 100)}, NIC_FIRST, "eth0"},
      {"one other card", {Adapter("eth0", 0)}, NIC_ONLY, "eth0"},
      {"a card that is up before disabled ones", {Adapter("ifb0", NIC_SPEED_DISABLED), Adapter("eth0", 0)},
       NIC_FIRST, "eth0"},
      {"only cards that are down: the first",
       {Adapter("ifb0", NIC_SPEED_DISABLED), Adapter("ifb1", NIC_SPEED_UNREACHABLE)}, NIC_FIRST, "ifb0"},
      {"unreadable card skipped", {Adapter("bad", 1000, false), Adapter("eth1", 100)}, NIC_ONLY, "eth1"},
      {"past the tenth ignored", eleven, NIC_FIRST, "eth0"},
      {"nothing", {}, ERR_NONIC, nullptr},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that a name found afterwards comes from this choice and not from
    // the case before.
    g_SysConfig.NicName.Empty();
    g_SysConfig.NicDesp.Empty();
    pf::SetNicAdaptersForTest(c.adapters);
    EXPECT_EQ(AutoSelectNic(), c.result) << c.what;
    if (c.chosen) {
      EXPECT_EQ(g_SysConfig.NicName, CString(L"\\Device\\NPF_") + CString(c.chosen)) << c.what;
      EXPECT_EQ(g_SysConfig.NicDesp, CString(c.chosen) + L" (Ethernet)") << c.what;
      EXPECT_EQ(pf::NicSenderAdapter(), c.chosen) << c.what;
    } else {
      EXPECT_TRUE(g_SysConfig.NicName.IsEmpty());
      EXPECT_EQ(pf::NicSenderAdapter(), "");
    }
  }
}

TEST_F(NetCard, AutoSelectionSavesOnlyWhatChanged) {
  pf::SetNicAdaptersForTest({Adapter("eth1", 1000)});
  AutoSelectNic();
  ASSERT_TRUE(fs::exists(Cfg()));
  // With the file gone, any further save would show by creating it again. The second call chooses
  // the same card, so it must neither save nor replace the 4 set here.
  fs::remove(Cfg());
  g_SysConfig.NicNum = 4;
  AutoSelectNic();
  EXPECT_FALSE(fs::exists(Cfg()));
  EXPECT_EQ(g_SysConfig.NicNum, 4);
}

TEST_F(NetCard, StartNicSenderUsesTheRememberedCard) {
  pf::SetNicAdaptersForTest({Adapter("eth0", 100), Adapter("eth1", 100)});
  // Both cards are equally fast and an automatic choice would take eth0, so a sender on eth1
  // proves that the remembered name was used. The sender reports the name without the device
  // prefix.
  g_SysConfig.NicName = L"\\Device\\NPF_eth1";
  EXPECT_EQ(StartNicSender(), 0);
  EXPECT_EQ(pf::NicSenderAdapter(), "eth1");
  // A remembered card that is not in the list is an error; no other card is taken instead.
  g_SysConfig.NicName = L"\\Device\\NPF_gone";
  EXPECT_LT(StartNicSender(), 0);
}

}  // namespace
