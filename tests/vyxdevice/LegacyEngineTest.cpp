// Older (category 1) sending cards in the simulator: records, protocol, the write engine, commit and persistence.
#include "vyxdevice/DeviceErrors.h"
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/SimControl.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

using namespace vyx;

namespace {

uint32_t Crc(const BYTE* p, size_t n) { return static_cast<uint32_t>(crc32(crc32(0, Z_NULL, 0), p, static_cast<uInt>(n))); }
uint32_t Crc(const std::vector<BYTE>& v) { return Crc(v.data(), v.size()); }

// The pattern is the same on each run: with salt 3 the bytes go 3, 16, 29 and wrap modulo 256, so
// byte 20 is 263 - 256 = 7. An all-zero version writes no tag. Otherwise the tag replaces some of
// these bytes, so a CRC has to be taken from the finished image.
std::vector<BYTE> Image(size_t n, SimVersion tag = {}, BYTE salt = 3) {
  std::vector<BYTE> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>(salt + i * 13);
  if (tag.major || tag.minor || tag.build) WriteVersionTag(v.data(), v.size(), tag);
  return v;
}

// 263144 = 4 * 65536 + 1000. The record splits the size into a part at offset 276 and a 16-bit
// rest at 280; a multiple of 65536 would have rest 0, and a lost rest would go unnoticed.
constexpr uint32_t kFpgaSize = 262144 + 1000;  // part 2 non-zero
// The numbers serve as the target of a commit and as the target field of a SimMatch. The first
// four are also bit positions in byte 300, so kData confirms as 1 << 3 = 8; the FPGA confirms in
// byte 283 instead.
constexpr int kArm = 0, kFront = 1, kPicture = 2, kData = 3, kFpga = 4;

// Gives each test a new fleet of two older cards on virtual time. Index 0 or 1 addresses one card,
// 255 both.
class LegacyEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::UseVirtualTime();
    FleetBuilder b;
    for (int i = 0; i < 2; ++i)
      b.LegacySender(10, 1048576).LegacyVersions({2, 5, 0}, {1, 3, 0x0102}, 4).LegacyFront({1, 1, 0}).LegacyFpga(kFpgaSize);
    // Device() and Legacy() mean the card added last, so these three settings belong to card 1.
    // Inside the loop they would reach card 0 too and break the check that its bit 0x20 is clear.
    b.Device().versionText = "Wembra V2.05 ARM 1.03";
    b.Legacy().sdramAllowed = true;
    b.Legacy().byte268 = 6;
    sim::InstallFleet(b.Build());
    m = GetHwDeviceManager();
    m->SetLinkType(0);
    m->SetDeviceFamily(1);
    m->Rescan(0);
    t = m->GetLegacyTransfer();
  }
  void TearDown() override { pf::UseRealTime(); }

  // Gives null past the last card. The content is a snapshot that a write or commit leaves as it
  // was, so a check of new state needs ReRead first.
  const SLegacyDeviceInfo* Record(uint16_t d) {
    return m->GetSender()->GetTopology()->GetDeviceList()->GetLegacyInfoTable()->GetRecord(d);
  }
  HRESULT ReRead() { return m->GetSender()->GetProtocols()->GetSenderProtocols()->GetLegacyProtocol()->ReadDeviceInfo(); }
  // The empty loop ends because polling itself lets virtual time pass; nothing here advances the
  // clock. Errors found after the start show up in the result returned here.
  HRESULT Wait() {
    while (!m->IsTaskDone(DEVICE_TASK_ID)) {}
    return m->GetTaskResult(DEVICE_TASK_ID);
  }
  // The job is a member and img a reference, so both outlive the running job, which Wait polls to
  // its end. Address and word together choose the program: 0 and 0 is the ARM, 0 and 0x0101 the
  // front ARM.
  HRESULT Write(BYTE index, std::vector<BYTE>& img, uint32_t flash, uint16_t word) {
    job = {};
    job.nFlash = flash;
    job.pData = img.data();
    job.nLength = static_cast<uint32_t>(img.size());
    job.nTargetWord = word;
    EXPECT_EQ(t->StartWrite(index, &job), S_OK);
    return Wait();
  }
  // Target, address, length and CRC have to repeat those of the write before it, or the card
  // refuses.
  HRESULT Commit(BYTE index, uint8_t target, uint32_t crc, uint32_t flash, uint32_t length) {
    SLegacyCommit c{};
    c.bTarget = target;
    c.nCrc = crc;
    c.nFlash = flash;
    c.nLength = length;
    return t->SendCommand(index, &c);
  }
  uint8_t Bits(uint16_t d) { return Record(d)->u8(300); }

  IDeviceManager* m = nullptr;
  ILegacyTransfer* t = nullptr;
  SLegacyJob job{};
};

