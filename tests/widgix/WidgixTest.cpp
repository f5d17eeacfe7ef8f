// The UI library: message boxes, the language of their buttons, the number edit and the display ratio.
#include "mfc/Afx.h"
#include "mfc/Clipboard.h"
#include "mfc/MessageBoxDlg.h"
#include "mfc/TestDriver.h"
#include "widgix/DisplayRatioDlg.h"
#include "widgix/NumberEdit.h"
#include "widgix/Widgix.h"
#include "win32/CodePage.h"

#include <gtest/gtest.h>

namespace {

// Failures of the UI driver are collected instead of failing the test at once, so a test can
// expect one as well as expect none. The handler captures the fixture, which is why the driver is
// reset in TearDown, while the fixture still exists.
class WidgixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::UseVirtualTime();
    pf::test::Reset();
    pf::test::SetFailureHandler([this](const std::string& what) { failures.push_back(what); });
  }
  void TearDown() override {
    pf::test::Reset();
    pf::UseRealTime();
  }
  std::vector<std::string> failures;
};

TEST_F(WidgixTest, MsgBoxRecordsItsTextsAndReturnsTheAnswer) {
  // The answer has to be queued first, because MsgBox returns only once the box has been answered.
  pf::test::AnswerMessageBox(IDNO);
  EXPECT_EQ(MsgBox(nullptr, L"Replace?", L"Title", MB_YESNO | MB_ICONQUESTION, 0, 5, nullptr, nullptr), IDNO);
  pf::test::AnswerMessageBox(IDOK);
  EXPECT_EQ(MsgBox(nullptr, L"Done", L"Title", MB_ICONINFORMATION, 0, 5, nullptr, nullptr), IDOK);
  const auto& boxes = pf::test::MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, L"Replace?");
  EXPECT_EQ(boxes[0].caption, L"Title");
  // 36 is MB_YESNO (4) plus MB_ICONQUESTION (32); 64 is MB_ICONINFORMATION with the default OK
  // button, which adds 0.
  EXPECT_EQ(boxes[0].style, 36u);
  EXPECT_EQ(boxes[1].style, 64u);
  EXPECT_TRUE(failures.empty());
}

TEST_F(WidgixTest, UnansweredMsgBoxFailsAndIsStillRecorded) {
  // The result is IDCANCEL although the box has just an OK button, so it cannot be mistaken for a
  // real answer.
  EXPECT_EQ(MsgBox(nullptr, L"Nobody answers", L"T", MB_OK), IDCANCEL);
  EXPECT_EQ(failures.size(), 1u);
  EXPECT_EQ(pf::test::MessageBoxes().size(), 1u);
}

TEST_F(WidgixTest, ButtonTextsFollowTheLanguage) {
  struct Case {
    int language;
    const wchar_t* yes;
    const wchar_t* no;
  };
  // Language 3 gives English; 1 and 0 both give Chinese texts.
  for (const Case& c : {Case{3, L"Yes", L"No"}, Case{1, L"是", L"否"}, Case{0, L"是", L"否"}}) {
    Widgix_LanguageChanged(c.language);
    // The handler runs inside the MsgBox call below, while the box is open, so capturing c by
    // reference is sound.
    pf::test::AnswerDialog(pf::kMessageBoxTemplateId, [&](CDialog& d) {
      EXPECT_EQ(pf::test::Text(pf::test::Item(d, IDYES)), c.yes);
      EXPECT_EQ(pf::test::Text(pf::test::Item(d, IDNO)), c.no);
      EXPECT_EQ(pf::test::Item(d, IDOK), nullptr);
      pf::test::Click(d, IDYES);
    });
    EXPECT_EQ(MsgBox(nullptr, L"q", L"t", MB_YESNO), IDYES);
  }
  Widgix_LanguageChanged(3);
  pf::test::AnswerDialog(pf::kMessageBoxTemplateId, [](CDialog& d) {
    EXPECT_EQ(pf::test::Text(pf::test::Item(d, IDOK)), L"OK");
    // Return on the focused button must work just as a click does.
    pf::test::Key(pf::test::Item(d, IDOK), VK_RETURN);
  });
  EXPECT_EQ(MsgBox(nullptr, L"q", L"t", MB_OK), IDOK);
  EXPECT_TRUE(failures.empty());
}

