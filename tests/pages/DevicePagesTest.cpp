// The device pages' shared helpers and what the main window asks of each page: bounded texts, single check mark,
// view resets and the receiving-card columns by mode.
#include "core/LibTranslate.h"
#include "pages/PageHelpers.h"
#include "devices/fiber/PanflashFiberTab.h"
#include "devices/funcards/PanflashFunCardTab.h"
#include "devices/receivers/PanflashRcvTab.h"
#include "devices/receivers/resource.h"
#include "mfc/TestDriver.h"

#include <gtest/gtest.h>

#include <cstring>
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

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drv::Reset();
    drv::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
  }
  void TearDown() override { drv::Reset(); }
};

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

TEST_F(PageTest, ResetViewsEmptyTheListsAndDisableTheActions) {
  CPanflashFunCardTab funCards;
  ASSERT_TRUE(funCards.Create(IDD_FUNCARD_TAB, nullptr));
  HWND funList = drv::Item(funCards, IDC_FUNCARD_LIST);
  CListCtrl* list = static_cast<CListCtrl*>(CWnd::FromHandle(funList));
  list->InsertItem(0, L"card");
  ::EnableWindow(drv::Item(funCards, IDC_FUNCARD_UPGRADE), TRUE);
  funCards.ResetView();
  EXPECT_EQ(drv::ListRows(funList), 0);
  EXPECT_FALSE(drv::Enabled(drv::Item(funCards, IDC_FUNCARD_UPGRADE)));
  EXPECT_FALSE(drv::Enabled(drv::Item(funCards, IDC_FUNCARD_SELECT_ALL)));
  EXPECT_TRUE(drv::Enabled(drv::Item(funCards, IDC_FUNCARD_DETECT)));

  CPanflashFiberTab fiber;
  ASSERT_TRUE(fiber.Create(IDD_FIBER_TAB, nullptr));
  fiber.SetDlgItemText(IDC_FIBER_STATUS, L"busy");
  fiber.SetDlgItemText(IDC_FIBER_VERSIONS, L"1.0");
  ::EnableWindow(drv::Item(fiber, IDC_FIBER_DETECT), TRUE);
  fiber.ResetView();
  for (int id : {IDC_FIBER_UPGRADE, IDC_FIBER_CLEAR_COUNTERS, IDC_FIBER_SELECT_ALL})
    EXPECT_FALSE(drv::Enabled(drv::Item(fiber, id))) << id;
  EXPECT_TRUE(drv::Enabled(drv::Item(fiber, IDC_FIBER_DETECT))) << "a reset leaves detection possible";
  EXPECT_EQ(drv::Text(drv::Item(fiber, IDC_FIBER_STATUS)), L"");
  EXPECT_EQ(drv::Text(drv::Item(fiber, IDC_FIBER_VERSIONS)), L"");
  EXPECT_EQ(fiber.GetMainWindow(), nullptr) << "not inside a main window";
  funCards.DestroyWindow();
  fiber.DestroyWindow();
}

}  // namespace