TEST_F(LegacyEngineTest, RecordCarriesTheFleetAtItsOffsets) {
  ISenderDevice* s = m->GetSender();
  EXPECT_EQ(s->GetCategory(), 1);
  EXPECT_EQ(s->GetModelId(), 10);
  IProtocolSelector* sel = s->GetProtocols()->GetSenderProtocols();
  EXPECT_NE(sel->GetLegacyProtocol(), nullptr);
  EXPECT_EQ(sel->GetSenderProtocol(), nullptr);
  EXPECT_EQ(sel->GetNetworkProtocol(), nullptr);
  EXPECT_EQ(m->GetInfoTable(), nullptr);
  ASSERT_NE(m->GetLegacyInfoTable(), nullptr);
  EXPECT_EQ(m->GetLegacyInfoTable()->GetRecord(1), Record(1)) << "both ways reach the same record";
  EXPECT_EQ(Record(2), nullptr);

  const SLegacyDeviceInfo* r = Record(1);
  EXPECT_EQ(r->u32(8), 10u);
  // From SetUp, FPGA 2.5 lies at 16 and 20, ARM 1.3 at 24 and 28. The ARM build lies apart, high
  // byte first: 0x0102 is 1 * 256 + 2 = 258.
  EXPECT_EQ(r->u32(16), 2u);
  EXPECT_EQ(r->u32(20), 5u);
  EXPECT_EQ(r->u32(24), 1u);
  EXPECT_EQ(r->u32(28), 3u);
  EXPECT_EQ(r->u32(276) + r->u16(280), kFpgaSize);
  EXPECT_LT(r->u16(280), 65536);
  EXPECT_EQ(r->u8(282), 0);
  EXPECT_EQ(r->u8(283), 1);
  EXPECT_EQ(r->u8(300), 0x0F);
  EXPECT_EQ(r->u8(305) * 256 + r->u8(306), 0x0102);
  EXPECT_EQ(r->u8(307), 4);
  EXPECT_EQ(r->u8(308), 1);
  EXPECT_EQ(r->u8(309), 1);
  EXPECT_NE(r->u8(312), 0);
  EXPECT_EQ(r->u8(512), 0);
  EXPECT_EQ(r->u8(292) & 0x20, 0x20);
  EXPECT_EQ(r->u8(268), 6);
  EXPECT_EQ(Record(0)->u8(292) & 0x20, 0);

  char text[1024];
  m->GetLegacyInfoTable()->GetVersionText(1, text, sizeof text);
  EXPECT_STREQ(text, "Wembra V2.05 ARM 1.03");
}

TEST_F(LegacyEngineTest, ReadDeviceInfoReportsMixedTypes) {
  EXPECT_EQ(ReRead(), S_OK);
  EXPECT_EQ(m->GetSender()->GetProtocols()->GetSenderProtocols()->GetLegacyProtocol()->SelectSender(1), S_OK);
  EXPECT_EQ(m->GetSender()->GetProtocols()->GetSenderProtocols()->GetLegacyProtocol()->SelectSender(2), E_FAIL);
  sim::SetTypesDiffer(0, true);
  EXPECT_EQ(ReRead(), ERR_SENDERTYPESDIFFER);
  FleetBuilder b;
  b.LegacySender(6).LegacySender(7);
  sim::InstallFleet(b.Build());
  EXPECT_EQ(ReRead(), ERR_SENDERTYPESDIFFER);
}

