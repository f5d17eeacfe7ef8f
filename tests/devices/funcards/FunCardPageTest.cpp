// The function-card page inside the main window on the built-in fleet, headless on virtual time: detection,
// upgrade runs with packs made by the pack classes, results by status and the log.
#include "../../pages/PageFixture.h"
#include "devices/funcards/PanflashFunCardTab.h"
#include "devices/funcards/resource.h"
#include "packs/DeviceFwPacks.h"
#include "vyxdevice/SimFleet.h"
#include "win32/CodePage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace drv = pf::test;
using page_test::Image;
using page_test::LoosePageTest;
using page_test::T;

constexpr int kFunCardTab = 3;

class FunCardPageTest : public page_test::BuiltInFleetPageTest {
 protected:
  CPanflashFunCardTab& FunCards() const { return *m_main->GetFunCardTab(); }
};

TEST_F(FunCardPageTest, FunctionCardsAreDetectedAndBothProgramsWrittenIntoAllOfThem) {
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

TEST_F(FunCardPageTest, OneFunctionCardIsWrittenToItselfAndCommittedToAllAndAWrongSectionIsRefused) {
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

  // A section of the wrong length: refused before anything is written, naming the length the card takes.
  CPeskoFileFwPack wrong;
  drv::AnswerFileDialog(SavePack(wrong, "wrong.fw", 2, {{3, Image(196608, {4, 0, 0})}, {4, Image(51200, {4, 0, 0})}}));
  ASSERT_TRUE(drv::ListChecked(list, 1)) << "the card stays chosen";
  drv::AnswerAllMessageBoxes(IDOK);
  ASSERT_TRUE(drv::Click(FunCards(), IDC_FUNCARD_UPGRADE));
  EXPECT_EQ(vyx::sim::Jobs().size(), 1u);
  ASSERT_EQ(drv::MessageBoxes().size(), 1u);
  EXPECT_EQ(drv::MessageBoxes()[0].text, page_test::Formatted(L"IDS_File_WrongLength", L"wrong.fw", L"196608", L"196616"));
  EXPECT_EQ(m_main->m_bIdle, 1);
}

TEST_F(FunCardPageTest, ADamagedPackOrOneOfAnotherKindIsRefusedSayingWhatWasWrong) {
  page_test::UseEnglishTexts();
  drv::SelectTab(drv::Item(*m_main, IDC_MAIN_TAB), kFunCardTab);
  HWND list = drv::Item(FunCards(), IDC_FUNCARD_LIST);
  ASSERT_TRUE(drv::Click(FunCards(), IDC_FUNCARD_DETECT));
  ASSERT_TRUE(drv::ToggleCheck(list, 0));
  CPeskoFileFwPack pack;
  SavePack(pack, "intact.fw", 2, {{3, Image(196616, {2, 0, 0})}});
  std::vector<page_test::SBadFile> files = page_test::BrokenPacks(Read("intact.fw"));
  CDrumoMoxVayFileFwPack fiber(1);
  SavePack(fiber, "fiber.fw", 3, {{3, Image(65536, {2, 0, 0})}});
  files.push_back({"fiber.fw", Read("fiber.fw"), L"IDS_File_OtherKind"});
  drv::AnswerAllMessageBoxes(IDOK);
  for (const page_test::SBadFile& f : files) {
    Write(f.name, f.bytes);
    const std::wstring name = pf::FromFsPath(f.name);
    const std::wstring expected = f.name == "fiber.fw"
                                      ? page_test::Formatted(f.key, name.c_str(), L"Fiber Transceivers", L"Function card")
                                      : page_test::Formatted(f.key, name.c_str());
    ExpectRefused(FunCards(), IDC_FUNCARD_UPGRADE, f.name, expected);
  }
}

// Each sample pack the build puts beside the tool is what its card of the sample fleet takes.
TEST_F(FunCardPageTest, EachSamplePackUpgradesItsCardOfTheSampleFleet) {
  vyx::sim::InstallFleet(page_test::SampleFleet("FunctionCards"));
  drv::SelectTab(drv::Item(*m_main, IDC_MAIN_TAB), kFunCardTab);
  HWND list = drv::Item(FunCards(), IDC_FUNCARD_LIST);
  const char* packs[] = {"FunCard_V1.06.fw", "FunCard-ParamFlag_V1.06.fw", "FunCard-Short_V1.06.fw"};
  for (int card = 0; card < 3; ++card) {
    ASSERT_TRUE(drv::Click(FunCards(), IDC_FUNCARD_DETECT));
    ASSERT_EQ(drv::ListRows(list), 3);
    ASSERT_TRUE(drv::ToggleCheck(list, card));
    drv::AnswerFileDialog(page_test::SampleProgram(packs[card]));
    ASSERT_TRUE(drv::Click(FunCards(), IDC_FUNCARD_UPGRADE));
    for (const auto& m : drv::MessageBoxes()) ADD_FAILURE() << packs[card] << ": " << pf::FromWide(m.text);
    EXPECT_EQ(drv::ListText(list, card, 2), T(L"IDS_UpgradeOK")) << packs[card];
    EXPECT_EQ(vyx::sim::Fleet().links[0].devices[0].funCards[card].fpgaVer, (vyx::SimVersion{1, 6, 0})) << card;
  }
  // The short record reports no ARM version; the two full ones took theirs.
  EXPECT_EQ(vyx::sim::Fleet().links[0].devices[0].funCards[0].armVer, (vyx::SimVersion{1, 6, 0}));
  EXPECT_EQ(vyx::sim::Fleet().links[0].devices[0].funCards[1].armVer, (vyx::SimVersion{1, 6, 0}));
}

TEST_F(FunCardPageTest, NothingFoundSaysWhatToCheck) {
  vyx::SimFleet fleet = vyx::DefaultFleet();
  fleet.links[0].devices[0].funCards.clear();
  vyx::sim::InstallFleet(fleet);
  drv::SelectTab(drv::Item(*m_main, IDC_MAIN_TAB), kFunCardTab);
  drv::AnswerAllMessageBoxes(IDOK);
  ASSERT_TRUE(drv::Click(FunCards(), IDC_FUNCARD_DETECT));
  ASSERT_EQ(drv::MessageBoxes().size(), 1u);
  EXPECT_EQ(drv::MessageBoxes()[0].text, T(L"IDS_IDD1600_NoFunCard"));
  EXPECT_FALSE(drv::Enabled(drv::Item(FunCards(), IDC_FUNCARD_UPGRADE)));
  EXPECT_EQ(m_main->m_bIdle, 1);
}

TEST_F(FunCardPageTest, AChangedCardCountStopsTheUpgrade) {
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

TEST_F(FunCardPageTest, FunctionCardResultsShowByStatusAndAFailedFpgaStepSkipsTheArmStep) {
  struct Case {
    const char* fault;
    std::vector<int> sections;  // lengths of FPGA and ARM; 0 leaves the section out
    const wchar_t* state;
    const wchar_t* tip;
    size_t jobs;
    const wchar_t* refusal = nullptr;  // the pack is refused before the run with this message
  } cases[] = {
      {"", {196616, 51200}, L"IDS_UpgradeOK", L"IDS_IDD1100_RestartTip", 3},
      {"commit", {196616, 51200}, L"IDS_IDD1100_CheckFail", L"IDS_IDD1100_CheckFailNoPowerOff", 1},
      {"fpgaWrite", {196616, 51200}, L"IDS_IDD1200_UpgradeFailed", L"IDS_FailTip_Write", 1},
      {"", {196608, 51200}, nullptr, nullptr, 0, L"IDS_File_WrongLength"},
      {"", {0, 0}, nullptr, nullptr, 0, L"IDS_File_NoProgram"},  // a pack that counts a file but holds none
      {"", {0, 51200}, L"IDS_UpgradeOK", L"IDS_IDD1100_RestartTip", 2},  // the ARM step alone, and its closing block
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
    drv::ClearMessageBoxes();
    drv::AnswerAllMessageBoxes(IDOK);
    ASSERT_TRUE(drv::Click(FunCards(), IDC_FUNCARD_UPGRADE));
    EXPECT_EQ(drv::MessageBoxes().size(), c.refusal ? 1u : 0u) << n;
    if (c.refusal) {
      EXPECT_EQ(drv::MessageBoxes()[0].text.find(T(c.refusal).substr(0, 4)), 0u) << n;
    }
    EXPECT_EQ(drv::ListText(list, 0, 2), c.state ? T(c.state) : L"") << n;
    EXPECT_EQ(drv::Text(drv::Item(FunCards(), IDC_FUNCARD_TIP)), c.tip ? T(c.tip) : L"") << n;
    EXPECT_EQ(vyx::sim::Jobs().size(), c.jobs) << n;
    EXPECT_EQ(m_main->m_bIdle, 1);
    EXPECT_TRUE(drv::Enabled(drv::Item(FunCards(), IDC_FUNCARD_DETECT)));
    EXPECT_TRUE(drv::Enabled(drv::Item(*m_main, IDC_MAIN_DETECT)));
  }
}

TEST_F(FunCardPageTest, TheLogHoldsEveryCheckedCard) {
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

TEST_F(LoosePageTest, ResetViewEmptiesTheFunctionCardListAndDisablesTheActions) {
  CPanflashFunCardTab funCards;
  ASSERT_TRUE(funCards.Create(IDD_FUNCARD_TAB, nullptr));
  HWND funList = drv::Item(funCards, IDC_FUNCARD_LIST);
  CListCtrl* list = static_cast<CListCtrl*>(CWnd::FromHandle(funList));
  list->InsertItem(0, L"card");
  ::EnableWindow(drv::Item(funCards, IDC_FUNCARD_UPGRADE), TRUE);
  funCards.ResetView();
  EXPECT_EQ(drv::ListRows(funList), 0);
  EXPECT_FALSE(drv::Enabled(drv::Item(funCards, IDC_FUNCARD_UPGRADE)));
  EXPECT_FALSE(drv::Enabled(drv::Item(funCards, IDC_FUNCARD_SELECT_ALL)));
  EXPECT_TRUE(drv::Enabled(drv::Item(funCards, IDC_FUNCARD_DETECT)));
  funCards.DestroyWindow();
}

}  // namespace
