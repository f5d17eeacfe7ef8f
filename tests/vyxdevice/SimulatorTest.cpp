// Contract of the simulated device library: lock, jobs on virtual time, device checks, versions, faults, fleets.
#include "vyxdevice/DeviceErrors.h"
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/SimControl.h"
#include "vyxdevice/WriteRequests.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

using namespace vyx;

namespace {

// zlib's crc32 has to start from the value it returns for a null buffer, and the running sum is
// then carried over all the bytes of the image.
uint32_t Crc(const std::vector<BYTE>& v) { return static_cast<uint32_t>(crc32(crc32(0, Z_NULL, 0), v.data(), v.size())); }

// Byte i is salt + i * 7 cut to 8 bits, so an image starts 1, 8, 15 and repeats after 256 bytes.
// It carries no version tag; a test that needs one calls WriteVersionTag before it computes the
// CRC.
std::vector<BYTE> Image(size_t n, BYTE salt = 1) {
  std::vector<BYTE> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>(salt + i * 7);
  return v;
}

// Every test here starts from one link with two identical senders. A test starts a job through the
// manager, polls it to its end with Wait, and then looks at the result in two ways: through the
// records a caller would read, after ReRead, or directly in the simulated fleet through sim::.
class SimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is switched first, so that everything set up afterwards, and each job a test
    // starts, runs on virtual time.
    pf::UseVirtualTime();
    FleetBuilder b;
    b.SenderLink(2);
    for (int i = 0; i < 2; ++i) {
      // Program positions are given in KiB while requests use byte addresses: 128 is 0x20000 and
      // 8192 is 8192 << 10. The first FPGA entry holds 524288 bytes, which is 512 KiB, so it ends
      // at 8704, exactly where the second begins.
      b.Sender(38, 1048576)
          .Arm(0, 0, 128, {1, 0, 3})
          .Arm(160, 0, 1024, {1, 0, 1})
          .Fpga(0, 0, 524288, 8192, {2, 5, 0}, 2)
          .Fpga(144, 0, 524288, 8704, {1, 0, 0}, 2);
      // %v and %f are filled in from the main ARM and the main FPGA versions, with the minor
      // number on two digits.
      b.Device().versionText = "Dovra V%v FPGA %f";
    }
    sim::InstallFleet(b.Build());
    m = GetHwDeviceManager();
    m->SetLinkType(0);
    m->SetDeviceFamily(1);
    m->Rescan(0);
  }
  void TearDown() override { pf::UseRealTime(); }

  // The pointer leads into the info table. A test may keep it across ReRead, which refreshes the
  // same record in place.
  const SDeviceInfo* Record(uint16_t d) {
    return m->GetSender()->GetTopology()->GetDeviceList()->GetInfoTable()->GetRecord(d);
  }
  HRESULT ReRead() { return m->GetSender()->GetProtocols()->GetSenderProtocols()->GetSenderProtocol()->ReadDeviceInfo(); }

  // S_OK means only that the job was accepted; the device's verdict comes from Wait. The CRC is
  // passed in rather than computed, so that a test can send a wrong one. The request points into
  // img, which must stay alive and unchanged until the job ends.
  HRESULT StartProgram(uint16_t dev, std::vector<BYTE>& img, uint32_t address, uint32_t crc, uint32_t budget = 600000) {
    req = {};
    req.pData = img.data();
    req.nLength = static_cast<uint32_t>(img.size());
    req.nFlashAddress = address;
    req.nCrc = crc;
    req.nBudgetMs = budget;
    req.bProgramCode = 1;
    return m->GetTransfer()->StartProgramWrite(dev, &req);
  }
  // The loop needs no sleep, because an unfinished poll itself moves the virtual clock on. The
  // count handed back is of unfinished polls, so a job that is done at once gives 0.
  HRESULT Wait(int* polls = nullptr) {
    int n = 0;
    while (!m->IsTaskDone(DEVICE_TASK_ID)) ++n;
    if (polls) *polls = n;
    return m->GetTaskResult(DEVICE_TASK_ID);
  }

  IDeviceManager* m = nullptr;
  SProgramWriteRequest req{};
};

