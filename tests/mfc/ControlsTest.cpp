// Controls on the tree: list check veto, tab veto, custom draw, colours, edits, trees and date pickers.
#include "LayerFixture.h"

namespace {

// Creates a page of common controls whose parent answers their notifications, then drives the
// controls both as a user would, through pf::test, and as a program would, through their own
// setters. The parent's flags decide whether a check or tab change is refused, and its counters
// and the m_changed list record what got through. Comparing the two routes shows which changes
// notify the parent and which are silent.
constexpr UINT kPage = 4300;
constexpr int kList = 4301, kTab = 4302, kTree = 4303, kDate = 4304, kStatic = 4305, kEdit = 4306;

const pf::DialogTemplateRegistration kTemplate{{kPage,
                                                L"",
                                                300,
                                                200,
                                                L"MS Shell Dlg",
                                                9,
                                                WS_CHILD | WS_VISIBLE,
                                                {
                                                    {pf::Ctl::ListCtrl, kList, L"", 5, 5, 200, 60},
                                                    {pf::Ctl::TabCtrl, kTab, L"", 5, 70, 200, 30},
                                                    {pf::Ctl::TreeCtrl, kTree, L"", 5, 105, 100, 60},
                                                    {pf::Ctl::DateTime, kDate, L"", 110, 105, 60, 12},
                                                    {pf::Ctl::Static, kStatic, L"tip", 110, 125, 60, 10},
                                                    {pf::Ctl::Edit, kEdit, L"", 110, 140, 60, 12, ES_PASSWORD},
                                                }}};

// A page that keeps checked rows unless allowed, refuses tab changes while busy, and colours cells.
class CPage : public CDialog {
 public:
  CListCtrl m_list;
  CTabCtrl m_tab;
  CTreeCtrl m_tree;
  CDateTimeCtrl m_date;
  bool m_lockChecks = false;
  bool m_busy = false;
  // Row and new check state of the accepted changes, in order; a refused change leaves no entry.
  std::vector<std::pair<int, bool>> m_changed;
  int m_tabChanges = 0, m_treeChanges = 0, m_dateChanges = 0;

  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, kList, m_list);
    DDX_Control(dx, kTab, m_tab);
    DDX_Control(dx, kTree, m_tree);
    DDX_Control(dx, kDate, m_date);
  }
  // A result of 1 refuses the change. The check mark is kept in the state image bits, 1 for clear
  // and 2 for checked, so XOR of old and new is non-zero when the mark changes; a change of
  // selection leaves these bits alone and passes even when checks are locked.
  void OnItemChanging(NMHDR* hdr, LRESULT* result) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
    *result = (m_lockChecks && (nm->uNewState ^ nm->uOldState) & LVIS_STATEIMAGEMASK) ? 1 : 0;
  }
  // Uses the same XOR to pass over changes of selection or focus; state image 2 is the checked
  // box.
  void OnItemChanged(NMHDR* hdr, LRESULT*) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
    if ((nm->uNewState ^ nm->uOldState) & LVIS_STATEIMAGEMASK)
      m_changed.emplace_back(nm->iItem, (nm->uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2));
  }
  // Custom draw goes down in stages, and each answer asks for the next: the list stage asks for
  // rows, the row stage for cells. Without either answer the cell stage, where the colours are
  // set, would not come.
  void OnCustomDraw(NMHDR* hdr, LRESULT* result) {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
    switch (cd->nmcd.dwDrawStage) {
      case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; break;
      case CDDS_ITEMPREPAINT: *result = CDRF_NOTIFYSUBITEMDRAW; break;
      case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        // Text colour depends on the column and background on the row: cell (1, 0) is black on
        // 0xC8FFFF. A COLORREF holds blue in its high byte, so this is a light yellow.
        cd->clrText = cd->iSubItem == 1 ? RGB(255, 0, 0) : RGB(0, 0, 0);
        cd->clrTextBk = cd->nmcd.dwItemSpec == 1 ? 0xC8FFFF : 0xFFFFFF;
        *result = CDRF_DODEFAULT;
        break;
      default: *result = CDRF_DODEFAULT;
    }
  }
  // Asked before the selection moves; 1 keeps the old tab, and OnTabChange is then not called.
  void OnTabChanging(NMHDR*, LRESULT* result) { *result = m_busy ? 1 : 0; }
  void OnTabChange(NMHDR*, LRESULT*) { ++m_tabChanges; }
  void OnTreeChanged(NMHDR*, LRESULT*) { ++m_treeChanges; }
  void OnDateChange(NMHDR*, LRESULT*) { ++m_dateChanges; }
  // The colour is set on the device context, so it takes effect although no brush is returned. The
  // id check limits it to one control, since other controls can send CTLCOLOR_STATIC too.
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_STATIC && wnd->GetDlgCtrlID() == kStatic) dc->SetTextColor(RGB(255, 0, 0));
    return nullptr;
  }

  DECLARE_MESSAGE_MAP()
};

