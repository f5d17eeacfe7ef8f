// The fiber transceiver page inside the main window on the built-in fleet, headless on virtual time: detection and
// its debounce, upgrade runs with packs made by the pack classes, counters and the error-rate dialog.
#include "../../pages/PageFixture.h"
#include "devices/fiber/DlgFiberNetErrorRate.h"
#include "devices/fiber/DrumoMoxVayFiberManagement.h"
#include "devices/fiber/PanflashFiberTab.h"
#include "devices/fiber/resource.h"
#include "packs/DeviceFwPacks.h"
#include "vyxdevice/SimFleet.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

namespace drv = pf::test;
using page_test::Image;
using page_test::LoosePageTest;
using page_test::T;

constexpr int kFiberTab = 4;

class FiberPageTest : public page_test::BuiltInFleetPageTest {
 protected:
  CPanflashFiberTab& Fiber() const { return *m_main->GetFiberTab(); }
  void OpenFiberPortMap();
};

TEST_F(FiberPageTest, FiberTransceiversAreListedUpgradedVerifiedAndTheirCountersCleared) {
  drv::SelectTab(drv::Item(*m_main, IDC_MAIN_TAB), kFiberTab);
  HWND list = drv::Item(Fiber(), IDC_FIBER_LIST);
  ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_DETECT));
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << "message: " << std::string(m.text.begin(), m.text.end());
  ASSERT_EQ(drv::ListRows(list), 2) << "model 1 without fiber board: link 1 and link 2";
  EXPECT_EQ(drv::ListText(list, 0, 1), L"DrumoMoxVay 2.01(R)");
  EXPECT_EQ(drv::ListText(list, 0, 3), L"1000000");
  EXPECT_EQ(drv::ListText(list, 0, 4), L"3");
  EXPECT_EQ(drv::ListText(list, 0, 5), L" 3.00/1000,000");
  EXPECT_EQ(Fiber().Management().GetFpgaVersionsText(0).str(), L"Main_FPGA:2.01\tSlot1_FPGA:1.01\tSlot2_FPGA:1.02\t");
  EXPECT_EQ(m_main->m_bIdle, 1);

  CDrumoMoxVayFileFwPack pack(0);
  const std::wstring path =
      SavePack(pack, "fiber.fw", 3, {{3, Image(65536, {2, 5, 0})}, {80, Image(65536, {1, 7, 0})}});
  ASSERT_TRUE(drv::ToggleCheck(list, 1));
  EXPECT_EQ(Fiber().GetSelected(), 1);
  drv::AnswerFileDialog(path);
  ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_UPGRADE));
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << "message: " << std::string(m.text.begin(), m.text.end());
  EXPECT_EQ(drv::ListText(list, 1, 2), T(L"IDS_UpgradeOK"));
  const auto& jobs = vyx::sim::Jobs();
  ASSERT_EQ(jobs.size(), 2u) << "main, then slot 1";
  EXPECT_EQ(jobs[0].op, vyx::SimJobOp::FiberWriteAlt) << "model 1 takes the other writer";
  EXPECT_EQ(jobs[0].budgetMs, 24840u);
  EXPECT_EQ(jobs[1].op, vyx::SimJobOp::FiberWrite);
  EXPECT_TRUE(jobs[1].ended) << "the slot write was awaited";
  const auto& t = FirstCard().fiber[0];
  EXPECT_EQ(t.ver.minor, 5);
  EXPECT_EQ(t.subBoards[0].ver.minor, 7);
  EXPECT_EQ(m_main->m_bIdle, 1);
  for (int id : {IDC_FIBER_DETECT, IDC_FIBER_UPGRADE, IDC_FIBER_CLEAR_COUNTERS})
    EXPECT_TRUE(drv::Enabled(drv::Item(Fiber(), id))) << id;

  ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_CLEAR_COUNTERS));
  EXPECT_EQ(FirstCard().fiber[0].packets, 0u);
  ASSERT_FALSE(vyx::sim::FiberCommands().empty());
  EXPECT_EQ(vyx::sim::FiberCommands().back().command, 0);
}

