// The sending-device page's logo, font and read-back actions: the per-model tables, the writes that reach the
// devices, the refusals, and the page given back on every way out.
#include "SenderPageFixture.h"

#include "core/SenderModel.h"
#include "sender/SenderPageTables.h"
#include "vyxdevice/DeviceErrors.h"
#include "vyxdevice/SimFleet.h"
#include "win32/MessageQueue.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace sender_test {
namespace {

namespace fs = std::filesystem;

// BrellMotTov cards (logo 160 x 200, font series 1); a card without front board has no LCD.
vyx::SimFleet LcdCards(std::vector<bool> front) {
  FleetBuilder b;
  b.SenderLink(2);
  for (bool f : front) {
    b.Sender(23, 8 * 1048576).Arm(0, 0, 256, {1, 0, 10}, 1);
    if (f) b.Arm(160, 0, 4096, {1, 0, 3}, 2);
    b.Fpga(0, 0, kFpgaSize, 8192).Fpga(144, 0, kFpgaSize, 12288);
    b.Device().versionText = "BrellMotTov V1.00";
  }
  return b.Build();
}

TEST(SenderPageTables, LogoSizeRuleByModel) {
  const struct {
    int category, model, width, height;
    bool accepted;
  } cases[] = {
      {2, 25, 480, 1024, true},    {2, 25, 480, 1025, false},  {2, 25, 481, 1024, false}, {2, 25, 480, 0, false},
      {2, 44, 479, 10, false},     {2, 35, 480, 2000, true},   {2, 68, 480, 2001, false}, {2, 69, 481, 100, false},
      {2, 16, 160, 200, true},     {2, 16, 161, 10, false},    {2, 16, 10, 201, false},   {1, 10, 160, 128, true},
      {1, 11, 160, 129, false},    {2, 55, 160, 156, true},    {2, 55, 160, 157, false},  {4, 0x20002, 480, 2000, true},
      {4, 0x20004, 481, 2000, false}, {4, 0x20003, 480, 2001, false}, {4, 0x20005, 5000, 5000, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LogoLimitOf(c.category, c.model).Accepts(c.width, c.height), c.accepted)
        << "model " << c.model << " " << c.width << " x " << c.height;
}

TEST(SenderPageTables, FontFileAndProgramChoiceByModel) {
  const struct {
    int category, model;
    const wchar_t* font;
    EProgramChoice choice;
  } cases[] = {
      {2, 17, L"SenderFont\\FontPack_Series2.bin", EProgramChoice::None},
      {2, 36, L"SenderFont\\FontPack_Series2.bin", EProgramChoice::None},
      {2, 35, L"SenderFont\\FontPack_Series3.bin", EProgramChoice::VersionInfo},
      {2, 46, L"SenderFont\\FontPack_Series3.bin", EProgramChoice::VersionInfo},
      {2, 44, L"SenderFont\\FontPack_Series2.bin", EProgramChoice::VersionInfo},
      {2, 69, L"SenderFont\\FontPack_Series3.bin", EProgramChoice::None},
      {2, 23, L"SenderFont\\FontPack_Series1.hex", EProgramChoice::None},
      {1, 10, L"SenderFont\\FontPack_Series1.hex", EProgramChoice::None},
      {2, 52, L"RcvFont\\TOTAL.bin", EProgramChoice::None},
      {4, 0x20003, L"SenderFont\\FontPack_Series3.bin", EProgramChoice::ProcessorList},
      {4, 0x20008, L"SenderFont\\FontPack_Series3.bin", EProgramChoice::ProcessorList},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::wstring(SenderFontFile(SenderFontOf(c.category, c.model))), std::wstring(L"UpgradePack\\") + c.font)
        << c.model;
    const SSenderModelRow* row = FindSenderModel(c.category, c.model);
    ASSERT_NE(row, nullptr) << c.model;
    EXPECT_EQ(row->programChoice, c.choice) << c.model;
  }
  EXPECT_EQ(SenderFontOf(2, 250), ESenderFont::Series1) << "a model without a row";
}

class SenderActions : public SenderPageTest {
 protected:
  // Writes the file below the program folder (a relative path with backslashes).
  void WriteBelowProgram(const std::wstring& relative, const std::string& bytes) {
    std::wstring path = Folder() + L"\\" + relative;
    const fs::path file = pf::ToFsPath(path);
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  size_t Jobs() const { return vyx::sim::Jobs().size(); }
};

TEST_F(SenderActions, LogoOfTheAllowedSizeIsWrittenAndOneTooWideIsRefused) {
  Open(LcdCards({true}));
  ASSERT_TRUE(drv::Visible(Item(IDC_SENDER_LOGO)));
  ASSERT_TRUE(drv::ToggleCheck(List(), 0));
  Write("wide.bmp", Bmp(161, 10));
  drv::AnswerFileDialog(Path("wide.bmp"));
  drv::AnswerMessageBox(IDOK);
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_LOGO));
  CString refusal;
  refusal.Format(g_LibTranslate.TranslateString(L"IDS_IDD1200_LogoSizeError"), 160, 200);
  EXPECT_EQ(Messages(), std::vector<std::wstring>{refusal.str()});
  EXPECT_EQ(Jobs(), 0u);
  ExpectActionEnded();

