// The change marks a display watches instead of the tree: every setter that changes what is drawn counts one, a
// setter that leaves the value as it was counts none, and windows made or destroyed and menus count too.
#include "LayerFixture.h"
#include "mfc/WindowTree.h"

#include <functional>

namespace {

// Builds one page with a control of several kinds plus a menu, then runs small changes against it
// while watching the counter pf::TreeChanges. A test reads the counter, makes the change and reads
// it again; a rise means that a display would redraw. The page, the controls and the menu are
// shared by the rows of a table, so a row acts on what the rows before it left behind.
constexpr UINT kPage = 4400;
constexpr int kList = 4401, kCombo = 4402, kTab = 4403, kTree = 4404, kText = 4405, kCheck = 4406;

const pf::DialogTemplateRegistration kTemplate{{kPage,
                                                L"",
                                                300,
                                                200,
                                                L"MS Shell Dlg",
                                                9,
                                                WS_CHILD | WS_VISIBLE,
                                                {
                                                    {pf::Ctl::ListCtrl, kList, L"", 5, 5, 200, 60},
                                                    {pf::Ctl::ComboBox, kCombo, L"", 5, 70, 100, 60},
                                                    {pf::Ctl::TabCtrl, kTab, L"", 110, 70, 100, 30},
                                                    {pf::Ctl::TreeCtrl, kTree, L"", 5, 105, 100, 60},
                                                    {pf::Ctl::Static, kText, L"tip", 110, 125, 60, 10},
                                                    {pf::Ctl::CheckBox, kCheck, L"check", 110, 140, 60, 10},
                                                }}};

class ChangeMarksTest : public LayerTest {
 protected:
  // Gives the controls enough content for a later setter to make a real difference: a second combo
  // entry and a second tab to select, a cell in column 1 to fill, and a leaf below the root so
  // that expanding has an effect.
  void SetUp() override {
    LayerTest::SetUp();
    ASSERT_TRUE(page.Create(kPage));
    // Attaches the member object to the control that the template made, so it has to come after
    // Create.
    list.SubclassDlgItem(kList, &page);
    combo.SubclassDlgItem(kCombo, &page);
    tab.SubclassDlgItem(kTab, &page);
    tree.SubclassDlgItem(kTree, &page);
    list.InsertColumn(0, L"A", LVCFMT_LEFT, 100);
    list.InsertColumn(1, L"B", LVCFMT_LEFT, 100);
    list.InsertItem(0, L"row");
    combo.AddString(L"one");
    combo.AddString(L"two");
    tab.InsertItem(0, L"one");
    tab.InsertItem(1, L"two");
    root = tree.InsertItem(L"root");
    tree.InsertItem(L"leaf", root);
    menu.CreateMenu();
    menu.AppendMenu(MF_STRING, 7, L"item");
  }
  void TearDown() override {
    // The menu belongs to no window, so destroying the page would not free it.
    menu.DestroyMenu();
    page.DestroyWindow();
    LayerTest::TearDown();
  }
  // Dereferences the result at once, so the id must belong to a control that still exists.
  CWnd& Item(int id) { return *page.GetDlgItem(id); }

  CDialog page;
  CListCtrl list;
  CComboBox combo;
  CTabCtrl tab;
  CTreeCtrl tree;
  CMenu menu;
  HTREEITEM root = nullptr;
};

TEST_F(ChangeMarksTest, ASetterMarksAChangeOnceAndTheSameValueAgainMarksNothing) {
  struct Setter {
    const char* name;
    std::function<void()> set;
  };
  // The order counts where two rows touch one value: clearing the combo selection is a change
  // because the row before it selected entry 1.
  const Setter setters[] = {
      {"window text", [&] { Item(kText).SetWindowText(L"new tip"); }},
      {"check", [&] { page.CheckDlgButton(kCheck, BST_CHECKED); }},
      {"shown", [&] { Item(kText).ShowWindow(SW_HIDE); }},
      {"enabled", [&] { Item(kText).EnableWindow(FALSE); }},
      {"place", [&] { Item(kText).MoveWindow(10, 10, 50, 12); }},
      {"style", [&] { Item(kText).ModifyStyle(0, WS_BORDER); }},
      {"list cell", [&] { list.SetItemText(0, 1, L"cell"); }},
      {"list check", [&] { list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED); }},
      {"combo selection", [&] { combo.SetCurSel(1); }},
      {"combo selection cleared", [&] { combo.SetCurSel(-1); }},
      {"tab", [&] { tab.SetCurSel(1); }},
      {"tree selection", [&] { tree.SelectItem(root); }},
      {"tree text", [&] { tree.SetItemText(root, L"renamed"); }},
      {"tree expanded", [&] { tree.Expand(root, TVE_EXPAND); }},
      {"menu item grayed", [&] { menu.EnableMenuItem(7, MF_GRAYED); }},
      {"menu item checked", [&] { menu.CheckMenuItem(7, MF_CHECKED); }},
  };
  for (const Setter& s : setters) {
    const uint64_t before = pf::TreeChanges();
    s.set();
    EXPECT_GT(pf::TreeChanges(), before) << s.name << ": a change is marked";
    // Taken anew after the first call, so the second check sees the repeat alone, however far the
    // first call moved the counter.
    const uint64_t after = pf::TreeChanges();
    s.set();
    EXPECT_EQ(pf::TreeChanges(), after) << s.name << ": the same value again marks nothing";
  }
}

TEST_F(ChangeMarksTest, WindowsMadeOrDestroyedAndMenusChangedAreMarked) {
  // The order matters: item 8 must be appended before it can be renamed and deleted, and the text
  // control is destroyed last because Item(kText) has nothing to return afterwards.
  const std::function<void()> changes[] = {
      [&] { list.InsertItem(1, L"more"); },
      [&] { tree.InsertItem(L"another", root); },
      [&] { menu.AppendMenu(MF_STRING, 8, L"more"); },
      [&] { menu.ModifyMenu(8, MF_BYCOMMAND | MF_STRING, 8, L"renamed"); },
      [&] { menu.DeleteMenu(8, MF_BYCOMMAND); },
      [&] { Item(kText).DestroyWindow(); },
  };
  for (const auto& change : changes) {
    const uint64_t before = pf::TreeChanges();
    change();
    EXPECT_GT(pf::TreeChanges(), before);
  }
  // Read before the dialog is created, so the check covers the creation and not the destruction
  // below.
  const uint64_t before = pf::TreeChanges();
  CDialog other;
  ASSERT_TRUE(other.Create(kPage));
  EXPECT_GT(pf::TreeChanges(), before) << "a new window";
  other.DestroyWindow();
}

}  // namespace
