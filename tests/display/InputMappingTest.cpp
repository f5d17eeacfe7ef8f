// Input at view points becomes what a real window would get: hit testing and the messages of each control (headless).
#include "display/UserInput.h"
#include "display/View.h"
#include "mfc/Afx.h"
#include "mfc/Clipboard.h"
#include "mfc/FileDialog.h"
#include "mfc/MessageBoxDlg.h"
#include "mfc/TestDriver.h"
#include "win32/CodePage.h"
#include "win32/Module.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <utility>
#include <vector>

namespace {

using pf::display::Router;

// AnswerDialog finds the modal probe by this template id, so it has to match the id the probe is
// built with.
constexpr UINT kProbeDialog = 9301;
constexpr UINT kOwnerDialog = 9302;
// Both templates use this id. The modal test tells the two buttons apart by which dialog object
// recorded the command.
constexpr int kButton = 1001;
constexpr int kDisabledButton = 1002;
constexpr int kList = 1003;
constexpr int kTab = 1004;
constexpr int kEdit = 1005;
constexpr int kGroup = 1006;
constexpr int kBelowCombo = 1007;
constexpr int kCombo = 1008;
constexpr int kListBox = 1009;

// The positions matter to the tests. The group box spans 4 to 124 across and encloses both
// buttons, and the combo's full height, 90 to 170, covers the button at 110. Moving a control can
// leave a test passing without checking what it is meant to.
const pf::DialogTemplateRegistration kProbe{pf::DialogTemplate{
    kProbeDialog, L"Probe", 300, 200, L"MS Shell Dlg", 9, WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {pf::Ctl::GroupBox, kGroup, L"Group", 4, 4, 120, 40},
        {pf::Ctl::PushButton, kButton, L"&Press", 10, 16, 50, 14},
        {pf::Ctl::PushButton, kDisabledButton, L"Off", 70, 16, 50, 14, WS_DISABLED},
        {pf::Ctl::ListCtrl, kList, L"", 4, 50, 200, 80},
        {pf::Ctl::TabCtrl, kTab, L"", 4, 140, 200, 40},
        {pf::Ctl::Edit, kEdit, L"", 210, 50, 80, 14},
        {pf::Ctl::DefPushButton, IDOK, L"OK", 210, 180, 40, 14},
        {pf::Ctl::PushButton, IDCANCEL, L"Cancel", 255, 180, 40, 14},
        {pf::Ctl::PushButton, kBelowCombo, L"Below", 210, 110, 60, 14},
        // As in a real template, the combo's height includes its drop-down list (over the button above).
        {pf::Ctl::ComboBox, kCombo, L"", 210, 90, 80, 80},
        {pf::Ctl::ListBox, kListBox, L"", 210, 130, 80, 44},
    }}};

// The owner is larger than the probe and its button sits in the bottom right corner, so that the
// modal probe leaves it uncovered. The modal test confirms this through frameShown.
const pf::DialogTemplateRegistration kOwner{pf::DialogTemplate{
    kOwnerDialog, L"Owner", 320, 240, L"MS Shell Dlg", 9, WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {{pf::Ctl::PushButton, kButton, L"Under", 250, 222, 60, 14}}}};

// Records the commands and notifications it gets; can refuse list changes and tab switches, and swallow Enter.
class ProbeDialog : public CDialog {
 public:
  explicit ProbeDialog(UINT id = kProbeDialog) : CDialog(id) {}
  // The low word is the control or menu id and the high word the notification code. The command is
  // recorded before the base class handles it, so one that ends the dialog is still noted.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return CDialog::OnCommand(wParam, lParam);
  }
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // Custom draw requests come from painting rather than from input. Recording them would upset
    // the tests that compare the whole list of notes.
    if (hdr->code != NM_CUSTOMDRAW) notes.push_back(hdr->code);
    // For these two notifications a TRUE result refuses the change, and returning TRUE keeps the
    // base class from handling it. The code has already been recorded, so a vetoed change still
    // shows its question in notes.
    if ((hdr->code == LVN_ITEMCHANGING && vetoList) || (hdr->code == TCN_SELCHANGING && vetoTab)) {
      *result = TRUE;
      return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    // TRUE tells the message loop that the key is dealt with, so Enter is not translated into a
    // press of the default button.
    if (swallowEnter && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return TRUE;
    return CDialog::PreTranslateMessage(msg);
  }
  // Searches everything recorded since the last clear, so a test that repeats a click has to clear
  // commands first. BN_CLICKED is 0, the code a menu command carries too, so the id must tell them
  // apart.
  bool Clicked(int id) const {
    for (auto [cid, code] : commands)
      if (cid == id && code == BN_CLICKED) return true;
    return false;
  }

  // Pairs of control id and notification code, in order of arrival.
  std::vector<std::pair<int, int>> commands;
  std::vector<UINT> notes;
  bool vetoList = false;
  bool vetoTab = false;
  bool swallowEnter = false;
};

