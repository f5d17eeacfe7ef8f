// The receiving-card page inside a real main window on the built-in fleet, headless on virtual time: detection,
// upgrade from a preset pack and from a file, read-back, fonts, refusals; and the page's fixed tables.
#include "RcvPageFixture.h"
#include "core/TargetRecord.h"
#include "devices/receivers/ChoiceLamorZunUpgrade.h"
#include "devices/receivers/RcvUpgradePackDlg.h"
#include "devices/receivers/resource.h"
#include "packs/DeviceFwPacks.h"
#include "packs/RcvFileFwPack.h"
#include "vyxdevice/VersionTag.h"
#include "win32/Process.h"

namespace {

using namespace rcv_test;

TEST_F(RcvPageTest, DetectsUpgradesFromAPresetPackAndFromAFileReadsBackAndSendsTheFont) {
  CPanflashRcvTab& page = OpenRcv();
  ASSERT_TRUE(drv::Click(page, IDC_RCV_DETECT));
  ASSERT_EQ(page.GetCardCount(), 5);
  EXPECT_EQ(m_main->m_bIdle, 1);
  // The second card's errors give a ratio of one or more; an upgrade including it is refused.
  EXPECT_NE(drv::ListText(RcvList(), 1, page.ColumnOf(RC_RATIO)).find(L"/1000,000"), std::wstring::npos);
  EXPECT_NE(drv::ListText(RcvList(), 1, page.ColumnOf(RC_RATIO)), L"0.00/1000,000");

  // Preset pack through the menu and the dialog: card 1 alone.
  ASSERT_TRUE(drv::ToggleCheck(RcvList(), 0));
  EXPECT_EQ(page.GetCheckedCount(), 1);
  drv::AnswerPopupMenu(ID_RCV_FILE_PRESET);
  drv::AnswerDialog(IDD_RCV_PACK, [](CDialog& d) {
    auto& dialog = static_cast<CRcvUpgradePackDlg&>(d);
    dialog.OnBnClickedOk();  // a group or nothing chosen: refused, the dialog stays
    CTreeCtrl* tree = static_cast<CTreeCtrl*>(dialog.GetDlgItem(IDC_PACK_TREE));
    HTREEITEM group = tree->GetRootItem();
    tree->SelectItem(tree->GetChildItem(group));
    EXPECT_FALSE(dialog.GetDocumentName().IsEmpty());
    dialog.OnBnClickedOk();
  });
  ASSERT_TRUE(drv::Click(page, IDC_RCV_UPGRADE));
  EXPECT_EQ(Card(0).ver, (SimVersion{8, 1, 0}));
  EXPECT_EQ(RcvState(0), T(L"IDS_IDD1100_UpgradeSuccess"));
  EXPECT_FALSE(page.IsRunning());
  EXPECT_EQ(m_main->m_bIdle, 1);
  EXPECT_NE(LogText().find("normal-8"), std::string::npos);

  // A file of the card's length chosen through Browse; a pack of another length is refused unwritten.
  drv::ClearMessageBoxes();
  drv::AnswerPopupMenu(ID_RCV_FILE_BROWSE);
  const std::wstring wrong = Path("WRONG.FW");
  Write("WRONG.FW", std::string(1000, 'x'));
  drv::AnswerFileDialog(wrong);
  ASSERT_TRUE(drv::Click(page, IDC_RCV_UPGRADE));
  EXPECT_EQ(Card(0).ver, (SimVersion{8, 1, 0})) << "a damaged upper-case pack is never written raw";
  EXPECT_FALSE(Messages().empty());

  // Read-back of one card into a file.
  drv::ClearMessageBoxes();
  drv::AnswerFileDialog(Path("back.fw"));
  ASSERT_TRUE(drv::Click(page, IDC_RCV_READ_BACK));
  EXPECT_TRUE(std::filesystem::exists(m_dir + "/back.fw"));
  EXPECT_EQ(m_main->m_bIdle, 1);

  // Two rows checked: the read-back is refused, and the refusal changes nothing of what the rows show.
  const std::wstring shown = RcvState(0);
  ASSERT_FALSE(shown.empty());
  ASSERT_TRUE(drv::ToggleCheck(RcvList(), 2));
  drv::ClearMessageBoxes();
  ASSERT_TRUE(drv::Click(page, IDC_RCV_READ_BACK));
  EXPECT_EQ(Messages(), std::vector<std::wstring>{T(L"IDS_IDD1100_MoreThanOneCard")});
  EXPECT_EQ(RcvState(0), shown);

  // Including the card with the high error ratio: refused, nothing written.
  ASSERT_TRUE(drv::ToggleCheck(RcvList(), 1));
  drv::ClearMessageBoxes();
  ASSERT_TRUE(drv::Click(page, IDC_RCV_UPGRADE));
  EXPECT_EQ(Messages(), std::vector<std::wstring>{T(L"IDS_IDD1100_RateErrorContinue")});
  EXPECT_TRUE(drv::Enabled(drv::Item(page, IDC_RCV_UPGRADE)));
}

// Port 2 chosen, with one card on port 1 before it: each row is its own card of port 2, for the read-back and for
// the two-model choice; the second model's program is on the card when a fresh detection reads it.
TEST_F(RcvPageTest, ARowOfPortTwoIsThatPortsCardForTheReadBackAndTheTwoModelChoice) {
  vyx::SimFleet fleet = vyx::DefaultFleet();
  auto& cards = fleet.links[0].devices[0].receivers;
  cards.erase(cards.begin() + 1, cards.begin() + 3);  // port 1: one card; port 2: two
  cards[2].type = 'D';
  cards[2].completeAfterMs = 0;
  for (int i : {1, 2}) {
    std::vector<uint8_t> bytes(cards[i].sizeCode, static_cast<uint8_t>(0x30 + i));
    cards[i].images[cards[i].flashAddr] =
        vyx::SimStoredImage::Of(bytes.data(), cards[i].sizeCode, Crc32(bytes.data(), bytes.size()));
  }
  CPanflashRcvTab& page = OpenRcv(fleet, &m_callbacker);
  ASSERT_TRUE(drv::SelectCombo(drv::Item(*m_main, IDC_MAIN_PORT), 2));
  ASSERT_EQ(page.GetPortIndex(), 1);
  ASSERT_TRUE(drv::Click(page, IDC_RCV_DETECT));
  ASSERT_EQ(page.GetCardCount(), 2);

  ASSERT_TRUE(drv::ToggleCheck(RcvList(), 1));
  drv::AnswerFileDialog(Path("second.fw"));
  ASSERT_TRUE(drv::Click(page, IDC_RCV_READ_BACK));
  CRcvFileFwPack back(0, 0, 0);
  ASSERT_TRUE(back.Load(Path("second.fw").c_str()));
  ASSERT_EQ(back.SectionLength(0), static_cast<int>(Card(2).sizeCode));
  EXPECT_EQ(back.SectionData(0)[0], 0x32) << "the second card of port 2, not the card a flat index names";
  EXPECT_EQ(back.GetHeader().model, 'D');

  // Only the card of type 'D' offers the two models; the second takes a program of its own length.
  const std::vector<BYTE> program = page_test::Image(5000, {9, 4, 0});
  Write("second.bin", std::string(program.begin(), program.end()));
  drv::AnswerPopupMenu(ID_RCV_FILE_BROWSE);
  drv::AnswerFileDialog(Path("second.bin"));
  drv::AnswerDialog(IDD_RCV_CHOICE, [](CDialog& dialog) {
    static_cast<CChoiceLamorZunUpgrade&>(dialog).m_nRadio = 1;
    dialog.EndDialog(IDOK);
  });
  ASSERT_TRUE(drv::Click(page, IDC_RCV_UPGRADE));
  EXPECT_EQ(RcvState(1), T(L"IDS_IDD1100_UpgradeSuccess"));
  ASSERT_TRUE(drv::Click(page, IDC_RCV_DETECT));
  EXPECT_NE(drv::ListText(RcvList(), 1, page.ColumnOf(RC_VERSION)).find(L"9.04"), std::wstring::npos)
      << pf::FromWide(drv::ListText(RcvList(), 1, page.ColumnOf(RC_VERSION)));
  EXPECT_EQ(Card(2).ver, (SimVersion{9, 4, 0}));
  EXPECT_EQ(Card(1).ver, fleet.links[0].devices[0].receivers[1].ver) << "the first card of port 2 is untouched";
}

// A read-back the disk cannot take: the row reads as failed and a message names the file, on both paths.
TEST_F(RcvPageTest, AReadBackThatCannotBeSavedSaysWhichFileIsMissingOnBothPaths) {
  CPanflashRcvTab& page = OpenRcv();
  for (int sender : {0, 1}) {
    SCOPED_TRACE(sender ? "straight to flash" : "over SDRAM");
    ASSERT_TRUE(drv::SelectCombo(drv::Item(*m_main, IDC_MAIN_SENDER), sender));
    drv::AdvanceTime(10);
    ASSERT_TRUE(drv::Click(page, IDC_RCV_DETECT));
    ASSERT_TRUE(drv::ToggleCheck(RcvList(), 0));
    drv::ClearMessageBoxes();
    const std::wstring missing = Path("no-such-folder/back.fw");
    drv::AnswerFileDialog(missing);
    ASSERT_TRUE(drv::Click(page, IDC_RCV_READ_BACK));
    EXPECT_EQ(RcvState(0), T(L"IDS_ReadFail"));
    CString text;
    text.Format(T(L"IDS_IDD1100_ReadBackNotSaved").c_str(), missing.c_str());
    EXPECT_EQ(Messages(), std::vector<std::wstring>{text.str()});
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/no-such-folder"));
    EXPECT_EQ(m_main->m_bIdle, 1);

    drv::ClearMessageBoxes();
    drv::AnswerFileDialog(Path("back.fw"));
    ASSERT_TRUE(drv::Click(page, IDC_RCV_READ_BACK));
    EXPECT_EQ(RcvState(0), T(L"IDS_ReadOK")) << "each path tells the end of its read";
    EXPECT_TRUE(Messages().empty());
    std::filesystem::remove(m_dir + "/back.fw");
    ASSERT_TRUE(drv::ToggleCheck(RcvList(), 0));
  }
}

TEST_F(RcvPageTest, AnUpgradeTheFleetFileCannotKeepShowsAsFailedAndTheCardKeepsItsVersion) {
  std::filesystem::create_directory(m_dir + "/fleet");
  Write("fleet/devices.json", vyx::FleetToJson(vyx::DefaultFleet()));
  std::string error;
  ASSERT_TRUE(vyx::sim::LoadFleetFile(m_dir + "/fleet/devices.json", &error)) << error;
  CPanflashRcvTab& page = OpenRcvOnTheInstalledFleet(&m_callbacker);
  ASSERT_TRUE(drv::Click(page, IDC_RCV_DETECT));
  ASSERT_EQ(page.GetCardCount(), 5);
  ASSERT_TRUE(drv::ToggleCheck(RcvList(), 0));
  const SimVersion before = Card(0).ver;
  std::filesystem::remove_all(m_dir + "/fleet");  // the devices' store can no longer be written
  AnswerFirstPresetPack();
  ASSERT_TRUE(drv::Click(page, IDC_RCV_UPGRADE));
  EXPECT_NE(RcvState(0), T(L"IDS_IDD1100_UpgradeSuccess"));
  EXPECT_EQ(Card(0).ver, before);
  EXPECT_FALSE(page.IsRunning());
  EXPECT_EQ(m_main->m_bIdle, 1);
}

TEST_F(RcvPageTest, NoSendingDeviceLeavesAnEmptyListAndDetectEnabled) {
  vyx::sim::InstallFleet(vyx::SimFleet{});
  m_main = std::make_unique<CPanflashMain>(&m_host);
  m_main->SetCallbacker(&m_callbacker);
  ASSERT_TRUE(m_main->Create(IDD_PANFLASH_MAIN, &m_host));
  drv::AdvanceTime(100);
  drv::ClearMessageBoxes();
  Rcv().OnBnClickedDetect();
  EXPECT_EQ(Rcv().GetCardCount(), 0);
  EXPECT_EQ(Messages(), std::vector<std::wstring>{T(L"IDS_IDD1200_NoSenderDetect")});
  EXPECT_TRUE(drv::Enabled(drv::Item(Rcv(), IDC_RCV_DETECT)));
  EXPECT_EQ(m_main->m_bIdle, 1);
}

TEST_F(RcvPageTest, FontsGoToTheCardsThatTakeThemAndTheSecondDeviceTakesAFileStraightToFlash) {
  CPanflashRcvTab& page = OpenRcv();
  ASSERT_TRUE(drv::SelectCombo(drv::Item(*m_main, IDC_MAIN_SENDER), 1));
  drv::AdvanceTime(10);
  ASSERT_EQ(page.GetSenderIndex(), 1);
  ASSERT_TRUE(drv::Click(page, IDC_RCV_DETECT));
  ASSERT_EQ(page.GetCardCount(), 2);
  // Only the first card takes fonts: the user agrees to the re-selection, the font goes to it alone.
  drv::ClearMessageBoxes();
  drv::AnswerAllMessageBoxes(IDYES);
  ASSERT_TRUE(drv::Click(page, IDC_RCV_FONT_ALL));
  EXPECT_EQ(Messages(), std::vector<std::wstring>{T(L"IDS_IDD1100_WriteFont_Tip")});
  EXPECT_TRUE(drv::ListChecked(RcvList(), 0));
  EXPECT_FALSE(drv::ListChecked(RcvList(), 1));
  EXPECT_EQ(m_main->m_bIdle, 1);

  // A raw image of the card's size through Browse, both cards: the slow path confirms them.
  ASSERT_TRUE(drv::ToggleCheck(RcvList(), 1));
  const auto& card = vyx::sim::Fleet().links[0].devices[1].receivers[0];
  std::vector<BYTE> image(card.sizeCode, 0x11);
  vyx::WriteVersionTag(image.data(), image.size(), SimVersion{4, 9, 0});
  const size_t base = image.size() & ~size_t{0xFF};
  image[base - 5] = 1;
  const uint32_t crc = Crc32(image.data(), base - 4);
  for (int i = 0; i < 4; ++i) image[base - 4 + i] = static_cast<BYTE>(crc >> (24 - 8 * i));
  Write("card.bin", std::string(image.begin(), image.end()));
  drv::ClearMessageBoxes();
  drv::AnswerPopupMenu(ID_RCV_FILE_BROWSE);
  drv::AnswerFileDialog(Path("card.bin"));
  ASSERT_TRUE(drv::Click(page, IDC_RCV_UPGRADE));
  EXPECT_EQ(RcvState(0), T(L"IDS_IDD1100_UpgradeSuccess"));
  EXPECT_EQ(RcvState(1), T(L"IDS_IDD1100_UpgradeSuccess"));
  EXPECT_EQ(vyx::sim::Fleet().links[0].devices[1].receivers[1].ver, (SimVersion{4, 9, 0}));
  EXPECT_EQ(m_main->m_bIdle, 1);

  // The LCD panel box is reached through the first sending device only.
  drv::AnswerAllMessageBoxes(IDOK);
  drv::ClearMessageBoxes();
  ASSERT_TRUE(drv::Click(page, IDC_RCV_LCD_FONT));
  EXPECT_EQ(Messages(), std::vector<std::wstring>{T(L"IDS_IDD1100_ConnectFirstSender")});
}

// A file the cards cannot take is refused before anything is written, with what was wrong with it.
TEST_F(RcvPageTest, EveryFileTheCardsCannotTakeIsRefusedSayingWhatWasWrong) {
  page_test::UseEnglishTexts();
  CPanflashRcvTab& page = OpenRcv();
  ASSERT_TRUE(drv::Click(page, IDC_RCV_DETECT));
  const uint32_t size = Card(0).sizeCode;
  auto rcvPack = [&](const std::string& name, uint32_t length) {
    CRcvFileFwPack pack(25, 0, 0);
    SPackHeader header;
    header.productClass = 1;
    header.fileCount = 1;
    pack.SetHeader(header);
    const std::vector<BYTE> image(length, 0x33);
    SSectionHeader section;
    section.length = length;
    EXPECT_TRUE(pack.SetSection0(section, image.data(), static_cast<int>(length)));
    EXPECT_TRUE(pack.Save(Path(name).c_str()));
    return Read(name);
  };
  std::vector<page_test::SBadFile> files = page_test::BrokenPacks(rcvPack("intact.fw", size));
  files.push_back({"short.fw", rcvPack("short.fw", size - 256), L"IDS_File_WrongLength"});
  files.push_back({"empty.hex", "", L"IDS_File_NoProgram"});
  {
    CPeskoFileFwPack other;
    page_test::SaveSectionPack(other, Path("funcard.fw"), 2, {{4, std::vector<BYTE>(51200, 1)}});
    files.push_back({"funcard.fw", Read("funcard.fw"), L"IDS_File_OtherKind"});
  }
  ASSERT_TRUE(drv::ToggleCheck(RcvList(), 0));
  const SimVersion before = Card(0).ver;
  for (const page_test::SBadFile& f : files) {
    Write(f.name, f.bytes);
    const std::wstring name = pf::FromFsPath(f.name);
    std::wstring expected = page_test::Formatted(f.key, name.c_str());
    if (f.name == "short.fw") expected = page_test::Formatted(f.key, name.c_str(), std::to_wstring(size - 256).c_str(),
                                                              std::to_wstring(size).c_str());
    if (f.name == "funcard.fw") expected = page_test::Formatted(f.key, name.c_str(), L"Function card", L"Receiving card");
    drv::ClearMessageBoxes();
    drv::AnswerPopupMenu(ID_RCV_FILE_BROWSE);
    drv::AnswerFileDialog(Path(f.name));
    ASSERT_TRUE(drv::Click(page, IDC_RCV_UPGRADE));
    EXPECT_EQ(Messages(), std::vector<std::wstring>{expected}) << f.name;
    EXPECT_EQ(Card(0).ver, before) << f.name;
    EXPECT_EQ(m_main->m_bIdle, 1);
    EXPECT_TRUE(drv::Enabled(drv::Item(page, IDC_RCV_UPGRADE)));
  }
}

// The sample fleet's cards each carry add-on firmware of another kind; each takes the sample file of its kind, and
// the LCD panel takes the sample program, logo and font.
TEST_F(RcvPageTest, TheSampleAddonAndLcdFilesAreTakenByTheSampleFleetsCards) {
  CPanflashRcvTab& page = OpenRcv(page_test::SampleFleet("ReceiverAddons"), &m_callbacker);
  ASSERT_TRUE(drv::Click(page, IDC_RCV_DETECT));
  ASSERT_EQ(page.GetCardCount(), 5);
  const char* addons[] = {"RcvAddon-Grivo.bin", "RcvAddon-DaskoLodRiaArm.bin", "RcvAddon-Marvane.bin",
                          "RcvAddon-SecondArm.bin", "RcvAddon-DaskoFovArm.bin"};
  for (int row = 0; row < 5; ++row) {
    for (int other = 0; other < 5; ++other)
      if (drv::ListChecked(RcvList(), other)) { ASSERT_TRUE(drv::ToggleCheck(RcvList(), other)); }
    ASSERT_TRUE(drv::ToggleCheck(RcvList(), row));
    ASSERT_TRUE(drv::Enabled(drv::Item(page, IDC_RCV_ADDON))) << addons[row];
    drv::ClearMessageBoxes();
    drv::AnswerFileDialog(page_test::SampleProgram(addons[row]));
    ASSERT_TRUE(drv::Click(page, IDC_RCV_ADDON));
    EXPECT_TRUE(Messages().empty()) << addons[row];
    EXPECT_EQ(RcvState(row), T(L"IDS_IDD1100_UpgradeComplete")) << addons[row];
  }
  for (const auto& [button, file] : {std::pair{IDC_RCV_LCD_PROGRAM, "RcvLcd-Program.bin"},
                                     std::pair{IDC_RCV_LCD_LOGO, "RcvLcd-Logo.bin"},
                                     std::pair{IDC_RCV_LCD_FONT, "RcvLcd-Font.bin"}}) {
    drv::ClearMessageBoxes();
    drv::AnswerFileDialog(page_test::SampleProgram(file));
    ASSERT_TRUE(drv::Click(page, button));
    EXPECT_TRUE(Messages().empty()) << file;
    EXPECT_NE(RcvState(0), T(L"IDS_IDD1100_InvalidFile")) << file << " fits the panel's rule";
  }
}

TEST_F(RcvPageTest, FontsWithNoCardThatTakesThemSayItAtOnceAndChangeNoSelection) {
  CPanflashRcvTab& page = OpenRcv();
  ASSERT_TRUE(drv::Click(page, IDC_RCV_DETECT));
  ASSERT_TRUE(drv::ToggleCheck(RcvList(), 0));
  drv::ClearMessageBoxes();
  ASSERT_TRUE(drv::Click(page, IDC_RCV_FONT_ALL));
  EXPECT_EQ(Messages(), std::vector<std::wstring>{T(L"IDS_IDD1100_NotSupportUpgradeFont")}) << "no question first";
  EXPECT_TRUE(drv::ListChecked(RcvList(), 0));
  EXPECT_EQ(m_main->m_bIdle, 1);
}

TEST_F(RcvPageTest, AnLcdFontTooLongForThePanelIsRefusedOnEveryDetectedCard) {
  CPanflashRcvTab& page = OpenRcv();
  ASSERT_TRUE(drv::Click(page, IDC_RCV_DETECT));
  ASSERT_TRUE(drv::ToggleCheck(RcvList(), 0));
  Write("font.bin", std::string(10241, 'f'));
  drv::AnswerFileDialog(Path("font.bin"));
  ASSERT_TRUE(drv::Click(page, IDC_RCV_LCD_FONT));
  EXPECT_EQ(page.GetCheckedCount(), 5) << "the panel box takes every detected card";
  for (int row = 0; row < 5; ++row) EXPECT_EQ(RcvState(row), T(L"IDS_IDD1100_InvalidFile")) << row;
  EXPECT_EQ(m_main->m_bIdle, 1);
}

// Every preset names its document alike: viewing one never opens another pack's file of that name, and never
// writes over it.
TEST_F(RcvPageTest, TheAttachedDocumentIsWrittenOnlyWhenViewedAndNeverOpensAnotherPacksFile) {
  OpenRcv();
  const char* saved = std::getenv("XDG_DOCUMENTS_DIR");
  const std::string keep = saved ? saved : "";
  setenv("XDG_DOCUMENTS_DIR", (m_dir + "/docs").c_str(), 1);
  Write("opener.sh", "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/opened.txt\"\n");
  std::filesystem::permissions(m_dir + "/opener.sh", std::filesystem::perms::owner_all);
  pf::SetShellOpenerForTest(m_dir + "/opener.sh");
  const std::string folder = "docs/Panflash Documents/";
  CRcvUpgradePackDlg dialog(3, &Rcv());
  std::wstring document;
  drv::AnswerDialog(IDD_RCV_PACK, [&](CDialog& d) {
    auto& dlg = static_cast<CRcvUpgradePackDlg&>(d);
    CTreeCtrl* tree = static_cast<CTreeCtrl*>(dlg.GetDlgItem(IDC_PACK_TREE));
    ASSERT_TRUE(drv::SelectTreeItem(tree->GetSafeHwnd(), tree->GetChildItem(tree->GetRootItem())));
    document = dlg.GetDocumentName().str();
    EXPECT_TRUE(drv::Visible(drv::Item(dlg, IDC_PACK_VIEW)));
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/docs")) << "selecting writes nothing";
    std::filesystem::create_directories(m_dir + "/" + folder);
    Write(folder + pf::FromWide(document), "another pack's notes");
    dlg.OnBnClickedView();
    // Without an opener the message names the stored file; a folder that cannot be made is named too.
    page_test::UseEnglishTexts();
    Write("noassoc.sh", "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(m_dir + "/noassoc.sh", std::filesystem::perms::owner_all);
    pf::SetShellOpenerForTest(m_dir + "/noassoc.sh");
    drv::ClearMessageBoxes();
    drv::AnswerAllMessageBoxes(IDOK);
    dlg.OnBnClickedView();
    setenv("XDG_DOCUMENTS_DIR", (m_dir + "/noassoc.sh").c_str(), 1);
    dlg.OnBnClickedView();
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(drv::MessageBoxes().size(), 2u);
  const std::wstring stored = pf::Utf8ToWide(m_dir + "/" + folder + "ReleaseNotes (2).txt");
  const std::wstring unwritten = pf::Utf8ToWide(m_dir + "/noassoc.sh/Panflash Documents/ReleaseNotes.txt");
  EXPECT_EQ(drv::MessageBoxes()[0].text, page_test::Formatted(L"IDS_IDD2100_NoSoftFor", stored.c_str()));
  EXPECT_EQ(drv::MessageBoxes()[1].text, page_test::Formatted(L"IDS_IDD1100_DocumentNotWritten", unwritten.c_str()));
  EXPECT_NE(drv::MessageBoxes()[0].text.find(L"ReleaseNotes (2).txt"), std::wstring::npos);
  pf::SetShellOpenerForTest("");
  if (saved) setenv("XDG_DOCUMENTS_DIR", keep.c_str(), 1); else unsetenv("XDG_DOCUMENTS_DIR");
  EXPECT_EQ(document, L"ReleaseNotes.txt");
  EXPECT_EQ(Read(folder + "ReleaseNotes.txt"), "another pack's notes") << "an existing file is never overwritten";
  const std::string opened = Read("opened.txt");
  EXPECT_EQ(opened, m_dir + "/" + folder + "ReleaseNotes (2).txt\n");
  EXPECT_NE(Read(folder + "ReleaseNotes (2).txt").find("Preset receiving-card pack"), std::string::npos)
      << "the pack's own document is what opens";
}

// The same road in the modes without a sending card: the play box's outputs and the PC's network card.
class CModeCallbacker : public ICardflashCallbacker {
 public:
  BYTE m_mode = CONNECTION_SENDERCARD;
  int IsPlayBoxMode() override { return m_mode == CONNECTION_PLAYBOX; }
  void NotifyPlayBoxMode(int) override {}
  int IsSenderCardMode() override { return m_mode == CONNECTION_SENDERCARD; }
  void NotifySenderCardMode(int) override {}
};

// Detection that finds no card says so, and what to check, by the mode's connection.
TEST_F(RcvPageTest, NothingFoundSaysWhatToCheckInEveryMode) {
  const struct {
    BYTE mode;
    const char* link;
    const wchar_t* key;
  } modes[] = {{CONNECTION_SENDERCARD, "usb", L"IDS_IDD1100_NoRcvFound_Sender"},
               {CONNECTION_PLAYBOX, "127.0.0.1", L"IDS_IDD1100_NoRcvFound_Box"},
               {CONNECTION_NETCARD, "nic", L"IDS_IDD1100_NoRcvFound_Net"}};
  static CModeCallbacker callbacker;  // outlives the window when a step fails
  for (const auto& m : modes) {
    SCOPED_TRACE(m.link);
    callbacker.m_mode = m.mode;
    vyx::SimFleet fleet = vyx::DefaultFleet();
    for (vyx::SimLink& link : fleet.links)
      if (link.address == m.link)
        for (vyx::SimSenderCard& device : link.devices) device.receivers.clear();
    CPanflashRcvTab& page = OpenRcv(fleet, &callbacker);
    drv::ClearMessageBoxes();
    ASSERT_TRUE(drv::Click(page, IDC_RCV_DETECT));
    EXPECT_EQ(Messages(), std::vector<std::wstring>{T(m.key)});
    EXPECT_EQ(page.GetCardCount(), 0);
    EXPECT_FALSE(drv::Enabled(drv::Item(page, IDC_RCV_UPGRADE)));
    EXPECT_EQ(m_main->m_bIdle, 1);
    m_main->DestroyWindow();
  }
}

TEST_F(RcvPageTest, EveryModeDetectsUpgradesFromAPresetAndAFileReadsBackAndSendsTheFont) {
  const struct {
    BYTE mode;
    const char* link;
  } modes[] = {{CONNECTION_PLAYBOX, "127.0.0.1"}, {CONNECTION_NETCARD, "nic"}};
  static CModeCallbacker callbacker;  // outlives the window when a step fails
  for (const auto& m : modes) {
    SCOPED_TRACE(m.link);
    callbacker.m_mode = m.mode;
    CPanflashRcvTab& page = OpenRcv(vyx::DefaultFleet(), &callbacker);
    const auto& links = vyx::sim::Fleet().links;
    const auto link = std::find_if(links.begin(), links.end(), [&](const vyx::SimLink& l) { return l.address == m.link; });
    ASSERT_NE(link, links.end());
    auto card = [&](int i) { return link->devices.at(0).receivers.at(i).ver; };
    EXPECT_EQ(page.ColumnOf(RC_PORT), -1) << "the port column belongs to the sender-card mode";

    drv::ClearMessageBoxes();
    ASSERT_TRUE(drv::Click(page, IDC_RCV_DETECT));
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : pf::FromWide(Messages()[0]));
    ASSERT_EQ(page.GetCardCount(), 2);
    EXPECT_EQ(m_main->m_bIdle, 1);

    ASSERT_TRUE(drv::ToggleCheck(RcvList(), 0));
    AnswerFirstPresetPack();
    ASSERT_TRUE(drv::Click(page, IDC_RCV_UPGRADE));
    EXPECT_EQ(card(0), (SimVersion{8, 1, 0}));
    EXPECT_EQ(RcvState(0), T(L"IDS_IDD1100_UpgradeSuccess"));
    EXPECT_EQ(m_main->m_bIdle, 1);

    // Read the upgraded card back, then write that file into the second card.
    drv::ClearMessageBoxes();
    drv::AnswerFileDialog(Path("back.fw"));
    ASSERT_TRUE(drv::Click(page, IDC_RCV_READ_BACK));
    ASSERT_TRUE(std::filesystem::exists(m_dir + "/back.fw"));
    ASSERT_TRUE(drv::ToggleCheck(RcvList(), 0));
    ASSERT_TRUE(drv::ToggleCheck(RcvList(), 1));
    drv::AnswerPopupMenu(ID_RCV_FILE_BROWSE);
    drv::AnswerFileDialog(Path("back.fw"));
    ASSERT_TRUE(drv::Click(page, IDC_RCV_UPGRADE));
    EXPECT_EQ(RcvState(1), T(L"IDS_IDD1100_UpgradeSuccess"));
    EXPECT_EQ(card(1), (SimVersion{8, 1, 0}));
    EXPECT_EQ(m_main->m_bIdle, 1);

    // The font goes to every card that takes it: the user agrees to the re-selection.
    drv::ClearMessageBoxes();
    drv::AnswerAllMessageBoxes(IDYES);
    ASSERT_TRUE(drv::Click(page, IDC_RCV_FONT_ALL));
    drv::AnswerAllMessageBoxes(IDOK);
    EXPECT_EQ(Messages(), std::vector<std::wstring>{T(L"IDS_IDD1100_WriteFont_Tip")});
    for (int row = 0; row < 2; ++row) {
      EXPECT_TRUE(drv::ListChecked(RcvList(), row)) << row;
      EXPECT_EQ(link->devices.at(0).receivers.at(row).sideFiles.count(20), 1u) << row;
    }
    EXPECT_EQ(m_main->m_bIdle, 1);
    EXPECT_FALSE(page.IsRunning());
    m_main->DestroyWindow();
    m_main.reset();
    std::filesystem::remove(m_dir + "/back.fw");
  }
}

TEST(RcvPageTables, ColumnsPathsAndNames) {
  // One column rule in every mode.
  EXPECT_EQ(RcvColumnIndex(RC_STATE, CONNECTION_SENDERCARD), 7);
  EXPECT_EQ(RcvColumnIndex(RC_STATE, CONNECTION_NETCARD), 6);
  EXPECT_EQ(RcvColumnIndex(RC_STATE, CONNECTION_PLAYBOX), 6);
  EXPECT_EQ(RcvColumnIndex(RC_PORT, CONNECTION_PLAYBOX), -1);
  EXPECT_EQ(RcvColumnIndex(RC_VERSION, CONNECTION_NETCARD), 1);
  for (const wchar_t* p : {L"a.fw", L"A.FW", L"x.Fw"}) EXPECT_TRUE(RcvIsPackPath(p)) << p;
  for (const wchar_t* p : {L"a.bin", L"w", L"a.fwx"}) EXPECT_FALSE(RcvIsPackPath(p)) << p;
  EXPECT_EQ(RcvReadBackName(L"OvriTek V4.06 (B)").str(), L"OvriTek V4.06.fw");
  EXPECT_EQ(RcvReadBackName(L"OvriTek V4.06").str(), L"OvriTek V4.06.fw");
  EXPECT_EQ(RcvFileStem(L"C:\\packs/normal-8.01.fw").str(), L"normal-8.01");
  EXPECT_EQ(RcvPresetKind(0xB003C), 3);
  EXPECT_EQ(RcvPresetKind(0x123), -1);
  EXPECT_EQ(RcvPresetTree(8).groups.size(), 1u);
  EXPECT_TRUE(RcvPresetTree(10).variant.empty());
  for (int s : {1, 12, 14}) EXPECT_TRUE(RcvStatusSucceeded(s));
  EXPECT_FALSE(RcvStatusSucceeded(5));
}

using PageTest = page_test::LoosePageTest;

TEST_F(PageTest, ReceiverColumnsFollowTheConnectionMode) {
  CPanflashRcvTab page;
  ASSERT_TRUE(page.Create(IDD_RCV_TAB, nullptr));
  auto columns = [&] {
    std::vector<std::wstring> texts;
    for (const auto& c : pf::GetWindowState(drv::Item(page, IDC_RCV_LIST))->columns) texts.push_back(c.text);
    return texts;
  };
  const std::wstring port = g_LibTranslate.TranslateString(L"IDS_IDD1100_NetPortIndex").str();
  EXPECT_EQ(columns().size(), 8u);
  EXPECT_EQ(columns()[1], port);
  for (EConnectionMode mode : {CONNECTION_NETCARD, CONNECTION_PLAYBOX}) {
    page.SetConnectionMode(mode);
    EXPECT_EQ(columns().size(), 7u) << mode;
    EXPECT_NE(columns()[1], port) << mode;
  }
  page.SetConnectionMode(CONNECTION_SENDERCARD);
  EXPECT_EQ(columns().size(), 8u);
  page.m_bPlayBoxModel = 1;
  page.m_bResetSent = 1;
  page.ClearLinkFlags();
  EXPECT_EQ(page.m_bPlayBoxModel + page.m_bResetSent, 0);
  page.SetDlgItemText(IDC_RCV_TIP, L"tip");
  page.SetDlgItemText(IDC_RCV_COUNT, L"3");
  page.ResetView();
  EXPECT_EQ(drv::Text(drv::Item(page, IDC_RCV_TIP)), L"");
  EXPECT_EQ(drv::Text(drv::Item(page, IDC_RCV_COUNT)), L"");
  page.DestroyWindow();
}

}  // namespace