TEST_F(FiberPageTest, ADamagedPackOrOneOfAnotherKindOrModelIsRefusedSayingWhatWasWrong) {
  page_test::UseEnglishTexts();
  drv::SelectTab(drv::Item(*m_main, IDC_MAIN_TAB), kFiberTab);
  HWND list = drv::Item(Fiber(), IDC_FIBER_LIST);
  ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_DETECT));
  ASSERT_TRUE(drv::ToggleCheck(list, 0));
  CDrumoMoxVayFileFwPack intact(0);
  SavePack(intact, "intact.fw", 3, {{3, Image(65536, {2, 5, 0})}});
  std::vector<page_test::SBadFile> files = page_test::BrokenPacks(Read("intact.fw"));
  CPeskoFileFwPack funCard;
  SavePack(funCard, "funcard.fw", 2, {{3, Image(196616, {2, 0, 0})}});
  files.push_back({"funcard.fw", Read("funcard.fw"), L"IDS_File_OtherKind"});
  {
    // A pack for the four-slot model; the built-in fleet's transceivers are of model 1.
    CDrumoMoxVayFileFwPack other(2);
    SPackHeader header;
    header.productClass = 3;
    header.model = 2;
    header.fileCount = 1;
    other.SetHeader(header);
    const std::vector<BYTE> image = Image(65536, {3, 0, 0});
    SSectionHeader section;
    section.length = 65536;
    ASSERT_TRUE(other.SetSectionAt(other.PositionOfType(3), section, image.data(), 65536));
    ASSERT_TRUE(other.Save(Path("model2.fw").c_str()));
    files.push_back({"model2.fw", Read("model2.fw"), L"IDS_File_OtherModel"});
  }
  drv::AnswerAllMessageBoxes(IDOK);
  for (const page_test::SBadFile& f : files) {
    Write(f.name, f.bytes);
    const std::wstring name = pf::FromFsPath(f.name);
    std::wstring expected = page_test::Formatted(f.key, name.c_str());
    if (f.name == "funcard.fw") expected = page_test::Formatted(f.key, name.c_str(), L"Function card", L"Fiber Transceivers");
    if (f.name == "model2.fw") expected = page_test::Formatted(f.key, name.c_str(), L"DrumoLatZel", L"DrumoMoxVay");
    ExpectRefused(Fiber(), IDC_FIBER_UPGRADE, f.name, expected);
    EXPECT_TRUE(drv::Enabled(drv::Item(Fiber(), IDC_FIBER_UPGRADE)));
  }
}

// Each sample pack the build puts beside the tool is what the transceivers of its fleet take.
TEST_F(FiberPageTest, EachSamplePackUpgradesTheTransceiversOfItsFleet) {
  const struct {
    vyx::SimFleet fleet;
    const char* pack;
    vyx::SimVersion version;
  } cases[] = {{vyx::DefaultFleet(), "Fiber-DrumoMoxVay_V2.02.fw", {2, 2, 0}},
               {page_test::SampleFleet("FiberTransceivers"), "Fiber-DrumoLatZel_V3.03.fw", {3, 3, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pack);
    vyx::sim::InstallFleet(c.fleet);
    drv::SelectTab(drv::Item(*m_main, IDC_MAIN_TAB), 1);
    ASSERT_TRUE(drv::Click(*m_main, IDC_MAIN_DETECT));
    drv::SelectTab(drv::Item(*m_main, IDC_MAIN_TAB), kFiberTab);
    HWND list = drv::Item(Fiber(), IDC_FIBER_LIST);
    drv::AdvanceTime(200);  // past the detection's debounce
    ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_DETECT));
    ASSERT_GE(drv::ListRows(list), 1);
    ASSERT_TRUE(drv::ToggleCheck(list, 0));
    drv::AnswerFileDialog(page_test::SampleProgram(c.pack));
    ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_UPGRADE));
    for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << c.pack << ": " << std::string(m.text.begin(), m.text.end());
    EXPECT_EQ(drv::ListText(list, 0, 2), T(L"IDS_UpgradeOK")) << c.pack;
    const auto& t = vyx::sim::Fleet().links[0].devices[0].fiber[0];
    EXPECT_EQ(t.ver, c.version) << c.pack;
    for (const auto& sub : t.subBoards) EXPECT_EQ(sub.ver, c.version) << c.pack << " slot " << int(sub.slot);
  }
}

