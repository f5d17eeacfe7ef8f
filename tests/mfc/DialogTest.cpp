// Dialogs from templates: geometry, the modal loop and its answers, dialog keys, message maps and data exchange.
#include "LayerFixture.h"

namespace {

// Opens dialogs from registered templates and runs them through DoModal, with a scripted callback
// playing the user. AnswerDialog must be called before DoModal, because DoModal blocks: the
// callback runs inside its loop once the dialog is up, and has to end the dialog. Counters and
// members of CTestDlg record which handlers ran and what the data exchange moved. Nested dialogs
// share one template id, so the answer for an inner one is registered from inside the callback of
// the outer one.
constexpr UINT kDlg = 4100;
constexpr int kEditName = 4101, kEditCount = 4102, kCheck = 4103, kRadioA = 4104, kRadioB = 4105, kCombo = 4106,
              kButton = 4107, kList = 4108, kPageEdit = 4109;

// WS_GROUP on the first radio button opens the group and on the combo box closes it, so a and b
// exclude each other and nothing else joins them. The list is made hidden by its last field.
const pf::DialogTemplateRegistration kTemplate{{kDlg,
                                                L"Test",
                                                200,
                                                100,
                                                L"MS Shell Dlg",
                                                9,
                                                WS_POPUP | WS_CAPTION,
                                                {
                                                    {pf::Ctl::Edit, kEditName, L"", 10, 10, 80, 12},
                                                    {pf::Ctl::Edit, kEditCount, L"", 10, 25, 40, 12},
                                                    {pf::Ctl::CheckBox, kCheck, L"check", 10, 40, 50, 10},
                                                    {pf::Ctl::RadioButton, kRadioA, L"a", 10, 52, 30, 10, WS_GROUP},
                                                    {pf::Ctl::RadioButton, kRadioB, L"b", 45, 52, 30, 10},
                                                    {pf::Ctl::ComboBox, kCombo, L"", 100, 10, 60, 50, WS_GROUP},
                                                    {pf::Ctl::PushButton, kButton, L"go", 100, 30, 40, 14},
                                                    {pf::Ctl::ListCtrl, kList, L"", 100, 50, 90, 40, 0, true},
                                                    {pf::Ctl::DefPushButton, IDOK, L"OK", 140, 80, 25, 14},
                                                    {pf::Ctl::PushButton, IDCANCEL, L"Cancel", 170, 80, 25, 14},
                                                }}};

// A dialog whose values all differ from zero or empty at the start, so that a transfer to the
// controls can be seen; the two flags switch on range checking and the swallowing of keys for
// single tests.
class CTestDlg : public CDialog {
 public:
  explicit CTestDlg(CWnd* parent = nullptr) : CDialog(kDlg, parent) {}

  CString m_name = L"initial";
  int m_count = 7;
  int m_check = 1;
  int m_radio = 1;
  int m_combo = 1;
  bool m_validate = false;
  bool m_swallowKeys = false;
  int m_inits = 0, m_oks = 0, m_cancels = 0, m_clicks = 0, m_nameChanges = 0;
  std::vector<UINT> m_notifyCodes;
  CListCtrl m_list;

