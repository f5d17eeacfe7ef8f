// The sending-device page's rows, select-all, LCD buttons, board rows, check-mark rules and hidden words.
#include "SenderPageFixture.h"

#include "sender/SenderPageTables.h"

namespace sender_test {
namespace {

// Adds nothing to SenderPageTest but a suite name of its own; Open, Item, List and m_main are
// inherited. The table tests further down need no window and so use plain TEST.
class SenderPage : public SenderPageTest {};

// Each case opens a new main window and destroys it at the end of the loop body, so no button
// state carries over to the next fleet. A device without version text does not count as a row,
// which is why "A" plus "" behaves like one card.
TEST_F(SenderPage, SelectAllNeedsTwoRowsOfACategory1Or2Sender) {
  const struct {
    const char* what;
    vyx::SimFleet fleet;
    bool shown;
  } cases[] = {
      {"one card", Dovras({"A"}), false},
      {"two cards", Dovras({"A", "B"}), true},
      {"two cards, one without text", Dovras({"A", ""}), false},
      {"two older cards", [] {
         // Each SenderLink call starts a link of its own, so this builds two links with one device
         // each and then moves the second device to the first link. The result is one link with
         // devices "X" and "Y".
         FleetBuilder b;
         b.SenderLink(1).LegacySender(11).LegacyVersions({1, 0, 0}, {1, 0, 1});
         b.Device().versionText = "X";
         b.SenderLink(1).LegacySender(11).LegacyVersions({1, 0, 0}, {1, 0, 1});
         b.Device().versionText = "Y";
         auto f = b.Build();
         // The device is copied before its link is dropped; after pop_back there would be no
         // links[1] to copy from.
         f.links[0].devices.push_back(f.links[1].devices[0]);
         f.links.pop_back();
         return f;
       }(), true},
  };
  for (const auto& c : cases) {
    Open(c.fleet);
    EXPECT_EQ(drv::Visible(Item(IDC_SENDER_SELECT_ALL)), c.shown) << c.what;
    EXPECT_EQ(drv::Enabled(Item(IDC_SENDER_SELECT_ALL)), c.shown) << c.what;
    m_main->DestroyWindow();
  }
}

// Model 23 appears twice to separate the two conditions: online it shows the group and both
// buttons, offline it shows none of them. Model 52 shows the font button without the group around
// it.
TEST_F(SenderPage, LcdButtonsFollowTheModelOfTheFirstOnlineDevice) {
  const struct {
    int model;
    bool offline;
    bool group, logo, font;
  } cases[] = {
      {52, false, false, false, true},
      {23, false, true, true, true},
      {38, false, false, false, false},
      {23, true, false, false, false},
  };
  for (const auto& c : cases) {
    FleetBuilder b;
    b.SenderLink(2).Sender(c.model).Arm(0, 0, 256).Fpga(0, 0, kFpgaSize, 8192);
    // The text gives the device something to list, so a hidden button comes from the model or the
    // offline state and not from an empty page.
    b.Device().versionText = "V";
    b.Device().online = !c.offline;
    Open(b.Build());
    EXPECT_EQ(drv::Visible(Item(IDC_SENDER_LCD_GROUP)), c.group) << c.model;
    EXPECT_EQ(drv::Visible(Item(IDC_SENDER_LOGO)), c.logo) << c.model;
    EXPECT_EQ(drv::Visible(Item(IDC_SENDER_FONT)), c.font) << c.model;
    m_main->DestroyWindow();
  }
}

// The same table is read three ways: by the page as it stands, by the page with the dpAtHdmi flag
// set, and straight through AppendBoardRows. Slots 1 to 3 show the joining: "3.04", "" and "3.06"
// become "3.04/3.06", with no empty place between the slashes.
TEST_F(SenderPage, BoardRowsSkipEmptyPairsJoinSlotsAndRenameHdmiByFlag) {
  SVersionTable v;
  v[0] = L"2.01(41)";
  v[1] = L"3.04";
  v[2] = L"";
  v[3] = L"3.06";
  v[6] = L" NA ";   // Back: "NA" on both sides, no row
  // The text up to the colon is a label and is left out of the cell, so this one reads "1.02".
  v[25] = L"NET:1.02";
  v[7] = L"4.00";    // HDMI1 FPGA
  v[34] = L"5.00";   // SDI1 1/2 with 2 empty
  v[42] = L"6.00";   // Fiber1
  using Rows = std::vector<std::vector<std::wstring>>;
  // The rows do not follow the slot numbers: Fiber1 from slot 42 stands before HDMI1 from slot 7.
  // A missing half reads "NA" in the Network, Fiber1 and SDI1 rows but stays empty in the HDMI1
  // row.
  const Rows plain = {{L"Main", L"2.01(41)", L"3.04/3.06"}, {L"Network", L"1.02", L"NA"}, {L"Fiber1", L"NA", L"6.00"},
                      {L"HDMI1", L"", L"4.00"},               {L"SDI1", L"NA", L"5.00"}};
  // FillBoardVersions returns a flat array with three strings per row, while count is the number
  // of rows. Row 2, for example, lies at places 6, 7 and 8.
  auto rowsOf = [&](CPanflashSenderTab& page) {
    CArray<CString> out;
    int count = 0;
    page.FillBoardVersions(0, &out, &count, v);
    Rows rows;
    for (int i = 0; i < count; ++i) rows.push_back({out[3 * i].str(), out[3 * i + 1].str(), out[3 * i + 2].str()});
    return rows;
  };
  EXPECT_EQ(rowsOf(Open(Dovras({"A"}))), plain);
  m_main->DestroyWindow();
  vyx::SimFleet flagged = Dovras({"A"});
  flagged.links[0].devices[0].flags.dpAtHdmi = 1;
  Rows renamed = plain;
  // Row 3 is the HDMI1 row; the flag changes its name and must leave its versions and the other
  // rows as they were.
  renamed[3][0] = L"HDMI&DP1";
  EXPECT_EQ(rowsOf(Open(flagged)), renamed);
  // An empty table gives no row; without an information table the rows stop before the HDMI rows.
  std::vector<SBoardRow> rows;
  AppendBoardRows(SVersionTable(), EHdmiRows::Hdmi, &rows);
  EXPECT_TRUE(rows.empty());
  // The function appends and does not clear, so the count of 3 relies on the vector still being
  // empty after the call before. The three rows are Main, Network and Fiber1; SDI1 comes after the
  // HDMI rows and is cut with them.
  AppendBoardRows(v, EHdmiRows::CutHere, &rows);
  EXPECT_EQ(rows.size(), 3u);
}

// No row is clicked or checked here: the list already has a current row after opening, and the
// board list follows that row, not the check marks.
TEST_F(SenderPage, BoardListShowsTheCurrentRowsDeviceVersions) {
  Open(Dovras({"A", "B"}));
  HWND boards = Item(IDC_SENDER_BOARDS);
  ASSERT_GT(drv::ListRows(boards), 0);
  EXPECT_EQ(drv::ListText(boards, 0, 0), L"Main");
  EXPECT_EQ(drv::ListText(boards, 0, 1), L"1.00(10)");
}

// The board names that are words come in the window's language; interface names stay as they are.
TEST_F(SenderPage, TheBoardListNamesTheBoardsInTheWindowsLanguage) {
  const std::wstring chinese =
      pf::FromFsPath(std::string(PANFLASH_PROGRAM_DIR) + "/Language/Hw/Upgrade/Multi_chi.ini");
  // The language is set before Open, so the page is filled with the Chinese names from the start.
  g_LibTranslate.SetLangPath(chinese.c_str(), chinese.c_str());
  Open(Dovras({"A", "B"}));
  HWND boards = Item(IDC_SENDER_BOARDS);
  ASSERT_GE(drv::ListRows(boards), 2);
  EXPECT_EQ(drv::ListText(boards, 0, 0), L"主板");
  EXPECT_EQ(drv::ListText(boards, 1, 0), L"前板");
}

// GetTargetIndex has three kinds of value: -1 for no target, a device index for one checked row,
// and 255 for all devices. The Upgrade button is enabled only while there is a target; Detect does
// not depend on it.
TEST_F(SenderPage, CheckingOneRowMakesItTheOnlyTargetAndAllDevicesLockTheMarks) {
  CPanflashSenderTab& page = Open(Dovras({"A", "B", "C"}));
  EXPECT_FALSE(drv::Enabled(Item(IDC_SENDER_UPGRADE)));
  drv::ToggleCheck(List(), 0);
  // Checking row 2 takes the mark off row 0, so at most one row is checked this way.
  drv::ToggleCheck(List(), 2);
  EXPECT_EQ(page.GetTargetIndex(), 2);
  EXPECT_FALSE(drv::ListChecked(List(), 0));
  EXPECT_TRUE(drv::Enabled(Item(IDC_SENDER_UPGRADE)));
  drv::ToggleCheck(List(), 2);
  EXPECT_EQ(page.GetTargetIndex(), -1);
  EXPECT_FALSE(drv::Enabled(Item(IDC_SENDER_UPGRADE)));
  EXPECT_TRUE(drv::Enabled(Item(IDC_SENDER_DETECT)));

  drv::Click(page, IDC_SENDER_SELECT_ALL);
  EXPECT_EQ(page.GetTargetIndex(), 255);
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(drv::ListChecked(List(), row));
  drv::ToggleCheck(List(), 1);
  EXPECT_TRUE(drv::ListChecked(List(), 1)) << "with all devices as target a click changes no mark";
  EXPECT_EQ(page.GetTargetIndex(), 255);
  // The second click on select-all takes every mark off again and goes back to -1, not to the row
  // that was the target before.
  drv::Click(page, IDC_SENDER_SELECT_ALL);
  EXPECT_EQ(page.GetTargetIndex(), -1);
  EXPECT_FALSE(drv::ListChecked(List(), 1));
  EXPECT_FALSE(drv::Enabled(Item(IDC_SENDER_UPGRADE)));
}

// The fleet grows from two to three devices between the check and the press. Three rows prove that
// the list was read anew, and the target is dropped even though device 1 is still there.
TEST_F(SenderPage, DetectStartsOverWithoutTarget) {
  CPanflashSenderTab& page = Open(Dovras({"A", "B"}));
  drv::ToggleCheck(List(), 1);
  vyx::sim::InstallFleet(Dovras({"A", "B", "C"}));
  drv::Click(page, IDC_SENDER_DETECT);
  EXPECT_EQ(drv::ListRows(List()), 3);
  EXPECT_EQ(page.GetTargetIndex(), -1);
  EXPECT_TRUE(drv::Enabled(Item(IDC_SENDER_DETECT)));
  EXPECT_FALSE(drv::Enabled(Item(IDC_SENDER_UPGRADE)));
}

TEST_F(SenderPage, AHiddenWordCountsOnlyRightAfterALeftClick) {
  CPanflashSenderTab& page = Open(Dovras({"A"}));
  // Sends the text to the list one character at a time, as typed keys, because the word is
  // recognised from single characters.
  auto type = [&](const wchar_t* text) {
    for (const wchar_t* p = text; *p; ++p) drv::Char(List(), *p);
  };
  // Two things are wrong here: no row was clicked first, and a stray "x" stands before the word.
  type(L"xqfxa");
  EXPECT_FALSE(page.IsCustomNameUnlocked());
  drv::ClickRow(List(), 0);
  // Upper case works as well, so the word is compared without regard to case.
  type(L"QFXA");
  EXPECT_TRUE(page.IsCustomNameUnlocked());
  drv::ClickRow(List(), 0);
  type(L"wkreo");
  EXPECT_TRUE(page.IsDetailedVersions());
  // If this second word counted, it would switch the detailed versions off again, as it does below
  // after a new click.
  type(L"wkreo");
  EXPECT_TRUE(page.IsDetailedVersions()) << "the second word needs its own click";
  drv::ClickRow(List(), 0);
  type(L"wkreo");
  EXPECT_FALSE(page.IsDetailedVersions());
}

// 0x100 | 23 is 279, and its low byte is 23 again, so the higher bits do not change the name.
TEST(SenderPageTables, DisplayNamesByLowByteWithNewForTheRest) {
  EXPECT_EQ(SenderTypeName(38), CString(L"dovra"));
  EXPECT_EQ(SenderTypeName(0x100 | 23), CString(L"OlvanTebTov"));
  EXPECT_EQ(SenderTypeName(56), CString(L"TorbelWem"));
  EXPECT_EQ(SenderTypeName(8), CString(L"new"));
}

// The page's per-model facts as the design lists them, asked of the model rows.
TEST(SenderPageTables, LcdButtonsAndListLayoutFollowTheModelLists) {
  // Model 52 is left out of this list because it has the font button alone and is handled before
  // the lookup.
  const std::vector<int> lcd = {10, 11, 16, 17, 19, 20, 23, 24, 25, 26, 27, 28, 29, 31, 35, 36, 37,
                                39, 40, 41, 42, 43, 44, 46, 49, 50, 51, 55, 56, 59, 63, 66, 68, 69};
  const std::vector<int> split = {10, 11, 16, 19, 20, 23, 24, 31, 38, 39, 40, 41, 42,
                                  43, 49, 50, 51, 52, 56, 59, 63, 66, 69};
  const std::vector<int> recorded = {17, 25, 26, 27, 28, 29, 35, 36, 37, 44, 46, 68};
  auto in = [](const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); };
  // Walks all 256 byte values, so ids without a model row are covered too: they must give None and
  // SenderOnly. Model 55 shows that the two facts are independent, with all LCD buttons but the
  // SenderOnly layout.
  for (int id = 0; id < 256; ++id) {
    SCOPED_TRACE(id);
    const ELcdButtons buttons = id == 52 ? ELcdButtons::FontOnly : in(lcd, id) ? ELcdButtons::All : ELcdButtons::None;
    EXPECT_EQ(LcdButtonsOfModel(id), buttons);
    const EListLayout layout = in(split, id)      ? EListLayout::Split
                               : in(recorded, id) ? EListLayout::Recorded
                                                  : EListLayout::SenderOnly;
    EXPECT_EQ(ListLayoutOf(1, id), layout);
    EXPECT_EQ(ListLayoutOf(2, id), layout);
    // With 4 as the first argument the second is an identity and not a model id, so a small number
    // matches nothing and the layout stays as it is.
    EXPECT_EQ(ListLayoutOf(4, id), EListLayout::Unchanged);
  }
  // The range reaches past both ends of the recorded identities, so 0x20001 and 0x20005 check the
  // borders.
  for (int identity = 0x20000; identity <= 0x2000A; ++identity) {
    SCOPED_TRACE(identity);
    const bool recordedIdentity = identity >= 0x20002 && identity <= 0x20004;
    EXPECT_EQ(ListLayoutOf(4, identity), recordedIdentity ? EListLayout::Recorded : EListLayout::Unchanged);
  }
  EXPECT_EQ(ListLayoutOf(3, 38), EListLayout::Unchanged);
}

TEST(SenderPageTables, ModelRowsCarryTheRunFlags) {
  struct Case {
    int id;
    bool boardsMustMatch, usesUDisk, anyPackClass;
    EProgramChoice choice;
    std::vector<BYTE> extraPacks;
  };
  using enum EProgramChoice;
  const Case cases[] = {
      {21, false, false, false, None, {8}},         {22, false, false, false, None, {9}},
      {36, false, false, false, None, {17}},        {37, false, false, false, None, {27}},
      {27, true, false, false, None, {}},           {28, true, false, false, None, {}},
      {29, true, false, false, None, {}},           {35, false, false, false, VersionInfo, {}},
      {44, false, false, false, VersionInfo, {}},   {46, false, false, false, VersionInfo, {}},
      {68, false, false, false, VersionInfo, {}},   {38, false, false, false, None, {}},
      {0x20002, false, false, false, ProcessorList, {}}, {0x20004, false, true, false, ProcessorList, {}},
      {0x20005, false, true, true, ProcessorList, {}},   {0x20007, false, true, false, ProcessorList, {}},
      {0x20008, false, false, false, ProcessorList, {}}, {0x20009, false, true, false, None, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const SSenderModelRow* row = FindSenderModel(c.id);
    // The row is dereferenced below, so a missing one has to end the test here; the cases after it
    // are then not run.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->boardsMustMatch, c.boardsMustMatch);
    EXPECT_EQ(row->usesUDisk, c.usesUDisk);
    EXPECT_EQ(row->anyPackClass, c.anyPackClass);
    EXPECT_EQ(row->programChoice, c.choice);
    // The pack models are copied into a vector to be compared as a whole, so their number and
    // order count as well as their values.
    EXPECT_EQ(std::vector<BYTE>(row->extraPackModels.begin(), row->extraPackModels.end()), c.extraPacks);
  }
  // The two-argument lookup also takes the kind of number, which keeps model ids and identities
  // apart. The one-argument form used above finds both.
  EXPECT_EQ(FindSenderModel(2, 0x20002), nullptr) << "an identity is no model id";
  EXPECT_EQ(FindSenderModel(4, 38), nullptr) << "a model id is no identity";
  EXPECT_EQ(FindSenderModel(0), nullptr);
}

}  // namespace
}  // namespace sender_test
