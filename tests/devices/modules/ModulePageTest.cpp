// The LED-module page inside the main window on the built-in fleet's module link, headless on virtual time:
// detection and the list, the card dialog and its range, one-card messages, a one-card upgrade and its results.
#include "../../pages/PageFixture.h"
#include "devices/modules/CardNumberInput.h"
#include "devices/modules/PanflashModuleTab.h"
#include "devices/modules/resource.h"
#include "vyxdevice/SimFleet.h"
#include "vyxdevice/VersionTag.h"
#include "win32/CodePage.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

namespace drv = pf::test;
using page_test::T;

constexpr int kModuleTab = 2;

class ModulePageTest : public page_test::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // The built-in fleet's link with modules behind its receiving cards.
    OpenOn(vyx::SimFleet{.links = {vyx::DefaultFleet().links.back()}}, kModuleTab);
    list = drv::Item(Page(), IDC_MODULE_LIST);
  }
  CPanflashModuleTab& Page() const { return *m_main->GetModuleTab(); }
  void AnswerCard(const wchar_t* number) {
    drv::AnswerDialog(IDD_CARD_NUMBER, [number](CDialog& d) {
      d.SetDlgItemText(IDC_CARD_NUMBER_EDIT, number);
      drv::Click(d, IDOK);
    });
  }
  std::wstring File(const std::string& name, size_t length, vyx::SimVersion ver) {
    std::vector<char> bytes(length, 0x11);
    vyx::WriteVersionTag(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), ver);
    std::ofstream(pf::ToFsPath(Path(name)), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }

  HWND list = nullptr;
};

TEST_F(ModulePageTest, DetectListsEveryModuleAndTheLastVersionlessModuleKeepsAllCardsOff) {
  ASSERT_TRUE(drv::Click(Page(), IDC_MODULE_DETECT));
  ASSERT_EQ(drv::ListRows(list), 6);
  EXPECT_EQ(drv::ListText(list, 0, 0), L"1");
  EXPECT_EQ(drv::ListText(list, 2, 1), L"2");
  EXPECT_EQ(drv::ListText(list, 3, 2), L"2");
  EXPECT_EQ(drv::ListText(list, 3, 3), L"1.02 ");
  EXPECT_EQ(drv::ListText(list, 5, 0), L"2");
  EXPECT_EQ(drv::ListText(list, 5, 3), L"--");
  EXPECT_TRUE(drv::Enabled(drv::Item(Page(), IDC_MODULE_UPGRADE_ONE)));
  EXPECT_FALSE(drv::Enabled(drv::Item(Page(), IDC_MODULE_UPGRADE_ALL)));
  EXPECT_EQ(m_main->m_bIdle, 1);
}

TEST_F(ModulePageTest, OneCardUpgradeWritesItsModulesAndShowsTheirResultsOnItsRowsOnly) {
  ASSERT_TRUE(drv::Click(Page(), IDC_MODULE_DETECT));
  AnswerCard(L"1");
  drv::AnswerMessageBox(IDYES);
  drv::AnswerFileDialog(File("mod.hex", 131084, {2, 7}));
  ASSERT_TRUE(drv::Click(Page(), IDC_MODULE_UPGRADE_ONE));
  EXPECT_EQ(Page().GetCurrentCard(), 0);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(drv::ListText(list, r, 4), T(L"IDS_IDD1100_UpgradeSuccess")) << r;
  EXPECT_EQ(drv::ListText(list, 4, 4), L"") << "the next card's rows stay as they were";
  EXPECT_EQ(m_main->m_bIdle, 1);
  ASSERT_TRUE(drv::Click(Page(), IDC_MODULE_DETECT));
  EXPECT_EQ(drv::ListText(list, 0, 3), L"2.07 ");
  EXPECT_EQ(drv::ListText(list, 4, 3), L"1.02 ");
}