POINT Center(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Press and release fall on the same point, and the pump lets the resulting messages be handled
// before the caller checks anything.
void Click(POINT p) {
  Router().MouseDown(p);
  Router().MouseUp(p);
  pf::test::Pump();
}

// The router, the views and the window state are shared by the whole process, so they are reset
// both before and after each test.
class InputMapping : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::UseVirtualTime();
    pf::test::Reset();
    // ADD_FAILURE is not fatal: a problem reported by the driver fails the test but lets it run on
    // to its own clean-up.
    pf::test::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    // The router remembers things between calls, such as open menus, the dropped combo and the
    // tooltip. Left over, they would change where the next test's clicks go.
    Router().Reset();
    pf::display::ForgetViews();
  }
  void TearDown() override {
    Router().Reset();
    pf::display::ForgetViews();
    pf::test::Reset();
    pf::UseRealTime();
  }
  // A modeless probe shown as the main window, with a list of three checkable rows and two tabs.
  void Open(ProbeDialog& dlg) {
    // On failure the assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(dlg.Create(kProbeDialog));
    dlg.ShowWindow(SW_SHOW);
    auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(kList));
    // Full row selection is what lets a click in column 1 select the row, as the row click test
    // does.
    list->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    // The divider test counts on this width: it drags the edge 50 pixels to the left and expects
    // 70.
    list->InsertColumn(0, L"Name", LVCFMT_LEFT, 120);
    list->InsertColumn(1, L"Version", LVCFMT_LEFT, 100);
    for (int i = 0; i < 3; ++i) list->InsertItem(i, L"row");
    auto* tab = static_cast<CTabCtrl*>(dlg.GetDlgItem(kTab));
    tab->InsertItem(0, L"First");
    tab->InsertItem(1, L"Second");
    // Showing and filling the dialog can produce notifications of its own. Clearing here lets a
    // test compare against exactly what its input caused.
    dlg.commands.clear();
    dlg.notes.clear();
  }
  static HWND Item(const CWnd& dlg, int id) { return pf::test::Item(dlg, id); }
};

TEST_F(InputMapping, ClickInsideAButtonGivesItsParentBnClicked) {
  ProbeDialog dlg;
  Open(dlg);
  // The button lies inside a group box: the box is a frame, not a target.
  Click(Center(pf::display::ViewRect(Item(dlg, kButton))));
  EXPECT_TRUE(dlg.Clicked(kButton));
  // Without this the first click would still be on record and the check for an empty list would
  // fail.
  dlg.commands.clear();
  Click(Center(pf::display::ViewRect(Item(dlg, kDisabledButton))));
  EXPECT_TRUE(dlg.commands.empty()) << "a disabled button takes no input";
}

// The button below lies inside the combo's template area, so reaching it proves that the closed
// combo does not claim the room of its list.
TEST_F(InputMapping, AClosedComboTakesClicksOnlyOnItsBox) {
  ProbeDialog dlg;
  Open(dlg);
  static_cast<CComboBox*>(dlg.GetDlgItem(kCombo))->AddString(L"one");
  Click(Center(pf::display::ViewRect(Item(dlg, kBelowCombo))));
  EXPECT_TRUE(dlg.Clicked(kBelowCombo));
  EXPECT_EQ(Router().DroppedCombo(), nullptr);
  // ComboBoxRect is the closed box alone. The middle of the full template height would lie at 130,
  // well below that box.
  Click(Center(pf::display::ComboBoxRect(Item(dlg, kCombo))));
  EXPECT_EQ(Router().DroppedCombo(), Item(dlg, kCombo));
}

// A click needs both press and release on the button, so the two are sent separately here, with
// the release 40 pixels beyond its corner.
TEST_F(InputMapping, ReleaseOutsideThePressedButtonIsNoClick) {
  ProbeDialog dlg;
  Open(dlg);
  RECT r = pf::display::ViewRect(Item(dlg, kButton));
  Router().MouseDown(Center(r));
  Router().MouseUp(POINT{r.right + 40, r.bottom + 40});
  pf::test::Pump();
  EXPECT_FALSE(dlg.Clicked(kButton));
}

TEST_F(InputMapping, ClickOnARowCheckBoxAsksThenTellsAndAVetoKeepsTheMark) {
  struct Case {
    bool veto;
    bool checkedAfter;
    std::vector<UINT> notes;
  };
  const Case cases[] = {
      {false, true, {LVN_ITEMCHANGING, LVN_ITEMCHANGED}},
      {true, false, {LVN_ITEMCHANGING}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.veto ? "vetoed" : "allowed");
    ProbeDialog dlg;
    Open(dlg);
    dlg.vetoList = c.veto;
    HWND list = Item(dlg, kList);
    Click(Center(pf::display::ListCheckBoxRect(list, 1)));
    // The whole list is compared, so the order counts and a click on the check box must add
    // neither a selection change nor NM_CLICK.
    EXPECT_EQ(dlg.notes, c.notes);
    EXPECT_EQ(pf::GetWindowState(list)->IsChecked(1), c.checkedAfter);
    EXPECT_FALSE(pf::GetWindowState(list)->IsChecked(0));
    // SetUp and TearDown run once per test, not per case, so each pass removes its own dialog and
    // router state before the next one opens.
    dlg.DestroyWindow();
    Router().Reset();
  }
}

TEST_F(InputMapping, ClickOnARowSelectsItAndSendsNmClick) {
  ProbeDialog dlg;
  Open(dlg);
  HWND list = Item(dlg, kList);
  // Column 1 is clear of the check box, which sits in column 0.
  RECT cell = pf::display::ListCellRect(list, 2, 1);
  Click(Center(cell));
  const auto* s = pf::GetWindowState(list);
  EXPECT_TRUE(s->items[2].state & LVIS_SELECTED);
  EXPECT_FALSE(s->IsChecked(2)) << "a click beside the check box leaves the mark alone";
  ASSERT_FALSE(dlg.notes.empty());
  // The selection change may send notes of its own first, so only the last one is compared.
  EXPECT_EQ(dlg.notes.back(), NM_CLICK);
}