// Two calls succeed, one is refused because the lock is held and one because of the injection,
// which gives the totals checked at the end.
TEST_F(SimulatorTest, LockIsFalseWhenHeldAndCountsNoUnlock) {
  EXPECT_TRUE(m->Lock());
  // The lock does not nest: a second call from the same thread is refused, and the single Unlock
  // below is enough to free it.
  EXPECT_FALSE(m->Lock());
  m->Unlock();
  EXPECT_FALSE(sim::IsLocked());
  sim::RefuseLock(1);
  EXPECT_FALSE(m->Lock());
  EXPECT_TRUE(m->Lock());
  m->Unlock();
  auto s = sim::LockStats();
  EXPECT_EQ(s.takes, 2);
  EXPECT_EQ(s.refusedHeld, 1);
  EXPECT_EQ(s.refusedInjected, 1);
  EXPECT_EQ(s.unlocks, 2);
  EXPECT_EQ(s.unlockWithoutLock, 0);
}

TEST_F(SimulatorTest, JobProgressesOnVirtualTimeAndEndsOnce) {
  // With no job started yet the task already counts as done with S_OK, so "done" alone does not
  // prove that anything was written.
  EXPECT_EQ(m->GetTaskProgress(17), 0.0f);
  EXPECT_TRUE(m->IsTaskDone(17));
  EXPECT_EQ(m->GetTaskResult(17), S_OK);
  auto img = Image(262144);
  ASSERT_EQ(StartProgram(0, img, 0x20000, Crc(img)), S_OK);
  // 256 KiB at 1 MiB/s: 250 ms, moved on by 20 ms per unfinished poll.
  float last = -1;
  int polls = 0;
  while (!m->IsTaskDone(17)) {
    float p = m->GetTaskProgress(17);
    // Starting last at -1 lets a first reading of 0 pass. Progress may stand still between polls
    // but must not fall, and it stays below 1 until the task is done.
    EXPECT_GE(p, last);
    EXPECT_LT(p, 1.0f);
    last = p;
    ++polls;
  }
  // 250 ms in steps of 20 ms is 12.5, so about 13 polls are expected; the bounds leave a little
  // room on both sides.
  EXPECT_GE(polls, 10);
  EXPECT_LE(polls, 14);
  EXPECT_EQ(m->GetTaskProgress(17), 1.0f);
  EXPECT_EQ(m->GetTaskResult(17), S_OK);
  // Asking again after the end changes nothing: the finished state stays readable. An unknown task
  // number is an error, unlike the idle task above.
  EXPECT_TRUE(m->IsTaskDone(17));
  EXPECT_EQ(m->GetTaskResult(99), E_INVALIDARG);
}

// Jobs are exclusive across devices: device 1 is refused while device 0 is being written. The
// refusal comes from the start call itself, leaves no entry in the job list and does not disturb
// the running job.
TEST_F(SimulatorTest, SecondStartWhileRunningIsRefusedBusy) {
  auto img = Image(262144);
  ASSERT_EQ(StartProgram(0, img, 0x20000, Crc(img)), S_OK);
  SProgramWriteRequest other = req;
  EXPECT_EQ(m->GetTransfer()->StartProgramWrite(1, &other), SIM_E_BUSY);
  EXPECT_EQ(Wait(), S_OK);
  EXPECT_EQ(sim::Jobs().size(), 1u);
}

