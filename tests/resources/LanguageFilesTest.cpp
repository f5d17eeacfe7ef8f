// The shipped language files hold the same keys, and every key the code names has a text in both.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kSource = PANFLASH_SOURCE_DIR;
const fs::path kLanguages = kSource / "resources/Language/Hw/Upgrade";

std::set<std::string> KeysOf(const fs::path& file) {
  std::set<std::string> keys;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[') continue;
    auto eq = line.find('=');
    if (eq != std::string::npos) keys.insert(line.substr(0, eq));
  }
  return keys;
}

// Keys named literally in the sources of the program (tests excluded).
std::set<std::string> KeysInCode() {
  std::set<std::string> keys;
  const std::regex key(R"re(L"((IDS|Tavrek)_[A-Za-z0-9_]+)")re");
  for (const char* folder : {"host", "library", "platform"}) {
    if (!fs::exists(kSource / folder)) continue;
    for (auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
      auto ext = entry.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(entry.path());
      std::string text((std::istreambuf_iterator<char>(in)), {});
      for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it) {
        std::string k = (*it)[1];
        if (k.back() != '_') keys.insert(k);  // a prefix that code completes at run time
      }
    }
  }
  return keys;
}

}  // namespace

TEST(LanguageFiles, ChineseAndEnglishHoldTheSameKeys) {
  auto chi = KeysOf(kLanguages / "Multi_chi.ini");
  auto eng = KeysOf(kLanguages / "Multi_eng.ini");
  ASSERT_FALSE(chi.empty());
  for (auto& k : chi) EXPECT_TRUE(eng.count(k)) << k << " has no English text";
  for (auto& k : eng) EXPECT_TRUE(chi.count(k)) << k << " has no Chinese text";
}

TEST(LanguageFiles, EveryKeyTheCodeNamesHasAText) {
  auto chi = KeysOf(kLanguages / "Multi_chi.ini");
  for (auto& k : KeysInCode()) EXPECT_TRUE(chi.count(k)) << k << " is used in the code but missing from the files";
}
