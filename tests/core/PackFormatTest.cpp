// The .fw container: CRC-32, the checks of Load, the section walk, byte-exact saving and all-or-nothing writes.
#include "TestPackWriter.h"
#include "../BoundedRun.h"
#include "../FileSizeLimit.h"

#include "core/FileFwPack.h"
#include "win32/FileApi.h"
#include "win32/Module.h"
#include "packs/ThreeSectionFwPacks.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

using namespace testpack;

namespace {

// Wembra: Main-ARM type 4, Main-FPGA type 3, Front-ARM type 6 at positions 0, 1, 2.
class PackFormat : public ::testing::Test {
 protected:
  // Returns the path in the form Load and Save take (Sys), while the bytes are written through the
  // host form of the same path (Fs).
  std::wstring Put(const std::string& name, const Bytes& bytes) {
    WriteFileBytes(dir.Fs(name), bytes);
    return dir.Sys(name);
  }
  TempDir dir;
  CWembraFileFwPack pack;
};

TEST(Crc32, IsTheIeeeCrcOfZlib) {
  // The value for "abc" fixes the polynomial, bit order and inversions at once; the empty input
  // must give 0, which is also the seed a continued CRC starts from.
  EXPECT_EQ(0x352441C2u, Crc32("abc", 3));
  EXPECT_EQ(0u, Crc32("", 0));
  uint32_t table[256];
  BuildCrc32Table(table);
  const auto* z = get_crc_table();
  for (int i = 0; i < 256; ++i) ASSERT_EQ(z[i], table[i]) << i;
}

TEST(Crc32, ContinuesAcrossAnySplit) {
  Bytes data = Pattern(3 * 1048576 + 77, 9);
  const uint32_t whole = ZCrc(data);
  EXPECT_EQ(whole, Crc32(data.data(), data.size()));
  // Crc32Update takes the finished CRC of the first part and carries on from it. Cuts at 0 and at
  // the full size leave one side empty, and size - 3 leaves a tail of three bytes.
  for (size_t cut : {size_t{0}, size_t{1}, size_t{15}, size_t{4096}, size_t{1048576}, data.size() - 3, data.size()}) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(whole, Crc32Update(Crc32(data.data(), cut), data.data() + cut, data.size() - cut));
  }
}

TEST_F(PackFormat, EmptyPackIsHeaderAndTrailer) {
  ASSERT_TRUE(pack.Save(dir.Sys("empty.fw").c_str()));
  Bytes file = ReadFileBytes(dir.Fs("empty.fw"));
  // 304 bytes of header plus the 4-byte trailer; the trailer at offset 304 is the CRC of all the
  // bytes before it.
  ASSERT_EQ(308u, file.size());
  EXPECT_TRUE(std::equal(std::begin(kMagic), std::end(kMagic), file.begin()));
  EXPECT_EQ(1u, Get32(file, 16));
  EXPECT_EQ(ZCrc(file.data(), 304), Get32(file, 304));
  EXPECT_TRUE(pack.Load(dir.Sys("empty.fw").c_str()));
}