// Entries match on the notification code and the control id together, so the handlers need not
// check which control sent the message.
BEGIN_MESSAGE_MAP(CPage, CDialog)
  ON_NOTIFY(LVN_ITEMCHANGING, kList, &CPage::OnItemChanging)
  ON_NOTIFY(LVN_ITEMCHANGED, kList, &CPage::OnItemChanged)
  ON_NOTIFY(NM_CUSTOMDRAW, kList, &CPage::OnCustomDraw)
  ON_NOTIFY(TCN_SELCHANGING, kTab, &CPage::OnTabChanging)
  ON_NOTIFY(TCN_SELCHANGE, kTab, &CPage::OnTabChange)
  ON_NOTIFY(TVN_SELCHANGED, kTree, &CPage::OnTreeChanged)
  ON_NOTIFY(DTN_DATETIMECHANGE, kDate, &CPage::OnDateChange)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class ControlsTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    ASSERT_TRUE(page.Create(kPage));
    // Switches the check boxes on before rows exist, so the rows can be ticked by the tests below.
    page.m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    page.m_list.InsertColumn(0, L"A", LVCFMT_LEFT, 100);
    page.m_list.InsertColumn(1, L"B", LVCFMT_LEFT, 100);
    for (int i = 0; i < 3; ++i) {
      page.m_list.InsertItem(i, L"row");
      page.m_list.SetItemText(i, 1, std::to_wstring(i).c_str());
    }
  }
  void TearDown() override {
    page.DestroyWindow();
    LayerTest::TearDown();
  }
  CPage page;
};

TEST_F(ControlsTest, CheckToggleIsRefusedWhenTheParentVetoes) {
  EXPECT_TRUE(pf::test::ToggleCheck(page.m_list, 1));
  EXPECT_TRUE(page.m_list.GetCheck(1));
  page.m_lockChecks = true;
  // The result tells that the click reached the list, not that the mark changed: it is true here
  // although the parent refuses.
  EXPECT_TRUE(pf::test::ToggleCheck(page.m_list, 1));
  EXPECT_TRUE(page.m_list.GetCheck(1));  // the veto keeps the mark
  page.m_list.SetCheck(2, TRUE);         // a program's change is asked too
  EXPECT_FALSE(page.m_list.GetCheck(2));
  page.m_lockChecks = false;
  page.m_list.SetCheck(1, FALSE);
  // Four changes were tried and two recorded. The refused ones, clearing row 1 and checking row 2,
  // did not reach OnItemChanged.
  EXPECT_EQ(page.m_changed, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}}));
}

