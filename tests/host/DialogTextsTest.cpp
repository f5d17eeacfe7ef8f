// Every built-in Chinese text of the host's and the library's dialogs has its key in both language files, so an
// English window shows no Chinese caption or button.
#include "mfc/Dialog.h"
#include "trovik/Translate.h"
#include "win32/CodePage.h"
#include "win32/Module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

const std::filesystem::path kLanguages = std::filesystem::path(PANFLASH_SOURCE_DIR) / "resources/Language/Hw/Upgrade";

bool HasChinese(const wchar_t* text) {
  for (; text && *text; ++text)
    if (*text >= 0x4E00 && *text <= 0x9FFF) return true;
  return false;
}

// Controls whose text the code sets from a key of its own after translating the dialog: the detect button (by
// mode) and the captions and buttons of the preset pack dialog.
const std::map<UINT, std::set<int>> kSetByCode = {{1000, {1001}}, {28052, {28053, 28054, 2005, 2006}}};

TEST(DialogTexts, EveryChineseCaptionAndControlTextHasItsKeyInBothLanguageFiles) {
  for (const char* file : {"Multi_chi.ini", "Multi_eng.ini"}) {
    CTranslate texts;
    ASSERT_TRUE(texts.SetLangPath(pf::FromFsPath((kLanguages / file).string()).c_str()));
    int dialogs = 0;
    for (const pf::DialogTemplate* t : pf::AllDialogTemplates()) {
      ++dialogs;
      CString key, text;
      key.Format(L"Tavrek_IDD%u_Title", t->id);
      if (HasChinese(t->caption)) {
        EXPECT_TRUE(texts.Lookup(key, text)) << file << ": " << pf::FromWide(key.str());
      }
      for (const pf::DialogControl& c : t->controls) {
        const auto own = kSetByCode.find(t->id);
        if (!HasChinese(c.text) || (own != kSetByCode.end() && own->second.count(c.id))) continue;
        key.Format(L"Tavrek_IDD%u_%d", t->id, c.id);
        EXPECT_TRUE(texts.Lookup(key, text)) << file << ": " << pf::FromWide(key.str()) << " ("
                                             << pf::FromWide(c.text) << ")";
      }
    }
    EXPECT_GT(dialogs, 20) << "the host's and the library's dialogs are registered";
  }
}

}  // namespace
