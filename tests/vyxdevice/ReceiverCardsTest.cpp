// The simulated receiving cards: entries and records from the fleet, commit confirmation by CRC, reboots.
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/SimControl.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace vyx;

namespace {

class ReceiverCardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::UseVirtualTime();
    FleetBuilder b;
    b.Options(20).SenderLink(2).Sender(38, 0);
    b.Device().portCount = 2;
    b.Receiver(0, 25, {4, 6, 0}, 0xB0020, 0x120000);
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
  HRESULT Read() {
    auto r = std::make_unique<SCardInfoRequest>();
    std::memset(r.get(), 0, sizeof *r);
    r->bKind = 1;
    r->nCount = 1024;
    return channel->ReadCardInfo(0, 0, r.get());
  }
  HRESULT Command(bool send, uint32_t crc, uint32_t address, uint32_t length) {
    const uint32_t payload[2] = {address, length};
    SReceiverCommand c{};
    c.bKind = 1;
    c.nValue = crc;
    c.pPayload = payload;
    return send ? channel->SendCommand(0, 0, 0xFFFF, &c) : channel->BroadcastCommand(0, 0, 0xFFFF, &c);
  }
  bool Complete(int i) { return table->GetCardAt(0, 0, i)[SReceiverCardInfo::kComplete] & 1; }

  IDeviceManager* m = nullptr;
  IReceiverChannel* channel = nullptr;
  IReceiverTable* table = nullptr;
};

TEST_F(ReceiverCardsTest, EntriesAndRecordsFollowTheFleet) {
  SPortCardEntry entries[4];
  SPortCardListRequest request{0, entries, 4};
  ASSERT_EQ(m->GetReceiverTransfer()->ReadPortCards(0, 0, &request), S_OK);
  ASSERT_EQ(request.nCount, 2u);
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
  pf::AdvanceTime(499);
  Read();
  EXPECT_FALSE(Complete(0));
  pf::AdvanceTime(1);
  Read();
  EXPECT_TRUE(Complete(0));
  EXPECT_EQ(Command(true, crc, 0x120000, 0xB0020), S_OK) << "a repeated commit";
  EXPECT_EQ(sim::ReceiverCard(0, 0, 0, 0)->images.at(0x120000).crc, crc) << "the SDRAM image reached the flash";
  EXPECT_TRUE(sim::ReceiverCard(0, 0, 0, 1)->images.empty());

  int arg = 1;
  ASSERT_EQ(channel->ResetCards(0, 0, 0xFFFF, &arg), S_OK);
  pf::AdvanceTime(7999);
  EXPECT_LT(Read(), 0) << "rebooting cards do not answer";
  pf::AdvanceTime(1);
  EXPECT_EQ(Read(), S_OK);
}

}  // namespace
