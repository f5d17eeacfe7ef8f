// End to end on the default fleet: detect, upgrade one Dovra card, then the whole cascade, through the page.
#include "SenderPageFixture.h"
#include "mfc/MessageBoxDlg.h"
#include "devices/fiber/PanflashFiberTab.h"
#include "devices/funcards/PanflashFunCardTab.h"
#include "devices/modules/PanflashModuleTab.h"
#include "devices/receivers/PanflashRcvTab.h"

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <set>
#include <sstream>

namespace sender_test {
namespace {

// Runs whole upgrades from the page's buttons down to the simulated devices and checks what the
// user sees against what the devices hold. A test opens the main window on a fleet, saves a pack,
// and presses Upgrade, which returns only when the procedure has ended. Whatever must be observed
// or done during a write therefore sits in a peek hook, which runs while the procedure processes
// messages. The hooks capture local variables by reference and are removed before those go out of
// scope.
class SenderEndToEnd : public SenderPageTest {
 protected:
  // The default fleet open with its first link slowed to 64 KiB/s, and a Dovra pack whose write takes a while.
  std::wstring OpenSlowWithDovraPack() {
    Open(vyx::DefaultFleet());
    // Slowed only after Open, so the first detection runs at the normal rate. At 65536 bytes per
    // second the 524288-byte image alone takes about 8 seconds of virtual time, long enough for a
    // hook to act during the write.
    vyx::sim::SetRate(0, 1, 65536);
    constexpr size_t kFleetFpga = 524288;
    return SavePack("Dovra-2.01.fw", {{4, Tagged(5000, kArmV), 1}, {3, Tagged(kFleetFpga, kFpga1V), 1}});
  }
};

TEST_F(SenderEndToEnd, OneDovraCardThenTheWholeCascadeEndWithResultsNewVersionsAndTheLog) {
  CPanflashSenderTab& page = Open(vyx::DefaultFleet());
  ASSERT_EQ(drv::ListRows(List()), 2) << "the default fleet's first link is a cascade of two Dovra cards";
  EXPECT_EQ(drv::ListText(List(), 0, 1), L"Dovra V1.00");
  // The default fleet's FPGAs take 512 KiB images; all its programs carry hardware set 1.
  constexpr size_t kFleetFpga = 524288;
  const std::wstring pack = SavePack("Dovra-2.01.fw", {{4, Tagged(5000, kArmV), 1},
                                                       {3, Tagged(kFleetFpga, kFpga1V), 1},
                                                       {6, Tagged(3000, kFrontV), 1},
                                                       {11, Tagged(kFleetFpga, kFpga2V), 1},
                                                       {96, Tagged(kFleetFpga, kFpga2V), 1}});

  // The running step and its percentage show in the device's row while the procedure works.
  std::set<std::wstring> seen;
  // Collects each different text of row 1's state column; the set keeps one copy however often the
  // hook runs.
  const int hook = pf::AddPeekHook([&] { seen.insert(drv::ListText(List(), 1, 2)); });
  UpgradeRow(1, pack);
  pf::RemovePeekHook(hook);
  // A successful upgrade raises no message box, so any that appeared becomes a failure carrying
  // its text.
  for (const auto& m : Messages()) ADD_FAILURE() << m;
  EXPECT_EQ(State(1), L"OK");
  EXPECT_EQ(State(0), L"");
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::wstring& t) { return t.ends_with(L"%"); }));
  EXPECT_EQ(drv::Text(Item(IDC_SENDER_TIP)), T(L"IDS_IDD1100_RestartTip"));
  EXPECT_TRUE(Upgraded(1));
  EXPECT_FALSE(Upgraded(0));
  EXPECT_TRUE(drv::ListChecked(List(), 1)) << "the target stays checked after the re-detection";
  ExpectActionEnded();

  // Row 1 is still checked from the first upgrade; it is cleared so that Select All starts from an
  // empty selection.
  drv::ToggleCheck(List(), 1);
  drv::Click(page, IDC_SENDER_SELECT_ALL);
  drv::AnswerFileDialog(pack);
  drv::Click(page, IDC_SENDER_UPGRADE);
  for (const auto& m : Messages()) ADD_FAILURE() << m;
  EXPECT_EQ(State(0), L"OK");
  EXPECT_EQ(State(1), L"OK");
  EXPECT_TRUE(Upgraded(0));
  ExpectActionEnded();
  // The board list is read from the devices again: it shows the versions the pack carried.
  drv::ClickRow(List(), 0);
  // The pack's ARM version {2, 1, 41} is displayed as 2.01(41), and the FPGA version {3, 4, 0}
  // starts with 3.04, which is why only four characters are compared below.
  EXPECT_EQ(drv::ListText(Item(IDC_SENDER_BOARDS), 0, 1), L"2.01(41)");
  EXPECT_EQ(drv::ListText(Item(IDC_SENDER_BOARDS), 0, 2).substr(0, 4), L"3.04");

  const std::string log = LogText();
  // The log counts senders from 1, so row 1 appears as Sender 2. The pack is named without its
  // extension.
  EXPECT_NE(log.find("Sender 2:Dovra V1.00 to Dovra-2.01 success"), std::string::npos) << log;
  EXPECT_NE(log.find("Sender 1:Dovra V1.00 to Dovra-2.01 success"), std::string::npos) << log;
}