// Two groups of damage: the flipped copies are changed after Finish, so their trailer no longer
// fits, while the Writer cases are finished with the damage in place, so the checksum holds and
// the format checks have to refuse them.
TEST_F(PackFormat, RefusesBadFilesWithTheirStatus) {
  Bytes good = Writer().Add(4, Pattern(100, 1)).Finish();
  Bytes flippedMagic = good, flippedImage = good, flippedTrailer = good;
  // A flipped magic byte is reported as a CRC mismatch, not as a bad format: the checksum result
  // takes precedence over the magic.
  flippedMagic[0] ^= 1;
  // 304 bytes of pack header and 572 of section header come first, so this is byte 50 of the
  // 100-byte image.
  flippedImage[304 + 572 + 50] ^= 0x80;
  flippedTrailer.back() ^= 1;
  // Added to the 572-byte header in 32 bits, this length wraps to 556, which would seem to fit in
  // the file. The bounds check has to hold without such a sum.
  Section huge{.type = 4, .image = Pattern(16, 2), .lengthField = 0xFFFFFFF0};
  Section hugeSize{.type = 4, .image = Pattern(16, 2), .sizeWord = 0x7FFFFFFF};
  // One byte more than the image has. Byte 17 still lies inside the file but belongs to the
  // trailer, so the limit for a section is the start of the trailer, not the end of the file.
  Section pastEnd{.type = 3, .image = Pattern(16, 2), .lengthField = 17};
  // A document record whose length claims more than the file holds, and one cut short by the trailer.
  Bytes longDocument(268, 0);
  // Byte 5 of a record is its type, and 2 marks the document.
  longDocument[5] = 2;
  Put32(longDocument, 0, 268 + 10);
  // The size word at offset 0 is honest (278), so only the length at offset 24 is wrong.
  // 0xFFFFFFF0 + 268 wraps to 252 in 32 bits, less than the 278 bytes present.
  Put32(longDocument, 24, 0xFFFFFFF0);
  longDocument.resize(268 + 10, 1);
  // 100 bytes are fewer than the 268 of a document header. The size word agrees with them, so the
  // walk must check for a whole header before reading its fields.
  Bytes cutDocument(100, 0);
  cutDocument[5] = 2;
  Put32(cutDocument, 0, 100);
  // Right magic and right trailer in 204 bytes, which is under the minimum of 308; the length
  // alone is the ground for refusal.
  Bytes shortFile(200, 0);
  std::copy(std::begin(kMagic), std::end(kMagic), shortFile.begin());
  shortFile.resize(204);
  Put32(shortFile, 200, ZCrc(shortFile.data(), 200));
  struct Case {
    const char* what;
    Bytes file;
    int status;
  } cases[] = {
      {"flipped magic byte", flippedMagic, PS_CRCMISMATCH},
      {"flipped image byte", flippedImage, PS_CRCMISMATCH},
      {"flipped trailer byte", flippedTrailer, PS_CRCMISMATCH},
      {"wrong magic, right trailer", Writer().Magic(0x76).Add(4, Pattern(10, 1)).Finish(), PS_BADFORMAT},
      {"shorter than header and trailer", shortFile, PS_BADFORMAT},
      {"size word beyond the file", Writer().Add(hugeSize).Finish(), PS_BADFORMAT},
      {"length 0xFFFFFFF0", Writer().Add(huge).Finish(), PS_BADFORMAT},
      {"image runs into the trailer", Writer().Add(pastEnd).Finish(), PS_BADFORMAT},
      {"document length 0xFFFFFFF0", Writer().Add(4, Pattern(10, 1)).Raw(longDocument).Finish(), PS_BADFORMAT},
      {"document header cut by the trailer", Writer().Add(4, Pattern(10, 1)).Raw(cutDocument).Finish(), PS_BADFORMAT},
      {"four bytes", Bytes{1, 2, 3, 4}, PS_BADFORMAT},
      {"no bytes", Bytes{}, PS_BADFORMAT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same pack object takes every case in turn, so each failure must leave it empty and set
    // its own status afresh.
    EXPECT_FALSE(pack.Load(Put("bad.fw", c.file).c_str()));
    EXPECT_EQ(c.status, pack.GetStatus());
    EXPECT_EQ(0, pack.SectionLength(0));
    EXPECT_EQ(0, pack.GetAttachLength());
  }
  EXPECT_FALSE(pack.Load(L""));
  EXPECT_EQ(PS_EMPTYPATH, pack.GetStatus());
  EXPECT_FALSE(pack.Load(dir.Sys("missing.fw").c_str()));
  EXPECT_EQ(PS_OPENFAILED, pack.GetStatus());
}

TEST_F(PackFormat, UnknownTypeMovesTheWalkEightBytes) {
  // The foreign record's size word would jump over the Main-ARM section; the walk must not follow it.
  Bytes arm = Pattern(40, 3);
  Bytes foreign(8, 0);
  // Claims 8 + 572 + 40 = 620 bytes, the foreign record plus the whole ARM section. Following it
  // would land on the trailer with nothing loaded; a step of 8 lands on the ARM header.
  Put32(foreign, 0, 8 + 572 + 40);
  foreign[5] = 99;
  ASSERT_TRUE(pack.Load(Put("p.fw", Writer().Raw(foreign).Add(4, arm).Finish()).c_str()));
  ASSERT_EQ(40, pack.SectionLength(0));
  EXPECT_TRUE(std::equal(arm.begin(), arm.end(), pack.SectionData(0)));
}

TEST_F(PackFormat, DuplicateTypeKeepsTheLaterCopy) {
  Bytes first = Pattern(30, 4), later = Pattern(20, 5);
  ASSERT_TRUE(pack.Load(Put("p.fw", Writer().Add(3, first).Add(3, later).Finish()).c_str()));
  // Type 3 sits at position 1. The length must be 20: neither the first copy's 30 nor both joined.
  ASSERT_EQ(20, pack.SectionLength(1));
  EXPECT_TRUE(std::equal(later.begin(), later.end(), pack.SectionData(1)));
}

TEST_F(PackFormat, FailedLoadLeavesNoSectionAndNoDocument) {
  // Claims 5000 bytes but has 10. It comes last, so the document and the Main-ARM section have
  // already passed the walk when Load fails, and both must be dropped again.
  Section bad{.type = 6, .image = Pattern(10, 1), .lengthField = 5000};
  Bytes file = Writer().Document(u"notes.txt", Pattern(9, 1)).Add(4, Pattern(50, 2)).Add(bad).Finish();
  EXPECT_FALSE(pack.Load(Put("p.fw", file).c_str()));
  EXPECT_EQ(PS_BADFORMAT, pack.GetStatus());
  EXPECT_EQ(0, pack.SectionLength(0));
  EXPECT_EQ(nullptr, pack.SectionData(0));
  EXPECT_EQ(0, pack.GetAttachLength());
}

TEST_F(PackFormat, DocumentAndSectionsRoundTripByteExactly) {
  Section arm{.type = 4,
              .image = Pattern(1000, 1),
              .componentId = 2,
              .major = 3,
              .minor = 7,
              .hardware = 9,
              .fileName = u"arm.bin"};
  Section fpga{.type = 3, .image = Pattern(3000, 2), .componentId = 1, .fileName = u"fpga.rbf"};
  Section front{.type = 6, .image = Pattern(5, 3), .componentId = 4};
  // Document first, then the sections in position order, as Save writes them. With another order
  // the pack would still load, but the files could not match byte for byte.
  Bytes file = Writer(0, 10).Document(u"readme.txt", Pattern(77, 9)).Add(arm).Add(fpga).Add(front).Finish();
  ASSERT_TRUE(pack.Load(Put("in.fw", file).c_str()));
  EXPECT_EQ(CString(L"readme.txt"), GetField(pack.GetAttachHeader().fileName));
  EXPECT_EQ(9, pack.SectionHeader(0).hardware);
  ASSERT_TRUE(pack.Save(dir.Sys("out.fw").c_str()));
  EXPECT_EQ(file, ReadFileBytes(dir.Fs("out.fw")));
}

TEST_F(PackFormat, LargePackIsCheckedAcrossItsReadChunks) {
  // Larger than one read chunk and one huge page, with odd lengths so that no record ends on a boundary.
  Bytes arm = Pattern(2 * 1048576 + 333, 1), fpga = Pattern(1048576 + 5, 2);
  Bytes file = Writer(0, 10).Document(u"big.txt", Pattern(4099, 3)).Add(4, arm).Add(3, fpga).Finish();
  ASSERT_TRUE(pack.Load(Put("big.fw", file).c_str()));
  ASSERT_EQ(static_cast<int>(arm.size()), pack.SectionLength(0));
  EXPECT_TRUE(std::equal(arm.begin(), arm.end(), pack.SectionData(0)));
  EXPECT_TRUE(std::equal(fpga.begin(), fpga.end(), pack.SectionData(1)));
  ASSERT_TRUE(pack.Save(dir.Sys("again.fw").c_str()));
  EXPECT_EQ(file, ReadFileBytes(dir.Fs("again.fw")));
  // One damaged byte in the pack header, one just past the first mebibyte, and the last byte
  // before the 4-byte trailer, so a checksum that skipped a later chunk or the tail would show.
  for (size_t at : {size_t{40}, size_t{1048576 + 1}, file.size() - 5}) {
    SCOPED_TRACE(at);
    Bytes damaged = file;
    damaged[at] ^= 0x10;
    EXPECT_FALSE(pack.Load(Put("big.fw", damaged).c_str()));
    EXPECT_EQ(PS_CRCMISMATCH, pack.GetStatus());
  }
}

TEST_F(PackFormat, LoadedSectionsOutliveTheFileBeingCutOrRewritten) {
  Bytes arm = Pattern(3 * 1048576, 4), front = Pattern(700, 5);
  Bytes file = Writer(0, 10).Add(4, arm).Add(6, front).Finish();
  std::wstring path = Put("p.fw", file);
  ASSERT_TRUE(pack.Load(path.c_str()));
  // Cut short in place, then rewritten in place with other bytes: what was loaded stays as it was read.
  std::filesystem::resize_file(dir.Fs("p.fw"), 100);
  EXPECT_TRUE(std::equal(arm.begin(), arm.end(), pack.SectionData(0)));
  // Rewriting in place keeps the same file, so a view of it would now show 0xEE instead of the
  // front image.
  WriteFileBytes(dir.Fs("p.fw"), Bytes(file.size(), 0xEE));
  EXPECT_TRUE(std::equal(front.begin(), front.end(), pack.SectionData(2)));
  // A section that is set is the pack's own copy; the others are still the loaded ones; Save writes them all.
  SSectionHeader h = pack.SectionHeader(1);
  const BYTE fpga[3] = {7, 8, 9};
  // SetSectionAt refuses a header whose length differs from the data size, so the copied header of
  // the empty section has to be filled in first.
  h.length = 3;
  h.crc = ZCrc(fpga, 3);
  ASSERT_TRUE(pack.SetSectionAt(1, h, fpga, 3));
  // Saves over the path it was loaded from. That file now holds only 0xEE, so the ARM and front
  // images have to come from memory.
  ASSERT_TRUE(pack.Save(path.c_str()));
  EXPECT_EQ(Writer(0, 10).Add(4, arm).Add(3, Bytes{7, 8, 9}).Add(6, front).Finish(), ReadFileBytes(dir.Fs("p.fw")));
}

TEST_F(PackFormat, FailedSaveKeepsTheOldFile) {
  pack.SetSectionAt(
      0,
      [] {
        SSectionHeader h;
        // With this image the saved file needs 304 + 572 + 5000 + 4 = 5880 bytes, well over the
        // limit of 2000 set below, so the write starts and then fails.
        h.length = 5000;
        return h;
      }(),
      Pattern(5000, 1).data(), 5000);
  Bytes old = Writer().Add(4, Pattern(10, 7)).Finish();
  WriteFileBytes(dir.Fs("old.fw"), old);

  // A full disk: the file-size limit makes the write fail part-way.
  BOOL saved_ok = FALSE;
  {
    CFileSizeLimit full(2000);
    saved_ok = pack.Save(dir.Sys("old.fw").c_str());
  }
  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(PS_CREATEFAILED, pack.GetStatus());
  EXPECT_EQ(old, ReadFileBytes(dir.Fs("old.fw")));
  // Only old.fw is left: the failed save must also clear away its temporary.
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.Dir()), {}));

  // On Linux this device can be opened, but each write to it fails for want of space. The check
  // that it is still a character device shows that Save did not put a regular file in its place.
  EXPECT_FALSE(pack.Save(L"\\dev\\full"));
  EXPECT_EQ(PS_CREATEFAILED, pack.GetStatus());
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  EXPECT_FALSE(pack.Save(dir.Sys("no/such/folder/p.fw").c_str()));
  EXPECT_FALSE(pack.Save(L""));
  EXPECT_EQ(PS_EMPTYPATH, pack.GetStatus());
}

