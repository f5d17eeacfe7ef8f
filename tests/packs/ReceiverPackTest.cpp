// The receiver pack-info table read from its XML file, and the receiving-card pack: plain writer, conversion
// copies beside a saved pack, the checked load and its statuses.
#include "../BoundedRun.h"
#include "../FileSizeLimit.h"
#include "../core/TestPackWriter.h"

#include "core/FileFwPack.h"
#include "core/PackFile.h"
#include "packs/RcvFileFwPack.h"
#include "packs/RcvPackInfoTable.h"
#include "win32/Module.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

using namespace testpack;

namespace {

// Values are kept as text, not numbers, so a test can write ones the reader must reject, such as
// "x" or "-3".
struct ConvertXml {
  std::string type, name, append;
};
// The two flags drop a whole list element. That differs from an empty vector, which still writes
// <Lengths></Lengths>: the reader keeps a card with empty lists but stops at one that lacks a
// list.
struct CardXml {
  std::string type, name;
  std::vector<std::pair<std::string, std::string>> lengths;
  std::vector<ConvertXml> converts;
  bool withLengths = true, withConverts = true;
};

// The value goes in unescaped, so a text holding < or & would break the document.
std::string Element(const std::string& name, const std::string& value) {
  return value == "-" ? std::string() : "<" + name + ">" + value + "</" + name + ">";
}

// "-" leaves an element out.
std::string TableXml(const std::vector<CardXml>& cards) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<AnyRoot>\n";
  for (const CardXml& c : cards) {
    xml += "<ReceiverCard>" + Element("Type", c.type) + Element("Name", c.name);
    if (c.withLengths) {
      xml += "<Lengths>";
      for (const auto& [real, file] : c.lengths)
        xml += "<Length>" + Element("RealLength", real) + Element("FileLength", file) + "</Length>";
      xml += "</Lengths>";
    }
    if (c.withConverts) {
      xml += "<ConvertInfos>";
      for (const ConvertXml& v : c.converts)
        xml += "<ConvertInfo>" + Element("Type", v.type) + Element("Name", v.name) +
               Element("AppendLength", v.append) + "</ConvertInfo>";
      xml += "</ConvertInfos>";
    }
    xml += "</ReceiverCard>\n";
  }
  return xml + "</AnyRoot>\n";
}

