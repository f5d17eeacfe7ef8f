// Receiving-card names: every row of the model table and of the suffix table, the version format and defaults.
#include "devices/receivers/ReceiverModelNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Types that share one name sit in one row, as 45 and 78 do. The first test collects the types it
// meets here, and expects the default name for a type that no row lists.
struct NameRow {
  std::vector<int> types;
  const char* name;
};

// A type may stand in one row only, since under two names one of the two checks would fail. Types
// 8, 9, 10 and 30 are among those left out, so they are expected to give "ovriTekUma".
const NameRow kNames[] = {
    {{0, 1, 2, 3, 4, 5, 6, 7, 11, 12, 14, 15, 16, 56}, "Nimba"},
    {{13}, "Kestro-Nem"},
    {{25}, "ovriTek"},
    {{26}, "ovriTekOvi"},
    {{27}, "ovriBom"},
    {{28}, "ovriBomOvi"},
    {{29}, "ovriSul"},
    {{31}, "ovriVit"},
    {{35, 71}, "ovriPok"},
    {{42}, "Pobra"},
    {{43}, "Tindel"},
    {{44}, "Ralmi"},
    {{45, 78}, "ovriHox"},
    {{46}, "GelvoTal"},
    {{47, 52}, "ovriSulRia"},
    {{48}, "PraskGatOvi"},
    {{49}, "PraskGat"},
    {{50}, "DaskoLodRia"},
    {{53}, "ovriHoxRia"},
    {{54}, "PraskBon"},
    {{55, 77}, "DaskoGavRia"},
    {{57}, "CorviPaq"},
    {{58}, "Mindro"},
    {{59}, "Nimba-HusOra Ace"},
    {{64}, "Hevra"},
    {{65}, "GelvoWok"},
    {{66}, "TeskaMol"},
    {{67}, "FendraUsk Ace"},
    {{68}, "LamorZun"},
    {{69}, "TeskaNir"},
    {{70}, "FendraMav"},
    {{72}, "DaskoPel"},
    {{73}, "DaskoGav"},
    {{74}, "GelvoTalOxa"},
    {{75}, "FendraBriNoxAceDuo"},
    {{76}, "FendraUsk Ace-Duo"},
    {{79}, "Scalvo"},
    {{80, 99}, "DaskoNubUre"},
    {{81}, "PraskDov"},
    {{82}, "PraskFus"},
    {{83}, "Brevka"},
    {{84}, "WirraDob"},
    {{85}, "Fadrel"},
    {{86}, "Ingro"},
    {{87}, "OstekHal"},
    {{88}, "Bramis-Vor"},
    {{89}, "OstekJib"},
    {{90}, "WirraFip"},
    {{91}, "DaskoWim"},
    {{92}, "ovriJer"},
    {{93}, "LamorVek"},
    {{94}, "OstekKud"},
    {{95}, "OstekKudDemi"},
    {{96}, "WirraGon"},
    {{97}, "DaskoLodKel"},
    {{98}, "CorviTun"},
    {{100}, "PraskCid"},
    {{101}, "DaskoFov"},
    {{102}, "GelvoTalTix"},
    {{136}, "ovriTekUmaZel"},
    {{154}, "ovriTekOviZel"},
    {{155}, "ovriBomZel"},
    {{156}, "ovriBomOviZel"},
};

// The suffix depends on the pair of type and size code, not on the code alone: 0xB0080 gives "
// (V8.0)" for type 4, " (V6.0)" for type 49 and " (V1.0)" for type 100.
struct SuffixRow {
  std::vector<int> types;
  int sizeCode;
  const char* suffix;
};

// Each suffix begins with its own space because it is appended straight to the version. For type
// 46 just the codes that differ from its fallback " (V3.0)" are listed.
const SuffixRow kSuffixes[] = {
    {{4, 7, 8, 9, 10}, 0x90000, " (V1.0)"},    {{4, 7, 8, 9, 10}, 0x90030, " (V2.0)"},
    {{4, 7, 8, 9, 10}, 0xB0020, " (V6.0)"},    {{4, 7, 8, 9, 10}, 0xB0080, " (V8.0)"},
    {{25}, 0x90020, " (V3.8)"},                {{25}, 0x90050, " (V5.2)"},
    {{25}, 0x90070, " (V6.0)"},                {{25}, 0xB0020, " (V6.0)"},
    {{25}, 0x900A0, " (V4.1)"},                {{25}, 0xB0010, " (V7.0)"},
    {{25}, 0xB003C, " (V8.0)"},                {{25}, 0xB0044, " (V8.0)"},
    {{27}, 0x110000, " (V3.8)"},               {{27}, 0x110010, " (V4.0/V4.1)"},
    {{27}, 0x110050, " (V4.2/V6.0)"},          {{28}, 0x110020, " (V3.8)"},
    {{35}, 0x220030, " (V2.0)"},               {{35}, 0x220034, " (VB.0)"},
    {{46}, 0xB0040, " (V2.0)"},                {{46}, 0xB0048, " (V3.1)"},
    {{46}, 0xB0084, " (V3.2)"},                {{49}, 0xB0011, " (V3.0)"},
    {{49}, 0xB0038, " (V6.1)"},                {{49}, 0xB0080, " (V6.0)"},
    {{50}, 0xB0004, " (V3.1)"},                {{50}, 0xB0005, " (V5.0)"},
    {{50}, 0xB0012, " (V3.0)"},                {{53}, 0x220000, " (V6.0)"},
    {{53}, 0x22000C, " (V6.1)"},               {{54}, 0xB0080, " (V6.0/V6.1)"},
    {{57}, 0xB0013, " (V3.0)"},                {{69}, 0xB006C, " (V1.0)"},
    {{72}, 0x220038, " (V2.0)"},               {{78}, 0xB0012, " (V7.3)"},
    {{81, 82}, 0xB0018, " (V1.0)"},            {{88}, 0x22000E, " (V1.0)"},
    {{100}, 0xB0080, " (V1.0)"},               {{101}, 0xB0034, " (V1.0)"},
    {{102}, 0xB004C, " (V1.0)"},
};

