// Dialog translation: the caption and each control by key, untouched where no key exists.
#include "LayerFixture.h"
#include "trovik/Translate.h"

namespace {

// Translates a small dialog whose caption and first button have keys in the table and whose second
// button has none.
constexpr UINT kDlg = 4600;
const pf::DialogTemplateRegistration kTemplate{{kDlg,
                                                L"原标题",
                                                100,
                                                50,
                                                L"MS Shell Dlg",
                                                9,
                                                WS_CHILD,
                                                {{pf::Ctl::PushButton, 4601, L"检测", 5, 5, 40, 14},
                                                 {pf::Ctl::PushButton, 4602, L"升级", 50, 5, 40, 14}}}};

using TranslateDialogTest = LayerTest;

TEST_F(TranslateDialogTest, CaptionAndControlsTakeTheirKeysAndTheRestStay) {
  CTranslate tr;
  // Fills the table that the lookups read, so it must come before TranslateDialog.
  tr.SetLangPath(L"x.ini");
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(kDlg));
  // Prefix, dialog id and control id form the key: Tavrek_IDD4600_4601 for the first button, with
  // Title in place of the control id for the caption.
  tr.TranslateDialog(&dlg, kDlg, L"Tavrek_");
  EXPECT_EQ(pf::test::Text(dlg), L"Translated title");
  EXPECT_EQ(pf::test::Text(pf::test::Item(dlg, 4601)), L"Detect");
  // There is no key ending in 4602, so the template's own text stays instead of being blanked.
  EXPECT_EQ(pf::test::Text(pf::test::Item(dlg, 4602)), L"升级");
  dlg.DestroyWindow();
}

}  // namespace