// A FIFO is neither read (it would wait for a writer) nor written; a link is replaced by the saved pack, and the
// file it pointed to keeps what it held.
TEST_F(PackFormat, AFifoIsNeitherReadNorWrittenAndALinkIsReplaced) {
  ASSERT_TRUE(MakeFifo(dir.Fs("fifo.fw")));
  // The lambda gives false only if Load fails with exactly PS_OPENFAILED, so the expected value
  // means both that the call came back and that it gave the right status.
  EXPECT_EQ(RunBounded([&] { return pack.Load(dir.Sys("fifo.fw").c_str()) || pack.GetStatus() != PS_OPENFAILED; }),
            std::optional<bool>(false));
  EXPECT_EQ(RunBounded([&] { return pack.Save(dir.Sys("fifo.fw").c_str()) || pack.GetStatus() != PS_CREATEFAILED; }),
            std::optional<bool>(false));
  EXPECT_TRUE(std::filesystem::is_fifo(dir.Fs("fifo.fw")));

  const Bytes theirs = Writer().Add(4, Pattern(10, 7)).Finish();
  WriteFileBytes(dir.Fs("elsewhere.fw"), theirs);
  // Writing through the link would change elsewhere.fw; replacing the directory entry leaves that
  // file alone and makes p.fw a regular file.
  std::filesystem::create_symlink(dir.Fs("elsewhere.fw"), dir.Fs("p.fw"));
  ASSERT_TRUE(pack.Save(dir.Sys("p.fw").c_str()));
  EXPECT_FALSE(std::filesystem::is_symlink(dir.Fs("p.fw")));
  EXPECT_EQ(theirs, ReadFileBytes(dir.Fs("elsewhere.fw")));
  EXPECT_TRUE(pack.Load(dir.Sys("p.fw").c_str()));
}

