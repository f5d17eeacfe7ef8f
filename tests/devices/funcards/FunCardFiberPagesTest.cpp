// The function-card and fiber pages inside the main window on the built-in fleet, headless on virtual time:
// detection, upgrade runs with packs made by the pack classes, results, counters and the error-rate dialog.
#include "../../TempFolder.h"
#include "core/LibTranslate.h"
#include "app/PanflashMain.h"
#include "app/resource.h"
#include "devices/fiber/PanflashFiberTab.h"
#include "devices/funcards/PanflashFunCardTab.h"
#include "devices/fiber/DlgFiberNetErrorRate.h"
#include "devices/fiber/DrumoMoxVayFiberManagement.h"
#include "devices/receivers/resource.h"
#include "mfc/TestDriver.h"
#include "packs/DeviceFwPacks.h"
#include "vyxdevice/SimControl.h"
#include "vyxdevice/SimFleet.h"
#include "vyxdevice/VersionTag.h"
#include "win32/Clock.h"
#include "win32/CodePage.h"
#include "win32/Module.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace drv = pf::test;

constexpr UINT kHostTemplate = 0x7E21;
const pf::DialogTemplateRegistration kHost{
    {kHostTemplate, L"host", 688, 361, L"MS Shell Dlg", 9, WS_POPUP | WS_CAPTION, {}}};
constexpr int kFunCardTab = 3, kFiberTab = 4;

class CSenderModeCallbacker : public ICardflashCallbacker {
 public:
  int IsPlayBoxMode() override { return 0; }
  void NotifyPlayBoxMode(int) override {}
  int IsSenderCardMode() override { return 1; }
  void NotifySenderCardMode(int) override {}
};

std::wstring T(const wchar_t* key) { return g_LibTranslate.TranslateString(key).str(); }

std::vector<BYTE> Image(size_t length, vyx::SimVersion version) {
  std::vector<BYTE> image(length, 0x5A);
  vyx::WriteVersionTag(image.data(), image.size(), version);
  return image;
}

class AuxPagesTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    drv::Reset();
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    pf::UseVirtualTime();
    pf::SetModuleFileNameForTest((Folder() + L"\\Panflash").c_str());
    vyx::sim::InstallFleet(vyx::DefaultFleet());
    ASSERT_TRUE(m_host.Create(kHostTemplate, nullptr));
    m_host.ShowWindow(SW_SHOW);
    m_main = std::make_unique<CPanflashMain>(&m_host);
    m_main->SetCallbacker(&m_callbacker);
    ASSERT_TRUE(m_main->Create(IDD_PANFLASH_MAIN, &m_host));
    m_main->ShowWindow(SW_SHOW);
    drv::AdvanceTime(100);
  }
  void TearDown() override {
    if (m_main && ::IsWindow(m_main->GetSafeHwnd())) m_main->DestroyWindow();
    m_main.reset();
    m_host.DestroyWindow();
    drv::Reset();
    EXPECT_FALSE(vyx::sim::IsLocked());
    pf::SetModuleFileNameForTest(L"");
    pf::UseRealTime();
    TempFolderTest::TearDown();
  }
  template <typename Pack>
  std::wstring SavePack(Pack& pack, const std::string& name, BYTE productClass,
                        std::vector<std::pair<BYTE, std::vector<BYTE>>> sections) {
    SPackHeader header;
    header.productClass = productClass;
    header.fileCount = static_cast<BYTE>(sections.size());
    pack.SetHeader(header);
    for (auto& [type, image] : sections) {
      SSectionHeader h;
      h.length = static_cast<uint32_t>(image.size());
      EXPECT_TRUE(pack.SetSectionAt(pack.PositionOfType(type), h, image.data(), static_cast<int>(image.size())));
    }
    std::wstring path = Path(name);
    EXPECT_TRUE(pack.Save(path.c_str()));
    return path;
  }
  CPanflashFunCardTab& FunCards() const { return *m_main->GetFunCardTab(); }
  CPanflashFiberTab& Fiber() const { return *m_main->GetFiberTab(); }
  const vyx::SimSenderCard& FirstCard() const { return vyx::sim::Fleet().links[0].devices[0]; }

  CDialog m_host;
  CSenderModeCallbacker m_callbacker;
  std::unique_ptr<CPanflashMain> m_main;
};

