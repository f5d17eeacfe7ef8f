// Menus: templates, item edits, the about-to-open hook, popups and the system menu.
#include "LayerFixture.h"

namespace {

// Checks menus built from templates: edits by position and by command, replaced popups, commands
// from a dialog's menu bar and system menu, and tracked popups. The templates are namespace-scope
// objects that LoadMenu and CDialog look up by id. CHost brings the parts together: it attaches
// the bar, logs the commands it receives and sets the gray state of items whenever a system
// command arrives. Dialogs and popups take answers queued before the call that shows them.
constexpr UINT kBar = 4400, kPopup = 4401, kDlg = 4402;
const pf::MenuTemplateRegistration kBarTemplate{kBar,
                                                {{L"Mode", 0, MF_POPUP, {{L"Net", 32779}, {L"Sender", 32778}}},
                                                 {L"Setting", 0, MF_POPUP, {{L"Card", 32773}}},
                                                 {L"Pack", 0, MF_POPUP, {{L"Info", 32774}, {L"New", 32775}}}}};
// The single nameless top item only holds the popup, which is why the tests track GetSubMenu(0)
// and not the loaded menu itself.
const pf::MenuTemplateRegistration kPopupTemplate{kPopup, {{L"", 0, MF_POPUP, {{L"Browse", 3101}, {L"Preset", 3102}}}}};
const pf::DialogTemplateRegistration kDlgTemplate{{kDlg, L"Host", 100, 50, L"MS Shell Dlg", 9, WS_POPUP, {}}};

class CHost : public CDialog {
 public:
  CHost() : CDialog(kDlg) {}
  // A member, so that the menu lives as long as the dialog whose window shows it.
  CMenu m_menu;
  bool m_idle = true;
  std::vector<UINT> m_commands, m_sysCommands;

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_menu.LoadMenu(kBar);
    SetMenu(&m_menu);
    return TRUE;
  }
  // Runs before the bar opens, so the state set here decides whether the item picked next may run.
  void OnSysCommand(UINT id, LPARAM lParam) {
    m_sysCommands.push_back(id);
    const UINT state = m_idle ? MF_ENABLED : (MF_DISABLED | MF_GRAYED);
    for (UINT item : {32779u, 32778u, 32773u, 32774u}) m_menu.EnableMenuItem(item, MF_BYCOMMAND | state);
    // Default processing must still follow, or SC_CLOSE would no longer close the dialog.
    CDialog::OnSysCommand(id, lParam);
  }
  void OnNet() { m_commands.push_back(32779); }
  void OnInfo() { m_commands.push_back(32774); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHost, CDialog)
  ON_WM_SYSCOMMAND()
  ON_COMMAND(32779, &CHost::OnNet)
  ON_COMMAND(32774, &CHost::OnInfo)
END_MESSAGE_MAP()

using MenuTest = LayerTest;

TEST_F(MenuTest, ItemEditsByPositionAndCommand) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(kBar));
  EXPECT_EQ(menu.GetMenuItemCount(), 3);
  EXPECT_TRUE(menu.ModifyMenu(0, MF_BYPOSITION | MF_STRING, 0, L"Send mode"));
  EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemCount(), 2);  // renaming keeps the popup
  EXPECT_TRUE(menu.ModifyMenu(32778, MF_BYCOMMAND | MF_STRING, 32778, L"Sender card"));
  CString text;
  // A search by command goes down into the popups: 32778 sits in the first one, not on the bar.
  menu.GetMenuString(32778, text, MF_BYCOMMAND);
  EXPECT_EQ(text, L"Sender card");
  menu.GetMenuString(0, text, MF_BYPOSITION);
  EXPECT_EQ(text, L"Send mode");

  EXPECT_TRUE(menu.DeleteMenu(32775, MF_BYCOMMAND));
  // All bits set means that no such item was found.
  EXPECT_EQ(menu.GetMenuState(32775, MF_BYCOMMAND), 0xFFFFFFFFu);
  EXPECT_TRUE(menu.DeleteMenu(1, MF_BYPOSITION));
  EXPECT_EQ(menu.GetMenuItemCount(), 2);
  EXPECT_EQ(menu.GetSubMenu(1)->GetMenuItemID(0), 32774u);  // later popups moved up

  // The call returns the state from before the change, hence unchecked here and checked on the
  // next line; EnableMenuItem below works the same way.
  EXPECT_EQ(menu.CheckMenuItem(32779, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(menu.GetMenuState(32779, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(menu.EnableMenuItem(32774, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(menu.GetMenuState(32774, MF_BYCOMMAND) & (MF_DISABLED | MF_GRAYED), MF_DISABLED | MF_GRAYED);
  // An item does exist at position 1, but the flag asks for command 1, which none has.
  EXPECT_EQ(menu.EnableMenuItem(1, MF_BYCOMMAND), 0xFFFFFFFFu);
}

TEST_F(MenuTest, ReplacingAPopupByPositionDestroysTheOldOne) {
  CMenu menu;
  menu.LoadMenu(kPopup);
  CMenu* sub = menu.GetSubMenu(0);
  CMenu packs;
  packs.CreatePopupMenu();
  packs.AppendMenu(MF_STRING, 65536, L"pack A");
  packs.AppendMenu(MF_SEPARATOR);
  // Detach gives up ownership of the handle, because the menu it is put into destroys its popups
  // itself. Left attached, it would have two owners.
  HMENU hPacks = packs.Detach();
  EXPECT_TRUE(sub->ModifyMenu(1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(hPacks), L"Preset"));
  EXPECT_EQ(GetSubMenu(sub->GetSafeHmenu(), 1), hPacks);
  EXPECT_EQ(GetMenuItemCount(hPacks), 2);
  // MF_ENABLED is 0, so this also shows that the new popup's item was found, which a missing one
  // would not be.
  EXPECT_EQ(sub->GetMenuState(65536, MF_BYCOMMAND), MF_ENABLED);
}

TEST_F(MenuTest, MenuBarCommandsRunAfterTheOpenHookAndRespectGraying) {
  CHost host;
  pf::test::AnswerDialog(kDlg, [&](CDialog& d) {
    EXPECT_TRUE(pf::test::MenuCommand(d, 32779));
    // Takes effect with the next system command, when OnSysCommand reads the flag again.
    host.m_idle = false;
    EXPECT_FALSE(pf::test::MenuCommand(d, 32774));  // grayed by the hook just before the bar opened
    EXPECT_FALSE(pf::test::MenuCommand(d, 4242));   // no such item
    d.EndDialog(IDOK);
  });
  host.DoModal();
  EXPECT_EQ(host.m_commands, (std::vector<UINT>{32779}));
  // Three attempts give three calls of the hook, the one for the unknown id included, as the bar
  // opens before the item is looked up.
  EXPECT_EQ(host.m_sysCommands.size(), 3u);
  EXPECT_EQ(host.m_sysCommands[0], SC_MOUSEMENU);
  ExpectNoFailures();
}

TEST_F(MenuTest, SystemMenuCommandsGoToOnSysCommand) {
  CHost host;
  pf::test::AnswerDialog(kDlg, [&](CDialog& d) {
    CMenu* sys = d.GetSystemMenu(FALSE);
    ASSERT_NE(sys, nullptr);
    sys->AppendMenu(MF_SEPARATOR);
    // The system uses the low four bits of these ids itself, so an own id has them clear, as 16
    // does.
    sys->AppendMenu(MF_STRING, 16, L"&About...");
    EXPECT_TRUE(pf::test::SystemCommand(d, 16));
    EXPECT_TRUE(pf::test::SystemCommand(d, SC_CLOSE));  // default processing closes the dialog
  });
  EXPECT_EQ(host.DoModal(), IDCANCEL);
  EXPECT_EQ(host.m_sysCommands, (std::vector<UINT>{16, SC_CLOSE}));
}

TEST_F(MenuTest, TrackPopupMenuReturnsTheAnsweredCommandOrZero) {
  CWnd owner;
  owner.CreateControl(pf::WndClass::Window, L"", WS_POPUP | WS_VISIBLE, RECT{}, nullptr, 0);
  CMenu menu;
  menu.LoadMenu(kPopup);
  CMenu* sub = menu.GetSubMenu(0);
  pf::test::AnswerPopupMenu(3102);
  // With TPM_RETURNCMD the chosen id is the return value and no command message is sent.
  EXPECT_EQ(sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD | TPM_RIGHTBUTTON, 0, 0, &owner), 3102);
  pf::test::AnswerPopupMenu(0);
  EXPECT_EQ(sub->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);
  sub->EnableMenuItem(3101, MF_BYCOMMAND | MF_GRAYED);
  pf::test::AnswerPopupMenu(3101);
  // Choosing a grayed item gives the same 0 as dismissing the popup.
  EXPECT_EQ(sub->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);
  ASSERT_EQ(pf::test::PopupMenus().size(), 3u);
  EXPECT_EQ(pf::test::PopupMenus()[0].items[1], (std::pair<UINT, std::wstring>{3102, L"Preset"}));
  ExpectNoFailures();
  // Provokes a failure on purpose, so it has to stay below ExpectNoFailures.
  EXPECT_EQ(sub->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);
  EXPECT_EQ(failures.size(), 1u);  // no answer: a failure, not a hang
}

}  // namespace