TEST_F(InputMapping, TabClickAsksFirstAndAVetoKeepsTheTab) {
  for (bool veto : {false, true}) {
    SCOPED_TRACE(veto ? "vetoed" : "allowed");
    ProbeDialog dlg;
    Open(dlg);
    dlg.vetoTab = veto;
    HWND tab = Item(dlg, kTab);
    Click(Center(pf::display::TabItemRect(tab, 1)));
    // The first tab is current after Open, so a veto must leave the index at 0.
    EXPECT_EQ(pf::GetWindowState(tab)->curSel, veto ? 0 : 1);
    // The question comes in both cases, but TCN_SELCHANGE follows only when the parent allowed the
    // switch.
    std::vector<UINT> expected{TCN_SELCHANGING};
    if (!veto) expected.push_back(TCN_SELCHANGE);
    EXPECT_EQ(dlg.notes, expected);
    dlg.DestroyWindow();
    Router().Reset();
  }
}

TEST_F(InputMapping, TypingGoesToTheClickedEdit) {
  ProbeDialog dlg;
  Open(dlg);
  HWND edit = Item(dlg, kEdit);
  Click(Center(pf::display::ViewRect(edit)));
  Router().Text(L"ab");
  Router().KeyDown(VK_BACK);
  Router().Text(L"c");
  pf::test::Pump();
  EXPECT_EQ(pf::GetWindowState(edit)->text, L"ac");
  int changes = 0;
  bool focusSeen = false;
  for (auto [id, code] : dlg.commands) {
    if (id == kEdit && code == static_cast<int>(EN_CHANGE)) ++changes;
    if (id == kEdit && code == static_cast<int>(EN_SETFOCUS)) focusSeen = true;
  }
  EXPECT_TRUE(focusSeen);
  // One change per edit: a, b, the Backspace and c. Text with two characters therefore counts as
  // two changes.
  EXPECT_EQ(changes, 4);
}

TEST_F(InputMapping, EnterSwallowedByPreTranslateMessageDoesNotEndTheDialog) {
  for (bool swallow : {true, false}) {
    SCOPED_TRACE(swallow ? "swallowed" : "passed on");
    ProbeDialog dlg;
    dlg.swallowEnter = swallow;
    bool stillOpenAfterEnter = false;
    // The callback runs while DoModal is waiting, so it plays the user and must see to it that the
    // dialog ends.
    pf::test::AnswerDialog(kProbeDialog, [&](CDialog& d) {
      pf::test::Focus(pf::test::Item(d, kEdit));  // Enter on a focused push button would press that button
      // Moving the focus can send commands such as EN_SETFOCUS, which would spoil the check for an
      // empty list below.
      static_cast<ProbeDialog&>(d).commands.clear();
      Router().KeyDown(VK_RETURN);
      pf::test::Pump();
      stillOpenAfterEnter = ::IsWindowVisible(d.GetSafeHwnd()) && static_cast<ProbeDialog&>(d).commands.empty();
      // After a swallowed Enter the dialog is still open, and without Escape DoModal would not
      // return. This is where the expected IDCANCEL comes from.
      if (stillOpenAfterEnter) Router().KeyDown(VK_ESCAPE);
    });
    INT_PTR result = dlg.DoModal();
    EXPECT_EQ(stillOpenAfterEnter, swallow);
    EXPECT_EQ(result, swallow ? IDCANCEL : IDOK);
  }
}

TEST_F(InputMapping, SpacePressesTheFocusedButtonAndEnterTheDefaultOneOnlyWhileItIsEnabled) {
  ProbeDialog dlg;
  Open(dlg);
  ASSERT_TRUE(pf::test::Focus(Item(dlg, kButton)));
  Router().KeyDown(VK_SPACE);
  pf::test::Pump();
  EXPECT_TRUE(dlg.Clicked(kButton));
  EXPECT_FALSE(dlg.Clicked(IDOK));
  // The focus leaves the button so that Enter is meant for the default button, not for the focused
  // one.
  ASSERT_TRUE(pf::test::Focus(Item(dlg, kEdit)));
  ::EnableWindow(Item(dlg, IDOK), FALSE);
  Router().KeyDown(VK_RETURN);
  pf::test::Pump();
  // No command for IDOK has been recorded so far, so the list needs no clearing between the
  // disabled and the enabled try.
  EXPECT_FALSE(dlg.Clicked(IDOK)) << "a disabled default button takes no Enter";
  ::EnableWindow(Item(dlg, IDOK), TRUE);
  Router().KeyDown(VK_RETURN);
  pf::test::Pump();
  EXPECT_TRUE(dlg.Clicked(IDOK));
  dlg.DestroyWindow();
}