TEST_F(ControlsTest, TabChangeByInputCanBeRefused) {
  page.m_tab.InsertItem(TCIF_TEXT | TCIF_PARAM, 0, L"one", 0, 100);
  page.m_tab.InsertItem(TCIF_TEXT | TCIF_PARAM, 1, L"two", 0, 200);
  // The first tab inserted becomes the selected one without a call to SetCurSel.
  EXPECT_EQ(page.m_tab.GetCurSel(), 0);
  page.m_busy = true;
  pf::test::SelectTab(page.m_tab, 1);
  EXPECT_EQ(page.m_tab.GetCurSel(), 0);
  EXPECT_EQ(page.m_tabChanges, 0);
  page.m_busy = false;
  pf::test::SelectTab(page.m_tab, 1);
  EXPECT_EQ(page.m_tab.GetCurSel(), 1);
  EXPECT_EQ(page.m_tabChanges, 1);
  page.m_tab.SetCurSel(0);  // no notification for the program's own change
  EXPECT_EQ(page.m_tabChanges, 1);
  TCITEM item;
  // The mask names the fields GetItem is to fill; here it is the value stored with the tab.
  item.mask = TCIF_PARAM;
  ASSERT_TRUE(page.m_tab.GetItem(1, &item));
  EXPECT_EQ(item.lParam, 200);
}

TEST_F(ControlsTest, CustomDrawGivesPerCellColours) {
  EXPECT_EQ(pf::test::CellColor(page.m_list, 0, 1).text, RGB(255, 0, 0));
  EXPECT_EQ(pf::test::CellColor(page.m_list, 0, 0).text, RGB(0, 0, 0));
  EXPECT_EQ(pf::test::CellColor(page.m_list, 1, 0).back, 0xC8FFFFu);
  EXPECT_EQ(pf::test::CellColor(page.m_list, 2, 0).back, 0xFFFFFFu);
}

TEST_F(ControlsTest, StaticTextColourComesFromTheParent) {
  EXPECT_EQ(pf::test::TextColor(pf::test::Item(page, kStatic)), RGB(255, 0, 0));
  EXPECT_FALSE(pf::QueryControlColors(pf::test::Item(page, kEdit)).textSet);
}

TEST_F(ControlsTest, ListColumnsFillTheHeaderAndRowsShowAScrollBarWhenTheyOverflow) {
  RECT r;
  page.m_list.GetClientRect(&r);
  page.m_list.SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER);
  // The last column takes the width that is left: the client width less 4 and less the 100 of
  // column 0.
  EXPECT_EQ(page.m_list.GetColumnWidth(1), r.right - 4 - 100);
  EXPECT_FALSE(page.m_list.GetStyle() & WS_VSCROLL);
  for (int i = 0; i < 10; ++i) {
    const int row = page.m_list.InsertItem(page.m_list.GetItemCount(), L"more");
    // Called for each new row as a log would do, yet the list must still open at row 0, as checked
    // below.
    page.m_list.EnsureVisible(row, FALSE);
  }
  EXPECT_TRUE(page.m_list.GetStyle() & WS_VSCROLL);
  EXPECT_EQ(page.m_list.GetTopIndex(), 0) << "a list filled row by row opens at its first row";
  page.m_list.EnsureVisible(11, FALSE);
  // The list now has 13 rows, and row 11 must become the last one in view: if five rows fitted,
  // the top would be 11 - 5 + 1 = 7, showing rows 7 to 11.
  EXPECT_EQ(page.m_list.GetTopIndex(), 11 - page.m_list.GetCountPerPage() + 1);
  page.m_list.DeleteAllItems();
  EXPECT_FALSE(page.m_list.GetStyle() & WS_VSCROLL);
}

TEST_F(ControlsTest, EditLimitAndReadOnlyApplyToTyping) {
  // The cast rests on the template, which makes this id an Edit; GetDlgItem itself gives a plain
  // CWnd.
  auto* edit = static_cast<CEdit*>(page.GetDlgItem(kEdit));
  EXPECT_TRUE(edit->GetStyle() & ES_PASSWORD);
  edit->SetLimitText(3);
  pf::test::Type(*edit, L"abcdef");
  EXPECT_EQ(pf::test::Text(*edit), L"abc");
  edit->SetWindowText(L"longer than three");  // the limit is for typing only
  edit->SetReadOnly(TRUE);
  // Read-only blocks the typed character, while SetWindowText above was free of the limit of 3.
  pf::test::Char(*edit, L'x');
  EXPECT_EQ(pf::test::Text(*edit), L"longer than three");
}