void WriteText(const std::string& path, const std::string& text) {
  WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

// A temporary program folder: the pack-info table is read from below it.
class ProgramFolder {
 public:
  // No file named Panflash is created. The name only tells the table loader which folder to start
  // from.
  ProgramFolder() { pf::SetModuleFileNameForTest(m_dir.Sys("Panflash")); }
  // The body runs before m_dir is destroyed, so the module name stops pointing into the folder
  // before the folder object goes, and the next test does not inherit it.
  ~ProgramFolder() { pf::SetModuleFileNameForTest(L""); }
  void WriteTable(const std::vector<CardXml>& cards) {
    // An existing folder is no error here, so a test may call WriteTable again to replace the
    // table halfway through. A test that does not call it runs without a table.
    std::filesystem::create_directories(m_dir.Fs("UpgradePack/RcvUpgrade"));
    WriteText(m_dir.Fs("UpgradePack/RcvUpgrade/RcvPackInfo.xml"), TableXml(cards));
  }
  const TempDir& Dir() const { return m_dir; }

 private:
  TempDir m_dir;
};

// Lists one level only and counts folders too, which is why UpgradePack shows up in the expected
// sets of tests that wrote a table.
std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

TEST(RcvPackInfoTable, ReadsCardsInFileOrderKeepingLowBytesAndWords) {
  TempDir dir;
  // The large numbers check the narrowing. 302 is 256 + 46, so the type read is 46; 330 is 256 +
  // 74, giving 74; the length 66048 is 65536 + 512, giving 512.
  WriteText(dir.Fs("t.xml"), TableXml({{"302", "GelvoTal", {{"512", "0"}, {"66048", "6"}}, {{"330", "Oxa", "65535"}}},
                                       {"27", "ovriBom", {}, {}}}));
  CRcvPackInfoTable table;
  ASSERT_EQ(0, table.LoadFrom(dir.Sys("t.xml").c_str()));
  ASSERT_EQ(2, table.GetCount());
  BYTE type = 0;
  ASSERT_EQ(0, table.GetTypeAt(0, &type));
  EXPECT_EQ(46, type);
  ASSERT_EQ(0, table.GetTypeAt(1, &type));
  EXPECT_EQ(27, type);
  CString text;
  ASSERT_EQ(0, table.GetName(46, &text));
  EXPECT_EQ(CString(L"GelvoTal"), text);
  // Starts at -1, a value no list can have, so a call that returned 0 without writing the count
  // would be noticed.
  int count = -1;
  ASSERT_EQ(0, table.GetLengthCount(46, &count));
  EXPECT_EQ(2, count);
  ASSERT_EQ(0, table.GetLengthText(46, 0, &text));
  EXPECT_EQ(CString(L"512KB"), text);
  ASSERT_EQ(0, table.GetLengthText(46, 1, &text));
  // The second length has 6 extra bytes and so gets the "+6B" part, which the first, with 0, goes
  // without.
  EXPECT_EQ(CString(L"512KB+6B"), text);
  WORD real = 0, file = 0;
  ASSERT_EQ(0, table.GetLength(46, 1, &real, &file));
  EXPECT_EQ(512, real);
  EXPECT_EQ(6, file);
  SConvertRcvInfo info;
  ASSERT_EQ(0, table.GetConvertInfo(46, 0, &info));
  EXPECT_EQ(74, info.Type);
  EXPECT_EQ(CString(L"Oxa"), info.Name);
  // 65535 is the largest filler an entry may have, so it must come through whole, neither cut nor
  // turned negative.
  EXPECT_EQ(65535, info.AppendLength);
  // A card with empty lists is kept; it has no length to format.
  ASSERT_EQ(0, table.GetConvertCount(27, &count));
  EXPECT_EQ(0, count);
  EXPECT_LT(table.GetLengthText(27, 0, &text), 0);
}

// Two levels of damage are told apart. A bad length or conversion entry costs only itself, while a
// card without its name or one of its lists ends the reading, and the cards before it stay in the
// table.
TEST(RcvPackInfoTable, IncompleteItemsAreSkippedAndABadCardEndsReading) {
  TempDir dir;
  // One length of three survives: 512 has no FileLength and "x" is no number, which leaves 1024.
  // Of the conversions, type 5 has no name, which leaves "Six". The counts at the end of the test
  // rely on this.
  CardXml first{"4", "Nimba", {{"512", "-"}, {"1024", "0"}, {"x", "0"}}, {{"5", "-", "0"}, {"6", "Six", "2"}}};
  CardXml good{"25", "ovriTek", {{"512", "0"}}, {}};
  CardXml noConverts{"26", "ovriTekOvi", {{"512", "0"}}, {}};
  noConverts.withConverts = false;
  CardXml noName{"28", "-", {{"512", "0"}}, {}};
  CardXml noLengths{"28", "ovriBomOvi", {}, {}};
  noLengths.withLengths = false;
  struct Case {
    const char* what;
    std::vector<CardXml> cards;
    std::vector<int> types;
  } cases[] = {
      {"without ConvertInfos", {first, noConverts, good}, {4}},
      {"without Name", {first, good, noName, good}, {4, 25}},
      {"without Lengths", {noLengths, first}, {}},
  };
  // In the second case the good card also follows the bad one, so reading on would show up as one
  // more 25 in the list. In the third the bad card comes first, so the table stays empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(dir.Fs("t.xml"), TableXml(c.cards));
    CRcvPackInfoTable table;
    EXPECT_LT(table.LoadFrom(dir.Sys("t.xml").c_str()), 0);
    std::vector<int> types;
    // The number of types collected so far is the next index to ask for, so the loop walks the
    // table and ends at the first index that fails.
    for (BYTE t = 0; table.GetTypeAt(static_cast<int>(types.size()), &t) == 0;) types.push_back(t);
    EXPECT_EQ(c.types, types);
  }
  // The result is that of the last element read: negative when it was incomplete, with the table kept.
  CardXml lastConvertCut{"25", "ovriTek", {{"512", "0"}}, {{"6", "Six", "2"}, {"7", "Seven", "-"}}};
  // The conversion list is empty, so the cut length is the last element read and decides the
  // result.
  CardXml lastLengthCut{"25", "ovriTek", {{"512", "0"}, {"-", "0"}}, {}};
  // Here a complete conversion follows the cut length, and its success replaces the earlier
  // failure: the load returns 0 although a length was dropped.
  CardXml lengthCutBeforeConverts{"25", "ovriTek", {{"-", "0"}}, {{"6", "Six", "2"}}};
  const struct {
    CardXml last;
    bool fails;
  } lasts[] = {{lastConvertCut, true}, {lastLengthCut, true}, {lengthCutBeforeConverts, false}};
  for (const auto& c : lasts) {
    WriteText(dir.Fs("t.xml"), TableXml({good, c.last}));
    CRcvPackInfoTable table;
    EXPECT_EQ(c.fails, table.LoadFrom(dir.Sys("t.xml").c_str()) < 0) << c.last.converts.size();
    // Both cards have type 25, and each still counts: the table does not merge cards of one type.
    EXPECT_EQ(2, table.GetCount());
  }
  WriteText(dir.Fs("t.xml"), TableXml({first}));
  CRcvPackInfoTable table;
  // This load returns 0 despite the three dropped entries, because the last element, "Six", is
  // complete.
  ASSERT_EQ(0, table.LoadFrom(dir.Sys("t.xml").c_str()));
  int count = 0;
  ASSERT_EQ(0, table.GetLengthCount(4, &count));
  EXPECT_EQ(1, count);
  ASSERT_EQ(0, table.GetConvertCount(4, &count));
  EXPECT_EQ(1, count);
  SConvertRcvInfo info;
  ASSERT_EQ(0, table.GetConvertInfo(4, 0, &info));
  EXPECT_EQ(CString(L"Six"), info.Name);
}

