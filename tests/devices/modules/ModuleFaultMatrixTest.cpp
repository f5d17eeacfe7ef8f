// The LED-module fault matrix: one card's modules upgraded through the page, again with every failure of its
// transfer job and of each module call found from a clean run. A module row may tell a success only when the
// module holds the new program.
#include "../../pages/PageFixture.h"
#include "../../DeviceFaults.h"
#include "devices/modules/CardNumberInput.h"
#include "devices/modules/PanflashModuleTab.h"
#include "devices/modules/resource.h"
#include "vyxdevice/SimFleet.h"
#include "vyxdevice/VersionTag.h"
#include "win32/CodePage.h"

#include <fstream>

namespace {

namespace drv = pf::test;
namespace sim = vyx::sim;
using page_test::T;

constexpr int kModuleTab = 2;
const vyx::SimVersion kNew{2, 7, 0};

class ModuleFaultMatrix : public page_test::PageTest {
 protected:
  CPanflashModuleTab& Page() const { return *m_main->GetModuleTab(); }
  // The first card's modules upgraded on the built-in fleet's module link; the rows that tell a success.
  int RunWith(const std::function<void()>& arm) {
    device_faults::BeginRun();
    OpenOn(vyx::SimFleet{.links = {vyx::DefaultFleet().links.back()}}, kModuleTab);
    EXPECT_TRUE(drv::Click(Page(), IDC_MODULE_DETECT));
    arm();
    drv::AnswerDialog(IDD_CARD_NUMBER, [](CDialog& d) {
      d.SetDlgItemText(IDC_CARD_NUMBER_EDIT, L"1");
      drv::Click(d, IDOK);
    });
    drv::AnswerMessageBox(IDYES);
    std::vector<char> bytes(131084, 0x11);
    vyx::WriteVersionTag(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), kNew);
    std::ofstream(pf::ToFsPath(Path("mod.hex")), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    drv::AnswerFileDialog(Path("mod.hex"));
    EXPECT_TRUE(drv::Click(Page(), IDC_MODULE_UPGRADE_ONE));

    device_faults::ExpectLibraryAtRest();
    EXPECT_EQ(m_main->m_bIdle, 1);
    EXPECT_TRUE(drv::Enabled(drv::Item(Page(), IDC_MODULE_DETECT)));
    const auto& modules = sim::Fleet().links[0].devices[0].receivers[0].modules;
    HWND list = drv::Item(Page(), IDC_MODULE_LIST);
    int told = 0;
    for (int row = 0; row < static_cast<int>(modules.size()); ++row) {
      if (drv::ListText(list, row, 4) != T(L"IDS_IDD1100_UpgradeSuccess")) continue;
      EXPECT_EQ(modules[static_cast<size_t>(row)].ver, kNew) << "row " << row << " tells a success";
      ++told;
    }
    Close();
    return told;
  }
};

TEST_F(ModuleFaultMatrix, NoFailureOfTheTransferOrACallEndsWithAModuleShownAsUpgradedThatIsNot) {
  const size_t calls = sim::ModuleCalls().size();
  ASSERT_EQ(RunWith([] {}), 4) << "the clean run upgrades the card's four modules";
  const std::vector<vyx::SimMatch> steps = device_faults::JobSteps();
  ASSERT_FALSE(steps.empty());
  std::set<int> ops;
  for (size_t i = calls; i < sim::ModuleCalls().size(); ++i) ops.insert(static_cast<int>(sim::ModuleCalls()[i].op));
  // The count before the question is no step of the write: a failed one asks nothing and writes nothing.
  ops.erase(static_cast<int>(vyx::SimModuleOp::List));
  std::vector<device_faults::SRun> runs = device_faults::JobRuns(steps);
  for (auto& run : device_faults::CallFaults(0, 0, vyx::SIM_TABLE_MODULE, ops)) runs.push_back(run);
  runs.push_back({"refused lock", [] { sim::RefuseLock(-1); }});
  int failures = 0;
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    if (RunWith(run.arm) < 4) ++failures;
    sim::ClearFaults();
  }
  EXPECT_GT(failures, 0);
}

}  // namespace