TEST_F(AuxPagesTest, FunctionCardsAreDetectedAndBothProgramsWrittenIntoAllOfThem) {
  drv::SelectTab(drv::Item(*m_main, IDC_MAIN_TAB), kFunCardTab);
  HWND list = drv::Item(FunCards(), IDC_FUNCARD_LIST);
  ASSERT_TRUE(drv::Click(FunCards(), IDC_FUNCARD_DETECT));
  ASSERT_EQ(drv::ListRows(list), 2);
  EXPECT_EQ(drv::ListText(list, 0, 1), L"Pesko (ARM: 1.05  FPGA: 1.02)");
  EXPECT_EQ(m_main->m_bIdle, 1);

  // The cards take 768 units and a trailer of 2: the section carries 196616 bytes, 196608 are sent.
  CPeskoFileFwPack pack;
  const std::wstring path = SavePack(pack, "fun.fw", 2, {{3, Image(196616, {2, 0, 0})}, {4, Image(51200, {2, 1, 0})}});
  ASSERT_TRUE(drv::Click(FunCards(), IDC_FUNCARD_SELECT_ALL));
  EXPECT_EQ(FunCards().GetCurrentCard(), CFunCardManagement::kAllCards);
  drv::AnswerFileDialog(path);
  ASSERT_TRUE(drv::Click(FunCards(), IDC_FUNCARD_UPGRADE));
  for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << "message: " << std::string(m.text.begin(), m.text.end());
  EXPECT_EQ(drv::ListText(list, 0, 2), T(L"IDS_UpgradeOK"));
  EXPECT_EQ(drv::ListText(list, 1, 2), T(L"IDS_UpgradeOK"));
  EXPECT_EQ(FunCards().Record(1).status, TS_SUCCESS) << "every card's record holds its status";
  EXPECT_EQ(m_main->m_bIdle, 1);

  const auto& jobs = vyx::sim::Jobs();
  ASSERT_EQ(jobs.size(), 3u) << "FPGA, ARM, closing block";
  EXPECT_EQ(jobs[0].length, 196608u);
  EXPECT_EQ(jobs[1].length, 51200u - 8u);
  EXPECT_EQ(jobs[2].length, 256u);
  for (const auto& j : jobs) EXPECT_EQ(j.device, 0xFFFF) << "one write to every card";
  // All cards: a commit per card, for each program.
  std::vector<std::pair<int, uint32_t>> commits;
  for (const auto& c : vyx::sim::FunCardCommits()) commits.emplace_back(c.card, c.mode);
  EXPECT_EQ(commits, (std::vector<std::pair<int, uint32_t>>{{0, 2}, {1, 2}, {0, 17}, {1, 17}}));
  EXPECT_EQ(FirstCard().funCards[1].fpgaVer.minor, 0);
  EXPECT_EQ(FirstCard().funCards[1].fpgaVer.major, 2);
  EXPECT_EQ(FirstCard().funCards[1].armVer.minor, 1);
}

