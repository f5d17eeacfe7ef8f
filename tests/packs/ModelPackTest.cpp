// The single-board model packs through the factory: identity, builder rows, sections on disk, load by type and
// the missing-board tests. Expectations are the literal lists of the model tables, not the engine's.
#include "../core/TestPackWriter.h"

#include "core/FileFwPack.h"
#include "packs/ModelPacks.h"

#include <gtest/gtest.h>

#include <set>

using namespace testpack;

namespace {

struct Slot {
  int type;
  int code;
};

struct ModelCase {
  int cls, model;
  const wchar_t* name;
  std::vector<int> rows;
  std::vector<Slot> sections;  // by position; the write order of these classes
};

const std::vector<Slot> kArmFpga = {{4, 2}, {3, 1}};
const std::vector<Slot> kArmFpgaFront = {{4, 2}, {3, 1}, {6, 4}};
const std::vector<Slot> kOlvanTeb = {{4, 2}, {3, 1}, {6, 4}, {11, 10}, {18, 16}};
const std::vector<Slot> kTorbelDil = {{4, 2}, {3, 1}, {6, 4}, {129, 113}};
const std::vector<Slot> kKesRovPav = {{4, 2}, {3, 1}, {5, 3}, {96, 3}, {97, 3}, {6, 4}};
const std::vector<Slot> kTorbelWem = {{4, 2}, {3, 1}, {5, 3}, {11, 9}, {6, 4}};
const std::vector<Slot> kOlvanRikKel = {{4, 2}, {3, 1}, {5, 3}, {6, 4}, {7, 5}, {8, 6}, {9, 7}, {10, 8}, {11, 9}};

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
};

std::string Label(const ModelCase& c) { return "class " + std::to_string(c.cls) + " model " + std::to_string(c.model); }

CModelFileFwPack* Inner(CFileFwPack& c) { return static_cast<CModelFileFwPack*>(c.GetModelPack()); }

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
    for (int i = 0; i < 64 && pack.GetProgramTypeByIndex(i); ++i) rows.push_back(pack.GetProgramTypeByIndex(i));
    EXPECT_EQ(c.rows, rows);
    EXPECT_EQ(0, pack.GetProgramTypeByIndex(static_cast<int>(c.rows.size()) + 1));
    EXPECT_EQ(0, pack.GetProgramTypeByIndex(-1));
    EXPECT_EQ(static_cast<int>(c.sections.size()), Inner(pack)->GetSectionCount());
  }
}

TEST(ModelFactory, PairsWithoutAClassGiveNothing) {
  const int pairs[][2] = {{0, 8}, {0, 0}, {7, 0}, {7, 42}, {8, 0}, {4, 1}, {255, 255}};
  for (const auto& p : pairs) {
    CFileFwPack pack;
    EXPECT_FALSE(pack.CreateModelPack(static_cast<BYTE>(p[0]), static_cast<BYTE>(p[1]), 0, 0)) << p[0] << "/" << p[1];
    CString name;
    pack.GetModelName(&name);
    EXPECT_EQ(CString(L"Unknown"), name);
  }
}

// Builds every class from one file per program code, saves it and opens it again through the container.
TEST(ModelPacks, BuildSaveAndOpenKeepEveryPosition) {
  TempDir dir;
  for (const ModelCase& c : kModels) {
    SCOPED_TRACE(Label(c));
    std::set<int> codes;
    for (const Slot& s : c.sections) codes.insert(s.code);
    std::vector<SFileInformation> rows;
    rows.reserve(codes.size() + 1);
    for (int code : codes) {
      WriteFileBytes(dir.Fs("p" + std::to_string(code)), ProgramFile(code));
      rows.push_back(
          {.id = code, .path = dir.Sys("p" + std::to_string(code)), .versionMajor = L"3", .versionMinor = L"1"});
    }
    rows.push_back({.id = 77, .path = dir.Sys("p2")});  // an id no class here holds
    CFileInfoList list;
    for (auto& r : rows) list.AddTail(&r);

    CFileFwPack built;
    ASSERT_TRUE(built.CreateModelPack(static_cast<BYTE>(c.cls), static_cast<BYTE>(c.model), 0, 0));
    built.BuildFromFiles(&list);
    SPackHeader header;
    header.productClass = static_cast<BYTE>(c.cls);
    header.model = static_cast<BYTE>(c.model);
    built.SetHeader(header);
    ASSERT_TRUE(built.Save(dir.Sys("out.fw").c_str()));

    Bytes file = ReadFileBytes(dir.Fs("out.fw"));
    std::vector<int> expectedTypes;
    for (const Slot& s : c.sections) expectedTypes.push_back(s.type);
    ASSERT_EQ(expectedTypes, TypesOnDisk(file));
    size_t at = 304;
    for (const Slot& s : c.sections) {
      Bytes image = ProgramFile(s.code);
      EXPECT_EQ(s.code, file[at + 13]);
      EXPECT_EQ(ZCrc(image), Get32(file, at + 416));
      EXPECT_EQ(image.size(), Get32(file, at + 156));
      EXPECT_EQ(3, file[at + 8]);
      at += Get32(file, at);
    }

    CFileFwPack opened;
    ASSERT_TRUE(opened.OpenPack(dir.Sys("out.fw").c_str()));
    ASSERT_TRUE(opened.Load(dir.Sys("out.fw").c_str()));
    for (size_t p = 0; p < c.sections.size(); ++p) {
      Bytes image = ProgramFile(c.sections[p].code);
      ASSERT_EQ(static_cast<int>(image.size()), Inner(opened)->SectionLength(static_cast<int>(p))) << p;
      EXPECT_TRUE(std::equal(image.begin(), image.end(), Inner(opened)->SectionData(static_cast<int>(p))));
    }
  }
}