TEST_F(InputMapping, ModalDialogTakesAllInputFromItsOwner) {
  ProbeDialog owner(kOwnerDialog);
  ASSERT_TRUE(owner.Create(kOwnerDialog));
  owner.ShowWindow(SW_SHOW);
  // Taken before the modal dialog opens, because the callback needs a point that belongs to the
  // owner.
  const POINT underButton = Center(pf::display::ViewRect(Item(owner, kButton)));
  ProbeDialog dlg;
  // The probe's constructor takes no parent, so the owner is set by hand before DoModal.
  dlg.m_pParentWnd = &owner;
  bool frameShown = false;
  pf::test::AnswerDialog(kProbeDialog, [&](CDialog& d) {
    pf::display::Frame f = pf::display::FrameOf(d.GetSafeHwnd());
    // Checks that the point is really outside the modal frame. If the frame covered it, the click
    // would miss the owner's button anyway and prove nothing.
    frameShown = f.hwnd && !f.main && !pf::display::Contains(f.outer, underButton);
    Click(underButton);  // on the owner, outside the modal frame
    // Ends the dialog, so DoModal returns IDCANCEL.
    Click(Center(f.closeBox));
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL) << "the close box of a modal frame closes it";
  EXPECT_TRUE(frameShown);
  EXPECT_FALSE(owner.Clicked(kButton));
}

TEST_F(InputMapping, MenuBarOpensAfterItsHookAndGrayedItemsDoNothing) {
  constexpr UINT kMenu = 9310, kCmdOn = 40001, kCmdOff = 40002;
  // Being static, the registration is made once and outlives the dialog and the menu built from
  // it.
  static const pf::MenuTemplateRegistration menu{
      kMenu, {{L"&Mode", 0, MF_STRING, {{L"&On", kCmdOn, MF_STRING, {}}, {L"O&ff", kCmdOff, MF_STRING, {}}}}}};
  class MenuDialog : public ProbeDialog {
   public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      // This message arrives when a popup is about to open, with its menu handle in wParam, which
      // makes it the moment to gray items. The click on the grayed item below works only if this
      // runs before the menu is used.
      if (message == WM_INITMENUPOPUP) {
        ++initPopups;
        CMenu::FromHandle(reinterpret_cast<HMENU>(wParam))->EnableMenuItem(kCmdOff, MF_BYCOMMAND | MF_GRAYED);
      }
      return ProbeDialog::WindowProc(message, wParam, lParam);
    }
    int initPopups = 0;
  };
  MenuDialog dlg;
  Open(dlg);
  CMenu bar;
  ASSERT_TRUE(bar.LoadMenu(kMenu));
  dlg.SetMenu(&bar);
  auto slots = pf::display::MenuBarSlots(dlg.GetSafeHwnd());
  ASSERT_EQ(slots.size(), 1u);
  Click(Center(slots[0].rect));
  ASSERT_EQ(Router().Menus().size(), 1u);
  EXPECT_EQ(dlg.initPopups, 1);
  // A copy, because choosing an item empties the router's list while the menu and its rectangle
  // are still needed to place the clicks.
  const pf::display::OpenMenu open = Router().Menus()[0];
  Click(Center(pf::display::PopupItemRect(open.menu, open.rect, 1)));
  EXPECT_EQ(Router().Menus().size(), 1u) << "a grayed item keeps the menu open";
  Click(Center(pf::display::PopupItemRect(open.menu, open.rect, 0)));
  EXPECT_TRUE(Router().Menus().empty());
  bool got = false;
  for (auto [id, code] : dlg.commands) got |= id == static_cast<int>(kCmdOn);
  EXPECT_TRUE(got);
  // The window still uses the menu, and bar is destroyed before dlg. Without Detach its destructor
  // would destroy the menu handle under the window.
  bar.Detach();
}

// A double click on a list box entry of the file dialog at its place in the view.
void DoubleClickEntry(HWND list, const std::wstring& entry) {
  const auto& strings = pf::GetWindowState(list)->strings;
  auto at = std::find(strings.begin(), strings.end(), entry);
  ASSERT_NE(at, strings.end()) << pf::FromWide(entry);
  const RECT r = pf::display::ViewRect(list);
  // The row is found from its index: 1 pixel for the border, the rows above it, then 8 pixels into
  // the row. This holds only while the list is not scrolled and the entry is in view.
  const POINT p{r.left + 20, r.top + 1 + static_cast<LONG>(at - strings.begin()) * pf::display::kListBoxItemHeight + 8};
  // The last argument is the click count, 1 for the first press and 2 for the second, which makes
  // it a double click.
  Router().MouseDown(p, pf::display::Mouse::Left, 1);
  Router().MouseUp(p);
  Router().MouseDown(p, pf::display::Mouse::Left, 2);
  Router().MouseUp(p);
  pf::test::Pump();
}

