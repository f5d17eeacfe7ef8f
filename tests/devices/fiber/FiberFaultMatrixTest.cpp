// The fiber fault matrix: a transceiver's main and slot programs written through the page, again with every
// failure of each job found from a clean run and of the commands around them. A row or the tip may tell the
// upgrade only when the transceiver holds both programs.
#include "../../pages/PageFixture.h"
#include "../../DeviceFaults.h"
#include "devices/fiber/PanflashFiberTab.h"
#include "devices/fiber/resource.h"
#include "packs/DeviceFwPacks.h"

namespace {

namespace drv = pf::test;
namespace sim = vyx::sim;
using page_test::Image;
using page_test::T;

constexpr int kFiberTab = 4;
const vyx::SimVersion kMain{2, 5, 0}, kSlot{1, 7, 0};

class FiberFaultMatrix : public page_test::PageTest {
 protected:
  CPanflashFiberTab& Page() const { return *m_main->GetFiberTab(); }
  // The first row of the built-in fleet's first link upgraded; whether the page tells the upgrade.
  bool RunWith(const std::function<void()>& arm, bool prePost = false) {
    device_faults::BeginRun();
    vyx::SimFleet fleet{.links = {vyx::DefaultFleet().links.front()}};
    fleet.links[0].devices[0].fiber[0].prePost = prePost ? 1 : 0;
    OpenOn(fleet, kFiberTab);
    HWND list = drv::Item(Page(), IDC_FIBER_LIST);
    EXPECT_TRUE(drv::Click(Page(), IDC_FIBER_DETECT));
    EXPECT_TRUE(drv::ToggleCheck(list, 0));
    arm();
    CDrumoMoxVayFileFwPack pack(0);
    drv::AnswerFileDialog(SavePack(pack, "fiber.fw", 3, {{3, Image(65536, kMain)}, {80, Image(65536, kSlot)}}));
    EXPECT_TRUE(drv::Click(Page(), IDC_FIBER_UPGRADE));

    device_faults::ExpectLibraryAtRest();
    EXPECT_EQ(m_main->m_bIdle, 1);
    EXPECT_TRUE(drv::Enabled(drv::Item(Page(), IDC_FIBER_DETECT)));
    const auto& t = sim::Fleet().links[0].devices[0].fiber[0];
    const bool holds = t.ver == kMain && t.subBoards[0].ver == kSlot;
    const bool told = drv::ListText(list, 0, 2) == T(L"IDS_UpgradeOK");
    if (told) { EXPECT_TRUE(holds) << "the row tells the upgrade"; }
    if (drv::Text(drv::Item(Page(), IDC_FIBER_STATUS)) == T(L"IDS_IDD1100_RestartTip")) { EXPECT_TRUE(holds); }
    Close();
    return told;
  }
};

TEST_F(FiberFaultMatrix, NoFailureOfAJobOrACommandEndsWithTheTransceiverShownAsUpgraded) {
  ASSERT_TRUE(RunWith([] {})) << "the clean run upgrades the transceiver";
  const std::vector<vyx::SimMatch> steps = device_faults::JobSteps();
  ASSERT_EQ(steps.size(), 2u) << "main, then slot 1";
  std::vector<device_faults::SRun> runs = device_faults::JobRuns(steps);
  runs.push_back({"refused lock", [] { sim::RefuseLock(-1); }});
  int failures = 0;
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    failures += !RunWith(run.arm);
    sim::ClearFaults();
  }
  EXPECT_GT(failures, 0);
  // The transceiver refuses the write of its image, or the commands around an upgrade.
  for (const char* fault : {"write", "command"}) {
    SCOPED_TRACE(fault);
    EXPECT_FALSE(RunWith([fault] {
      vyx::SimFleet fleet = sim::Fleet();
      fleet.links[0].devices[0].fiber[0].faults = {fault};
      sim::InstallFleet(fleet);
    }, true));
  }
}

}  // namespace
