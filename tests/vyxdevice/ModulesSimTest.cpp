// The simulated LED modules behind receiving cards: card tables, the module list, the write job that checks the
// whole file, the prepare / send / commit commands that check the image and its CRC, the results and the fleet file.
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/SimControl.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <vector>

using namespace vyx;

namespace {

constexpr uint32_t kImage = 0x200 << 8;                  // bytes 22, 23 = 0x02, 0x00
// Byte 24 counts units of 4, so 3 adds 12 bytes to 131072. The mask keeps the result within one
// byte: 63 gives 252, while 64 would wrap to 0.
constexpr uint32_t kFile = kImage + ((3u << 2) & 0xFF);  // byte 24 = 3: 131084


// Two receiving cards share port 0: card 0 has two modules, the second set to fail, and card 1 has
// one. Kind 5, address 0x10000 and the lengths in Write and Command repeat the program set up
// here.
class ModulesSim : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::UseVirtualTime();
    FleetBuilder b;
    const SimModuleProgram program{5, 0x10000, kImage, 3};
    b.Sender(52).Arm(0, 0, 256);
    b.Receiver(0, 3, 1024).Modules(program, {LedModule(0, 0, {1, 2}, 0, 0), LedModule(0, 1, {1, 2}, 0, 1, true)});
    b.Receiver(0, 3, 1024).Modules(program, {LedModule(2, 0, {0, 0}, 3, 0)});
    sim::InstallFleet(b.Build());
    m = GetHwDeviceManager();
    m->SetLinkType(0);
    m->SetDeviceFamily(1);
    table = m->GetSender()->GetTopology()->GetReceiverTable();
    channel = m->GetSender()->GetProtocols()->GetReceiverChannel();
    file.assign(kFile, 0x5A);
    // The tag goes in before the CRC is taken, so that the CRC fits the bytes the job sends. The
    // CRC covers the first kImage bytes and leaves out the 12 of the trailer.
    WriteVersionTag(file.data(), file.size(), {2, 7});
    crc = static_cast<uint32_t>(crc32(crc32(0, Z_NULL, 0), file.data(), kImage));
  }
  void TearDown() override { pf::UseRealTime(); }
  // Returns the start error if there is one, otherwise the result of the finished job, so a
  // negative value does not tell which of the two refused. Card 0xFFFF addresses both cards.
  HRESULT Write(int length, uint16_t card = 0xFFFF) {
    SModuleWriteRequest r{nullptr, file.data(), length, 0x10000, 5};
    HRESULT hr = m->GetReceiverTransfer()->StartModuleWrite(0, 0, card, 255, 255, &r);
    if (hr < 0) return hr;
    while (!m->IsTaskDone(DEVICE_TASK_ID)) {
    }
    return m->GetTaskResult(DEVICE_TASK_ID);
  }
  // The command holds a pointer to the member pair, not a copy. Changing pair[1] later changes
  // commands already built, so it has to hold the wanted length when a command is sent, not when
  // it is made.
  SModuleCommand Command(uint32_t c) {
    SModuleCommand command{5, 1, 1, 0, pair, c};
    return command;
  }

  IDeviceManager* m = nullptr;
  IReceiverTable* table = nullptr;
  IReceiverChannel* channel = nullptr;
  std::vector<BYTE> file;
  uint32_t crc = 0;
  uint32_t pair[2] = {0x10000, kImage};
};

TEST_F(ModulesSim, TablesListAndPortCardsDescribeTheModules) {
  // The count is of cards with modules, not of modules: the fleet has three modules on two cards.
  ASSERT_EQ(table->GetModuleCount(0, 0), 2);
  EXPECT_EQ(table->GetModuleCount(0, 1), 0);
  SModuleCardTable* t = table->GetModuleTable(0, 0, 1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->nCard, 1u);
  ASSERT_EQ(t->nCount, 1u);
  EXPECT_EQ(t->pEntries[0].u8(SModuleEntry::kPresent), 1);
  EXPECT_EQ(t->pEntries[0].u8(SModuleEntry::kConnector), 2);
  EXPECT_EQ(table->GetModuleTable(0, 0, 2), nullptr);
  EXPECT_EQ(table->GetModule(0, 0, 0), nullptr) << "no results before a write";

  auto request = std::make_unique<SModuleInfoRequest>();
  *request = {};
  // Kind 1 makes this call read the module list; kind 2, used further down, ends a write and
  // brings its results.
  request->bKind = 1;
  ASSERT_EQ(channel->CommitModuleWrite(0, 0, request.get()), S_OK);
  ASSERT_EQ(request->nCount, 2u);
  auto* card0 = static_cast<SModuleCardObject*>(request->cards[0]);
  EXPECT_EQ(card0->end - card0->begin, 2);
  EXPECT_NE((*card0->begin)->u8(SModuleListEntry::kPresent), 0);

  std::vector<SPortCardEntry> entries(2048);
  SPortCardListRequest ports{3, entries.data(), 2048};
  ASSERT_EQ(m->GetReceiverTransfer()->ReadPortCards(0, 0, &ports), S_OK);
  ASSERT_EQ(ports.nCount, 2u);
  EXPECT_EQ(entries[0].u8(SPortCardEntry::kProgramKind), 5);
  // The entry drops the low byte of address and length: 0x10000 becomes 0x0100 with 0x01 in byte
  // 20, and 131072 becomes 0x0200 in bytes 22 and 23.
  EXPECT_EQ(entries[0].u8(20), 0x01);
  EXPECT_EQ(entries[0].u8(22), 0x02);
  EXPECT_EQ(entries[0].u8(23), 0x00);
  EXPECT_EQ(entries[0].u8(24), 3);
}

