// The play-box fault matrix: the USB box written from a program file, again with every failure of its write job,
// and the network box's self-upgrade with every way the box or its channel can fail it. The row and the tip may
// tell the upgrade only when the box holds the new program.
#include "../../pages/PageFixture.h"
#include "../../DeviceFaults.h"
#include "devices/playbox/PanflashPlayBoxTab.h"
#include "devices/playbox/PlayBoxManagement.h"
#include "devices/playbox/RendoWubSerialDetailInfo.h"
#include "devices/playbox/resource.h"
#include "vyxdevice/SimFleet.h"
#include "vyxdevice/VersionTag.h"

#include <algorithm>

namespace {

namespace drv = pf::test;
namespace sim = vyx::sim;
using page_test::T;

// The version a successful run leaves on the USB box and on the network box. It has to differ from
// the version the box starts with, 1.0.0 on the network box, or End would take an untouched box
// for an upgraded one.
const vyx::SimVersion kUsbNew{4, 4, 0}, kPackVersion{1, 5, 0};

// A network box at 1.0.0 whose pack offers 1.5.0 and whose one FPGA program runs 1000 ms and
// reports no failure. The change is applied to the network part before that part is copied into
// the box, so a case can override these defaults.
vyx::SimFleet NetworkBox(const std::function<void(vyx::SimNetworkBox&)>& change) {
  vyx::FleetBuilder b;
  b.PlayBoxLink("127.0.0.1", "rendoWub", "Hall");
  vyx::SimPlayBox& box = *b.Link().playBox;
  box.ver = {1, 0, 0};
  vyx::SimNetworkBox n;
  n.uploadAddress = "http://127.0.0.1:9/PlayBox-RendoWub.fw";
  n.packEntries = {{1, kPackVersion}};
  n.programs = {{1, 0, 1000, 0}};
  change(n);
  box.network = n;
  return b.Build();
}

class PlayBoxFaultMatrix : public page_test::PageTest {
 protected:
  PlayBoxFaultMatrix() : PageTest(CONNECTION_PLAYBOX) {}
  void SetUp() override {
    PageTest::SetUp();
    const std::wstring lang =
        pf::FromFsPath(std::string(PANFLASH_SOURCE_DIR) + "/resources/Language/Hw/Upgrade/Multi_eng.ini");
    g_LibTranslate.SetLangPath(lang.c_str(), lang.c_str());
    // Saved before the port is changed: the settings are shared by the whole process, and TearDown
    // puts this copy back.
    m_saved = PlayBoxSettings();
    PlayBoxSettings().noticePort = 9;  // discard: nothing listens
  }
  void TearDown() override {
    PageTest::TearDown();
    PlayBoxSettings() = m_saved;
  }
  CPanflashPlayBoxTab& Page() const { return *m_main->GetPlayBoxTab(); }
  // Bookkeeping of the run starts before the fleet is installed, and the fleet must be in place
  // before the window opens, because the page looks for its box then.
  void Open(const vyx::SimFleet& fleet) {
    device_faults::BeginRun();
    vyx::sim::InstallFleet(fleet);
    CMainWindowHost::Open();
    for (int i = 0; i < 2 && !drv::Visible(drv::Item(Page(), IDC_BOX_LIST)); ++i) drv::SelectTab(Tabs(), i);
  }
  // The end of every run; whether the page tells the upgrade, which it may only when the box holds `version`.
  bool End(vyx::SimVersion version) {
    device_faults::ExpectLibraryAtRest();
    EXPECT_EQ(m_main->m_bIdle, 1);
    EXPECT_TRUE(drv::Enabled(drv::Item(Page(), IDC_BOX_DETECT)));
    EXPECT_FALSE(drv::Enabled(drv::Item(Page(), IDC_BOX_CANCEL)));
    const auto& links = sim::Fleet().links;
    // Searches for the link that has a play box instead of assuming link 0, since the USB runs use
    // the default fleet.
    const auto link = std::find_if(links.begin(), links.end(), [](const vyx::SimLink& l) { return l.playBox.has_value(); });
    if (link == links.end()) {
      ADD_FAILURE() << "no play box";
      return false;
    }
    const vyx::SimPlayBox& box = *link->playBox;
    // The version alone is not enough: a box that shows 4.4.0 but was not confirmed counts as not
    // holding the program.
    const bool holds = box.ver == version && box.confirmed;
    const bool told = drv::ListText(drv::Item(Page(), IDC_BOX_LIST), 0, 2) == T(L"IDS_IDD1100_UpgradeSuccess");
    // The check runs one way. A page that reports a failure although the box holds the program
    // passes; a page that reports success without it does not.
    if (told) { EXPECT_TRUE(holds) << "the row tells the upgrade"; }
    if (drv::Text(drv::Item(Page(), IDC_BOX_STATUS)) == T(L"IDS_IDD1100_RestartTip")) { EXPECT_TRUE(holds); }
    // Closed here so that the next run of the loop can open the window again.
    Close();
    return told;
  }
  bool RunUsb(const std::function<void()>& arm) {
    Open(vyx::DefaultFleet());
    // 1048576 bytes with 0xFF first is what the default box accepts; otherwise the file would be
    // refused before any write job and the armed fault would not be reached.
    std::vector<BYTE> bytes(1048576, 0x11);
    bytes[0] = 0xFF;
    vyx::WriteVersionTag(bytes.data(), bytes.size(), kUsbNew);
    Write("box.hex", std::string(bytes.begin(), bytes.end()));
    // Armed after Open, so the fault meets the upgrade and not the detection at opening.
    arm();
    drv::AnswerFileDialog(Path("box.hex"));
    EXPECT_TRUE(drv::Click(Page(), IDC_BOX_UPGRADE));
    return End(kUsbNew);
  }
  bool RunNetwork(const vyx::SimFleet& fleet, const std::function<void()>& arm) {
    Open(fleet);
    arm();
    drv::AnswerDialog(IDD_RENDOWUB_PROGRAMS, [](CDialog& d) {
      // The count before OK is compared with the count after it. If OK raised a message, the
      // dialog is still open and must be cancelled, or its modal loop would not return.
      const size_t shown = drv::MessageBoxes().size();
      drv::Click(d, IDOK);
      if (drv::MessageBoxes().size() > shown) drv::Click(d, IDC_RWB_CANCEL);  // kept open: no program to choose
    });
    EXPECT_TRUE(drv::Click(Page(), IDC_BOX_UPGRADE));
    return End(kPackVersion);
  }