TEST_F(SimulatorTest, DeviceChecksTheRequest) {
  // The expected code is always the task's result, never that of the start call. 0x30000 is 192
  // KiB, which lies in the room after the main ARM but is the start of no entry, so it is refused.
  // That room runs from 128 to 1024 KiB, 917504 bytes, and one byte more fails.
  struct Case {
    const char* name;
    uint32_t address;
    size_t length;
    bool badCrc;
    HRESULT expected;
  } cases[] = {
      {"good ARM", 0x20000, 4096, false, S_OK},
      {"CRC mismatch", 0x20000, 4096, true, ERR_CRCVERIFY},
      {"address outside every entry", 0x30000, 4096, false, ERR_ERASE},
      {"FPGA one byte over the entry", 8192u << 10, 524289, false, E_FAIL},
      {"FPGA exactly the entry", 8192u << 10, 524288, false, S_OK},
      {"ARM over its room", 0x20000, (1024 - 128) * 1024 + 1, false, E_FAIL},
  };
  for (const Case& c : cases) {
    auto img = Image(c.length);
    // Flipping the lowest bit is enough to make the CRC wrong while the image itself stays intact.
    uint32_t crc = Crc(img) ^ (c.badCrc ? 1u : 0u);
    ASSERT_EQ(StartProgram(0, img, c.address, crc), S_OK) << c.name;
    EXPECT_EQ(Wait(), c.expected) << c.name;
  }
  std::vector<BYTE> none;
  // A request with neither data nor length is still accepted at the start and fails as a job, so a
  // caller has to read the task result here too.
  req = {};
  req.nFlashAddress = 0x20000;
  req.nBudgetMs = 1000;
  ASSERT_EQ(m->GetTransfer()->StartProgramWrite(0, &req), S_OK);
  EXPECT_EQ(Wait(), E_FAIL);
}

// The buffer belongs to the job until the task is done. Inverting one byte after the start turns
// the whole write into ERR_WRITE.
TEST_F(SimulatorTest, BytesChangedDuringTheJobAreRejected) {
  auto img = Image(262144);
  SFpgaWriteRequest f{};
  f.bBoardCode = 0;
  f.pData = img.data();
  f.nLength = 262144;
  f.nFlashAddress = 8192u << 10;
  ASSERT_EQ(m->GetTransfer()->StartFpgaWrite(0, &f), S_OK);
  img[10] ^= 0xFF;  // the caller reused its buffer too early
  EXPECT_EQ(Wait(), ERR_WRITE);
}

TEST_F(SimulatorTest, TaggedImageChangesExactlyTheAddressedEntry) {
  auto img = Image(8192);
  // The tag goes in before the CRC is taken, because the CRC must cover the tagged bytes.
  ASSERT_TRUE(WriteVersionTag(img.data(), img.size(), {1, 7, 42}));
  ASSERT_EQ(StartProgram(0, img, 1024u << 10, Crc(img)), S_OK);  // ARM kind 160
  // Confirm flag cleared when the write starts, but the snapshot shows it only after a re-read.
  const SDeviceInfo* r0 = Record(0);
  // ArmEntry counts entries in the order the fleet lists them, not by kind: kind 160 was added
  // second and is therefore entry 1. Bit 0 of the entry's first byte is the confirm flag.
  size_t front = SDeviceInfo::ArmEntry(1);
  EXPECT_EQ(r0->u8(front) & 1, 1);
  ReRead();
  EXPECT_EQ(r0->u8(front) & 1, 0);
  ASSERT_EQ(Wait(), S_OK);
  EXPECT_EQ(r0->u8(front + SDeviceInfo::kEntryMinor), 0) << "records are snapshots";
  ReRead();
  EXPECT_EQ(r0->u8(front) & 1, 1);
  EXPECT_EQ(r0->u8(front + SDeviceInfo::kEntryMajor), 1);
  EXPECT_EQ(r0->u8(front + SDeviceInfo::kEntryMinor), 7);
  EXPECT_EQ(r0->u16(front + SDeviceInfo::kEntryBuild), 42);
  EXPECT_EQ(r0->u8(front + SDeviceInfo::kEntryHw), 1) << "hardware numbers never change";
  // The neighbouring main ARM must keep its version 1.0 and build 3, although both entries sit in
  // the same record.
  size_t main = SDeviceInfo::ArmEntry(0);
  EXPECT_EQ(r0->u8(main + SDeviceInfo::kEntryMinor), 0);
  EXPECT_EQ(r0->u16(main + SDeviceInfo::kEntryBuild), 3);
  EXPECT_EQ(Record(1)->u8(front + SDeviceInfo::kEntryMinor), 0) << "device 1 was not addressed";
}