TEST_F(LegacyEngineTest, SectionWriteRunsOnVirtualTimeAndConfirmsAtTheEnd) {
  // Clearing the low ten bits cuts 263144 to 262144, a whole number of KiB that fits the card. A
  // section write needs no commit: version and confirmation arrive with the end of the job.
  auto img = Image(kFpgaSize & ~1023u, {2, 6, 0});
  SLegacySectionWrite w{};
  w.pData = img.data();
  w.nLength = static_cast<uint32_t>(img.size());
  ASSERT_EQ(t->StartSectionWrite(255, &w), S_OK);
  EXPECT_EQ(t->StartSectionWrite(255, &w), SIM_E_BUSY);
  ReRead();
  EXPECT_EQ(Record(0)->u8(283), 0) << "cleared when the write starts";
  // 256 KiB at 1 MiB/s: about 250 ms in 20 ms polls.
  float last = -1;
  int polls = 0;
  while (!m->IsTaskDone(17)) {
    float p = m->GetTaskProgress(17);
    EXPECT_GE(p, last);
    // Progress may stand still but not go back, and 1.0 is left to the finished job. 250 ms in 20
    // ms steps makes 12 or 13 polls, so the limit of 10 below has some room.
    EXPECT_LT(p, 1.0f);
    last = p;
    ++polls;
  }
  EXPECT_GE(polls, 10);
  EXPECT_EQ(m->GetTaskProgress(17), 1.0f);
  EXPECT_EQ(m->GetTaskResult(17), S_OK);
  EXPECT_EQ(Record(0)->u32(20), 5u) << "records are snapshots";
  ReRead();
  for (uint16_t d = 0; d < 2; ++d) {
    EXPECT_EQ(Record(d)->u8(283), 1);
    EXPECT_EQ(Record(d)->u32(16), 2u);
    EXPECT_EQ(Record(d)->u32(20), 6u);
    EXPECT_EQ(Record(d)->u32(28), 3u) << "the ARM version stays";
    EXPECT_EQ(Record(d)->u8(307), 4) << "hardware numbers never change";
    ASSERT_NE(sim::StoredLegacyImage(0, d, SimLegacyTarget::Fpga), nullptr);
    EXPECT_EQ(sim::StoredLegacyImage(0, d, SimLegacyTarget::Fpga)->crc, Crc(img));
  }
  EXPECT_EQ(sim::Jobs().back().op, SimJobOp::LegacySectionWrite);
  EXPECT_EQ(sim::Jobs().back().table, SIM_TABLE_LEGACY);
}

TEST_F(LegacyEngineTest, FpgaOverTheCardsSizeIsRefused) {
  // One byte over is enough. Both jobs start with S_OK and fail in their result, with E_FAIL for
  // the length and ERR_ERASE for the address. Byte 283 reads 0 afterwards, so even a refused job
  // costs the card its FPGA confirmation.
  auto img = Image(kFpgaSize + 1);
  SLegacyJob j{};
  j.pData = img.data();
  j.nLength = static_cast<uint32_t>(img.size());
  ASSERT_EQ(t->StartDeviceWrite(0, &j), S_OK);
  EXPECT_EQ(Wait(), E_FAIL);
  j.nFlash = 0x2C0000;  // this card has no fixed-address FPGA
  j.nLength = 4096;
  ASSERT_EQ(t->StartDeviceWrite(0, &j), S_OK);
  EXPECT_EQ(Wait(), ERR_ERASE);
  ReRead();
  EXPECT_EQ(Record(0)->u8(283), 0);
}