TEST_F(PackFormat, ASaveRemovesTheStaleTemporaryOfAKilledWriter) {
  // The name carries the writer's process id between ".tmp-" and the last dash. 99999999 is above
  // the largest id Linux hands out, so no running process can own this temporary.
  WriteFileBytes(dir.Fs(".p.fw.tmp-99999999-0"), Bytes{1, 2});
  ASSERT_TRUE(pack.Save(dir.Sys("p.fw").c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir.Fs(".p.fw.tmp-99999999-0")));
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.Dir()), {}));
}

// A file name of 255 bytes (one and three bytes a character) saves: its temporary's name is cut to fit, and a
// killed writer's temporary of such a name is found again.
TEST_F(PackFormat, TheLongestFileNamesSaveAndTheirStaleTemporariesGo) {
  std::string han;
  // 85 characters of three bytes make 255 bytes. The usual Linux limit on a name counts bytes, not
  // characters, so this name is as full as the ASCII one.
  for (int i = 0; i < 85; ++i) han += "\xE6\x96\x87";
  for (const std::string& name : {std::string(252, 'n') + ".fw", han}) {
    ASSERT_EQ(255u, name.size());
    // The library builds the name, so the test needs no knowledge of how a long name is cut;
    // swapping this process's id for an impossible one then turns it into a dead writer's file.
    const std::string live = pf::TemporaryBeside(dir.Fs(name), "0");
    ASSERT_LE(std::filesystem::path(live).filename().string().size(), 255u);
    const std::string mark = ".tmp-" + std::to_string(getpid()) + "-";
    std::string stale = live;
    stale.replace(stale.rfind(mark), mark.size(), ".tmp-99999999-");
    WriteFileBytes(stale, Bytes{1});
    ASSERT_TRUE(pack.Save(pf::FromFsPath(dir.Fs(name)).c_str())) << name.size();
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_EQ(Writer().Finish(), ReadFileBytes(dir.Fs(name)));
    std::filesystem::remove(dir.Fs(name));
  }
}