TEST_F(FiberPageTest, TheErrorRateDialogListsThePortsOfTheModel) {
  drv::SelectTab(drv::Item(*m_main, IDC_MAIN_TAB), kFiberTab);
  HWND list = drv::Item(Fiber(), IDC_FIBER_LIST);
  ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_DETECT));
  std::vector<std::vector<std::wstring>> rows;
  drv::AnswerDialog(IDD_FIBER_ERROR_RATE, [&](CDialog& d) {
    HWND rates = drv::Item(d, IDC_FIBER_RATE_LIST);
    for (int r = 0; r < drv::ListRows(rates); ++r) {
      std::vector<std::wstring> row;
      for (int c = 0; c < 7; ++c) row.push_back(drv::ListText(rates, r, c));
      rows.push_back(row);
    }
    d.EndDialog(IDOK);
  });
  ASSERT_TRUE(drv::ClickRow(list, 0, NM_CLICK));
  ASSERT_TRUE(drv::ClickRow(list, 0, NM_RCLICK));
  ASSERT_EQ(rows.size(), 10u) << "model 1 has ten ports";
  EXPECT_EQ(rows[0], (std::vector<std::wstring>{L"1", L"500000", L"1", L" 2.00/1000,000", L"400000", L"0",
                                                 L" 0.00/1000,000"}));
  EXPECT_EQ(rows[1][6], L" 8.33/1000,000");
  EXPECT_EQ(rows[2][1], L"0");
  EXPECT_EQ(CDlgFiberNetErrorRate::PortCount(4), 2);
  EXPECT_EQ(CDlgFiberNetErrorRate::PortCount(9), 0);
}

TEST_F(FiberPageTest, AFiberDetectionIsNotRepeatedWithin99Ms) {
  drv::SelectTab(drv::Item(*m_main, IDC_MAIN_TAB), kFiberTab);
  HWND list = drv::Item(Fiber(), IDC_FIBER_LIST);
  ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_DETECT));
  ASSERT_EQ(drv::ListRows(list), 2);
  vyx::SimFleet fleet = vyx::sim::Fleet();
  fleet.links[0].devices[0].fiber[0].links = {1};
  vyx::sim::InstallFleet(fleet);
  drv::AdvanceTime(50);
  ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_DETECT));
  EXPECT_EQ(drv::ListRows(list), 2) << "the second click came too early";
  drv::AdvanceTime(60);
  ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_DETECT));
  EXPECT_EQ(drv::ListRows(list), 1);

  // A detection just before the tick count wraps: a click just after the wrap is taken.
  drv::AdvanceTime(static_cast<int64_t>(0xFFFFFFFFu - GetTickCount()) - 20);
  ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_DETECT));
  ASSERT_GT(GetTickCount(), 0xFFFFFFFFu - 99);
  fleet.links[0].devices[0].fiber[0].links = {1, 2};
  vyx::sim::InstallFleet(fleet);
  drv::AdvanceTime(40);
  ASSERT_LT(GetTickCount(), 99u) << "wrapped";
  ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_DETECT));
  EXPECT_EQ(drv::ListRows(list), 2);
}

