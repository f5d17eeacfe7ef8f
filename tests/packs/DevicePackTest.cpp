// The packs of receiving cards, function cards, fiber transceivers and play boxes through the container: every
// model byte of their classes opens, loads and saves byte for byte; the play-box and fiber specifics.
#include "../core/TestPackWriter.h"

#include "core/FileFwPack.h"
#include "packs/ModelPacks.h"
#include "win32/Module.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace testpack;

namespace {

// The section types of each class in the order its Save writes them.
struct ClassCase {
  int cls;
  std::vector<uint8_t> types;
};
// The order inside each list matters, because FullPack writes the types as listed and the test
// compares whole files. Class 2 saves 4 before 3, while class 5 saves 3 before 4.
const ClassCase kClasses[] = {{1, {3}}, {2, {4, 3}}, {3, {3, 80, 81, 82, 83}}, {5, {3, 4}}};

Bytes FullPack(int cls, int model, const std::vector<uint8_t>& types) {
  Writer w(static_cast<uint8_t>(cls), static_cast<uint8_t>(model));
  w.SizeWords(2, 6).Document(u"notes.txt", Pattern(11, 3));
  for (uint8_t type : types) {
    // Length and pattern both follow the type, so type 3 gets 2057 bytes and type 83 gets 2137,
    // and sections that change places cannot compare equal.
    w.Add(Section{.type = type, .image = Pattern(2048 + 6 + type, type), .componentId = 9, .major = 2, .minor = 7,
                  .hardware = 5, .fileName = u"image.bin"});
  }
  Bytes bytes = w.Finish();
  // Header fields and reserved bytes the classes do not read still come back as they were.
  PutText(bytes, 22, u"packer");
  // Each byte takes the low eight bits of its offset: 255 holds 255, 256 holds 0 and 299 holds 43.
  // The first section starts at 304.
  for (size_t i = 124; i < 300; ++i) bytes[i] = static_cast<uint8_t>(i);
  // Finish has already closed the file, so the checksum in the last four bytes has to be computed
  // again after both edits, over everything before it.
  Put32(bytes, bytes.size() - 4, ZCrc(bytes.data(), bytes.size() - 4));
  return bytes;
}

class ProgramFolder {
 public:
  explicit ProgramFolder(bool withShippedTable) {
    pf::SetModuleFileNameForTest(m_dir.Sys("Panflash"));
    if (!withShippedTable) return;
    // copy_file does not create parent folders, so they have to exist first.
    std::filesystem::create_directories(m_dir.Fs("UpgradePack/RcvUpgrade"));
    std::filesystem::copy_file(PANFLASH_SOURCE_DIR "/resources/UpgradePack/RcvUpgrade/RcvPackInfo.xml",
                               m_dir.Fs("UpgradePack/RcvUpgrade/RcvPackInfo.xml"));
  }
  // The body runs before m_dir is destroyed, so the name stops pointing into the temporary folder
  // while that folder still exists.
  ~ProgramFolder() { pf::SetModuleFileNameForTest(L""); }

 private:
  TempDir m_dir;
};

TEST(DevicePacks, EveryModelByteOfTheirClassesRoundTripsByteForByte) {
  for (bool withTable : {false, true}) {
    ProgramFolder program(withTable);
    TempDir dir;
    for (const ClassCase& c : kClasses) {
      // Only the receiving-card pack reads the table.
      if (withTable && c.cls != 1) continue;
      for (int model = 0; model < 256; ++model) {
        SCOPED_TRACE("class " + std::to_string(c.cls) + " model " + std::to_string(model) +
                     (withTable ? " with the shipped table" : ""));
        const Bytes file = FullPack(c.cls, model, c.types);
        WriteFileBytes(dir.Fs("in.fw"), file);
        CFileFwPack pack;
        // The container is told neither class nor model here; both have to come from the file.
        ASSERT_TRUE(pack.OpenPack(dir.Sys("in.fw").c_str()));
        ASSERT_TRUE(pack.Load(dir.Sys("in.fw").c_str()));
        CString name;
        pack.GetModelName(&name);
        EXPECT_FALSE(name.IsEmpty());
        ASSERT_TRUE(pack.Save(dir.Sys("out.fw").c_str()));
        ASSERT_EQ(file, ReadFileBytes(dir.Fs("out.fw")));
      }
    }
  }
}

TEST(DevicePacks, PlayBoxPackWithOnlyTheArmProgram) {
  TempDir dir;
  WriteFileBytes(dir.Fs("arm.bin"), Pattern(70, 2));
  WriteFileBytes(dir.Fs("other.bin"), Pattern(30, 3));
  SFileInformation arm{.id = 2, .path = dir.Sys("arm.bin")}, other{.id = 3, .path = dir.Sys("other.bin")};
  CFileInfoList rows;
  rows.AddTail(&other);
  rows.AddTail(&arm);
  CRendoWubFileFwPack pack;
  pack.BuildFromFiles(&rows);
  ASSERT_TRUE(pack.Save(dir.Sys("box.fw").c_str()));
  const Bytes file = ReadFileBytes(dir.Fs("box.fw"));
  EXPECT_EQ((std::vector<int>{4}), TypesOnDisk(file));
  // Header 304, section header 572, image 70 and checksum 4 make 950 bytes, which leaves no room
  // for the row with id 3.
  EXPECT_EQ(304u + 572 + 70 + 4, file.size());
  // Byte 13 of a section is its component id. This class writes 255 there instead of the row's id
  // 2.
  EXPECT_EQ(255, file[304 + 13]);
  EXPECT_EQ(0u, Get32(file, 304 + 552));

  CRendoWubFileFwPack loaded;
  ASSERT_TRUE(loaded.Load(dir.Sys("box.fw").c_str()));
  // Positions belong to the class, not to the file: the single section on disk, type 4, lands at
  // position 1 and position 0 stays empty.
  EXPECT_EQ(0, loaded.SectionLength(0));
  EXPECT_EQ(70, loaded.SectionLength(1));
  EXPECT_EQ(0, loaded.GetProgramTypeByIndex(5));
}

TEST(DevicePacks, FiberLoadReplacesTheSectionsOfTheLoadBefore) {
  TempDir dir;
  WriteFileBytes(dir.Fs("a.fw"), Writer(3, 2).Add(3, Pattern(20, 1)).Add(80, Pattern(21, 2)).Finish());
  WriteFileBytes(dir.Fs("b.fw"), Writer(3, 2).Add(83, Pattern(22, 3)).Add(81, Pattern(23, 4)).Finish());
  CDrumoMoxVayFileFwPack pack(2);
  ASSERT_TRUE(pack.Load(dir.Sys("a.fw").c_str()));
  EXPECT_EQ(20, pack.SectionLength(0));
  ASSERT_TRUE(pack.Load(dir.Sys("b.fw").c_str()));
  std::vector<int> lengths;
  for (int p = 0; p < pack.GetSectionCount(); ++p) lengths.push_back(pack.SectionLength(p));
  // Types 81 and 83 own positions 2 and 4. The 20 and 21 bytes of the first load are gone,
  // although the second file has no section of types 3 and 80.
  EXPECT_EQ((std::vector<int>{0, 0, 23, 0, 22}), lengths);
  ASSERT_TRUE(pack.Save(dir.Sys("c.fw").c_str()));
  EXPECT_EQ((std::vector<int>{81, 83}), TypesOnDisk(ReadFileBytes(dir.Fs("c.fw"))));
}

}  // namespace