TEST_F(PackFormat, RawSectionWithWrongLengthChangesNothing) {
  Bytes doc = Pattern(12, 1);
  SAttachFileHeader h;
  h.length = 12;
  SetField(h.fileName, L"a.txt");
  // Sets a valid document first, so the refused calls below have something they could damage.
  ASSERT_TRUE(pack.SetRawSection(h, doc.data(), 12));
  h.length = 99;
  SetField(h.fileName, L"b.txt");
  EXPECT_FALSE(pack.SetRawSection(h, doc.data(), 12));
  // Here header and argument agree on 99, which leaves the null pointer as the reason to refuse.
  EXPECT_FALSE(pack.SetRawSection(h, nullptr, 99));
  EXPECT_EQ(12, pack.GetAttachLength());
  EXPECT_EQ(CString(L"a.txt"), GetField(pack.GetAttachHeader().fileName));
}

TEST_F(PackFormat, SetterRefusesLengthThatDisagreesWithHeader) {
  Bytes data = Pattern(10, 1);
  SSectionHeader h;
  h.length = 11;
  EXPECT_FALSE(pack.SetSectionAt(0, h, data.data(), 10));
  // The lengths agree at 11, so the position is what fails: the pack has positions 0 to 2.
  EXPECT_FALSE(pack.SetSectionAt(3, h, data.data(), 11));
  EXPECT_EQ(0, pack.SectionLength(0));
  h.length = 10;
  h.type = 77;
  ASSERT_TRUE(pack.SetSectionAt(0, h, data.data(), 10));
  EXPECT_EQ(0, pack.SectionHeader(0).type);  // the copy leaves the type byte to Save
}

