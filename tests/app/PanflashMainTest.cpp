// The main window on the simulated fleet: set-up and tabs by mode, the first detection, sender and play-box
// detection, the top bar, the port combo, the idle and watcher guards, the reset buffer and the pack builder.
#include "../core/TestPackWriter.h"
#include "app/Cardflash.h"
#include "app/PanflashMain.h"
#include "app/resource.h"
#include "core/ErrorCodes.h"
#include "core/LibTranslate.h"
#include "devices/fiber/PanflashFiberTab.h"
#include "devices/modules/PanflashModuleTab.h"
#include "devices/receivers/PanflashRcvTab.h"
#include "mfc/FileDialog.h"
#include "mfc/TestDriver.h"
#include "packbuilder/PackFirmware.h"
#include "packbuilder/resource.h"
#include "sender/PanflashSenderTab.h"
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/SimControl.h"
#include "win32/Clock.h"
#include "win32/CodePage.h"
#include "win32/Module.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <bit>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace drv = pf::test;

namespace {

constexpr UINT kHostTemplate = 0x7E01;
const pf::DialogTemplateRegistration kHost{{kHostTemplate, L"host", 688, 361, L"MS Shell Dlg", 9,
                                            WS_POPUP | WS_CAPTION, {}}};

// The expected texts go through the same look-up as the window's own, so the tests hold whatever
// the key's text is.
std::wstring T(const wchar_t* key) { return g_LibTranslate.TranslateString(key).str(); }

uint32_t Ip(const char* text) {
  in_addr a{};
  inet_pton(AF_INET, text, &a);
  return a.s_addr;
}

// A host whose mode the test chooses. The mode is kept as one value, so at most one of the two
// questions is answered with yes; network-card mode is a no to both. Notices are dropped.
class CModeCallbacker : public ICardflashCallbacker {
 public:
  int IsPlayBoxMode() override { return mode == CONNECTION_PLAYBOX; }
  void NotifyPlayBoxMode(int) override {}
  int IsSenderCardMode() override { return mode == CONNECTION_SENDERCARD; }
  void NotifySenderCardMode(int) override {}
  EConnectionMode mode = CONNECTION_SENDERCARD;
};

// One link of category 2 with `count` sending devices of the same model, four ports each, named
// "Card 1", "Card 2" and so on. The position in the name lets a test see which device was chosen.
// With a count of 0 the link stays empty.
vyx::SimFleet Senders(int count, int modelId = 38) {
  vyx::FleetBuilder b;
  b.SenderLink(2);
  for (int i = 0; i < count; ++i) {
    b.Sender(modelId).Arm(0, 0, 128).Fpga(0, 0, 524288, 8192);
    // Device() is the one just added, so these settings apply to that sender and not to the whole
    // link.
    b.Device().portCount = 4;
    b.Device().versionText = "Dovra V1.00";
    b.Device().deviceText = "Card " + std::to_string(i + 1);
  }
  return b.Build();
}

// One play box named "Box". With `present` false it is still enumerated but does not answer, which
// is how the tests get the "no play box" notice.
vyx::SimFleet PlayBox(const std::string& model, bool present = true) {
  vyx::FleetBuilder b;
  b.PlayBoxLink("127.0.0.1", model, "Box");
  b.Link().playBox->present = present;
  return b.Build();
}

// Builds the main window directly, without the entry object, on a simulated fleet and in virtual
// time. The usual path is Detected(): it installs the fleet, opens the window and lets 100 ms pass
// for the first detection.
class PanflashMain : public ::testing::Test {
 protected:
  void SetUp() override {
    drv::Reset();
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    pf::UseVirtualTime();
    pf::SetModuleFileNameForTest(L"/opt/upgrade/Panflash");
    ASSERT_TRUE(m_host.Create(kHostTemplate, nullptr));
    m_host.ShowWindow(SW_SHOW);
    // The texts that are formats, so that the numbers they carry show.
    char path[] = "/tmp/pf-lang-XXXXXX";
    // mkstemp creates the file and hands back an open descriptor; only the name is needed, so the
    // descriptor is closed and the file is written as a stream.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(path) << "IDS_IDD1000_Port=Port %d\nIDS_IDD1000_Port1=Port 1\nIDS_IDD1000_Port2=Port 2\n"
                           "IDS_IDD1000_SenderIndex=(device %d)\nIDS_IDD1000_USB=(USB)\n";
    // The texts are taken in by this call, which is why the file can be removed right after it.
    g_LibTranslate.SetLangPath(pf::FromFsPath(path).c_str());
    std::remove(path);
  }
  void TearDown() override {
    // The main window is a child of m_host, so it is destroyed before its parent.
    Close();
    m_host.DestroyWindow();
    drv::Reset();
    pf::SetModuleFileNameForTest(L"");
    pf::UseRealTime();
  }
  // The fleet must be in place before the window is created, because the window's set-up already
  // chooses the link type and device family on it.
  CPanflashMain& Open(EConnectionMode mode, const vyx::SimFleet& fleet) {
    vyx::sim::InstallFleet(fleet);
    return Open(mode);
  }
  // Opens the window on the fleet and link settings as they stand; a test uses this one when it
  // has chosen the link itself. The first detection has not run yet: it waits for virtual time to
  // pass.
  CPanflashMain& Open(EConnectionMode mode) {
    Close();
    m_callbacker.mode = mode;
    m_main = std::make_unique<CPanflashMain>(&m_host);
    // Must come before Create: the set-up inside Create asks the callbacker for the mode, and the
    // tabs depend on the answer.
    m_main->SetCallbacker(&m_callbacker);
    EXPECT_TRUE(m_main->Create(IDD_PANFLASH_MAIN, &m_host));
    m_main->ShowWindow(SW_SHOW);
    return *m_main;
  }
  // Opens the window and lets the first detection run.
  CPanflashMain& Detected(EConnectionMode mode, const vyx::SimFleet& fleet) {
    CPanflashMain& main = Open(mode, fleet);
    drv::AdvanceTime(100);
    return main;
  }
  // Does nothing when no window is open and copes with a window that is already destroyed, so
  // Open(), TearDown() and a test may all call it.
  void Close() {
    if (m_main && ::IsWindow(m_main->GetSafeHwnd())) m_main->DestroyWindow();
    m_main.reset();
  }
  HWND Item(int id) const { return drv::Item(*m_main, id); }
  std::wstring Single() const { return drv::Text(Item(IDC_MAIN_SINGLE_DEVICE)); }
  // The tab texts from left to right, read from the control's state.
  std::vector<std::wstring> Tabs() const {
    std::vector<std::wstring> texts;
    for (const auto& tab : pf::GetWindowState(Item(IDC_MAIN_TAB))->tabs) texts.push_back(tab.text);
    return texts;
  }