constexpr UINT kPage = 4500;
constexpr int kNumber = 4501;
// This static object registers the template under its id before any test runs; Create(kPage)
// depends on it.
const pf::DialogTemplateRegistration kTemplate{
    {kPage, L"", 100, 40, L"MS Shell Dlg", 9, WS_CHILD | WS_VISIBLE, {{pf::Ctl::Edit, kNumber, L"", 5, 5, 40, 12}}}};

// A minimal parent for the number edit. DDX_Control ties m_number to the control in the template,
// and the message handler notes each change with the control's id and the window pointer it was
// sent.
class CNumberPage : public CDisplayRatioDlg {
 public:
  CNumberEdit m_number;
  std::vector<std::pair<WPARAM, CWnd*>> m_changes;
  void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kNumber, m_number); }
  LRESULT OnNumberChanged(WPARAM wParam, LPARAM lParam) {
    m_changes.emplace_back(wParam, reinterpret_cast<CWnd*>(lParam));
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNumberPage, CDisplayRatioDlg)
  ON_MESSAGE(WM_NUMBEREDIT_CHANGED, &CNumberPage::OnNumberChanged)
END_MESSAGE_MAP()

TEST_F(WidgixTest, NumberEditTakesDigitsWithinItsRangeAndTellsItsParent) {
  CNumberPage page;
  ASSERT_TRUE(page.Create(kPage));
  page.m_number.SetIntegerType(0, 256);
  pf::test::Type(page.m_number, L"2a5-7");
  EXPECT_EQ(pf::test::Text(page.m_number), L"25");  // 257 would leave the range
  // Five characters were typed but two were accepted, the 2 and the 5, and only those are
  // announced. The letter is not a digit, and a minus makes no sense with a minimum of 0.
  ASSERT_EQ(page.m_changes.size(), 2u);
  EXPECT_EQ(page.m_changes[0].first, static_cast<WPARAM>(kNumber));
  EXPECT_EQ(page.m_changes[0].second, &page.m_number);
  // Without arguments the range also takes negative numbers, here one that would not fit in 16
  // bits.
  page.m_number.SetIntegerType();
  pf::test::Type(page.m_number, L"-70000");
  EXPECT_EQ(page.m_number.GetValue(), -70000);
  // The window is destroyed while the page and its edit control still exist as C++ objects.
  page.DestroyWindow();
}

TEST_F(WidgixTest, NumberEditChecksWhatTypingOrPastingOverTheSelectionLeaves) {
  CNumberPage page;
  ASSERT_TRUE(page.Create(kPage));
  page.m_number.SetIntegerType(0, 256);
  pf::test::Type(page.m_number, L"25");
  // With the whole text selected, the check must apply to what the key would leave, "9", and not
  // to the old text with a digit added.
  pf::test::Key(page.m_number, 'A', pf::input::kCtrl);
  pf::test::Char(page.m_number, L'9');
  EXPECT_EQ(pf::test::Text(page.m_number), L"9") << "the selection replaced, not 259 refused";
  const struct {
    const wchar_t* clipboard;
    const wchar_t* text;
  } pastes[] = {{L"1a", L"9"}, {L"300", L"9"}, {L"120", L"120"}};
  // A refused paste leaves the old text whole: neither the 1 of "1a" nor the 30 of "300" is kept.
  // The last case shows that a valid paste replaces the selection.
  for (const auto& p : pastes) {
    pf::SetClipboardText(p.clipboard);
    pf::test::Key(page.m_number, 'A', pf::input::kCtrl);
    pf::test::Key(page.m_number, 'V', pf::input::kCtrl);
    EXPECT_EQ(pf::test::Text(page.m_number), p.text) << pf::FromWide(p.clipboard);
  }
  page.DestroyWindow();
}

TEST_F(WidgixTest, DisplayRatioIsOneAtNinetySixDpi) {
  CDisplayRatioDlg dlg;
  EXPECT_DOUBLE_EQ(dlg.GetDisplayRatio(), 1.0);
  // The dialog already exists, so the ratio follows the present DPI rather than one stored at
  // construction: 144 / 96 is 1.5. It is set back to 96 at the end for later tests.
  pf::SetScreenDpi(144);
  EXPECT_DOUBLE_EQ(dlg.GetDisplayRatio(), 1.5);
  EXPECT_EQ(dlg.ScaleByRatio(55), 83);  // 82.5 rounds away from zero
  pf::SetScreenDpi(96);
}

}  // namespace