// The built-in fleet's card with a fiber-port map plugged in, its model-2 transceiver detected on the fiber tab.
void FiberPageTest::OpenFiberPortMap() {
  vyx::SimFleet fleet = vyx::DefaultFleet();
  fleet.usbLink = 0;
  for (size_t i = 0, usb = 0; i < fleet.links.size(); ++i) {
    if (fleet.links[i].address != "usb") continue;
    if (!fleet.links[i].devices.empty() && fleet.links[i].devices[0].fiberPorts.size() == 2)
      fleet.usbLink = static_cast<int>(usb);
    ++usb;
  }
  ASSERT_GT(fleet.usbLink, 0) << "the built-in fleet has a card with a fiber-port map";
  vyx::sim::InstallFleet(fleet);
  drv::SelectTab(drv::Item(*m_main, IDC_MAIN_TAB), 1);
  ASSERT_TRUE(drv::Click(*m_main, IDC_MAIN_DETECT));
  drv::SelectTab(drv::Item(*m_main, IDC_MAIN_TAB), kFiberTab);
  EXPECT_EQ(Fiber().GetFiberPorts().size(), 2u);
  EXPECT_EQ(Fiber().GetDeviceByte(), 1) << "the first fiber port";
  ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_DETECT));
  ASSERT_EQ(drv::ListRows(drv::Item(Fiber(), IDC_FIBER_LIST)), 2) << "model 2: both boards of the transceiver";
}

TEST_F(FiberPageTest, EachModelTwoRowIsItsOwnBoardAndAPackWithNothingForItSaysSo) {
  OpenFiberPortMap();
  HWND list = drv::Item(Fiber(), IDC_FIBER_LIST);
  EXPECT_EQ(drv::ListText(list, 0, 1), L"DrumoLatZel 3.01(P)");
  EXPECT_EQ(drv::ListText(list, 1, 1), L"DrumoLatZel 3.02(R)");
  EXPECT_EQ(drv::ListText(list, 0, 3), L"2000000");
  EXPECT_EQ(drv::ListText(list, 1, 3), L"4000000");

  // Writing the (P) board alone leaves the (R) board as it was.
  CDrumoMoxVayFileFwPack one(0);
  ASSERT_TRUE(drv::ToggleCheck(list, 0));
  drv::AnswerFileDialog(SavePack(one, "one.fw", 3, {{3, Image(65536, {4, 1, 0})}}));
  ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_UPGRADE));
  EXPECT_EQ(drv::ListText(list, 0, 2), T(L"IDS_UpgradeOK"));
  drv::AdvanceTime(100);  // past the detection's debounce
  ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_DETECT));
  EXPECT_EQ(drv::ListText(list, 0, 1), L"DrumoLatZel 4.01(P)");
  EXPECT_EQ(drv::ListText(list, 1, 1), L"DrumoLatZel 3.02(R)");

  // A pack holding nothing these boards take: the page says so, with no restart tip.
  const size_t jobs = vyx::sim::Jobs().size();
  ASSERT_TRUE(drv::ToggleCheck(list, 0));
  CDrumoMoxVayFileFwPack nothing(0);
  SPackHeader counted;
  counted.productClass = 3;
  counted.fileCount = 1;
  nothing.SetHeader(counted);
  ASSERT_TRUE(nothing.Save(Path("nothing.fw").c_str()));
  drv::AnswerFileDialog(Path("nothing.fw"));
  ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_UPGRADE));
  EXPECT_EQ(drv::ListText(list, 0, 2), T(L"IDS_IDD1100_UnUpgrade"));
  EXPECT_EQ(drv::Text(drv::Item(Fiber(), IDC_FIBER_STATUS)), T(L"IDS_IDD28007_NoProgramForDevice"));
  EXPECT_EQ(vyx::sim::Jobs().size(), jobs);
  EXPECT_EQ(m_main->m_bIdle, 1);
}

