// The simulated receiving cards behind a sending card: the port-card list and records from the fleet, the SDRAM job
// whose bytes a broadcast checks by CRC and length and a commit burns, confirmation after its time, reboots, the
// font, and the cards in the fleet file.
#include "vyxdevice/DeviceErrors.h"
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/SimControl.h"
#include "vyxdevice/VersionTag.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vyx;

namespace {

constexpr uint32_t kSize = 65536 + 8;  // byte 24 carries the last 8 bytes as two units of 4

// One card on port 0 and one on port 1, both with programs of kSize bytes at flash address 0.
// Command and payload are members, so the pointer between them holds for the whole test, and tests
// copy the command to spoil a field.
class HdmiReceiverCardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::UseVirtualTime();
    FleetBuilder b;
    b.Sender(52).Arm(0, 0, 256).Receiver(0, 3, kSize, {1, 0, 0}).Receiver(1, 3, kSize);
    sim::InstallFleet(b.Build());
    m = GetHwDeviceManager();
    m->SetLinkType(0);
    m->SetDeviceFamily(1);
    transfer = m->GetReceiverTransfer();
    channel = m->GetSender()->GetProtocols()->GetReceiverChannel();
    image.resize(kSize);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<BYTE>(i * 7);
    payload[1] = kSize;
    command.bKind = 1;
    // The CRC covers the full kSize bytes, including the 8 past the last multiple of 256, and has
    // to be taken after the pattern is filled in.
    command.nValue = static_cast<uint32_t>(crc32(crc32(0, Z_NULL, 0), image.data(), kSize));
    command.pPayload = payload;
  }
  void TearDown() override { pf::UseRealTime(); }
  // Returns the result of the start and does not poll. That is enough here, because a job that no
  // fault holds up has ended by the time the start returns.
  HRESULT Sdram(BYTE* data, int length) {
    SRcvSdramWriteJob job{};
    job.pData = data;
    job.nLength = length;
    job.nTargetCount = 1;
    return transfer->StartSdramWrite(0, 0, 0, &job);
  }
  // Asks the card again on each call, so a check after a command sees the new state without a
  // separate re-read. Gives null if the read fails or finds no card.
  const SReceiverCardInfo* Info() {
    request = {};
    request.bKind = 5;
    request.nCount = 1024;
    if (channel->ReadCardInfo(0, 0, &request) < 0 || request.nCount == 0) return nullptr;
    return reinterpret_cast<const SReceiverCardInfo*>(request.pReply);
  }

  IDeviceManager* m = nullptr;
  IReceiverTransfer* transfer = nullptr;
  IReceiverChannel* channel = nullptr;
  std::vector<BYTE> image;
  uint32_t payload[2] = {0, 0};
  SReceiverCommand command{};
  SCardInfoRequest request{};
};

TEST_F(HdmiReceiverCardsTest, PortCardListTellsTheProgramSizeInItsThreeBytes) {
  SPortCardEntry entries[4];
  SPortCardListRequest r{0, entries, 4};
  ASSERT_EQ(transfer->ReadPortCards(0, 0, &r), S_OK);
  ASSERT_EQ(r.nCount, 1u) << "only the card of port 0";
  EXPECT_EQ(entries[0].u8(14), 1);
  // 65544 bytes split as 1 * 65536 + 0 * 256 + 2 * 4. Byte 24 counts units of 4, not single bytes.
  EXPECT_EQ(entries[0].u8(22), 1);
  EXPECT_EQ(entries[0].u8(23), 0);
  EXPECT_EQ(entries[0].u8(24), 2);
  SPortCardListRequest none{0, entries, 4};
  // A port without cards is no error: the call succeeds with a count of 0, so callers have to look
  // at the count.
  EXPECT_EQ(transfer->ReadPortCards(0, 7, &none), S_OK);
  EXPECT_EQ(none.nCount, 0u);
  EXPECT_EQ(m->GetReceiverTable()->GetPortCardCount(0, 1), 1);
  EXPECT_TRUE(m->GetLinkDeviceList()->HasCard(0, 1));
  EXPECT_FALSE(m->GetLinkDeviceList()->HasCard(0, 2));
}