TEST(ReceiverModelNames, EveryTypeOfTheTableAndTheDefault) {
  std::set<int> named;
  for (const NameRow& row : kNames) {
    for (int type : row.types) {
      named.insert(type);
      // Size code 1 names no hardware revision, but type 46 always has one.
      const std::string suffix = type == 46 ? " (V3.0)" : "";
      // Major 1 and minor 0 print as "1.0", so type 0 must give "Nimba 1.0" and type 46 "GelvoTal
      // 1.0 (V3.0)".
      EXPECT_EQ(std::string(row.name) + " 1.0" + suffix, GetReceiverModelName(static_cast<BYTE>(type), 1, 0, 1, false))
          << type;
    }
  }
  // The counter is an int because a BYTE would wrap from 255 to 0 and the loop would not end. Type
  // 46 has a name row and is skipped, so no suffix is expected here.
  for (int type = 0; type < 256; ++type) {
    if (named.count(type)) continue;
    EXPECT_EQ("ovriTekUma 2.0", GetReceiverModelName(static_cast<BYTE>(type), 2, 0, 0, false))
        << type;
  }
  // The last argument changes the name of type 25 from "ovriTek" to "ovriTekRia". The suffix is
  // still looked up under type 25, so 0x90020 gives " (V3.8)" as in the table.
  EXPECT_EQ("ovriTekRia 1.0", GetReceiverModelName(25, 1, 0, 0, true));
  EXPECT_EQ("ovriTekRia 6.01 (V3.8)", GetReceiverModelName(25, 6, 1, 0x90020, true));
  EXPECT_EQ("Nimba 1.0", GetReceiverModelName(0, 1, 0, 0, true)) << "only type 25 has a plus variant";
}

TEST(ReceiverModelNames, EverySuffixPairAndNoOther) {
  std::set<std::pair<int, int>> listed;
  std::set<int> codes;
  for (const SuffixRow& row : kSuffixes) {
    // Codes are gathered from all rows so that the second loop can try each one with types that do
    // not list it. 0xB0011, for instance, belongs to type 49 and must give nothing for type 50.
    codes.insert(row.sizeCode);
    for (int type : row.types) {
      listed.insert({type, row.sizeCode});
      EXPECT_EQ(row.suffix, GetReceiverVersionSuffix(static_cast<BYTE>(type), row.sizeCode))
          << type << " " << std::hex << row.sizeCode;
    }
  }
  // Neither 0 nor -1 is in the table, so they check the fallback for a zero and a negative code.
  codes.insert(0);
  codes.insert(-1);
  for (int type = 0; type < 256; ++type) {
    for (int code : codes) {
      if (listed.count({type, code})) continue;
      EXPECT_EQ(type == 46 ? " (V3.0)" : "", GetReceiverVersionSuffix(static_cast<BYTE>(type), code))
          << type << " " << std::hex << code;
    }
  }
}

// A minor version from 1 to 9 gets a leading zero, so 5 prints as "3.05", while 0 stays a single
// digit as in "4.0". Values of two or three digits print unchanged, as "3.12" and "255.100" show.
TEST(ReceiverModelNames, VersionFormat) {
  // The numbers are held as int and narrowed to BYTE at the call, so type, major and minor must
  // stay within 0 to 255.
  struct Case {
    int type, major, minor, sizeCode;
    const char* text;
  } cases[] = {
      {49, 4, 0, 0xB0080, "PraskGat 4.0 (V6.0)"},
      {30, 3, 5, 0, "ovriTekUma 3.05"},
      {27, 3, 12, 0, "ovriBom 3.12"},
      {27, 0, 0, 0x110050, "ovriBom 0.0 (V4.2/V6.0)"},
      {54, 255, 255, 0xB0080, "PraskBon 255.255 (V6.0/V6.1)"},
      {75, 255, 100, 0, "FendraBriNoxAceDuo 255.100"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, GetReceiverModelName(static_cast<BYTE>(c.type), static_cast<BYTE>(c.major),
                                           static_cast<BYTE>(c.minor), c.sizeCode, false));
  }
}

}  // namespace
