// The version-info dialog and its program rows: the merged versions of the listed devices, the initial checks,
// the bulk choices, the same-version question, the checks on OK, and the choice handed to the procedure.
#include "SenderPageFixture.h"

#include "packs/ControllerFwPacks.h"
#include "sender/DlgUpgradeVersionInfo.h"
#include "sender/VersionProgramRows.h"

#include <set>

namespace sender_test {
namespace {

// Program codes of the rows a Dovra card reports (its slots 0, 1, 2 and 5).
constexpr int kMainArm = 34, kMainFpga1 = 36, kMainFpga2 = 37, kFrontArm = 40;
// The rows come from this model's table of 55, yet the dialog lists just the programs the cards
// report, which is why the tests below see four rows.
constexpr int kFourInputModel = 35;

// Each case is looked up by model and code and checked in both layouts. Code 43 of model 44 shows
// how they part: the combined layout calls it HDMI&DP1-FPGA in section 19, the plain one
// HDMI1-FPGA in section 5. Version entry 7 and slot 6 are the same in both, so only the name and
// the section depend on the layout.
TEST(VersionProgramRows, BothLayoutsMapCodesToNamesSectionsEntriesAndSlots) {
  const struct {
    int model;
    int code;
    const wchar_t* combinedName;
    const wchar_t* plainName;
    int combinedSection, plainSection, entry, slot;
  } cases[] = {
      {35, 108, L"DVIx2_1", L"DVIx2_1", 40, 40, 45, 43},          {35, 111, L"DVIx2_4", L"DVIx2_4", 40, 40, 48, 46},
      {44, 43, L"HDMI&DP1-FPGA", L"HDMI1-FPGA", 19, 5, 7, 6},     {68, 64, L"HDMI&DP1-ARM", L"HDMI&DP1-ARM", 18, 18, 26, 25},
      {35, 127, L"SDIx4_4-FPGA2", L"SDIx4_4-FPGA2", 52, 52, 64, 62}, {46, 59, L"OutputBoard1", L"OutputBoard1", 13, 13, 21, 20},
      {46, 62, L"OutputBoard4", L"OutputBoard4", 13, 13, 24, 23}, {46, 43, L"HDMI&DP1-FPGA", L"HDMI1-FPGA", 15, 5, 7, 6},
      {46, 117, L"3IN1_2", L"3IN1_2", 26, 26, 54, 52},
  };
  for (const auto& c : cases) {
    const auto rows = VersionProgramRowsOf(c.model);
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const SVersionProgramRow& r) { return r.code == c.code; });
    // Fatal on purpose: the lines below dereference the row, which must not happen with the end
    // iterator.
    ASSERT_NE(row, rows.end()) << c.model << "/" << c.code;
    EXPECT_STREQ(row->NameFor(true), c.combinedName);
    EXPECT_STREQ(row->NameFor(false), c.plainName);
    EXPECT_EQ(row->SectionFor(true), c.combinedSection);
    EXPECT_EQ(row->SectionFor(false), c.plainSection);
    EXPECT_EQ(row->versionEntry, c.entry);
    EXPECT_EQ(row->slot, c.slot);
  }
  EXPECT_EQ(VersionProgramRowsOf(35).size(), 55u);
  EXPECT_EQ(VersionProgramRowsOf(46).size(), 31u);
  EXPECT_TRUE(VersionProgramRowsOf(38).empty());

  // Every code's slot is the selection record's entry of that code; slots 3 and 24 belong to no code.
  SUpgradeSelection selection;
  // Sets the whole byte range of codes, so an entry still at 0 afterwards is one that no code
  // below 256 maps to.
  for (int code = 0; code < 256; ++code) SetProgramSelected(&selection, code, 1);
  // Ties the row table to the record. For code 108 the table says slot 43, so EntryOfProgram(108)
  // has to say 43 too; if they drifted apart, the flag of one program would be taken for that of
  // another.
  for (int model : {35, 46})
    for (const SVersionProgramRow& row : VersionProgramRowsOf(model))
      EXPECT_EQ(SUpgradeSelection::EntryOfProgram(row.code), row.slot) << row.code;
  for (int slot = 0; slot < SUpgradeSelection::kEntries; ++slot)
    EXPECT_EQ(selection.flags[slot], slot == 3 || slot == 24 ? 0 : 1) << slot;
  // A code without a version entry gives -1, so the result has to be checked before it serves as
  // an index.
  EXPECT_EQ(VersionEntryOfProgram(200), -1);
}