  // The combo entries go in before the base call, because the base call moves the members into the
  // controls and m_combo = 1 can select nothing in an empty list.
  BOOL OnInitDialog() override {
    ++m_inits;
    auto* combo = static_cast<CComboBox*>(GetDlgItem(kCombo));
    combo->AddString(L"zero");
    combo->AddString(L"one");
    combo->AddString(L"two");
    return CDialog::OnInitDialog();
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, kEditName, m_name);
    DDX_Text(dx, kEditCount, m_count);
    // Stands directly after the transfer of m_count, since a range check applies to the control
    // exchanged last and a failure must point to that edit.
    if (m_validate) DDV_MinMaxInt(dx, m_count, 1, 2048);
    DDX_Check(dx, kCheck, m_check);
    DDX_Radio(dx, kRadioA, m_radio);
    DDX_CBIndex(dx, kCombo, m_combo);
    DDX_Control(dx, kList, m_list);
  }
  // TRUE means that the message is finished with, so the dialog does not turn Enter or Escape into
  // OnOK or OnCancel.
  BOOL PreTranslateMessage(MSG* msg) override {
    if (m_swallowKeys && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
      return TRUE;
    return CDialog::PreTranslateMessage(msg);
  }
  void OnOK() override {
    ++m_oks;
    CDialog::OnOK();
  }
  void OnCancel() override {
    ++m_cancels;
    CDialog::OnCancel();
  }
  void OnGo() {
    ++m_clicks;
    // A value unlike IDOK and IDCANCEL, so a caller that gets 42 knows that the dialog ended here.
    EndDialog(42);
  }
  void OnNameChange() { ++m_nameChanges; }
  // Collects the codes in order of arrival; click and double click both lead here, so the order of
  // the two can be checked.
  void OnListNotify(NMHDR* hdr, LRESULT* result) {
    m_notifyCodes.push_back(hdr->code);
    *result = 0;
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
  ON_BN_CLICKED(kButton, &CTestDlg::OnGo)
  ON_EN_CHANGE(kEditName, &CTestDlg::OnNameChange)
  ON_NOTIFY(NM_CLICK, kList, &CTestDlg::OnListNotify)
  ON_NOTIFY(NM_DBLCLK, kList, &CTestDlg::OnListNotify)
END_MESSAGE_MAP()

using DialogTest = LayerTest;

TEST_F(DialogTest, TemplateControlsGetPixelRectsByTheLayerRule) {
  pf::test::AnswerDialog(kDlg, [](CDialog& d) {
    RECT client;
    d.GetClientRect(&client);
    EXPECT_EQ(client.right, 300);   // 200 * 3 / 2
    EXPECT_EQ(client.bottom, 162);  // 100 * 13 / 8
    const auto* edit = pf::GetWindowState(pf::test::Item(d, kEditName));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->rect.left, 15);
    // The division drops the fraction: 10 * 13 / 8 is 16.25 and becomes 16. The far edges are
    // scaled from the sum of position and size, not from a scaled size.
    EXPECT_EQ(edit->rect.top, 16);
    EXPECT_EQ(edit->rect.right, 135);   // (10 + 80) * 3 / 2
    EXPECT_EQ(edit->rect.bottom, 35);   // (10 + 12) * 13 / 8
    EXPECT_TRUE(edit->IsVisible());
    EXPECT_FALSE(pf::test::Visible(pf::test::Item(d, kList)));  // made hidden
    EXPECT_EQ(pf::GetWindowState(d.m_hWnd)->text, L"Test");
    d.EndDialog(IDOK);
  });
  CTestDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The window is gone when DoModal returns, while the C++ object and its members live on and can
  // still be read.
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
  ExpectNoFailures();
}

TEST_F(DialogTest, DoModalRunsInitThenAnswerAndReturnsTheEndDialogValue) {
  CTestDlg dlg;
  pf::test::AnswerDialog(kDlg, [&](CDialog&) {
    EXPECT_EQ(dlg.m_inits, 1);
    EXPECT_TRUE(pf::test::Click(dlg, kButton));
  });
  EXPECT_EQ(dlg.DoModal(), 42);
  EXPECT_EQ(dlg.m_clicks, 1);
  ExpectNoFailures();
}

TEST_F(DialogTest, ModalWithoutAnswerFailsAtOnceWithCancel) {
  CTestDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(failures.size(), 1u);
  // The failure text names the template id, here kDlg, so one can tell which dialog had no answer.
  EXPECT_NE(failures[0].find("4100"), std::string::npos);
}

TEST_F(DialogTest, ModalLeftOpenByItsAnswerFailsInsteadOfHanging) {
  CTestDlg dlg;
  pf::test::AnswerDialog(kDlg, [](CDialog&) {});
  // The callback returned without ending the dialog. With nobody left to do so the loop could not
  // finish, so it is cancelled and one failure is reported.
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(failures.size(), 1u);
}

// Once the loops end, the open modals end from the inside out as cancelled, and one opened afterwards (by code that
// goes on after a box) ends at once without being shown.
TEST_F(DialogTest, EndingTheMessageLoopsEndsEveryModalOneOpenedLaterToo) {
  CTestDlg outer;
  CTestDlg inner(&outer);
  CTestDlg later(&outer);
  pf::test::AnswerDialog(kDlg, [&](CDialog&) {
    // Ends the loops from the innermost dialog; the outer callback then goes on, as real code does
    // after a box returns.
    pf::test::AnswerDialog(kDlg, [&](CDialog&) { pf::EndMessageLoops(0); });
    EXPECT_EQ(inner.DoModal(), IDCANCEL);
    // No answer is registered for this one. That would be a failure in normal running, so the
    // absence of failures and the zero count of inits show that it was not opened at all.
    EXPECT_EQ(later.DoModal(), IDCANCEL);
    EXPECT_EQ(later.m_inits, 0);
  });
  EXPECT_EQ(outer.DoModal(), IDCANCEL);
  EXPECT_TRUE(pf::MessageLoopsEnding());
  ExpectNoFailures();
}

TEST_F(DialogTest, OwnerIsDisabledWhileAModalRuns) {
  CTestDlg outer;
  CTestDlg inner(&outer);
  pf::test::AnswerDialog(kDlg, [&](CDialog&) {
    pf::test::AnswerDialog(kDlg, [&](CDialog& d) {
      EXPECT_FALSE(outer.IsWindowEnabled());
      // The click is turned away because the owner is disabled, so OnGo does not run and cannot
      // end the outer dialog with 42.
      EXPECT_FALSE(pf::test::Click(outer, kButton));  // out of reach behind the modal
      d.EndDialog(5);
    });
    EXPECT_EQ(inner.DoModal(), 5);
    // The owner must be usable again by the time the inner DoModal returns.
    EXPECT_TRUE(outer.IsWindowEnabled());
    outer.EndDialog(6);
  });
  EXPECT_EQ(outer.DoModal(), 6);
  ExpectNoFailures();
}

TEST_F(DialogTest, AModalOpenedFromAFocusedButtonTakesTheFocusToItsFirstTabStop) {
  CTestDlg outer;
  CTestDlg inner(&outer);
  pf::test::AnswerDialog(kDlg, [&](CDialog&) {
    // Puts the focus somewhere definite first; if it stayed on this button, keys would go to a
    // window behind the modal.
    outer.GetDlgItem(kButton)->SetFocus();
    pf::test::AnswerDialog(kDlg, [&](CDialog& d) {
      EXPECT_EQ(pf::GetFocusWindow(), d.GetDlgItem(kEditName)->GetSafeHwnd()) << "typing reaches the new dialog";
      d.EndDialog(5);
    });
    EXPECT_EQ(inner.DoModal(), 5);
    outer.EndDialog(6);
  });
  EXPECT_EQ(outer.DoModal(), 6);
  ExpectNoFailures();
}

// One key press with its expected outcome: how often OnOK and OnCancel run and what DoModal
// returns.
struct KeyCase {
  UINT vk;
  bool swallow;
  int oks, cancels;
  INT_PTR result;
};

class DialogKeys : public LayerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeys, EnterAndEscapeReachOkAndCancelUnlessSwallowed) {
  const KeyCase c = GetParam();
  CTestDlg dlg;
  dlg.m_swallowKeys = c.swallow;
  pf::test::AnswerDialog(kDlg, [&](CDialog& d) {
    EXPECT_TRUE(pf::test::Key(pf::test::Item(d, kEditName), c.vk));
    // A swallowed key leaves the dialog open, so the callback ends it with 99. That number in the
    // result proves that neither OnOK nor OnCancel closed it.
    if (!dlg.IsEnding()) d.EndDialog(99);
  });
  EXPECT_EQ(dlg.DoModal(), c.result);
  EXPECT_EQ(dlg.m_oks, c.oks);
  EXPECT_EQ(dlg.m_cancels, c.cancels);
  ExpectNoFailures();
}

// Enter passed on gives one OnOK and IDOK, Escape one OnCancel and IDCANCEL; both swallowed give
// no call and 99.
INSTANTIATE_TEST_SUITE_P(Keys, DialogKeys,
                         ::testing::Values(KeyCase{VK_RETURN, false, 1, 0, IDOK}, KeyCase{VK_ESCAPE, false, 0, 1, IDCANCEL},
                                           KeyCase{VK_RETURN, true, 0, 0, 99}, KeyCase{VK_ESCAPE, true, 0, 0, 99}));

TEST_F(DialogTest, CloseBoxEndsADialogThroughOnCancel) {
  CTestDlg dlg;
  pf::test::AnswerDialog(kDlg, [&](CDialog& d) { EXPECT_TRUE(pf::test::Close(d)); });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_cancels, 1);
}