TEST_F(InputMapping, FileDialogDoubleClicksOpenAFolderAndChooseAFileAndTheNextDialogStartsThere) {
  namespace fs = std::filesystem;
  // The process id keeps test programs running at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("panflash_fd_" + std::to_string(::getpid()));
  fs::create_directories(dir / "packs");
  std::ofstream(dir / "packs" / "a.fw") << "x";
  // The name stands for a program inside dir, so dir counts as the program's folder, where the
  // first file dialog is expected to start.
  pf::SetModuleFileNameForTest(pf::FromFsPath((dir / "Panflash").string()));
  // Each file dialog is worked by hand from inside its loop, as a user would.
  std::vector<std::wstring> shown;
  HWND worked = nullptr;
  bool inHook = false;
  pf::SetStrictHeadless(false);
  const int hook = pf::AddPeekHook([&] {
    auto* d = dynamic_cast<CFileDialog*>(pf::test::ActiveModal());
    // Double clicks pump messages, which can call this hook again, so inHook stops it from
    // nesting. The remembered handle makes sure that each dialog is worked only once, though the
    // hook is called repeatedly.
    if (inHook || !d || d->GetSafeHwnd() == worked) return;
    inHook = true;
    worked = d->GetSafeHwnd();
    shown.push_back(pf::test::Text(Item(*d, pf::kFileFolderId)));
    if (shown.size() == 1) {
      // Folders are listed in brackets. Opening this one refills the list, which is why the next
      // call looks up its entry afresh.
      DoubleClickEntry(Item(*d, pf::kFileListId), L"[packs]");
      DoubleClickEntry(Item(*d, pf::kFileListId), L"a.fw");
    } else {
      d->EndDialog(IDCANCEL);
    }
    inHook = false;
  });
  CFileDialog first(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, L"fw|*.fw||");
  EXPECT_EQ(first.DoModal(), IDOK);
  EXPECT_EQ(first.GetPathName().str(), pf::FromFsPath((dir / "packs" / "a.fw").string()));
  CFileDialog second(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, L"fw|*.fw||");
  EXPECT_EQ(second.DoModal(), IDCANCEL);
  // The hook refers to local variables, so it has to go before they do, and before the assertion
  // below, which can leave the test early.
  pf::RemovePeekHook(hook);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], pf::Utf8ToWide(dir.string())) << "the program's folder, shown with '/'";
  EXPECT_EQ(shown[1], pf::Utf8ToWide((dir / "packs").string())) << "the folder last used";
  pf::SetModuleFileNameForTest(L"");
  fs::remove_all(dir);
}

// The view x of the boundary before character i of an edit's text.
int EditX(HWND edit, size_t i) {
  // Index 0 gives the left edge of the text and its length the right end. A larger index makes
  // substr throw.
  return pf::display::EditTextOrigin(edit) + pf::display::TextWidth(pf::GetWindowState(edit)->text.substr(0, i));
}

POINT EditPoint(HWND edit, size_t i) {
  const RECT r = pf::display::ViewRect(edit);
  return POINT{EditX(edit, i), (r.top + r.bottom) / 2};
}

// Puts the caret at boundary i with nothing selected. It does not pump, so callers do that before
// they look at the result.
void PressEditAt(HWND edit, size_t i) {
  Router().MouseDown(EditPoint(edit, i));
  Router().MouseUp(EditPoint(edit, i));
}

std::wstring Selected(HWND edit) {
  const auto* s = pf::GetWindowState(edit);
  // The anchor stays where the selection began while the caret moves, so the caret may come first.
  // With anchor 9 and caret 0 this gives 0 to 9, "alpha bet" of "alpha beta".
  const size_t lo = std::min(s->selAnchor, s->selCaret), hi = std::max(s->selAnchor, s->selCaret);
  return s->text.substr(lo, hi - lo);
}