// A copy's filler is counted in a 16-bit header field: an entry whose filler that field cannot state (a gigabyte
// copy, or one whose header and program disagree) is refused like any other malformed entry.
TEST(RcvPackInfoTable, AFillerBeyondWhatTheCopyHeaderCanStateRefusesTheEntry) {
  TempDir dir;
  // The entries sit on both sides of each limit: -3 and 65536 are just outside the accepted range
  // or beyond it, 0 and 65535 are its ends. The last entry is a good one, so the load as a whole
  // returns 0.
  WriteText(dir.Fs("t.xml"), TableXml({{"27",
                                        "ovriBom",
                                        {{"2", "0"}},
                                        {{"1", "Huge", "1000000000"},
                                         {"2", "Most", "2147483647"},
                                         {"3", "Below", "-3"},
                                         {"4", "Over", "65536"},
                                         {"5", "Largest", "65535"},
                                         {"6", "None", "0"}}}}));
  CRcvPackInfoTable table;
  ASSERT_EQ(0, table.LoadFrom(dir.Sys("t.xml").c_str()));
  int count = 0;
  ASSERT_EQ(0, table.GetConvertCount(27, &count));
  ASSERT_EQ(2, count);
  SConvertRcvInfo info;
  // Refused entries leave no gap. "Largest" is the fifth entry in the file but has index 0.
  ASSERT_EQ(0, table.GetConvertInfo(27, 0, &info));
  EXPECT_EQ(CString(L"Largest"), info.Name);
  ASSERT_EQ(0, table.GetConvertInfo(27, 1, &info));
  EXPECT_EQ(CString(L"None"), info.Name);
}

TEST(RcvPackInfoTable, FirstCardOfATypeNamesItTheLastGivesItsLengths) {
  TempDir dir;
  // The two cards differ in every list, so each answer below shows which card it came from.
  WriteText(dir.Fs("t.xml"), TableXml({{"46", "First", {{"512", "0"}}, {{"74", "A", "1"}}},
                                       {"46", "Second", {{"1024", "6"}, {"2048", "0"}}, {}}}));
  CRcvPackInfoTable table;
  ASSERT_EQ(0, table.LoadFrom(dir.Sys("t.xml").c_str()));
  CString text;
  table.GetName(46, &text);
  EXPECT_EQ(CString(L"First"), text);
  int count = 0;
  table.GetConvertCount(46, &count);
  EXPECT_EQ(1, count);
  table.GetLengthCount(46, &count);
  // The count is the first card's, 1, while the texts below come from the last card, which has two
  // lengths. Index 1 can therefore be read although the count is 1.
  EXPECT_EQ(1, count);
  table.GetLengthText(46, 0, &text);
  EXPECT_EQ(CString(L"1024KB+6B"), text);
  table.GetLengthText(46, 1, &text);
  EXPECT_EQ(CString(L"2048KB"), text);

  // Bounds and unknown types fail and leave the outputs alone.
  BYTE type = 99;
  // Two cards make 0 and 1 the valid indexes, so 2 is the first one past the end.
  EXPECT_LT(table.GetTypeAt(2, &type), 0);
  EXPECT_LT(table.GetTypeAt(-1, &type), 0);
  EXPECT_EQ(99, type);
  // From here each output starts with a marker value, "kept" or 7, so that a failing call which
  // still wrote to it would be seen.
  text = L"kept";
  EXPECT_LT(table.GetLengthText(46, 2, &text), 0);
  EXPECT_LT(table.GetLengthText(46, -1, &text), 0);
  EXPECT_LT(table.GetName(47, &text), 0);
  EXPECT_EQ(CString(L"kept"), text);
  SConvertRcvInfo info;
  info.Name = L"kept";
  // The first card has one conversion and the last has none; index 1 is out of range for both.
  EXPECT_LT(table.GetConvertInfo(46, 1, &info), 0);
  EXPECT_EQ(CString(L"kept"), info.Name);
  count = 7;
  EXPECT_LT(table.GetConvertCount(47, &count), 0);
  EXPECT_EQ(7, count);
}

TEST(RcvPackInfoTable, AnUnreadableFileLeavesTheTableAsItWas) {
  TempDir dir;
  WriteText(dir.Fs("t.xml"), TableXml({{"46", "GelvoTal", {{"512", "0"}}, {}}}));
  // Two elements are opened and not closed, so the file can be read but does not parse.
  WriteText(dir.Fs("broken.xml"), "<AnyRoot><ReceiverCard>");
  std::filesystem::create_directories(dir.Fs("folder.xml"));
  CRcvPackInfoTable table;
  ASSERT_EQ(0, table.LoadFrom(dir.Sys("t.xml").c_str()));
  // Opening a FIFO for reading normally blocks until a writer appears, and there is none here. A
  // loader that opened it that way would hang, so the loads below run under RunBounded.
  ASSERT_TRUE(MakeFifo(dir.Fs("fifo.xml")));
  for (const char* name : {"none.xml", "folder.xml", "broken.xml", "fifo.xml"}) {
    // The count is checked after the failed load: the one card read from t.xml must still be
    // there, so a load may not clear the table before it knows the new file is good.
    EXPECT_EQ(RunBounded([&] { return table.LoadFrom(dir.Sys(name).c_str()) < 0 && table.GetCount() == 1; }),
              std::optional<bool>(true))
        << name;
  }
  CRcvPackInfoTable empty;
  EXPECT_EQ(E_FAIL, empty.LoadFrom(dir.Sys("none.xml").c_str()));
  CString name;
  EXPECT_LT(empty.GetName(46, &name), 0);
}

TEST(RcvPackInfoTable, LoadReadsTheFileBelowTheProgramFolder) {
  ProgramFolder folder;
  CRcvPackInfoTable table;
  EXPECT_EQ(E_FAIL, table.Load());
  // The pack is not handed a table; it finds its name through the program folder. With no file
  // there it answers "Unknown" instead of failing.
  CRcvFileFwPack before(46, 0, 0);
  CString name;
  before.GetModelName(&name);
  EXPECT_EQ(CString(L"Unknown"), name);

  folder.WriteTable({{"46", "GelvoTal", {{"512", "0"}}, {}}});
  EXPECT_EQ(0, table.Load());
  EXPECT_EQ(1, table.GetCount());
  CRcvFileFwPack pack(46, 0, 0);
  pack.GetModelName(&name);
  EXPECT_EQ(CString(L"GelvoTal"), name);
  // With a table present, a type without a card gets the same answer as a missing table.
  CRcvFileFwPack other(47, 0, 0);
  other.GetModelName(&name);
  EXPECT_EQ(CString(L"Unknown"), name);
}