TEST(ModelPacks, LoadTakesSectionsInAnyOrderAndPassesForeignTypes) {
  TempDir dir;
  for (const ModelCase& c : kModels) {
    SCOPED_TRACE(Label(c));
    Writer w(static_cast<uint8_t>(c.cls), static_cast<uint8_t>(c.model));
    Bytes foreign(8, 0);
    Put32(foreign, 0, 8);
    foreign[5] = 250;
    w.Raw(foreign);
    for (size_t p = c.sections.size(); p-- > 0;)
      w.Add(static_cast<uint8_t>(c.sections[p].type), Pattern(50 + p, 9 + p));
    w.Document(u"doc.txt", Pattern(7, 1));
    WriteFileBytes(dir.Fs("in.fw"), w.Finish());

    CFileFwPack pack;
    ASSERT_TRUE(pack.OpenPack(dir.Sys("in.fw").c_str()));
    ASSERT_TRUE(pack.Load(dir.Sys("in.fw").c_str()));
    for (size_t p = 0; p < c.sections.size(); ++p) {
      Bytes image = Pattern(50 + p, 9 + p);
      ASSERT_EQ(static_cast<int>(image.size()), Inner(pack)->SectionLength(static_cast<int>(p))) << p;
      EXPECT_TRUE(std::equal(image.begin(), image.end(), Inner(pack)->SectionData(static_cast<int>(p))));
    }
    EXPECT_EQ(7, Inner(pack)->GetAttachLength());

    pack.Clear();
    for (size_t p = 0; p < c.sections.size(); ++p) EXPECT_EQ(nullptr, Inner(pack)->SectionData(static_cast<int>(p)));
    ASSERT_TRUE(pack.Save(dir.Sys("cleared.fw").c_str()));
    EXPECT_EQ(308u, ReadFileBytes(dir.Fs("cleared.fw")).size());
  }
}

struct MissingCase {
  int cls, model;
  std::vector<int> present;  // positions
  std::vector<int> blank;    // version slots without a text
  const char* keys;          // appended after "x:", in order
};

TEST(ModelPacks, MissingBoardsAppendTheirKeysInOrder) {
  const std::vector<int> all9 = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<int> everySlot = {0, 1, 2, 5, 6, 7, 8, 17, 21, 22, 23, 24};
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
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE("class " + std::to_string(c.cls) + " model " + std::to_string(c.model) + " keys " + c.keys);
    CFileFwPack pack;
    ASSERT_TRUE(pack.CreateModelPack(static_cast<BYTE>(c.cls), static_cast<BYTE>(c.model), 0, 0));
    BYTE one = 1;
    SSectionHeader h;
    h.length = 1;
    for (int p : c.present) ASSERT_TRUE(Inner(pack)->SetSectionAt(p, h, &one, 1));
    SVersionTable table;
    for (int s = 0; s < SVersionTable::kSlots; ++s) table[s] = L"1.0";
    for (int s : c.blank) table[s] = L"";
    CString message = L"x:";
    BOOL reported = pack.CheckMissingBoards(table, &message);
    std::wstring expected = L"x:";
    for (std::string keys = c.keys; !keys.empty();) {
      static const char* names[] = {"Front", "Back", "Network", "HDMI", "DVI"};
      for (const char* n : names) {
        if (keys.rfind(n, 0) == 0) {
          expected += L"IDS_IDD1200_Missing" + std::wstring(n, n + std::strlen(n));
          keys.erase(0, std::strlen(n));
        }
      }
    }
    EXPECT_EQ(CString(expected), message);
    EXPECT_EQ(*c.keys != 0, reported != FALSE);
  }
}