TEST_F(HdmiReceiverCardsTest, SdramJobRefusesMissingDataAndAnotherLength) {
  EXPECT_EQ(Sdram(nullptr, static_cast<int>(kSize)), E_FAIL);
  // The length has to be that of the card's program; 4 bytes less is refused at the start.
  EXPECT_EQ(Sdram(image.data(), static_cast<int>(kSize) - 4), E_FAIL);
  EXPECT_EQ(Sdram(image.data(), static_cast<int>(kSize)), S_OK);
}

TEST_F(HdmiReceiverCardsTest, OnlyAMatchingBroadcastLetsTheSendBurnTheImage) {
  ASSERT_EQ(Sdram(image.data(), static_cast<int>(kSize)), S_OK);
  ASSERT_NE(Info(), nullptr);
  EXPECT_EQ(Info()->u32(SReceiverCardInfo::kComplete) & 1, 0u) << "received, not yet taken";
  EXPECT_EQ(channel->SendCommand(0, 0, 0, &command), E_FAIL) << "no broadcast checked the image";
  SReceiverCommand wrong = command;
  wrong.nValue ^= 1;
  // A broadcast with a wrong CRC unlocks nothing, but it keeps the received image: the right
  // broadcast below works without a second SDRAM job.
  EXPECT_EQ(channel->BroadcastCommand(0, 0, 0, &wrong), E_FAIL);
  EXPECT_EQ(channel->SendCommand(0, 0, 0, &command), E_FAIL);
  ASSERT_EQ(channel->BroadcastCommand(0, 0, 0, &command), S_OK);
  ASSERT_EQ(channel->SendCommand(0, 0, 0, &command), S_OK);
  EXPECT_EQ(Info()->u32(SReceiverCardInfo::kComplete) & 1, 1u);
  const SimReceiverCard& card = sim::Fleet().links[0].devices[0].receivers[0];
  EXPECT_EQ(card.images.at(0).crc, command.nValue);
  EXPECT_EQ(card.images.at(0).length, kSize);
  EXPECT_EQ(sim::Fleet().links[0].devices[0].receivers[1].images.size(), 0u) << "the card of port 1 took nothing";
}

TEST_F(HdmiReceiverCardsTest, WithheldConfirmationLeavesTheCardUnconfirmed) {
  sim::WithholdConfirm({-1, 0, SIM_TABLE_RECEIVER, -1, -1});
  ASSERT_EQ(Sdram(image.data(), static_cast<int>(kSize)), S_OK);
  ASSERT_EQ(channel->BroadcastCommand(0, 0, 0, &command), S_OK);
  // The send still returns S_OK. That a card did not confirm shows in bit 0 of kComplete alone, so
  // a caller has to read the card after sending.
  ASSERT_EQ(channel->SendCommand(0, 0, 0, &command), S_OK);
  EXPECT_EQ(Info()->u32(SReceiverCardInfo::kComplete) & 1, 0u);
}

TEST_F(HdmiReceiverCardsTest, FontFileNeedsItsBytes) {
  SRcvFileJob job{};
  EXPECT_EQ(transfer->StartFileSend(0, 0, -1, &job), E_FAIL);
  std::vector<BYTE> font(100, 1);
  job.pData = font.data();
  job.nLength = 100;
  EXPECT_EQ(transfer->StartFileSend(0, 0, -1, &job), S_OK);
  // The font goes to the side files under key 20 and not to the images, which are keyed by flash
  // address.
  EXPECT_EQ(sim::Fleet().links[0].devices[0].receivers[0].sideFiles.at(20).length, 100u);
}

TEST(ReceiverCardsFile, CardsAndWhatTheyTookSurviveTheFleetFile) {
  FleetBuilder b;
  b.Sender(52).Receiver(2, 9, 4096, {2, 3, 4});
  // The image has a CRC and a length but no bytes. Both come back as they were set, so reading the
  // file does not compute the CRC anew.
  b.Device().receivers[0].images[0] = {0xABCD, 4096, {}};
  b.Device().receivers[0].confirmed = false;
  SimFleet read;
  std::string error;
  ASSERT_TRUE(ParseFleetJson(FleetToJson(b.Build()), read, &error)) << error;
  const SimReceiverCard& c = read.links[0].devices[0].receivers.at(0);
  EXPECT_EQ(c.port, 2);
  EXPECT_EQ(c.type, 9);
  EXPECT_EQ(c.sizeCode, 4096u);
  EXPECT_EQ(c.ver, (SimVersion{2, 3, 4}));
  EXPECT_FALSE(c.confirmed);
  EXPECT_EQ(c.images.at(0).crc, 0xABCDu);
  EXPECT_EQ(c.images.at(0).length, 4096u);
  EXPECT_TRUE(c.sideFiles.empty());
}

