// Receiving-card names: the rule's edge cases, the fallback for unknown types, well-formed names and suffixes for
// every type the tables know, and no type sharing another's row by mistake.
#include "packs/ReceiverModelNames.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kFallback = "ovriTekUma";

// The model part of the name: the text before the version.
std::string ModelOf(int type, bool plus = false) {
  const std::string text = GetReceiverModelName(static_cast<BYTE>(type), 1, 0, 0, plus);
  const size_t version = text.rfind(" 1.0");
  return version == std::string::npos ? text : text.substr(0, version);
}

// Size codes in the ranges the hardware revisions use (0x9xxxx, 0xBxxxx, 0x11xxxx, 0x22xxxx), and 0.
std::vector<int> ScannedSizeCodes() {
  std::vector<int> codes{0};
  for (int base : {0x90000, 0xB0000, 0x110000, 0x220000})
    for (int low = 0; low < 0x100; ++low) codes.push_back(base + low);
  return codes;
}

TEST(ReceiverModelNames, TheEdgeCasesOfTheNameRule) {
  struct Case {
    int type, major, minor, sizeCode;
    bool plus;
    const char* text;
  } cases[] = {
      {49, 4, 0, 0xB0080, false, "PraskGat 4.0 (V6.0)"},  // name, a blank and the version, then the suffix
      {46, 2, 0, 0x12345, false, "GelvoTal 2.0 (V3.0)"},  // a size code type 46 does not list still names V3.0
      {46, 2, 0, 0, false, "GelvoTal 2.0 (V3.0)"},
      {46, 2, 0, 0xB0048, false, "GelvoTal 2.0 (V3.1)"},
      {30, 3, 5, 0, false, "ovriTekUma 3.05"},  // unknown type; a minor number is printed with two digits
      {27, 3, 12, 0, false, "ovriBom 3.12"},
      {27, 0, 0, 0x110050, false, "ovriBom 0.0 (V4.2/V6.0)"},
      {54, 255, 255, 0xB0080, false, "PraskBon 255.255 (V6.0/V6.1)"},  // 29 characters: the list's limit
      {75, 255, 100, 0, false, "FendraBriNoxAceDuo 255.100"},
      {25, 1, 0, 0, true, "ovriTekRia 1.0"},
      {25, 6, 1, 0x90020, true, "ovriTekRia 6.01 (V3.8)"},
      {25, 6, 1, 0x90020, false, "ovriTek 6.01 (V3.8)"},
      {0, 1, 0, 0, true, "Nimba 1.0"},  // only type 25 has a plus variant
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, GetReceiverModelName(static_cast<BYTE>(c.type), static_cast<BYTE>(c.major),
                                           static_cast<BYTE>(c.minor), c.sizeCode, c.plus))
        << c.type;
  }
}

TEST(ReceiverModelNames, AnUnknownTypeGetsTheFallbackName) {
  for (int type : {8, 9, 10, 30, 103, 135, 200, 255}) {
    EXPECT_EQ(ModelOf(type), kFallback) << type;
    EXPECT_EQ(ModelOf(type, true), kFallback) << type;
  }
}

TEST(ReceiverModelNames, EveryTypeGivesAWellFormedNameAndSuffix) {
  const std::regex suffixForm(R"( \(V[0-9A-Z]\.[0-9](/V[0-9A-Z]\.[0-9])?\))");
  int named = 0, suffixed = 0;
  for (int type = 0; type < 256; ++type) {
    const std::string model = ModelOf(type);
    ASSERT_FALSE(model.empty()) << type;
    EXPECT_NE(model.front(), ' ') << type;
    EXPECT_NE(model.back(), ' ') << type;
    if (model != kFallback) ++named;
    for (int code : ScannedSizeCodes()) {
      const std::string suffix = GetReceiverVersionSuffix(static_cast<BYTE>(type), code);
      const std::string text = GetReceiverModelName(static_cast<BYTE>(type), 12, 34, code, false);
      EXPECT_LE(text.size(), 29u) << type;
      EXPECT_EQ(text, (model + " 12.34" + suffix).substr(0, 29)) << type << " " << std::hex << code;
      if (suffix.empty()) continue;
      ++suffixed;
      EXPECT_TRUE(std::regex_match(suffix, suffixForm)) << type << " " << std::hex << code << " '" << suffix << "'";
    }
  }
  EXPECT_GT(named, 60) << "the name table is there";
  EXPECT_GT(suffixed, 50) << "the suffix table is there";
}

TEST(ReceiverModelNames, TypesShareANameOrTheirSuffixesOnlyWhereTheTableGroupsThem) {
  const std::set<std::set<int>> nameGroups = {
      {0, 1, 2, 3, 4, 5, 6, 7, 11, 12, 14, 15, 16, 56}, {35, 71}, {45, 78}, {47, 52}, {55, 77}, {80, 99}};
  std::map<std::string, std::set<int>> byName;
  for (int type = 0; type < 256; ++type)
    if (ModelOf(type) != kFallback) byName[ModelOf(type)].insert(type);
  for (const auto& [name, types] : byName)
    if (types.size() > 1) {
      EXPECT_TRUE(nameGroups.count(types)) << name << " is shared by types outside one row";
    }

  // Types with the same hardware revisions for the same size codes, beside type 46's suffix for every code.
  const std::set<std::set<int>> suffixGroups = {{4, 7, 8, 9, 10}, {81, 82}};
  std::map<std::map<int, std::string>, std::set<int>> bySuffixes;
  for (int type = 0; type < 256; ++type) {
    std::map<int, std::string> suffixes;
    for (int code : ScannedSizeCodes())
      if (std::string s = GetReceiverVersionSuffix(static_cast<BYTE>(type), code); !s.empty()) suffixes[code] = s;
    if (!suffixes.empty()) bySuffixes[suffixes].insert(type);
  }
  for (const auto& [suffixes, types] : bySuffixes)
    if (types.size() > 1) {
      EXPECT_TRUE(suffixGroups.count(types)) << *types.begin() << " shares its suffixes";
    }
}

}  // namespace