TEST(RcvPackInfoTable, TheShippedTableReadsWhole) {
  CRcvPackInfoTable table;
  // The path is built from the source folder given at compile time, so this reads the table in the
  // source tree, not a copy made by the test.
  ASSERT_EQ(0, table.LoadFrom(pf::FromFsPath(PANFLASH_SOURCE_DIR "/resources/UpgradePack/RcvUpgrade/RcvPackInfo.xml")));
  ASSERT_GT(table.GetCount(), 0);
  for (int i = 0; i < table.GetCount(); ++i) {
    BYTE type = 0;
    ASSERT_EQ(0, table.GetTypeAt(i, &type));
    int lengths = 0;
    EXPECT_EQ(0, table.GetLengthCount(type, &lengths));
    // The cast makes the failure message print a number; a BYTE would be printed as a character.
    EXPECT_GT(lengths, 0) << int(type);
  }
}

TEST(RcvFileFwPack, NamesItsSizeAndItsOneProgram) {
  struct Case {
    int kb, extra;
    const wchar_t* text;
  } cases[] = {{512, 0, L"512KB"}, {512, 6, L"512KB+6B"}, {0, 0, L"0KB"}, {65535, 65535, L"65535KB+65535B"}};
  // The KB part is written even when it is 0, the extra bytes only when there are some. The last
  // case holds the largest value of a 16-bit field in both parts.
  for (const Case& c : cases) {
    CRcvFileFwPack pack(46, c.kb, c.extra);
    CString text;
    pack.GetAuxText(&text);
    EXPECT_EQ(CString(c.text), text);
  }
  CRcvFileFwPack pack(0, 0, 0);
  EXPECT_EQ(1, pack.GetProgramTypeByIndex(0));
  EXPECT_EQ(0, pack.GetProgramTypeByIndex(1));
  EXPECT_FALSE(pack.CheckMissingBoards(SVersionTable(), nullptr));
}

// Length and CRC are taken from the image itself, so SetSection0 accepts the pair; a test that
// wants a refusal builds the header from other bytes.
SSectionHeader ProgramHeader(const Bytes& image) {
  SSectionHeader h;
  h.length = static_cast<uint32_t>(image.size());
  h.crc = ZCrc(image);
  h.versionMajor = 4;
  h.componentId = 1;
  return h;
}

TEST(RcvFileFwPack, PlainWriterWritesHeaderDocumentProgramAndTrailer) {
  ProgramFolder folder;
  const Bytes image = Pattern(3000, 5);
  // The constructor takes whole KiB and the bytes beyond them: 2 * 1024 + 952 = 3000, the size of
  // the image. No table was written, so type 46 has no conversions and the plain writer runs.
  CRcvFileFwPack pack(46, 2, 952);
  ASSERT_TRUE(pack.SetSection0(ProgramHeader(image), image.data(), static_cast<int>(image.size())));
  SAttachFileHeader doc;
  doc.length = 5;
  ASSERT_TRUE(pack.SetRawSection(doc, image.data(), 5));
  ASSERT_TRUE(pack.Save(folder.Dir().Sys("p.fw").c_str()));
  EXPECT_EQ((std::set<std::string>{"p.fw"}), FilesIn(folder.Dir().Dir()));
  const Bytes file = ReadFileBytes(folder.Dir().Fs("p.fw"));
  // The layout is a 304-byte pack header, the document record (268 bytes of header and 5 of data),
  // the program record (572 and 3000) and a 4-byte CRC, 4153 bytes in all.
  ASSERT_EQ(304u + 268 + 5 + 572 + 3000 + 4, file.size());
  EXPECT_EQ((std::vector<int>{2, 3}), TypesOnDisk(file));
  // A record's size word counts its own header as well as its data. The document takes 268 + 5 =
  // 273 bytes, so the program record starts at 304 + 273.
  EXPECT_EQ(268u + 5, Get32(file, 304));
  EXPECT_EQ(572u + 3000, Get32(file, 304 + 273));
  EXPECT_EQ(46, file[21]);
  // The extra bytes are stored low byte first: 952 is 0x03B8, so byte 122 holds 0xB8 and byte 123
  // holds 0x03.
  EXPECT_EQ(952, file[122] | file[123] << 8);
  // The trailer covers everything before it, the pack header included.
  EXPECT_EQ(ZCrc(file.data(), file.size() - 4), Get32(file, file.size() - 4));
  EXPECT_TRUE(std::equal(image.begin(), image.end(), file.begin() + 304 + 273 + 572));
}