TEST_F(LegacyEngineTest, ArmIsAcceptedOnlyByAMatchingCommit) {
  auto img = Image(65537, {1, 7, 300});
  ASSERT_EQ(Write(0, img, 0, 0), S_OK);
  ReRead();
  EXPECT_EQ(Bits(0) & 1, 0) << "not confirmed before the commit";
  EXPECT_EQ(Record(0)->u32(28), 3u);

  // One flipped CRC bit gives ERR_CRCVERIFY and throws the waiting image away, so a retry has to
  // begin with a new write, not with a corrected commit.
  EXPECT_EQ(Commit(0, 0, Crc(img) ^ 1, 0, 65537), ERR_CRCVERIFY);
  ReRead();
  EXPECT_EQ(Bits(0) & 1, 0);
  EXPECT_EQ(Record(0)->u32(28), 3u);
  EXPECT_EQ(Commit(0, 0, Crc(img), 0, 65537), E_FAIL) << "a refused commit drops the image";

  // The CRC stays right in all four rows (crcXor is 0), so the refusal comes from the length,
  // address or target. The loop writes the image again for each row; without that, later rows
  // would fail just for lack of an image.
  struct Case {
    const char* name;
    uint8_t target;
    uint32_t crcXor, flash, length;
    HRESULT expected;
  } refused[] = {
      {"length differs", 0, 0, 0, 65536, E_FAIL},
      {"flash differs", 0, 0, 0x20000, 65537, E_FAIL},
      {"other target", 1, 0, 0, 65537, E_FAIL},
      {"no such target", 9, 0, 0, 65537, E_FAIL},
  };
  for (const Case& c : refused) {
    ASSERT_EQ(Write(0, img, 0, 0), S_OK) << c.name;
    EXPECT_EQ(Commit(0, c.target, Crc(img) ^ c.crcXor, c.flash, c.length), c.expected) << c.name;
    ReRead();
    EXPECT_EQ(Bits(0) & 1, 0) << c.name;
  }

  ASSERT_EQ(Write(0, img, 0, 0), S_OK);
  ASSERT_EQ(Commit(0, 0, Crc(img), 0, 65537), S_OK);
  EXPECT_EQ(Bits(0), 0x0E) << "snapshot until the re-read";
  ReRead();
  const SLegacyDeviceInfo* r = Record(0);
  EXPECT_EQ(r->u8(300), 0x0F);
  EXPECT_EQ(r->u32(24), 1u);
  EXPECT_EQ(r->u32(28), 7u);
  EXPECT_EQ(r->u8(305) * 256 + r->u8(306), 300);
  // Exactly the addressed program of the addressed device changed.
  EXPECT_EQ(r->u32(20), 5u);
  EXPECT_EQ(r->u8(309), 1);
  EXPECT_EQ(Record(1)->u32(28), 3u);
  EXPECT_EQ(sim::StoredLegacyImage(0, 0, SimLegacyTarget::Arm)->crc, Crc(img));
  EXPECT_EQ(sim::StoredLegacyImage(0, 1, SimLegacyTarget::Arm), nullptr);
}

TEST_F(LegacyEngineTest, EachWriteConfirmsItsOwnBitAndVersion) {
  // The three rows share word 0x0101, so the flash address alone tells front ARM, picture and data
  // apart.
  struct Case {
    const char* name;
    uint32_t flash;
    uint16_t word;
    uint8_t commitTarget;
    size_t length;
    uint8_t bit;            // bit of byte 300
    size_t major, minor;    // version offsets read back, 0: none
  } cases[] = {
      {"front ARM", 0, 0x0101, kFront, 40000, 1, 308, 309},
      {"picture", 0x90000, 0x0101, kPicture, 40976, 2, 0, 0},
      {"data", 0x20000, 0x0101, kData, 100000, 3, 0, 0},
  };
  for (const Case& c : cases) {
    auto img = Image(c.length, {4, 2, 0});
    ASSERT_EQ(Write(255, img, c.flash, c.word), S_OK) << c.name;
    ReRead();
    // One bit goes out and the others stay: 0x0D for the front ARM, 0x0B for the picture, 0x07 for
    // the data. The commit sets it again, so the next row starts from 0x0F.
    for (uint16_t d = 0; d < 2; ++d) EXPECT_EQ(Bits(d), 0x0F & ~(1 << c.bit)) << c.name;
    ASSERT_EQ(Commit(255, c.commitTarget, Crc(img), c.flash, static_cast<uint32_t>(c.length)), S_OK) << c.name;
    ReRead();
    for (uint16_t d = 0; d < 2; ++d) {
      EXPECT_EQ(Bits(d), 0x0F) << c.name;
      if (c.major) {
        EXPECT_EQ(Record(d)->u8(c.major), 4) << c.name;
        EXPECT_EQ(Record(d)->u8(c.minor), 2) << c.name;
      }
      EXPECT_EQ(Record(d)->u32(28), 3u) << c.name << ": the main ARM stays";
      EXPECT_EQ(Record(d)->u32(20), 5u) << c.name << ": the FPGA stays";
    }
  }
  auto big = Image(40977 + 0x10000);
  EXPECT_EQ(Write(0, big, 0x90000, 0x0101), E_FAIL) << "a picture past its room";
  EXPECT_EQ(Write(0, big, 0x30000, 0x0101), ERR_ERASE) << "no place at that address";
}