// The sample program the build puts beside the tool is what the modules of the sample fleet take.
TEST_F(ModulePageTest, TheSampleProgramUpgradesTheModulesOfTheSampleFleet) {
  vyx::sim::InstallFleet(page_test::SampleFleet("LedModules"));
  ASSERT_TRUE(drv::Click(Page(), IDC_MODULE_DETECT));
  AnswerCard(L"1");
  drv::AnswerMessageBox(IDYES);
  drv::AnswerFileDialog(page_test::SampleProgram("LedModule_V1.03.bin"));
  ASSERT_TRUE(drv::Click(Page(), IDC_MODULE_UPGRADE_ONE));
  ASSERT_TRUE(drv::Click(Page(), IDC_MODULE_DETECT));
  for (int row = 0; row < 4; ++row) EXPECT_EQ(drv::ListText(list, row, 3), L"1.03 ") << row;
  EXPECT_EQ(drv::ListText(list, 4, 3), L"1.02 ") << "the second card was not chosen";
}

TEST_F(ModulePageTest, NothingFoundSaysWhatToCheckAndLeavesTheUpgradeButtonsOff) {
  HWND one = drv::Item(Page(), IDC_MODULE_UPGRADE_ONE), all = drv::Item(Page(), IDC_MODULE_UPGRADE_ALL);
  EXPECT_FALSE(drv::Enabled(one)) << "nothing detected yet";
  EXPECT_FALSE(drv::Enabled(all));
  vyx::SimFleet fleet = vyx::sim::Fleet();
  for (auto& card : fleet.links[0].devices[0].receivers) card.modules.clear();
  vyx::sim::InstallFleet(fleet);
  drv::AnswerAllMessageBoxes(IDOK);
  ASSERT_TRUE(drv::Click(Page(), IDC_MODULE_DETECT));
  ASSERT_EQ(drv::MessageBoxes().size(), 1u);
  EXPECT_EQ(drv::MessageBoxes()[0].text, T(L"IDS_IDD1400_NoModule"));
  EXPECT_EQ(drv::ListRows(list), 0);
  EXPECT_FALSE(drv::Enabled(one));
  EXPECT_FALSE(drv::Enabled(all));
  EXPECT_EQ(m_main->m_bIdle, 1);
}

TEST_F(ModulePageTest, OneCardMessagesAndAFileOfTheWrongLength) {
  ASSERT_TRUE(drv::Click(Page(), IDC_MODULE_DETECT));
  AnswerCard(L"2048");
  drv::AnswerMessageBox(IDOK);
  ASSERT_TRUE(drv::Click(Page(), IDC_MODULE_UPGRADE_ONE));
  ASSERT_FALSE(drv::MessageBoxes().empty());
  CString expected;
  expected.Format(g_LibTranslate.TranslateString(L"IDS_IDD1100_GetRcvInfoFail"), 2048);
  EXPECT_EQ(drv::MessageBoxes().back().text, expected.str());

  AnswerCard(L"1");
  drv::AnswerMessageBox(IDYES);
  drv::AnswerFileDialog(File("short.hex", 131072, {2, 7}));
  drv::AnswerMessageBox(IDOK);
  ASSERT_TRUE(drv::Click(Page(), IDC_MODULE_UPGRADE_ONE));
  // The cards' entry asks for the image and the trailer words: 131072 + 12 bytes.
  EXPECT_EQ(drv::MessageBoxes().back().text,
            page_test::Formatted(L"IDS_File_WrongLength", L"short.hex", L"131072", L"131084"));
  EXPECT_EQ(m_main->m_bIdle, 1);
  EXPECT_TRUE(drv::Enabled(drv::Item(*m_main, IDC_MAIN_DETECT)));
}

TEST_F(ModulePageTest, TheCardDialogRefusesNumbersOutsideItsRange) {
  for (const wchar_t* bad : {L"0", L"2049"}) {
    drv::ClearMessageBoxes();
    drv::AnswerAllMessageBoxes(IDOK);
    int result = 0;
    drv::AnswerDialog(IDD_CARD_NUMBER, [&](CDialog& d) {
      d.SetDlgItemText(IDC_CARD_NUMBER_EDIT, bad);
      drv::Click(d, IDOK);
      result = ::IsWindow(d.GetSafeHwnd()) ? 1 : 0;  // still open: refused
      d.EndDialog(IDCANCEL);
    });
    CCardNumberInput input(&Page());
    EXPECT_EQ(input.DoModal(), IDCANCEL) << bad;
    EXPECT_EQ(result, 1) << bad;
    ASSERT_FALSE(drv::MessageBoxes().empty()) << bad;
    EXPECT_NE(drv::MessageBoxes().back().text.find(L"2048"), std::wstring::npos) << bad;
  }
}

}  // namespace