TEST(RcvFileFwPack, SetSection0RefusesAHeaderThatDoesNotDescribeTheData) {
  const Bytes image = Pattern(30, 1);
  CRcvFileFwPack pack(46, 0, 0);
  ASSERT_TRUE(pack.SetSection0(ProgramHeader(image), image.data(), 30));
  // Both length and CRC belong to other data. The version is changed as well, so that a header
  // stored before the check would show as 9 instead of 4 below.
  SSectionHeader longer = ProgramHeader(Pattern(31, 2));
  longer.versionMajor = 9;
  EXPECT_FALSE(pack.SetSection0(longer, image.data(), 30));
  EXPECT_FALSE(pack.SetSection0(ProgramHeader(image), nullptr, 30));
  EXPECT_EQ(30, pack.SectionLength(0));
  EXPECT_EQ(4, pack.SectionHeader(0).versionMajor);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), pack.SectionData(0)));
  pack.ResetSectionLengths();
  EXPECT_EQ(0, pack.SectionLength(0));
}

// A card type with conversions: a copy per entry beside the saved pack, each read back through the container.
TEST(RcvFileFwPack, ConversionCopiesAreWrittenBesideThePackAndReadBack) {
  ProgramFolder folder;
  // The list mixes an entry of the pack's own type with three of other types. Two names would
  // leave the folder if used as they are: "../a\b" must become ".._a_b" and ".." must become "_",
  // as the file names below show.
  folder.WriteTable({{"27",
                      "ovriBom",
                      {{"2", "6"}},
                      {{"27", "ovriBom", "0"}, {"155", "Zel", "16"}, {"156", "../a\\b", "300"}, {"44", "..", "0"}}}});
  const Bytes image = Pattern(2048 + 6, 9);
  CRcvFileFwPack pack(27, 2, 6);
  SPackHeader header = pack.GetHeader();
  header.productClass = 1;
  pack.SetHeader(header);
  ASSERT_TRUE(pack.SetSection0(ProgramHeader(image), image.data(), static_cast<int>(image.size())));
  SAttachFileHeader doc;
  doc.length = 3;
  ASSERT_TRUE(pack.SetRawSection(doc, image.data(), 3));
  ASSERT_TRUE(pack.Save(folder.Dir().Sys("p.fw").c_str()));
  EXPECT_EQ((std::set<std::string>{"UpgradePack", "p.fw", "p_Zel.fw", "p_.._a_b.fw", "p__.fw"}),
            FilesIn(folder.Dir().Dir()));

  // The pack's own type: the plain layout under the given path.
  const Bytes own = ReadFileBytes(folder.Dir().Fs("p.fw"));
  EXPECT_EQ(27, own[21]);
  EXPECT_EQ(6, own[122]);
  // 271 is the document record, 268 bytes of header and 3 of data.
  ASSERT_EQ(304u + 271 + 572 + image.size() + 4, own.size());
  EXPECT_TRUE(std::equal(image.begin(), image.end(), own.begin() + 304 + 271 + 572));

  struct Copy {
    const char* file;
    int type, append;
  } copies[] = {{"p_Zel.fw", 155, 16}, {"p_.._a_b.fw", 156, 300}, {"p__.fw", 44, 0}};
  for (const Copy& c : copies) {
    SCOPED_TRACE(c.file);
    const Bytes file = ReadFileBytes(folder.Dir().Fs(c.file));
    const size_t at = 304 + 271;
    // The filler follows the program and comes before the trailer. For p_Zel.fw that gives 575 +
    // 572 + 2054 + 16 + 4 = 3221 bytes.
    ASSERT_EQ(at + 572 + image.size() + c.append + 4, file.size());
    EXPECT_EQ(c.type, file[21]);
    // The whole KiB stay at 2 and the filler is added to the extra bytes: 6 + 16 = 22 for
    // p_Zel.fw, and 6 + 300 = 306 for the second copy, which needs both bytes of the field.
    EXPECT_EQ(2, file[120]);
    EXPECT_EQ(6 + c.append, file[122] | file[123] << 8);
    // The record's length field states the program without the filler, so a loader gets 2054 bytes
    // back, not 2070.
    EXPECT_EQ(image.size(), Get32(file, at + 156));
    EXPECT_EQ(ZCrc(image), Get32(file, at + 416)) << "the section keeps the CRC of the unchanged program";
    Bytes expected = image;
    // The markers are placed from the end of the whole KiB, not from the end of the program: the 6
    // extra bytes lie behind offset 2048, so they go to offsets 2040 to 2042.
    expected[2048 - 8] = 1;
    expected[2048 - 7] = static_cast<uint8_t>(c.type);
    // Only the low byte of the filler fits the marker. 300 is 256 + 44, so the second copy carries
    // 44 there, while its header holds the full sum.
    expected[2048 - 6] = static_cast<uint8_t>(c.append);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin() + at + 572));
    EXPECT_EQ(Bytes(c.append, 0xFF), Bytes(file.begin() + at + 572 + image.size(), file.end() - 4));
    EXPECT_EQ(ZCrc(file.data(), file.size() - 4), Get32(file, file.size() - 4));

    CFileFwPack opened;
    const std::wstring path = folder.Dir().Sys(c.file);
    ASSERT_TRUE(opened.OpenPack(path.c_str()));
    ASSERT_TRUE(opened.Load(path.c_str()));
    auto* rcv = dynamic_cast<CRcvFileFwPack*>(opened.GetModelPack());
    ASSERT_NE(nullptr, rcv);
    ASSERT_EQ(static_cast<int>(image.size()), rcv->SectionLength(0));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), rcv->SectionData(0)));
    EXPECT_EQ(3, rcv->GetAttachLength());
  }

  CFileFwPack opened;
  ASSERT_TRUE(opened.OpenPack(folder.Dir().Sys("p.fw")));
  ASSERT_TRUE(opened.Load(folder.Dir().Sys("p.fw").c_str()));
  EXPECT_EQ(static_cast<int>(image.size()), static_cast<CRcvFileFwPack*>(opened.GetModelPack())->SectionLength(0));

  // Every copy started from the unchanged program; the header keeps the last copy's type and extra bytes.
  EXPECT_TRUE(std::equal(image.begin(), image.end(), pack.SectionData(0)));
  EXPECT_EQ(44, pack.GetHeader().model);
  // The last entry adds no filler, so the sum is 6 + 0. Had the fillers piled up from copy to
  // copy, this would be 322.
  EXPECT_EQ(6, pack.GetHeader().sizeExtra);
}