// Uses the same folder and Put helper for CFileFwPack, the container that creates a model pack to
// suit the class and model in the file's header.
class PackContainer : public PackFormat {};

TEST_F(PackContainer, OpensKnownModelsOnly) {
  CFileFwPack c;
  CString name;
  // The file is well formed, but model 8 has no model pack. The container is then left without
  // one, and the calls that depend on it answer "Unknown", FALSE or 0.
  EXPECT_FALSE(c.OpenPack(Put("p8.fw", Writer(0, 8).Finish()).c_str()));
  c.GetModelName(&name);
  EXPECT_EQ(CString(L"Unknown"), name);
  EXPECT_FALSE(c.Load(dir.Sys("p8.fw").c_str()));
  EXPECT_FALSE(c.CheckMissingBoards(SVersionTable(), &name));
  EXPECT_EQ(0, c.GetProgramTypeByIndex(0));

  Bytes damaged = Writer(0, 10).Finish();
  damaged[30] ^= 1;
  EXPECT_FALSE(c.OpenPack(Put("bad.fw", damaged).c_str()));
  EXPECT_EQ(PS_CRCMISMATCH, c.GetStatus());

  // The class and model start at values other than 0, so the zeros after the failed call prove
  // that ReadPackHeader cleared them. It also leaves PS_OK, although the OpenPack before it ended
  // in a CRC mismatch.
  int cls = -1;
  BYTE model = 99;
  WORD kb = 0, extra = 0;
  EXPECT_FALSE(c.ReadPackHeader(Put("tiny.fw", Bytes{1, 2, 3}).c_str(), &cls, &model, &kb, &extra));
  EXPECT_EQ(0, cls);
  EXPECT_EQ(0, model);
  EXPECT_EQ(PS_OK, c.GetStatus());
  ASSERT_TRUE(
      c.ReadPackHeader(Put("rcv.fw", Writer(1, 0x21).SizeWords(512, 77).Finish()).c_str(), &cls, &model, &kb, &extra));
  EXPECT_EQ(1, cls);
  EXPECT_EQ(0x21, model);
  EXPECT_EQ(512, kb);
  EXPECT_EQ(77, extra);
}