TEST_F(FiberPageTest, AllFiberRowsAreUpgradedTogetherAndACancelledChoiceLeavesThePageUsable) {
  OpenFiberPortMap();
  HWND list = drv::Item(Fiber(), IDC_FIBER_LIST);
  EXPECT_EQ(drv::ListText(list, 0, 1), L"DrumoLatZel 3.01(P)");

  // Cancelled: nothing runs and every button and the main window's controls come back.
  ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_SELECT_ALL));
  EXPECT_EQ(Fiber().GetSelected(), CPanflashFiberTab::kAllRows);
  drv::CancelFileDialog();
  ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_UPGRADE));
  EXPECT_TRUE(vyx::sim::Jobs().empty());
  for (int id : {IDC_FIBER_DETECT, IDC_FIBER_UPGRADE, IDC_FIBER_CLEAR_COUNTERS, IDC_FIBER_SELECT_ALL})
    EXPECT_TRUE(drv::Enabled(drv::Item(Fiber(), id))) << id;
  EXPECT_TRUE(drv::Enabled(drv::Item(*m_main, IDC_MAIN_DETECT)));
  EXPECT_EQ(m_main->m_bIdle, 1);

  CDrumoMoxVayFileFwPack pack(0);
  drv::AnswerFileDialog(SavePack(pack, "all.fw", 3, {{3, Image(65536, {4, 2, 0})}, {83, Image(65536, {4, 4, 0})}}));
  ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_UPGRADE));
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << "message: " << std::string(m.text.begin(), m.text.end());
  EXPECT_EQ(Fiber().Record(0).index, 1);
  EXPECT_EQ(Fiber().Record(1).index, 2);
  EXPECT_EQ(drv::ListText(list, 0, 2), T(L"IDS_UpgradeOK"));
  EXPECT_EQ(drv::ListText(list, 1, 2), T(L"IDS_UpgradeOK"));
  std::vector<uint8_t> commands;
  for (const auto& c : vyx::sim::FiberCommands()) commands.push_back(c.command);
  EXPECT_EQ(commands, (std::vector<uint8_t>{10, 11}));
  EXPECT_EQ(vyx::sim::Jobs().size(), 2u) << "main and slot 4 of model 2";
}

TEST_F(FiberPageTest, TheErrorRateDialogOfModelFourListsTwoPorts) {
  std::array<BYTE, kFiberCounterBlockSize> block{};
  block[8 * 2 + 3] = 7;  // port 2 down packets
  int rows = -1;
  std::wstring port2;
  drv::AnswerDialog(IDD_FIBER_ERROR_RATE, [&](CDialog& d) {
    HWND rates = drv::Item(d, IDC_FIBER_RATE_LIST);
    rows = drv::ListRows(rates);
    port2 = drv::ListText(rates, 1, 1);
    d.EndDialog(IDOK);
  });
  CDlgFiberNetErrorRate dialog(4, block.data(), 0, &m_host);
  dialog.DoModal();
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(port2, L"7");
}

TEST_F(LoosePageTest, ResetViewEmptiesTheFiberTextsAndDisablesTheActions) {
  CPanflashFiberTab fiber;
  ASSERT_TRUE(fiber.Create(IDD_FIBER_TAB, nullptr));
  fiber.SetDlgItemText(IDC_FIBER_STATUS, L"busy");
  fiber.SetDlgItemText(IDC_FIBER_VERSIONS, L"1.0");
  ::EnableWindow(drv::Item(fiber, IDC_FIBER_DETECT), TRUE);
  fiber.ResetView();
  for (int id : {IDC_FIBER_UPGRADE, IDC_FIBER_CLEAR_COUNTERS, IDC_FIBER_SELECT_ALL})
    EXPECT_FALSE(drv::Enabled(drv::Item(fiber, id))) << id;
  EXPECT_TRUE(drv::Enabled(drv::Item(fiber, IDC_FIBER_DETECT))) << "a reset leaves detection possible";
  EXPECT_EQ(drv::Text(drv::Item(fiber, IDC_FIBER_STATUS)), L"");
  EXPECT_EQ(drv::Text(drv::Item(fiber, IDC_FIBER_VERSIONS)), L"");
  EXPECT_EQ(fiber.GetMainWindow(), nullptr) << "not inside a main window";
  fiber.DestroyWindow();
}

}  // namespace