// The push buttons of a page (its device actions; check boxes left out).
std::vector<CWnd*> PushButtons(const CWnd& page) {
  std::vector<CWnd*> buttons;
  // Walks the page's direct children only; controls inside nested windows are not visited.
  for (CWnd* c = page.GetWindow(GW_CHILD); c; c = c->GetNextWindow(GW_HWNDNEXT)) {
    const pf::WindowState* s = pf::GetWindowState(c->GetSafeHwnd());
    // The type bits of the style are 0 for a push button and 1 for a default push button; check
    // boxes, radio buttons and group boxes have higher values and drop out.
    if (s && s->kind == pf::WndClass::Button && (s->style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON) buttons.push_back(c);
  }
  return buttons;
}

TEST_F(SenderEndToEnd, WhileACardIsWrittenNoOtherActionTalksToTheDevicesAndItsResultsStay) {
  const std::wstring pack = OpenSlowWithDovraPack();
  bool tried = false;
  const int hook = pf::AddPeekHook([&] {
    // The hook runs many times, so it waits for a running job and then acts once.
    if (tried || !vyx::sim::IsJobRunning()) return;
    // Set before the clicks are sent, because a handler that processes messages could enter this
    // hook again.
    tried = true;
    EXPECT_FALSE(drv::Enabled(drv::Item(*m_main, IDC_MAIN_DETECT))) << "the top bar's detection is off";
    // Counts taken just before the clicks; the same four are compared afterwards, so any device
    // read, receiver call, dialog or message box the clicks cause shows as a difference.
    const size_t reads = vyx::sim::CardInfoReads().size(), calls = vyx::sim::ReceiverCalls().size();
    const size_t dialogs = drv::OpenedDialogs().size(), boxes = drv::MessageBoxes().size();
    // Clicks that reach the other pages (queued before the write began, say) and the top bar's button.
    const std::vector<const CWnd*> pages = {m_main->GetRcvTab(), m_main->GetModuleTab(), m_main->GetFunCardTab(),
                                            m_main->GetFiberTab()};
    // The commands are sent straight to the page windows, so they arrive even where a button is
    // disabled or its page hidden; the handlers themselves have to refuse.
    for (const CWnd* page : pages)
      for (CWnd* button : PushButtons(*page))
        ::SendMessageW(page->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(button->GetDlgCtrlID(), BN_CLICKED),
                       reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
    ::SendMessageW(m_main->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_MAIN_DETECT, BN_CLICKED),
                   reinterpret_cast<LPARAM>(drv::Item(*m_main, IDC_MAIN_DETECT)));
    EXPECT_EQ(vyx::sim::CardInfoReads().size(), reads);
    EXPECT_EQ(vyx::sim::ReceiverCalls().size(), calls);
    EXPECT_EQ(drv::OpenedDialogs().size(), dialogs);
    EXPECT_EQ(drv::MessageBoxes().size(), boxes);
  });
  UpgradeRow(1, pack);
  pf::RemovePeekHook(hook);
  // Had no job been seen running, the checks inside the hook would have been skipped without a
  // trace.
  EXPECT_TRUE(tried);
  for (const auto& m : Messages()) ADD_FAILURE() << m;
  EXPECT_EQ(State(1), L"OK");
  EXPECT_TRUE(drv::ListChecked(List(), 1));
  EXPECT_TRUE(Upgraded(1));
  ExpectActionEnded();
  EXPECT_TRUE(drv::Enabled(drv::Item(*m_main, IDC_MAIN_DETECT)));
}

// A refusal told during a write (Escape on the busy window) has no loop of its own: the write runs to its end while
// the notice stays open, unanswered.
TEST_F(SenderEndToEnd, ANoticeDuringAWriteLetsTheWriteGoOn) {
  const std::wstring pack = OpenSlowWithDovraPack();
  bool pressed = false;
  const int hook = pf::AddPeekHook([&] {
    if (pressed || !vyx::sim::IsJobRunning()) return;
    pressed = true;
    ::SendMessageW(m_main->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  UpgradeRow(1, pack);
  pf::RemovePeekHook(hook);
  ASSERT_TRUE(pressed);
  // Asserted because the notice is dereferenced in the lines that follow.
  ASSERT_NE(pf::OpenNoticeBox(), nullptr) << "the notice is still open";
  EXPECT_EQ(pf::OpenNoticeBox()->Text(), g_LibTranslate.TranslateString(L"IDS_IDD1000_NoCancel"));
  EXPECT_EQ(State(1), L"OK") << "the write ended without waiting for the notice";
  EXPECT_TRUE(Upgraded(1));
  ExpectActionEnded();
  // The notice is answered only now, after the write's results have been checked, and must then be
  // gone.
  ASSERT_TRUE(drv::Click(*pf::OpenNoticeBox(), IDOK));
  EXPECT_EQ(pf::OpenNoticeBox(), nullptr);
}

TEST_F(SenderEndToEnd, ADeviceThatDoesNotAnswerSaysSoAtDetection) {
  vyx::SimFleet fleet = vyx::DefaultFleet();
  // The second card stays in the list although it is offline; its state column tells that it does
  // not answer.
  fleet.links[0].devices[1].online = false;
  Open(fleet);
  ASSERT_EQ(drv::ListRows(List()), 2);
  EXPECT_EQ(State(0), L"");
  EXPECT_EQ(State(1), T(L"IDS_IDD1200_DeviceNotAnswering"));
}

TEST_F(SenderEndToEnd, ARefusedActionLeavesNoEarlierTipBehind) {
  Open(vyx::DefaultFleet());
  constexpr size_t kFleetFpga = 524288;
  const std::wstring pack = SavePack("Dovra-2.01.fw", {{4, Tagged(5000, kArmV), 1},
                                                       {3, Tagged(kFleetFpga, kFpga1V), 1}});
  UpgradeRow(1, pack);
  // Establishes that an earlier tip is really showing; without it the empty tip at the end would
  // prove nothing.
  ASSERT_EQ(drv::Text(Item(IDC_SENDER_TIP)), T(L"IDS_IDD1100_RestartTip"));
  Write("broken.fw", "no pack");
  drv::AnswerAllMessageBoxes(IDOK);
  // Row -1 touches no check box: row 1 is still checked from the first upgrade, and toggling it
  // would clear the selection.
  UpgradeRow(-1, Path("broken.fw"));
  EXPECT_FALSE(drv::MessageBoxes().empty()) << "the file is refused";
  EXPECT_EQ(drv::Text(Item(IDC_SENDER_TIP)), L"");
  ExpectActionEnded();
}

TEST_F(SenderEndToEnd, AWriteTheDevicesFileCannotKeepShowsAsFailedAndTheVersionStays) {
  // The devices file gets a folder of its own, so that removing it later leaves the pack and the
  // language file in place.
  std::filesystem::create_directory(m_dir + "/fleet");
  Write("fleet/devices.json", vyx::FleetToJson(vyx::DefaultFleet()));
  std::string error;
  ASSERT_TRUE(vyx::sim::LoadFleetFile(m_dir + "/fleet/devices.json", &error)) << error;
  // The fleet comes from the loaded file, so Open is not used here: it would install another one
  // over it.
  OpenOnTheInstalledFleet();
  ASSERT_EQ(drv::ListRows(List()), 2);
  constexpr size_t kFleetFpga = 524288;
  const std::wstring pack = SavePack("Dovra-2.01.fw", {{4, Tagged(5000, kArmV), 1},
                                                       {3, Tagged(kFleetFpga, kFpga1V), 1},
                                                       {6, Tagged(3000, kFrontV), 1},
                                                       {11, Tagged(kFleetFpga, kFpga2V), 1},
                                                       {96, Tagged(kFleetFpga, kFpga2V), 1}});
  // The devices' store can no longer be written.
  std::filesystem::remove_all(m_dir + "/fleet");
  // The folder vanished after detection and before this press, so the cards are listed as usual
  // and the failure comes from storing the write.
  UpgradeRow(1, pack);
  EXPECT_EQ(State(1), T(L"IDS_UpgradeFail"));
  // The card must still hold its earlier ARM version, since a version that could not be stored
  // does not count as written.
  EXPECT_FALSE(Upgraded(1));
  EXPECT_NE(drv::Text(Item(IDC_SENDER_TIP)), T(L"IDS_IDD1100_RestartTip"));
  ExpectActionEnded();
}

}  // namespace
}  // namespace sender_test
