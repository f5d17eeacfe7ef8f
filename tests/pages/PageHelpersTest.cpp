// The helpers every page shares: bounded texts of device records and the single check mark of a list.
#include "PageFixture.h"
#include "pages/PageHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drv = pf::test;

namespace {

constexpr UINT kListDialog = 0x7E10;
constexpr int kList = 100;
const pf::DialogTemplateRegistration kListTemplate{{kListDialog, L"list", 200, 100, L"MS Shell Dlg", 9,
                                                    WS_POPUP | WS_CAPTION,
                                                    {{pf::Ctl::ListCtrl, kList, L"", 4, 4, 190, 90, LVS_REPORT}}}};

TEST(AnsiToCString, StopsAtTheFirstZeroOrTheFieldEnd) {
  // A full 16-byte field is not terminated; what follows it in the record must not leak in.
  const char record[] = "ABCDEFGHIJKLMNOPtrailing bytes";
  EXPECT_EQ(AnsiToCString(record, 16).str(), L"ABCDEFGHIJKLMNOP");
  EXPECT_EQ(Utf8FieldToCString(record, 16).str(), L"ABCDEFGHIJKLMNOP");
  const char shortName[16] = {'B', 'o', 'x', 0, 'X', 'Y'};
  EXPECT_EQ(AnsiToCString(shortName, 16).str(), L"Box");
  EXPECT_EQ(AnsiToCString(nullptr, 16).str(), L"");
  EXPECT_EQ(Utf8FieldToCString(nullptr, 256).str(), L"");
  EXPECT_EQ(AnsiToCString(record, 0).str(), L"");
  EXPECT_EQ(AnsiToCString(record, -5).str(), L"");
}

TEST(AnsiToCString, DecodesUtf8AndSurvivesACharacterCutByTheFieldEnd) {
  const char hall[] = "\xE5\xA4\xA7\xE5\x8E\x85";  // two three-byte characters
  EXPECT_EQ(Utf8FieldToCString(hall, 6).str(), L"\u5927\u5385");
  CString cut = Utf8FieldToCString(hall, 4);  // the second character loses two bytes
  ASSERT_FALSE(cut.IsEmpty());
  EXPECT_EQ(cut.str().substr(0, 1), L"\u5927");
}

using PageTest = page_test::LoosePageTest;

TEST_F(PageTest, CheckOnlyRowLeavesOnlyThatRowChecked) {
  CDialog dialog;
  ASSERT_TRUE(dialog.Create(kListDialog));
  CListCtrl list;
  list.SubclassDlgItem(kList, &dialog);
  list.SetExtendedStyle(LVS_EX_CHECKBOXES);
  list.InsertColumn(0, L"c", LVCFMT_LEFT, 50);
  for (int i = 0; i < 4; ++i) list.InsertItem(i, L"row");
  auto checks = [&] {
    std::vector<bool> v;
    for (int i = 0; i < 4; ++i) v.push_back(list.GetCheck(i) != 0);
    return v;
  };
  for (int i = 0; i < 4; ++i) list.SetCheck(i, TRUE);
  CheckOnlyRow(&list, 2);
  EXPECT_EQ(checks(), (std::vector<bool>{false, false, true, false}));
  // The given row is not checked by it when it was not.
  list.SetCheck(0, TRUE);
  list.SetCheck(2, FALSE);
  CheckOnlyRow(&list, 2);
  EXPECT_EQ(checks(), (std::vector<bool>{false, false, false, false}));
  // A row outside the list unchecks every row; a null list is no error.
  list.SetCheck(1, TRUE);
  list.SetCheck(3, TRUE);
  CheckOnlyRow(&list, -1);
  EXPECT_EQ(checks(), (std::vector<bool>{false, false, false, false}));
  CheckOnlyRow(nullptr, 0);
}

}  // namespace