TEST(ModelPacks, ProgramNamesFollowTheLowByteAndTheModel) {
  struct Case {
    int cls, model, code;
    const wchar_t* name;
  } cases[] = {
      {0, 39, 3, L"Main-FPGA2/3"}, {0, 49, 3, L"Main-FPGA2/3/4"}, {0, 52, 112, L"Receiver-FPGA"},
      {0, 52, 4, L"Unknown"},      {0, 10, 0x104, L"Front-ARM"},  {0, 10, 3, L"Unknown"},
      {0, 20, 1, L"Main-FPGA"},    {0, 20, 113, L"Mstar"},        {0, 23, 1, L"Main-FPGA1"},
      {0, 23, 10, L"Main-FPGA2"},  {0, 38, 10, L"Main-FPGA2/3"},  {0, 16, 16, L"SdI(In)-FPGA"},
      {0, 51, 9, L"Output Board"}, {0, 50, 3, L"Main-FPGA2/3"},   {0, 55, 3, L"Main-FPGA2"},
      {6, 1, 2, L"Main-ARM"},      {6, 1, 1, L"Unknown"},         {0, 25, 9, L"Output Board"},
      {0, 25, 7, L"HDMI-ARM"},     {0, 25, 10, L"Unknown"},       {0, 6, 1, L"Main-FPGA"},
  };
  for (const Case& c : cases) {
    CFileFwPack pack;
    ASSERT_TRUE(pack.CreateModelPack(static_cast<BYTE>(c.cls), static_cast<BYTE>(c.model), 0, 0));
    CString name;
    pack.GetProgramName(&name, c.code);
    EXPECT_EQ(CString(c.name), name) << c.cls << "/" << c.model << " code " << c.code;
  }
  CString name;
  CTorbelKesRovPavFileFwPack(0).GetModelName(&name);
  EXPECT_EQ(CString(L"UnKnown"), name);
  CBrellPozZelFileFwPack(22).GetModelName(&name);
  EXPECT_EQ(CString(L"Unknown"), name);
}

TEST(ModelPacks, SameProgramInAnotherTypeIsNotRead) {
  TempDir dir;
  WriteFileBytes(dir.Fs("fpga2"), Pattern(30, 1));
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
  for (SFileInformation* r : {&first, &missing, &empty, &second, &marker}) rows.AddTail(r);
  rows.AddTail(nullptr);
  CWembraFileFwPack pack;
  pack.BuildFromFiles(&rows);
  pack.BuildFromFiles(nullptr);
  EXPECT_EQ(20, pack.SectionLength(0));
  EXPECT_EQ(0, pack.SectionLength(1));
  EXPECT_EQ(0, pack.SectionLength(2));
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
  SFileInformation front{.id = 4}, arm{.id = 2};
  CFileInfoList rows;
  rows.AddTail(&arm);
  rows.AddTail(&front);
  pack.MatchTargets(&rows, L"");
  pack.MatchTargets(nullptr, L"");
  EXPECT_EQ(CString(L"front.bin"), front.path);
  EXPECT_EQ(CString(L"03"), front.versionMinor);
  EXPECT_EQ(CString(kFwNotContainFile), arm.path);
}

TEST(ModelPacks, OlvanRikKelWritesDocumentThenPositionsInOrder) {
  TempDir dir;
  COlvanRikKelFileFwPack pack;
  BYTE data[3] = {1, 2, 3};
  SSectionHeader h;
  h.length = 3;
  ASSERT_TRUE(pack.SetSectionAt(8, h, data, 3));
  ASSERT_TRUE(pack.SetSectionAt(1, h, data, 3));
  SAttachFileHeader doc;
  doc.length = 3;
  ASSERT_TRUE(pack.SetRawSection(doc, data, 3));
  ASSERT_TRUE(pack.Save(dir.Sys("k.fw").c_str()));
  EXPECT_EQ((std::vector<int>{2, 3, 11}), TypesOnDisk(ReadFileBytes(dir.Fs("k.fw"))));
}

}  // namespace