TEST(RcvFileFwPack, ConversionWriterRefusals) {
  ProgramFolder folder;
  // Three kinds of card: 49 converts only to another type, 53 only to its own, and 57 to both.
  folder.WriteTable({{"49", "PraskGat", {}, {{"50", "Lod", "4"}}},
                     {"53", "ovriHoxRia", {}, {{"53", "Own", "2"}}},
                     {"57", "CorviPaq", {}, {{"57", "Own", "0"}, {"58", "Min", "0"}}}});
  auto saved = [&](BYTE type, int length, int extra, const std::string& name) {
    CRcvFileFwPack pack(type, 0, extra);
    const Bytes image = Pattern(static_cast<size_t>(length), 1);
    // With length 0 no program is set at all, which is how the case of a pack without one is made.
    if (length) pack.SetSection0(ProgramHeader(image), image.data(), length);
    // The result is stored before the status is read. Written as two arguments of make_pair, the
    // calls could run in either order, and the status might be the one from before the save.
    BOOL ok = pack.Save(name.empty() ? L"" : folder.Dir().Sys(name).c_str());
    return std::make_pair(ok, pack.GetStatus());
  };
  // No entry of the pack's own type: nothing under the path itself.
  EXPECT_EQ(std::make_pair(TRUE, 0), saved(49, 100, 0, "a.fw"));
  EXPECT_FALSE(std::filesystem::exists(folder.Dir().Fs("a.fw")));
  EXPECT_TRUE(std::filesystem::exists(folder.Dir().Fs("a_Lod.fw")));
  // The markers need 8 bytes before the end of the whole KiB.
  EXPECT_EQ(std::make_pair(FALSE, 4), saved(49, 7, 0, "b.fw"));
  // 20 bytes less 13 extra leave 7 before the end of the whole KiB, one too few. The entry of the
  // pack's own type needs no markers, yet the save is refused as a whole and c.fw is not written.
  EXPECT_EQ(std::make_pair(FALSE, 4), saved(57, 20, 13, "c.fw"));
  EXPECT_EQ(std::make_pair(FALSE, 4), saved(57, 0, 0, "d.fw"));
  // The smallest program that passes: the markers begin at its offset 0.
  EXPECT_EQ(std::make_pair(TRUE, 0), saved(49, 8, 0, "e.fw"));
  // A copy of the own type carries no markers, so a short program is fine.
  EXPECT_EQ(std::make_pair(TRUE, 0), saved(53, 3, 0, "f.fw"));
  // An entry of the own type may add filler too: 0 extra bytes + 2.
  EXPECT_EQ(2, ReadFileBytes(folder.Dir().Fs("f.fw"))[122]);
  for (const char* refused : {"b", "c", "d"}) {
    EXPECT_FALSE(std::filesystem::exists(folder.Dir().Fs(std::string(refused) + ".fw")));
    EXPECT_FALSE(std::filesystem::exists(folder.Dir().Fs(std::string(refused) + "_Lod.fw")));
  }
  // The pack's own extra bytes and the filler together must fit the copy's 16-bit field.
  folder.WriteTable({{"61", "Wide", {}, {{"62", "Full", "65535"}}}});
  // 1 + 65535 = 65536 is one more than 16 bits hold. With no extra bytes of its own, the same pack
  // is written below.
  EXPECT_EQ(std::make_pair(FALSE, 4), saved(61, 2048, 1, "h.fw"));
  EXPECT_FALSE(std::filesystem::exists(folder.Dir().Fs("h_Full.fw")));
  EXPECT_EQ(std::make_pair(TRUE, 0), saved(61, 2048, 0, "i.fw"));
  EXPECT_EQ(ReadFileBytes(folder.Dir().Fs("i_Full.fw")).size(), 304u + 572 + 2048 + 65535 + 4);
  // The table written for type 61 replaced the whole file, so the first one is put back for the
  // cases that need type 57.
  folder.WriteTable({{"49", "PraskGat", {}, {{"50", "Lod", "4"}}},
                     {"53", "ovriHoxRia", {}, {{"53", "Own", "2"}}},
                     {"57", "CorviPaq", {}, {{"57", "Own", "0"}, {"58", "Min", "0"}}}});
  // Nothing written is a failure.
  EXPECT_EQ(std::make_pair(FALSE, 3), saved(57, 100, 0, "none/g.fw"));
  // Status 6 stands for an empty path and 3 for a file that could not be created. Type 57 has
  // conversions and type 46 has no card, so both ways of saving must report alike.
  EXPECT_EQ(std::make_pair(FALSE, 6), saved(57, 100, 0, ""));
  EXPECT_EQ(std::make_pair(FALSE, 6), saved(46, 100, 0, ""));
  EXPECT_EQ(std::make_pair(FALSE, 3), saved(46, 100, 0, "none/g.fw"));
}