TEST_F(PackContainer, LoadReadsTheFileAgainWhenItChangedAfterOpening) {
  CFileFwPack c;
  ASSERT_TRUE(c.OpenPack(Put("p.fw", Writer(0, 10).Add(4, Pattern(10, 1)).Finish()).c_str()));
  // Puts a new file with a different section under the same path. If Load reused what OpenPack had
  // read, position 0 would hold 10 bytes and position 1 none.
  std::filesystem::remove(dir.Fs("p.fw"));
  Put("p.fw", Writer(0, 10).Add(3, Pattern(20, 2)).Finish());
  ASSERT_TRUE(c.Load(dir.Sys("p.fw").c_str()));
  auto* inner = static_cast<CModelFileFwPack*>(c.GetModelPack());
  EXPECT_EQ(0, inner->SectionLength(0));
  EXPECT_EQ(20, inner->SectionLength(1));
  EXPECT_EQ(CString(dir.Sys("p.fw")), c.GetPackPath());
}

TEST_F(PackContainer, BuildsAPackWithDocumentAndHeader) {
  CFileFwPack c;
  ASSERT_TRUE(c.CreateModelPack(0, 10, 0, 0));
  WriteFileBytes(dir.Fs("arm.bin"), Pattern(64, 1));
  WriteFileBytes(dir.Fs("notes.txt"), Pattern(5, 2));
  SFileInformation arm{.id = 2, .path = dir.Sys("arm.bin"), .versionMajor = L"1", .versionMinor = L"02"};
  // A row without a path: it appears neither in the summary nor as a section in the saved file.
  SFileInformation fpga{.id = 1};
  CFileInfoList rows;
  rows.AddTail(&arm);
  rows.AddTail(&fpga);
  c.BuildFromFiles(&rows);
  CString summary = L"Sender-Wembra(";
  // Appends to the text passed in and closes its bracket; the minor version "02" is taken over as
  // it stands.
  c.FormatTargetListSummary(&rows, &summary, 0);
  EXPECT_EQ(CString(L"Sender-Wembra(Main-ARM 1.02)"), summary);
  SPackHeader h;
  ComputeFileCrcs(&rows, &h);
  h.productClass = 0;
  h.model = 10;
  EXPECT_TRUE(c.SetHeader(h));
  c.LoadRawFile(dir.Sys("notes.txt"));
  ASSERT_TRUE(c.Save(dir.Sys("out.fw").c_str()));
  Bytes file = ReadFileBytes(dir.Fs("out.fw"));
  // The document (type 2) stands before the ARM section (type 4), though it was loaded after the
  // sections were built.
  EXPECT_EQ((std::vector<int>{2, 4}), TypesOnDisk(file));
  // Offset 92 holds the file count, 100 the first file CRC and 21 the model. The document record
  // starts at 304, with its file name 28 bytes in.
  EXPECT_EQ(1, file[92]);
  EXPECT_EQ(ZCrc(Pattern(64, 1)), Get32(file, 100));
  EXPECT_EQ(10, file[21]);
  EXPECT_EQ(static_cast<uint8_t>('n'), file[304 + 28]);
}

TEST(PackSummary, NamesRowsByProductClass) {
  CFileFwPack c;
  SFileInformation a{.id = 2, .path = L"x\\y\\Rcv_V4.12.rbf", .versionMajor = L"4", .versionMinor = L"12"};
  SFileInformation b{.id = 1, .path = L"z.bin", .versionMajor = L"5"};
  CFileInfoList rows;
  rows.AddTail(&a);
  rows.AddTail(&b);
  CString text = L"F(";
  // Row b has a major version but no minor one, and is listed without a version.
  c.FormatTargetListSummary(&rows, &text, 2);
  EXPECT_EQ(CString(L"F(ARM 4.12, FPGA)"), text);
  // Replaces the earlier text instead of appending: the folders and the extension are dropped, and
  // the cut is at the last dot, so "V4.12" stays whole.
  c.FormatTargetListSummary(&rows, &text, 1);
  EXPECT_EQ(CString(L"Rcv_V4.12"), text);
  EXPECT_EQ(CString(L"05"), CFileFwPack::PrefixZero(L"5"));
}