// Versions keep the order in which they arrive, and a new one goes to the end after a semicolon.
// Empty text on either side adds neither an entry nor a separator. A plain substring search would
// lose 2.50 next to 12.50 and 1.0 next to 1.02.
TEST(VersionInfoMerge, EntriesAreComparedWhole) {
  EXPECT_EQ(MergeVersionText(L"", L"1.02").str(), L"1.02");
  EXPECT_EQ(MergeVersionText(L"1.02", L"1.03").str(), L"1.02;1.03");
  EXPECT_EQ(MergeVersionText(L"1.02", L"1.02").str(), L"1.02");
  EXPECT_EQ(MergeVersionText(L"12.50", L"2.50").str(), L"12.50;2.50") << "a text inside another is still another";
  EXPECT_EQ(MergeVersionText(L"1.02", L"1.0").str(), L"1.02;1.0");
  EXPECT_EQ(MergeVersionText(L"1.02;1.03", L"1.03").str(), L"1.02;1.03");
  EXPECT_EQ(MergeVersionText(L"1.02", L"").str(), L"1.02");
  // The entries are compared as numbers and not by position: of 1.03, 1.02 and 2 the middle one
  // wins.
  EXPECT_DOUBLE_EQ(LowestVersion(L"1.03;1.02;2"), 1.02);
  EXPECT_DOUBLE_EQ(LowestVersion(L"1.03;;0.5"), 1.03) << "an empty entry ends the list";
}

// Supplies cards with chosen versions, a pack with chosen sections and a run of the modal dialog
// with a callback in the user's place. GoogleTest builds a new fixture for each test, so m_pack
// and m_selection carry nothing from one test to the next.
class VersionInfoDialog : public SenderPageTest {
 protected:
  struct SCard {
    // The list shows {2, 1, 41} of an ARM as 2.01(41) and {1, 2, 0} of an FPGA as 1.02.
    SimVersion arm, fpga1, fpga2, front;
    // When false, Cards leaves out the second ARM part, so the card reports no Front-ARM. The test
    // of the OK button needs two cards that differ in this.
    bool hasFront = true;
  };
  // All cards share the same part addresses and sizes, so they differ only in their versions and
  // in whether the front ARM exists.
  static vyx::SimFleet Cards(const std::vector<SCard>& cards) {
    FleetBuilder b;
    b.SenderLink(2);
    for (const SCard& c : cards) {
      b.Sender(38, 8 * 1048576).Arm(0, 0, 256, c.arm, 1);
      if (c.hasFront) b.Arm(160, 0, 4096, c.front, 2);
      b.Fpga(0, 0, kFpgaSize, 8192, c.fpga1).Fpga(144, 0, kFpgaSize, 12288, c.fpga2);
      b.Device().versionText = "Dovra V1.00";
    }
    return b.Build();
  }
  // The four-input pack with versions at positions 0, 1 and 3 (Main-ARM, Main-FPGA1, Front-ARM); Main-FPGA2 empty.
  void FillPack(COlvanRikGrandFileFwPack& pack, int fpga1Minor = 4) {
    // The bytes carry no meaning for these tests; each section just needs a body whose length
    // agrees with its header.
    const std::vector<BYTE> data(16, 1);
    // Read {0, 2, 1} as position 0, version 2.01, and {1, 1, 4} as position 1, version 1.04.
    // Position 2 stays unset, and that is what makes Main-FPGA2 show "--" and refuse its check
    // mark.
    const struct {
      int position, major, minor;
    } sections[] = {{0, 2, 1}, {1, 1, fpga1Minor}, {3, 2, 2}};
    for (const auto& s : sections) {
      SSectionHeader h;
      h.length = static_cast<uint32_t>(data.size());
      h.versionMajor = static_cast<uint16_t>(s.major);
      h.versionMinor = static_cast<uint16_t>(s.minor);
      ASSERT_TRUE(pack.SetSectionAt(s.position, h, data.data(), static_cast<int>(data.size())));
    }
  }
  static HWND ListOf(CDialog& dlg) { return drv::Item(dlg, IDC_PROGRAMS_LIST); }
  // Each row keeps its program code as item data, so the tests find rows by code and do not depend
  // on their order. The result is -1 when no row has the code.
  static int RowOfCode(CDialog& dlg, int code) {
    auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(ListOf(dlg)));
    for (int row = 0; row < list->GetItemCount(); ++row)
      if (static_cast<int>(list->GetItemData(row)) == code) return row;
    return -1;
  }
  // Returned as a set, so the expected codes can be written in any order.
  static std::set<int> CheckedCodes(CDialog& dlg) {
    auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(ListOf(dlg)));
    std::set<int> codes;
    for (int row = 0; row < list->GetItemCount(); ++row)
      if (list->GetCheck(row)) codes.insert(static_cast<int>(list->GetItemData(row)));
    return codes;
  }
  // Runs the dialog on the pack for the device with fn as the user; the dialog's result.
  INT_PTR Run(COlvanRikGrandFileFwPack& pack, uint16_t device, SUpgradeSelection* selection,
              std::function<void(CDlgUpgradeVersionInfo&)> fn) {
    // The answer has to be queued before DoModal, which does not return until the dialog ends; fn
    // is therefore expected to end it, by EndDialog or by an accepted OK. The cast holds because
    // Run opens exactly this class under that dialog ID.
    drv::AnswerDialog(IDD_UPGRADE_PROGRAM_LIST, [fn](CDialog& d) { fn(static_cast<CDlgUpgradeVersionInfo&>(d)); });
    CDlgUpgradeVersionInfo dialog(&pack, kFourInputModel, selection, device);
    return dialog.DoModal();
  }

  COlvanRikGrandFileFwPack m_pack{0};
  SUpgradeSelection m_selection;
};