TEST_F(LegacyEngineTest, FixedAddressFpgaWaitsForCommitTarget4) {
  FleetBuilder b;
  // This card keeps its FPGA at a fixed address, which byte 512 tells. It takes the ordinary
  // write, which unlike a section write leaves byte 283 at 0 until the commit.
  b.LegacySender(7, 0).LegacyFpga(1000000, true);
  sim::InstallFleet(b.Build());
  ReRead();
  EXPECT_EQ(Record(0)->u8(512), 1);
  auto img = Image(1000000, {1, 9, 0});
  // 999424 is 976 * 1024, the last whole KiB below 1000000, and the commit names this sent length.
  // The record still reports the card's own size: 1000000 % 65536 = 16960, where the sent length
  // would give 16384.
  std::vector<BYTE> sent(img.begin(), img.begin() + 999424);
  ASSERT_EQ(Write(0, sent, 0x2C0000, 1), S_OK);
  ReRead();
  EXPECT_EQ(Record(0)->u8(283), 0);
  ASSERT_EQ(Commit(0, kFpga, Crc(sent), 0x2C0000, 999424), S_OK);
  ReRead();
  EXPECT_EQ(Record(0)->u8(283), 1);
  EXPECT_EQ(Record(0)->u32(20), 9u);
  EXPECT_EQ(Record(0)->u16(280), 1000000 % 65536);
}

TEST_F(LegacyEngineTest, InjectedCodesPassThroughAndLeaveNothingToCommit) {
  for (HRESULT code : {ERR_SOLIDIFY, ERR_ERASE, ERR_WRITE, ERR_CRCVERIFY, ERR_WRITEDDR}) {
    sim::FailJob(SimMatch{0, 0, SIM_TABLE_LEGACY, kArm, -1}, code, 0.5);
    auto img = Image(8192, {1, 8, 0});
    // The job's code has to reach the caller unchanged. A failed write leaves no image, so even
    // the right CRC cannot be committed; the card keeps ARM 1.3 with its bit cleared.
    EXPECT_EQ(Write(0, img, 0, 0), code);
    EXPECT_EQ(Commit(0, kArm, Crc(img), 0, 8192), E_FAIL);
  }
  ReRead();
  EXPECT_EQ(Bits(0) & 1, 0);
  EXPECT_EQ(Record(0)->u32(28), 3u);
  // A fault on another target never matched the ARM; the front ARM write still goes through.
  sim::FailJob(SimMatch{0, -1, SIM_TABLE_LEGACY, kData, -1}, ERR_WRITE);
  auto img = Image(4096);
  EXPECT_EQ(Write(0, img, 0, 0x0101), S_OK);
}

TEST_F(LegacyEngineTest, WithheldConfirmationAndOfflineDevice) {
  sim::WithholdConfirm(SimMatch{0, 0, SIM_TABLE_LEGACY, kArm, -1});
  sim::SetOffline(0, 1);
  auto img = Image(4096, {1, 4, 0});
  // Card 1 is offline, so write and commit to both report ERR_WRITE, yet card 0 took both: its ARM
  // minor goes from 3 to 4. An error from index 255 does not mean that no card changed.
  ASSERT_EQ(Write(255, img, 0, 0), ERR_WRITE);
  EXPECT_EQ(Commit(255, kArm, Crc(img), 0, 4096), ERR_WRITE);
  ReRead();
  EXPECT_EQ(Bits(0) & 1, 0) << "accepted but not confirmed";
  EXPECT_EQ(Record(0)->u32(28), 4u);
}

TEST_F(LegacyEngineTest, CommandsAreLoggedAndPlayBoxWriteStaysRefused) {
  SLegacyFinal f{};
  SLegacyVerify v{};
  v.n64 = 64;
  v.nWord = 0x0100;
  EXPECT_EQ(t->SendFinalCommand(255, &f), S_OK);
  EXPECT_EQ(t->Verify(0, &v), S_OK);
  EXPECT_EQ(t->Verify(5, &v), E_FAIL);
  EXPECT_EQ(t->SendFinalCommand(0, nullptr), E_FAIL);
  const auto& log = sim::LegacyCommands();
  // Four calls, four entries: the two refused ones, with index 5 and with a null pointer, are
  // logged as well.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].kind, SimLegacyCommand::Kind::Final);
  EXPECT_EQ(log[0].index, 255);
  EXPECT_EQ(log[1].kind, SimLegacyCommand::Kind::Verify);
  EXPECT_EQ(log[1].value, 64u);
  EXPECT_EQ(log[1].word, 0x0100);
  SPlayBoxWriteRequest r{};
  EXPECT_EQ(t->StartPlayBoxWrite(-1, &r), E_FAIL);
  EXPECT_FALSE(sim::IsJobRunning());
}