TEST_F(AuxPagesTest, OneFunctionCardIsWrittenToItselfAndCommittedToAllAndAWrongSectionIsRefused) {
  drv::SelectTab(drv::Item(*m_main, IDC_MAIN_TAB), kFunCardTab);
  HWND list = drv::Item(FunCards(), IDC_FUNCARD_LIST);
  ASSERT_TRUE(drv::Click(FunCards(), IDC_FUNCARD_DETECT));
  ASSERT_TRUE(drv::ToggleCheck(list, 1));
  EXPECT_EQ(FunCards().GetCurrentCard(), 1);
  CPeskoFileFwPack fpgaOnly;
  drv::AnswerFileDialog(SavePack(fpgaOnly, "fpga.fw", 2, {{3, Image(196616, {3, 0, 0})}}));
  ASSERT_TRUE(drv::Click(FunCards(), IDC_FUNCARD_UPGRADE));
  ASSERT_EQ(vyx::sim::Jobs().size(), 1u) << "only the FPGA program is in the pack";
  EXPECT_EQ(vyx::sim::Jobs()[0].device, 1);
  ASSERT_EQ(vyx::sim::FunCardCommits().size(), 1u);
  EXPECT_EQ(vyx::sim::FunCardCommits()[0].card, -1);
  EXPECT_EQ(FirstCard().funCards[1].fpgaVer.major, 3);
  EXPECT_EQ(FirstCard().funCards[0].fpgaVer.major, 1);

  // A section of the wrong length: status 10 and nothing written; the ARM step does not run after it.
  CPeskoFileFwPack wrong;
  drv::AnswerFileDialog(SavePack(wrong, "wrong.fw", 2, {{3, Image(196608, {4, 0, 0})}, {4, Image(51200, {4, 0, 0})}}));
  ASSERT_TRUE(drv::ListChecked(list, 1)) << "the card stays chosen";
  ASSERT_TRUE(drv::Click(FunCards(), IDC_FUNCARD_UPGRADE));
  EXPECT_EQ(vyx::sim::Jobs().size(), 1u);
  EXPECT_EQ(drv::ListText(list, 1, 2), T(L"IDS_IDD1100_InvalidFile"));
  EXPECT_EQ(m_main->m_bIdle, 1);
}

TEST_F(AuxPagesTest, AChangedCardCountStopsTheUpgrade) {
  drv::SelectTab(drv::Item(*m_main, IDC_MAIN_TAB), kFunCardTab);
  HWND list = drv::Item(FunCards(), IDC_FUNCARD_LIST);
  ASSERT_TRUE(drv::Click(FunCards(), IDC_FUNCARD_DETECT));
  ASSERT_TRUE(drv::ToggleCheck(list, 0));
  vyx::SimFleet fleet = vyx::sim::Fleet();
  fleet.links[0].devices[0].funCards.pop_back();
  vyx::sim::InstallFleet(fleet);
  drv::AnswerAllMessageBoxes(IDOK);
  ASSERT_TRUE(drv::Click(FunCards(), IDC_FUNCARD_UPGRADE));
  ASSERT_EQ(drv::MessageBoxes().size(), 1u);
  EXPECT_EQ(drv::MessageBoxes()[0].text, T(L"IDS_IDD1600_FunNumChangeRedetect"));
  EXPECT_TRUE(vyx::sim::Jobs().empty());
  EXPECT_EQ(m_main->m_bIdle, 1);
}