TEST_F(VersionInfoDialog, RowsShowTheMergedVersionsAndStartCheckedWhereTheyDiffer) {
  vyx::sim::InstallFleet(Cards({{{2, 1, 41}, {1, 2, 0}, {12, 50, 0}, {2, 2, 42}},
                                {{2, 1, 41}, {1, 3, 0}, {2, 50, 0}, {2, 2, 42}}}));
  FillPack(m_pack);
  // Device 255 takes in both cards, so each row merges two versions; the test of checking by hand
  // passes 0 for its single card.
  Run(m_pack, 255, &m_selection, [&](CDlgUpgradeVersionInfo& dlg) {
    const HWND list = ListOf(dlg);
    ASSERT_EQ(drv::ListRows(list), 4);
    EXPECT_EQ(drv::ListText(list, 0, 0), L"1");
    EXPECT_EQ(drv::ListText(list, 0, 1), L"Main-ARM");
    EXPECT_EQ(drv::ListText(list, 0, 2), L"2.01(41)") << "the same text once";
    EXPECT_EQ(drv::ListText(list, 1, 2), L"1.02;1.03");
    EXPECT_EQ(drv::ListText(list, 1, 3), L"1.04");
    EXPECT_EQ(drv::ListText(list, 2, 2), L"12.50;2.50") << "the device on 2.50 is not hidden";
    EXPECT_EQ(drv::ListText(list, 2, 3), L"--");
    EXPECT_EQ(drv::ListText(list, 3, 1), L"Front-ARM");
    // Main-FPGA1 has 1.02;1.03 against 1.04 in the pack and starts checked. Main-ARM counts as the
    // same although its text is 2.01(41) and the pack holds 2.01: the number in brackets takes no
    // part in the comparison.
    EXPECT_EQ(CheckedCodes(dlg), std::set<int>{kMainFpga1}) << "same versions and programs the pack lacks stay off";
    // The pale yellow background belongs to the row whose versions differ, white to a row that
    // matches the pack.
    EXPECT_EQ(drv::CellColor(list, 1, 1).back, RGB(255, 255, 200));
    EXPECT_EQ(drv::CellColor(list, 0, 1).back, RGB(255, 255, 255));

    // 1.10 and 1.1 are the same number.
    SSectionHeader section;
    section.length = 1;
    section.versionMajor = 1;
    section.versionMinor = 10;
    // The new row gets index 4, after the four from the cards. Minor 10 makes 1.10, while minor 1
    // would make 1.01. Comparing texts would find 1.10 and 1.1 different and check the row.
    dlg.AddRow(L"Extra", L"1.1", kFrontArm, section);
    EXPECT_FALSE(drv::ListChecked(list, 4));
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(m_selection.flags, SUpgradeSelection{}.flags) << "Cancel leaves the record untouched";
}

TEST_F(VersionInfoDialog, BulkChoicesNeverAskAndSkipProgramsThePackLacks) {
  vyx::sim::InstallFleet(Cards({{{2, 1, 41}, {1, 2, 0}, {1, 0, 0}, {2, 2, 42}},
                                {{2, 0, 41}, {1, 3, 0}, {1, 0, 0}, {2, 2, 42}}}));
  // Version 1.03 equals the second card's FPGA1 but is newer than the first card's. One device
  // that is behind is enough for the row to be taken by both the newer and the different choice.
  FillPack(m_pack, 3);
  Run(m_pack, 255, &m_selection, [&](CDlgUpgradeVersionInfo& dlg) {
    const struct {
      int button;
      std::set<int> checked;
    } steps[] = {
        {IDC_PROGRAMS_SELECT_ALL, {kMainArm, kMainFpga1, kFrontArm}},
        {IDC_PROGRAMS_SELECT_NONE, {}},
        // Main-ARM 2.01 against 2.01;2.00 (lowest 2.00), FPGA1 1.03 against 1.02;1.03 (lowest 1.02).
        {IDC_PROGRAMS_SELECT_NEWER, {kMainArm, kMainFpga1}},
        {IDC_PROGRAMS_SELECT_DIFFERENT, {kMainArm, kMainFpga1}},
    };
    // The steps share one dialog, and each starts from the checks the step before it left.
    // Main-FPGA2 is in none of the sets because the pack has no section for it.
    for (const auto& s : steps) {
      EXPECT_TRUE(drv::Click(dlg, s.button));
      EXPECT_EQ(CheckedCodes(dlg), s.checked) << s.button;
      EXPECT_TRUE(drv::Enabled(drv::Item(dlg, s.button)));
    }
    // Select all also takes Front-ARM, whose 2.02 equals the pack's. Checking that row by hand
    // would raise the same-version question, but a bulk choice must not stop to ask.
    EXPECT_TRUE(drv::MessageBoxes().empty());
    dlg.EndDialog(IDCANCEL);
  });
}

TEST_F(VersionInfoDialog, CheckingByHandAsksForTheSameVersionAndRefusesAMissingProgram) {
  vyx::sim::InstallFleet(Cards({{{2, 1, 41}, {1, 2, 0}, {1, 0, 0}, {2, 2, 42}}}));
  FillPack(m_pack);
  Run(m_pack, 0, &m_selection, [&](CDlgUpgradeVersionInfo& dlg) {
    const HWND list = ListOf(dlg);
    // This refusal is silent: the two message boxes counted below are both accounted for by the
    // Front-ARM attempts.
    drv::ToggleCheck(list, RowOfCode(dlg, kMainFpga2));
    EXPECT_FALSE(drv::ListChecked(list, RowOfCode(dlg, kMainFpga2))) << "the pack has no such program";
    // The reply is queued first because the question is raised, and needs its answer, inside
    // ToggleCheck.
    drv::AnswerMessageBox(IDNO);
    drv::ToggleCheck(list, RowOfCode(dlg, kFrontArm));
    EXPECT_FALSE(drv::ListChecked(list, RowOfCode(dlg, kFrontArm)));
    drv::AnswerMessageBox(IDYES);
    // The question comes again on the second attempt: an earlier No is not remembered.
    drv::ToggleCheck(list, RowOfCode(dlg, kFrontArm));
    EXPECT_TRUE(drv::ListChecked(list, RowOfCode(dlg, kFrontArm)));
    ASSERT_EQ(drv::MessageBoxes().size(), 2u);
    EXPECT_EQ(drv::MessageBoxes()[0].text, T(L"IDS_Program_Version_Same"));
    EXPECT_EQ(drv::MessageBoxes()[0].style, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    dlg.EndDialog(IDCANCEL);
  });
}

TEST_F(VersionInfoDialog, OkRefusesNoChoiceAndABoardOneDeviceLacksThenStoresTheChoice) {
  // The second card has no front ARM. The first card's is 2.01 against 2.02 in the pack, so
  // checking that row by hand raises no same-version question and the message list below holds
  // just the two refusals.
  vyx::sim::InstallFleet(Cards({{{2, 1, 41}, {1, 2, 0}, {1, 0, 0}, {2, 1, 42}},
                                {{2, 1, 41}, {1, 2, 0}, {1, 0, 0}, {}, false}}));
  FillPack(m_pack);
  const INT_PTR result = Run(m_pack, 255, &m_selection, [&](CDlgUpgradeVersionInfo& dlg) {
    // The rows that differ from the pack start checked, here Main-FPGA1 and Front-ARM, so they are
    // cleared first to reach OK with no choice.
    drv::Click(dlg, IDC_PROGRAMS_SELECT_NONE);
    drv::AnswerMessageBox(IDOK);
    drv::Click(dlg, IDOK);
    EXPECT_FALSE(dlg.IsEnding());
    // Front-ARM is now the only choice, and OK must refuse it since device 255 includes the card
    // without that board.
    drv::ToggleCheck(ListOf(dlg), RowOfCode(dlg, kFrontArm));
    drv::AnswerMessageBox(IDOK);
    drv::Click(dlg, IDOK);
    EXPECT_FALSE(dlg.IsEnding());
    // Slot 4 is Front-ARM's. It stays 1 after the refused OK, so the record counts as the user's
    // choice only when the dialog returns IDOK. The next OK writes the flags anew, which is why
    // slot 4 ends at 0.
    EXPECT_EQ(m_selection.flags[4], 1) << "the flags are written before the checks";
    drv::ToggleCheck(ListOf(dlg), RowOfCode(dlg, kFrontArm));
    drv::ToggleCheck(ListOf(dlg), RowOfCode(dlg, kMainFpga1));
    drv::Click(dlg, IDOK);
    EXPECT_TRUE(dlg.IsEnding());
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Messages(), (std::vector<std::wstring>{T(L"IDS_Uuselect_Program"), T(L"IDS_Sender_Board_Differ")}));
  EXPECT_EQ(m_selection.flags[1], 1);
  EXPECT_EQ(m_selection.flags[4], 0);
}

TEST_F(VersionInfoDialog, ThePageHandsTheChoiceToTheProcedureThatRunsTheUpgrade) {
  CPanflashSenderTab& page = Open(Cards({{{2, 1, 41}, {1, 2, 0}, {1, 0, 0}, {2, 2, 42}}}));
  // The steps follow the order of a real upgrade: check the card in the list, prepare the targets,
  // then choose the programs from the model pack in the container.
  ASSERT_TRUE(drv::ToggleCheck(List(), 0));
  STargetRecord records[255];
  int count = 0;
  ASSERT_EQ(page.PrepareUpgrade(0, records, &count), S_OK);
  CFileFwPack container;
  ASSERT_TRUE(container.CreateModelPack(0, kFourInputModel, 0, 0));
  // The cast relies on the container having made this pack class for the model passed to
  // CreateModelPack just above.
  FillPack(*static_cast<COlvanRikGrandFileFwPack*>(container.GetModelPack()));

  // Cancel has to give FALSE so that the caller stops. The second call then opens the dialog
  // afresh and accepts the initial checks as they are.
  drv::AnswerDialog(IDD_UPGRADE_PROGRAM_LIST, [](CDialog& dlg) { dlg.EndDialog(IDCANCEL); });
  EXPECT_FALSE(page.ChooseProgramsToUpgrade(&container, kFourInputModel));

  drv::AnswerDialog(IDD_UPGRADE_PROGRAM_LIST, [](CDialog& dlg) { drv::Click(dlg, IDOK); });
  EXPECT_TRUE(page.ChooseProgramsToUpgrade(&container, kFourInputModel));
  // The facade's own record stays zeroed; the procedure it made holds the choice.
  ASSERT_NE(page.GetManagement().GetInner(), nullptr);
  EXPECT_EQ(page.GetManagement().GetInner()->GetSelection().flags[1], 1) << "Main-FPGA1 was checked";
  // Main-ARM is 2.01 on the card and in the pack, so it started unchecked and its slot stays 0.
  EXPECT_EQ(page.GetManagement().GetInner()->GetSelection().flags[0], 0);
  EXPECT_EQ(page.GetManagement().GetSelection().flags, SUpgradeSelection{}.flags);
  // TRUE lets the caller go on as it does after OK; having no rows to offer must not look like a
  // cancel.
  EXPECT_TRUE(page.ChooseProgramsToUpgrade(&container, 38)) << "a model without rows chooses nothing";
  EXPECT_EQ(drv::OpenedDialogs().back(), static_cast<UINT>(IDD_UPGRADE_PROGRAM_LIST));
}

}  // namespace
}  // namespace sender_test