// A copy differs from its pack only in its three marker bytes (8 to 6 bytes before the end of the whole KiB).
Bytes WithoutMarkers(Bytes program, size_t extra) {
  // For 2054 bytes with 6 extra this clears offsets 2040 to 2042. A program too short to hold
  // markers is returned as it is, and the caller's bytes stay unchanged because the parameter is a
  // copy.
  if (program.size() >= extra + 8) std::fill(program.end() - extra - 8, program.end() - extra - 5, 0);
  return program;
}

// A pack p.fw of type 27 with one copy p_Zel.fw of type 155 and 16 filler bytes, the copy listed first.
class ConvertedPack {
 public:
  static constexpr size_t kExtra = 6;
  ConvertedPack() { m_folder.WriteTable({{"27", "ovriBom", {{"2", "6"}}, {{"155", "Zel", "16"}, {"27", "ovriBom", "0"}}}}); }
  // The salt selects the program, so the content of a file tells which save wrote it.
  static Bytes Program(uint8_t salt) { return Pattern(2048 + kExtra, salt); }
  BOOL Save(uint8_t salt) {
    const Bytes image = Program(salt);
    // Each save starts with a new pack object, so neither the header nor the status of an earlier
    // save carries over. The object is kept for Saved(), which must not be called before the first
    // Save.
    m_pack = std::make_unique<CRcvFileFwPack>(27, 2, static_cast<int>(kExtra));
    m_pack->SetSection0(ProgramHeader(image), image.data(), static_cast<int>(image.size()));
    return m_pack->Save(m_folder.Dir().Sys("p.fw").c_str());
  }
  const CRcvFileFwPack& Saved() const { return *m_pack; }
  std::string Fs(const char* name) const { return m_folder.Dir().Fs(name); }
  // The program a file holds, without markers; empty when there is no such file.
  Bytes ProgramOf(const char* name) const {
    CRcvFileFwPack loaded(0, 0, 0);
    if (!std::filesystem::exists(Fs(name))) return {};
    // A missing file is a result the callers accept, but one that exists must load whole,
    // including its CRC.
    EXPECT_TRUE(loaded.Load(pf::FromFsPath(Fs(name)).c_str())) << name << " is torn";
    return WithoutMarkers(Bytes(loaded.SectionData(0), loaded.SectionData(0) + loaded.SectionLength(0)), kExtra);
  }
  std::set<std::string> Files() const { return FilesIn(m_folder.Dir().Dir()); }

 private:
  ProgramFolder m_folder;
  std::unique_ptr<CRcvFileFwPack> m_pack;
};

