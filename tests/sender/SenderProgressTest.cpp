// The sending-device page's progress texts, end texts, per-device results and colours.
#include "SenderPageFixture.h"
#include "core/ErrorCodes.h"

namespace sender_test {
namespace {

class SenderProgress : public SenderPageTest {
 protected:
  // Opens two devices and sets the target through the controls, as a user would: 255 presses
  // select-all, any other value checks that row. The progress calls write to the rows of the
  // target, so a test needs one before its first OnStepStart.
  CPanflashSenderTab& Targeted(int target) {
    CPanflashSenderTab& page = Open(Dovras({"A", "B"}));
    if (target == 255)
      drv::Click(page, IDC_SENDER_SELECT_ALL);
    else
      drv::ToggleCheck(List(), target);
    return page;
  }
};

TEST_F(SenderProgress, TextIsWrittenOnlyWhenThePercentageRises) {
  CPanflashSenderTab& page = Targeted(1);
  IProgressWatcherEx2& w = page;
  w.OnStepStart(34, 0);
  EXPECT_EQ(State(1), L"Up Main ARM");
  EXPECT_EQ(State(0), L"");
  // 0.004 comes to 0 percent, which does not rise above the start, so the step's plain text stays.
  w.OnStepProgress(34, 0, 0.004f, 0);
  EXPECT_EQ(State(1), L"Up Main ARM") << "0% is never written";
  w.OnStepProgress(34, 0, 0.5f, 0);
  EXPECT_EQ(State(1), L"Up Main ARM50%");
  // The "x" is a marker: if it is still there after the next call, nothing was written. 0.502
  // gives 50 percent again and leaves it, 0.51 gives 51 and replaces it.
  m_main->GetSenderTab()->SetStateText(L"x");
  w.OnStepProgress(34, 0, 0.502f, 0);
  EXPECT_EQ(State(1), L"x") << "the same percentage twice writes once";
  w.OnStepProgress(34, 0, 0.51f, 0);
  EXPECT_EQ(State(1), L"Up Main ARM51%");
  // A step without a key shows the bare percentage; the logo step keeps a blank before it.
  w.OnStepStart(83, 0);
  // 42 is lower than the 51 shown last, and is still written because OnStepStart begins the count
  // again for each step.
  w.OnStepProgress(83, 0, 0.42f, 0);
  EXPECT_EQ(State(1), L"42%");
  w.OnStepStart(84, 0);
  w.OnStepProgress(84, 0, 0.07f, 0);
  EXPECT_EQ(State(1), T(L"IDS_WritingLogo") + L" 7%");
}

// A step reads as running before its first percentage: its text without the colon the percentage follows.
TEST_F(SenderProgress, AStepWithoutAPercentageYetShowsNoDanglingColon) {
  CPanflashSenderTab& page = Targeted(1);
  IProgressWatcherEx2& w = page;
  // Both steps report the same 30 percent, so the second one shows it only if its start has reset
  // the last percentage.
  for (int step : {40, 35}) {  // "Up Front ARM: ", "Up Main FPGA："
    w.OnStepStart(step, 0);
    const std::wstring running = State(1);
    EXPECT_FALSE(running.empty());
    EXPECT_NE(running.back(), L':') << step;
    // The translated texts may end in the full-width colon, so both forms have to be cut off.
    EXPECT_NE(running.back(), L'\uFF1A') << step;
    EXPECT_NE(running.back(), L' ') << step;
    w.OnStepProgress(step, 0, 0.3f, 0);
    // The running text must be the beginning of the text with the percentage, so that the row
    // grows at its end and does not change its wording.
    EXPECT_EQ(State(1).substr(0, running.size()), running);
    EXPECT_EQ(State(1).substr(State(1).size() - 3), L"30%");
  }
}

// A step that wrote its program ends at its full progress: only the run's results say a device is upgraded.
TEST_F(SenderProgress, StepsEndWithTheirOwnTextsOnEveryRowForAllDevices) {
  CPanflashSenderTab& page = Targeted(255);
  IProgressWatcherEx2& w = page;
  const struct {
    int step;
    HRESULT hr;
    std::wstring text;
  } cases[] = {
      {35, S_OK, L"Up Main FPGA：100%"}, {37, E_FAIL, L"Upgrade failed"}, {36, S_OK, T(L"IDS_UpgradingMainFpga1") + L"100%"},
      {87, S_OK, L"Read OK"},          {128, E_FAIL, L"Upgrade failed"}, {83, S_OK, L""},
      {84, S_OK, T(L"IDS_WritingLogo") + L" 100%"},
  };
  for (const auto& c : cases) {
    w.OnStepStart(c.step, 0);
    w.OnStepEnd(c.step, 0, c.hr, 0, 0);
    EXPECT_EQ(State(0), c.text) << c.step;
    EXPECT_EQ(State(1), c.text) << c.step;
  }
  // Each OnStepEnd adds one result, in order, also for steps that show no text. Entry 0 is step 35
  // with S_OK and entry 1 is step 37 with E_FAIL.
  ASSERT_EQ(page.GetResults().GetSize(), 7);
  EXPECT_EQ(page.GetResults()[1].success, 0);
  EXPECT_EQ(page.GetResults()[0].success, 1);
}

TEST_F(SenderProgress, ResultsByStatusLandOnTheRecordsRows) {
  CPanflashSenderTab& page = Targeted(255);
  IProgressWatcherEx2& w = page;
  const struct {
    uint16_t status;
    std::wstring text;
  } cases[] = {
      {TS_NOTUPGRADED, T(L"IDS_IDD1100_UnUpgrade")},
      {TS_SUCCESS, L"OK"},
      {TS_NOTFOUND, L"Device 2 missing"},
      {TS_INVALIDFILE, L"Bad file"},
      {TS_WRITTEN, T(L"IDS_IDD1100_WriteOK")},
      {TS_PARTLYFAILED, T(L"IDS_IDD1200_NotAllSuccess")},
      {99, T(L"IDS_IDD1100_Unknown")},
  };
  for (const auto& c : cases) {
    // The record names a device by its index from 0, while the text counts from 1: index 1 gives
    // "Device 2 missing". A status outside the known ones, such as 99, gets the unknown text.
    STargetRecord r[1] = {};
    r[0].index = 1;
    r[0].status = c.status;
    // No step has been recorded yet, so TS_PARTLYFAILED gives its general text here; below, the
    // same status lists the failed steps.
    page.ShowResults(r, 1);
    EXPECT_EQ(State(1), c.text) << c.status;
  }
  // With failed steps recorded the summary lists them without blanks and without the colons that lead the
  // steps' percentages.
  for (auto [step, hr] : {std::pair{34, E_FAIL}, {36, S_OK}, {35, E_FAIL}, {40, E_FAIL}}) {
    w.OnStepStart(step, 0);
    w.OnStepEnd(step, 0, hr, 0, 0);
  }
  STargetRecord r[1] = {};
  r[0].index = 0;
  r[0].status = TS_PARTLYFAILED;
  page.ShowResults(r, 1);
  EXPECT_EQ(State(0), L"Failed: MainARM/MainFPGA/FrontARM");
}

// Both records report success although the list has one row by then. ShowResults has to add the
// row for the second device, or its result would have nowhere to go.
TEST_F(SenderProgress, ADeviceGoneAfterTheRunGetsItsResultButNoRestartTip) {
  CPanflashSenderTab& page = Targeted(255);
  STargetRecord r[2] = {};
  for (int i = 0; i < 2; ++i) {
    r[i].index = static_cast<uint16_t>(i);
    r[i].status = TS_SUCCESS;
  }
  // The re-detection after the run lists only the first device.
  vyx::sim::InstallFleet(Dovras({"A"}));
  m_main->DetectAll();
  page.CheckTargetRows();
  ASSERT_EQ(drv::ListRows(List()), 1);
  // The tip is emptied first, so text found there afterwards could only come from ShowResults.
  page.SetDlgItemText(IDC_SENDER_TIP, L"");
  page.ShowResults(r, 2);
  ASSERT_EQ(drv::ListRows(List()), 2);
  // The added row carries the device number counted from 1, so index 1 reads "2".
  EXPECT_EQ(drv::ListText(List(), 1, 0), L"2");
  EXPECT_EQ(State(0), L"OK");
  EXPECT_EQ(State(1), L"OK");
  EXPECT_EQ(drv::Text(Item(IDC_SENDER_TIP)), L"") << "a device that is gone is not counted as upgraded";
  EXPECT_EQ(page.RowOfDevice(1), 1);
}

// The restart tip needs every record upgraded; a failed record says why and what to do instead, and an earlier
// tip never stays.
TEST_F(SenderProgress, TheRestartTipNeedsEveryRecordUpgradedAndAFailureSaysWhy) {
  // The status of the records decides whether there is a tip, and the result code helps to choose
  // which. One record that is not upgraded is enough to withhold the restart tip, as {1, 12}
  // shows, and a run without records gets no tip either.
  CPanflashSenderTab& page = Targeted(255);
  const struct {
    std::vector<uint16_t> statuses;
    HRESULT result;
    const wchar_t* tip;
  } cases[] = {{{1, 1}, S_OK, L"IDS_IDD1100_RestartTip"}, {{1, 12}, S_OK, nullptr},
               {{1, 2}, E_FAIL, L"IDS_FailTip_Write"},      {{1, 3}, ERR_ERASE, L"IDS_FailTip_Erase"},
               {{1, 5}, E_FAIL, L"IDS_FailTip_Check"},      {{4, 1}, ERR_SOLIDIFY, L"IDS_FailTip_Check"},
               {{6}, E_FAIL, L"IDS_FailTip_NoAnswer"},      {{0, 0}, S_OK, nullptr},
               {{}, S_OK, nullptr}};
  for (const auto& c : cases) {
    // Each case starts with a leftover tip, so a case without a tip proves that ShowResults clears
    // the field and does not just leave it alone.
    page.SetDlgItemText(IDC_SENDER_TIP, L"an earlier tip");
    STargetRecord r[2] = {};
    for (size_t i = 0; i < c.statuses.size(); ++i) {
      r[i].index = static_cast<uint16_t>(i);
      r[i].status = c.statuses[i];
    }
    // The count comes from the case and not from the array size; the last case passes 0 and no
    // record is read.
    page.ShowResults(r, static_cast<int>(c.statuses.size()), c.result);
    EXPECT_EQ(drv::Text(Item(IDC_SENDER_TIP)), c.tip ? T(c.tip) : L"") << c.statuses.size();
  }
}

// COLORREF holds red in its lowest byte, so 0x0000FF is pure red and 0 is black. The colour goes
// by the text in both languages and applies to column 2; the cell beside it stays black.
TEST_F(SenderProgress, FailureTextsAreRed) {
  CPanflashSenderTab& page = Targeted(1);
  const struct {
    std::wstring text;
    COLORREF colour;
  } cases[] = {{L"Upgrade failed", 0x0000FF}, {L"升级失败", 0x0000FF}, {L"Bad file", 0x0000FF}, {L"OK", 0}};
  for (const auto& c : cases) {
    page.SetStateText(c.text.c_str());
    EXPECT_EQ(drv::CellColor(List(), 1, 2).text, c.colour) << c.text;
    EXPECT_EQ(drv::CellColor(List(), 1, 1).text, 0u);
  }
}

TEST_F(SenderProgress, ModularRowsShowTheBoardAndPicturesTheirResult) {
  CPanflashSenderTab& page = Targeted(0);
  // The same page object also takes the calls for modular devices, through a second interface
  // whose calls name an item and a board in place of a step.
  IProgressWatcherVS& w = page;
  w.OnItemStart(240, 1, 0, 0);
  // 0.256 is rounded up to 26 percent, not cut to 25.
  w.OnItemProgress(240, 1, 0, 0.256f, 0);
  EXPECT_EQ(State(0), L"Main FPGA:26%");
  w.OnItemEnd(240, 1, 0, S_OK, 0);
  EXPECT_EQ(State(0), L"") << "a program row ends with an empty text";
  w.OnItemStart(248, 0, 0, 0);
  w.OnItemProgress(248, 0, 0, 0.5f, 3);
  EXPECT_EQ(State(0), T(L"IDS_WritingLogo") + L" 50%");
  // The code has its top bit set, so it counts as a failure; the cast is needed because the
  // unsigned constant does not fit the signed HRESULT. Unlike a program row that ends well, this
  // row keeps a text.
  w.OnItemEnd(248, 0, 0, static_cast<HRESULT>(0xE0830602u), 3);
  EXPECT_EQ(State(0), T(L"IDS_Progress_write_failed"));
}

}  // namespace
}  // namespace sender_test
