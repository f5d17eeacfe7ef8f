// The play-box page in the main window in play-box mode: the USB box upgraded from a program file, the network box
// from the programs chosen in its dialog, the pack sent with the transfer tool, and the program choice's rules.
#include "../../pages/PageFixture.h"
#include "devices/playbox/PanflashPlayBoxTab.h"
#include "devices/playbox/RendoWubSerialDetailInfo.h"
#include "devices/playbox/resource.h"
#include "packs/DeviceFwPacks.h"
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/SimFleet.h"
#include "win32/CodePage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace drv = pf::test;
namespace fs = std::filesystem;

using page_test::T;

// Here kind 1 is the FPGA program, with a run time of 1000 ms and no failure. The box starts at
// the current version and takes the pack's version when the upgrade ends, so the two arguments
// decide what the program dialog shows and whether it warns.
vyx::SimFleet NetworkBoxFleet(vyx::SimVersion current, vyx::SimVersion pack) {
  vyx::FleetBuilder b;
  b.PlayBoxLink("127.0.0.1", "rendoWub", "Hall");
  vyx::SimPlayBox& box = *b.Link().playBox;
  box.ver = current;
  vyx::SimNetworkBox n;
  n.uploadAddress = "http://127.0.0.1:8080/PlayBox-RendoWub.fw";
  n.packEntries = {{1, pack}};
  n.programs = {{1, 0, 1000, 0}};
  box.network = n;
  return b.Build();
}