// Unlike the fixture above, both cards sit on port 0, with different types and program sizes but
// the same flash address 0x120000. That lets a test check that a job for one card leaves the other
// alone.
class ReceiverCardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::UseVirtualTime();
    FleetBuilder b;
    b.Options(20).SenderLink(2).Sender(38, 0);
    b.Device().portCount = 2;
    b.Receiver(0, 25, {4, 6, 0}, 0xB0020, 0x120000);
    // Card() means the receiver added last, so this line has to stand between the two Receiver
    // calls to give the delay to card 0.
    b.Card().completeAfterMs = 500;
    b.Receiver(0, 27, {1, 2, 0}, 4096, 0x120000, 3);
    sim::InstallFleet(b.Build());
    m = GetHwDeviceManager();
    m->SetLinkType(0);
    m->SetDeviceFamily(1);
    m->Rescan(0);
    channel = m->GetSender()->GetProtocols()->GetReceiverChannel();
    table = m->GetSender()->GetTopology()->GetReceiverTable();
  }
  void TearDown() override { pf::UseRealTime(); }
  // Refreshes the table that Confirmed and GetCardAt look into. Without it they go on showing the
  // state of the last read. A negative result means the cards did not answer.
  HRESULT Read() {
    auto r = std::make_unique<SCardInfoRequest>();
    std::memset(r.get(), 0, sizeof *r);
    r->bKind = 1;
    r->nCount = 1024;
    return channel->ReadCardInfo(0, 0, r.get());
  }
  // The payload is a local array, so the command is good for this one call. Card 0xFFFF addresses
  // the cards of port 0 together, and send chooses between the commit and the broadcast that has
  // to come before it.
  HRESULT Command(bool send, uint32_t crc, uint32_t address, uint32_t length) {
    const uint32_t payload[2] = {address, length};
    SReceiverCommand c{};
    c.bKind = 1;
    c.nValue = crc;
    c.pPayload = payload;
    return send ? channel->SendCommand(0, 0, 0xFFFF, &c) : channel->BroadcastCommand(0, 0, 0xFFFF, &c);
  }
  bool Confirmed(int i) { return table->GetCardAt(0, 0, i)[SReceiverCardInfo::kComplete] & 1; }

  IDeviceManager* m = nullptr;
  IReceiverChannel* channel = nullptr;
  IReceiverTable* table = nullptr;
};

TEST_F(ReceiverCardsTest, EntriesAndRecordsFollowTheFleet) {
  SPortCardEntry entries[4];
  SPortCardListRequest request{0, entries, 4};
  ASSERT_EQ(m->GetReceiverTransfer()->ReadPortCards(0, 0, &request), S_OK);
  ASSERT_EQ(request.nCount, 2u);
  // Length and address are stored without their low byte: 0xB00 stands for 0xB0000 and 0x1200 for
  // 0x120000. The remaining 0x20 bytes of 0xB0020 come from the two odd fields, as quads * 4 +
  // rest.
  EXPECT_EQ(entries[0].u16be(SPortCardEntry::kLength), 0xB00);
  EXPECT_EQ(entries[0].u8(SPortCardEntry::kOddQuads) * 4 + entries[0].u8(SPortCardEntry::kOddRest), 0x20);
  EXPECT_EQ(entries[0].u16be(SPortCardEntry::kFlash), 0x1200);
  EXPECT_TRUE(m->GetLinkDeviceList()->HasCard(0, 0));
  EXPECT_FALSE(m->GetLinkDeviceList()->HasCard(0, 1));
  ASSERT_EQ(Read(), S_OK);
  EXPECT_EQ(table->GetCardCount(), 2);
  EXPECT_EQ(table->GetCard(1)[SReceiverCardInfo::kType], 27);
  EXPECT_EQ(table->GetCard(1)[SReceiverCardInfo::kFamily3], 1);
}