TEST_F(AuxPagesTest, FiberTransceiversAreListedUpgradedVerifiedAndTheirCountersCleared) {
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

TEST_F(AuxPagesTest, TheErrorRateDialogListsThePortsOfTheModel) {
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

TEST_F(AuxPagesTest, FunctionCardResultsShowByStatusAndAFailedFpgaStepSkipsTheArmStep) {
  struct Case {
    const char* fault;
    std::vector<int> sections;  // lengths of FPGA and ARM; 0 leaves the section out
    const wchar_t* state;
    const wchar_t* tip;
    size_t jobs;
  } cases[] = {
      {"", {196616, 51200}, L"IDS_UpgradeOK", L"IDS_IDD1100_RestartTip", 3},
      {"commit", {196616, 51200}, L"IDS_IDD1100_CheckFail", L"IDS_IDD1100_CheckFailNoPowerOff", 1},
      {"fpgaWrite", {196616, 51200}, L"IDS_IDD1200_UpgradeFailed", L"IDS_IDD1100_NoBackupUpgradeFailTip", 1},
      {"", {196608, 51200}, L"IDS_IDD1100_InvalidFile", nullptr, 0},
      {"", {0, 0}, L"IDS_IDD1200_UpgradeFailed", L"IDS_IDD1100_NoBackupUpgradeFailTip", 0},  // no program at all
  };
  drv::SelectTab(drv::Item(*m_main, IDC_MAIN_TAB), kFunCardTab);
  HWND list = drv::Item(FunCards(), IDC_FUNCARD_LIST);
  int n = 0;
  for (const Case& c : cases) {
    vyx::SimFleet fleet = vyx::DefaultFleet();
    if (*c.fault) fleet.links[0].devices[0].funCards[0].faults = {c.fault};
    vyx::sim::InstallFleet(fleet);
    ASSERT_TRUE(drv::Click(FunCards(), IDC_FUNCARD_DETECT));
    ASSERT_TRUE(drv::ToggleCheck(list, 0));
    std::vector<std::pair<BYTE, std::vector<BYTE>>> sections;
    if (c.sections[0]) sections.push_back({3, Image(static_cast<size_t>(c.sections[0]), {2, 0, 0})});
    if (c.sections[1]) sections.push_back({4, Image(static_cast<size_t>(c.sections[1]), {2, 0, 0})});
    CPeskoFileFwPack pack;
    std::wstring path = SavePack(pack, "case" + std::to_string(++n) + ".fw", 2, sections);
    if (sections.empty()) {
      // A pack that counts a file but holds neither program.
      SPackHeader header;
      header.productClass = 2;
      header.fileCount = 1;
      CPeskoFileFwPack empty;
      empty.SetHeader(header);
      ASSERT_TRUE(empty.Save(path.c_str()));
    }
    drv::AnswerFileDialog(path);
    ASSERT_TRUE(drv::Click(FunCards(), IDC_FUNCARD_UPGRADE));
    EXPECT_EQ(drv::ListText(list, 0, 2), T(c.state)) << n;
    EXPECT_EQ(drv::Text(drv::Item(FunCards(), IDC_FUNCARD_TIP)), c.tip ? T(c.tip) : L"") << n;
    EXPECT_EQ(vyx::sim::Jobs().size(), c.jobs) << n;
    EXPECT_EQ(m_main->m_bIdle, 1);
    EXPECT_TRUE(drv::Enabled(drv::Item(FunCards(), IDC_FUNCARD_DETECT)));
    EXPECT_TRUE(drv::Enabled(drv::Item(*m_main, IDC_MAIN_DETECT)));
  }
}

TEST_F(AuxPagesTest, TheLogHoldsEveryCheckedCard) {
  drv::SelectTab(drv::Item(*m_main, IDC_MAIN_TAB), kFunCardTab);
  ASSERT_TRUE(drv::Click(FunCards(), IDC_FUNCARD_DETECT));
  ASSERT_TRUE(drv::Click(FunCards(), IDC_FUNCARD_SELECT_ALL));
  CPeskoFileFwPack pack;
  drv::AnswerFileDialog(SavePack(pack, "logged.fw", 2, {{3, Image(196616, {2, 0, 0})}}));
  ASSERT_TRUE(drv::Click(FunCards(), IDC_FUNCARD_UPGRADE));
  std::string log;
  for (const auto& e : std::filesystem::recursive_directory_iterator(pf::ToFsPath(Folder()) + "/UpvantaLog")) {
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    log += text.str();
  }
  size_t count = 0;
  for (size_t at = log.find("logged"); at != std::string::npos; at = log.find("logged", at + 1)) ++count;
  EXPECT_EQ(count, 2u) << log;
}

TEST_F(AuxPagesTest, AFiberDetectionIsNotRepeatedWithin99Ms) {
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

TEST_F(AuxPagesTest, AllFiberRowsAreUpgradedTogetherAndACancelledChoiceLeavesThePageUsable) {
  vyx::SimFleet fleet = vyx::DefaultFleet();
  fleet.usbLink = 0;
  for (size_t i = 0, usb = 0; i < fleet.links.size(); ++i) {
    if (fleet.links[i].address != "usb") continue;
    if (!fleet.links[i].devices.empty() && fleet.links[i].devices[0].fiber.size() == 2)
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
  HWND list = drv::Item(Fiber(), IDC_FIBER_LIST);
  ASSERT_TRUE(drv::Click(Fiber(), IDC_FIBER_DETECT));
  ASSERT_EQ(drv::ListRows(list), 2) << "model 2: both boards of the transceiver";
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

TEST_F(AuxPagesTest, TheErrorRateDialogOfModelFourListsTwoPorts) {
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

}  // namespace