TEST(LegacyFleet, DefaultFleetHasEveryOlderFamily) {
  sim::InstallFleet(DefaultFleet());
  IDeviceManager* m = GetHwDeviceManager();
  m->SetLinkType(0);
  m->SetDeviceFamily(1);
  std::vector<int> types;
  // Links are tried from 0 until one has no sender; 32 is an upper bound. The list keeps the link
  // order, so reordering the default fleet breaks the comparison at the end.
  for (int usb = 0; usb < 32; ++usb) {
    sim::PlugUsbLink(usb);
    ISenderDevice* s = m->GetSender();
    if (!s) break;
    if (s->GetCategory() != 1) continue;
    const SLegacyDeviceInfo* r = m->GetLegacyInfoTable()->GetRecord(0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->u32(8), static_cast<uint32_t>(s->GetModelId()));
    types.push_back(s->GetModelId());
  }
  EXPECT_EQ(types, (std::vector<int>{11, 10, 6, 7}));
}

TEST(LegacyFleet, CommittedStateIsWrittenBackAndRead) {
  pf::UseVirtualTime();
  auto dir = std::filesystem::temp_directory_path() / ("vyxlegacy-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto path = (dir / "devices.json").string();
  {
    std::ofstream out(path);
    out << R"({"format": 1, "links": [ {"address": "usb", "category": 1,
      "devices": [ {"rateBytesPerSec": 0, "legacy": {"deviceType": 6, "fpgaVer": "1.00", "armVer": "1.02",
        "build": 5, "fpgaSize": 131072, "hw": 2}} ] } ] })";
  }
  std::string error;
  ASSERT_TRUE(sim::LoadFleetFile(path, &error)) << error;
  IDeviceManager* m = GetHwDeviceManager();
  m->SetLinkType(0);
  m->SetDeviceFamily(1);
  ASSERT_NE(m->GetSender(), nullptr);
  EXPECT_EQ(m->GetSender()->GetModelId(), 6);
  EXPECT_EQ(m->GetLegacyInfoTable()->GetRecord(0)->u32(28), 2u);
  auto img = Image(4096, {1, 3, 8});
  SLegacyJob j{};
  j.pData = img.data();
  j.nLength = 4096;
  ILegacyTransfer* t = m->GetLegacyTransfer();
  ASSERT_EQ(t->StartWrite(0, &j), S_OK);
  while (!m->IsTaskDone(17)) {}
  ASSERT_EQ(m->GetTaskResult(17), S_OK);
  SLegacyCommit c{};
  c.nCrc = Crc(img);
  c.nLength = 4096;
  ASSERT_EQ(t->SendCommand(0, &c), S_OK);

  // No call here saves anything, so what this load finds went to the file as part of the commit.
  // ARM 1.02 has become 1.3 build 8.
  ASSERT_TRUE(sim::LoadFleetFile(path, &error)) << error;
  const SimLegacyCard& card = sim::Fleet().links[0].devices[0].legacy;
  EXPECT_EQ(card.armVer, (SimVersion{1, 3, 8}));
  EXPECT_EQ(card.confirmBits & 1, 1);
  EXPECT_EQ(card.hw, 2);
  ASSERT_NE(sim::StoredLegacyImage(0, 0, SimLegacyTarget::Arm), nullptr);
  EXPECT_EQ(sim::StoredLegacyImage(0, 0, SimLegacyTarget::Arm)->crc, Crc(img));
  EXPECT_EQ(sim::StoredLegacyImage(0, 0, SimLegacyTarget::Arm)->length, 4096u);

  // A write left without its commit is not part of the saved state.
  auto other = Image(2048);
  j.pData = other.data();
  j.nLength = 2048;
  ASSERT_EQ(t->StartWrite(0, &j), S_OK);
  while (!m->IsTaskDone(17)) {}
  // The bytes of the uncommitted write are gone after the reload, but the cleared ARM bit was
  // saved, so a card stopped between write and commit comes back unconfirmed.
  ASSERT_TRUE(sim::LoadFleetFile(path, &error)) << error;
  EXPECT_TRUE(sim::Fleet().links[0].devices[0].legacy.written.empty());
  EXPECT_EQ(sim::Fleet().links[0].devices[0].legacy.confirmBits & 1, 0) << "the new write cleared the bit";
  std::filesystem::remove_all(dir);
  pf::UseRealTime();
}

}  // namespace