TEST(SectionRows, RowAndHeaderFillEachOther) {
  SFileInformation row{.id = 4,
                       .path = L"C:\\fw\\front.bin",
                       .compiler = L"Li",
                       .compileDate = {25, 3, 4, 0, 0, 0},
                       .tester = L"Wu",
                       .hardware = L"300",
                       .versionMajor = L"2",
                       .versionMinor = L"5",
                       .description = L"front"};
  SSectionHeader h;
  ASSERT_TRUE(TargetRowToSectionHeader(&h, &row));
  EXPECT_EQ(300u, h.hardwareWord);
  // The byte field keeps 300 - 256 = 44 while the word keeps 300. The way back reads the byte,
  // which is why the matched row below shows "44".
  EXPECT_EQ(static_cast<BYTE>(300), h.hardware);
  EXPECT_EQ(4, h.componentId);
  EXPECT_EQ(CString(L"front.bin"), GetField(h.fileName));
  // The marker stands in the path field of a row without naming a file, so no header can be made
  // from it.
  SFileInformation marker{.id = 4, .path = kFwContainFile};
  EXPECT_FALSE(TargetRowToSectionHeader(&h, &marker));
  EXPECT_FALSE(TargetRowToSectionHeader(nullptr, &row));

  struct Case {
    uint16_t minor;
    const wchar_t* text;
  } minors[] = {{5, L"05"}, {0, L"0"}, {12, L"12"}};
  for (const Case& c : minors) {
    h.versionMinor = c.minor;
    // A row matches by its id against the section's component id, 4. The row with id 1 gets the
    // not-contained marker as its path.
    SFileInformation match{.id = 4}, other{.id = 1};
    CFileInfoList rows;
    rows.AddTail(&match);
    rows.AddTail(&other);
    MatchSectionToTargets(h, &rows);
    EXPECT_EQ(CString(c.text), match.versionMinor);
    EXPECT_EQ(CString(L"front.bin"), match.path);
    EXPECT_EQ(CString(L"44"), match.hardware);
    EXPECT_EQ(CString(kFwNotContainFile), other.path);
  }
  // Without a stored file name, the matching row gets the contained marker instead of a name.
  SetField(h.fileName, L"");
  SFileInformation unnamed{.id = 4};
  CFileInfoList one;
  one.AddTail(&unnamed);
  MatchSectionToTargets(h, &one);
  EXPECT_EQ(CString(kFwContainFile), unnamed.path);
}

TEST(SectionRows, FileCrcsCountRowsWithPathsAndKeepFive) {
  TempDir dir;
  std::vector<SFileInformation> rows(8);
  CFileInfoList list;
  for (int i = 0; i < 8; ++i) {
    if (i != 1) rows[i].path = dir.Sys("f" + std::to_string(i));
    if (i != 2) WriteFileBytes(dir.Fs("f" + std::to_string(i)), Pattern(10 + i, static_cast<uint8_t>(i)));
    list.AddTail(&rows[i]);
  }
  SPackHeader h;
  ComputeFileCrcs(&list, &h);
  EXPECT_EQ(7, h.fileCount);  // row 1 has no path; row 2's file is missing but counts
  // Six files can be read (0, 3, 4, 5, 6, 7) but the header has five slots, so row 7 is left out.
  // The missing file of row 2 takes no slot; the next CRC moves up.
  const int withCrc[] = {0, 3, 4, 5, 6};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(ZCrc(Pattern(10 + withCrc[k], static_cast<uint8_t>(withCrc[k]))), h.fileCrc[k]);
}

}  // namespace