  Write("logo.bmp", Bmp(160, 200));
  drv::AnswerFileDialog(Path("logo.bmp"));
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_LOGO));
  EXPECT_EQ(Messages().size(), 1u);
  ASSERT_EQ(Jobs(), 1u);
  EXPECT_EQ(vyx::sim::Jobs()[0].address, 0x90000u);
  EXPECT_EQ(vyx::sim::Jobs()[0].length, 16u + 2 * 160 * 200);
  EXPECT_EQ(State(0), T(L"IDS_IDD1100_WriteOK"));
  ExpectActionEnded();
}

TEST_F(SenderActions, ADeviceWithoutFrontBoardStopsLogoAndFontAndIsNamed) {
  Open(LcdCards({true, false}));
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_SELECT_ALL));
  for (int button : {IDC_SENDER_LOGO, IDC_SENDER_FONT}) {
    drv::ClearMessageBoxes();
    drv::AnswerMessageBox(IDOK);
    ASSERT_TRUE(drv::Click(Page(), button));
    EXPECT_EQ(Messages(), std::vector<std::wstring>{F(L"IDS_IDD1200_NoLCD", 2)});
    ExpectActionEnded();
  }
  EXPECT_EQ(Jobs(), 0u) << "no file dialog, nothing written";
}

TEST_F(SenderActions, SenderFontIsSentAsItsFileOrRefusedWithTheReason) {
  const std::wstring font = L"UpgradePack\\SenderFont\\FontPack_Series1.hex";
  Open(LcdCards({true}));
  ASSERT_TRUE(drv::ToggleCheck(List(), 0));
  drv::AnswerMessageBox(IDOK);
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_FONT));
  EXPECT_EQ(Messages(), std::vector<std::wstring>{T(L"IDS_IDD1100_OpenProgramFileFailed")});
  ExpectActionEnded();

  WriteBelowProgram(font, "");
  drv::ClearMessageBoxes();
  drv::AnswerMessageBox(IDOK);
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_FONT));
  EXPECT_EQ(Messages(), std::vector<std::wstring>{T(L"IDS_IDD1100_ReadFileError")}) << "an empty font is no font";
  ExpectActionEnded();
  EXPECT_EQ(Jobs(), 0u);

  const std::string text = ":020000040000FA\r\n:0400000001020304F2\r\n:00000001FF\r\n";
  WriteBelowProgram(font, text);
  drv::ClearMessageBoxes();
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_FONT));
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(Jobs(), 1u);
  EXPECT_EQ(vyx::sim::Jobs()[0].address, 0x20000u);
  EXPECT_EQ(vyx::sim::Jobs()[0].length, text.size()) << "the hex text goes as it is";
  EXPECT_EQ(State(0), T(L"IDS_IDD1100_WriteOK"));
  ExpectActionEnded();
}