// The two devices begin alike, so the unchanged text of device 1 shows that the write reached
// device 0 alone.
TEST_F(SimulatorTest, VersionTextFollowsTheMainPrograms) {
  auto text = [&](uint16_t d) {
    wchar_t buf[64] = {};
    m->GetSender()->GetTopology()->GetDeviceList()->GetInfoTable()->GetVersionText(d, buf, 64);
    return std::wstring(buf);
  };
  EXPECT_EQ(text(0), L"Dovra V1.00 FPGA 2.05");
  auto img = Image(8192);
  ASSERT_TRUE(WriteVersionTag(img.data(), img.size(), {1, 7, 42}));
  ASSERT_EQ(StartProgram(0, img, 128u << 10, Crc(img)), S_OK);  // the main ARM (kind 0)
  ASSERT_EQ(Wait(), S_OK);
  // No ReRead comes before this, unlike with the records: the text already shows the new version
  // once the job has ended.
  EXPECT_EQ(text(0), L"Dovra V1.07 FPGA 2.05");
  EXPECT_EQ(text(1), L"Dovra V1.00 FPGA 2.05");
}

TEST_F(SimulatorTest, UntaggedImageKeepsVersionButIsStoredAndReadBack) {
  auto img = Image(524288);
  SFpgaWriteRequest f{};
  f.bBoardCode = 0;
  f.pData = img.data();
  f.nLength = 524288;
  f.nFlashAddress = 8192u << 10;
  // 0xFFFF addresses all devices of the link at once, which is why both are checked below.
  ASSERT_EQ(m->GetTransfer()->StartFpgaWrite(0xFFFF, &f), S_OK);
  ASSERT_EQ(Wait(), S_OK);
  ReRead();
  for (uint16_t d = 0; d < 2; ++d) {
    EXPECT_EQ(Record(d)->u8(SDeviceInfo::FpgaEntry(0) + SDeviceInfo::kEntryMinor), 5);
    // Without a tag the version cannot show that a write took place, so the stored image, looked
    // up by link, device and flash address, is compared by its CRC.
    const SimStoredImage* s = sim::StoredImage(0, d, 8192u << 10);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->crc, Crc(img));
  }
  // The buffer starts as zeros, so a read that filled nothing could not pass for the image. The
  // read request leaves its other fields at zero, which selects the main FPGA program.
  std::vector<BYTE> back(524288, 0);
  SProgramReadRequest rr{};
  rr.pBuffer = back.data();
  rr.nLength = 524288;
  ASSERT_EQ(m->GetTransfer()->ReadProgram(0, &rr), S_OK);
  EXPECT_EQ(back, img);
}

TEST_F(SimulatorTest, InjectedCodesPassThroughUnchanged) {
  for (HRESULT code : {ERR_SOLIDIFY, ERR_ERASE, ERR_WRITE, ERR_CRCVERIFY, ERR_WRITEDDR, ERR_BOARDNOTCONNECTED}) {
    // The match names link 0, device 0 and FPGA kind 144; the third field is 1 for FPGA writes and
    // 0 for ARM writes. One injection ends one job, so each round registers its own.
    sim::FailJob(SimMatch{0, 0, 1, 144, 0}, code, 0.5);
    auto img = Image(524288);
    SFpgaWriteRequest f{};
    f.bBoardCode = 144;
    f.pData = img.data();
    f.nLength = 524288;
    f.nFlashAddress = 8704u << 10;
    ASSERT_EQ(m->GetTransfer()->StartFpgaWrite(0, &f), S_OK);
    EXPECT_EQ(Wait(), code);
  }
  // Used up: the next job succeeds; a job of another program never matched.
  auto img = Image(4096);
  ASSERT_EQ(StartProgram(0, img, 0x20000, Crc(img)), S_OK);
  EXPECT_EQ(Wait(), S_OK);
}

