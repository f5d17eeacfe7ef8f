// The simulated receiving cards behind a sending card: the port-card list, the SDRAM job that checks its data
// and length, the broadcast that checks CRC and length, the send that burns, the card information and the font.
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/SimControl.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

using namespace vyx;

namespace {

constexpr uint32_t kSize = 65536 + 8;  // byte 24 carries the last 8 bytes as two units of 4

class ReceiverCardsTest : public ::testing::Test {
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
    command.nValue = static_cast<uint32_t>(crc32(crc32(0, Z_NULL, 0), image.data(), kSize));
    command.pPayload = payload;
  }
  void TearDown() override { pf::UseRealTime(); }
  HRESULT Sdram(BYTE* data, int length) {
    SRcvSdramWriteJob job{};
    job.pData = data;
    job.nLength = length;
    job.nTargetCount = 1;
    return transfer->StartSdramWrite(0, 0, 0, &job);
  }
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

TEST_F(ReceiverCardsTest, PortCardListTellsTheProgramSizeInItsThreeBytes) {
  SPortCardEntry entries[4];
  SPortCardListRequest r{0, entries, 4};
  ASSERT_EQ(transfer->ReadPortCards(0, 0, &r), S_OK);
  ASSERT_EQ(r.nCount, 1u) << "only the card of port 0";
  EXPECT_EQ(entries[0].u8(14), 1);
  EXPECT_EQ(entries[0].u8(22), 1);
  EXPECT_EQ(entries[0].u8(23), 0);
  EXPECT_EQ(entries[0].u8(24), 2);
  SPortCardListRequest none{0, entries, 4};
  EXPECT_EQ(transfer->ReadPortCards(0, 7, &none), S_OK);
  EXPECT_EQ(none.nCount, 0u);
  EXPECT_EQ(m->GetReceiverTable()->GetPortCardCount(0, 1), 1);
  EXPECT_TRUE(m->GetLinkDeviceList()->HasCard(0, 1));
  EXPECT_FALSE(m->GetLinkDeviceList()->HasCard(0, 2));
}

TEST_F(ReceiverCardsTest, SdramJobRefusesMissingDataAndAnotherLength) {
  EXPECT_EQ(Sdram(nullptr, static_cast<int>(kSize)), E_FAIL);
  EXPECT_EQ(Sdram(image.data(), static_cast<int>(kSize) - 4), E_FAIL);
  EXPECT_EQ(Sdram(image.data(), static_cast<int>(kSize)), S_OK);
}

TEST_F(ReceiverCardsTest, OnlyAMatchingBroadcastLetsTheSendBurnTheImage) {
  ASSERT_EQ(Sdram(image.data(), static_cast<int>(kSize)), S_OK);
  ASSERT_NE(Info(), nullptr);
  EXPECT_EQ(Info()->u32(SReceiverCardInfo::kComplete) & 1, 0u) << "received, not yet taken";
  EXPECT_EQ(channel->SendCommand(0, 0, 0, &command), E_FAIL) << "no broadcast checked the image";
  SReceiverCommand wrong = command;
  wrong.nValue ^= 1;
  EXPECT_EQ(channel->BroadcastCommand(0, 0, 0, &wrong), E_FAIL);
  EXPECT_EQ(channel->SendCommand(0, 0, 0, &command), E_FAIL);
  ASSERT_EQ(channel->BroadcastCommand(0, 0, 0, &command), S_OK);
  ASSERT_EQ(channel->SendCommand(0, 0, 0, &command), S_OK);
  EXPECT_EQ(Info()->u32(SReceiverCardInfo::kComplete) & 1, 1u);
  const SimReceiverCard& card = sim::Fleet().links[0].devices[0].receivers[0];
  EXPECT_EQ(card.image.crc, command.nValue);
  EXPECT_EQ(card.image.length, kSize);
  EXPECT_EQ(sim::Fleet().links[0].devices[0].receivers[1].image.length, 0u) << "the card of port 1 took nothing";
}

TEST_F(ReceiverCardsTest, WithheldConfirmationLeavesTheCardUnconfirmed) {
  sim::WithholdConfirm({-1, 0, SIM_TABLE_RECEIVER, -1, -1});
  ASSERT_EQ(Sdram(image.data(), static_cast<int>(kSize)), S_OK);
  ASSERT_EQ(channel->BroadcastCommand(0, 0, 0, &command), S_OK);
  ASSERT_EQ(channel->SendCommand(0, 0, 0, &command), S_OK);
  EXPECT_EQ(Info()->u32(SReceiverCardInfo::kComplete) & 1, 0u);
}

TEST_F(ReceiverCardsTest, FontFileNeedsItsBytes) {
  SRcvFileJob job{};
  EXPECT_EQ(transfer->StartFileSend(0, 0, -1, &job), E_FAIL);
  std::vector<BYTE> font(100, 1);
  job.pData = font.data();
  job.nLength = 100;
  EXPECT_EQ(transfer->StartFileSend(0, 0, -1, &job), S_OK);
  EXPECT_EQ(sim::Fleet().links[0].devices[0].receivers[0].font.length, 100u);
}

TEST(ReceiverCardsFile, CardsAndWhatTheyTookSurviveTheFleetFile) {
  FleetBuilder b;
  b.Sender(52).Receiver(2, 9, 4096, {2, 3, 4});
  b.Device().receivers[0].image = {0xABCD, 4096, {}};
  b.Device().receivers[0].confirmed = false;
  SimFleet read;
  std::string error;
  ASSERT_TRUE(ParseFleetJson(FleetToJson(b.Build()), read, &error)) << error;
  const SimReceiverCard& c = read.links[0].devices[0].receivers.at(0);
  EXPECT_EQ(c.port, 2);
  EXPECT_EQ(c.type, 9);
  EXPECT_EQ(c.programSize, 4096u);
  EXPECT_EQ(c.ver, (SimVersion{2, 3, 4}));
  EXPECT_FALSE(c.confirmed);
  EXPECT_EQ(c.image.crc, 0xABCDu);
  EXPECT_EQ(c.image.length, 4096u);
  EXPECT_EQ(c.font.length, 0u);
}

}  // namespace