// A processor's logo and font go to its picture boards as row-keyed jobs; each row tells what its write did.
TEST_F(SenderActions, AProcessorsLogoAndFontReachItsPictureBoardsAndTheRowsTellTheOutcome) {
  FleetBuilder b;
  b.ModularLink("usb").Modular(0x20003, "Jut-1", 64 * 1048576);
  b.Board(1, 240, 0).Program(0, 0, 1024, 0x000000);
  b.Board(3, 16, 1).Program(1, 0, 2048, 0x200000);
  Open(b.Build());
  WriteBelowProgram(L"UpgradePack\\SenderFont\\FontPack_Series3.bin", std::string(5000, '\x5A'));
  Write("logo.bmp", Bmp(480, 2000));
  struct Case {
    int button;
    bool fails;
    int writeKind;
  };
  for (const Case& c : {Case{IDC_SENDER_LOGO, false, 3}, Case{IDC_SENDER_FONT, false, 2},
                        Case{IDC_SENDER_LOGO, true, 3}, Case{IDC_SENDER_FONT, true, 2}}) {
    SCOPED_TRACE(std::to_string(c.button) + (c.fails ? " failing" : ""));
    if (!drv::ListChecked(List(), 0)) {
      ASSERT_TRUE(drv::ToggleCheck(List(), 0));
    }
    const size_t before = Jobs();
    if (c.fails) vyx::sim::FailJob(vyx::SimMatch{.table = 4}, ERR_WRITE);
    if (c.button == IDC_SENDER_LOGO) drv::AnswerFileDialog(Path("logo.bmp"));
    ASSERT_TRUE(drv::Click(Page(), c.button));
    for (const std::wstring& m : Messages()) ADD_FAILURE() << pf::FromWide(m);
    ASSERT_EQ(Jobs(), before + 1);
    EXPECT_EQ(vyx::sim::Jobs().back().writeKind, c.writeKind);
    EXPECT_EQ(State(0), T(c.fails ? L"IDS_WriteFail" : L"IDS_IDD1100_WriteOK"));
    ExpectActionEnded();
  }
}

// Whatever is thrown inside an action ends it with a message; the page is given back and goes on working.
TEST_F(SenderActions, AnExceptionInsideAWriteIsReportedAndThePageIsGivenBack) {
  Write("logo.bmp", Bmp(160, 200));
  for (int button : {IDC_SENDER_UPGRADE, IDC_SENDER_LOGO}) {
    SCOPED_TRACE(button);
    Open(LcdCards({true}));
    ASSERT_TRUE(drv::ToggleCheck(List(), 0));
    drv::ClearMessageBoxes();
    drv::AnswerMessageBox(IDOK);
    drv::AnswerFileDialog(button == IDC_SENDER_LOGO ? Path("logo.bmp")
                                                    : SavePack<CBrellMotTovFileFwPack>("p.fw", BrellMotTovSections(), 23));
    bool thrown = false;
    const int hook = pf::AddPeekHook([&] {
      if (thrown || !vyx::sim::IsJobRunning()) return;
      thrown = true;
      throw std::runtime_error("out of memory");
    });
    ASSERT_TRUE(drv::Click(Page(), button));
    pf::RemovePeekHook(hook);
    EXPECT_TRUE(thrown);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find(L"out of memory"), std::wstring::npos);
    EXPECT_FALSE(vyx::sim::IsLocked());
    ExpectActionEnded();
    ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_DETECT));
    EXPECT_EQ(drv::ListRows(List()), 1) << "the page still detects";
    m_main->DestroyWindow();
  }
}

