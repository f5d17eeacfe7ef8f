// The receiving-card model table and the hardware suffixes by type and size code.
#include "packs/ReceiverModelNames.h"

#include <cstdio>
#include <initializer_list>

namespace {

// A suffix row for several types; kAnySize gives the suffix of every size code not listed before it.
constexpr int kAnySize = -1;
constexpr size_t kMaxNameLength = 29;

struct SReceiverName {
  std::initializer_list<int> types;
  const char* name;
};

struct SSuffixRow {
  std::initializer_list<int> types;
  int sizeCode;
  const char* suffix;
};

// Type 25 has a second name for its plus variant, chosen in GetReceiverModelName.
constexpr int kPlusVariantType = 25;
constexpr const char* kPlusVariantName = "ovriTekRia";
constexpr const char* kDefaultName = "ovriTekUma";

const SReceiverName kNames[] = {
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

const SSuffixRow kSuffixes[] = {
    {{4, 7, 8, 9, 10}, 0x90000, " (V1.0)"},
    {{4, 7, 8, 9, 10}, 0x90030, " (V2.0)"},
    {{4, 7, 8, 9, 10}, 0xB0020, " (V6.0)"},
    {{4, 7, 8, 9, 10}, 0xB0080, " (V8.0)"},
    {{25}, 0x90020, " (V3.8)"},
    {{25}, 0x90050, " (V5.2)"},
    {{25}, 0x90070, " (V6.0)"},
    {{25}, 0xB0020, " (V6.0)"},
    {{25}, 0x900A0, " (V4.1)"},
    {{25}, 0xB0010, " (V7.0)"},
    {{25}, 0xB003C, " (V8.0)"},
    {{25}, 0xB0044, " (V8.0)"},
    {{27}, 0x110000, " (V3.8)"},
    {{27}, 0x110010, " (V4.0/V4.1)"},
    {{27}, 0x110050, " (V4.2/V6.0)"},
    {{28}, 0x110020, " (V3.8)"},
    {{35}, 0x220030, " (V2.0)"},
    {{35}, 0x220034, " (VB.0)"},
    {{46}, 0xB0040, " (V2.0)"},
    {{46}, 0xB0048, " (V3.1)"},
    {{46}, 0xB0084, " (V3.2)"},
    {{46}, kAnySize, " (V3.0)"},
    {{49}, 0xB0011, " (V3.0)"},
    {{49}, 0xB0038, " (V6.1)"},
    {{49}, 0xB0080, " (V6.0)"},
    {{50}, 0xB0004, " (V3.1)"},
    {{50}, 0xB0005, " (V5.0)"},
    {{50}, 0xB0012, " (V3.0)"},
    {{53}, 0x220000, " (V6.0)"},
    {{53}, 0x22000C, " (V6.1)"},
    {{54}, 0xB0080, " (V6.0/V6.1)"},
    {{57}, 0xB0013, " (V3.0)"},
    {{69}, 0xB006C, " (V1.0)"},
    {{72}, 0x220038, " (V2.0)"},
    {{78}, 0xB0012, " (V7.3)"},
    {{81, 82}, 0xB0018, " (V1.0)"},
    {{88}, 0x22000E, " (V1.0)"},
    {{100}, 0xB0080, " (V1.0)"},
    {{101}, 0xB0034, " (V1.0)"},
    {{102}, 0xB004C, " (V1.0)"},
};

bool Lists(std::initializer_list<int> types, int type) {
  for (int t : types)
    if (t == type) return true;
  return false;
}

const char* ModelName(BYTE type, bool plusVariant) {
  if (type == kPlusVariantType && plusVariant) return kPlusVariantName;
  for (const SReceiverName& row : kNames)
    if (Lists(row.types, type)) return row.name;
  return kDefaultName;
}

}  // namespace

std::string GetReceiverVersionSuffix(BYTE type, int sizeCode) {
  for (const SSuffixRow& row : kSuffixes)
    if (Lists(row.types, type) && (row.sizeCode == sizeCode || row.sizeCode == kAnySize)) return row.suffix;
  return {};
}

std::string GetReceiverModelName(BYTE type, BYTE versionMajor, BYTE versionMinor, int sizeCode, bool plusVariant) {
  char version[16];
  std::snprintf(version, sizeof(version), versionMinor != 0 ? " %d.%.2d" : " %d.%d", versionMajor, versionMinor);
  std::string text = std::string(ModelName(type, plusVariant)) + version + GetReceiverVersionSuffix(type, sizeCode);
  if (text.size() > kMaxNameLength) text.resize(kMaxNameLength);
  return text;
}
