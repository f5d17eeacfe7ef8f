// The function-card fault matrix: both programs written into every card through the page, again with every
// failure of each job found from a clean run and each step a card refuses. A row, the tip or the log may tell the
// upgrade only when every card holds both programs.
#include "../../pages/PageFixture.h"
#include "../../DeviceFaults.h"
#include "devices/funcards/PanflashFunCardTab.h"
#include "devices/funcards/resource.h"
#include "packs/DeviceFwPacks.h"
#include "win32/CodePage.h"

#include <filesystem>
#include <fstream>

namespace {

namespace drv = pf::test;
namespace sim = vyx::sim;
using page_test::Image;
using page_test::T;

constexpr int kFunCardTab = 3;
const vyx::SimVersion kFpga{2, 0, 0}, kArm{2, 1, 0};

class FunCardFaultMatrix : public page_test::PageTest {
 protected:
  CPanflashFunCardTab& Page() const { return *m_main->GetFunCardTab(); }
  // Every card of the built-in fleet's first link upgraded; how many rows tell the upgrade.
  int RunWith(const std::function<void()>& arm, const char* cardFault = "") {
    device_faults::BeginRun();
    std::filesystem::remove_all(m_dir + "/UpvantaLog");
    vyx::SimFleet fleet{.links = {vyx::DefaultFleet().links.front()}};
    if (*cardFault) fleet.links[0].devices[0].funCards[1].faults = {cardFault};
    OpenOn(fleet, kFunCardTab);
    EXPECT_TRUE(drv::Click(Page(), IDC_FUNCARD_DETECT));
    EXPECT_TRUE(drv::Click(Page(), IDC_FUNCARD_SELECT_ALL));
    arm();
    CPeskoFileFwPack pack;
    drv::AnswerFileDialog(SavePack(pack, "fun.fw", 2, {{3, Image(196616, kFpga)}, {4, Image(51200, kArm)}}));
    EXPECT_TRUE(drv::Click(Page(), IDC_FUNCARD_UPGRADE));

    device_faults::ExpectLibraryAtRest();
    EXPECT_EQ(m_main->m_bIdle, 1);
    EXPECT_TRUE(drv::Enabled(drv::Item(Page(), IDC_FUNCARD_DETECT)));
    const auto& cards = sim::Fleet().links[0].devices[0].funCards;
    bool all = true;
    for (const auto& c : cards) all = all && c.fpgaVer == kFpga && c.armVer == kArm;
    HWND list = drv::Item(Page(), IDC_FUNCARD_LIST);
    int told = 0;
    for (int row = 0; row < drv::ListRows(list); ++row) told += drv::ListText(list, row, 2) == T(L"IDS_UpgradeOK");
    if (told > 0) { EXPECT_TRUE(all) << told << " rows tell the upgrade"; }
    if (drv::Text(drv::Item(Page(), IDC_FUNCARD_TIP)) == T(L"IDS_IDD1100_RestartTip")) { EXPECT_TRUE(all); }
    if (LogText().find(pf::WideToUtf8(T(L"Tavrek_UpvantaLog_Success"))) != std::string::npos) { EXPECT_TRUE(all); }
    Close();
    return told;
  }
  std::string LogText() const {
    std::string text;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(m_dir + "/UpvantaLog", ec)) {
      std::ifstream in(e.path());
      text += std::string(std::istreambuf_iterator<char>(in), {});
    }
    return text;
  }
};

TEST_F(FunCardFaultMatrix, NoFailureOfAJobOrACardEndsWithTheCardsShownAsUpgraded) {
  ASSERT_GT(RunWith([] {}), 0) << "the clean run upgrades the cards";
  const std::vector<vyx::SimMatch> steps = device_faults::JobSteps();
  ASSERT_EQ(steps.size(), 3u) << "FPGA, ARM, closing block";
  std::vector<device_faults::SRun> runs = device_faults::JobRuns(steps);
  runs.push_back({"refused lock", [] { sim::RefuseLock(-1); }});
  int failures = 0;
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    failures += RunWith(run.arm) == 0;
    sim::ClearFaults();
  }
  for (const char* step : {"fpgaWrite", "armWrite", "commit", "closing"}) {
    SCOPED_TRACE(step);
    EXPECT_EQ(RunWith([] {}, step), 0) << "the second card refuses a step: no card reads as upgraded";
  }
  EXPECT_GT(failures, 0);
}

}  // namespace