TEST_F(SenderActions, EveryEarlyExitGivesBackBusyIdleAndTheButtons) {
  const struct {
    const char* what;
    int button;
    int model;
  } cases[] = {
      {"receiving-card font without a procedure", IDC_SENDER_FONT, 52},
      {"read-back of a device without FPGA kind 0", IDC_SENDER_READ_BACK, 23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    drv::Reset();
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    drv::AnswerAllMessageBoxes(IDOK);
    FleetBuilder b;
    b.SenderLink(2).Sender(c.model, 8 * 1048576).Arm(0, 0, 256, {1, 0, 10}, 1).Fpga(144, 0, kFpgaSize, 12288);
    b.Device().versionText = "Card V1.00";
    Open(b.Build());
    ASSERT_TRUE(drv::ToggleCheck(List(), 0));
    drv::AnswerFileDialog(Path("out.hex"));
    ASSERT_TRUE(drv::Click(Page(), c.button));
    EXPECT_FALSE(Page().IsBusy());
    EXPECT_EQ(m_main->m_bIdle, 1);
    EXPECT_TRUE(drv::Enabled(Item(IDC_SENDER_DETECT)));
    EXPECT_FALSE(fs::exists(pf::ToFsPath(Path("out.hex"))));
    m_main->DestroyWindow();
    m_main.reset();
  }
}

class SenderReadBack : public SenderActions {
 protected:
  vyx::SimFleet Cards(uint32_t fpgaLength, int count = 1) {
    FleetBuilder b;
    b.SenderLink(2);
    for (int i = 0; i < count; ++i) {
      b.Sender(38, 8 * 1048576).Arm(0, 0, 256, {1, 0, 10}, 1).Fpga(144, 0, kFpgaSize, 12288);
      b.Fpga(0, 0, fpgaLength, 16384);
      b.Device().versionText = "Dovra V1.00";
    }
    return b.Build();
  }
};

TEST_F(SenderReadBack, ImageIsReadInWholeKibibytesIntoTheChosenFile) {
  Open(Cards(1500000));
  ASSERT_TRUE(drv::ToggleCheck(List(), 0));
  drv::AnswerFileDialog(Path("image"));
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_READ_BACK));
  EXPECT_TRUE(Messages().empty());
  const fs::path file = pf::ToFsPath(Path("image.hex"));
  ASSERT_TRUE(fs::exists(file)) << "a name without extension gets .hex";
  EXPECT_EQ(fs::file_size(file), 1499136u);
  EXPECT_EQ(State(0), T(L"IDS_ReadOK")) << "a finished read-back is told in its row";
  ExpectActionEnded();
}

TEST_F(SenderReadBack, ADeviceWithNothingToReadIsToldAndNoFileIsMade) {
  Open(Cards(0));
  ASSERT_TRUE(drv::ToggleCheck(List(), 0));
  drv::AnswerFileDialog(Path("empty"));
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_READ_BACK));
  EXPECT_FALSE(fs::exists(pf::ToFsPath(Path("empty.hex"))));
  EXPECT_EQ(State(0), T(L"IDS_ReadFail"));
  ExpectActionEnded();
}

// The length is the device's word: one beyond what its model holds is refused before anything is allocated.
TEST_F(SenderReadBack, ALengthBeyondWhatTheModelHoldsIsRefused) {
  constexpr uint32_t kReported = 0x7FFFFC00;
  Open(Cards(kReported));
  ASSERT_TRUE(drv::ToggleCheck(List(), 0));
  drv::AnswerFileDialog(Path("huge"));
  drv::AnswerMessageBox(IDOK);
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_READ_BACK));
  CString refusal;
  refusal.Format(g_LibTranslate.TranslateString(L"IDS_IDD1200_ReadBackTooLong"), 1, kReported, kSenderFlashBytes);
  EXPECT_EQ(Messages(), std::vector<std::wstring>{refusal.str()});
  EXPECT_EQ(State(0), T(L"IDS_ReadFail"));
  EXPECT_FALSE(fs::exists(pf::ToFsPath(Path("huge.hex"))));
  EXPECT_TRUE(vyx::sim::Jobs().empty());
  ExpectActionEnded();
}

TEST_F(SenderReadBack, AllDevicesAreRefusedAndAFileThatCannotBeMadeIsReported) {
  Open(Cards(65536, 2));
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_SELECT_ALL));
  drv::AnswerMessageBox(IDOK);
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_READ_BACK));
  EXPECT_EQ(Messages(), std::vector<std::wstring>{T(L"IDS_IDD1200_MoreThanOneCard")});
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_SELECT_ALL));

  ASSERT_TRUE(drv::ToggleCheck(List(), 1));
  drv::ClearMessageBoxes();
  drv::AnswerMessageBox(IDOK);
  drv::AnswerFileDialog(Path("no-such-folder\\image.hex"));
  ASSERT_TRUE(drv::Click(Page(), IDC_SENDER_READ_BACK));
  EXPECT_EQ(Messages(), std::vector<std::wstring>{T(L"IDS_IDD1100_OpenProgramFileFailed")});
  EXPECT_EQ(State(1), T(L"IDS_ReadFail")) << "never shown as read";
  ExpectActionEnded();
}

}  // namespace
}  // namespace sender_test