TEST_F(ModulesSim, TheWholeFileIsWrittenAndTheImageCommittedWithItsCrc) {
  EXPECT_LT(Write(static_cast<int>(kImage)), 0) << "the job takes the image and its trailer";
  ASSERT_EQ(Write(static_cast<int>(kFile)), S_OK);
  SModuleCommand wrong = Command(crc ^ 1);
  EXPECT_LT(channel->PrepareModuleWrite(0, 0, 0, 255, 255, &wrong), 0) << "the CRC of the image";
  uint32_t whole = static_cast<uint32_t>(crc32(crc32(0, Z_NULL, 0), file.data(), kFile));
  SModuleCommand wholeFile = Command(whole);
  // Takes effect in wholeFile although that command is already built. CRC and length now agree
  // with each other and are still refused. The length is put back before the good command goes
  // out; the refused attempts did not cost the written file, so no new write is needed.
  pair[1] = kFile;
  EXPECT_LT(channel->PrepareModuleWrite(0, 0, 0, 255, 255, &wholeFile), 0) << "the commit confirms the image only";
  pair[1] = kImage;
  SModuleCommand good = Command(crc);
  ASSERT_EQ(channel->PrepareModuleWrite(0, 0, 0xFFFF, 255, 255, &good), S_OK);
  ASSERT_EQ(channel->SendModuleData(0, 0, 0xFFFF, 255, 255, &good), S_OK);
  auto request = std::make_unique<SModuleInfoRequest>();
  *request = {};
  request->bKind = 2;
  ASSERT_EQ(channel->CommitModuleWrite(0, 0, request.get()), S_OK);
  EXPECT_NE(request->nCount, 0u);

  SModuleCardTable* t = table->GetModuleTable(0, 0, 0);
  EXPECT_EQ(t->pEntries[0].u8(SModuleEntry::kMajor), 2);
  EXPECT_EQ(t->pEntries[0].u8(SModuleEntry::kMinor), 7);
  // The commit returned S_OK although this module failed and stayed at 1.2. Whether a module took
  // the program shows in the result table, one list for each position, not in the return code.
  EXPECT_EQ(t->pEntries[1].u8(SModuleEntry::kMajor), 1) << "a failing module keeps its program";
  SModuleResultTable* r = table->GetModule(0, 0, 0);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->positions[0].end - r->positions[0].begin, 1);
  ASSERT_EQ(r->positions[1].end - r->positions[1].begin, 1);
  EXPECT_NE((*r->positions[0].begin)->u8(SModuleResult::kOk1), 0);
  EXPECT_EQ((*r->positions[1].begin)->u8(SModuleResult::kOk2), 0);
  ASSERT_NE(table->GetModule(0, 0, 1), nullptr);
  EXPECT_EQ(sim::ModuleCalls().back().op, SimModuleOp::Commit);
}

TEST_F(ModulesSim, ACommitWithoutTheCommandsTakesNothing) {
  ASSERT_EQ(Write(static_cast<int>(kFile), 1), S_OK);
  SModuleCommand good = Command(crc);
  // The order is write, prepare, send, commit. Skipping prepare makes the send fail, and the
  // commit after it fails too and leaves no result table.
  EXPECT_LT(channel->SendModuleData(0, 0, 1, 255, 255, &good), 0) << "send before prepare";
  auto request = std::make_unique<SModuleInfoRequest>();
  *request = {};
  request->bKind = 2;
  EXPECT_LT(channel->CommitModuleWrite(0, 0, request.get()), 0);
  EXPECT_EQ(request->nCount, 0u);
  EXPECT_EQ(table->GetModule(0, 0, 1), nullptr);
}

TEST(ModulesFleet, ModuleFieldsRoundTripAndBadValuesAreRefused) {
  FleetBuilder b;
  b.Sender(52).Receiver(0, 3, 1024).Modules({5, 0x10000, kImage, 3}, {LedModule(1, 2, {3, 4}, 5, 6, true)});
  SimFleet fleet = b.Build();
  const std::string text = FleetToJson(fleet);
  SimFleet back;
  std::string error;
  ASSERT_TRUE(ParseFleetJson(text, back, &error)) << error;
  EXPECT_EQ(FleetToJson(back), text);
  const SimReceiverCard& c = back.links[0].devices[0].receivers[0];
  EXPECT_EQ(c.moduleProgram.imageLength, kImage);
  EXPECT_EQ(c.moduleProgram.trailer, 3);
  ASSERT_EQ(c.modules.size(), 1u);
  EXPECT_EQ(c.modules[0].position, 6);
  EXPECT_TRUE(c.modules[0].fails);
  for (const char* bad : {"\"position\" : 6", "\"group\" : 5"}) {
    std::string t = text;
    const std::string replacement = std::string(bad).find("position") != std::string::npos ? "\"position\" : 8"
                                                                                             : "\"group\" : 32";
    // Relies on the exact spacing that FleetToJson writes. If the text were not found, find would
    // give npos and replace would throw std::out_of_range.
    t.replace(t.find(bad), std::string(bad).size(), replacement);
    EXPECT_FALSE(ParseFleetJson(t, back, &error)) << bad;
  }
  std::string t = text;
  // The search text is 22 characters long. 131073 is no multiple of 256, so the two length bytes
  // of a port-card entry could not carry it.
  t.replace(t.find("\"imageLength\" : 131072"), 22, "\"imageLength\" : 131073");
  EXPECT_FALSE(ParseFleetJson(t, back, &error));
}

}  // namespace