  CDialog m_host;
  CModeCallbacker m_callbacker;
  std::unique_ptr<CPanflashMain> m_main;
};

TEST_F(PanflashMain, EachModeSetsUpTheDeviceLibraryAndShowsItsTabs) {
  vyx::FleetBuilder b;
  b.SenderLink(2).Sender(38);
  b.ModularLink("127.0.0.21").Modular(0x20003, "Proc-1");
  b.PlayBoxLink("127.0.0.1", "rendoTiv", "Box");
  vyx::SimLink nic;
  nic.address = "nic";
  nic.family = vyx::SimFamily::Nic;
  nic.category = 0;
  b.Fleet().links.push_back(nic);
  vyx::sim::InstallFleet(b.Build());
  IDeviceManager* m = GetHwDeviceManager();
  // The address of the first network device in the current family, or 0 when there is none. It
  // shows from outside which family the window chose.
  auto listed = [m] {
    SNetDeviceEntry entries[64];
    int n = m->EnumNetDevices(entries);
    return n > 0 ? entries[0].u32(SNetDeviceEntry::kAddress) : 0u;
  };
  const struct {
    EConnectionMode mode;
    int senderCategory;  // of the current link after the set-up
    uint32_t listed;     // first network device the family lists (0: not checked)
    std::vector<const wchar_t*> tabs;
  } cases[] = {
      {CONNECTION_SENDERCARD, 2, Ip("127.0.0.21"),
       {L"IDS_IDD1000_RCV", L"IDS_IDD1000_Sender", L"IDS_IDD1000_Modlue", L"IDS_IDD1000_FunCard",
        L"IDS_IDD1000_Fiber"}},
      {CONNECTION_NETCARD, 0, 0, {L"IDS_IDD1000_RCV", L"IDS_IDD1000_Modlue", L"IDS_IDD1000_FunCard"}},
      {CONNECTION_PLAYBOX, 2, Ip("127.0.0.1"), {L"IDS_IDD1000_RCV", L"IDS_IDD1000_PlayBox"}},
  };
  for (const auto& c : cases) {
    // Start from the other link settings each time, so that the window's own set-up shows.
    m->SetLinkType(c.mode == CONNECTION_NETCARD ? 0 : 3);
    m->SetDeviceFamily(c.mode == CONNECTION_PLAYBOX ? 1 : 2);
    Open(c.mode);
    // Without a current sender the category below could not be read, so the test stops here.
    ASSERT_NE(m->GetSender(), nullptr) << c.mode;
    EXPECT_EQ(m->GetSender()->GetCategory(), c.senderCategory) << c.mode;
    if (c.listed) {
      EXPECT_EQ(listed(), c.listed) << c.mode;
    }
    std::vector<std::wstring> want;
    for (const wchar_t* key : c.tabs) want.push_back(T(key));
    EXPECT_EQ(Tabs(), want) << c.mode;
    EXPECT_EQ(m_main->GetConnectionMode(), c.mode);
  }
}

TEST_F(PanflashMain, PagesAreChildrenOfTheTabControlAndFindTheMainWindow) {
  CPanflashMain& main = Open(CONNECTION_SENDERCARD, Senders(1));
  ASSERT_NE(main.GetRcvTab(), nullptr);
  ASSERT_NE(main.GetFiberTab(), nullptr);
  EXPECT_EQ(::GetParent(main.GetRcvTab()->GetSafeHwnd()), Item(IDC_MAIN_TAB));
  EXPECT_EQ(main.GetSenderTab()->GetMainWindow(), &main);
  // The sending-device page gets the callbacker as well as the main window; the fiber page gets
  // the main window alone.
  EXPECT_EQ(main.GetFiberTab()->GetMainWindow(), &main);
  EXPECT_EQ(main.GetSenderTab()->GetCallbacker(), &m_callbacker);
  EXPECT_EQ(main.GetFiberTab()->GetCallbacker(), nullptr);
  // The first tab's page is shown, the others not; a tab change shows the next page.
  EXPECT_TRUE(drv::Visible(main.GetRcvTab()->GetSafeHwnd()));
  EXPECT_FALSE(drv::Visible(main.GetSenderTab()->GetSafeHwnd()));
  drv::SelectTab(Item(IDC_MAIN_TAB), 1);
  EXPECT_FALSE(drv::Visible(main.GetRcvTab()->GetSafeHwnd()));
  EXPECT_TRUE(drv::Visible(main.GetSenderTab()->GetSafeHwnd()));
  // The index is the tab's position: 1 is the second tab, which in sender mode is the
  // sending-device page.
  EXPECT_EQ(main.GetCurrentTab(), 1);
}

TEST_F(PanflashMain, TheFirstDetectionRunsOnceAfter100msInSenderAndPlayBoxModeOnly) {
  const struct {
    EConnectionMode mode;
    vyx::SimFleet fleet;
    std::wstring detected;
  } cases[] = {
      {CONNECTION_SENDERCARD, Senders(1), L"Card 1"},
      {CONNECTION_PLAYBOX, PlayBox("rendoTiv"), L"Box" + T(L"IDS_IDD1000_USB")},
      {CONNECTION_NETCARD, Senders(1), L"-"},
  };
  for (const auto& c : cases) {
    Open(c.mode, c.fleet);
    // "-" is a marker: a detection overwrites the field with a name, so a field that still shows
    // "-" proves that none ran.
    m_main->SetDlgItemText(IDC_MAIN_SINGLE_DEVICE, L"-");
    // 99 ms must not be enough and the next one must be: the delay is checked to the millisecond,
    // which only virtual time allows.
    drv::AdvanceTime(99);
    EXPECT_EQ(Single(), L"-") << c.mode;
    drv::AdvanceTime(1);
    EXPECT_EQ(Single(), c.detected) << c.mode;
    // The marker is set again, so that a second firing within the next five seconds would show. In
    // network-card mode the field stays "-" throughout.
    m_main->SetDlgItemText(IDC_MAIN_SINGLE_DEVICE, L"-");
    drv::AdvanceTime(5000);
    EXPECT_EQ(Single(), L"-") << c.mode << ": the timer fires once";
  }
}

// Several senders go into the combo, while a single one would go into the text field; the test
// then follows the chosen index into the pages.
TEST_F(PanflashMain, SeveralSendersAreListedWithTheirPositionAndReachEveryPage) {
  CPanflashMain& main = Detected(CONNECTION_SENDERCARD, Senders(3));
  HWND combo = Item(IDC_MAIN_SENDER);
  std::vector<std::wstring> want;
  for (int n = 1; n <= 3; ++n) {
    CString position;
    // The key's text is a format, so the first entry reads "Card 1(device 1)": the position counts
    // from 1 while the indexes below count from 0.
    position.Format(T(L"IDS_IDD1000_SenderIndex").c_str(), n);
    want.push_back(L"Card " + std::to_wstring(n) + position.str());
  }
  EXPECT_EQ(drv::ComboItems(combo), want);
  EXPECT_TRUE(drv::Visible(combo));
  EXPECT_FALSE(drv::Visible(Item(IDC_MAIN_SINGLE_DEVICE)));
  EXPECT_EQ(main.GetSenderTab()->GetRowCount(), 3) << "the page's list is refreshed after the first detection";
  EXPECT_EQ(main.GetCurrentSenderName().str(), want[0]);
  // The third entry has index 2. The pages keep an index of their own, so the window has to pass
  // each change on to them.
  drv::SelectCombo(combo, 2);
  EXPECT_EQ(main.GetSenderIndex(), 2);
  EXPECT_EQ(main.GetRcvTab()->GetSenderIndex(), 2);
  EXPECT_EQ(main.GetFiberTab()->GetSenderIndex(), 2);
  EXPECT_EQ(main.GetCurrentSenderName().str(), want[2]);
  // The cascade shrinks: the remembered index is beyond the new count and falls back to 0.
  vyx::sim::InstallFleet(Senders(2));
  // Index 2 was chosen, but with two senders only 0 and 1 exist; the fallback must reach the
  // combo, the window and the receiving-card page alike.
  main.DetectAll();
  EXPECT_EQ(drv::ComboItems(combo).size(), 2u);
  EXPECT_EQ(drv::CurSel(combo), 0);
  EXPECT_EQ(main.GetSenderIndex(), 0);
  EXPECT_EQ(main.GetRcvTab()->GetSenderIndex(), 0);
  // The second tab's page shows the senders itself: the top bar hides them there.
  drv::SelectTab(Item(IDC_MAIN_TAB), 1);
  EXPECT_FALSE(drv::Visible(combo));
  EXPECT_FALSE(drv::Visible(Item(IDC_MAIN_SINGLE_DEVICE)));
}

// What the sender detection tells the receiving-card page: an older cascade reaches its cards through its first
// card only; an older card of type 3 means some cards need a video source, unless it carries its own.
TEST_F(PanflashMain, TheSenderDetectionSetsTheReceivingCardsFlags) {
  // `types` are the older cards of the cascade in order; `ownSource` gives the cards of type 3
  // their own signal source. The last three are the flags expected after the detection.
  struct SCase {
    std::vector<uint32_t> types;
    bool ownSource;
    bool onlyFirst, needsSource, hasOwn;
  };
  // The single card of type 10 sets no flag, and a second one makes the cascade matter. Two cards
  // of type 3 need a source from outside, while a type 3 with its own source turns that need into
  // "has its own".
  for (const SCase& c : {SCase{{10}, false, false, false, false}, SCase{{10, 10}, false, true, false, false},
                         SCase{{3, 3}, false, true, true, false}, SCase{{3}, true, false, true, true}}) {
    vyx::FleetBuilder b;
    b.SenderLink(1, "usb");
    for (uint32_t type : c.types) {
      b.LegacySender(type);
      b.Device().versionText = "Old";
      // Only type 3 gets the source, since that is the type for which the flags ask about one.
      b.Legacy().ownSignalSource = c.ownSource && type == 3;
    }
    CPanflashMain& main = Detected(CONNECTION_SENDERCARD, b.Build());
    EXPECT_EQ(main.OnlyFirstSenderReachesReceivers(), c.onlyFirst) << c.types.size();
    EXPECT_EQ(main.NeedsSignalSource(), c.needsSource) << c.types.size();
    EXPECT_EQ(main.HasOwnSignalSource(), c.hasOwn) << c.types.size();
    // Closed at once so that the next fleet meets a fresh window and no flag can be left over from
    // this case.
    Close();
  }
  // Single-board cards of category 2 reach their cards through each of them.
  EXPECT_FALSE(Detected(CONNECTION_SENDERCARD, Senders(2)).OnlyFirstSenderReachesReceivers());
}

TEST_F(PanflashMain, TheProcessorRecordStartsFromItsDefaults) {
  // The fleet is empty and no time passes, so no detection can write a device's record over the
  // defaults.
  CPanflashMain& main = Open(CONNECTION_NETCARD, vyx::SimFleet{});
  const SDeviceInfo& r = main.GetProcessorRecord();
  EXPECT_EQ(r.u32(SDeviceInfo::kProcDeviceCount), 3u);
  EXPECT_EQ(r.u32(SDeviceInfo::kProcMode), 2u);
  // The second pair is the first one turned: 1280 by 512 and 512 by 1280.
  EXPECT_EQ(r.u32(SDeviceInfo::kProcWidth1), 1280u);
  EXPECT_EQ(r.u32(SDeviceInfo::kProcHeight1), 512u);
  EXPECT_EQ(r.u32(SDeviceInfo::kProcWidth2), 512u);
  EXPECT_EQ(r.u32(SDeviceInfo::kProcHeight2), 1280u);
  // The record holds plain 32-bit words, so a ratio is read by turning the word's bits back into a
  // float; a conversion by value would give 1065353216 instead of 1.
  EXPECT_EQ(std::bit_cast<float>(r.u32(SDeviceInfo::kProcRatio1)), 1.0f);
  EXPECT_EQ(std::bit_cast<float>(r.u32(SDeviceInfo::kProcRatio2)), 1.0f);
  EXPECT_EQ(r.u32(SDeviceInfo::kProcValue1), 255u);
  EXPECT_EQ(r.u32(SDeviceInfo::kProcValue2), 255u);
  // Only the lowest bit is checked; the other flag bits are left open.
  EXPECT_EQ(r.u32(SDeviceInfo::kProcFlags) & 1u, 1u);
  EXPECT_EQ(r.u32(SDeviceInfo::kModelId), 0u) << "the rest is zero";
}

// A detection may run inside a page's own work. It must then leave the busy state as it found it,
// or the user could start something else in the middle of that work.
TEST_F(PanflashMain, NoSenderShowsTheNoticeAndADetectionInsideAPagesWorkLeavesTheWindowBusy) {
  CPanflashMain& main = Detected(CONNECTION_SENDERCARD, Senders(2));
  ASSERT_EQ(drv::ComboItems(Item(IDC_MAIN_SENDER)).size(), 2u);
  vyx::sim::InstallFleet(PlayBox("rendoTiv"));  // no sending device on the link
  main.SetIdle(false);                           // as a page that re-detects during its work
  // SetIdle also switches the top bar, unlike writing m_bIdle directly, which changes nothing on
  // the screen.
  EXPECT_FALSE(drv::Enabled(Item(IDC_MAIN_DETECT)));
  main.DetectAll();
  EXPECT_EQ(Single(), T(L"IDS_IDD1000_NoSender"));
  EXPECT_TRUE(drv::Visible(Item(IDC_MAIN_SINGLE_DEVICE)));
  EXPECT_FALSE(drv::Visible(Item(IDC_MAIN_SENDER)));
  // The two senders found earlier must be gone from the combo, not merely hidden with it.
  EXPECT_TRUE(drv::ComboItems(Item(IDC_MAIN_SENDER)).empty());
  // The page's work goes on: the top bar stays off until the page ends it.
  EXPECT_EQ(main.m_bIdle, 0);
  EXPECT_FALSE(drv::Enabled(Item(IDC_MAIN_DETECT)));
  main.SetIdle(true);
  EXPECT_TRUE(drv::Enabled(Item(IDC_MAIN_DETECT)));
  // Finding no sender is shown in the field alone; no message box may interrupt the page's work.
  EXPECT_TRUE(drv::MessageBoxes().empty());
  // The sending-device page has no device to show: the notice stays in sight there too, also after a detection
  // from that tab, until one is found.
  drv::SelectTab(Item(IDC_MAIN_TAB), 1);
  EXPECT_TRUE(drv::Visible(Item(IDC_MAIN_SINGLE_DEVICE)));
  main.DetectAll();
  EXPECT_EQ(Single(), T(L"IDS_IDD1000_NoSender"));
  EXPECT_TRUE(drv::Visible(Item(IDC_MAIN_SINGLE_DEVICE)));
  vyx::sim::InstallFleet(Senders(1));
  main.DetectAll();
  // With a sender found, the second tab's page shows it in its own list, so the top bar hides its
  // field again.
  EXPECT_FALSE(drv::Visible(Item(IDC_MAIN_SINGLE_DEVICE)));
}

TEST_F(PanflashMain, MixedSenderTypesGiveOneMessageAndDetectionGoesOn) {
  drv::AnswerAllMessageBoxes(IDOK);
  vyx::SimFleet fleet = Senders(2);
  // The simulated link now reports that its senders are of different types, although both were
  // built with the same model.
  fleet.links[0].typesDiffer = true;
  CPanflashMain& main = Detected(CONNECTION_SENDERCARD, fleet);
  ASSERT_EQ(drv::MessageBoxes().size(), 1u);
  EXPECT_EQ(drv::MessageBoxes()[0].text, T(L"IDS_IDD1200_SenderTypeUnsame"));
  EXPECT_EQ(drv::MessageBoxes()[0].caption, T(L"IDS_MsgBox_Title"));
  // 64 is MB_ICONINFORMATION with a plain OK button: a notice, not an error.
  EXPECT_EQ(drv::MessageBoxes()[0].style, 64u);
  EXPECT_EQ(main.m_bSenderTypesDiffer, 1);
  EXPECT_EQ(drv::ComboItems(Item(IDC_MAIN_SENDER)).size(), 2u) << "the senders are still listed";
  // The flag belongs to one detection.
  vyx::sim::SetTypesDiffer(0, false);
  main.DetectAll();
  EXPECT_EQ(main.m_bSenderTypesDiffer, 0);
  // The count is over the whole test: the second detection added no message.
  EXPECT_EQ(drv::MessageBoxes().size(), 1u);
}

// The window is also the progress watcher of the device library. Between the start and the end of
// a step a detection would use the link that the step is using, so it returns without touching the
// list.
TEST_F(PanflashMain, WhileAStepRunsSenderDetectionReturnsAtOnce) {
  CPanflashMain& main = Detected(CONNECTION_SENDERCARD, Senders(2));
  vyx::sim::InstallFleet(Senders(3));
  IProgressWatcherEx2& watcher = main;
  watcher.OnStepStart(20, 0);
  EXPECT_TRUE(main.IsWatcherBusy());
  main.DetectAll();
  EXPECT_EQ(drv::ComboItems(Item(IDC_MAIN_SENDER)).size(), 2u);
  // The step's busy time is separate from the idle flag: it does not switch the button off.
  EXPECT_TRUE(drv::Enabled(Item(IDC_MAIN_DETECT)));
  // A step that ends with a failure still ends the busy time.
  watcher.OnStepEnd(20, 0, E_FAIL, 0, 0);
  EXPECT_FALSE(main.IsWatcherBusy());
  main.DetectAll();
  EXPECT_EQ(drv::ComboItems(Item(IDC_MAIN_SENDER)).size(), 3u);
}

TEST_F(PanflashMain, TheDetectButtonIsRefusedWhileAPageWorks) {
  CPanflashMain& main = Detected(CONNECTION_SENDERCARD, Senders(2));
  vyx::sim::InstallFleet(Senders(3));
  // Writing the field leaves the button enabled, so the click reaches its handler and it is the
  // handler's own check that refuses it. Through SetIdle the button would be off already.
  main.m_bIdle = 0;
  drv::Click(*m_main, IDC_MAIN_DETECT);
  EXPECT_EQ(drv::ComboItems(Item(IDC_MAIN_SENDER)).size(), 2u);
  main.m_bIdle = 1;
  drv::Click(*m_main, IDC_MAIN_DETECT);
  EXPECT_EQ(drv::ComboItems(Item(IDC_MAIN_SENDER)).size(), 3u);
}

TEST_F(PanflashMain, TabChangeAndCancelAreRefusedWhileBusyAndAllowedAfter) {
  drv::AnswerAllMessageBoxes(IDOK);
  CPanflashMain& main = Detected(CONNECTION_SENDERCARD, Senders(1));
  HWND tab = Item(IDC_MAIN_TAB);
  main.m_bIdle = 0;
  // Index 2 is the modules page in sender mode; while the window is busy the selection must stay
  // at 0.
  drv::SelectTab(tab, 2);
  EXPECT_EQ(drv::CurSel(tab), 0);
  main.OnCancel();
  // The one message comes from the refused cancel; the refused tab change gives none.
  EXPECT_EQ(drv::MessageBoxes().size(), 1u);
  EXPECT_TRUE(::IsWindow(main.GetSafeHwnd()));
  main.m_bIdle = 1;
  drv::SelectTab(tab, 2);
  EXPECT_EQ(drv::CurSel(tab), 2);
  EXPECT_TRUE(drv::Visible(main.GetModuleTab()->GetSafeHwnd()));
}

// A link whose topology names model 52 gets a reset buffer during the detection, and the
// receiving-card page is told so. Other links get neither.
TEST_F(PanflashMain, Model52LinksGetTheResetBufferAndTheReceiverPageKnows) {
  vyx::SimFleet fleet = Senders(1);
  fleet.links[0].topologyModelId = 52;
  // Open, not Detected: the timer never fires here, so the single DetectAll below is the only
  // detection and exactly one read may be recorded.
  CPanflashMain& main = Open(CONNECTION_SENDERCARD, fleet);
  main.DetectAll();
  EXPECT_EQ(main.GetRcvTab()->m_bResetSent, 1);
  // The reset buffer went to all receivers: one card-information read of kind 1 for 1024 entries.
  const auto& reads = vyx::sim::CardInfoReads();
  ASSERT_EQ(reads.size(), 1u);
  // Sender -1 stands for all senders.
  EXPECT_EQ(reads[0].sender, -1);
  EXPECT_EQ(reads[0].port, 0);
  EXPECT_EQ(reads[0].kind, 1);
  EXPECT_EQ(reads[0].count, 1024u);
  // The new fleet starts with an empty record of reads, which is what the last check relies on.
  vyx::sim::InstallFleet(Senders(1));
  main.DetectAll();
  EXPECT_EQ(main.GetRcvTab()->m_bResetSent, 0) << "cleared before every detection";
  EXPECT_TRUE(vyx::sim::CardInfoReads().empty()) << "no reset buffer on other links";
}

// A receiver channel whose card-information reads fail a given number of times.
struct FailingChannel : IReceiverChannel {
  // Counts down with each read: with 1 the first read fails and the second succeeds, with 5 both
  // reads of a call fail.
  int failures = 0;
  std::vector<int64_t> calls;  // virtual ms of each read
  std::vector<std::pair<int, uint32_t>> requests;  // kind, count
  HRESULT ReadCardInfo(int sender, int port, SCardInfoRequest* r) override {
    EXPECT_EQ(sender, -1);
    EXPECT_EQ(port, 0);
    // The tick count runs on virtual time, so the gap between two reads is exact and does not
    // depend on the machine's load.
    calls.push_back(static_cast<int64_t>(GetTickCount64()));
    requests.emplace_back(r->bKind, r->nCount);
    // The comparison comes before the decrement, so 0 means success from the first read on; the
    // count then just goes on below zero.
    return failures-- > 0 ? E_FAIL : S_OK;
  }
  // SendCardInfoReset needs ReadCardInfo alone. The other calls exist because the interface
  // demands them, and they fail.
  HRESULT BroadcastCommand(int, int, int, SReceiverCommand*) override { return E_FAIL; }
  HRESULT SendCommand(int, int, int, SReceiverCommand*) override { return E_FAIL; }
  HRESULT SelectCards(int, int, const BYTE*) override { return E_FAIL; }
  HRESULT ResetCards(int, int, int, int*) override { return E_FAIL; }
  HRESULT ClearPacketCounters(int, int) override { return E_FAIL; }
  HRESULT ReadModuleInfo(int, int, int, BYTE*) override { return E_FAIL; }
  HRESULT CommitModuleWrite(int, int, SModuleInfoRequest*) override { return E_FAIL; }
  HRESULT PrepareModuleWrite(int, int, int, int, int, SModuleCommand*) override { return E_FAIL; }
  HRESULT SendModuleData(int, int, int, int, int, SModuleCommand*) override { return E_FAIL; }
};

// With one failure the second read saves the result; with five the function gives up after two
// reads and returns the failure. There is no third attempt.
TEST_F(PanflashMain, TheResetBufferIsRetriedOnceAfter10ms) {
  const struct {
    int failures;
    size_t calls;
    HRESULT result;
  } cases[] = {{0, 1, S_OK}, {1, 2, S_OK}, {5, 2, E_FAIL}};
  for (const auto& c : cases) {
    FailingChannel channel;
    channel.failures = c.failures;
    EXPECT_EQ(SendCardInfoReset(&channel), c.result);
    ASSERT_EQ(channel.calls.size(), c.calls);
    // Only a retried case has a gap to measure: the wait is 10 ms, and a success at the first read
    // must not wait at all.
    if (c.calls == 2) {
      EXPECT_EQ(channel.calls[1] - channel.calls[0], 10);
    }
    // The retry must repeat the same request, not an emptied or changed one.
    for (auto [kind, count] : channel.requests) {
      EXPECT_EQ(kind, 1);
      EXPECT_EQ(count, 1024u);
    }
  }
  // A link without a receiver channel is an ordinary failure, not a crash.
  EXPECT_EQ(SendCardInfoReset(nullptr), E_FAIL);
}

TEST_F(PanflashMain, SenderPortsFollowTheChosenDeviceWithAllPortsOnTheFirstTab) {
  vyx::SimFleet fleet = Senders(2);
  // The second sender gets fewer ports than the first, so that a change of sender shows in the
  // port combo.
  fleet.links[0].devices[1].portCount = 2;
  CPanflashMain& main = Detected(CONNECTION_SENDERCARD, fleet);
  HWND ports = Item(IDC_MAIN_PORT);
  // The entries expected on the first tab: "all ports", then one for each port, so portTexts(2)
  // has three entries.
  auto portTexts = [](int n) {
    std::vector<std::wstring> texts{T(L"IDS_IDD1000_PortAll")};
    // Every port is the one key formatted with its number (play boxes alone have keys for ports 1 and 2).
    for (int i = 1; i <= n; ++i) texts.push_back(L"Port " + std::to_wstring(i));
    return texts;
  };
  EXPECT_EQ(drv::ComboItems(ports), portTexts(4));
  EXPECT_EQ(main.GetPortCount(), 4);
  EXPECT_EQ(main.GetPortIndex(), 255) << "all ports until one is chosen";
  // On the first tab "all ports" takes position 0, so entry 3 is "Port 3" and its port index is 2.
  // Elsewhere the entry's position is the index itself.
  drv::SelectCombo(ports, 3);
  EXPECT_EQ(main.GetPortIndex(), 2);
  EXPECT_EQ(main.GetRcvTab()->GetPortIndex(), 2);
  drv::SelectCombo(Item(IDC_MAIN_SENDER), 1);
  EXPECT_EQ(drv::ComboItems(ports), portTexts(2));
  // Off the first tab "all ports" is not offered.
  drv::SelectTab(Item(IDC_MAIN_TAB), 2);
  EXPECT_EQ(drv::ComboItems(ports).front(), L"Port 1");
  // The count leaves out the "all ports" entry and is 2 on either kind of tab.
  EXPECT_EQ(main.GetPortCount(), 2);
}

// On the fiber tab the port combo lists the device's fiber ports instead of its network ports, and
// a choice there sets the device byte.
TEST_F(PanflashMain, TheFiberTabListsTheFiberPortsAndSetsTheDeviceByte) {
  vyx::SimFleet fleet = Senders(1);
  // Two fiber ports with the addresses 5 and 7. The addresses differ from the positions 0 and 1,
  // so a mix-up of the two would show.
  fleet.links[0].devices[0].fiberPorts = {{5, 1}, {7, 0}};
  CPanflashMain& main = Detected(CONNECTION_SENDERCARD, fleet);
  ASSERT_EQ(main.GetFiberTab()->GetFiberPorts().size(), 2u);
  EXPECT_EQ(main.GetFiberTab()->GetFiberPorts()[1].nAddress, 7u);
  drv::SelectTab(Item(IDC_MAIN_TAB), 4);
  HWND ports = Item(IDC_MAIN_PORT);
  EXPECT_EQ(drv::ComboItems(ports).size(), 2u);
  drv::SelectCombo(ports, 1);
  // Entry 1 gives 7, the port's address, not its position.
  EXPECT_EQ(main.GetDeviceByte(), 7);
  EXPECT_EQ(main.GetFiberTab()->GetDeviceByte(), 7);
  EXPECT_EQ(main.GetFiberTab()->GetPortIndex(), 255) << "the port stays as it was";
}

// Whether "all ports" is offered depends on the model and not on the number of ports: tulmaMer and
// an unknown model both have two, but only the unknown one offers it.
TEST_F(PanflashMain, PlayBoxPortsFollowTheModelTable) {
  const struct {
    const char* model;
    std::vector<const wchar_t*> firstTab;
    int ports;  // off the first tab: ports 1..n, no "all ports"
  } cases[] = {
      {"tulmaBix", {L"IDS_IDD1000_Port1"}, 1},
      {"tulmaMer", {L"IDS_IDD1000_Port1", L"IDS_IDD1000_Port2"}, 2},
      {"tulmaFeyAce", {L"IDS_IDD1000_Port1"}, 1},
      {"tulmaHov", {L"IDS_IDD1000_PortAll", L"IDS_IDD1000_Port1", L"IDS_IDD1000_Port2", L"3", L"4", L"5", L"6"}, 6},
      {"rendoTiv", {L"IDS_IDD1000_PortAll", L"IDS_IDD1000_Port1", L"IDS_IDD1000_Port2", L"3", L"4"}, 4},
      {"unknownBox", {L"IDS_IDD1000_PortAll", L"IDS_IDD1000_Port1", L"IDS_IDD1000_Port2"}, 2},
  };
  for (const auto& c : cases) {
    CPanflashMain& main = Detected(CONNECTION_PLAYBOX, PlayBox(c.model));
    EXPECT_EQ(main.GetPlayBoxModel(), CString(c.model));
    std::vector<std::wstring> want;
    for (const wchar_t* key : c.firstTab) {
      // Entries that are a bare digit stand for ports from 3 on, which have no key of their own:
      // "3" becomes the port format filled with 3. The others are keys.
      if (key[0] >= L'0' && key[0] <= L'9') {
        CString t;
        t.Format(T(L"IDS_IDD1000_Port").c_str(), key[0] - L'0');
        want.push_back(t.str());
      } else {
        want.push_back(T(key));
      }
    }
    HWND ports = Item(IDC_MAIN_PORT);
    EXPECT_EQ(drv::ComboItems(ports), want) << c.model;
    EXPECT_EQ(main.GetPortCount(), c.ports) << c.model;
    // Off the first tab the list always starts at port 1 and has exactly as many entries as there
    // are ports, also for models that offer "all ports" on the first tab.
    drv::SelectTab(Item(IDC_MAIN_TAB), 1);
    auto second = drv::ComboItems(ports);
    EXPECT_EQ(static_cast<int>(second.size()), c.ports) << c.model;
    EXPECT_EQ(second.front(), T(L"IDS_IDD1000_Port1")) << c.model;
  }
}

TEST_F(PanflashMain, PlayBoxesShowTheFirstPresentBoxOrTheNotice) {
  // The first enumerated box does not answer; the second does.
  vyx::FleetBuilder b;
  b.PlayBoxLink("127.0.0.1", "rendoTiv", "Gone");
  // The box is enumerated but does not answer, so the detection has to pass over it.
  b.Link().playBox->present = false;
  b.PlayBoxLink("127.0.0.2", "tulmaBix", "Hall 2");
  b.PlayBoxLink("127.0.0.3", "rendoTiv", "Hall 3");
  CPanflashMain& main = Detected(CONNECTION_PLAYBOX, b.Build());
  // The third box answers too; the second must win by its order.
  EXPECT_EQ(Single(), L"Hall 2" + T(L"IDS_IDD1000_USB"));
  EXPECT_EQ(main.GetRcvTab()->m_bPlayBoxModel, 1) << "tulmaBix links reach no receiving cards";
  EXPECT_FALSE(drv::Visible(Item(IDC_MAIN_SENDER)));
  // The box goes away: a re-detection on the same window shows the notice and clears the flag. A new fleet starts
  // in the sending-device family, so the window's play-box set-up is restored first.
  vyx::sim::InstallFleet(PlayBox("tulmaBix", false));
  GetHwDeviceManager()->SetDeviceFamily(2);
  main.DetectAll();
  EXPECT_EQ(Single(), T(L"IDS_IDD1000_NoPlayBox"));
  // The flag was set by the tulmaBix box before. Left over, it would keep the page from reaching
  // receiving cards on whatever box comes next.
  EXPECT_EQ(main.GetRcvTab()->m_bPlayBoxModel, 0);
}

// The model name must match as a whole: tulmaBixAce starts with tulmaBix and is not marked.
TEST_F(PanflashMain, OnlyTulmaBixAndRendoMekBoxesAreMarkedReceiverless) {
  const struct {
    const char* model;
    int receiverless;
  } cases[] = {{"tulmaBix", 1}, {"rendoMek", 1}, {"tulmaBixAce", 0}, {"rendoTiv", 0}};
  for (const auto& c : cases) {
    CPanflashMain& main = Detected(CONNECTION_PLAYBOX, PlayBox(c.model));
    // Makes sure that the box was detected at all; otherwise the cases that expect 0 would pass
    // with nothing found.
    ASSERT_EQ(Single(), L"Box" + T(L"IDS_IDD1000_USB")) << c.model;
    EXPECT_EQ(main.GetRcvTab()->m_bPlayBoxModel, c.receiverless) << c.model;
  }
}

TEST_F(PanflashMain, ModularProcessorsAreListedByAddressAndDeviceText) {
  vyx::FleetBuilder b;
  b.SenderLink(2).Sender(38);
  b.ModularLink("127.0.0.21").Modular(0x20003, "Proc-1").Modular(0x20003, "Proc-2");
  vyx::sim::InstallFleet(b.Build());
  IDeviceManager* m = GetHwDeviceManager();
  // The processor is chosen on the device library before the window exists, and the window is then
  // opened without a fleet: installing one again would undo the choice.
  m->SetLinkType(0);
  m->SetDeviceFamily(1);
  m->SelectDevice(Ip("127.0.0.21"));
  CPanflashMain& main = Open(CONNECTION_SENDERCARD);
  drv::AdvanceTime(100);
  // The window's set-up and its first detection must keep the device chosen beforehand.
  EXPECT_EQ(main.GetSelectedNetDevice(), Ip("127.0.0.21"));
  EXPECT_EQ(drv::ComboItems(Item(IDC_MAIN_IP)), std::vector<std::wstring>{L"127.0.0.21"});
  EXPECT_TRUE(drv::Visible(Item(IDC_MAIN_IP)));
  auto senders = drv::ComboItems(Item(IDC_MAIN_SENDER));
  ASSERT_EQ(senders.size(), 2u);
  // rfind with position 0 asks whether the text starts with the name; what follows it is left open
  // here.
  EXPECT_EQ(senders[0].rfind(L"Proc-1", 0), 0u);
  EXPECT_EQ(senders[1].rfind(L"Proc-2", 0), 0u);
}

TEST_F(PanflashMain, OneSenderIsShownInTheSingleDeviceField) {
  vyx::SimFleet fleet = Senders(1);
  // A name other than the builder's "Card 1", so the field can only have taken it from the device.
  fleet.links[0].devices[0].deviceText = "Hall A";
  CPanflashMain& main = Detected(CONNECTION_SENDERCARD, fleet);
  EXPECT_EQ(Single(), L"Hall A");
  EXPECT_TRUE(drv::Visible(Item(IDC_MAIN_SINGLE_DEVICE)));
  EXPECT_FALSE(drv::Visible(Item(IDC_MAIN_SENDER)));
  // A single sender is named without a position, unlike the entries of the combo.
  EXPECT_EQ(main.GetCurrentSenderName(), CString(L"Hall A"));
}

TEST_F(PanflashMain, NetworkCardModeNamesNoSender) {
  CPanflashMain& main = Detected(CONNECTION_NETCARD, Senders(1));
  // The fleet does hold a sender: its name stays empty because of the mode, not because there is
  // nothing to find.
  EXPECT_TRUE(main.GetCurrentSenderName().IsEmpty());
  EXPECT_FALSE(drv::Visible(Item(IDC_MAIN_DETECT)));
}

TEST_F(PanflashMain, NetworkCardPortsAreTheOneKeyFormattedWithTheirNumber) {
  vyx::SimLink nic;
  nic.address = "nic";
  nic.family = vyx::SimFamily::Nic;
  nic.category = 0;
  // The network card link carries one device entry, and its two ports are what the combo is filled
  // from.
  nic.devices.emplace_back();
  nic.devices.back().portCount = 2;
  vyx::SimFleet fleet;
  fleet.links.push_back(nic);
  Detected(CONNECTION_NETCARD, fleet);
  HWND ports = Item(IDC_MAIN_PORT);
  EXPECT_EQ(drv::ComboItems(ports), (std::vector<std::wstring>{T(L"IDS_IDD1000_PortAll"), L"Port 1", L"Port 2"}));
  // In network-card mode index 1 is the modules page, where "all ports" must be gone just as in
  // sender mode.
  drv::SelectTab(Item(IDC_MAIN_TAB), 1);
  EXPECT_EQ(drv::ComboItems(ports), (std::vector<std::wstring>{L"Port 1", L"Port 2"}));
}

TEST_F(PanflashMain, DetectionCopiesTheChosenSendersRecord) {
  vyx::SimFleet fleet = Senders(2, 38);
  // Different models on one link would bring up the message about mixed types; the link is told
  // not to report it, and any message is answered all the same.
  fleet.links[0].devices[1].modelId = 39;
  fleet.links[0].typesDiffer = false;
  drv::AnswerAllMessageBoxes(IDOK);
  CPanflashMain& main = Detected(CONNECTION_SENDERCARD, fleet);
  EXPECT_EQ(main.GetProcessorRecord().u32(SDeviceInfo::kModelId), 38u);
  // The choice alone is not relied on: the detection after it must copy the record of sender 1,
  // not that of the first one.
  drv::SelectCombo(Item(IDC_MAIN_SENDER), 1);
  main.DetectAll();
  EXPECT_EQ(main.GetProcessorRecord().u32(SDeviceInfo::kModelId), 39u);

  vyx::FleetBuilder b;
  // The types differ (11, then 3), so the record copied shows which of the two older cards was
  // read. Index 1 is still valid with two cards and stays chosen.
  b.LegacySender(11).LegacySender(3);
  main.m_bIdle = 1;
  vyx::sim::InstallFleet(b.Build());
  main.DetectAll();
  EXPECT_EQ(main.GetLegacyRecord().u32(SLegacyDeviceInfo::kDeviceType), 3u) << "sender 1 stays chosen";
  // Follows from the type 3 card in this cascade, which has no signal source of its own.
  EXPECT_EQ(main.m_bNeedSignalSource, 1);
}

TEST_F(PanflashMain, TheFirstDetectionRefreshesTheSenderPageOnlyOnANormalLink) {
  vyx::SimFleet fleet = Senders(2);
  // Any state other than the normal one will do; the senders are still enumerated and listed.
  fleet.links[0].linkState = 17;
  CPanflashMain& main = Detected(CONNECTION_SENDERCARD, fleet);
  EXPECT_EQ(drv::ComboItems(Item(IDC_MAIN_SENDER)).size(), 2u);
  // The page's list stays empty after the automatic detection, although the combo above already
  // holds both senders.
  EXPECT_EQ(main.GetSenderTab()->GetRowCount(), 0);
  main.DetectAll();
  EXPECT_EQ(main.GetSenderTab()->GetRowCount(), 2) << "a detection on request refreshes it";
}

// Only gives the pack builder's tests a suite name of their own; the set-up and the helpers are
// those of PanflashMain.
class PackBuilder : public PanflashMain {};

TEST_F(PackBuilder, MakePackRunsTheBuilderInNewPackModeWithItsClock) {
  ICardflash* entry = nullptr;
  ASSERT_EQ(CreatePanflash(&m_callbacker, &entry), 0);
  // MakePack before Create returns 0 and opens nothing; the empty list of dialogs below is the
  // real check.
  EXPECT_EQ(entry->MakePack(), 0) << "nothing without a main window";
  EXPECT_TRUE(drv::OpenedDialogs().empty());
  ASSERT_NE(entry->Create(&m_host, 2, 0), nullptr);
  std::wstring before, after;
  // The answers are queued before MakePack, because the dialogs are modal: the call comes back
  // only after the last one has ended.
  drv::AnswerDialog(IDD_PACK_TYPE_SEL, [](CDialog& dialog) { drv::Click(dialog, IDC_TYPE_OK); });
  drv::AnswerDialog(IDD_PACK_FIRMWARE, [&](CDialog& dialog) {
    before = drv::Text(drv::Item(dialog, IDC_PACK_TIME));
    // Moves virtual time while the dialog is open, which lets its one-second timer fire.
    drv::AdvanceTime(1000);
    after = drv::Text(drv::Item(dialog, IDC_PACK_TIME));
    EXPECT_TRUE(drv::Visible(drv::Item(dialog, IDC_PACK_PACK)));
    // Without this the modal loop would not end and MakePack would not return.
    dialog.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(entry->MakePack(), 0);
  EXPECT_EQ(drv::OpenedDialogs(), (std::vector<UINT>{IDD_PACK_TYPE_SEL, IDD_PACK_FIRMWARE}));
  EXPECT_TRUE(before.empty()) << "no pack time before the first tick";
  // One second after the start of virtual time, so the text is the same on every machine and day.
  EXPECT_EQ(after, L"2027-01-01 00:00:01");
  // This window belongs to the entry object and not to m_main, so Close() in TearDown would not
  // destroy it; it must go before its parent m_host does.
  entry->Release(0, 1);
}

TEST_F(PackBuilder, ViewingAnUnreadablePackWarnsAndOpensANewPack) {
  char tmpl[] = "/tmp/pf-pack-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string folder = tmpl;
  std::ofstream(folder + "/bad.fw", std::ios::binary) << "not a pack";
  CPanflashMain& main = Open(CONNECTION_SENDERCARD, Senders(1));
  // The answers are queued in advance for the whole sequence: the file choice, the warning, the
  // pack type and then the builder.
  drv::AnswerMessageBox(IDOK);
  drv::AnswerFileDialog(pf::FromFsPath(folder + "/bad.fw"));
  std::wstring title, time;
  drv::AnswerDialog(IDD_PACK_TYPE_SEL, [](CDialog& dialog) { drv::Click(dialog, IDC_TYPE_OK); });
  drv::AnswerDialog(IDD_PACK_FIRMWARE, [&](CDialog& dialog) {
    CString text;
    dialog.GetWindowText(text);
    // Copied inside the callback, since the dialog's window is gone once ViewPackFile returns.
    title = text.str();
    drv::AdvanceTime(1000);
    time = drv::Text(drv::Item(dialog, IDC_PACK_TIME));
    dialog.EndDialog(IDCANCEL);
  });
  main.ViewPackFile(0);
  ASSERT_EQ(drv::MessageBoxes().size(), 1u);
  EXPECT_EQ(drv::MessageBoxes()[0].text, T(L"IDS_IDD2100_UnknownType"));
  // The title is that of a new pack: after the warning the builder does not stay in view mode.
  EXPECT_EQ(title, T(L"IDS_IDD2100_PackProgram"));
  EXPECT_FALSE(time.empty()) << "the clock runs in new-pack mode";
  std::filesystem::remove_all(folder);
}

TEST_F(PackBuilder, AReadablePackIsShownWithoutTheClock) {
  testpack::TempDir dir;
  testpack::WriteFileBytes(dir.Fs("p.fw"), testpack::Writer(0, 10).Add(4, testpack::Pattern(10, 1)).Finish());
  CPackFirmware* shown = nullptr;
  // Both start at the opposite of what is expected, so they fail the checks below if the callback
  // never runs.
  bool viewMode = false, packButton = true;
  std::wstring path, before, time;
  CPanflashMain& main = Open(CONNECTION_SENDERCARD, Senders(1));
  drv::AnswerFileDialog(dir.Sys("p.fw"));
  drv::AnswerDialog(IDD_PACK_FIRMWARE, [&](CDialog& dialog) {
    // The pointer serves later only to show that the dialog opened. Everything else is read here,
    // while the dialog still exists.
    shown = static_cast<CPackFirmware*>(&dialog);
    viewMode = shown->IsViewMode();
    path = shown->GetPackPath().str();
    before = drv::Text(drv::Item(dialog, IDC_PACK_TIME));
    // Three seconds would be three ticks of the new-pack clock; the pack's time must not move.
    drv::AdvanceTime(3000);
    time = drv::Text(drv::Item(dialog, IDC_PACK_TIME));
    packButton = drv::Visible(drv::Item(dialog, IDC_PACK_PACK));
    dialog.EndDialog(IDCANCEL);
  });
  main.ViewPackFile(0);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(drv::MessageBoxes().empty());
  EXPECT_TRUE(viewMode);
  EXPECT_EQ(path, dir.Sys("p.fw"));
  EXPECT_EQ(before, L"2000-00-00 00:00:00") << "the pack's own time";
  EXPECT_EQ(time, before) << "the clock runs only for a new pack";
  EXPECT_FALSE(packButton);
}

TEST_F(PackBuilder, ACancelledFileChoiceOpensNothing) {
  CPanflashMain& main = Open(CONNECTION_SENDERCARD, Senders(1));
  drv::CancelFileDialog();
  main.ViewPackFile(0);
  // The file dialog itself is recorded as an opened dialog, so the list holds that one and neither
  // the type choice nor the builder.
  EXPECT_EQ(drv::OpenedDialogs(), std::vector<UINT>{pf::kFileDialogTemplateId});
}

}  // namespace