TEST_F(SimulatorTest, BudgetEndsSlowAndHangingJobs) {
  // 65536 bytes at 1024 bytes per second would take 64 seconds, far over the budget of 5000 ms.
  sim::SetRate(0, 0, 1024);
  auto img = Image(65536);
  ASSERT_EQ(StartProgram(0, img, 0x20000, Crc(img), 5000), S_OK);
  EXPECT_EQ(Wait(), SIM_E_TIMEOUT);
  sim::SetRate(0, 0, 0);
  sim::HangJob(SimMatch{});
  // Taken before the start, so the difference covers the whole job. The hanging job must use up
  // its full 8000 ms of virtual time, about 400 polls, before it is given up.
  int64_t t0 = pf::NowMs();
  ASSERT_EQ(StartProgram(0, img, 0x20000, Crc(img), 8000), S_OK);
  EXPECT_EQ(Wait(), SIM_E_TIMEOUT);
  EXPECT_GE(pf::NowMs() - t0, 8000);
}

// A broadcast that fails may still have changed devices: device 0 carries the new version although
// the task reports an error. A caller must not take a failure to mean that nothing was written.
TEST_F(SimulatorTest, OfflineDeviceFailsWithWriteErrorOthersAreWritten) {
  sim::SetOffline(0, 1);
  auto img = Image(4096);
  ASSERT_TRUE(WriteVersionTag(img.data(), img.size(), {1, 9, 0}));
  ASSERT_EQ(StartProgram(0xFFFF, img, 0x20000, Crc(img)), S_OK);
  EXPECT_EQ(Wait(), ERR_WRITE);
  EXPECT_EQ(sim::Fleet().links[0].devices[0].arm[0].ver.minor, 9);
  EXPECT_EQ(sim::Fleet().links[0].devices[1].arm[0].ver.minor, 0);
}

TEST_F(SimulatorTest, ExplicitNextVersionAndWithheldConfirmation) {
  // The image has no tag, so version 3.4.5 can come only from this call.
  sim::SetNextVersion(SimMatch{0, 0, 0, 0, 0}, {3, 4, 5});
  sim::WithholdConfirm(SimMatch{0, 0, 0, 0, 0});
  auto img = Image(4096);
  ASSERT_EQ(StartProgram(0, img, 0x20000, Crc(img)), S_OK);
  ASSERT_EQ(Wait(), S_OK);
  ReRead();
  EXPECT_EQ(Record(0)->u8(SDeviceInfo::ArmEntry(0) + SDeviceInfo::kEntryMajor), 3);
  // The task ended with S_OK and the version is new, yet the confirm flag stays clear. Only a
  // re-read of the record reveals it; the task result does not.
  EXPECT_EQ(Record(0)->u8(SDeviceInfo::ArmEntry(0)) & 1, 0);
}

// The mismatch is reported by the read of the device info, so a caller learns of it there and not
// from a write.
TEST_F(SimulatorTest, TypesDifferComesFromDeviceInfoReads) {
  EXPECT_EQ(ReRead(), S_OK);
  sim::SetTypesDiffer(0, true);
  EXPECT_EQ(ReRead(), ERR_SENDERTYPESDIFFER);
}

TEST(VersionTag, WritesAndFindsWithinTheSearchedBytes) {
  std::vector<BYTE> img(8192, 0xFF);
  EXPECT_FALSE(FindVersionTag(img.data(), img.size()));
  EXPECT_TRUE(WriteVersionTag(img.data(), img.size(), {2, 3, 0x1234}));
  auto tag = MakeVersionTag({2, 3, 0x1234});
  // The tag is 12 bytes long and goes to offset 16 by default, so it fills bytes 16 to 27. Its
  // last two bytes hold the build number, low byte first.
  EXPECT_EQ(std::vector<BYTE>(img.begin() + 16, img.begin() + 28), std::vector<BYTE>(tag.begin(), tag.end()));
  EXPECT_EQ(tag[10], 0x34);
  EXPECT_EQ(tag[11], 0x12);
  EXPECT_EQ(FindVersionTag(img.data(), img.size()), (SimVersion{2, 3, 0x1234}));
  EXPECT_FALSE(WriteVersionTag(img.data(), img.size(), {1, 0, 0}, 4090)) << "past the searched bytes";
  EXPECT_FALSE(WriteVersionTag(img.data(), 20, {1, 0, 0}));
}