TEST_F(DialogTest, DataExchangeRoundTrips) {
  CTestDlg dlg;
  pf::test::AnswerDialog(kDlg, [&](CDialog& d) {
    EXPECT_EQ(pf::test::Text(pf::test::Item(d, kEditName)), L"initial");
    EXPECT_EQ(pf::test::Text(pf::test::Item(d, kEditCount)), L"7");
    EXPECT_EQ(pf::test::Check(pf::test::Item(d, kCheck)), BST_CHECKED);
    EXPECT_EQ(pf::test::Check(pf::test::Item(d, kRadioB)), BST_CHECKED);
    EXPECT_EQ(pf::test::CurSel(pf::test::Item(d, kCombo)), 1);
    EXPECT_EQ(dlg.m_list.GetSafeHwnd(), pf::test::Item(d, kList));
    // DDX_Control has bound the member to the window, so looking up the id yields that very object
    // and not a wrapper around the same handle.
    EXPECT_EQ(d.GetDlgItem(kList), &dlg.m_list);
    pf::test::Type(pf::test::Item(d, kEditName), L"typed");
    // Typing replaces the old text: the field held 7 and ends as -12, not 7-12.
    pf::test::Type(pf::test::Item(d, kEditCount), L"-12");
    pf::test::Click(d, kCheck);
    pf::test::Click(d, kRadioA);
    pf::test::SelectCombo(pf::test::Item(d, kCombo), 2);
    EXPECT_EQ(pf::test::Check(pf::test::Item(d, kRadioB)), BST_UNCHECKED);  // one of a group
    // OK copies the controls back into the members, which is why they are compared after DoModal
    // and not here.
    pf::test::Click(d, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_name, L"typed");
  EXPECT_EQ(dlg.m_count, -12);
  EXPECT_EQ(dlg.m_check, 0);
  EXPECT_EQ(dlg.m_radio, 0);
  EXPECT_EQ(dlg.m_combo, 2);
  // Five typed letters alone would give 5; setting the initial text adds at least one more.
  EXPECT_GT(dlg.m_nameChanges, 5);  // the initial text and each typed character
  ExpectNoFailures();
}

TEST_F(DialogTest, FailedRangeCheckShowsTheRangeMessageAndKeepsTheDialogOpen) {
  // The message box takes its caption from the application object, so one has to exist while the
  // dialog runs.
  CWinApp app(L"Upvanta");
  CTestDlg dlg;
  dlg.m_validate = true;
  pf::test::AnswerMessageBox(IDOK);
  pf::test::AnswerDialog(kDlg, [&](CDialog& d) {
    pf::test::Type(pf::test::Item(d, kEditCount), L"4096");
    EXPECT_FALSE(d.UpdateData(TRUE));
    // The default OnOK validates first and gives up when that fails: OnOK runs, but the dialog
    // does not begin to end.
    pf::test::Click(d, IDOK);  // refused by the same check: still open
    EXPECT_FALSE(dlg.IsEnding());
    pf::test::Type(pf::test::Item(d, kEditCount), L"2048");
    pf::test::Click(d, IDOK);
  });
  // Covers the second refusal; it is in place in time because the callback above does not run
  // until DoModal.
  pf::test::AnswerAllMessageBoxes(IDOK);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_count, 2048);
  const auto& boxes = pf::test::MessageBoxes();
  // One box from the direct UpdateData and one from the refused OK; 2048 is the upper limit itself
  // and passes without a box.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, L"Upvanta");
  EXPECT_NE(boxes[0].text.find(L"2048"), std::wstring::npos);
  ExpectNoFailures();
}

TEST_F(DialogTest, NotificationsReachTheParentsMessageMap) {
  CTestDlg dlg;
  pf::test::AnswerDialog(kDlg, [&](CDialog& d) {
    // The template makes the list hidden, and a hidden control takes no input.
    dlg.m_list.ShowWindow(SW_SHOW);
    dlg.m_list.InsertColumn(0, L"c", LVCFMT_LEFT, 50);
    dlg.m_list.InsertItem(0, L"row");
    EXPECT_TRUE(pf::test::ClickRow(dlg.m_list, 0));
    EXPECT_TRUE(pf::test::ClickRow(dlg.m_list, 0, NM_DBLCLK));
    EXPECT_EQ(dlg.m_list.GetItemState(0, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    d.EndDialog(IDOK);
  });
  dlg.DoModal();
  // A double click begins with a plain click, so two actions give three codes.
  EXPECT_EQ(dlg.m_notifyCodes, (std::vector<UINT>{NM_CLICK, NM_CLICK, NM_DBLCLK}));
  ExpectNoFailures();
}

TEST_F(DialogTest, ModelessChildDialogLivesInItsParentUntilDestroyed) {
  constexpr UINT kPage = 4200;
  static const pf::DialogTemplateRegistration page{
      {kPage, L"", 100, 50, L"MS Shell Dlg", 9, WS_CHILD, {{pf::Ctl::Edit, kPageEdit, L"", 5, 5, 50, 12}}}};
  CTestDlg host;
  pf::test::AnswerDialog(kDlg, [&](CDialog& d) {
    auto* child = new CDialog;
    ASSERT_TRUE(child->Create(kPage, &d));
    EXPECT_EQ(child->GetParent(), &d);
    EXPECT_FALSE(child->IsWindowVisible());  // a page is shown by its owner
    child->MoveWindow(10, 20, 150, 80);
    RECT r;
    // The rectangle comes in screen coordinates and must be converted before it can be compared
    // with the position given to MoveWindow.
    child->GetWindowRect(&r);
    d.ScreenToClient(&r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    child->DestroyWindow();
    EXPECT_FALSE(IsWindow(pf::test::Item(d, kPageEdit)));
    // Destroying the window does not delete this object; the test made it with new and has to free
    // it, after the window is gone.
    delete child;
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(host.DoModal(), IDOK);
  ExpectNoFailures();
}

// An id can have a template for any class and further ones tied to a class name. The lookup
// prefers the match by name and falls back to the general one: COther has none of its own and gets
// "shared", as does a dialog with no class name set.
TEST_F(DialogTest, TwoClassesSharingAnIdEachGetTheirOwnTemplate) {
  constexpr UINT kShared = 4300;
  constexpr int kFirstOnly = 4301, kSecondOnly = 4302;
  static const pf::DialogTemplateRegistration shared{
      {kShared, L"shared", 100, 50, L"MS Shell Dlg", 9, WS_POPUP, {{pf::Ctl::Static, kButton, L"", 5, 5, 50, 12}}}};
  static const pf::DialogTemplateRegistration first{
      {kShared, L"first", 100, 50, L"MS Shell Dlg", 9, WS_POPUP, {{pf::Ctl::Edit, kFirstOnly, L"", 5, 5, 50, 12}}},
      "CFirst"};
  static const pf::DialogTemplateRegistration second{
      {kShared, L"second", 100, 50, L"MS Shell Dlg", 9, WS_POPUP, {{pf::Ctl::Edit, kSecondOnly, L"", 5, 5, 50, 12}}},
      "CSecond"};
  const struct {
    const char* dialogClass;
    const wchar_t* caption;
    int control;
  } cases[] = {{"CFirst", L"first", kFirstOnly}, {"CSecond", L"second", kSecondOnly}, {"COther", L"shared", kButton},
               {nullptr, L"shared", kButton}};
  for (const auto& c : cases) {
    CDialog dlg(kShared);
    // The name has to be set before DoModal, which is when the template is turned into a window.
    if (c.dialogClass) dlg.SetTemplateClass(c.dialogClass);
    pf::test::AnswerDialog(kShared, [&](CDialog& d) {
      EXPECT_EQ(pf::test::Text(d.GetSafeHwnd()), c.caption);
      EXPECT_NE(pf::test::Item(d, c.control), nullptr);
      d.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
  }
  ExpectNoFailures();
}

}  // namespace
