// The HDMI receiving-card sender: its three steps, the receiver FPGA through the simulated receiving cards (card
// list retries, size, SDRAM job, commands and pauses, card check) and the receiving-card font.
#include "ProcedureFixture.h"
#include "core/ErrorCodes.h"
#include "packs/ThreeSectionFwPacks.h"
#include "procedures/sendercards/RCV_HDMIManagement.h"

#include <algorithm>

namespace {

using vyx::FleetBuilder;
using vyx::SimMatch;
using vyx::SimReceiverCall;
using vyx::SimReceiverOp;
using vyx::SimVersion;
namespace sim = vyx::sim;

constexpr uint32_t kRate = 8 * 1048576;
constexpr uint32_t kFpgaSize = 65536;
constexpr uint32_t kReceiverSize = 131072;
constexpr int kReceiverTable = vyx::SIM_TABLE_RECEIVER;

class RcvHdmiTest : public ProcedureFixture {
 protected:
  // `withCard`: which sending cards carry a receiving card on port 0.
  void Fleet(std::vector<bool> withCard, uint32_t receiverSize = kReceiverSize) {
    FleetBuilder b;
    for (bool card : withCard) {
      b.Sender(52, kRate).Arm(0, 0, 256, {1, 0, 1}, 1).Fpga(0, 0, kFpgaSize, 8192);
      if (card) b.Receiver(0, 1, receiverSize);
    }
    Install(b.Build());
  }
  std::wstring Pack(std::vector<SectionSpec> sections) { return SavePack<CRCV_HDMIFileFwPack>("p.fw", sections); }
  HRESULT Run(const std::wstring& pack, BYTE index = 255) {
    EXPECT_EQ(rcv.EnumTargets(index, records, &count), S_OK);
    return rcv.UpgradeAll(&progress, CString(pack), index, records, count);
  }
  std::vector<SimReceiverCall> Calls(SimReceiverOp op) const {
    std::vector<SimReceiverCall> out;
    for (const auto& c : sim::ReceiverCalls())
      if (c.op == op) out.push_back(c);
    return out;
  }
  const vyx::SimReceiverCard& Card(int device = 0) const {
    return sim::Fleet().links[0].devices.at(device).receivers.at(0);
  }
  CRCV_HDMIManagement rcv;
};

TEST_F(RcvHdmiTest, ThreeStepsWriteMainFpgaReceiverFpgaAndMainArm) {
  Fleet({true});
  const auto receiver = Tagged(kReceiverSize, {3, 2, 0});
  ASSERT_EQ(Run(Pack({{4, Tagged(5000, {2, 1, 4}), 1}, {3, Tagged(kFpgaSize, {2, 2, 0})}, {128, receiver}}), 0),
            S_OK);
  // The main FPGA's and main ARM's write jobs, with the receiving card's job between them.
  ASSERT_EQ(sim::Jobs().size(), 3u);
  EXPECT_EQ(sim::Jobs()[0].programCode, 16);
  EXPECT_EQ(sim::Jobs()[1].op, vyx::SimJobOp::ReceiverWrite);
  EXPECT_EQ(sim::Jobs()[2].programCode, 1);
  EXPECT_EQ(records[0].status, TS_SUCCESS);
  EXPECT_EQ(records[0].componentStatus[CI_MAIN_FPGA1], 2);
  EXPECT_EQ(records[0].componentStatus[CI_MAIN_ARM], 2);
  EXPECT_EQ(Card().images.at(0).crc, Crc(receiver, receiver.size()));
  EXPECT_EQ(Card().ver, (SimVersion{3, 2, 0}));
  EXPECT_TRUE(Card().confirmed);
  SVersionTable versions;
  ASSERT_TRUE(CRCV_HDMIManagement::FormatVersions(0, &versions, nullptr));
  EXPECT_TRUE(versions[44].str().ends_with(L" 3.02")) << versions[44].ToUtf8() << " names the receiving card";
  EXPECT_EQ(versions[1].str().substr(0, 4), L"2.02");

  // The job carries the image; the commands its CRC and length, 3 s apart; the card check 2 s after them.
  const auto sdram = Calls(SimReceiverOp::SdramWrite);
  ASSERT_EQ(sdram.size(), 1u);
  EXPECT_EQ(sdram[0].length, kReceiverSize);
  EXPECT_EQ(sdram[0].count, 1);
  const auto broadcast = Calls(SimReceiverOp::Broadcast), send = Calls(SimReceiverOp::Send);
  ASSERT_EQ(broadcast.size(), 1u);
  ASSERT_EQ(send.size(), 1u);
  EXPECT_EQ(broadcast[0].crc, Crc(receiver, receiver.size()));
  EXPECT_EQ(broadcast[0].length, kReceiverSize);
  EXPECT_EQ(broadcast[0].kind, 1);
  EXPECT_EQ(send[0].atMs - broadcast[0].atMs, 3000);
  const auto check = Calls(SimReceiverOp::ReadCardInfo);
  ASSERT_EQ(check.size(), 1u);
  EXPECT_EQ(check[0].atMs - send[0].atMs, 2000);
}

TEST_F(RcvHdmiTest, ProgramSizeTakesOnlyTheLowByteOfTheFourByteUnits) {
  struct Case {
    BYTE b22, b23, b24;
    uint32_t size;
  };
  for (const Case c : {Case{1, 0, 0x40, 65536}, Case{0, 2, 3, 524}, Case{8, 0, 0, 524288}, Case{0, 0, 0x41, 4}}) {
    SPortCardEntry e;
    e.set8(22, c.b22);
    e.set8(23, c.b23);
    e.set8(24, c.b24);
    EXPECT_EQ(CRCV_HDMIManagement::ReceiverProgramSize(e), c.size) << int(c.b22) << " " << int(c.b23) << " " << int(c.b24);
  }
}

TEST_F(RcvHdmiTest, AnImageOfAnotherSizeIsRefusedWithStatusTenBeforeAnyJob) {
  Fleet({true}, 65536);
  EXPECT_EQ(rcv.EnumTargets(0, records, &count), S_OK);
  const auto image = Tagged(65537, {1, 1, 0});
  EXPECT_EQ(rcv.UpgradeReceiverFpga(image.data(), 65537, records, count), E_FAIL);
  EXPECT_EQ(records[0].status, TS_INVALIDFILE);
  EXPECT_TRUE(Calls(SimReceiverOp::SdramWrite).empty());
}

TEST_F(RcvHdmiTest, TheCardListIsReadUpToThreeTimes) {
  for (int failures : {0, 2, 3}) {
    SCOPED_TRACE(failures);
    Fleet({true});
    if (failures) sim::FailJob({-1, -1, kReceiverTable, static_cast<int>(SimReceiverOp::ReadPortCards), -1}, E_FAIL, 1.0, failures);
    ASSERT_EQ(rcv.EnumTargets(0, records, &count), S_OK);
    const auto image = Tagged(kReceiverSize, {1, 1, 0});
    const HRESULT hr = rcv.UpgradeReceiverFpga(image.data(), kReceiverSize, records, count);
    EXPECT_EQ(Calls(SimReceiverOp::ReadPortCards).size(), static_cast<size_t>(std::min(failures + 1, 3)));
    EXPECT_EQ(hr, failures < 3 ? S_OK : E_FAIL);
    EXPECT_EQ(records[0].status, failures < 3 ? TS_SUCCESS : TS_NOTFOUND);
  }
}

TEST_F(RcvHdmiTest, AFailedCommandIsSentOnceMoreAndALastFailureLeavesFive) {
  Fleet({true});
  ASSERT_EQ(rcv.EnumTargets(0, records, &count), S_OK);
  const auto image = Tagged(kReceiverSize, {1, 1, 0});
  sim::FailJob({-1, -1, kReceiverTable, static_cast<int>(SimReceiverOp::Broadcast), -1}, E_FAIL, 1.0, 1);
  EXPECT_EQ(rcv.UpgradeReceiverFpga(image.data(), kReceiverSize, records, count), S_OK);
  EXPECT_EQ(Calls(SimReceiverOp::Broadcast).size(), 2u);
  EXPECT_EQ(records[0].status, TS_SUCCESS);

  sim::FailJob({-1, -1, kReceiverTable, static_cast<int>(SimReceiverOp::Send), -1}, E_FAIL, 1.0, 2);
  EXPECT_EQ(rcv.UpgradeReceiverFpga(image.data(), kReceiverSize, records, count), E_FAIL);
  EXPECT_EQ(Calls(SimReceiverOp::Send).size(), 3u) << "one good send before, two failed now";
  EXPECT_EQ(records[0].status, TS_VERIFYFAILED) << "the card did not take the image";
}

TEST_F(RcvHdmiTest, RefusedSdramJobLeavesStatusFour) {
  Fleet({true});
  ASSERT_EQ(rcv.EnumTargets(0, records, &count), S_OK);
  const auto image = Tagged(kReceiverSize, {1, 1, 0});
  sim::FailJob({-1, -1, kReceiverTable, static_cast<int>(SimReceiverOp::SdramWrite), -1}, E_FAIL, 1.0, 1);
  EXPECT_EQ(rcv.UpgradeReceiverFpga(image.data(), kReceiverSize, records, count), E_FAIL);
  EXPECT_EQ(records[0].status, TS_TRANSFERFAILED);
  EXPECT_TRUE(Calls(SimReceiverOp::Broadcast).empty());
}

TEST_F(RcvHdmiTest, CommandsGoOnceToAllDevicesAndPerCardOnlyForTheIndex4095) {
  Fleet({true, true});
  const auto image = Tagged(kReceiverSize, {1, 1, 0});
  ASSERT_EQ(rcv.EnumTargets(255, records, &count), S_OK);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(rcv.UpgradeReceiverFpga(image.data(), kReceiverSize, records, count), S_OK);
  auto broadcast = Calls(SimReceiverOp::Broadcast);
  ASSERT_EQ(broadcast.size(), 1u);
  EXPECT_EQ(broadcast[0].sender, 0xFFFF);
  EXPECT_EQ(Calls(SimReceiverOp::ReadCardInfo).size(), 2u) << "one card check per device";

  rcv.m_nDeviceIndex = 0x0FFF;
  rcv.UpgradeReceiverFpga(image.data(), kReceiverSize, records, count);
  broadcast = Calls(SimReceiverOp::Broadcast);
  ASSERT_EQ(broadcast.size(), 3u);
  EXPECT_EQ(broadcast[1].sender, 0);
  EXPECT_EQ(broadcast[2].sender, 1);
  EXPECT_EQ(Calls(SimReceiverOp::Send).size(), 3u);
}

TEST_F(RcvHdmiTest, CardCheckWritesOnlyInsideTheCallersRecords) {
  // All devices of a one-device chain: the check asks 0xFFFF and answers in record 0.
  Fleet({true});
  ASSERT_EQ(rcv.EnumTargets(255, records, &count), S_OK);
  ASSERT_EQ(count, 1);
  for (int i = 1; i < 255; ++i) records[i].status = 77;
  const auto image = Tagged(kReceiverSize, {1, 1, 0});
  EXPECT_EQ(rcv.UpgradeReceiverFpga(image.data(), kReceiverSize, records, count), S_OK);
  EXPECT_EQ(records[0].status, TS_SUCCESS);
  for (int i = 1; i < 255; ++i) ASSERT_EQ(records[i].status, 77) << i;
  ASSERT_EQ(Calls(SimReceiverOp::ReadCardInfo).size(), 1u);
  EXPECT_EQ(Calls(SimReceiverOp::ReadCardInfo)[0].sender, 0xFFFF);
}

TEST_F(RcvHdmiTest, AReplyWithoutEntriesIsNotAConfirmation) {
  // The second sending card has no receiving card: its check gets no entries.
  Fleet({true, false});
  ASSERT_EQ(rcv.EnumTargets(255, records, &count), S_OK);
  const auto image = Tagged(kReceiverSize, {1, 1, 0});
  EXPECT_EQ(rcv.UpgradeReceiverFpga(image.data(), kReceiverSize, records, count), E_FAIL);
  EXPECT_EQ(records[0].status, TS_SUCCESS);
  EXPECT_EQ(records[1].status, TS_VERIFYFAILED);
}

// Any card whose check fails, whatever its code and place in the chain, fails the step and its device.
TEST_F(RcvHdmiTest, ACardCheckFailingWithAnyCodeFailsTheStepAndItsDevice) {
  for (HRESULT code : {static_cast<HRESULT>(ERR_BOARDNOTCONNECTED), E_FAIL}) {
    SCOPED_TRACE(code);
    Fleet({true, true});
    const SimMatch firstCheck{0, 0, kReceiverTable, static_cast<int>(SimReceiverOp::ReadCardInfo), -1};
    sim::FailJob(firstCheck, code);
    ASSERT_EQ(rcv.EnumTargets(255, records, &count), S_OK);
    const auto image = Tagged(kReceiverSize, {3, 2, 0});
    EXPECT_EQ(rcv.UpgradeReceiverFpga(image.data(), kReceiverSize, records, count), E_FAIL);
    EXPECT_EQ(records[0].status, TS_VERIFYFAILED) << "its card never said it took the image";
    EXPECT_EQ(records[1].status, TS_SUCCESS);
    // In a run the device stays failed after the Main ARM's finish.
    sim::FailJob(firstCheck, code);
    EXPECT_EQ(Run(Pack({{4, Tagged(5000, {2, 1, 4}), 1}, {128, image}})), S_OK);
    EXPECT_EQ(records[0].status, TS_PARTLYFAILED);
  }
}

// The receiver step reports under the receiving-card text while its pauses run, rising to its end.
TEST_F(RcvHdmiTest, TheReceiverStepShowsItsProgress) {
  Fleet({true});
  ASSERT_EQ(Run(Pack({{128, Tagged(kReceiverSize, {3, 2, 0})}}), 0), S_OK);
  ASSERT_FALSE(watcher.calls.empty());
  EXPECT_EQ(watcher.calls.front(), "start 29");
  EXPECT_EQ(watcher.calls.back(), "end 29");
  ASSERT_GE(watcher.fractions.size(), 10u);
  EXPECT_TRUE(std::is_sorted(watcher.fractions.begin(), watcher.fractions.end()));
  EXPECT_FLOAT_EQ(watcher.fractions.back(), 1.0f);
}

TEST_F(RcvHdmiTest, ReceiverFailureAloneCountsAsPartlyFailed) {
  Fleet({true});
  sim::FailJob({-1, -1, kReceiverTable, static_cast<int>(SimReceiverOp::SdramWrite), -1}, E_FAIL, 1.0, 1);
  EXPECT_EQ(Run(Pack({{4, Tagged(5000, {2, 1, 4}), 1}, {128, Tagged(kReceiverSize, {3, 2, 0})}}), 0), S_OK);
  EXPECT_EQ(records[0].status, TS_PARTLYFAILED);
}

TEST_F(RcvHdmiTest, FontGoesToTheCardsWithItsBytesAndWritesNoStatus) {
  Fleet({true});
  ASSERT_EQ(rcv.EnumTargets(0, records, &count), S_OK);
  records[0].status = 0;
  std::vector<BYTE> font(3000, 0x33);
  EXPECT_EQ(rcv.UploadRcvFont(0, 0, font.data(), 3000, count, records, &progress), S_OK);
  EXPECT_EQ(Card().sideFiles.at(20).length, 3000u);
  EXPECT_EQ(Card().sideFiles.at(20).crc, Crc(font, font.size()));
  EXPECT_EQ(records[0].status, 0);
  EXPECT_TRUE(watcher.calls.empty());
  EXPECT_LT(rcv.UploadRcvFont(0, 0, nullptr, 0, count, records, &progress), 0) << "a job without data is refused";
}

TEST_F(RcvHdmiTest, CheckProgramVersionMatchesFpgaEntriesByKindOnly) {
  FleetBuilder b;
  b.Sender(52, kRate).Arm(0, 0, 256).Fpga(0, 1, kFpgaSize, 8192, {1, 0, 0}, 5);
  Install(b.Build());
  BYTE model = 0, hw = 0;
  ASSERT_TRUE(rcv.CheckProgramVersion(0, 1, TRUE, 0, 0, &model, &hw));
  EXPECT_EQ(model, 52);
  EXPECT_EQ(hw, 5);
}

}  // namespace