TEST_F(InputMapping, AnEditSelectsWithTheMouseAndTheKeysAndTypingReplacesTheSelection) {
  // Each case starts from "alpha beta": select makes the selection, selected is what it must hold,
  // then edits it, and text is what must remain.
  const struct {
    const char* what;
    std::function<void(HWND)> select;
    const wchar_t* selected;
    std::function<void()> then;
    const wchar_t* text;
  } cases[] = {
      {"a double click selects the word", [](HWND e) {
         // Boundary 7 lies between b and e, inside the second word, so the double click takes 6 to
         // 10.
         Router().MouseDown(EditPoint(e, 7), pf::display::Mouse::Left, 1);
         Router().MouseUp(EditPoint(e, 7));
         Router().MouseDown(EditPoint(e, 7), pf::display::Mouse::Left, 2);
         Router().MouseUp(EditPoint(e, 7));
       }, L"beta", [] { Router().Text(L"gamma"); }, L"alpha gamma"},
      {"a drag selects what it passes", [](HWND e) {
         // The drag runs from boundary 1 to 5, characters 1 to 4, and deleting them leaves "a
         // beta".
         Router().MouseDown(EditPoint(e, 1));
         Router().MouseMove(EditPoint(e, 3));
         Router().MouseMove(EditPoint(e, 5));
         Router().MouseUp(EditPoint(e, 5));
         Router().MouseMove(EditPoint(e, 9));  // released: moving no longer selects
       }, L"lpha", [] { Router().KeyDown(VK_DELETE); }, L"a beta"},
      {"Shift with Home extends from the caret", [](HWND e) {
         PressEditAt(e, 10);
         // Left moves the caret from 10 to 9, so the selection up to Home lacks the last letter.
         Router().KeyDown(VK_LEFT);
         Router().KeyDown(VK_HOME, true);
       }, L"alpha bet", [] { Router().KeyDown(VK_BACK); }, L"a"},
      {"Shift with the arrows and End", [](HWND e) {
         PressEditAt(e, 2);
         // With the anchor at 2 the caret goes to 3, 2, 1 and then 10. It crosses the anchor on
         // the way, yet the selection ends as 2 to 10.
         Router().KeyDown(VK_RIGHT, true);
         Router().KeyDown(VK_LEFT, true);
         Router().KeyDown(VK_LEFT, true);
         Router().KeyDown(VK_END, true);
       }, L"pha beta", [] { Router().Text(L"-"); }, L"al-"},  // the anchor stays where the selection began
      {"Ctrl+A selects all", [](HWND e) {
         PressEditAt(e, 3);
         // The second argument of KeyDown is Shift and the third Ctrl.
         Router().KeyDown('A', false, true);
       }, L"alpha beta", [] { Router().Text(L"x"); }, L"x"},
      {"without a selection Delete and Backspace take one character", [](HWND e) { PressEditAt(e, 5); }, L"",
       [] {
         // Delete takes the space after the caret at 5, and Backspace then the a before it, which
         // leaves "alphbeta".
         Router().KeyDown(VK_DELETE);
         Router().KeyDown(VK_BACK);
       }, L"alphbeta"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProbeDialog dlg;
    Open(dlg);
    HWND edit = Item(dlg, kEdit);
    ::SetWindowTextW(edit, L"alpha beta");
    c.select(edit);
    pf::test::Pump();
    EXPECT_EQ(pf::GetFocusWindow(), edit);
    // Checked before the edit, so a wrong selection is told apart from a wrong replacement.
    EXPECT_EQ(Selected(edit), c.selected);
    c.then();
    pf::test::Pump();
    EXPECT_EQ(pf::GetWindowState(edit)->text, c.text);
    dlg.DestroyWindow();
    Router().Reset();
  }
}

TEST_F(InputMapping, CutCopyAndPasteGoThroughTheClipboard) {
  ProbeDialog dlg;
  Open(dlg);
  HWND edit = Item(dlg, kEdit);
  ::SetWindowTextW(edit, L"alpha beta");
  auto key = [](UINT vk) {
    Router().KeyDown(vk, false, true);
    pf::test::Pump();
  };
  PressEditAt(edit, 10);
  Router().KeyDown(VK_HOME, true);
  key('C');
  EXPECT_EQ(pf::GetClipboardText(), L"alpha beta");
  key('V');  // pasted over the selection: no change
  // End drops the selection and puts the caret last, so the next paste appends instead of
  // replacing.
  Router().KeyDown(VK_END);
  key('V');
  EXPECT_EQ(pf::test::Text(edit), L"alpha betaalpha beta");
  PressEditAt(edit, 5);
  Router().KeyDown(VK_HOME, true);
  key('X');
  EXPECT_EQ(pf::test::Text(edit), L" betaalpha beta");
  EXPECT_EQ(pf::GetClipboardText(), L"alpha");
  // Only the first line of the clipboard goes into a line, and no more than the limit allows.
  pf::SetClipboardText(L"one\r\ntwo");
  key('A');
  key('V');
  EXPECT_EQ(pf::test::Text(edit), L"one");
  // "one" already takes 3 of the 5 characters, so only "ab" of the pasted text fits.
  static_cast<CEdit*>(CWnd::FromHandle(edit))->SetLimitText(5);
  pf::SetClipboardText(L"abcdef");
  key('V');
  EXPECT_EQ(pf::test::Text(edit), L"oneab");
  // A password is neither copied nor cut.
  ::SetWindowTextW(edit, L"secret");
  CWnd::FromHandle(edit)->ModifyStyle(0, ES_PASSWORD);
  key('A');
  key('C');
  key('X');
  // The clipboard still holds the text set before the password, so neither key wrote to it.
  EXPECT_EQ(pf::GetClipboardText(), L"abcdef");
  EXPECT_EQ(pf::test::Text(edit), L"secret");
}

TEST_F(InputMapping, AHeaderDividerDraggedSizesItsColumnAndADoubleClickFitsIt) {
  ProbeDialog dlg;
  Open(dlg);
  HWND list = Item(dlg, kList);
  auto* ctl = static_cast<CListCtrl*>(CWnd::FromHandle(list));
  ctl->SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER);  // the last column fills the list
  // The two widths together must stay at this sum when the divider moves.
  const int fill = ctl->GetColumnWidth(0) + ctl->GetColumnWidth(1);
  const std::wstring wide = L"BrellMot V1.01 (ARM: 1.01(0) FPGA: 1.01)";
  ctl->SetItemText(1, 0, wide.c_str());
  // A span holds a column's left edge and its width, so their sum is the divider. It is worked out
  // at each call because the divider moves with the column.
  auto divider = [&](int column) {
    const auto spans = pf::display::ListColumnSpans(list);
    const RECT header = pf::display::ListHeaderRect(list);
    return POINT{spans[column].first + spans[column].second, (header.top + header.bottom) / 2};
  };
  POINT at = divider(0);
  Router().MouseDown(at);
  Router().MouseMove(POINT{at.x - 20, at.y});
  // The width follows the distance from the press, not the sum of the moves: 120 - 50 = 70.
  Router().MouseMove(POINT{at.x - 50, at.y});
  Router().MouseUp(POINT{at.x - 50, at.y});
  EXPECT_EQ(ctl->GetColumnWidth(0), 70);
  EXPECT_EQ(ctl->GetColumnWidth(0) + ctl->GetColumnWidth(1), fill) << "the last column still fills the list";
  at = divider(0);
  Router().MouseDown(at, pf::display::Mouse::Left, 1);
  Router().MouseUp(at);
  Router().MouseDown(at, pf::display::Mouse::Left, 2);
  Router().MouseUp(at);
  // The fitted width is that of the longest text in the column plus the cell padding and the room
  // of the check box.
  EXPECT_EQ(ctl->GetColumnWidth(0), pf::MeasureText(wide) + pf::kCellPadding + pf::kStateImageRoom);
  EXPECT_EQ(pf::display::ListCellShownText(list, 1, 0), wide) << "fitted, the whole text shows";
  // The fitted first column may leave too little room to fill, but the last one must keep at least
  // its header readable.
  EXPECT_GE(ctl->GetColumnWidth(1), pf::MeasureText(L"Version") + pf::kCellPadding);
}

