// The simulated function cards and fiber transceivers at the library's interfaces: what their jobs accept,
// the records they answer with and the owner of the read buffer.
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/SimControl.h"
#include "vyxdevice/SimFleet.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vyx;

namespace {

class AuxKindsSim : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::UseVirtualTime();
    FleetBuilder b;
    b.SenderLink(2).Sender(38, 0);
    SimFunctionCard card;
    card.lengthUnits = 2;
    card.trailer = 1;
    b.Device().funCards = {card};
    SimFiberTransceiver t;
    t.address = 4;
    t.links = {2};
    t.expectedLength = 512;
    t.flashAddr = 0x1000;
    b.Device().fiber = {t};
    sim::InstallFleet(b.Build());
    m = GetHwDeviceManager();
  }
  void TearDown() override { pf::UseRealTime(); }
  HRESULT Finish() {
    while (!m->IsTaskDone(DEVICE_TASK_ID)) {
    }
    return m->GetTaskResult(DEVICE_TASK_ID);
  }
  IDeviceManager* m = nullptr;
};

TEST_F(AuxKindsSim, FunctionCardJobsCheckTheirLengthAndTheClosingMark) {
  BYTE* buffer = nullptr;
  ASSERT_EQ(m->GetSender()->GetProtocols()->GetFunctionCardChannel()->ReadCards(0, 0, 0, &buffer), S_OK);
  ASSERT_NE(buffer, nullptr) << "the library keeps the buffer";
  const BYTE* record = m->GetFunctionCardTable()->GetCard(0, 0, 0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record[SFunctionCardInfo::kFullRecord], 1);
  EXPECT_EQ(record[SFunctionCardInfo::kLengthUnits], 2);
  EXPECT_EQ(m->GetFunctionCardTable()->GetCard(0, 0, 1), nullptr);

  IFunctionCardTransfer* t = m->GetFunctionCardTransfer();
  std::vector<BYTE> image(600, 1);
  SFunctionCardWriteRequest r{image.data(), 511, 0, 0, 0, 1, nullptr, 0};
  ASSERT_EQ(t->StartFpgaWrite(0, 0, -1, &r), S_OK);
  EXPECT_LT(Finish(), 0) << "the card takes 512 bytes";
  r.nLength = 512;
  ASSERT_EQ(t->StartFpgaWrite(0, 0, 0, &r), S_OK);
  EXPECT_EQ(Finish(), S_OK);
  r.nMode = 2;
  EXPECT_EQ(t->Commit(0, 0, -1, &r), S_OK);
  EXPECT_LT(t->Commit(0, 0, 0, &r), 0) << "nothing left to commit";
  EXPECT_LT(t->StartFpgaWrite(0, 0, 5, &r), 0) << "no such card";

  // ARM: 51200 less the trailer, commit, then the closing block, which must start with 0x77.
  std::vector<BYTE> arm(51200 - 4, 2);
  SFunctionCardWriteRequest a{arm.data(), static_cast<uint32_t>(arm.size()), 16, 7936, 0, 1, nullptr, 0.8f};
  ASSERT_EQ(t->StartArmWrite(0, 0, 0, &a), S_OK);
  EXPECT_EQ(Finish(), S_OK);
  a.nMode = 17;
  EXPECT_EQ(t->Commit(0, 0, -1, &a), S_OK);
  BYTE closing[256] = {0x76};
  SFunctionCardWriteRequest c{closing, 256, 50, 248, 0, 1, nullptr, 0.2f};
  ASSERT_EQ(t->StartArmWrite(0, 0, 0, &c), S_OK);
  EXPECT_LT(Finish(), 0);
  closing[0] = 0x77;
  ASSERT_EQ(t->StartArmWrite(0, 0, 0, &c), S_OK);
  EXPECT_EQ(Finish(), S_OK);
  EXPECT_EQ(sim::Fleet().links[0].devices[0].funCards[0].images.count(1), 1u) << "the ARM program is accepted";
}

TEST_F(AuxKindsSim, TransceiversAnswerAtTheirAddressAndLinkAndWritesTakeTheExpectedLength) {
  IFiberChannel* channel = m->GetFiberChannel();
  SFiberTransceiverInfo reply;
  SFiberReadRequest r{0, 0, 1, &reply};
  EXPECT_LT(channel->ReadTransceivers(0, 4, &r), 0) << "link 1 does not answer";
  r.bLink = 2;
  EXPECT_LT(channel->ReadTransceivers(0, 5, &r), 0) << "no transceiver at address 5";
  ASSERT_EQ(channel->ReadTransceivers(0, 4, &r), S_OK);
  EXPECT_EQ(reply.u32(SFiberTransceiverInfo::kExpectedLength), 512u);
  r.nItem = 1;
  EXPECT_LT(channel->ReadTransceivers(0, 4, &r), 0) << "no slot board";
  r.pReply = nullptr;
  EXPECT_LT(channel->ReadTransceivers(0, 4, &r), 0);

  std::vector<BYTE> image(512, 3);
  SFiberTarget target{4, 1};
  SFiberWriteJob job{0, 0, 1, 0, image.data(), 0x1000, &target, 1, 0, 1000, nullptr, nullptr};
  EXPECT_EQ(m->GetFiberTransfer()->StartFpgaWrite(0, &job), E_INVALIDARG) << "model 1 takes the other writer";
  ASSERT_EQ(m->GetFiberTransfer()->StartFpgaWriteAlt(0, &job), S_OK);
  EXPECT_EQ(Finish(), S_OK);
  ASSERT_EQ(sim::Jobs().size(), 1u);
  EXPECT_EQ(sim::Jobs()[0].length, 512u);
  EXPECT_EQ(sim::Jobs()[0].budgetMs, 1000u);
  job.nFlash = 0x2000;
  EXPECT_LT(m->GetFiberTransfer()->StartFpgaWriteAlt(0, &job), 0) << "no board at that flash address";
}

}  // namespace