  SPlayBoxSettings m_saved;
};

TEST_F(PlayBoxFaultMatrix, NoFailureOfTheUsbWriteEndsWithTheBoxShownAsUpgraded) {
  ASSERT_TRUE(RunUsb([] {})) << "the clean run upgrades the box";
  // Read straight after the clean run, whose jobs supply the steps to fail.
  const std::vector<vyx::SimMatch> steps = device_faults::JobSteps();
  ASSERT_FALSE(steps.empty());
  std::vector<device_faults::SRun> runs = device_faults::JobRuns(steps);
  runs.push_back({"refused lock", [] { sim::RefuseLock(-1); }});
  int failures = 0;
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    // Adds one for a run in which the page did not tell the upgrade. The total must be above zero,
    // which shows that the faults really reached the write.
    failures += !RunUsb(run.arm);
    sim::ClearFaults();
  }
  EXPECT_GT(failures, 0);
}

TEST_F(PlayBoxFaultMatrix, NoFailureOfTheNetworkBoxEndsWithItShownAsUpgraded) {
  ASSERT_TRUE(RunNetwork(NetworkBox([](vyx::SimNetworkBox&) {}), [] {})) << "the clean run upgrades the box";
  struct SCase {
    std::string name;
    std::function<void(vyx::SimNetworkBox&)> box;
    std::function<void()> arm;
  };
  std::vector<SCase> cases = {
      {"an error state", [](vyx::SimNetworkBox& n) { n.errorState = 7; }, [] {}},
      {"the command starts nothing", [](vyx::SimNetworkBox& n) { n.runAfterCommand = false; }, [] {}},
      {"no write engine", [](vyx::SimNetworkBox&) {}, [] { sim::RemoveWriteEngine(); }},
      {"refused lock", [](vyx::SimNetworkBox&) {}, [] { sim::RefuseLock(-1); }},
  };
  // The status is captured by value because the lambda runs in the later loop, when this variable
  // no longer exists.
  for (int status = 1; status <= 3; ++status)
    cases.push_back({"the program fails with status " + std::to_string(status),
                     [status](vyx::SimNetworkBox& n) { n.programs[0].failStatus = status; }, [] {}});
  // With 0 the first command after arming already fails; 20 lets the monitor follow the box for a
  // while first.
  for (int after : {0, 1, 2, 5, 20})
    cases.push_back({"the channel stops answering after " + std::to_string(after) + " commands",
                     [](vyx::SimNetworkBox&) {}, [after] { sim::FailPlayBoxChannel(-1, after); }});
  // The result of the run is not used: End itself holds the checks, and some cases may rightly end
  // in success.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunNetwork(NetworkBox(c.box), c.arm);
    sim::ClearFaults();
  }
}

}  // namespace