// The modular sender is reached over the network, so the setup neither sets a link type nor
// rescans; a test must enumerate and select the device before GetSender or the board list can be
// used.
class ModularTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::UseVirtualTime();
    FleetBuilder b;
    // The numbers 240 and 0x100000 come back in the test: the write request has to name this board
    // code and this flash address.
    b.Modular(0x20003, "Proc", 0).Board(1, 240, 0).Program(0, 0, 64, 0x100000, {1, 0, 0}).Board(3, 16, 3).Program(1, 0, 64, 0x200000);
    sim::InstallFleet(b.Build());
    m = GetHwDeviceManager();
    m->SetDeviceFamily(1);
  }
  void TearDown() override { pf::UseRealTime(); }
  IDeviceManager* m = nullptr;
};

TEST_F(ModularTest, ReachedByNetworkSelectionAndWritten) {
  SNetDeviceEntry entries[64]{};
  ASSERT_EQ(m->EnumNetDevices(entries), 1);
  uint32_t ip = entries[0].u32(SNetDeviceEntry::kAddress);
  EXPECT_EQ(m->SelectDevice(ip), S_OK);
  EXPECT_EQ(m->GetSelectedDevice(), ip);
  ASSERT_NE(m->GetSender(), nullptr);
  EXPECT_EQ(m->GetSender()->GetCategory(), 4);
  EXPECT_EQ(m->GetSender()->GetModelId(), 0x20003);
  IModularDeviceList* list = m->GetModularDeviceList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetBoardCount(0, 1), 1);
  EXPECT_EQ(list->GetBoard(0, 1, 0)->u32(SModularBoardInfo::kCode), 240u);
  // The pointer is kept across the write and the rescan below and then shows the new version, so
  // Rescan updates the program info in place.
  const SModularProgramInfo* p = list->GetProgram(0, 1, 0, 0, 0);
  ASSERT_NE(p, nullptr);

  std::vector<BYTE> img(60000, 0x5A);
  ASSERT_TRUE(WriteVersionTag(img.data(), img.size(), {1, 1, 9}));
  SModularWriteRequest r = SModularWriteRequest::Fresh();
  r.nPairCount = 1;
  r.pairs[0] = {0, 0};
  r.nTargetCode = 240;
  r.nProgramKind = 0;
  r.nProgramIndex = 0;
  r.nWriteKind = 1;
  r.nFlashAddress = 0x100000;
  r.nCrc = Crc(img);
  r.nLength = static_cast<int>(img.size());
  r.pData = img.data();
  ASSERT_EQ(m->GetModularTransfer()->StartProgramWrite(-1, &r), S_OK);
  while (!m->IsTaskDone(17)) {}
  EXPECT_EQ(m->GetTaskResult(17), S_OK);
  m->Rescan(0);
  EXPECT_EQ(p->bMinor, 1);
  EXPECT_EQ(p->nBuild, 9);

  // The same request that has just succeeded is sent again. The start still returns S_OK, and the
  // missing board shows up only in the task result.
  sim::SetBoardConnected(0, 0, 0, false);
  ASSERT_EQ(m->GetModularTransfer()->StartProgramWrite(-1, &r), S_OK);
  while (!m->IsTaskDone(17)) {}
  EXPECT_EQ(m->GetTaskResult(17), ERR_BOARDNOTCONNECTED);
}

TEST(DefaultFleet, DetectionFindsSendersAndThePlayBox) {
  sim::InstallFleet(DefaultFleet());
  IDeviceManager* m = GetHwDeviceManager();
  m->SetLinkType(0);
  m->SetDeviceFamily(1);
  m->Rescan(0);
  ASSERT_NE(m->GetSender(), nullptr);
  EXPECT_EQ(m->GetSender()->GetModelId(), 38);
  EXPECT_EQ(m->GetSender()->GetTopology()->GetDeviceList()->GetCount(), 2);
  // Plugging in the second link changes the current sender from model 38 to model 23 without
  // another Rescan by the caller.
  sim::PlugUsbLink(1);
  EXPECT_EQ(m->GetSender()->GetModelId(), 23);

  m->SetDeviceFamily(2);
  SNetDeviceEntry entries[64]{};
  // The kind is an input here: it is set in each entry before the call, and the enumeration then
  // finds the one play box.
  for (auto& e : entries) e.set32(SNetDeviceEntry::kKind, 2);
  ASSERT_EQ(m->EnumNetDevices(entries), 1);
  EXPECT_EQ(m->SelectDevice(entries[0].u32(SNetDeviceEntry::kAddress)), S_OK);
  IDeviceList* list = m->GetLinkDeviceList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->IsPresent());
  char model[16], name[256];
  list->GetModelText(model, sizeof model);
  list->GetName(name, sizeof name);
  EXPECT_STREQ(model, "rendoTiv");
  EXPECT_STREQ(name, "Box");
}