TEST_F(InputMapping, TheWholeTextOfACutCellOrListBoxItemShowsOnHover) {
  ProbeDialog dlg;
  Open(dlg);
  HWND list = Item(dlg, kList), box = Item(dlg, kListBox);
  const std::wstring cut = L"BrellMot V1.01 (ARM: 1.01(0) FPGA: 1.01) and more";
  // Column 1 is 100 pixels wide, too narrow for this text, while the other rows leave their cell
  // in that column empty.
  static_cast<CListCtrl*>(CWnd::FromHandle(list))->SetItemText(2, 1, cut.c_str());
  auto* lb = static_cast<CListBox*>(CWnd::FromHandle(box));
  lb->AddString(L"a.fw");
  lb->AddString(L"Dovra-1.05(ARM 1.05, FPGA 2.07, FPGA 2.08).fw");
  const POINT cell = Center(pf::display::ListCellRect(list, 2, 1));
  Router().MouseMove(cell);
  EXPECT_EQ(Router().CurrentTooltip().text, cut);
  // The cell's last visible character must not be the text's own last one, which shows that the
  // text is cut and the tip is needed.
  EXPECT_NE(pf::display::ListCellShownText(list, 2, 1).back(), cut.back()) << "the cell shows it cut";
  Router().MouseDown(cell);
  Router().MouseUp(cell);
  EXPECT_TRUE(Router().CurrentTooltip().text.empty()) << "a press puts the tip away";
  Router().MouseMove(Center(pf::display::ListCellRect(list, 1, 1)));
  EXPECT_TRUE(Router().CurrentTooltip().text.empty()) << "a text that fits has none";
  Router().MouseMove(Center(pf::display::ListBoxItemRect(box, 1)));
  const pf::display::Tooltip tip = Router().CurrentTooltip();
  EXPECT_EQ(tip.text, L"Dovra-1.05(ARM 1.05, FPGA 2.07, FPGA 2.08).fw");
  const SIZE view = pf::display::ViewSize();
  // The list box lies near the right edge of the dialog, so a tip for a long entry has to be kept
  // from running out of the view.
  EXPECT_TRUE(tip.rect.left >= 0 && tip.rect.right <= view.cx && tip.rect.bottom <= view.cy) << "kept on view";
  Router().MouseMove(Center(pf::display::ListBoxItemRect(box, 0)));
  EXPECT_TRUE(Router().CurrentTooltip().text.empty());
}

TEST_F(InputMapping, ALongListOpensAtItsFirstRowAndItsScrollBarScrollsIt) {
  ProbeDialog dlg;
  Open(dlg);
  HWND list = Item(dlg, kList);
  auto* ctl = static_cast<CListCtrl*>(CWnd::FromHandle(list));
  ctl->DeleteAllItems();
  // Each row is brought into view as it is added, and still the list must end up showing its first
  // row.
  for (int i = 0; i < 60; ++i) ctl->EnsureVisible(ctl->InsertItem(i, std::to_wstring(i + 1).c_str()), FALSE);
  EXPECT_EQ(pf::FirstRowInView(list), 0) << "filled row by row, it shows its first rows";
  const int inView = pf::RowsInView(list);
  pf::display::ScrollBarParts bar = pf::display::ScrollBarOfView(list);
  ASSERT_FALSE(pf::display::IsEmptyRect(bar.bar)) << "rows that do not fit give a scroll bar";
  EXPECT_TRUE(ctl->GetStyle() & WS_VSCROLL);
  Click(Center(bar.down));
  EXPECT_EQ(pf::FirstRowInView(list), 1);
  // The parts are a snapshot and the thumb moves with each scroll, so they are fetched again
  // before the next use.
  bar = pf::display::ScrollBarOfView(list);
  // The point lies 2 pixels above the end of the track, below the thumb. From row 1 a page goes to
  // row inView, so the row that was last in view becomes the first.
  Click(POINT{Center(bar.track).x, bar.track.bottom - 2});
  EXPECT_EQ(pf::FirstRowInView(list), inView) << "a click below the thumb turns a page";
  bar = pf::display::ScrollBarOfView(list);
  const POINT grab = Center(bar.thumb);
  Router().MouseDown(grab);
  // The pointer goes 40 pixels past the track, and the list must stop at the last full page, 60 -
  // inView.
  Router().MouseMove(POINT{grab.x, bar.track.bottom + 40});
  Router().MouseUp(POINT{grab.x, bar.track.bottom + 40});
  EXPECT_EQ(pf::FirstRowInView(list), 60 - inView) << "the thumb dragged to the end shows the last rows";
  EXPECT_EQ(ctl->GetTopIndex(), 60 - inView);
  Click(Center(bar.up));
  EXPECT_EQ(pf::FirstRowInView(list), 60 - inView - 1);
  ctl->DeleteAllItems();
  ctl->InsertItem(0, L"again");
  EXPECT_EQ(pf::FirstRowInView(list), 0) << "refilled, it opens at the top";
  // A combo's open list of many entries has a bar too, and an entry below the fold is reached with it.
  HWND combo = Item(dlg, kCombo);
  auto* cb = static_cast<CComboBox*>(CWnd::FromHandle(combo));
  for (int i = 0; i < 60; ++i) cb->AddString((L"model " + std::to_wstring(i)).c_str());
  cb->SetCurSel(0);
  Click(Center(pf::display::ComboBoxRect(combo)));
  ASSERT_EQ(Router().DroppedCombo(), combo);
  bar = pf::display::ComboDropScrollBar(combo);
  ASSERT_FALSE(pf::display::IsEmptyRect(bar.bar));
  const POINT thumb = Center(bar.thumb);
  Router().MouseDown(thumb);
  Router().MouseMove(POINT{thumb.x, bar.bar.bottom + 100});
  Router().MouseUp(POINT{thumb.x, bar.bar.bottom + 100});
  ASSERT_EQ(Router().DroppedCombo(), combo) << "scrolling keeps the list open";
  const RECT drop = pf::display::ComboDropRect(combo);
  // Eight pixels above the lower edge is the last row in view, which after scrolling to the end is
  // entry 59.
  Click(POINT{drop.left + 20, drop.bottom - 8});
  EXPECT_EQ(cb->GetCurSel(), 59);
}