TEST_F(ReceiverCardsTest, OnlyABroadcastOfTheReceivedCrcLetsTheCommitBurnAndConfirmAfterItsTime) {
  std::vector<BYTE> image(0xB0020, 0x42);
  const uint32_t crc = static_cast<uint32_t>(crc32(crc32(0, Z_NULL, 0), image.data(), 0xB0020));
  // Before any data has arrived a broadcast is accepted with CRC 0. After the SDRAM job the same
  // call has to carry the CRC of the received bytes, as the refusal of crc ^ 1 below shows.
  ASSERT_EQ(Command(false, 0, 0x120000, 0xB0020), S_OK) << "arming: nothing received yet";
  SRcvSdramWriteJob job{nullptr, 0, 1, image.data(), 4096, 1, 1, 2, 0, nullptr};
  EXPECT_EQ(m->GetReceiverTransfer()->StartSdramWrite(0, 0, 0xFFFF, &job), E_FAIL) << "a length no card takes";
  job.nLength = 0xB0020;
  job.bAllCards = 0;
  ASSERT_EQ(m->GetReceiverTransfer()->StartSdramWrite(0, 0, 0, &job), S_OK) << "the first upgradable card";
  while (!m->IsTaskDone(DEVICE_TASK_ID)) {
  }
  ASSERT_EQ(m->GetTaskResult(DEVICE_TASK_ID), S_OK);
  EXPECT_EQ(Command(true, crc, 0x120000, 0xB0020), E_FAIL) << "no broadcast checked the bytes";
  EXPECT_EQ(Command(false, crc ^ 1, 0x120000, 0xB0020), E_FAIL);
  ASSERT_EQ(Command(false, crc, 0x120000, 0xB0020), S_OK);
  ASSERT_EQ(Command(true, crc, 0x120000, 0xB0020), S_OK);
  // The 500 ms of card 0 count from the commit, and the limit is exact: unconfirmed at 499,
  // confirmed at 500. The read itself must not move the clock, or the first check would fail.
  pf::AdvanceTime(499);
  Read();
  EXPECT_FALSE(Confirmed(0));
  pf::AdvanceTime(1);
  Read();
  EXPECT_TRUE(Confirmed(0));
  EXPECT_EQ(Command(true, crc, 0x120000, 0xB0020), S_OK) << "a repeated commit";
  EXPECT_EQ(sim::ReceiverCard(0, 0, 0, 0)->images.at(0x120000).crc, crc) << "the SDRAM image reached the flash";
  EXPECT_TRUE(sim::ReceiverCard(0, 0, 0, 1)->images.empty());

  int arg = 1;
  ASSERT_EQ(channel->ResetCards(0, 0, 0xFFFF, &arg), S_OK);
  // The reboot takes 8000 ms of virtual time: at 7999 the read still fails, one millisecond later
  // it works.
  pf::AdvanceTime(7999);
  EXPECT_LT(Read(), 0) << "rebooting cards do not answer";
  pf::AdvanceTime(1);
  EXPECT_EQ(Read(), S_OK);
}

// The second model's job (flags 3) takes a length of its own and programs the card without check or commit, over
// SDRAM and straight to flash alike; its tag names the version the card then reports.
TEST_F(ReceiverCardsTest, ASecondModelJobProgramsTheCardItself) {
  std::vector<BYTE> image(5000, 0x17);
  vyx::WriteVersionTag(image.data(), image.size(), {7, 3, 0});
  SRcvSdramWriteJob sdram{nullptr, 3, 1, image.data(), 5000, 0, 1, 1, 0, nullptr};
  // 5000 is not the card's 0xB0020 and the CRC is 0, yet both pass, because this kind of job
  // brings its own length and needs no check.
  ASSERT_EQ(Command(false, 0, 0x120000, 5000), S_OK);
  ASSERT_EQ(m->GetReceiverTransfer()->StartSdramWrite(0, 0, 0, &sdram), S_OK);
  ASSERT_EQ(m->GetTaskResult(DEVICE_TASK_ID), S_OK);
  ASSERT_EQ(Read(), S_OK);
  EXPECT_EQ(table->GetCardAt(0, 0, 0)[SReceiverCardInfo::kMajor], 7);
  EXPECT_EQ(table->GetCardAt(0, 0, 0)[SReceiverCardInfo::kMinor], 3);
  // Confirmed without any time advanced, although card 0 waits 500 ms after an ordinary commit.
  EXPECT_TRUE(Confirmed(0));
  EXPECT_EQ(sim::ReceiverCard(0, 0, 0, 0)->images.at(0x120000).length, 5000u);
  EXPECT_EQ(Command(true, 0, 0x120000, 5000), S_OK) << "nothing is left for a commit";

  vyx::WriteVersionTag(image.data(), image.size(), {8, 1, 0});
  // Sent to card 1 this time, so version 8 there and 7 still on card 0 show that the card index is
  // kept.
  SRcvFlashWriteJob flash{nullptr, 3, 3, 0, image.data(), 5000, 0, 1, 0, nullptr};
  ASSERT_EQ(m->GetReceiverTransfer()->StartFlashWrite(0, 0, 1, &flash), S_OK);
  ASSERT_EQ(Read(), S_OK);
  EXPECT_EQ(table->GetCardAt(0, 0, 1)[SReceiverCardInfo::kMajor], 8);
  EXPECT_EQ(table->GetCardAt(0, 0, 0)[SReceiverCardInfo::kMajor], 7) << "the other card keeps its program";
}