TEST(FleetFile, AcceptedWritesAreWrittenBackKeepingUnknownSections) {
  pf::UseVirtualTime();
  // The process id in the name keeps test runs that share the temporary folder apart.
  auto dir = std::filesystem::temp_directory_path() / ("vyxfleet-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto path = (dir / "devices.json").string();
  {
    std::ofstream out(path);
    // "extra" and "ports" are there to be carried through: both must still be in the file after a
    // write has caused it to be saved.
    out << R"({"format": 1, "links": [ {"address": "usb", "category": 2, "ports": [{"index": 0}],
      "devices": [ {"modelId": 23, "rateBytesPerSec": 0, "extra": "kept",
        "arm": [ {"kind": 0, "sub": 0, "hw": 1, "ver": "1.02", "build": 7, "flashKiB": 128} ] } ] } ] })";
  }
  std::string error;
  ASSERT_TRUE(sim::LoadFleetFile(path, &error)) << error;
  IDeviceManager* m = GetHwDeviceManager();
  m->SetLinkType(0);
  m->SetDeviceFamily(1);
  EXPECT_EQ(m->GetInfoTable()->GetRecord(0)->u8(SDeviceInfo::ArmEntry(0) + SDeviceInfo::kEntryMinor), 2);
  std::vector<BYTE> img(4096, 1);
  WriteVersionTag(img.data(), img.size(), {1, 3, 8});
  // The budget is left at zero and the rate in the file is 0, and the job still ends with S_OK.
  SProgramWriteRequest r{};
  r.pData = img.data();
  r.nLength = 4096;
  r.nFlashAddress = 0x20000;
  r.nCrc = Crc(img);
  ASSERT_EQ(m->GetTransfer()->StartProgramWrite(0, &r), S_OK);
  while (!m->IsTaskDone(17)) {}
  ASSERT_EQ(m->GetTaskResult(17), S_OK);
  // No temporary file may be left beside the fleet file once the task is done.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  // Loading again replaces the fleet in memory, so the checks that follow prove what reached the
  // disk.
  ASSERT_TRUE(sim::LoadFleetFile(path, &error)) << error;
  EXPECT_EQ(sim::Fleet().links[0].devices[0].arm[0].ver.minor, 3);
  EXPECT_EQ(sim::Fleet().links[0].devices[0].images.at(0x20000).crc, Crc(img));
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"extra\""), std::string::npos);
  EXPECT_NE(text.find("\"ports\""), std::string::npos);
  std::filesystem::remove_all(dir);
  pf::UseRealTime();
}

TEST(FleetFile, RefusesAddressesOutsideLoopback) {
  SimFleet f;
  std::string error;
  EXPECT_FALSE(ParseFleetJson(R"({"links": [{"address": "10.0.0.5", "category": 4}]})", f, &error));
  EXPECT_FALSE(ParseFleetJson(R"({"playBoxLinkAddress": "192.168.1.2", "links": []})", f, &error));
  EXPECT_TRUE(ParseFleetJson(R"({"links": [{"address": "127.0.0.9", "category": 4}]})", f, &error)) << error;
  std::string text = FleetToJson(DefaultFleet());
  SimFleet back;
  ASSERT_TRUE(ParseFleetJson(text, back, &error)) << error;
  // Text is compared with text, so any field that the writer puts out and the parser drops or
  // alters shows up as a difference.
  EXPECT_EQ(FleetToJson(back), text);
}

}  // namespace