TEST_F(InputMapping, TabsThatDoNotFitScrollWithArrowsAndFollowCtrlTab) {
  ProbeDialog dlg;
  Open(dlg);
  HWND tab = Item(dlg, kTab);
  auto* ctl = static_cast<CTabCtrl*>(CWnd::FromHandle(tab));
  // Together with the two tabs from Open this makes 14, so 13 is the last index.
  for (int i = 2; i < 14; ++i) ctl->InsertItem(i, (L"Component " + std::to_wstring(i)).c_str());
  RECT left{}, right{};
  pf::display::TabArrowRects(tab, &left, &right);
  ASSERT_FALSE(pf::display::IsEmptyRect(right)) << "tabs that do not fit get the arrows";
  // A tab scrolled out of view has an empty rectangle, which the test uses to tell whether a tab
  // is shown.
  EXPECT_TRUE(pf::display::IsEmptyRect(pf::display::TabItemRect(tab, 13)));
  // Twenty clicks are more than the 13 steps to the last tab, so the surplus ones must leave the
  // row at its end.
  for (int i = 0; i < 20; ++i) Click(Center(right));
  EXPECT_FALSE(pf::display::IsEmptyRect(pf::display::TabItemRect(tab, 13))) << "scrolled to the last tab";
  EXPECT_EQ(ctl->GetCurSel(), 0) << "the arrows only scroll";
  Click(Center(pf::display::TabItemRect(tab, 13)));
  EXPECT_EQ(ctl->GetCurSel(), 13);
  dlg.notes.clear();
  Router().KeyDown(VK_TAB, false, true);
  pf::test::Pump();
  EXPECT_EQ(ctl->GetCurSel(), 0) << "Ctrl+Tab goes round to the first tab";
  EXPECT_EQ(dlg.notes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  EXPECT_FALSE(pf::display::IsEmptyRect(pf::display::TabItemRect(tab, 0))) << "the row follows the current tab";
  // With Shift the order is reversed, so from tab 0 it goes round to the last one.
  Router().KeyDown(VK_TAB, true, true);
  pf::test::Pump();
  EXPECT_EQ(ctl->GetCurSel(), 13);
  Router().KeyDown(VK_LEFT);
  pf::test::Pump();
  EXPECT_EQ(ctl->GetCurSel(), 12) << "the focused tab control follows the arrow keys";
}

TEST_F(InputMapping, APromptPutsTheFocusInItsFieldWithTheTextSelectedAndGetsItBackAfterAMessage) {
  ProbeDialog dlg;
  // The answer is tied to the template id, so it can be set up before the prompt that uses it is
  // declared. It runs inside that prompt's DoModal.
  pf::test::AnswerDialog(kProbeDialog, [&](CDialog& d) {
    HWND edit = pf::test::Item(d, kEdit);
    EXPECT_EQ(pf::GetFocusWindow(), edit) << "the first field, not the first button";
    Router().Text(L"5");
    pf::test::Pump();
    EXPECT_EQ(pf::test::Text(edit), L"5") << "typing replaced the proposed number";
    // The answer has to be waiting before the message box opens, because RunMessageBox returns
    // only once it is answered.
    pf::test::AnswerMessageBox(IDOK);
    pf::RunMessageBox(&d, L"out of range", L"", MB_OK);
    EXPECT_EQ(pf::GetFocusWindow(), edit) << "the focus is back in the field";
    Router().Text(L"6");
    pf::test::Pump();
    // "56" shows that the text was not selected again after the message: the 6 is added behind the
    // 5 instead of replacing it.
    EXPECT_EQ(pf::test::Text(edit), L"56");
    d.EndDialog(IDOK);
  });
  class CPrompt : public ProbeDialog {
   public:
    BOOL OnInitDialog() override {
      ProbeDialog::OnInitDialog();
      // The proposed number is set during initialisation, so it is there to be selected when the
      // field gets the focus.
      SetDlgItemText(kEdit, L"1");
      // TRUE leaves it to the dialog to place the first focus, which is what this test is about.
      return TRUE;
    }
  } prompt;
  EXPECT_EQ(prompt.DoModal(), IDOK);
}

}  // namespace
