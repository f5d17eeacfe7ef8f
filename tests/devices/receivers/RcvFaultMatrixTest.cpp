// The receiving-card fault matrix: the program write over SDRAM and straight to flash, the receiver font and the
// LCD program, each run again with every failure the simulated cards can give aimed at each of its device calls
// and jobs found from a clean run (a refused start, a hung job, the device gone as it starts, a withheld
// confirmation). A row, the tip or the log may say the card took it only when it holds it; no run hangs.
#include "../../DeviceFaults.h"
#include "RcvPageFixture.h"
#include "vyxdevice/VersionTag.h"

#include <functional>
#include <set>

namespace {

using namespace rcv_test;
using vyx::SimMatch;
namespace sim = vyx::sim;

const SimVersion kNew{7, 7, 0};

// A program of the card's length with the version tag and the trailer CRC of its whole pages.
std::string ProgramFor(const vyx::SimReceiverCard& card) {
  std::vector<BYTE> image(card.sizeCode, 0x21);
  vyx::WriteVersionTag(image.data(), image.size(), kNew);
  const size_t base = image.size() & ~size_t{0xFF};
  image[base - 5] = 1;
  const uint32_t crc = Crc32(image.data(), base - 4);
  for (int i = 0; i < 4; ++i) image[base - 4 + i] = static_cast<BYTE>(crc >> (24 - 8 * i));
  return std::string(image.begin(), image.end());
}

class RcvFaultMatrix : public RcvPageTest {
 public:
  struct SPath {
    const char* name;
    int sender;
    void (RcvFaultMatrix::*run)();
    bool (*holds)(const vyx::SimReceiverCard& card);
    const wchar_t* done;  // the row text of a card that took it
  };

  void Upgrade() {
    Write("program.bin", ProgramFor(Device(m_sender).receivers[0]));
    ASSERT_TRUE(drv::ToggleCheck(RcvList(), 0));
    drv::AnswerPopupMenu(ID_RCV_FILE_BROWSE);
    drv::AnswerFileDialog(Path("program.bin"));
    ASSERT_TRUE(drv::Click(Rcv(), IDC_RCV_UPGRADE));
  }
  // The first card alone takes fonts: checked as the page would check it, no question comes.
  void Font() {
    ASSERT_TRUE(drv::ToggleCheck(RcvList(), 0));
    ASSERT_TRUE(drv::Click(Rcv(), IDC_RCV_FONT_ALL));
  }
  void LcdProgram() {
    Write("lcd.bin", std::string(20000, 'l'));
    ASSERT_TRUE(drv::ToggleCheck(RcvList(), 0));
    drv::AnswerFileDialog(Path("lcd.bin"));
    ASSERT_TRUE(drv::Click(Rcv(), IDC_RCV_LCD_PROGRAM));
  }

 protected:
  // Opens the page on the first link of the built-in fleet, detects the cards of the path's sending card, arms
  // the fault and runs the path; the calls the run made begin at the returned index.
  size_t RunWith(const SPath& path, const std::function<void()>& arm) {
    device_faults::BeginRun();
    std::filesystem::remove_all(m_dir + "/UpvantaLog");
    vyx::SimFleet fleet = vyx::DefaultFleet();
    fleet.links.resize(1);
    m_sender = path.sender;
    OpenRcv(fleet, &m_callbacker);
    if (m_sender != 0) {
      drv::SelectCombo(drv::Item(*m_main, IDC_MAIN_SENDER), m_sender);
      drv::AdvanceTime(10);
    }
    EXPECT_TRUE(drv::Click(Rcv(), IDC_RCV_DETECT));
    const size_t from = sim::ReceiverCalls().size();
    arm();
    (this->*path.run)();
    return from;
  }
  // What every run must end with; the rows that tell success, or -1 when one tells it of a card without it.
  int CheckEnd(const SPath& path) {
    device_faults::ExpectLibraryAtRest();
    EXPECT_FALSE(Rcv().IsRunning());
    EXPECT_EQ(m_main->m_bIdle, 1);
    const auto& cards = Device(m_sender).receivers;
    int told = 0;
    for (int row = 0; row < Rcv().GetCardCount() && row < static_cast<int>(cards.size()); ++row) {
      if (RcvState(row) != T(path.done)) continue;
      EXPECT_TRUE(path.holds(cards[static_cast<size_t>(row)])) << "row " << row << " tells a success";
      ++told;
    }
    if (drv::Text(drv::Item(Rcv(), IDC_RCV_TIP)) == T(L"IDS_IDD1100_RestartTip")) {
      EXPECT_GT(told, 0) << "the restart tip after no success";
    }
    const std::string log = LogText(), success = pf::WideToUtf8(T(L"Tavrek_UpvantaLog_Success"));
    if (log.find(success) != std::string::npos) { EXPECT_TRUE(path.holds(cards[0])) << log; }
    m_main->DestroyWindow();
    m_main.reset();
    return told;
  }
  const vyx::SimSenderCard& Device(int i) const { return sim::Fleet().links[0].devices.at(static_cast<size_t>(i)); }