// A write or side-file job is a job of the library: one no fault holds up has ended as it started; a hung one runs
// until its budget and ends with the time-out code; one whose sending card goes as it starts fails with the
// write-failure code; a refused start runs nothing. Only the first gives the cards anything.
TEST_F(ReceiverCardsTest, AJobThatHangsLosesItsDeviceOrIsRefusedGivesTheCardsNothing) {
  struct Case {
    const char* name;
    std::function<void(const SimMatch&)> fault;
    HRESULT start, result;
  };
  const Case cases[] = {
      {"no fault", [](const SimMatch&) {}, S_OK, S_OK},
      {"hung", [](const SimMatch& at) { sim::HangJob(at); }, S_OK, SIM_E_TIMEOUT},
      {"device gone", [](const SimMatch& at) { sim::GoOfflineAtJob(at); }, S_OK, ERR_WRITE},
      {"refused", [](const SimMatch& at) { sim::RefuseStart(at, E_FAIL); }, E_FAIL, E_FAIL},
  };
  std::vector<BYTE> image(4096, 0x42);
  for (const bool font : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(font ? "font, " : "flash write, ") + c.name);
      // Installs a new fleet for each round. Otherwise the offline device or an image taken in an
      // earlier round would carry over and falsify the checks at the end.
      SetUp();
      const SimReceiverOp op = font ? SimReceiverOp::FileSend : SimReceiverOp::FlashWrite;
      // For receiving cards the fourth field of the match is the operation, so the fault hits the
      // font job or the flash write, whichever this round starts.
      c.fault(SimMatch{0, 0, SIM_TABLE_RECEIVER, static_cast<int>(op), 0});
      SRcvFileJob file{image.data(), 4096, 1, nullptr, nullptr};
      SRcvFlashWriteJob write{nullptr, 0, 1, 0x120000, image.data(), 4096, 0, 1, 3000, nullptr};
      const int64_t t0 = pf::NowMs();
      ASSERT_EQ(font ? m->GetReceiverTransfer()->StartFileSend(0, 0, -1, &file)
                     : m->GetReceiverTransfer()->StartFlashWrite(0, 0, 1, &write),
                c.start);
      if (c.start < 0) {
        EXPECT_FALSE(sim::IsJobRunning());
      } else {
        // Just after the start a hung job alone is still running; the others are already over,
        // even the one whose device went offline.
        EXPECT_EQ(sim::IsJobRunning(), c.result == SIM_E_TIMEOUT);
        while (!m->IsTaskDone(DEVICE_TASK_ID)) {
        }
        EXPECT_EQ(m->GetTaskResult(DEVICE_TASK_ID), c.result);
        // Polling moves virtual time on until the budget runs out: 3000 ms as given in the flash
        // job, 600000 ms for the font job, whose request names none here. The other cases take 0
        // ms.
        EXPECT_EQ(pf::NowMs() - t0, c.result == SIM_E_TIMEOUT ? (font ? 600000 : 3000) : 0) << "its budget";
      }
      const SimReceiverCard& card = sim::Fleet().links[0].devices[0].receivers.at(1);
      const bool taken = font ? card.sideFiles.count(20) == 1 : card.images.count(0x120000) == 1;
      EXPECT_EQ(taken, c.result >= 0);
      EXPECT_EQ(sim::Fleet().links[0].devices[0].online, std::string(c.name) != "device gone");
    }
  }
}

}  // namespace
