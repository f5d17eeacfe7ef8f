// The upgrade run of the sending-device page: refusals, password, pack checks, live progress, results and log.
#include "SenderPageFixture.h"

#include "core/ErrorCodes.h"
#include "core/SenderModel.h"
#include "packs/ThreeSectionFwPacks.h"
#include "win32/MessageQueue.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <sstream>

namespace sender_test {
namespace {

// Adds nothing to SenderPageTest but a suite name. The tests here press the real buttons against a
// simulated fleet, and an empty vyx::sim::Jobs() is their proof that no device was written to.
class SenderRun : public SenderPageTest {};

// The middle device has no version text and gets no row, so row 1 is device 2. Taking the row
// number for the device index would upgrade device 1, which is not shown at all.
TEST_F(SenderRun, RowsKeepTheirDeviceSoTheCheckedDeviceIsUpgradedAndItsRowGetsTheResult) {
  CPanflashSenderTab& page = Open(Dovras({"Dovra A", "", "Dovra C"}));
  ASSERT_EQ(drv::ListRows(List()), 2);
  // The number column keeps the device's own place counted from 1, so it jumps from 1 to 3.
  EXPECT_EQ(drv::ListText(List(), 0, 0), L"1");
  EXPECT_EQ(drv::ListText(List(), 1, 0), L"3");
  EXPECT_EQ(page.RowOfDevice(2), 1);
  UpgradeRow(1, SavePack("p.fw", DovraSections()));
  EXPECT_EQ(page.GetTargetIndex(), 2);
  // Reports each unexpected message with its own text, which tells more than a failed count.
  for (auto& m : Messages()) ADD_FAILURE() << m;
  EXPECT_TRUE(Upgraded(2));
  EXPECT_FALSE(Upgraded(0));
  EXPECT_FALSE(Upgraded(1));
  EXPECT_EQ(State(1), L"OK");
  EXPECT_EQ(State(0), L"");
  ExpectActionEnded();
}


// Works on the first link. The flag and the text are set separately, because a device can keep a
// password text while the password is off. at() throws for a device that is not there, so a wrong
// index cannot write past the list.
void SetPassword(vyx::SimFleet& fleet, int device, bool on, const std::string& text) {
  fleet.links[0].devices.at(device).password.on = on;
  fleet.links[0].devices.at(device).password.text = text;
}

TEST_F(SenderRun, PasswordMatrixDecidesBetweenRunningRefusingAndAsking) {
  // For all devices, the passwords must first agree in being on or off and then in their text, and
  // a mismatch is refused before anything is asked. For one device its own password alone counts,
  // whatever the other device holds. A password that is on but empty still brings up the dialog.
  const struct {
    const char* what;
    int target;  // row, or 255
    std::vector<std::pair<bool, std::string>> passwords;
    const char* typed;  // nullptr: no dialog expected; "" cancel is "\x1b"
    const wchar_t* message;
    bool runs;
  } cases[] = {
      {"none set", 255, {{false, ""}, {false, ""}}, nullptr, nullptr, true},
      {"one on, one off", 255, {{true, "a"}, {false, ""}}, nullptr, L"IDS_IDD1200_Differ_Card", false},
      {"both on, different", 255, {{true, "a"}, {true, "b"}}, nullptr, L"IDS_IDD1200_Password_Unsame", false},
      {"both on, same, right", 255, {{true, "Pw"}, {true, "Pw"}}, "Pw", nullptr, true},
      {"case counts", 1, {{false, ""}, {true, "Pw"}}, "pw", L"IDS_IDD1200_Error_Password", false},
      {"empty kept, empty typed", 0, {{true, ""}, {false, ""}}, "", nullptr, true},
      {"cancelled", 0, {{true, "a"}, {false, ""}}, "\x1b", nullptr, false},
      {"other device's password off", 0, {{false, ""}, {true, "a"}}, nullptr, nullptr, true},
  };
  const std::wstring pack = SavePack("p.fw", DovraSections());
  for (const auto& c : cases) {
    // Answers left from the case before are dropped first. The failure handler is then set again,
    // so that what the driver reports fails this test.
    drv::Reset();
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    vyx::SimFleet fleet = Dovras({"A", "B"});
    for (size_t d = 0; d < c.passwords.size(); ++d)
      SetPassword(fleet, static_cast<int>(d), c.passwords[d].first, c.passwords[d].second);
    CPanflashSenderTab& page = Open(fleet);
    if (c.typed) {
      // The dialog handler runs later, during the click on Upgrade, when this variable is gone; it
      // therefore captures the text by value.
      std::string typed = c.typed;
      drv::AnswerDialog(IDD_PASSWORD_ENTER, [typed](CDialog& dlg) {
        HWND edit = drv::Item(dlg, IDC_PASSWORD_EDIT);
        EXPECT_TRUE(pf::GetWindowState(edit)->style & ES_PASSWORD) << "typed text shows as dots";
        // The escape character stands for Cancel and has to be handled before the typing, or it
        // would be entered as a password.
        if (typed == "\x1b") {
          dlg.EndDialog(IDCANCEL);
          return;
        }
        // Widening character by character is enough because the passwords of the cases are plain
        // ASCII.
        drv::Type(edit, std::wstring(typed.begin(), typed.end()).c_str());
        drv::Click(dlg, IDC_PASSWORD_OK);
      });
    }
    // Answers are queued before the press, because the dialogs open and close inside the click on
    // Upgrade.
    if (c.message) drv::AnswerMessageBox(IDOK);
    if (c.target == 255)
      drv::Click(page, IDC_SENDER_SELECT_ALL);
    else
      drv::ToggleCheck(List(), c.target);
    // The file dialog comes after the password checks, so it needs an answer only in the cases
    // that get that far.
    if (c.runs) drv::AnswerFileDialog(pack);
    drv::Click(page, IDC_SENDER_UPGRADE);
    const auto& opened = drv::OpenedDialogs();
    // Two devices with the same password bring up one dialog, not one for each device.
    EXPECT_EQ(std::count(opened.begin(), opened.end(), IDD_PASSWORD_ENTER), c.typed ? 1 : 0) << c.what;
    if (c.message) {
      EXPECT_EQ(Messages(), std::vector<std::wstring>{T(c.message)}) << c.what;
    } else {
      EXPECT_TRUE(Messages().empty()) << c.what;
    }
    EXPECT_EQ(!vyx::sim::Jobs().empty(), c.runs) << c.what;
    // These checks hold for every outcome: a refusal or a cancelled dialog must release the page
    // and the main window just as a finished run does.
    EXPECT_FALSE(page.IsBusy()) << c.what;
    EXPECT_EQ(m_main->m_bIdle, 1) << c.what;
    EXPECT_TRUE(drv::Enabled(Item(IDC_SENDER_DETECT))) << c.what;
    m_main->DestroyWindow();
  }
}

// The marks can disappear without the user clicking them, after a wrong password or a new
// detection. The target must go with them, or the next press would write to a device that no
// longer looks chosen.
TEST_F(SenderRun, ATargetNoLongerTickedIsNoTargetAndNeverWrittenTo) {
  const struct {
    const char* what;
    bool allDevices;
    bool wrongPassword;  // else the main window re-detects between the tick and the press
  } cases[] = {
      {"wrong password, one device", false, true},
      {"wrong password, all devices", true, true},
      {"re-detected before the press", false, false},
  };
  const std::wstring pack = SavePack("p.fw", DovraSections());
  for (const auto& c : cases) {
    drv::Reset();
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    vyx::SimFleet fleet = Dovras({"A", "B"});
    // In the re-detection case the password is off, so no password dialog can be what stops the
    // later press.
    for (int d = 0; d < 2; ++d) SetPassword(fleet, d, c.wrongPassword, "pw");
    CPanflashSenderTab& page = Open(fleet);
    if (c.allDevices)
      drv::Click(page, IDC_SENDER_SELECT_ALL);
    else
      drv::ToggleCheck(List(), 1);
    if (c.wrongPassword) {
      drv::AnswerDialog(IDD_PASSWORD_ENTER, [](CDialog& dlg) {
        drv::Type(drv::Item(dlg, IDC_PASSWORD_EDIT), L"wrong");
        drv::Click(dlg, IDC_PASSWORD_OK);
      });
      drv::AnswerMessageBox(IDOK);
      drv::Click(page, IDC_SENDER_UPGRADE);
      EXPECT_EQ(Messages(), std::vector<std::wstring>{T(L"IDS_IDD1200_Error_Password")}) << c.what;
    } else {
      // The main window detects on its own here, without the page's Detect button, and the page's
      // marks and target still have to be cleared.
      m_main->DetectAll();
    }
    EXPECT_FALSE(drv::ListChecked(List(), 0) || drv::ListChecked(List(), 1)) << c.what;
    // Pressing Upgrade (also through its handler, whatever the button shows) asks nothing and writes nothing.
    drv::ClearMessageBoxes();
    // The first press may already have opened dialogs, so the count before the second press is
    // kept and compared, not expected to be 0.
    const size_t opened = drv::OpenedDialogs().size();
    drv::Click(page, IDC_SENDER_UPGRADE);
    page.OnBnClickedUpgrade();
    EXPECT_EQ(page.GetTargetIndex(), -1) << c.what;
    EXPECT_FALSE(drv::Enabled(Item(IDC_SENDER_UPGRADE))) << c.what;
    EXPECT_TRUE(drv::Enabled(Item(IDC_SENDER_DETECT))) << c.what;
    EXPECT_TRUE(drv::Enabled(Item(IDC_SENDER_SELECT_ALL))) << c.what;
    // The select-all box loses its tick too; otherwise it would claim that all devices are the
    // target while the index is -1.
    EXPECT_EQ(drv::Check(Item(IDC_SENDER_SELECT_ALL)), BST_UNCHECKED) << c.what;
    EXPECT_EQ(drv::OpenedDialogs().size(), opened) << c.what << ": no password, pack or message";
    EXPECT_TRUE(vyx::sim::Jobs().empty()) << c.what;
    EXPECT_FALSE(page.IsBusy()) << c.what;
    EXPECT_EQ(m_main->m_bIdle, 1) << c.what;
    m_main->DestroyWindow();
  }
}

// The handlers are called directly because the buttons are disabled by then, and a click would not
// show whether the handler checks the target itself.
TEST_F(SenderRun, LogoAndFontNeverWriteToADeviceNoLongerTicked) {
  for (int action : {IDC_SENDER_LOGO, IDC_SENDER_FONT}) {
    CPanflashSenderTab& page = Open(Dovras({"A", "B"}));
    drv::ToggleCheck(List(), 1);
    // Takes the mark off row 1 while the page stays open.
    m_main->DetectAll();
    const size_t opened = drv::OpenedDialogs().size();
    if (action == IDC_SENDER_LOGO)
      page.OnBnClickedLogo();
    else
      page.OnBnClickedFont();
    EXPECT_EQ(page.GetTargetIndex(), -1) << action;
    EXPECT_FALSE(drv::Enabled(Item(IDC_SENDER_UPGRADE))) << action;
    EXPECT_FALSE(drv::Enabled(Item(action))) << action;
    EXPECT_TRUE(drv::Enabled(Item(IDC_SENDER_DETECT))) << action;
    EXPECT_EQ(drv::OpenedDialogs().size(), opened) << action;
    EXPECT_TRUE(vyx::sim::Jobs().empty()) << action;
    m_main->DestroyWindow();
  }
}

// Tells two refusals apart: a model that has a row but no procedure, and a number without any row.
// Both must end without a job and leave the page free.
TEST_F(SenderRun, AModelWithoutProcedureSaysSoAndAnUnknownModelThatNothingWasDetected) {
  // A model of the tables whose class this build does not make yet, if one is left.
  int unbuilt = 0;
  for (auto rows : {SenderCardModelRows(), ControllerModelRows()})
    for (const SSenderModelRow& row : rows)
      if (!unbuilt && !HasSenderProcedure(row) && !row.usesUDisk) unbuilt = row.modelId;
  constexpr int kUnknown = 200;
  // The second refusal depends on 200 having no model row; if one is added, this stops the test
  // and another number is needed.
  ASSERT_EQ(FindSenderModel(kUnknown), nullptr);
  for (const auto& [model, key] : {std::pair{unbuilt, L"IDS_IDD1200_ModelNotUpgradable"},
                                   std::pair{kUnknown, L"IDS_IDD1200_NoSenderDetect"}}) {
    if (model == 0) continue;
    FleetBuilder b;
    b.SenderLink(2);
    b.Sender(model).Arm(0, 0, 256, {1, 0, 10}, 1);
    b.Device().versionText = "Card V1.00";
    CPanflashSenderTab& page = Open(b.Build());
    // Messages from opening the page are dropped, so the comparison below sees just those of the
    // press.
    drv::ClearMessageBoxes();
    drv::ToggleCheck(List(), 0);
    drv::AnswerMessageBox(IDOK);
    drv::Click(page, IDC_SENDER_UPGRADE);
    EXPECT_EQ(Messages(), std::vector<std::wstring>{T(key)}) << model;
    EXPECT_TRUE(vyx::sim::Jobs().empty());
    EXPECT_FALSE(page.IsBusy());
    m_main->DestroyWindow();
  }
}

// The first device is the measure, not the majority. With {false, true, true} the two devices that
// have the board differ from the first and give two notices; three devices that all lack it give
// none.
TEST_F(SenderRun, EachDeviceWhoseBoardsDifferFromTheFirstAddsTheModuleNotice) {
  const struct {
    std::vector<bool> front;
    int notices;
  } cases[] = {{{true, false, false}, 2}, {{false, true, true}, 2}, {{false, false, false}, 0}};
  const std::wstring pack = SavePack("p.fw", DovraSections());
  for (const auto& c : cases) {
    vyx::SimFleet fleet = Dovras({"A", "B", "C"});
    for (size_t d = 0; d < c.front.size(); ++d)
      if (!c.front[d]) fleet.links[0].devices[d].arm.pop_back();
    CPanflashSenderTab& page = Open(fleet);
    drv::ClearMessageBoxes();
    drv::Click(page, IDC_SENDER_SELECT_ALL);
    drv::AnswerFileDialog(pack);
    // Answering No ends the run before anything is written, which is why all three rows then read
    // as not upgraded.
    drv::AnswerMessageBox(IDNO);
    drv::Click(page, IDC_SENDER_UPGRADE);
    // All notices come in a single message, so the test reads that one text and counts the notice
    // inside it.
    ASSERT_EQ(Messages().size(), 1u);
    const std::wstring text = Messages()[0], notice = T(L"IDS_IDD1200_ModuleUnsame");
    int found = 0;
    // The search goes on one character after each hit; starting again at the same place would find
    // the same notice forever.
    for (size_t at = text.find(notice); at != std::wstring::npos; at = text.find(notice, at + 1)) ++found;
    EXPECT_EQ(found, c.notices) << text;
    EXPECT_TRUE(vyx::sim::Jobs().empty());
    for (int row = 0; row < 3; ++row) EXPECT_EQ(State(row), T(L"IDS_IDD1100_UnUpgrade"));
    m_main->DestroyWindow();
  }
}

TEST_F(SenderRun, OnlyLinkStates0And17And33AreUpgradedHere) {
  const std::wstring pack = SavePack("p.fw", DovraSections());
  // 1 and 34 stand right beside allowed values, so a check by range or by "not zero" would fail
  // here.
  for (int state : {0, 17, 33, 1, 34}) {
    drv::ClearMessageBoxes();
    vyx::SimFleet fleet = Dovras({"A"});
    fleet.links[0].linkState = state;
    CPanflashSenderTab& page = Open(fleet);
    if (state == 0) {
      drv::ToggleCheck(List(), 0);
    } else {
      // The page lists nothing itself on another link state; detection fills it.
      page.RefreshSenderList();
      drv::ToggleCheck(List(), 0);
    }
    const bool allowed = state == 0 || state == 17 || state == 33;
    // The queued answer matches the expected path: an allowed state gets as far as choosing a
    // pack, a refused one ends with a message before that.
    if (allowed)
      drv::AnswerFileDialog(pack);
    else
      drv::AnswerMessageBox(IDOK);
    drv::Click(page, IDC_SENDER_UPGRADE);
    if (allowed) {
      EXPECT_TRUE(Messages().empty()) << state;
    } else {
      EXPECT_EQ(Messages(), std::vector<std::wstring>{T(L"IDS_IDD1200_UseUSBUpgrade")}) << state;
    }
    EXPECT_FALSE(page.IsBusy());
    m_main->DestroyWindow();
  }
}

// Each pack has one thing wrong with it, so the message shows which check refused it. The packs
// are saved under different names and the page is opened anew for every case.
TEST_F(SenderRun, PackChecksRefuseWithTheirMessagesAndTouchNoDevice) {
  // Bytes followed by their own CRC-32 trailer, so that only what they hold is wrong.
  auto withTrailer = [this](const std::string& name, std::string bytes) {
    // The sum is taken before the trailer is added, so it covers the content alone. The bytes
    // follow with the lowest first: 0x12345678 is written as 78 56 34 12.
    const uint32_t crc = Crc32(bytes.data(), bytes.size());
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(crc >> (8 * i));
    Write(name, bytes);
    return Path(name);
  };
  // Saves a valid pack and reads it back as raw bytes, which the cases then cut or change.
  auto good = [this] {
    SavePack("good.fw", DovraSections());
    return Read("good.fw");
  };
  // Writes the bytes as they are, without a new trailer, so the old checksum no longer matches
  // what was changed.
  auto damaged = [this](const std::string& name, std::string bytes) {
    Write(name, bytes);
    return Path(name);
  };
  // The packs are functions, so each one is built when its case runs. In the pack of no known
  // class, the byte at offset 20 is replaced by 0x63 and a matching trailer is added, so the
  // checksum passes and the class is what gets refused.
  const struct {
    const char* what;
    std::function<std::wstring()> pack;
    const wchar_t* message;
  } cases[] = {
      {"junk with a right trailer", [=] { return withTrailer("junk.fw", std::string(4096, 'x')); },
       L"IDS_IDD2100_UnknownType"},
      {"pack of no known class", [=] { return withTrailer("c.fw", good().substr(0, 20) + '\x63' + good().substr(21, 283)); },
       L"IDS_IDD2100_UnknownType"},
      {"does not exist", [this] { return Path("absent.fw"); }, nullptr},  // the file dialog says so itself
      {"empty", [=] { return damaged("empty.fw", ""); }, L"IDS_IDD1200_UpgradeFileInvalid"},
      {"cut short", [=] { std::string b = good(); return damaged("cut.fw", b.substr(0, b.size() / 2)); },
       L"IDS_IDD1200_UpgradeFileInvalid"},
      {"a flipped byte", [=] { std::string b = good(); b[b.size() / 2] ^= 0x10; return damaged("flip.fw", b); },
       L"IDS_IDD1200_UpgradeFileInvalid"},
      {"no file in it", [this] { return SavePack("n.fw", DovraSections(), 38, 0, 0); }, L"IDS_IDD1100_InvalidFile"},
      {"controller kind", [this] { return SaveHeaderOnlyPack("k.fw", 6, 38); }, L"IDS_IDD1100_InvalidFile"},
      {"other model", [this] { return SavePack<CBrellMotTovFileFwPack>("m.fw", BrellMotTovSections(), 23); },
       L"IDS_IDD1200_InvalidType"},
      {"main hardware", [this] { return SavePack("h.fw", DovraSections(5)); }, L"IDS_IDD1200_InvalidArmPcbVersion"},
  };
  for (const auto& c : cases) {
    CPanflashSenderTab& page = Open(Dovras({"A", "B"}));
    drv::ClearMessageBoxes();
    const std::wstring pack = c.pack();
    drv::AnswerMessageBox(IDOK);
    UpgradeRow(1, pack);
    if (c.message) {
      EXPECT_EQ(Messages(), std::vector<std::wstring>{T(c.message)}) << c.what;
    } else {
      // For a path that does not exist the message comes from the file dialog and names the file,
      // so the test looks for the name and not for a text of the page.
      ASSERT_EQ(Messages().size(), 1u) << c.what;
      EXPECT_NE(Messages()[0].find(L"absent.fw"), std::wstring::npos) << c.what;
    }
    EXPECT_TRUE(vyx::sim::Jobs().empty()) << c.what;
    // A refused pack keeps the target, unlike a wrong password, so the user can choose another
    // pack without checking the row again.
    EXPECT_EQ(page.GetTargetIndex(), 1);
    ExpectActionEnded();
    m_main->DestroyWindow();
  }
}

// A pack for model 17 is accepted on model 36, but a pack for 36 is refused on 17.
// ValidateUpgradeFile is called directly with the sender's model, so no fleet of these models is
// needed.
TEST_F(SenderRun, ModelPairsGoOneWay) {
  CPanflashSenderTab& page = Open(Dovras({"A"}));
  drv::ToggleCheck(List(), 0);
  // The model is part of the file name, so the second pack does not overwrite the first.
  auto packOf = [this](BYTE model) { return SaveHeaderOnlyPack("m" + std::to_string(model) + ".fw", 0, model); };
  drv::AnswerAllMessageBoxes(IDOK);
  CFileFwPack pack;
  EXPECT_TRUE(page.ValidateUpgradeFile(&pack, packOf(17), 36, 1));
  EXPECT_TRUE(Messages().empty());
  // A second pack object is used so that nothing loaded from the accepted pack can affect the
  // refusal.
  CFileFwPack other;
  EXPECT_FALSE(page.ValidateUpgradeFile(&other, packOf(36), 17, 1));
  EXPECT_EQ(Messages(), std::vector<std::wstring>{T(L"IDS_IDD1200_InvalidType")});
}

// The passwords are on so that the dialog opens, which gives the test a moment between choosing
// the target and starting the run.
TEST_F(SenderRun, AllDevicesWithOneLostSinceDetectionNamesTheFirstMissing) {
  vyx::SimFleet fleet = Dovras({"A", "B", "C"});
  for (int d = 0; d < 3; ++d) SetPassword(fleet, d, true, "pw");
  CPanflashSenderTab& page = Open(fleet);
  drv::Click(page, IDC_SENDER_SELECT_ALL);
  // The last device is unplugged while the user types the password.
  drv::AnswerDialog(IDD_PASSWORD_ENTER, [](CDialog& dlg) {
    // The smaller fleet keeps the same passwords, and the right one is typed below, so the missing
    // device is the one reason left to refuse.
    vyx::SimFleet smaller = Dovras({"A", "B"});
    for (int d = 0; d < 2; ++d) SetPassword(smaller, d, true, "pw");
    vyx::sim::InstallFleet(smaller);
    // Rescans the devices without going through the page, so its rows and its target of all three
    // devices stay as they were.
    GetHwDeviceManager()->Rescan(0);
    drv::Type(drv::Item(dlg, IDC_PASSWORD_EDIT), L"pw");
    drv::Click(dlg, IDC_PASSWORD_OK);
  });
  drv::AnswerMessageBox(IDOK);
  drv::Click(page, IDC_SENDER_UPGRADE);
  // The text counts from 1, so the device with index 2 is named as 3.
  EXPECT_EQ(Messages(), std::vector<std::wstring>{L"Sender 3 missing"});
  EXPECT_TRUE(vyx::sim::Jobs().empty());
  EXPECT_FALSE(page.IsBusy());
  EXPECT_EQ(m_main->m_bIdle, 1);
}

// Cancelling is the user's own choice and not an error, so there is no message, but every button
// that was locked for the action must come back.
TEST_F(SenderRun, ACancelledPackChoiceEndsWithoutMessageAndGivesEverythingBack) {
  CPanflashSenderTab& page = Open(Dovras({"A", "B"}));
  drv::ToggleCheck(List(), 0);
  drv::CancelFileDialog();
  drv::Click(page, IDC_SENDER_UPGRADE);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(vyx::sim::Jobs().empty());
  ExpectActionEnded();
  for (int id : {IDC_SENDER_SELECT_ALL, IDC_SENDER_LOGO, IDC_SENDER_FONT, IDC_SENDER_READ_BACK})
    EXPECT_TRUE(drv::Enabled(Item(id))) << id;
}

// A row says a device is upgraded only once the run has ended; the HDMI receiver's own step moves meanwhile.
TEST_F(SenderRun, AReceiverRowSaysUpgradedOnlyAtTheRunsEndAndItsReceiverStepMoves) {
  constexpr uint32_t kReceiverSize = 131072;
  FleetBuilder b;
  b.SenderLink(2);
  b.Sender(52, 8 * 1048576).Arm(0, 0, 256, {1, 0, 1}, 1).Fpga(0, 0, kFpgaSize, 8192);
  b.Receiver(0, 1, kReceiverSize);
  b.Device().versionText = "FendraMav V1.00";
  Open(b.Build());
  const std::wstring pack = SavePack<CRCV_HDMIFileFwPack>(
      "rcv.fw", {{4, Tagged(5000, kArmV), 1}, {3, Tagged(kFpgaSize, kFpga1V)}, {128, Tagged(kReceiverSize, kFpga2V)}},
      52);
  std::vector<std::wstring> shown;
  // The run handles window messages while it works, and the hook reads the row each time it does.
  // The test on IsBusy leaves out the final text, which is set when the run is over.
  const int hook = pf::AddPeekHook([&] {
    if (Page().IsBusy()) shown.push_back(State(0));
  });
  UpgradeRow(0, pack);
  // The hook holds a reference to shown, so it has to be removed before that vector goes out of
  // scope.
  pf::RemovePeekHook(hook);
  for (auto& m : Messages()) ADD_FAILURE() << m;
  EXPECT_EQ(State(0), L"OK");
  EXPECT_EQ(drv::Text(Item(IDC_SENDER_TIP)), T(L"IDS_IDD1100_RestartTip"));
  EXPECT_EQ(std::count(shown.begin(), shown.end(), L"OK"), 0) << "no row says upgraded while the run goes on";
  // A set drops repeated readings of the same text, so its size is the number of different
  // percentages that were shown.
  std::set<std::wstring> receiver;
  const std::wstring step = T(L"IDS_UpgradingRcv");
  for (const std::wstring& text : shown)
    if (text.size() > step.size() && text.compare(0, step.size(), step) == 0) receiver.insert(text);
  EXPECT_GE(receiver.size(), 10u) << "the receiver step's percentage rises while it pauses";
  ExpectActionEnded();
}

// The differing types are already reported when the page opens, so the standing answer for message
// boxes has to be in place before Open.
TEST_F(SenderRun, MixedSenderTypesAreRefusedBeforeAnythingRuns) {
  drv::AnswerAllMessageBoxes(IDOK);
  vyx::SimFleet fleet = Dovras({"A", "B"});
  fleet.links[0].typesDiffer = true;
  CPanflashSenderTab& page = Open(fleet);
  // Drops the notice from opening from the messages but not from the list of opened dialogs. After
  // the press there is therefore one message to compare, while the dialog count is 2.
  drv::ClearMessageBoxes();
  drv::ToggleCheck(List(), 0);
  drv::Click(page, IDC_SENDER_UPGRADE);
  EXPECT_EQ(Messages(), std::vector<std::wstring>{T(L"IDS_IDD1200_SenderTypeUnsame")});
  EXPECT_TRUE(drv::OpenedDialogs().size() == 2u) << "no file dialog after the two notices";
  EXPECT_FALSE(page.IsBusy());
}
}  // namespace
}  // namespace sender_test