  int m_sender = 0;
};

bool HoldsProgram(const vyx::SimReceiverCard& c) { return c.ver == kNew; }
bool HoldsFont(const vyx::SimReceiverCard& c) { return c.sideFiles.count(20) == 1; }
bool HoldsLcdProgram(const vyx::SimReceiverCard& c) { return c.sideFiles.count(101) == 1; }

TEST_F(RcvFaultMatrix, NoFailureOfAnyCallEndsWithACardShownAsHavingWhatItLacks) {
  const SPath paths[] = {
      {"program over SDRAM", 0, &RcvFaultMatrix::Upgrade, HoldsProgram, L"IDS_IDD1100_UpgradeSuccess"},
      {"program straight to flash", 1, &RcvFaultMatrix::Upgrade, HoldsProgram, L"IDS_IDD1100_UpgradeSuccess"},
      {"receiver font", 1, &RcvFaultMatrix::Font, HoldsFont, L"IDS_IDD1100_WriteOK"},
      {"LCD program", 0, &RcvFaultMatrix::LcdProgram, HoldsLcdProgram, L"IDS_IDD1100_UpgradeComplete"},
  };
  for (const SPath& path : paths) {
    SCOPED_TRACE(path.name);
    // The clean run: the calls it makes and the jobs it starts are the steps, and it tells its success.
    const size_t from = RunWith(path, [] {});
    std::set<int> ops;
    for (size_t i = from; i < sim::ReceiverCalls().size(); ++i) ops.insert(static_cast<int>(sim::ReceiverCalls()[i].op));
    const std::vector<SimMatch> jobs = device_faults::JobSteps();
    ASSERT_GT(CheckEnd(path), 0) << "the clean run succeeds";
    ASSERT_GE(ops.size(), 2u);
    ASSERT_FALSE(jobs.empty());

    // Each call failing with each code, each job fault aimed at each job, the lock refused and the confirmation
    // withheld from every job.
    std::vector<device_faults::SRun> runs =
        device_faults::CallFaults(0, path.sender, vyx::SIM_TABLE_RECEIVER, ops);
    for (auto& run : device_faults::JobRuns(jobs)) runs.push_back(std::move(run));
    runs.push_back({"refused lock", [] { sim::RefuseLock(-1); }});
    runs.push_back({"withheld confirmation",
                    [&] { sim::WithholdConfirm(SimMatch{0, path.sender, vyx::SIM_TABLE_RECEIVER, -1, -1}); }});
    int failures = 0;
    for (const auto& run : runs) {
      SCOPED_TRACE(run.name);
      RunWith(path, run.arm);
      if (CheckEnd(path) == 0) ++failures;
      sim::ClearFaults();
    }
    EXPECT_GT(failures, 0) << "the faults reach the cards";
  }
}

}  // namespace
