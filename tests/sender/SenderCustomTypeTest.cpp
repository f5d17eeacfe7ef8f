// The custom device name dialog: opened by a right click once the word is typed, the name and its show flag read
// from the device and written back, the cut to 16 characters and 16 ANSI bytes, and the failures it reports.
#include "SenderPageFixture.h"

#include "mfc/WinApp.h"
#include "sender/SenderCustomType.h"

namespace sender_test {
namespace {

// Drives the custom name dialog against a simulated fleet, once through the sender page's list and
// otherwise by constructing the dialog for a device index. The dialog tests install a fleet and
// queue the answers to dialogs and message boxes before the call that raises them. A callback then
// plays the user inside the open dialog, and the assertions compare the simulator's stored records
// and the recorded messages. The last test leaves the dialog out and checks only the conversion of
// a name to its fixed byte buffer.
class SenderCustomName : public SenderPageTest {
 protected:
  // The version text is repeated count times, so the first link holds count cards that all carry
  // the same name and flag.
  static vyx::SimFleet Named(const std::string& name, bool shown, int count = 1) {
    vyx::SimFleet fleet = Dovras(std::vector<std::string>(static_cast<size_t>(count), "Dovra V1.00"));
    for (auto& d : fleet.links[0].devices) {
      d.customName.name = name;
      d.customName.shown = shown;
    }
    return fleet;
  }
  // Looks the record up in the installed fleet at each call, so assertions see what the dialog has
  // written. at() throws for an index beyond the first link's devices.
  static const vyx::SimCustomName& Name(int device) { return vyx::sim::Fleet().links[0].devices.at(device).customName; }
  static HWND In(CDialog& dlg, int id) { return drv::Item(dlg, id); }
  // Runs the dialog for the device with fn as the user.
  static void RunDialog(int device, std::function<void(CDialog&)> fn) {
    // Registered before DoModal, which returns only once the dialog has ended; fn therefore has to
    // end it, by EndDialog or by a click that does.
    drv::AnswerDialog(IDD_SENDER_CUSTOM_TYPE, std::move(fn));
    CSenderCustomType dialog(device);
    dialog.DoModal();
  }
};

TEST_F(SenderCustomName, RightClickOpensTheDialogOnlyAfterTheWordAndAFullNameRoundTrips) {
  Open(Named("ABCDEFGHIJKLMNOP", true));
  ASSERT_TRUE(drv::ToggleCheck(List(), 0));
  ASSERT_TRUE(drv::ClickRow(List(), 0, NM_RCLICK));
  EXPECT_TRUE(drv::OpenedDialogs().empty()) << "locked until the word is typed";

  ASSERT_TRUE(drv::ClickRow(List(), 0));
  for (wchar_t c : std::wstring(L"qfxa")) drv::Char(List(), c);
  drv::AnswerDialog(IDD_SENDER_CUSTOM_TYPE, [](CDialog& dlg) {
    EXPECT_EQ(drv::Text(In(dlg, IDC_CUSTOM_NAME)), L"ABCDEFGHIJKLMNOP") << "16 bytes without a terminating zero";
    EXPECT_EQ(drv::Check(In(dlg, IDC_CUSTOM_SHOW)), BST_CHECKED);
    EXPECT_TRUE(drv::Enabled(In(dlg, IDC_CUSTOM_MODIFY)));
    EXPECT_FALSE(drv::Visible(In(dlg, IDC_CUSTOM_TIP)));
    // Seventeen letters, A to Q, go in and the Q is dropped, so Modify below sends exactly 16.
    drv::Type(In(dlg, IDC_CUSTOM_NAME), L"ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(drv::Text(In(dlg, IDC_CUSTOM_NAME)), L"ABCDEFGHIJKLMNOP") << "the 17th character is cut";
    drv::AnswerMessageBox(IDOK);
    drv::Click(dlg, IDC_CUSTOM_MODIFY);
    EXPECT_TRUE(drv::Enabled(In(dlg, IDC_CUSTOM_MODIFY)));
    // Modify leaves the dialog open, so the callback closes it.
    dlg.EndDialog(IDCANCEL);
  });
  ASSERT_TRUE(drv::ClickRow(List(), 0, NM_RCLICK));
  EXPECT_EQ(Messages(), std::vector<std::wstring>{T(L"Tavrek_IDD28008_Success")});
  EXPECT_EQ(Name(0).name, "ABCDEFGHIJKLMNOP");
  EXPECT_TRUE(Name(0).shown);
  EXPECT_EQ(drv::ListRows(List()), 1) << "the page is detected again";
}

TEST_F(SenderCustomName, OkWritesOnlyTheShowFlagAndAnEmptyShownNameWritesNothing) {
  vyx::sim::InstallFleet(Named("Old", true));
  RunDialog(0, [](CDialog& dlg) {
    drv::Click(dlg, IDC_CUSTOM_SHOW);
    EXPECT_FALSE(drv::Enabled(In(dlg, IDC_CUSTOM_NAME)));
    // The edit is disabled by now, so its text is set directly instead of typed.
    dlg.SetDlgItemText(IDC_CUSTOM_NAME, L"");
    drv::Click(dlg, IDC_CUSTOM_OK);
    EXPECT_TRUE(dlg.IsEnding());
  });
  EXPECT_FALSE(Name(0).shown) << "show off with an empty name writes show 0";
  EXPECT_EQ(Name(0).name, "Old");

  // The flag starts off this time, so the same click turns it on and the same empty name is
  // refused with a message.
  vyx::sim::InstallFleet(Named("Old", false));
  drv::AnswerMessageBox(IDOK);
  RunDialog(0, [](CDialog& dlg) {
    drv::Click(dlg, IDC_CUSTOM_SHOW);
    EXPECT_EQ(drv::Text(In(dlg, IDC_CUSTOM_NAME)), L"Old") << "ticking shows the device's name";
    dlg.SetDlgItemText(IDC_CUSTOM_NAME, L"");
    drv::Click(dlg, IDC_CUSTOM_OK);
    EXPECT_TRUE(dlg.IsEnding());
  });
  EXPECT_EQ(Messages(), std::vector<std::wstring>{T(L"Tavrek_IDD28008_Name_Not_Null")});
  EXPECT_FALSE(Name(0).shown) << "nothing written";
}

TEST_F(SenderCustomName, AllDevicesReadTheFirstRecordAndWriteEveryDevice) {
  vyx::sim::InstallFleet(Named("First", true, 2));
  drv::AnswerMessageBox(IDOK);
  // Index 255 addresses all devices: a single Modify changes both records.
  RunDialog(255, [](CDialog& dlg) {
    EXPECT_EQ(drv::Text(In(dlg, IDC_CUSTOM_NAME)), L"First");
    dlg.SetDlgItemText(IDC_CUSTOM_NAME, L"Both");
    drv::Click(dlg, IDC_CUSTOM_MODIFY);
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(Name(0).name, "Both");
  EXPECT_EQ(Name(1).name, "Both");
}

TEST_F(SenderCustomName, UnsupportedAndOlderCardsShowTheTipWithTheControlsOff) {
  vyx::SimFleet unsupported = Named("x", true);
  unsupported.links[0].devices[0].customName.supported = false;
  // The second case is a legacy card, which must look the same to the user as a card that reports
  // no support.
  FleetBuilder older;
  older.SenderLink(1).LegacySender(11).LegacyVersions({1, 0, 0}, {1, 0, 1});
  for (const vyx::SimFleet& fleet : {unsupported, older.Build()}) {
    vyx::sim::InstallFleet(fleet);
    RunDialog(0, [](CDialog& dlg) {
      EXPECT_TRUE(drv::Visible(In(dlg, IDC_CUSTOM_TIP)));
      EXPECT_EQ(drv::Text(In(dlg, IDC_CUSTOM_TIP)), T(L"Tavrek_IDD28008_Unsupport_Tip"));
      EXPECT_EQ(drv::TextColor(In(dlg, IDC_CUSTOM_TIP)), RGB(255, 0, 0));
      for (int id : {IDC_CUSTOM_SHOW, IDC_CUSTOM_NAME, IDC_CUSTOM_MODIFY}) EXPECT_FALSE(drv::Enabled(In(dlg, id)));
      EXPECT_EQ(drv::Text(In(dlg, IDC_CUSTOM_NAME)), L"");
      dlg.EndDialog(IDCANCEL);
    });
  }
}

TEST_F(SenderCustomName, ModifyWithoutASenderSaysSoAndCanBePressedAgain) {
  vyx::sim::InstallFleet(Named("Old", true));
  drv::AnswerMessageBox(IDOK);
  RunDialog(0, [](CDialog& dlg) {
    // The fleet is emptied only after the dialog has read its record, so the controls are enabled
    // and the failure arises in the write itself.
    vyx::sim::InstallFleet(vyx::SimFleet{});
    dlg.SetDlgItemText(IDC_CUSTOM_NAME, L"New");
    drv::Click(dlg, IDC_CUSTOM_MODIFY);
    EXPECT_TRUE(drv::Enabled(In(dlg, IDC_CUSTOM_MODIFY)));
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(Messages(), std::vector<std::wstring>{T(L"Tavrek_IDD28008_Failed")});
}

TEST_F(SenderCustomName, MessagesCarryTheApplicationsName) {
  CWinApp app(L"Panflash");
  vyx::sim::InstallFleet(Named("Old", true));
  // Two boxes are expected, one for the empty name and one for the name New, so a single queued
  // answer would not do.
  drv::AnswerAllMessageBoxes(IDOK);
  RunDialog(0, [](CDialog& dlg) {
    dlg.SetDlgItemText(IDC_CUSTOM_NAME, L"");
    drv::Click(dlg, IDC_CUSTOM_MODIFY);
    dlg.SetDlgItemText(IDC_CUSTOM_NAME, L"New");
    drv::Click(dlg, IDC_CUSTOM_MODIFY);
    dlg.EndDialog(IDCANCEL);
  });
  // Asserted first, because the loop below would pass on an empty list.
  ASSERT_EQ(drv::MessageBoxes().size(), 2u);
  for (const auto& box : drv::MessageBoxes()) EXPECT_EQ(box.caption, L"Panflash") << pf::FromWide(box.text);
}

TEST(SenderCustomNameBuffer, AnsiNameIsCutAfterTheLastWholeCharacter) {
  const struct {
    const wchar_t* name;
    std::string bytes;
  } cases[] = {
      {L"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
      {L"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOP"},
      {L"ABCDEFGHIJKLMNO\u00e9", "ABCDEFGHIJKLMNO"},  // the two-byte letter would not fit whole
      {L"\u540d\u5b57", "\xe5\x90\x8d\xe5\xad\x97"},
  };
  for (const auto& c : cases) {
    const CSenderCustomType::NameBuffer buffer = AnsiNameBuffer(c.name);
    std::string expected = c.bytes;
    // Padding to 16 makes the comparison cover the unused bytes too: the two Chinese characters
    // take 6 bytes and must be followed by 10 zeros, while 15 letters plus the dropped two-byte
    // letter leave one zero.
    expected.resize(16, '\0');
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), expected);
  }
}

}  // namespace
}  // namespace sender_test
