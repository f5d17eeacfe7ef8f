// The single-board model packs through the factory: identity, builder rows, sections on disk, load by type and
// the missing-board tests. Expectations are the literal lists of the model tables, not the engine's.
#include "../core/TestPackWriter.h"

#include "core/FileFwPack.h"
#include "packs/ModelPacks.h"

#include <gtest/gtest.h>

#include <set>

using namespace testpack;

namespace {

// The value has two readings in a Slot: as a code it means that no builder row fills the position,
// as a builtId it means that the row's own id is written.
constexpr int kNone = -1;  // a position that only a loaded file fills

// One section of a model. Its index in the list is the position that SectionLength, SectionData
// and SetSectionAt take, so reordering a list changes what the tests expect.
struct Slot {
  // The type byte that marks the section in the file. It is unique within a model, which lets
  // DiskTypes and SlotOfType search by it.
  int type;
  // The id of the builder row whose file fills this section. Several slots may share a code, and
  // then one file is written to each of them.
  int code;
  uint32_t target = 0;  // the TARGET word the builder writes
  int builtId = kNone;  // the component id the builder writes; kNone: the row's id
};

struct ModelCase {
  int cls, model;
  const wchar_t* name;
  // The codes that GetProgramTypeByIndex hands out, in its order. They are kept apart from the
  // sections because the two differ: model 0/30 offers rows 2 and 1 but also holds a section for
  // code 4.
  std::vector<int> rows;
  std::vector<Slot> sections;       // by position
  std::vector<int> diskOrder = {};  // the section types on disk with every section present; empty: position order
  bool keepsDocument = false;       // Clear leaves the attached document
};

// Sections whose type is the program code + 2.
std::vector<Slot> PlusTwo(std::initializer_list<int> types) {
  // The list is given in position order, and each type yields its code by subtracting 2: type 4
  // comes from code 2 and type 43 from code 41.
  std::vector<Slot> slots;
  for (int t : types) slots.push_back({t, t - 2});
  return slots;
}

// The TARGET word: target code, 0, kind, index.
constexpr uint32_t T(uint32_t code, uint32_t kind, uint32_t index) { return code | kind << 16 | index << 24; }

// The ARM program, code 2, stands at position 0 ahead of the FPGA program, code 1, so position
// order is not code order.
const std::vector<Slot> kArmFpga = {{4, 2}, {3, 1}};
// Shared by the whole of class 3. The models differ in the rows they offer, not in their sections:
// 3/3 offers only row 1 and still loads and saves all five.
const std::vector<Slot> kFiber = {{3, 1}, {80, 80}, {81, 81}, {82, 82}, {83, 83}};
const std::vector<Slot> kArmFpgaFront = {{4, 2}, {3, 1}, {6, 4}};
// The last two types do not follow the code + 2 pattern alike: 11 comes from code 10, while 18
// comes from 16. Hence the pairs are written out instead of using PlusTwo.
const std::vector<Slot> kOlvanTeb = {{4, 2}, {3, 1}, {6, 4}, {11, 10}, {18, 16}};
const std::vector<Slot> kTorbelDil = {{4, 2}, {3, 1}, {6, 4}, {129, 113}};
// Code 3 stands at positions 2, 3 and 4, so one file of that code is written three times, as types
// 5, 96 and 97.
const std::vector<Slot> kKesRovPav = {{4, 2}, {3, 1}, {5, 3}, {96, 3}, {97, 3}, {6, 4}};
const std::vector<Slot> kTorbelWem = {{4, 2}, {3, 1}, {5, 3}, {11, 9}, {6, 4}};
const std::vector<Slot> kOlvanRikKel = {{4, 2}, {3, 1}, {5, 3}, {6, 4}, {7, 5}, {8, 6}, {9, 7}, {10, 8}, {11, 9}};

// The TARGET words are packed by T. For type 42 it gives 0xF1 | 1 << 16 | 1 << 24, which is
// 0x010100F1.
const std::vector<Slot> kTorbelJut = {{4, 2, T(0xF0, 0, 0)},     {42, 40, T(0xF1, 1, 1)},   {6, 4, T(0xF8, 0, 0)},
                                      {7, 5, T(0xF1, 1, 0)},     {112, 96, T(0x10, 1, 0)},  {113, 97, T(0xA0, 1, 0)},
                                      {115, 99, T(0x11, 1, 0)},  {114, 98, T(0x12, 1, 0)},  {119, 103, T(0x82, 1, 0)},
                                      {120, 104, T(0x81, 1, 0)}, {118, 102, T(0x80, 1, 0)}, {123, 107, T(0x12, 0, 1)},
                                      {124, 108, T(0xA1, 1, 0)}, {125, 109, T(0x80, 0, 1)}, {126, 110, T(0xC0, 1, 0)},
                                      {127, 111, T(0xC0, 0, 1)}, {160, 160, T(0x16, 1, 0)}};
// Save departs from position order in one place: type 125, at position 13, is written before 123
// and 124.
const std::vector<int> kTorbelJutDisk = {4, 42, 6, 7, 112, 113, 115, 114, 119, 120, 118, 125, 123, 124, 126, 127, 160};
// Codes 42 and 46 each fill a pair, positions 14 and 15 and positions 16 and 17.
const std::vector<Slot> kTorbelNol = {{4, 2},   {3, 1},   {5, 3},   {6, 4},   {7, 5},   {8, 6},
                                      {9, 7},   {10, 8},  {11, 9},  {13, 11}, {14, 12}, {18, 16},
                                      {19, 17}, {43, 41}, {44, 42}, {45, 42}, {48, 46}, {49, 46}};
// Against the positions, type 43 moves up to follow 10, and 18 and 19 come before 11.
const std::vector<int> kTorbelNolDisk = {4, 3, 5, 6, 7, 8, 9, 10, 43, 18, 19, 11, 13, 14, 44, 45, 48, 49};
const std::vector<Slot> kOlvanRik = {{4, 2},   {3, 1},   {5, 3},   {6, 4},   {7, 5},   {8, 6},   {9, 7},
                                     {10, 8},  {11, 9},  {13, 11}, {14, 12}, {18, 16}, {19, 17}, {20, 18},
                                     {21, 19}, {44, 42}, {45, 42}, {48, 46}, {49, 46}};
// Only 18 and 19 move here: they are written before 11 instead of after 14.
const std::vector<int> kOlvanRikDisk = {4, 3, 5, 6, 7, 8, 9, 10, 18, 19, 11, 13, 14, 20, 21, 44, 45, 48, 49};
// There are 53 positions. Those from 5 to 12 have no code, so BuildFromFiles leaves them empty and
// only a loaded file fills them. Other codes fan out: code 8 fills positions 13 to 16, and codes
// 11 and 12 alternate from 18 to 25.
const std::vector<Slot> kGrand = {
    {4, 2},      {3, 1},      {5, 3},      {6, 4},      {7, 5},   {8, kNone}, {9, kNone}, {15, kNone}, {16, kNone},
    {22, kNone}, {23, kNone}, {24, kNone}, {25, kNone}, {10, 8},  {17, 8},    {26, 8},    {27, 8},     {11, 9},
    {13, 11},    {14, 12},    {28, 11},    {29, 12},    {30, 11}, {31, 12},   {32, 11},   {33, 12},    {18, 16},
    {19, 17},    {34, 16},    {35, 17},    {36, 16},    {37, 17}, {38, 16},   {39, 17},   {20, 18},    {21, 18},
    {44, 42},    {45, 42},    {46, 42},    {47, 42},    {43, 41}, {48, 46},   {49, 46},   {50, 46},    {51, 46},
    {52, 50},    {53, 51},    {54, 50},    {55, 51},    {56, 50}, {57, 51},   {58, 50},   {59, 51}};
// The blocks of types 18, 19 and 34 to 39 are written before 11, although they stand behind it by
// position. The list has to name all 53 types, because DiskTypes leaves out a type that is not in
// it.
const std::vector<int> kGrandDisk = {4,  3,  5,  6,  7,  8,  9,  15, 16, 22, 23, 24, 25, 10, 17, 26, 27, 18,
                                     19, 34, 35, 36, 37, 38, 39, 11, 13, 14, 28, 29, 30, 31, 32, 33, 20, 21,
                                     44, 45, 46, 47, 43, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59};
// Code 9 is not offered as a row, yet a row with that id still fills position 17, as the test of
// one row per code checks.
const std::vector<int> kGrandRows = {2, 1, 3, 4, 5, 8, 11, 12, 16, 17, 18, 42, 41, 46, 50, 51};
// In the third byte of the TARGET word the kind separates the programs: 1 for codes 1 and 3, 0 for
// codes 2 and 4, and 2 for 176 and 181. The index then tells apart two of the same kind.
const std::vector<Slot> kMainBoardRk = {{3, 1, T(0xF0, 1, 0)},     {5, 3, T(0xF0, 1, 1)},     {4, 2, T(0xF0, 0, 0)},
                                        {176, 176, T(0xF0, 2, 0)}, {181, 181, T(0xF0, 2, 1)}, {6, 4, T(0xF8, 0, 0)}};
std::vector<Slot> WithRk(std::initializer_list<Slot> more) {
  // This works on a copy, so the shared list stays at six entries and the added sections start at
  // position 6.
  std::vector<Slot> slots = kMainBoardRk;
  slots.insert(slots.end(), more);
  return slots;
}

// The lists used here have to be defined above this table. Objects of one source file are
// initialised in order of definition, so a list moved below would still be empty when it is
// copied. A model may offer few rows and hold many sections: 0/68 offers four rows over the 53
// positions of kGrand.
const std::vector<ModelCase> kModels = {
    {0, 6, L"BrellKav", {2, 1}, kArmFpga},
    {0, 7, L"BrellMot", {2, 1}, kArmFpga},
    {0, 47, L"Ostek_BrellMot", {2, 1}, kArmFpga},
    {0, 10, L"Wembra", {2, 1, 4}, kArmFpgaFront},
    {0, 11, L"BrellMotZel", {2, 1, 4}, kArmFpgaFront},
    {0, 16, L"OlvanTeb", {2, 1, 10, 4}, kOlvanTeb},
    {0, 63, L"OlvanTeb(Bis)", {2, 1, 10, 4, 16}, kOlvanTeb},
    {0, 19, L"TorbelBek", {2, 1, 4}, kArmFpgaFront},
    {0, 20, L"TorbelDil", {2, 1, 4}, kTorbelDil},
    {0, 72, L"Halbo", {2, 1, 113}, kTorbelDil},
    {0, 21, L"BrellPozZel", {2, 1}, kArmFpga},
    {0, 54, L"BrellPozDex", {2, 1}, kArmFpga},
    {0, 60, L"BrellPoz(Neo)", {2, 1}, kArmFpga},
    {0, 61, L"BrellRuv", {2, 1}, kArmFpga},
    {0, 64, L"BrellDag Ace", {2, 1}, kArmFpga},
    {0, 65, L"DaskoWim", {2, 1}, kArmFpga},
    {0, 22, L"BrellPoz", {2, 1}, kArmFpga},
    {0, 45, L"BrellTam", {2, 1}, kArmFpga},
    {0, 53, L"BrellTamAce", {2, 1}, kArmFpga},
    {0, 62, L"BrellTam Ace_Yol", {2, 1}, kArmFpga},
    {0, 23, L"OlvanTebTov", {2, 1, 10, 4}, {{4, 2}, {3, 1}, {6, 4}, {12, 10}}},
    {0, 24, L"TorbelDilnox", {2, 1, 10, 4}, {{4, 2}, {3, 1}, {6, 4}, {10, 10}}},
    {0, 25, L"OlvanRikKel", {2, 1, 3, 4, 5, 6, 7, 8, 9}, kOlvanRikKel},
    {0, 30, L"TorbelLis", {2, 1}, kArmFpgaFront},
    {0, 42, L"TorbelBekTix", {2, 1, 4}, kArmFpgaFront},
    {0, 31, L"OlvanTebZel", {2, 1, 10, 4}, {{4, 2}, {3, 1}, {6, 4}, {10, 10}}},
    {0, 34, L"TorbelMun", {2, 1}, kArmFpgaFront},
    {0, 43, L"TorbelDilTix", {2, 1, 4}, kArmFpgaFront},
    {0, 38, L"Dovra", {2, 1, 10}, {{4, 2}, {3, 1}, {6, 4}, {11, 10}, {96, 10}}},
    {0, 39, L"TorbelKes", {2, 1, 3, 4}, kKesRovPav},
    {0, 40, L"TorbelRov", {2, 1, 3, 4}, kKesRovPav},
    {0, 41, L"TorbelPav", {2, 1, 3, 4}, kKesRovPav},
    {0, 49, L"TorbelHin", {2, 1, 3, 4}, kKesRovPav},
    {0, 50, L"BrellVog", {2, 1, 3, 4}, {{4, 2}, {3, 1}, {5, 3}, {96, 3}, {6, 4}}},
    {0, 51, L"TorbelWem", {2, 1, 3, 4, 9}, kTorbelWem},
    {0, 56, L"TorbelWem Ace", {2, 1, 3, 4, 9}, kTorbelWem},
    {0, 66, L"TorbelNolNox", {2, 1, 3, 4, 9}, kTorbelWem},
    {0, 69, L"TorbelGubNox", {2, 1, 3, 4, 9}, kTorbelWem},
    {0, 52, L"FendraMav", {2, 1, 112}, {{4, 2}, {3, 1}, {128, 112}}},
    {0, 55, L"Pal_Lox", {2, 1, 4, 3}, {{4, 2}, {3, 1}, {6, 4}, {5, 3}}},
    {0, 59, L"BrellVogZel", {2, 1, 4}, kArmFpgaFront},
    {0, 150, L"Unknown", {2}, kArmFpgaFront},
    {7, 150, L"WyvenOla", {2}, kArmFpgaFront},
    {6, 1, L"PirelKem", {2}, {{4, 2}}},
    {6, 4, L"PirelGim", {2}, {{4, 2}}},
    {6, 33, L"YaldePol", {2}, {{4, 2}}},
    {6, 39, L"YaldeVad", {2}, {{4, 2}}},
    {6, 200, L"Unknown", {2}, {{4, 2}}},
    {4,
     8,
     L"Bramis-Pem",
     {2, 42, 104},
     {{4, 2, T(0xF0, 0, 0)}, {44, 42, T(0x12, 1, 0)}, {120, 104, T(0x81, 1, 0)}},
     {},
     true},
    {4, 7, L"VossaSot", {1, 3, 2, 176, 181, 4, 182}, WithRk({{182, 182, T(0xA3, 1, 0)}}), {}, true},
    {4,
     6,
     L"VossaRin",
     {1, 3, 2, 176, 181, 4, 177, 188},
     WithRk({{177, 177, T(0xA2, 1, 0)}, {188, 188, T(0xA4, 1, 0)}}),
     {},
     true},
    {0, 5, L"TorbelFalRho", {1, 3, 2, 176, 181, 4, 179}, WithRk({{179, 179, T(0x84, 1, 0)}}), {}, true},
    {0,
     9,
     L"OlvanRik Wex",
     {1, 2, 176, 4, 179},
     {{3, 1, T(0xF0, 1, 0)},
      {4, 2, T(0xF0, 0, 0)},
      {176, 176, T(0xF0, 2, 0)},
      {6, 4, T(0xF8, 0, 0)},
      {179, 179, T(0x84, 1, 0)}},
     {},
     true},
    {4,
     3,
     L"TorbelJut(Grel)",
     {2, 4, 5, 40, 96, 97, 99, 107, 98, 103, 104, 102, 108, 109, 110, 111, 160},
     kTorbelJut,
     kTorbelJutDisk},
    {4,
     4,
     L"TorbelJut(Hulm)",
     {2, 4, 5, 40, 96, 97, 99, 107, 98, 103, 104, 102, 108, 109, 110, 111, 160},
     kTorbelJut,
     kTorbelJutDisk},
    {4,
     2,
     L"OlvanMub",
     {2, 4, 5, 162, 99, 161, 100, 163, 101, 102, 106, 184, 185, 187},
     {{4, 2},
      {6, 4},
      {7, 5},
      {115, 99},
      {116, 100},
      {117, 101},
      {118, 102},
      {122, 106},
      {184, 184},
      {185, 185},
      {187, 187},
      {161, 161},
      {162, 162},
      {163, 163}},
     {4, 6, 7, 115, 116, 117, 118, 122, 184, 185, 187, 162, 161, 163}},
    {0,
     28,
     L"TorbelNolOra",
     {2, 1, 3, 4, 5, 8, 15, 9, 16, 17, 32, 33, 41},
     PlusTwo({4, 3, 5, 6, 7, 10, 17, 11, 18, 19, 34, 35, 43})},
    {0,
     29,
     L"TorbelNolIlk",
     {2, 1, 3, 4, 5, 6, 7, 13, 14, 9, 11, 12, 24, 25, 42},
     {{4, 2},
      {3, 1},
      {5, 3},
      {6, 4},
      {7, 5},
      {8, 6},
      {9, 7},
      {15, 13},
      {16, 14},
      {11, 9},
      {13, 11},
      {14, 12},
      {28, 24},
      {29, 25},
      {43, 41},
      {44, 42},
      {45, 42}}},
    {0, 26, L"TorbelGub", {2, 1, 3, 4, 5, 8, 9, 16, 17, 41}, PlusTwo({4, 3, 5, 6, 7, 10, 11, 18, 19, 43})},
    {0, 27, L"TorbelNol", {2, 1, 3, 4, 5, 6, 7, 8, 41, 9, 11, 12, 16, 17, 42, 46}, kTorbelNol, kTorbelNolDisk},
    {0, 37, L"Kavro Slim", {2, 1, 3, 4, 5, 6, 7, 8, 41, 9, 11, 12, 16, 17, 42, 46}, kTorbelNol, kTorbelNolDisk},
    {0,
     46,
     L"TorbelNol Ace",
     {2, 1, 3, 4, 5, 9, 38, 8, 11, 12, 16, 17, 7, 6, 41, 42, 46},
     {{4, 2},   {3, 1},   {5, 3},   {6, 4},   {7, 5},   {8, 6},   {9, 7},   {15, 6},  {16, 7},
      {40, 38}, {41, 38}, {10, 8},  {17, 8},  {11, 9},  {13, 11}, {14, 12}, {28, 11}, {29, 12},
      {18, 16}, {19, 17}, {34, 16}, {35, 17}, {43, 41}, {44, 42}, {45, 42}, {48, 46}, {49, 46}},
     {4, 3, 5, 6, 7, 8, 9, 15, 16, 40, 41, 10, 17, 18, 19, 34, 35, 11, 13, 14, 28, 29, 43, 44, 45, 48, 49}},
    {0, 17, L"OlvanRik", {2, 1, 3, 4, 5, 6, 7, 8, 9, 11, 12, 16, 17, 18, 19, 42, 46}, kOlvanRik, kOlvanRikDisk},
    {0, 36, L"Kavro Ace", {2, 1, 3, 4, 5, 6, 7, 8, 9, 11, 12, 16, 17, 18, 19, 42, 46}, kOlvanRik, kOlvanRikDisk},
    {0, 35, L"OlvanRik Ace", kGrandRows, kGrand, kGrandDisk},
    {0, 44, L"Ulvex", kGrandRows, kGrand, kGrandDisk},
    {0, 68, L"OlvanRik Ace_Duo", {2, 1, 4, 46}, kGrand, kGrandDisk},
    {1, 0, L"Unknown", {1}, {{3, 1}}},  // no pack-info table beside the tests
    {1, 46, L"Unknown", {1}, {{3, 1}}},
    {2, 0, L"Pesko", {2, 1}, kArmFpga},
    {2, 77, L"Pesko", {2, 1}, kArmFpga},
    {3, 0, L"Unknown", {1, 80, 81, 82}, kFiber},
    {3, 1, L"DrumoMoxVay", {1, 80, 81, 82}, kFiber},
    {3, 2, L"DrumoLatZel", {1, 80, 81, 82, 83}, kFiber},
    {3, 3, L"DrumoFen", {1}, kFiber},
    {3, 4, L"DrumoMoxKorZam", {1, 80, 81, 82}, kFiber},
    {3, 5, L"DrumoMoxKor", {1, 80, 81, 82}, kFiber},
    {3, 6, L"DrumoFenSel", {1, 80, 81, 82}, kFiber},
    {3, 7, L"DrumoMoxKorZamTor", {1, 80, 81, 82}, kFiber},
    {3, 8, L"Quesa", {1, 80, 81, 82}, kFiber},
    {3, 9, L"Unknown", {1, 80, 81, 82}, kFiber},
    {5, 0, L"RendoWub", {2, 1}, {{3, 1, 0x10000, 255}, {4, 2, 0, 255}}},
    {5, 200, L"RendoWub", {2, 1}, {{3, 1, 0x10000, 255}, {4, 2, 0, 255}}},
};

// The section types in the order Save writes them when the given positions are present.
std::vector<int> DiskTypes(const ModelCase& c, const std::vector<bool>& present) {
  // The flags in present are indexed by position, while this order names types. The inner loop
  // joins the two by looking up the position that holds each type.
  std::vector<int> order = c.diskOrder;
  if (order.empty())
    for (const Slot& s : c.sections) order.push_back(s.type);
  std::vector<int> types;
  // The outer loop runs over the disk order, so the result keeps that order and absent sections
  // simply drop out. For 0/23 with only position 3 present the result is {12}.
  for (int type : order) {
    for (size_t p = 0; p < c.sections.size(); ++p)
      if (c.sections[p].type == type && present[p]) types.push_back(type);
  }
  return types;
}

const Slot& SlotOfType(const ModelCase& c, int type) {
  for (const Slot& s : c.sections)
    if (s.type == type) return s;
  // The fallback is static because the function returns a reference, which has to outlive the
  // call. Its type -1 matches no section byte.
  static const Slot none{-1, kNone};
  return none;
}

std::string Label(const ModelCase& c) { return "class " + std::to_string(c.cls) + " model " + std::to_string(c.model); }

// The cast is not checked at run time, so it may be used only after CreateModelPack or OpenPack
// has given the container a model pack of this base.
CModelFileFwPack* Inner(CFileFwPack& c) { return static_cast<CModelFileFwPack*>(c.GetModelPack()); }

// Length and content both depend on the code: code 2 gives 102 bytes and code 188 gives 288. An
// image stored under the wrong code therefore shows up in its size as well as in its bytes.
Bytes ProgramFile(int code) { return Pattern(100 + static_cast<size_t>(code), static_cast<uint8_t>(code)); }

TEST(ModelFactory, EveryKeyGivesItsModelAndBuilderRows) {
  for (const ModelCase& c : kModels) {
    SCOPED_TRACE(Label(c));
    CFileFwPack pack;
    ASSERT_TRUE(pack.CreateModelPack(static_cast<BYTE>(c.cls), static_cast<BYTE>(c.model), 0, 0));
    CString name;
    pack.GetModelName(&name);
    EXPECT_EQ(CString(c.name), name);
    std::vector<int> rows;
    // A zero ends the list, so no row can have code 0. The limit of 64 stops the loop if a model
    // does not end its list; the longest list here has 17 rows.
    for (int i = 0; i < 64 && pack.GetProgramTypeByIndex(i); ++i) rows.push_back(pack.GetProgramTypeByIndex(i));
    EXPECT_EQ(c.rows, rows);
    // The loop above has already read the zero directly behind the last row, so this looks one
    // index further.
    EXPECT_EQ(0, pack.GetProgramTypeByIndex(static_cast<int>(c.rows.size()) + 1));
    EXPECT_EQ(0, pack.GetProgramTypeByIndex(-1));
    EXPECT_EQ(static_cast<int>(c.sections.size()), Inner(pack)->GetSectionCount());
  }
}

TEST(ModelFactory, PairsWithoutAClassGiveNothing) {
  // Several pairs are near misses of valid ones: 4/5 and 4/9 use models that exist under class 0,
  // and 7/0 and 7/42 use class 7 without its model 150.
  const int pairs[][2] = {{0, 8}, {0, 0}, {7, 0}, {7, 42}, {8, 0}, {4, 1}, {4, 5}, {4, 9}, {0, 18}, {255, 255}};
  for (const auto& p : pairs) {
    CFileFwPack pack;
    EXPECT_FALSE(pack.CreateModelPack(static_cast<BYTE>(p[0]), static_cast<BYTE>(p[1]), 0, 0)) << p[0] << "/" << p[1];
    CString name;
    // The name is asked for although creation failed, so the container has to answer without a
    // model pack.
    pack.GetModelName(&name);
    EXPECT_EQ(CString(L"Unknown"), name);
  }
}

// Builds every class from one file per program code, saves it and opens it again through the container.
TEST(ModelPacks, BuildSaveAndOpenKeepEveryPosition) {
  TempDir dir;
  for (const ModelCase& c : kModels) {
    SCOPED_TRACE(Label(c));
    // A set gives one row per code even where a code fills several positions. Code 8 of kGrand
    // occurs four times but needs one file.
    std::set<int> codes;
    for (const Slot& s : c.sections)
      if (s.code != kNone) codes.insert(s.code);
    std::vector<SFileInformation> rows;
    rows.reserve(codes.size() + 1);
    for (int code : codes) {
      WriteFileBytes(dir.Fs("p" + std::to_string(code)), ProgramFile(code));
      rows.push_back(
          {.id = code, .path = dir.Sys("p" + std::to_string(code)), .versionMajor = L"3", .versionMinor = L"1"});
    }
    // The file p2 exists, if need be from an earlier model, because the folder is shared by the
    // whole loop. The row is therefore passed over for its id and not for a missing file.
    rows.push_back({.id = 77, .path = dir.Sys("p2")});  // an id no class here holds
    CFileInfoList list;
    // The list holds pointers into rows, so the vector must not grow from here on.
    for (auto& r : rows) list.AddTail(&r);

    CFileFwPack built;
    ASSERT_TRUE(built.CreateModelPack(static_cast<BYTE>(c.cls), static_cast<BYTE>(c.model), 0, 0));
    built.BuildFromFiles(&list);
    // CreateModelPack received class and model as arguments, but the container that opens the file
    // later is given only the path. Both bytes therefore have to be in the saved header.
    SPackHeader header;
    header.productClass = static_cast<BYTE>(c.cls);
    header.model = static_cast<BYTE>(c.model);
    built.SetHeader(header);
    ASSERT_TRUE(built.Save(dir.Sys("out.fw").c_str()));

    Bytes file = ReadFileBytes(dir.Fs("out.fw"));
    std::vector<bool> withCode;
    // The builder can fill just the positions that have a code, so those without one are expected
    // to be missing on disk.
    for (const Slot& s : c.sections) withCode.push_back(s.code != kNone);
    std::vector<int> expectedTypes = DiskTypes(c, withCode);
    ASSERT_EQ(expectedTypes, TypesOnDisk(file));
    // No document was attached, so the first section follows the 304-byte header directly.
    size_t at = 304;
    for (int type : expectedTypes) {
      const Slot& s = SlotOfType(c, type);
      Bytes image = ProgramFile(s.code);
      // The play-box pack writes a fixed 255 as component id; the other models write the id of the
      // row.
      EXPECT_EQ(s.builtId == kNone ? s.code : s.builtId, file[at + 13]);
      EXPECT_EQ(ZCrc(image), Get32(file, at + 416));
      EXPECT_EQ(image.size(), Get32(file, at + 156));
      // The major version text of the row, 3, is stored as a number in byte 8.
      EXPECT_EQ(3, file[at + 8]);
      EXPECT_EQ(s.target, Get32(file, at + 552)) << "type " << type;
      // The first word of a section is its whole length, header included. A first section with the
      // image of code 2 takes 572 + 102 = 674 bytes, so the next one starts at 304 + 674 = 978.
      at += Get32(file, at);
    }

    CFileFwPack opened;
    ASSERT_TRUE(opened.OpenPack(dir.Sys("out.fw").c_str()));
    ASSERT_TRUE(opened.Load(dir.Sys("out.fw").c_str()));
    for (size_t p = 0; p < c.sections.size(); ++p) {
      // These positions must stay empty after the round trip too, which shows that no other
      // section was loaded into them.
      if (c.sections[p].code == kNone) {
        EXPECT_EQ(0, Inner(opened)->SectionLength(static_cast<int>(p))) << p;
        continue;
      }
      Bytes image = ProgramFile(c.sections[p].code);
      // This has to stop the test on a mismatch, because the comparison below reads as many bytes
      // as the expected image has.
      ASSERT_EQ(static_cast<int>(image.size()), Inner(opened)->SectionLength(static_cast<int>(p))) << p;
      EXPECT_TRUE(std::equal(image.begin(), image.end(), Inner(opened)->SectionData(static_cast<int>(p))));
    }
  }
}

// A crafted file with every section loads by type whatever its order and saves in the class's order, the
// sections that only a file can fill included.
TEST(ModelPacks, LoadTakesSectionsInAnyOrderAndSavesInTheClassOrder) {
  TempDir dir;
  for (const ModelCase& c : kModels) {
    for (bool reversed : {true, false}) {
      SCOPED_TRACE(Label(c) + (reversed ? " reversed" : " in position order"));
      Writer w(static_cast<uint8_t>(c.cls), static_cast<uint8_t>(c.model));
      // A section of eight bytes with type 250, which no model in the table holds. Its length word
      // says 8, so the loader can step over it to the sections behind.
      Bytes foreign(8, 0);
      Put32(foreign, 0, 8);
      foreign[5] = 250;
      w.Raw(foreign);
      for (size_t i = 0; i < c.sections.size(); ++i) {
        // With three sections the reversed run writes positions 2, 1, 0.
        size_t p = reversed ? c.sections.size() - 1 - i : i;
        // Length and pattern come from the position, not from the place in the file: position 4
        // gets 54 bytes in both runs. The checks below can therefore compute the expected image
        // from p alone.
        w.Add(static_cast<uint8_t>(c.sections[p].type), Pattern(50 + p, static_cast<uint8_t>(9 + p)));
      }
      // The document is placed behind the sections on purpose to differ from the saved file, where
      // it comes first.
      w.Document(u"doc.txt", Pattern(7, 1));
      WriteFileBytes(dir.Fs("in.fw"), w.Finish());

      CFileFwPack pack;
      ASSERT_TRUE(pack.OpenPack(dir.Sys("in.fw").c_str()));
      ASSERT_TRUE(pack.Load(dir.Sys("in.fw").c_str()));
      for (size_t p = 0; p < c.sections.size(); ++p) {
        Bytes image = Pattern(50 + p, static_cast<uint8_t>(9 + p));
        ASSERT_EQ(static_cast<int>(image.size()), Inner(pack)->SectionLength(static_cast<int>(p))) << p;
        EXPECT_TRUE(std::equal(image.begin(), image.end(), Inner(pack)->SectionData(static_cast<int>(p))));
      }
      EXPECT_EQ(7, Inner(pack)->GetAttachLength());

      ASSERT_TRUE(pack.Save(dir.Sys("out.fw").c_str()));
      Bytes saved = ReadFileBytes(dir.Fs("out.fw"));
      // Type 2 is the document, which Save writes ahead of the sections. The foreign type 250 is
      // not expected back.
      std::vector<int> expected = {2};
      std::vector<int> types = DiskTypes(c, std::vector<bool>(c.sections.size(), true));
      expected.insert(expected.end(), types.begin(), types.end());
      ASSERT_EQ(expected, TypesOnDisk(saved));
      // The document takes a header of 268 bytes and its 7 bytes of content, so the first section
      // starts at 304 + 268 + 7 = 579.
      size_t at = 304 + 268 + 7;
      for (int type : types) {
        // Each type comes from the sections of the same model, so the search ends at a match and
        // needs no bound.
        size_t p = 0;
        while (c.sections[p].type != type) ++p;
        Bytes image = Pattern(50 + p, static_cast<uint8_t>(9 + p));
        EXPECT_TRUE(std::equal(image.begin(), image.end(), saved.begin() + static_cast<long>(at + 572))) << type;
        at += Get32(saved, at);
      }

      // Clear has to reset pointer and length together, since a length left behind would make a
      // later Save read a buffer that is gone.
      pack.Clear();
      for (size_t p = 0; p < c.sections.size(); ++p) {
        EXPECT_EQ(nullptr, Inner(pack)->SectionData(static_cast<int>(p))) << p;
        EXPECT_EQ(0, Inner(pack)->SectionLength(static_cast<int>(p))) << "a length over a freed buffer at " << p;
      }
      ASSERT_TRUE(pack.Save(dir.Sys("cleared.fw").c_str()));
      // An empty pack is 304 bytes of header and 4 of checksum. Where the document survives Clear,
      // its 268 + 7 bytes are added, which makes 583.
      EXPECT_EQ(c.keepsDocument ? 308u + 268 + 7 : 308u, ReadFileBytes(dir.Fs("cleared.fw")).size());
    }
  }
}

// A key is expected where a board's section is present in the pack while the version slot for that
// board has no text.
struct MissingCase {
  int cls, model;
  std::vector<int> present;  // positions
  std::vector<int> blank;    // version slots without a text
  const char* keys;          // appended after "x:", in order
};

TEST(ModelPacks, MissingBoardsAppendTheirKeysInOrder) {
  const std::vector<int> all9 = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<int> all10 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Blanking this whole list at once shows that sections alone decide which keys appear, as the
  // cases with an empty key string and this list demand.
  const std::vector<int> everySlot = {0, 1, 2, 5, 6, 7, 8, 17, 21, 22, 23, 24, 34, 35};
  // Take model 0/10, whose front program is at position 2. With that section present and slot 5
  // blank the key is Front. Without the section, or with only slots 6 and 21 blank, there is none.
  // The network slot depends on the model: 23 for 0/25, 21 for 0/29, 24 for 0/27 and 22 for 0/46.
  // Models 0/30 and 0/34 hold the same front section but report nothing.
  const MissingCase cases[] = {
      {0, 10, {2}, {5}, "Front"},
      {0, 10, {0, 1}, {5}, ""},
      {0, 10, {2}, {6, 21}, ""},
      {0, 30, {2}, {5}, ""},
      {0, 42, {2}, {5}, "Front"},
      {0, 34, {2}, {5}, ""},
      {0, 43, {2}, {5}, "Front"},
      {0, 150, {2}, {5}, ""},
      {7, 150, {2}, {5}, ""},
      {0, 52, {2}, {5}, ""},
      {0, 6, {0, 1}, everySlot, ""},
      {6, 1, {0}, everySlot, ""},
      {0, 55, {2}, {5}, "Front"},
      {0, 55, {3}, {5}, ""},
      {0, 72, {2}, {5}, "Front"},
      {0, 23, {2, 3}, {5}, "Front"},
      {0, 38, {2}, {5}, "Front"},
      {0, 38, {4}, {5}, ""},
      {0, 50, {4}, {5}, "Front"},
      {0, 50, {2, 3}, {5}, ""},
      {0, 51, {4}, {5}, "Front"},
      {0, 63, {2}, {5}, "Front"},
      {0, 39, {5}, {5}, "Front"},
      {0, 49, {2, 3, 4}, {5}, ""},
      {0, 25, all9, everySlot, "FrontBackNetworkHDMIDVI"},
      {0, 25, {8}, {23}, "Network"},
      {0, 25, {8}, {}, ""},
      {0, 25, {3, 4}, {5, 6}, "FrontBack"},
      {0, 25, {0, 1, 2, 6}, everySlot, ""},
      {0, 28, {7}, {23}, "Network"},
      {0, 28, {3, 4, 7}, everySlot, "FrontBackNetwork"},
      {0, 28, {0, 1, 2, 5, 6, 8, 9, 10, 11, 12}, everySlot, ""},
      {0, 29, {9}, {21}, "Network"},
      {0, 29, {7, 8}, everySlot, ""},
      {0, 26, all10, everySlot, "FrontBackNetworkDVISDI1SDI2"},
      {0, 26, {6}, {23, 24}, ""},
      {0, 26, {7, 8}, {35}, "SDI2"},
      {0, 26, {0, 1, 2, 9}, everySlot, ""},
      {0, 27, {8}, {24}, "Network"},
      {0, 37, {3, 4}, {5, 6}, "FrontBack"},
      {0, 27, {0, 1, 2, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17}, everySlot, ""},
      {0, 46, {13}, {22}, "Network"},
      {0, 46, {3, 4, 8}, {5, 6}, "FrontBack"},
      {0, 46, {8, 9, 17}, everySlot, ""},
      {0, 17, {8}, {22}, "Network"},
      {0, 36, {3, 7, 13}, everySlot, "Front"},
      {0, 35, {17}, {22}, "Network"},
      {0, 68, {3, 4, 13}, {5, 6}, "FrontBack"},
      {0, 44, {13}, everySlot, ""},
      {4, 3, {2}, {5}, "Front"},
      {4, 4, {0, 1, 3}, everySlot, ""},
      {4, 2, {1}, {5}, "Front"},
      {4, 2, {0, 2}, everySlot, ""},
      {4, 8, {0, 1, 2}, everySlot, ""},
      {4, 7, {0, 1, 2, 3, 4, 5, 6}, everySlot, ""},
      {4, 6, {0, 1, 2, 3, 4, 5, 6, 7}, everySlot, ""},
      {0, 5, {0, 1, 2, 3, 4, 5, 6}, everySlot, ""},
      {0, 9, {0, 1, 2, 3, 4}, everySlot, ""},
      {1, 46, {0}, everySlot, ""},
      {2, 0, {0, 1}, everySlot, ""},
      {3, 2, {0, 1, 2, 3, 4}, everySlot, ""},
      {5, 0, {0, 1}, everySlot, ""},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE("class " + std::to_string(c.cls) + " model " + std::to_string(c.model) + " keys " + c.keys);
    CFileFwPack pack;
    ASSERT_TRUE(pack.CreateModelPack(static_cast<BYTE>(c.cls), static_cast<BYTE>(c.model), 0, 0));
    BYTE one = 1;
    SSectionHeader h;
    // The length in the header has to agree with the one byte passed along with it.
    h.length = 1;
    for (int p : c.present) ASSERT_TRUE(Inner(pack)->SetSectionAt(p, h, &one, 1));
    SVersionTable table;
    // All slots get a text first and the listed ones are blanked afterwards; in the opposite order
    // the blanks would be overwritten.
    for (int s = 0; s < SVersionTable::kSlots; ++s) table[s] = L"1.0";
    for (int s : c.blank) table[s] = L"";
    // The text in front shows that the keys are appended and that earlier content of the message
    // is kept.
    CString message = L"x:";
    BOOL reported = pack.CheckMissingBoards(table, &message);
    std::wstring expected = L"x:";
    // Each pass peels known names off the front: FrontBack loses Front, then Back, and is empty.
    // The strings may consist only of the names below, because a pass that removes nothing would
    // repeat without end.
    for (std::string keys = c.keys; !keys.empty();) {
      static const char* names[] = {"Front", "Back", "Network", "HDMI", "DVI", "SDI1", "SDI2"};
      for (const char* n : names) {
        if (keys.rfind(n, 0) == 0) {
          // The expected message holds the string keys themselves, one after another without a
          // separator.
          expected += L"IDS_IDD1200_Missing" + std::wstring(n, n + std::strlen(n));
          keys.erase(0, std::strlen(n));
        }
      }
    }
    EXPECT_EQ(CString(expected), message);
    // The return value has to agree with the message: true exactly when at least one key was
    // expected.
    EXPECT_EQ(*c.keys != 0, reported != FALSE);
  }
}

TEST(ModelPacks, ProgramNamesFollowTheLowByteAndTheModel) {
  struct Case {
    // The code may be wider than a byte, but only its low byte counts: 0x104 is looked up as 4 and
    // 0x1A0 as 160.
    int cls, model, code;
    const wchar_t* name;
  } cases[] = {
      {0, 39, 3, L"Main-FPGA2/3"},
      {0, 49, 3, L"Main-FPGA2/3/4"},
      {0, 52, 112, L"Receiver-FPGA"},
      {0, 52, 4, L"Unknown"},
      {0, 10, 0x104, L"Front-ARM"},
      {0, 10, 3, L"Unknown"},
      {0, 20, 1, L"Main-FPGA"},
      {0, 20, 113, L"Mstar"},
      {0, 23, 1, L"Main-FPGA1"},
      {0, 23, 10, L"Main-FPGA2"},
      {0, 38, 10, L"Main-FPGA2/3"},
      {0, 16, 16, L"SdI(In)-FPGA"},
      {0, 51, 9, L"Output Board"},
      {0, 50, 3, L"Main-FPGA2/3"},
      {0, 55, 3, L"Main-FPGA2"},
      {6, 1, 2, L"Main-ARM"},
      {6, 1, 1, L"Unknown"},
      {0, 25, 9, L"Output Board"},
      {0, 25, 7, L"HDMI-ARM"},
      {0, 25, 10, L"Unknown"},
      {0, 6, 1, L"Main-FPGA"},
      // aliases of second sections and gaps of codes that fill a section
      {0, 29, 41, L"Unknown"},
      {0, 29, 43, L"2IN1-FPGA"},
      {0, 29, 11, L"HDMI&&DP1-ARM"},
      {0, 27, 10, L"Unknown"},
      {0, 27, 43, L"2IN1-FPGA"},
      {0, 37, 47, L"3IN1-FPGA"},
      {0, 46, 10, L"Unknown"},
      {0, 46, 40, L"Unknown"},
      {0, 46, 39, L"HDMI&&DVI-FPGA"},
      {0, 46, 25, L"HDMI&&DP-FPGA"},
      {0, 46, 15, L"DVIx4-FPGA"},
      {0, 46, 14, L"HDMI-ARM"},
      {0, 35, 9, L"Unknown"},
      {0, 35, 30, L"DVI-FPGA"},
      {0, 35, 57, L"SDIx4-FPGA2"},
      {0, 35, 58, L"Unknown"},
      {0, 68, 19, L"Fiber-FPGA"},
      {0, 35, 6, L"Unknown"},
      {0, 17, 47, L"3IN1-FPGA"},
      {0, 36, 19, L"Fiber2-FPGA"},
      {0, 17, 20, L"Unknown"},
      {0, 28, 15, L"DVI2-FPGA"},
      {0, 28, 14, L"Unknown"},
      {0, 26, 41, L"DVIx2-FPGA"},
      {4, 7, 177, L"DVIx8-FPGA1,2(OUT)"},
      {4, 7, 188, L"Unknown"},
      {4, 6, 188, L"HDMIx9-FPGA1,2,3(OUT)"},
      {4, 8, 104, L"RJ45x10-FPGA(OUT)"},
      {4, 8, 1, L"Unknown"},
      {0, 5, 4, L"Front-MCU"},
      {0, 5, 179, L"RJ45x20-FPGA1,2(OUT)"},
      {0, 9, 176, L"Main-RK"},
      {0, 9, 3, L"Unknown"},
      {4, 3, 0x1A0, L"SDIx4-FPGA(3G)"},
      {4, 4, 109, L"10GFIBER-ARM"},
      {4, 3, 1, L"Unknown"},
      {4, 2, 187, L"10G FIBERx4-FPGA"},
      {4, 2, 186, L"Unknown"},
      {1, 46, 1, L"Main-FPGA"},
      {1, 46, 2, L"Unknown"},
      {2, 0, 0x102, L"Main-ARM"},
      {2, 0, 3, L"Unknown"},
      {3, 3, 83, L"Slot4-FPGA"},
      {3, 2, 0x150, L"Slot1-FPGA"},
      {3, 2, 84, L"Unknown"},
      {5, 0, 1, L"Main-FPGA"},
      {5, 0, 4, L"Unknown"},
  };
  for (const Case& c : cases) {
    CFileFwPack pack;
    ASSERT_TRUE(pack.CreateModelPack(static_cast<BYTE>(c.cls), static_cast<BYTE>(c.model), 0, 0));
    CString name;
    // A name does not imply a section. Code 43 of model 0/29 is named 2IN1-FPGA, yet a builder row
    // with that code fills nothing.
    pack.GetProgramName(&name, c.code);
    EXPECT_EQ(CString(c.name), name) << c.cls << "/" << c.model << " code " << c.code;
  }
  CString name;
  // These two classes are created directly with a model byte they have no name for. The fallback
  // texts differ in the case of one letter, and the comparison is exact, so neither may be
  // replaced by the other.
  CTorbelKesRovPavFileFwPack(0).GetModelName(&name);
  EXPECT_EQ(CString(L"UnKnown"), name);
  CBrellPozZelFileFwPack(22).GetModelName(&name);
  EXPECT_EQ(CString(L"Unknown"), name);
}

TEST(ModelPacks, SameProgramInAnotherTypeIsNotRead) {
  TempDir dir;
  WriteFileBytes(dir.Fs("fpga2"), Pattern(30, 1));
  // Both classes of this test take the program with code 10, but one stores it as type 12 and the
  // other as type 10. Loading goes by type, so the shared code must not be enough.
  SFileInformation row{.id = 10, .path = dir.Sys("fpga2")};
  CFileInfoList rows;
  rows.AddTail(&row);
  CBrellMotTovFileFwPack motTov;
  motTov.BuildFromFiles(&rows);
  ASSERT_TRUE(motTov.Save(dir.Sys("tov.fw").c_str()));
  EXPECT_EQ((std::vector<int>{12}), TypesOnDisk(ReadFileBytes(dir.Fs("tov.fw"))));
  // The foreign section is walked over eight bytes at a time, its bytes read as records; whatever the walk
  // makes of them, nothing lands at position 3.
  CTorbelDilNoxFileFwPack dilNox;
  // The result is not checked, because only the content of position 3 is settled for this file.
  dilNox.Load(dir.Sys("tov.fw").c_str());
  EXPECT_EQ(0, dilNox.SectionLength(3));
}

TEST(ModelPacks, BuilderKeepsTheLastRowOfAnIdAndSkipsUnusableRows) {
  TempDir dir;
  WriteFileBytes(dir.Fs("a"), Pattern(10, 1));
  WriteFileBytes(dir.Fs("b"), Pattern(20, 2));
  SFileInformation first{.id = 2, .path = dir.Sys("a")}, second{.id = 2, .path = dir.Sys("b")};
  SFileInformation missing{.id = 1, .path = dir.Sys("none")}, empty{.id = 4};
  SFileInformation marker{.id = 4, .path = kFwContainFile};
  CFileInfoList rows;
  // The order carries the test: both rows with id 2 are valid and the later one has to win, with
  // unusable rows in between. The null entry added afterwards must be skipped as well.
  for (SFileInformation* r : {&first, &missing, &empty, &second, &marker}) rows.AddTail(r);
  rows.AddTail(nullptr);
  CWembraFileFwPack pack;
  pack.BuildFromFiles(&rows);
  // A null list must leave the pack as it was built, which the 20 bytes expected below confirm.
  pack.BuildFromFiles(nullptr);
  // Position 0 belongs to code 2 and holds the second file; the first would give 10.
  EXPECT_EQ(20, pack.SectionLength(0));
  EXPECT_EQ(0, pack.SectionLength(1));
  // Neither an empty path nor the marker text counts as a file to read, so the position of code 4
  // stays empty.
  EXPECT_EQ(0, pack.SectionLength(2));
  // The file name in the header must come from the same row as the image. Only its last letter is
  // compared, which is enough to tell the two files apart.
  EXPECT_EQ(CString(L"b"), GetField(pack.SectionHeader(0).fileName).Right(1));
}

TEST(ModelPacks, MatchTargetsFillsRowsFromPresentSections) {
  TempDir dir;
  WriteFileBytes(dir.Fs("front.bin"), Pattern(10, 1));
  SFileInformation in{.id = 4, .path = dir.Sys("front.bin"), .versionMajor = L"2", .versionMinor = L"3"};
  CFileInfoList built;
  built.AddTail(&in);
  COlvanRikKelFileFwPack pack;
  pack.BuildFromFiles(&built);
  // The rows carry just an id, so the texts checked below can only have been filled in by
  // MatchTargets.
  SFileInformation front{.id = 4}, arm{.id = 2};
  CFileInfoList rows;
  rows.AddTail(&arm);
  rows.AddTail(&front);
  pack.MatchTargets(&rows, L"");
  pack.MatchTargets(nullptr, L"");
  EXPECT_EQ(CString(L"front.bin"), front.path);
  // The minor version comes back with two digits: the 3 given to the builder returns as 03.
  EXPECT_EQ(CString(L"03"), front.versionMinor);
  // The pack has no section for code 2, so that row receives the marker in place of a file name.
  EXPECT_EQ(CString(kFwNotContainFile), arm.path);
}

TEST(ModelPacks, OlvanRikKelWritesDocumentThenPositionsInOrder) {
  TempDir dir;
  COlvanRikKelFileFwPack pack;
  BYTE data[3] = {1, 2, 3};
  SSectionHeader h;
  h.length = 3;
  // Position 8 is set before position 1, and the document last. The file must still show document,
  // type 3 and type 11, so the order of the calls has no influence on Save.
  ASSERT_TRUE(pack.SetSectionAt(8, h, data, 3));
  ASSERT_TRUE(pack.SetSectionAt(1, h, data, 3));
  SAttachFileHeader doc;
  doc.length = 3;
  ASSERT_TRUE(pack.SetRawSection(doc, data, 3));
  ASSERT_TRUE(pack.Save(dir.Sys("k.fw").c_str()));
  EXPECT_EQ((std::vector<int>{2, 3, 11}), TypesOnDisk(ReadFileBytes(dir.Fs("k.fw"))));
}

// Which positions one builder row fills: pairs and four-fold copies of one file, second codes that fill nothing.
TEST(ModelPacks, OneRowFillsEveryPositionOfItsCode) {
  struct Case {
    int cls, model, code;
    // An empty list means that the row is ignored: the code is an alias or a gap, or it belongs to
    // a sibling, as 177 does for 4/7, while 4/6 stores it at position 6.
    std::vector<int> positions;
  } cases[] = {
      {0, 29, 42, {15, 16}},
      {0, 29, 41, {14}},
      {0, 29, 43, {}},
      {0, 27, 42, {14, 15}},
      {0, 37, 46, {16, 17}},
      {0, 27, 43, {}},
      {0, 27, 47, {}},
      {0, 27, 10, {}},
      {0, 46, 6, {5, 7}},
      {0, 46, 38, {9, 10}},
      {0, 46, 8, {11, 12}},
      {0, 46, 11, {14, 16}},
      {0, 46, 17, {19, 21}},
      {0, 46, 13, {}},
      {0, 46, 39, {}},
      {0, 46, 24, {}},
      {0, 46, 32, {}},
      {0, 46, 43, {}},
      {0, 46, 47, {}},
      {0, 17, 42, {15, 16}},
      {0, 17, 18, {13}},
      {0, 36, 43, {}},
      {0, 35, 8, {13, 14, 15, 16}},
      {0, 35, 9, {17}},
      {0, 35, 18, {34, 35}},
      {0, 68, 51, {46, 48, 50, 52}},
      {0, 44, 12, {19, 21, 23, 25}},
      {0, 35, 15, {}},
      {0, 35, 30, {}},
      {0, 35, 6, {}},
      {0, 35, 7, {}},
      {0, 35, 19, {}},
      {4, 7, 177, {}},
      {4, 6, 177, {6}},
      {4, 3, 109, {13}},
      {4, 2, 163, {13}},
  };
  TempDir dir;
  WriteFileBytes(dir.Fs("image"), Pattern(40, 3));
  for (const Case& c : cases) {
    SCOPED_TRACE("class " + std::to_string(c.cls) + " model " + std::to_string(c.model) + " code " +
                 std::to_string(c.code));
    CFileFwPack pack;
    ASSERT_TRUE(pack.CreateModelPack(static_cast<BYTE>(c.cls), static_cast<BYTE>(c.model), 0, 0));
    SFileInformation row{.id = c.code, .path = dir.Sys("image"), .versionMajor = L"7", .versionMinor = L"2"};
    CFileInfoList rows;
    rows.AddTail(&row);
    pack.BuildFromFiles(&rows);
    std::vector<int> filled;
    for (int p = 0; p < Inner(pack)->GetSectionCount(); ++p) {
      // The image has 40 bytes, so a length of zero can only mean that the row did not fill the
      // position.
      if (Inner(pack)->SectionLength(p) == 0) continue;
      filled.push_back(p);
      // Each copy carries the row's id, version and checksum, also where the sections have
      // different types.
      EXPECT_EQ(c.code, Inner(pack)->SectionHeader(p).componentId);
      EXPECT_EQ(7, Inner(pack)->SectionHeader(p).versionMajor);
      EXPECT_EQ(ZCrc(Pattern(40, 3)), Inner(pack)->SectionHeader(p).crc);
    }
    EXPECT_EQ(c.positions, filled);
  }
}

// Two sections of one component id: the row keeps the texts of the one the class visits last, which position
// order would visit first.
TEST(ModelPacks, MatchTargetsVisitsInTheClassOrder) {
  struct Case {
    int cls, model;
    int firstType, secondType;  // in position order
    // The type whose version text should remain in the row. Visiting order is separate from disk
    // order: in model 0/27 type 10 comes before 11 both by position and on disk, yet it is visited
    // after it.
    int winner;
  } cases[] = {
      {0, 27, 10, 11, 10}, {0, 17, 10, 11, 10}, {0, 46, 40, 11, 40}, {0, 35, 10, 11, 10}, {4, 3, 123, 125, 123},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE("class " + std::to_string(c.cls) + " model " + std::to_string(c.model));
    // Both sections share component id 9 and differ in the major version, so the text left in the
    // row tells which section wrote to it last.
    Section a{.type = static_cast<uint8_t>(c.firstType), .image = Pattern(5, 1), .componentId = 9, .major = 1};
    Section b{.type = static_cast<uint8_t>(c.secondType), .image = Pattern(5, 2), .componentId = 9, .major = 2};
    WriteFileBytes(dir.Fs("m.fw"),
                   Writer(static_cast<uint8_t>(c.cls), static_cast<uint8_t>(c.model)).Add(a).Add(b).Finish());
    CFileFwPack pack;
    ASSERT_TRUE(pack.OpenPack(dir.Sys("m.fw").c_str()));
    ASSERT_TRUE(pack.Load(dir.Sys("m.fw").c_str()));
    SFileInformation row{.id = 9};
    CFileInfoList rows;
    rows.AddTail(&row);
    pack.MatchTargets(&rows, L"");
    // In each case listed the first type wins, so 1 is expected; a visit in position order would
    // leave 2.
    EXPECT_EQ(CString(c.winner == c.firstType ? L"1" : L"2"), row.versionMajor);
  }
}

// The program-keyed packs keep their document through Clear, but every Load starts without one.
TEST(ModelPacks, ProgramKeyedPacksKeepTheDocumentOnClearOnly) {
  TempDir dir;
  WriteFileBytes(dir.Fs("doc.fw"), Writer(4, 8).Document(u"a.txt", Pattern(9, 1)).Add(4, Pattern(10, 2)).Finish());
  WriteFileBytes(dir.Fs("plain.fw"), Writer(4, 8).Add(44, Pattern(10, 3)).Finish());
  // The document is intact, but the 20 bytes of 0xFF behind it do not form a valid section, so
  // this Load fails after a document has come first in the file.
  Bytes damaged = Writer(4, 8).Document(u"b.txt", Pattern(9, 4)).Raw(Bytes(20, 0xFF)).Finish();
  WriteFileBytes(dir.Fs("bad.fw"), damaged);
  COmbrelFileFwPack pack;
  ASSERT_TRUE(pack.Load(dir.Sys("doc.fw").c_str()));
  pack.Clear();
  EXPECT_EQ(9, pack.GetAttachLength());
  // GetSectionLength takes the program code, not the position: code 2 is the section of type 4,
  // and code 42 below is that of type 44.
  EXPECT_EQ(0, pack.GetSectionLength(2));
  // The document is loaded again so that there is one to lose when the file without a document
  // follows.
  ASSERT_TRUE(pack.Load(dir.Sys("doc.fw").c_str()));
  ASSERT_TRUE(pack.Load(dir.Sys("plain.fw").c_str()));
  EXPECT_EQ(0, pack.GetAttachLength());
  EXPECT_EQ(nullptr, pack.GetAttachData());
  EXPECT_EQ(10, pack.GetSectionLength(42));
  ASSERT_TRUE(pack.Load(dir.Sys("doc.fw").c_str()));
  // A failed Load must leave neither the document of the file before nor the one at the start of
  // the damaged file.
  EXPECT_FALSE(pack.Load(dir.Sys("bad.fw").c_str()));
  EXPECT_EQ(0, pack.GetAttachLength());
  EXPECT_EQ(nullptr, pack.GetAttachData());
}

}  // namespace