// A full disk for the copy only: the file-size limit lets the pack through and stops its larger copy.
TEST(RcvFileFwPack, ACopyThatCannotBeWrittenFailsTheSaveNamingItAndChangesNoFile) {
  ConvertedPack files;
  ASSERT_TRUE(files.Save(1));
  const Bytes oldPack = ReadFileBytes(files.Fs("p.fw")), oldCopy = ReadFileBytes(files.Fs("p_Zel.fw"));
  // The 16 filler bytes are the whole difference in size, and the limit below depends on it: 8
  // bytes above the pack's size lets the pack through and is 8 too few for the copy.
  ASSERT_EQ(oldCopy.size(), oldPack.size() + 16);
  // The order matters: the first round needs the older files in place, and the second removes
  // them.
  for (bool fresh : {false, true}) {
    SCOPED_TRACE(fresh ? "a new pack" : "over an older one");
    if (fresh) {
      std::filesystem::remove(files.Fs("p.fw"));
      std::filesystem::remove(files.Fs("p_Zel.fw"));
    }
    BOOL ok = FALSE;
    {
      // The limit lives in its own block so that it ends before the checks and the next save; ok
      // is declared outside to outlast it.
      CFileSizeLimit full(oldPack.size() + 8);
      ok = files.Save(2);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(PS_CREATEFAILED, files.Saved().GetStatus());
    EXPECT_EQ(pf::FromFsPath(files.Fs("p_Zel.fw")), files.Saved().GetUnwrittenFile().str());
    EXPECT_EQ(27, files.Saved().GetHeader().model) << "the header stays the pack's own";
    if (fresh) {
      EXPECT_EQ((std::set<std::string>{"UpgradePack"}), files.Files()) << "no pack without its copy";
    } else {
      EXPECT_EQ(oldPack, ReadFileBytes(files.Fs("p.fw")));
      EXPECT_EQ(oldCopy, ReadFileBytes(files.Fs("p_Zel.fw")));
      EXPECT_EQ((std::set<std::string>{"UpgradePack", "p.fw", "p_Zel.fw"}), files.Files()) << "no temporary left";
    }
  }
  ASSERT_TRUE(files.Save(3));
  EXPECT_EQ(L"", files.Saved().GetUnwrittenFile().str());
}

// Set only in the forked child, so the parent, which has the hook installed too, saves with -1 and
// is not stopped at any step.
int g_killAtStep = -1;

// A writer killed before each change its save makes visible, over a pack and copy of another program: whenever a
// pack stands beside its copy, both hold the same whole program, and the next save removes what the killed left.
TEST(RcvFileFwPack, APackBesideItsCopyAlwaysHoldsTheSameProgramAfterAKill) {
  ConvertedPack files;
  const Bytes before = WithoutMarkers(ConvertedPack::Program(1), ConvertedPack::kExtra);
  const Bytes after = WithoutMarkers(ConvertedPack::Program(2), ConvertedPack::kExtra);
  SetFileGroupStepHookForTest([](int step) {
    // _exit runs no destructors, so whatever the save has put on disk by then stays, as after a
    // kill. Status 0 means the step was met, 3 that the save finished first.
    if (step == g_killAtStep) _exit(0);
  });
  int kill = 0;
  // Each round puts program 1 back and lets a child save program 2 up to step number kill. The
  // loop ends at the first number the save does not reach.
  for (;; ++kill) {
    SCOPED_TRACE(kill);
    // Without this bound a child that kept dying early would keep the loop running.
    ASSERT_LT(kill, 10);
    // From the second round on, this save also has to cope with what the killed child left behind.
    ASSERT_TRUE(files.Save(1));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must end here by _exit. If it returned, a second process would go on with the
    // remaining tests and destroy the folder the parent still uses.
    if (child == 0) {
      g_killAtStep = kill;
      files.Save(2);
      _exit(3);  // the save ran to its end without meeting the step
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    const Bytes pack = files.ProgramOf("p.fw"), copy = files.ProgramOf("p_Zel.fw");
    // No pack at all is allowed: the old one is removed before the new files take their names. The
    // copy may then hold either program, so it is compared only when a pack stands beside it.
    if (!pack.empty()) {
      EXPECT_EQ(pack, copy) << "a pack beside a copy of another program";
      EXPECT_TRUE(pack == before || pack == after);
    }
    if (WEXITSTATUS(status) == 3) {
      EXPECT_EQ(pack, after);
      break;
    }
  }
  SetFileGroupStepHookForTest(nullptr);
  // Steps 0 to 3 were met, so number 4 is the first one not reached.
  EXPECT_EQ(kill, 4) << "the old pack's removal, two renames and the end";
  ASSERT_TRUE(files.Save(2));
  EXPECT_EQ((std::set<std::string>{"UpgradePack", "p.fw", "p_Zel.fw"}), files.Files()) << "no temporary left";
}

TEST(RcvFileFwPack, FileNamesFromTheTableStayOneComponent) {
  struct Case {
    const wchar_t *name, *safe;
  } cases[] = {{L"Zel", L"Zel"},   {L"a/b\\c", L"a_b_c"}, {L"..", L"_"},        {L".", L"_"},
               {L"...", L"..."},   {L"x\ty\x7F", L"x_y_"}, {L"", L""},        {L"/", L"_"}};
  // Separators and control characters are replaced one for one. A name of one or two dots means a
  // folder and becomes "_" as a whole, while "..." is an ordinary name and stays.
  for (const Case& c : cases) EXPECT_EQ(CString(c.safe), SafeFileNameComponent(c.name)) << CString(c.name).ToUtf8();
  EXPECT_EQ(64, SafeFileNameComponent(CString(std::wstring(100, L'n'))).GetLength());
}

TEST(RcvFileFwPack, LoadStatuses) {
  TempDir dir;
  Bytes good = Writer(1, 46).Add(3, Pattern(40, 1)).Finish();
  Bytes badCrc = good;
  // The trailer is not computed again after the change, so the CRC check is what refuses this
  // file.
  badCrc[400] ^= 1;
  Bytes shortFile(200, 0);
  // Correct magic and a matching CRC over the first 200 bytes leave the length as the reason for
  // refusal: 204 bytes cannot hold the 304-byte header and the trailer.
  std::copy(std::begin(kMagic), std::end(kMagic), shortFile.begin());
  shortFile.resize(204);
  Put32(shortFile, 200, ZCrc(shortFile.data(), 200));
  // The length field claims one byte more than the 40 that are there.
  Section longImage{.type = 3, .image = Pattern(40, 1), .lengthField = 41};
  Section hugeSize{.type = 3, .image = Pattern(40, 1), .sizeWord = 0x7FFFFFFF};
  Bytes cut(100, 0);  // a program record whose size word fits but whose header does not
  Put32(cut, 0, 100);
  cut[5] = 3;
  const Bytes cutHeader = Writer(1, 46).Raw(cut).Finish();
  struct Case {
    const char* what;
    Bytes file;
    BOOL ok;
    int status;
  } cases[] = {
      {"good", good, TRUE, 0},
      {"CRC mismatch", badCrc, FALSE, 5},
      {"wrong magic", Writer(1, 46).Magic(0).Add(3, Pattern(40, 1)).Finish(), FALSE, 4},
      {"shorter than header and trailer", shortFile, FALSE, 4},
      {"size word past the end", Writer(1, 46).Add(hugeSize).Finish(), FALSE, 4},
      {"image past the end", Writer(1, 46).Add(longImage).Finish(), FALSE, 4},
      {"header cut by the end", cutHeader, FALSE, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(dir.Fs("x.fw"), c.file);
    CRcvFileFwPack pack(0, 0, 0);
    EXPECT_EQ(c.ok, pack.Load(dir.Sys("x.fw").c_str()));
    EXPECT_EQ(c.status, pack.GetStatus());
    // A refused file must leave no part of a program behind in the pack.
    EXPECT_EQ(c.ok ? 40 : 0, pack.SectionLength(0));
  }
  CRcvFileFwPack pack(0, 0, 0);
  EXPECT_FALSE(pack.Load(L""));
  // An empty path gives 6, as it does for Save, and a file that does not exist gives 1.
  EXPECT_EQ(6, pack.GetStatus());
  EXPECT_FALSE(pack.Load(dir.Sys("missing.fw").c_str()));
  EXPECT_EQ(1, pack.GetStatus());
}

}  // namespace