TEST_F(ControlsTest, TreeItemsAndSelection) {
  HTREEITEM group = page.m_tree.InsertItem(L"group");
  HTREEITEM a = page.m_tree.InsertItem(L"a", group);
  HTREEITEM b = page.m_tree.InsertItem(L"b", group);
  EXPECT_EQ(page.m_tree.GetChildItem(group), a);
  EXPECT_EQ(page.m_tree.GetNextSiblingItem(a), b);
  EXPECT_EQ(page.m_tree.GetParentItem(b), group);
  EXPECT_TRUE(pf::test::SelectTreeItem(page.m_tree, b));
  EXPECT_EQ(page.m_tree.GetSelectedItem(), b);
  EXPECT_EQ(page.m_tree.GetItemText(page.m_tree.GetSelectedItem()), L"b");
  EXPECT_EQ(page.m_treeChanges, 1);
  page.m_tree.DeleteAllItems();
  // Deleting the items also drops the selection, so no handle to a deleted item is returned.
  EXPECT_EQ(page.m_tree.GetSelectedItem(), nullptr);
}

TEST_F(ControlsTest, DatePickerRefusesImpossibleDates) {
  page.m_date.SetFormat(L"yyyy-MM-dd");
  // The third field is the day of the week, so this is 29 February 2024, a date that exists only
  // in a leap year.
  SYSTEMTIME good{2024, 2, 0, 29, 0, 0, 0, 0};
  EXPECT_TRUE(page.m_date.SetTime(&good));
  SYSTEMTIME zero{};
  // Month 0 and day 0 are no date; the refusal leaves the earlier one in place, as GetTime shows.
  EXPECT_FALSE(page.m_date.SetTime(&zero));
  CTime t;
  page.m_date.GetTime(t);
  EXPECT_EQ(t.GetYear(), 2024);
  EXPECT_EQ(t.GetDay(), 29);
  SYSTEMTIME picked{2025, 3, 0, 1, 0, 0, 0, 0};
  EXPECT_TRUE(pf::test::PickDate(page.m_date, picked));
  // One notification for the user's pick; the two SetTime calls above sent none.
  EXPECT_EQ(page.m_dateChanges, 1);
}

TEST_F(ControlsTest, HiddenOrDisabledControlsTakeNoInput) {
  page.m_list.EnableWindow(FALSE);
  EXPECT_FALSE(pf::test::ToggleCheck(page.m_list, 0));
  page.m_list.EnableWindow(TRUE);
  // Hides the page and not the list: a control is out of reach when its parent is hidden, even if
  // it is enabled itself.
  page.ShowWindow(SW_HIDE);
  EXPECT_FALSE(pf::test::ToggleCheck(page.m_list, 0));
  EXPECT_FALSE(page.m_list.GetCheck(0));
}

}  // namespace

namespace {

// The slashes are swapped for a text that starts with a single backslash and has no line break;
// the other cases come back unchanged.
TEST(TextAsShown, AWholePathOfTheSystemsFormIsShownWithSlashes) {
  const struct {
    const wchar_t* text;
    const wchar_t* shown;
  } cases[] = {
      {L"\\tmp\\packs\\Dovra-1.05.fw", L"/tmp/packs/Dovra-1.05.fw"},
      {L"HDMI\\DP", L"HDMI\\DP"},                // not a path from the root
      {L"\\\\server\\share", L"\\\\server\\share"},  // a network name stays as it is
      {L"\\tmp\\a\nsaved", L"\\tmp\\a\nsaved"},    // a message that holds a path is not one
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(pf::TextAsShown(c.text), c.shown) << c.text;
}

}  // namespace