// Clicks a button once its timer falls due: a user's click while a run is under way, taken only by a run that
// pumps the window's messages.
class CLaterClick : public CWnd {
 public:
  // Must be set before the timer falls due; it is filled in after Open, when the page's button
  // exists.
  HWND button = nullptr;
  void OnTimer(UINT_PTR id) {
    // A window timer repeats until it is killed, and a second click would send a second cancel.
    KillTimer(id);
    drv::Click(button);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLaterClick, CWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

class PlayBoxPage : public page_test::PageTest {
 protected:
  PlayBoxPage() : PageTest(CONNECTION_PLAYBOX) {}
  void SetUp() override {
    PageTest::SetUp();
    const std::wstring lang = pf::FromFsPath(std::string(PANFLASH_SOURCE_DIR) +
                                             "/resources/Language/Hw/Upgrade/Multi_eng.ini");
    g_LibTranslate.SetLangPath(lang.c_str(), lang.c_str());
    m_saved = PlayBoxSettings();
    PlayBoxSettings().noticePort = 9;  // discard: nothing listens, the notices only must not stop a run
  }
  // Installs the fleet first because opening the window already detects the box. The ASSERT leaves
  // only this helper, not the test that called it.
  void Open(const vyx::SimFleet& fleet) {
    vyx::sim::InstallFleet(fleet);
    CMainWindowHost::Open();
    // Tries tabs 0 and 1 and stops as soon as the box list shows, so the tests do not depend on
    // the order of the tabs.
    for (int i = 0; i < 2 && !drv::Visible(Item(IDC_BOX_LIST)); ++i) drv::SelectTab(Tabs(), i);
    ASSERT_TRUE(drv::Visible(Item(IDC_BOX_LIST)));
  }
  // The window goes first, while its fleet and settings are still there; then the shared settings
  // and an empty fleet are put back for the next test.
  void TearDown() override {
    PageTest::TearDown();
    PlayBoxSettings() = m_saved;
    vyx::sim::InstallFleet(vyx::SimFleet{});
  }
  CPanflashPlayBoxTab& Page() const { return *m_main->GetPlayBoxTab(); }
  HWND Item(int id) const { return drv::Item(Page(), id); }
  // Row 0, column 2 holds the state of the box; column 0 holds its name with the version and
  // column 1 the model.
  std::wstring State() const { return drv::ListText(Item(IDC_BOX_LIST), 0, 2); }
  std::wstring Tip() const { return drv::Text(Item(IDC_BOX_STATUS)); }
  // Length must be at least 1, because the first byte is set by index. The empty file of the
  // refusal cases is therefore written directly with Write.
  std::wstring WriteProgram(const std::string& name, size_t length, char first = '\xFF') {
    std::string bytes(length, '\x11');
    bytes[0] = first;
    Write(name, bytes);
    return Path(name);
  }
  // The state after a run, whether it succeeded, failed or was cancelled: detection is possible
  // again and there is nothing left to cancel.
  void ExpectIdle() {
    EXPECT_EQ(m_main->m_bIdle, 1);
    EXPECT_TRUE(drv::Enabled(Item(IDC_BOX_DETECT)));
    EXPECT_FALSE(drv::Enabled(Item(IDC_BOX_CANCEL)));
  }

  SPlayBoxSettings m_saved;
};

TEST_F(PlayBoxPage, TheBuiltInBoxIsDetectedAndUpgradedFromAProgramFile) {
  Open(vyx::DefaultFleet());
  HWND list = Item(IDC_BOX_LIST);
  ASSERT_EQ(drv::ListRows(list), 1);
  EXPECT_EQ(drv::ListText(list, 0, 0), L"Box" + T(L"IDS_IDD1300_USB") + L" 1.02");
  EXPECT_EQ(drv::ListText(list, 0, 1), L"RENDOTIV");
  EXPECT_TRUE(drv::Enabled(Item(IDC_BOX_UPGRADE)));
  EXPECT_FALSE(drv::Enabled(Item(IDC_BOX_SEND_FILE))) << "a USB box takes no pack";

  // A first byte other than 0xFF, a length other than the expected one, an empty file: refused, saying what the box
  // takes, and nothing written.
  struct SRefused {
    std::wstring path, message;
  };
  // Each file breaks one rule and keeps the rest where it can: bad.hex has the full length but
  // starts with 0x00, short.hex starts with 0xFF but has 1000 bytes. That way the message shows
  // which check refused it.
  const SRefused refused[] = {
      {WriteProgram("bad.hex", 1048576, '\x00'), page_test::Formatted(L"IDS_IDD1300_FirstByteExpected", L"bad.hex", 0)},
      {WriteProgram("short.hex", 1000),
       page_test::Formatted(L"IDS_File_WrongLength", L"short.hex", L"1000", L"1048576")},
      {(Write("empty.hex", ""), Path("empty.hex")), page_test::Formatted(L"IDS_File_NoProgram", L"empty.hex")},
  };
  // A standing OK, since each refusal opens a message box that would otherwise wait for an answer.
  drv::AnswerAllMessageBoxes(IDOK);
  for (const SRefused& r : refused) {
    // Cleared for each file so that the count of one below belongs to this file alone.
    drv::ClearMessageBoxes();
    drv::AnswerFileDialog(r.path);
    ASSERT_TRUE(drv::Click(Page(), IDC_BOX_UPGRADE));
    EXPECT_EQ(Page().GetRecord().status, TS_INVALIDFILE);
    EXPECT_EQ(State(), T(L"IDS_IDD1100_InvalidFile"));
    ASSERT_EQ(drv::MessageBoxes().size(), 1u);
    EXPECT_EQ(drv::MessageBoxes()[0].text, r.message);
    EXPECT_TRUE(vyx::sim::Jobs().empty());
    ExpectIdle();
  }
  drv::ClearMessageBoxes();
  // Takes the standing answer back before the good run, which is expected to raise no message; the
  // loop at the end reports any that appears, with its text.
  drv::AnswerAllMessageBoxes(std::nullopt);
  EXPECT_FALSE(fs::exists(m_dir + "/UpvantaLog")) << "no log for a refused file";

  drv::AnswerFileDialog(WriteProgram("box.hex", 1048576));
  ASSERT_TRUE(drv::Click(Page(), IDC_BOX_UPGRADE));
  EXPECT_EQ(Page().GetRecord().status, TS_SUCCESS);
  EXPECT_EQ(State(), T(L"IDS_IDD1100_UpgradeSuccess"));
  EXPECT_EQ(Tip(), T(L"IDS_IDD1100_RestartTip"));
  // The refused files left no job behind, so the one job counted here is the write of box.hex.
  ASSERT_EQ(vyx::sim::Jobs().size(), 1u);
  ExpectIdle();
  EXPECT_TRUE(fs::exists(m_dir + "/UpvantaLog")) << "the USB run is logged";
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << pf::FromWide(m.text, CP_UTF8);
}

// The sample program the build puts beside the tool is what the built-in fleet's USB box takes.
TEST_F(PlayBoxPage, TheSampleProgramUpgradesTheBuiltInBox) {
  Open(vyx::DefaultFleet());
  drv::AnswerFileDialog(page_test::SampleProgram("PlayBox-rendoTiv_V1.03.hex"));
  ASSERT_TRUE(drv::Click(Page(), IDC_BOX_UPGRADE));
  EXPECT_EQ(Page().GetRecord().status, TS_SUCCESS);
  // The row shows the version read at detection, so the box is detected again before the new
  // version, 1.03, is looked for.
  ASSERT_TRUE(drv::Click(Page(), IDC_BOX_DETECT));
  EXPECT_EQ(drv::ListText(Item(IDC_BOX_LIST), 0, 0), L"Box" + T(L"IDS_IDD1300_USB") + L" 1.03");
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << pf::FromWide(m.text, CP_UTF8);
}

TEST_F(PlayBoxPage, NothingFoundSaysWhatToCheckAndLeavesUpgradeOff) {
  vyx::FleetBuilder b;
  b.PlayBoxLink("127.0.0.1", "rendoTiv", "Box");
  // The link stays in the fleet and only the box on it is missing, so the search runs and comes
  // back empty.
  b.Link().playBox->present = false;
  Open(b.Build());
  drv::AnswerAllMessageBoxes(IDOK);
  ASSERT_TRUE(drv::Click(Page(), IDC_BOX_DETECT));
  // The standing answer was set after Open, and the single message is the one that answers the
  // click on Detect.
  ASSERT_EQ(drv::MessageBoxes().size(), 1u);
  EXPECT_EQ(drv::MessageBoxes()[0].text, T(L"IDS_IDD1300_NothingFound"));
  EXPECT_EQ(drv::ListRows(Item(IDC_BOX_LIST)), 0);
  EXPECT_FALSE(drv::Enabled(Item(IDC_BOX_UPGRADE)));
  ExpectIdle();
}

TEST_F(PlayBoxPage, ANetworkBoxUpgradesItselfFromTheChosenProgramAndTakesAPack) {
  Open(NetworkBoxFleet({1, 0, 0}, {1, 5, 0}));
  ASSERT_TRUE(Page().IsNetworkBox());
  EXPECT_TRUE(drv::Enabled(Item(IDC_BOX_SEND_FILE)));
  // The handler is registered before the click because the click does not return until the dialog
  // has closed and the run has ended.
  drv::AnswerDialog(IDD_RENDOWUB_PROGRAMS, [](CDialog& d) {
    HWND list = drv::Item(d, IDC_RWB_LIST);
    ASSERT_EQ(drv::ListRows(list), 1) << "the ARM row stays hidden";
    EXPECT_EQ(drv::ListText(list, 0, 2), L"1.00");
    EXPECT_EQ(drv::ListText(list, 0, 3), L"1.05");
    EXPECT_TRUE(drv::ListChecked(list, 0)) << "versions differ";
    drv::Click(d, IDOK);
  });
  ASSERT_TRUE(drv::Click(Page(), IDC_BOX_UPGRADE));
  ASSERT_EQ(vyx::sim::PlayBoxCommands().size(), 1u);
  // With the single listed program ticked the whole set is chosen, and the page then sends 255 in
  // place of a partial choice.
  EXPECT_EQ(vyx::sim::PlayBoxCommands()[0].command, 255) << "every program chosen";
  EXPECT_EQ(Page().GetRecord().status, TS_SUCCESS);
  EXPECT_EQ(State(), T(L"IDS_IDD1100_UpgradeSuccess"));
  EXPECT_EQ(Tip(), T(L"IDS_IDD1100_RestartTip"));
  ExpectIdle();
  EXPECT_FALSE(fs::exists(m_dir + "/UpvantaLog")) << "no log for a network box";

  // The pack: only the exact name is sent, by the tool with the box's address.
  const std::string tool = m_dir + "/curl";
  std::ofstream(tool) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/argv.txt\"\nexit 0\n";
  chmod(tool.c_str(), 0755);
  PlayBoxSettings().transferTool = pf::FromFsPath(tool).c_str();
  // Another name (only the letter case differs), or the right name on a file that is no intact pack: refused,
  // saying what the box takes, and nothing sent.
  CRendoWubFileFwPack pack;
  // An intact pack is saved under a neutral name and its bytes are reused below. With good bytes
  // under a wrong name, and bad bytes under the right name, each refusal has a single cause.
  SavePack(pack, "intact.fw", 5, {{3, std::vector<BYTE>(4096, 0x11)}});
  const std::string intact = Read("intact.fw");
  const struct {
    std::string name, bytes;
    std::wstring message;
  } refused[] = {
      {"playbox-rendowub.fw", intact,
       page_test::Formatted(L"IDS_IDD1300_PackNameExpected", L"PlayBox-RendoWub.fw", L"playbox-rendowub.fw")},
      {"PlayBox-RendoWub.fw", "pack", page_test::Formatted(L"IDS_File_Damaged", L"PlayBox-RendoWub.fw")},
  };
  drv::AnswerAllMessageBoxes(IDOK);
  for (const auto& r : refused) {
    Write(r.name, r.bytes);
    drv::ClearMessageBoxes();
    drv::AnswerFileDialog(Path(r.name));
    ASSERT_TRUE(drv::Click(Page(), IDC_BOX_SEND_FILE));
    EXPECT_EQ(State(), T(L"IDS_IDD1100_InvalidFile"));
    ASSERT_EQ(drv::MessageBoxes().size(), 1u);
    EXPECT_EQ(drv::MessageBoxes()[0].text, r.message);
    EXPECT_FALSE(fs::exists(m_dir + "/argv.txt"));
  }
  drv::ClearMessageBoxes();
  drv::AnswerAllMessageBoxes(std::nullopt);
  // Replaces the damaged file left by the refusal loop under the same name.
  Write("PlayBox-RendoWub.fw", intact);
  drv::AnswerFileDialog(Path("PlayBox-RendoWub.fw"));
  ASSERT_TRUE(drv::Click(Page(), IDC_BOX_SEND_FILE));
  EXPECT_EQ(State(), T(L"IDS_RendoWub_SENDER_PLAY_UPGRADE_FILE_SUCCESS_TIP"));
  const std::string argv = Read("argv.txt");
  // The options in front of the address are skipped; what counts here is the order of address, -T
  // and path at the end. If no address was passed, substr throws and the test fails.
  EXPECT_EQ(argv.substr(argv.find("http://")), "http://127.0.0.1:8080/PlayBox-RendoWub.fw\n-T\n" + m_dir + "/PlayBox-RendoWub.fw\n");
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << pf::FromWide(m.text, CP_UTF8);
}

// The whole set (command 255 on a box that shows the whole-set key), with and without an ARM program listed: the
// monitor reads the programs the box reports until it stops running; a cancel pressed meanwhile is taken at once.
TEST_F(PlayBoxPage, AWholeSetUpgradeIsFollowedToItsEndAndACancelIsSeenWhileItRuns) {
  struct Case {
    const char* what;
    std::vector<vyx::SimBoxProgram> programs;
    bool cancel;
  } cases[] = {
      {"the FPGA program alone", {{1, 0, 1000, 0}}, false},
      {"ARM and FPGA", {{0, 0, 800, 0}, {1, 0, 1000, 0}}, false},
      {"cancelled", {{1, 0, 60000, 0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh fleet for each case, changed before Open installs it. The whole-set key makes the
    // box report the upgrade as a whole, which is the path followed here.
    vyx::SimFleet fleet = NetworkBoxFleet({1, 0, 0}, {1, 5, 0});
    fleet.links[0].playBox->network->programs = c.programs;
    fleet.links[0].playBox->network->wholeSetKey = true;
    Open(fleet);
    CLaterClick later;
    // A window that is never shown is enough to receive timer messages, as long as the run pumps
    // the message queue.
    ASSERT_TRUE(later.CreateControl(pf::WndClass::Window, L"", WS_POPUP, RECT{}, nullptr, 0));
    later.button = Item(IDC_BOX_CANCEL);
    drv::AnswerDialog(IDD_RENDOWUB_PROGRAMS, [&](CDialog& d) {
      // Started just before OK, so that the dialog is gone when the click comes and the run is
      // under way. The program lasts 60000 ms, so at 2000 ms it is far from its end.
      if (c.cancel) later.SetTimer(1, 2000);  // two seconds into the run
      drv::Click(d, IDOK);
    });
    const int64_t start = pf::NowMs();
    ASSERT_TRUE(drv::Click(Page(), IDC_BOX_UPGRADE));
    const auto& commands = vyx::sim::PlayBoxCommands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands[0].command, 255);
    if (c.cancel) {
      // The first command is the upgrade and the second the cancel; a cancel that was swallowed
      // would leave one.
      ASSERT_EQ(commands.size(), 2u);
      EXPECT_EQ(commands[1].command, 2) << "the cancel follows the upgrade command";
      EXPECT_EQ(Page().GetRecord().status, TS_NOTUPGRADED);
      EXPECT_EQ(Tip(), T(L"IDS_RendoWub_SENDER_PLAY_CANCEL_UPGRADE_SUCCESS"));
      EXPECT_LT(pf::NowMs() - start, 60000) << "the run ended before the program would have";
    } else {
      EXPECT_EQ(Page().GetRecord().status, TS_SUCCESS);
      EXPECT_EQ(State(), T(L"IDS_IDD1100_UpgradeSuccess"));
      // The installed fleet is a copy: the local one keeps 1.0.0, while the simulator's own
      // reaches 1.5.0.
      EXPECT_EQ(fleet.links[0].playBox->ver, (vyx::SimVersion{1, 0, 0}));
      EXPECT_EQ(vyx::sim::Fleet().links[0].playBox->ver, (vyx::SimVersion{1, 5, 0}));
      EXPECT_LT(pf::NowMs() - start, 60000) << "no waiting for the monitor's time limit";
    }
    ExpectIdle();
    // The timer's window and the main window are both gone before the next case creates its own.
    later.DestroyWindow();
    Close();
  }
}

TEST_F(PlayBoxPage, DowngradeWarningComparesVersionNumbers) {
  struct Case {
    vyx::SimVersion current, pack;
    bool warned;
  };
  // Compared as text, "10.00" sorts before "9.00", because 1 comes before 9. Both cases would then
  // give the wrong answer, so together they prove a comparison by number.
  for (const Case& c : {Case{{10, 0, 0}, {9, 0, 0}, true}, Case{{9, 0, 0}, {10, 0, 0}, false}}) {
    SCOPED_TRACE(c.warned ? "10.00 -> 9.00" : "9.00 -> 10.00");
    // No main window is opened in this test; the dialog is run directly, so the device family must
    // be set by hand.
    vyx::sim::InstallFleet(NetworkBoxFleet(c.current, c.pack));
    GetHwDeviceManager()->SetDeviceFamily(2);
    drv::ClearMessageBoxes();
    if (c.warned) drv::AnswerMessageBox(IDNO);
    int result = -1;
    drv::AnswerDialog(IDD_RENDOWUB_PROGRAMS, [&](CDialog& d) {
      drv::Click(d, IDOK);
      // Answering no to the warning returns to the dialog, which would stay open for good without
      // this cancel.
      if (!drv::MessageBoxes().empty()) drv::Click(d, IDC_RWB_CANCEL);  // kept open by a "no"
    });
    CRendoWubSerialDetailInfo dialog;
    result = static_cast<int>(dialog.DoModal());
    ASSERT_EQ(drv::MessageBoxes().size(), c.warned ? 1u : 0u);
    if (c.warned) { EXPECT_EQ(drv::MessageBoxes()[0].text, T(L"IDS_RendoWub_SENDER_PLAY_UPGRADE_FILE_FPGA_TIP")); }
    // IDCANCEL comes from the cancel after the refused warning; without a warning OK closes the
    // dialog itself.
    EXPECT_EQ(result, c.warned ? IDCANCEL : IDOK);
  }
}

TEST(RendoWubVersions, NumbersAndTheSmallestOfAList) {
  EXPECT_GT(VersionNumber(L"10.00"), VersionNumber(L"9.00"));
  // The smallest entry stands last here and first in the next line. The trailing semicolon there
  // must not count as an empty entry with the value 0.
  EXPECT_DOUBLE_EQ(SmallestVersion(L"1.05;1.02"), 1.02);
  EXPECT_DOUBLE_EQ(SmallestVersion(L"1.02;1.05;"), 1.02);
  EXPECT_DOUBLE_EQ(SmallestVersion(L"2.00"), 2.0);
}

}  // namespace
