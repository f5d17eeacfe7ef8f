// The receiving-card engine on simulated cards: targets, path decision, both write paths, confirmation,
// read-back, side files and reset, on virtual time.
#include "../../FileSizeLimit.h"
#include "../../TempFolder.h"
#include "../../core/DeviceFixture.h"
#include "core/ErrorCodes.h"
#include "core/ICardflash.h"
#include "core/PackFormat.h"
#include "core/StepCode.h"
#include "core/TargetRecord.h"
#include "devices/receivers/RcvManagement.h"
#include "packs/RcvFileFwPack.h"
#include "vyxdevice/SimControl.h"
#include "vyxdevice/VersionTag.h"
#include "win32/Module.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>

namespace {

using vyx::FleetBuilder;
using vyx::SimMatch;
using vyx::SimVersion;
namespace sim = vyx::sim;

constexpr uint32_t kRate = 4 * 1048576;
// The whole pages come to 262144 bytes, which is 4 blocks of 65536, and 6 odd bytes follow them.
// Tests that mask with ~0xFF get 262144 and check that the odd bytes stay out of the write.
constexpr uint32_t kSize = 256 * 1024 + 6;  // whole pages and odd bytes
constexpr uint32_t kFlash = 0x100000;
// Differs from the 4.6 that the fixture's cards start with, so a card that reports 5.7 after a
// write must have taken the new program.
constexpr SimVersion kNew{5, 7, 0};

// Answers the engine's mode queries with fixed values and ignores its notifications, so no window
// is needed. The engine is handed a pointer to it and must not outlive it.
struct FakeHost : ICardflashCallbacker {
  int senderCard = 1;
  int IsPlayBoxMode() override { return 0; }
  void NotifyPlayBoxMode(int) override {}
  int IsSenderCardMode() override { return senderCard; }
  void NotifySenderCardMode(int) override {}
};

// A program of `size` bytes with the version tag and, in its whole pages, the CRC trailer.
std::vector<BYTE> Program(uint32_t size, SimVersion v = kNew, bool trailer = true) {
  // The fill varies from byte to byte, so a shifted or repeated page changes the CRC. The order
  // below matters: the tag goes in first because the CRC covers it, then the flag byte, which the
  // CRC covers too.
  std::vector<BYTE> img(size);
  for (size_t i = 0; i < size; ++i) img[i] = static_cast<BYTE>(i * 13 + 5);
  vyx::WriteVersionTag(img.data(), img.size(), v);
  const size_t base = size & ~0xFFu;
  // Without the size check a 6-byte program would have base 0, and base - 5 would wrap around to a
  // huge index. Such an image is returned with no trailer.
  if (trailer && base >= 8) {
    img[base - 5] = 1;
    const uint32_t crc = Crc32(img.data(), base - 4);
    // The CRC is stored high byte first: i = 0 shifts by 24, i = 3 by 0. It fills the last four
    // bytes of the whole pages, not of the file.
    for (int i = 0; i < 4; ++i) img[base - 4 + i] = static_cast<BYTE>(crc >> (24 - 8 * i));
  }
  return img;
}

// Carries one engine through the sequence the tests use: Install a fleet, Detect, Prepare, Write.
// Prepare leaves its results in records, count and position, and Write hands the same three back
// to the engine, so a Write without a fresh Prepare would work on the targets of the previous one.
class RcvFixture : public DeviceFixture {
 protected:
  void SetUp() override {
    std::memset(records, 0, sizeof records);
    progress.pWatcher = &watcher;
    engine.SetCallbacker(&host);
  }
  // One sending device with two ports: three cards behind port 0, two behind port 1.
  static FleetBuilder TwoPorts() {
    // Cards 0 to 2 of the receivers list sit on port 0 and cards 3 and 4 on port 1. The builder
    // comes back unbuilt, so a test can alter single cards by these indexes before Build.
    FleetBuilder b;
    b.Options(20).SenderLink(2).Sender(38, kRate);
    b.Device().portCount = 2;
    for (int i = 0; i < 3; ++i) b.Receiver(0, 25, {4, 6, 0}, kSize, kFlash);
    for (int i = 0; i < 2; ++i) b.Receiver(1, 25, {4, 6, 0}, kSize, kFlash);
    return b;
  }
  void Detect(int sender = 0, int portCount = 2) {
    // n goes in as the capacity of entries and comes back as the number of cards found. Port 255
    // stands for all ports, so entries holds the cards of both ports in one run.
    int n = CRcvManagement::kMaxCards;
    engine.ReadPortCards(sender, 255, portCount, reinterpret_cast<BYTE*>(entries.data()), &n);
    entryCount = n;
    engine.DetectCards(sender, 255);
  }
  // With allCards 0 and a list, the list picks the cards by index from 0; with an empty list, the
  // single card argument does. The callers that want the whole port pass 0xFFFF and allCards 1.
  int Prepare(int port, WORD card, int allCards, std::vector<int> list = {}, int sender = 0) {
    return engine.PrepareTargets(sender, port, card, allCards, static_cast<int>(list.size()), list.data(), records,
                                 &count, &position);
  }
  int Write(int port, WORD card, std::vector<BYTE>& image, int allCards, int flags = 0, int sender = 0) {
    return engine.WriteFirmware(sender, port, card, image.data(), static_cast<int>(image.size()), allCards, records,
                                &count, position, &progress, flags);
  }
  // Stops at count, so a comparison with an expected vector checks the number of targets as well
  // as each status.
  std::vector<uint16_t> Statuses() const {
    std::vector<uint16_t> out;
    for (int i = 0; i < count; ++i) out.push_back(records[i].status);
    return out;
  }
  // The last write job of the receiving cards.
  vyx::SimReceiverCall LastWrite() const {
    // Searches from the newest call back, since earlier writes may stand in the same list. With no
    // write at all a value-initialised call is returned; Wrote tells the two apart.
    for (auto it = sim::ReceiverCalls().rbegin(); it != sim::ReceiverCalls().rend(); ++it)
      if (it->op == vyx::SimReceiverOp::SdramWrite || it->op == vyx::SimReceiverOp::FlashWrite) return *it;
    return {};
  }
  bool Wrote() const {
    for (const auto& c : sim::ReceiverCalls())
      if (c.op == vyx::SimReceiverOp::SdramWrite || c.op == vyx::SimReceiverOp::FlashWrite) return true;
    return false;
  }
  int64_t LastSendAt() const {
    // Time of the newest Send on the virtual clock, or -1 when there was none. Subtracting it from
    // the current time gives how long the engine waited after its last send.
    for (auto it = sim::ReceiverCalls().rbegin(); it != sim::ReceiverCalls().rend(); ++it)
      if (it->op == vyx::SimReceiverOp::Send) return it->atMs;
    return -1;
  }

  // Declared before the engine, so it is destroyed after it and the pointer given in SetUp stays
  // valid for the engine's whole life.
  FakeHost host;
  CRcvManagement engine;
  std::vector<SPortCardEntry> entries = std::vector<SPortCardEntry>(CRcvManagement::kMaxCards);
  int entryCount = 0;
  // Sized for the largest number of cards, so any selection fits; the first count entries are the
  // current targets.
  STargetRecord records[CRcvManagement::kMaxCards];
  int count = 0;
  WORD position = 0;
  RecordingWatcher watcher;
  SProgressInfo progress;
};

TEST(RcvFormulas, LengthBitmapAndBudgets) {
  struct {
    BYTE b22, b23, b24, b25;
    // First row: 0x0B00 pages of 256 bytes are 0xB0000, and 8 quads add 32, giving 0xB0020. Second
    // row: one page, one quad and 3 bytes give 263. Third row: 64 quads are 256 bytes, which wrap
    // to 0, so 3 remain.
    int length;
  } lengths[] = {{0x0B, 0x00, 8, 0, 0xB0020}, {0x00, 0x01, 1, 3, 256 + 7}, {0x00, 0x00, 64, 3, 3}};
  for (const auto& c : lengths) {
    SPortCardEntry e;
    e.set8(SPortCardEntry::kLength, c.b22);
    e.set8(SPortCardEntry::kLength + 1, c.b23);
    e.set8(SPortCardEntry::kOddQuads, c.b24);
    e.set8(SPortCardEntry::kOddRest, c.b25);
    EXPECT_EQ(PortCardLength(e), c.length) << "odd bytes are taken modulo 256";
  }

  BYTE bitmap[256];
  // Card numbers count from 1, so number n lands in byte (n - 1) / 8 at bit (n - 1) % 8: 9 is bit
  // 0 of byte 1 and 16 is bit 7 of it. The 3 stands after the terminating 0 on purpose.
  const int numbers[] = {1, 9, 2048, 2049, 70000, 16, 0, 3};
  BuildCardBitmap(numbers, 8, bitmap);
  // Only number 1 is in this byte. Had the 3 behind the terminator been taken, the value would be
  // 0x05.
  EXPECT_EQ(bitmap[0], 0x01);
  EXPECT_EQ(bitmap[1], 0x81) << "9 and 16";
  EXPECT_EQ(bitmap[255], 0x80) << "2048 is the last bit; larger numbers are skipped";
  EXPECT_EQ(bitmap[2] | bitmap[3], 0) << "the list ends at 0";

  EXPECT_EQ(RcvSdramBudgetMs(1 << 20, true, 1, 0), 23288);
  EXPECT_EQ(RcvSdramBudgetMs(1 << 20, true, 1, 3), 111440);
  // 1 MiB holds 4096 pages of 256 bytes, so this case adds 4096 * 2 * 3 / 4 = 6144 ms to the first
  // budget, 29432 ms in all.
  EXPECT_EQ(RcvSdramBudgetMs(1 << 20, false, 2, 0), 23288 + 4096 * 2 * 3 / 4);
  EXPECT_EQ(RcvSlowBudgetMs(1 << 20, 2000, false), 111440);
  // The same 1 MiB is 16 blocks of 65536 bytes and 4096 pages. The last argument adds 6000 ms for
  // each page, which lifts the budget from 111440 to 24674000 ms; the sum still fits an int.
  EXPECT_EQ(RcvSlowBudgetMs(1 << 20, 2000, true), 16 * 6000 + 2000 + 4096 * 6000);
}

TEST(RcvFormulas, CardRecordGivesRatioAddonsAndFlags) {
  SReceiverCardInfo r;
  r.set32(SReceiverCardInfo::kType, 4);
  r.set32(SReceiverCardInfo::kMajor, 13);
  r.set32(SReceiverCardInfo::kMinor, 19);
  r.set32(SReceiverCardInfo::kPackets, 1000);
  r.set32(SReceiverCardInfo::kErrors, 256);
  r.set8(SReceiverCardInfo::kFontFlags, 0x10);
  r.set8(SReceiverCardInfo::kAddons, 0x12);  // LCD and the second ARM
  r.set8(SReceiverCardInfo::kLcdVer, 1);
  r.set8(SReceiverCardInfo::kLcdVer + 1, 2);
  r.set8(SReceiverCardInfo::kArmVer, 3);
  r.set8(SReceiverCardInfo::kArmVer + 1, 40);
  SRcvCardInfo info = BuildReceiverVersionText(r.bytes.data(), 0xB0020);
  EXPECT_EQ(info.nUpgradable, 1) << "type 4 v13.19 is upgradable without the flag";
  EXPECT_TRUE(IsSignalDependentCard(r.bytes.data()));
  EXPECT_EQ(info.nFontFlag, 1);
  EXPECT_DOUBLE_EQ(info.dErrorRatio, 1000.0);
  EXPECT_EQ(info.addons[RA_LCD].text, CString(L"LCD 1.02"));
  EXPECT_EQ(info.addons[RA_GRIVO].text, CString(L"--/--"));
  // Addons that are present are joined with a semicolon, and the minor number is padded to two
  // digits: 2 reads as 02, 40 stays 40. A missing one, such as RA_GRIVO above, is left out of the
  // joined text.
  EXPECT_EQ(info.joinedText, CString(L"LCD 1.02;ARM 3.40"));
  // Zero packets must give a ratio of 0.0 although the error count is still 256, so the division
  // has to be skipped.
  r.set32(SReceiverCardInfo::kPackets, 0);
  r.set8(SReceiverCardInfo::kAddons, 0);
  info = BuildReceiverVersionText(r.bytes.data(), 0);
  EXPECT_EQ(info.dErrorRatio, 0.0);
  EXPECT_EQ(info.joinedText, CString(L"--/--"));
}

// Shows how a target is resolved: position counts the upgradable cards of a port, a card that
// can't be upgraded or found gets its own status, and a selection with two card types is refused
// as a whole.
TEST_F(RcvFixture, TargetsPositionsFamiliesAndMissingCards) {
  FleetBuilder b = TwoPorts();
  b.Receiver(0, 25, {4, 6, 0}, kSize, kFlash);  // a fourth card on port 0
  b.Device().receivers[1].upgradable = false;
  b.Receiver(1, 27, {4, 6, 0}, kSize, kFlash, 2);  // another family on port 1
  Install(b.Build());
  Detect();

  // Port 0 has cards 0 to 3 and card 1 is not upgradable. The upgradable ones are 0, 2 and 3, so
  // card 3 gets position 2.
  EXPECT_EQ(Prepare(0, 3, 0), 0);
  EXPECT_EQ(position, 2) << "the fourth card is the third upgradable card of its port";
  EXPECT_EQ(Prepare(0, 1, 0), E_FAIL);
  EXPECT_EQ(records[0].status, TS_UNSUPPORTED);
  EXPECT_EQ(Prepare(255, 40, 0), E_FAIL) << "a card index past the last port";
  EXPECT_EQ(records[0].status, TS_NOTFOUND);

  // A new engine is used because the calls above already prepared targets on the fixture's one.
  // The check for a null inner manager then shows that the refused selection itself created none.
  CRcvManagement fresh;
  fresh.SetCallbacker(&host);
  int n = CRcvManagement::kMaxCards;
  fresh.ReadPortCards(0, 255, 2, reinterpret_cast<BYTE*>(entries.data()), &n);
  EXPECT_EQ(fresh.PrepareTargets(0, 1, 0xFFFF, 1, 0, nullptr, records, &count, &position), E_FAIL);
  // Port 1 holds two cards of type 25 and one of type 27. All three records carry the status, not
  // just the odd card's.
  EXPECT_EQ(Statuses(), std::vector<uint16_t>(3, TS_MIXEDTYPES));
  EXPECT_EQ(fresh.GetInnerManager(), nullptr);
}

// A port that exists but has no cards gives its own error code, unlike the E_FAIL that a missing
// card index gives.
TEST_F(RcvFixture, EmptyPortHasNoReceiver) {
  FleetBuilder b = TwoPorts();
  b.Device().portCount = 3;
  Install(b.Build());
  Detect(0, 3);
  EXPECT_EQ(Prepare(2, 0xFFFF, 1), ERR_NORECEIVER);
}

// The path is chosen from the selected cards, the sender and the force flag together: one slow
// card in the selection is enough to leave SDRAM. The second and third rows use the same fleet and
// differ in the port alone, which shows that cards outside the selection don't count.
TEST_F(RcvFixture, PathDecisionOverPortsSendersAndSignals) {
  struct Case {
    const char* what;
    int port;
    bool port1Slow, forceSlow, signalCard, legacy;
    bool sdram;
  } cases[] = {
      {"every card allows SDRAM", 255, false, false, false, false, true},
      {"a card of port 1 without SDRAM, all ports", 255, true, false, false, false, false},
      {"the same card, port 0 only", 0, true, false, false, false, true},
      {"forced slow", 0, false, true, false, false, false},
      {"a card that needs a signal source", 255, false, false, true, false, false},
      {"an older sender without the SDRAM bit", 0, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    FleetBuilder b;
    b.Options(20);
    if (c.legacy) b.LegacySender(11, kRate);
    else b.SenderLink(2).Sender(38, kRate);
    b.Device().portCount = 2;
    for (int i = 0; i < 2; ++i) b.Receiver(0, 25, {4, 6, 0}, kSize, kFlash);
    b.Receiver(1, c.signalCard ? 7 : 25, c.signalCard ? SimVersion{16, 35, 0} : SimVersion{4, 6, 0}, kSize, kFlash);
    // Applies to the card added last, the single one on port 1. The two cards on port 0 keep the
    // builder's setting.
    b.Card().sdram = !c.port1Slow;
    Install(b.Build());
    // A new engine for each row keeps the force flag and the inner manager of one row out of the
    // next.
    CRcvManagement e;
    e.SetCallbacker(&host);
    e.SetForceSlow(c.forceSlow);
    int n = CRcvManagement::kMaxCards;
    e.ReadPortCards(0, 255, 2, reinterpret_cast<BYTE*>(entries.data()), &n);
    EXPECT_EQ(n, 3) << c.what;
    ASSERT_EQ(e.PrepareTargets(0, c.port, 0xFFFF, 1, 0, nullptr, records, &count, &position), 0) << c.what;
    ASSERT_NE(e.GetInnerManager(), nullptr) << c.what;
    EXPECT_EQ(e.GetInnerManager()->IsSdram(), c.sdram) << c.what;
  }
}

TEST_F(RcvFixture, SdramWriteConfirmsEveryCardAndStoresTheProgram) {
  FleetBuilder b = TwoPorts();
  // Every card confirms 1000 ms after the write, which fixes the total waiting time checked below.
  for (auto& c : b.Device().receivers) c.completeAfterMs = 1000;
  Install(b.Build());
  Detect();
  ASSERT_EQ(Prepare(0, 0xFFFF, 1), 0);
  ASSERT_TRUE(engine.GetInnerManager()->IsSdram());
  std::vector<BYTE> image = Program(kSize);
  EXPECT_EQ(Write(0, 0xFFFF, image, 1), 0);
  EXPECT_EQ(Statuses(), std::vector<uint16_t>(3, TS_SUCCESS));
  const int64_t end = pf::NowMs();
  EXPECT_EQ(end - LastSendAt(), 1000 + 1000) << "confirmed at the first poll, then the shown time runs on for 1 s";
  const uint32_t base = kSize & ~0xFFu;
  EXPECT_EQ(LastWrite().length, base) << "the odd bytes are not written";
  // The budget is worked out from the 262144 bytes really written, not from the 262150 of the
  // file.
  EXPECT_EQ(static_cast<int>(LastWrite().budgetMs), RcvSdramBudgetMs(static_cast<int>(base), true, 1, 0));
  for (int i = 0; i < 3; ++i) {
    const vyx::SimReceiverCard* c = sim::ReceiverCard(0, 0, 0, i);
    // A simulated card files its stored programs under their flash address, so this also checks
    // that the program landed at the address the card was built with.
    ASSERT_TRUE(c->images.count(kFlash));
    EXPECT_EQ(c->images.at(kFlash).crc, Crc32(image.data(), base));
    EXPECT_EQ(c->ver, (SimVersion{kNew.major, kNew.minor, 0}));
  }
  EXPECT_TRUE(sim::ReceiverCard(0, 0, 1, 0)->images.empty()) << "port 1 was not a target";
  EXPECT_EQ(watcher.calls.front(), "start " + std::to_string(STEP_UPGRADE));
  EXPECT_EQ(watcher.calls.back(), "end " + std::to_string(STEP_CHECK));
}

// A missing confirmation concerns one card, so the others keep their success, while a failed write
// job covers all the targets and marks all three. The call returns a negative result in both
// cases.
TEST_F(RcvFixture, SdramFaultsEndInTheirStatuses) {
  struct Case {
    const char* what;
    int fault;  // 0 a card that never confirms, 1 a failing job
    std::vector<uint16_t> statuses;
  } cases[] = {
      {"the last card never confirms", 0, {TS_SUCCESS, TS_SUCCESS, TS_VERIFYFAILED}},
      {"the job fails", 1, {TS_TRANSFERFAILED, TS_TRANSFERFAILED, TS_TRANSFERFAILED}},
  };
  for (const Case& c : cases) {
    FleetBuilder b = TwoPorts();
    // A value of -1 means the card never confirms. Index 2 is the last card on port 0, the port
    // being written.
    b.Device().receivers[2].completeAfterMs = c.fault == 0 ? -1 : 1000;
    Install(b.Build());
    if (c.fault == 1) sim::FailJob(SimMatch{0, 0, vyx::SIM_TABLE_RECEIVER, static_cast<int>(vyx::SimReceiverOp::SdramWrite), -1}, ERR_WRITE);
    Detect();
    ASSERT_EQ(Prepare(0, 0xFFFF, 1), 0) << c.what;
    std::vector<BYTE> image = Program(kSize);
    const int r = Write(0, 0xFFFF, image, 1);
    EXPECT_LT(r, 0) << c.what;
    EXPECT_EQ(Statuses(), c.statuses) << c.what;
    if (c.fault == 0) {
      EXPECT_EQ(pf::NowMs() - LastSendAt(), 4000) << "the whole wait of 4 blocks";
    } else {
      EXPECT_EQ(r, ERR_WRITE);
    }
  }
}

// Each row must fail on the check its status names, and the call list must hold no write. The size
// of the simulated cards is set per row so that the earlier length check can pass where a later
// one is meant.
TEST_F(RcvFixture, ImageChecksRefuseBeforeAnythingIsSent) {
  struct Case {
    const char* what;
    uint32_t cardSize;
    int imageSize;
    int flags;
    bool corrupt, trailer;
    uint16_t status;
  } cases[] = {
      {"a length other than the card's", kSize, static_cast<int>(kSize) - 1, 0, false, true, TS_INVALIDFILE},
      {"a wrong trailer CRC", kSize, static_cast<int>(kSize), 0, true, true, TS_FILEDAMAGED},
      {"a program too small for its trailer", 6, 6, 0, false, false, TS_INVALIDFILE},
      {"no model restriction and a file shorter than the program", kSize, 1000, 1, false, true, TS_INVALIDFILE},
  };
  for (const Case& c : cases) {
    FleetBuilder b = TwoPorts();
    // In the 6-byte row the cards report 6 as well. The lengths then agree, and the refusal comes
    // from there being no whole page to hold a trailer.
    for (auto& r : b.Device().receivers) r.sizeCode = c.cardSize;
    Install(b.Build());
    Detect();
    ASSERT_EQ(Prepare(0, 0xFFFF, 1), 0) << c.what;
    std::vector<BYTE> image = Program(static_cast<uint32_t>(c.imageSize), kNew, c.trailer);
    // Byte 100 lies within the range the CRC covers, and it is changed after the CRC was stored,
    // so the two no longer match.
    if (c.corrupt) image[100] ^= 0xFF;
    EXPECT_EQ(Write(0, 0xFFFF, image, 1, c.flags), E_FAIL) << c.what;
    EXPECT_EQ(Statuses(), std::vector<uint16_t>(3, c.status)) << c.what;
    EXPECT_FALSE(Wrote()) << c.what;
  }

  // A trailer flag other than 1: the CRC is not looked at.
  Install(TwoPorts().Build());
  Detect();
  ASSERT_EQ(Prepare(0, 0xFFFF, 1), 0);
  // With no trailer written, the flag byte keeps the fill pattern's value: 262139 * 13 + 5 has the
  // low byte 196, which is not 1.
  std::vector<BYTE> image = Program(kSize, kNew, false);
  EXPECT_EQ(Write(0, 0xFFFF, image, 1), 0);
}

// The list counts cards from 0 while the bitmap sent to the cards counts from 1. Indexes 0 and 2
// become numbers 1 and 3, bits 0 and 2, so the byte reads 0x05; the skipped card must end with no
// image.
TEST_F(RcvFixture, SelectedCardsOnlyAreWritten) {
  Install(TwoPorts().Build());
  Detect();
  ASSERT_EQ(Prepare(0, 0xFFFF, 0, {0, 2}), 0);
  std::vector<BYTE> image = Program(kSize);
  EXPECT_EQ(Write(0, 0xFFFF, image, 0), 0);
  EXPECT_EQ(Statuses(), std::vector<uint16_t>(2, TS_SUCCESS));
  const auto& calls = sim::ReceiverCalls();
  auto select = std::find_if(calls.begin(), calls.end(),
                             [](const auto& c) { return c.op == vyx::SimReceiverOp::Select; });
  ASSERT_NE(select, calls.end());
  EXPECT_EQ(select->bitmap[0], 0x05) << "cards 1 and 3 of the port";
  EXPECT_FALSE(sim::ReceiverCard(0, 0, 0, 0)->images.empty());
  EXPECT_TRUE(sim::ReceiverCard(0, 0, 0, 1)->images.empty());
  EXPECT_FALSE(sim::ReceiverCard(0, 0, 0, 2)->images.empty());
}

// On this path the engine doesn't stop early when the cards are done: it waits a fixed time after
// the first Send. The time is therefore measured from the first Send, where the SDRAM tests
// measure from the last.
TEST_F(RcvFixture, SlowPathWaitsItsFixedTimeAndSingleCardTakesItsPosition) {
  FleetBuilder b = TwoPorts();
  for (auto& c : b.Device().receivers) c.sdram = false;
  Install(b.Build());
  Detect();
  ASSERT_EQ(Prepare(1, 1, 0), 0);
  ASSERT_FALSE(engine.GetInnerManager()->IsSdram());
  std::vector<BYTE> image = Program(kSize);
  EXPECT_EQ(Write(1, 1, image, 0), 0);
  EXPECT_EQ(Statuses(), std::vector<uint16_t>{TS_SUCCESS});
  int64_t firstSend = -1;
  for (const auto& c : sim::ReceiverCalls())
    if (c.op == vyx::SimReceiverOp::Send && firstSend < 0) firstSend = c.atMs;
  EXPECT_EQ(pf::NowMs() - firstSend, 11100);
  EXPECT_TRUE(sim::ReceiverCard(0, 0, 1, 0)->images.empty());
  EXPECT_FALSE(sim::ReceiverCard(0, 0, 1, 1)->images.empty());
  const uint32_t base = kSize & ~0xFFu;
  // The middle argument is 1, the position Prepare gives the second upgradable card of port 1.
  EXPECT_EQ(static_cast<int>(LastWrite().budgetMs), RcvSlowBudgetMs(static_cast<int>(base), 1, false));
  ASSERT_FALSE(watcher.fractions.empty());
  EXPECT_EQ(*std::max_element(watcher.fractions.begin(), watcher.fractions.end()), 1.0f)
      << "the fixed wait runs past its scale; the progress stops at the whole";
}

// Adds a temporary folder for each test, with helpers to write files there and to fill a send
// request. Its SetUp runs the base one first, because that connects the engine to its host and the
// progress to its watcher.
class RcvFilesFixture : public RcvFixture {
 protected:
  void SetUp() override {
    RcvFixture::SetUp();
    // mkdtemp replaces the X characters in place, so the template has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/pf-rcv-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    RcvFixture::TearDown();
  }
  CString PathOf(const std::string& name) const { return CString(pf::FromFsPath(dir + "/" + name)); }
  CString File(const std::string& name, const std::vector<BYTE>& bytes) const {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before its path is returned. An existing file of the same name is truncated, which lets a
    // loop reuse one name.
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return PathOf(name);
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir + "/" + name); }
  // Takes the count as it is at the call, so Prepare must have run before. Sender, kind and mode
  // keep their defaults, and the tests that need others set them on the returned copy.
  SRcvFileSend Send(const CString& path, int port = 0) {
    SRcvFileSend s;
    s.progress = &progress;
    s.path = path;
    s.port = port;
    s.records = records;
    s.count = count;
    return s;
  }
  std::string dir;
};

TEST_F(RcvFilesFixture, ReadBackSavesOnlyOnSuccess) {
  Install(TwoPorts().Build());
  Detect();
  ASSERT_EQ(Prepare(0, 0xFFFF, 1), 0);
  std::vector<BYTE> image = Program(kSize);
  ASSERT_EQ(Write(0, 0xFFFF, image, 1), 0);

  EXPECT_EQ(engine.ReadBack(0, 0, 1, PathOf("back.fw"), &entries[1], &progress), 0);
  CRcvFileFwPack pack(0, 0, 0);
  ASSERT_TRUE(pack.Load(PathOf("back.fw").GetString()));
  // The read-back takes the card's full length, 262150 bytes, from its entry. The pack is
  // therefore 6 bytes longer than what was written, and those 6 are compared with 0xFF below.
  ASSERT_EQ(pack.SectionLength(0), static_cast<int>(kSize));
  const uint32_t base = kSize & ~0xFFu;
  EXPECT_EQ(std::memcmp(pack.SectionData(0), image.data(), base), 0);
  for (uint32_t i = base; i < kSize; ++i) EXPECT_EQ(pack.SectionData(0)[i], 0xFF) << "unwritten bytes read erased";

  sim::FailJob(SimMatch{0, 0, vyx::SIM_TABLE_RECEIVER, static_cast<int>(vyx::SimReceiverOp::SdramRead), -1}, ERR_WRITE);
  EXPECT_EQ(engine.ReadBack(0, 0, 0, PathOf("failed.fw"), &entries[0], &progress), ERR_WRITE);
  EXPECT_FALSE(Exists("failed.fw"));
  // Clearing the page count and both odd parts makes the length 0. A read-back of nothing has to
  // fail without leaving an empty pack on disk.
  SPortCardEntry empty = entries[0];
  empty.set16be(SPortCardEntry::kLength, 0);
  empty.set8(SPortCardEntry::kOddQuads, 0);
  empty.set8(SPortCardEntry::kOddRest, 0);
  EXPECT_EQ(engine.ReadBack(0, 0, 0, PathOf("empty.fw"), &empty, &progress), E_FAIL);
  EXPECT_FALSE(Exists("empty.fw"));
}

// A card type with a conversion copy, on a disk that takes the pack but not its larger copy: the read-back fails,
// names the copy, and leaves no pack without it.
TEST_F(RcvFilesFixture, AReadBackWhoseCopyCannotBeWrittenFailsAndNamesTheCopy) {
  // The engine looks for this file relative to the module's folder, so the module name is moved
  // into the temporary folder below. Type 25 matches the cards of the fleet, which is what makes
  // the read-back produce the second file.
  std::filesystem::create_directories(dir + "/UpgradePack/RcvUpgrade");
  std::ofstream(dir + "/UpgradePack/RcvUpgrade/RcvPackInfo.xml")
      << "<R><ReceiverCard><Type>25</Type><Name>ovriTek</Name><Lengths/><ConvertInfos><ConvertInfo><Type>155</Type>"
         "<Name>Zel</Name><AppendLength>4096</AppendLength></ConvertInfo></ConvertInfos></ReceiverCard></R>";
  pf::SetModuleFileNameForTest(pf::FromFsPath(dir + "/Panflash"));
  Install(TwoPorts().Build());
  Detect();
  int r = 0;
  {
    // Lives in its own scope so that the limit is lifted before the second read-back, which must
    // succeed in the same folder.
    CFileSizeLimit full(kSize + 4096);  // the pack fits, its copy with 4096 filler bytes does not
    r = engine.ReadBack(0, 0, 1, PathOf("back.fw"), &entries[1], &progress);
  }
  pf::SetModuleFileNameForTest(L"");
  EXPECT_LT(r, 0);
  EXPECT_EQ(engine.GetUnsavedFile(), PathOf("back_Zel.fw"));
  EXPECT_FALSE(Exists("back.fw")) << "no pack beside a missing copy";
  EXPECT_FALSE(Exists("back_Zel.fw"));
  EXPECT_EQ(engine.ReadBack(0, 0, 1, PathOf("again.fw"), &entries[1], &progress), 0);
  // A read-back that succeeds clears the name the failed one left behind, so a caller can't report
  // an old file as unsaved.
  EXPECT_TRUE(engine.GetUnsavedFile().IsEmpty());
}

// A reset counts as done when the cards answer again. The first row ends well before the time
// limit, the second runs through all of it for 20150 ms, and the third shows that an answer can't
// turn a refused reset into a success.
TEST_F(RcvFilesFixture, ResetWaitsForTheCardsToAnswer) {
  struct Case {
    uint32_t resetMs;
    bool refused;
    uint16_t status;
    int64_t took;
  } cases[] = {{3000, false, TS_LOADSUCCEEDED, 6000 + 1000},
               // Every failed read at the 15 whole seconds is tried again after 10 ms.
               {60000, false, TS_LOADFAILED, 20000 + 15 * 10},
               // A refused reset stays a failure though the cards answer at once.
               {3000, true, TS_LOADFAILED, 6000 + 1000}};
  for (const Case& c : cases) {
    FleetBuilder b = TwoPorts();
    for (auto& r : b.Device().receivers) r.resetMs = c.resetMs;
    Install(b.Build());
    Detect();
    ASSERT_EQ(Prepare(0, 0xFFFF, 1), 0);
    if (c.refused)
      sim::FailJob(SimMatch{0, 0, vyx::SIM_TABLE_RECEIVER, static_cast<int>(vyx::SimReceiverOp::Reset), -1}, E_FAIL);
    const int64_t start = pf::NowMs();
    const int r = engine.ResetReceiversAndWait(0, 0, 0xFFFF, count, records, &progress, 1);
    EXPECT_EQ(r >= 0, c.status == TS_LOADSUCCEEDED);
    EXPECT_EQ(pf::NowMs() - start, c.took);
    EXPECT_EQ(Statuses(), std::vector<uint16_t>(3, c.status));
    // The progress has to end at the whole in the failing rows too.
    EXPECT_NEAR(watcher.fractions.back(), 1.0f, 1e-4);
  }
}

// A trailer file: payload, kind marker, cut length, CRC of all bytes before it.
std::vector<BYTE> TrailerFile(size_t payload, int marker, int cut = 6) {
  // The trailer is 6 bytes: marker, cut and a 4-byte CRC stored high byte first. The default cut
  // of 6 takes away just these, so TrailerFile(1000, m) leaves 1000 bytes to send. The CRC is
  // taken after marker and cut are appended, so it covers both.
  std::vector<BYTE> f(payload);
  for (size_t i = 0; i < payload; ++i) f[i] = static_cast<BYTE>(i);
  f.push_back(static_cast<BYTE>(marker));
  f.push_back(static_cast<BYTE>(cut));
  const uint32_t crc = Crc32(f.data(), f.size());
  for (int i = 0; i < 4; ++i) f.push_back(static_cast<BYTE>(crc >> (24 - 8 * i)));
  return f;
}

// Three kinds of file share the size range without overlap: the LCD font up to 10240 bytes, the
// LCD program from 10241 to 40959, the logo from 40960. The sizes sit on both sides of each
// border.
TEST_F(RcvFilesFixture, SideFileSizeWindows) {
  Install(TwoPorts().Build());
  Detect();
  ASSERT_EQ(Prepare(0, 0xFFFF, 1), 0);
  struct Case {
    size_t size;
    bool lcdProgram, logo, lcdFont;
  } cases[] = {{10240, false, false, true}, {10241, true, false, false}, {40959, true, false, false},
               {40960, false, true, false}};
  for (const Case& c : cases) {
    // Cleared for each size, so the status checked below comes from this send and not from the one
    // before.
    for (int i = 0; i < count; ++i) records[i].status = 0;
    CString path = File("side.bin", std::vector<BYTE>(c.size, 0x5A));
    EXPECT_EQ(engine.SendSmallFile(Send(path)), c.lcdProgram ? TRUE : FALSE) << c.size;
    EXPECT_EQ(records[0].status, c.lcdProgram ? TS_ADDONDONE : TS_INVALIDFILE) << c.size;
    SRcvFileSend logo = Send(path);
    EXPECT_EQ(engine.SendSizedFile(logo), c.logo ? TRUE : FALSE) << c.size;
    SRcvFileSend font = Send(path);
    // The same call sends the logo or the LCD font; mode 1 selects the font and with it the other
    // size window.
    font.mode = 1;
    EXPECT_EQ(engine.SendSizedFile(font), c.lcdFont ? TRUE : FALSE) << c.size;
  }
  // The card still holds the 40959 bytes of the third row, so the refused file of 40960 did not
  // replace them.
  EXPECT_EQ(sim::ReceiverCard(0, 0, 0, 2)->sideFiles.at(101).length, 40959u);
  EXPECT_EQ(sim::ReceiverCard(0, 0, 0, 2)->sideFiles.at(200).length, 40960u);
  EXPECT_EQ(engine.SendFileToCards(Send(PathOf("missing.bin"))), FALSE);
  EXPECT_EQ(engine.SendFileToCards(Send(File("font.bin", std::vector<BYTE>(3000, 1)))), TRUE);
  EXPECT_EQ(sim::ReceiverCard(0, 0, 0, 0)->sideFiles.at(20).length, 3000u);
}

// Each side file's records tell how its job went: a good send and a failed one never read the same.
TEST_F(RcvFilesFixture, SideFileRecordsCarryTheResultOfTheirJob) {
  Install(TwoPorts().Build());
  Detect();
  ASSERT_EQ(Prepare(0, 0xFFFF, 1), 0);
  using Op = vyx::SimReceiverOp;
  // The sizes fall into the window of their kind, 20000 for the LCD program and 50000 for the
  // logo, so no send is stopped by the size check before its job starts.
  const CString font = File("font.bin", std::vector<BYTE>(3000, 1));
  const CString lcd = File("lcd.bin", std::vector<BYTE>(20000, 2));
  const CString logo = File("logo.bin", std::vector<BYTE>(50000, 3));
  struct Case {
    const char* what;
    Op op;
    std::function<BOOL()> send;
    uint16_t done;
  } cases[] = {
      {"receiver font", Op::FileSend, [&] { return engine.SendFileToCards(Send(font)); }, TS_WRITTEN},
      {"LCD program", Op::SmallFileSend, [&] { return engine.SendSmallFile(Send(lcd)); }, TS_ADDONDONE},
      {"LCD logo", Op::SizedFileSend, [&] { return engine.SendSizedFile(Send(logo)); }, TS_WRITTEN},
  };
  for (const Case& c : cases) {
    // The good send comes first, as the fault is armed on the second pass. Each fault names one
    // operation, so it doesn't touch the sends of the next row.
    for (bool fails : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (fails ? " failing" : ""));
      for (int i = 0; i < count; ++i) records[i].status = 0;
      if (fails) sim::FailJob(SimMatch{0, 0, vyx::SIM_TABLE_RECEIVER, static_cast<int>(c.op), -1}, ERR_WRITE);
      c.send();
      EXPECT_EQ(Statuses(), std::vector<uint16_t>(3, fails ? uint16_t{TS_TRANSFERFAILED} : c.done));
    }
  }
}

TEST_F(RcvFilesFixture, AddonFilesCheckTheirTrailerAndWrapSomeKinds) {
  Install(TwoPorts().Build());
  Detect();
  ASSERT_EQ(Prepare(0, 0xFFFF, 1), 0);
  // In the sent rows the length shows the wrapping: kind 97 stores 1008 bytes for 1000 of payload,
  // while 92 and 101 store the payload as it is. The refused rows have a marker that doesn't fit
  // the kind, a file of 5 bytes that can't hold a trailer, a cut of 200 from a file of 16, or
  // nothing left after the cut.
  struct Case {
    int kind;
    std::vector<BYTE> file;
    bool sent;
    uint32_t length;
  } cases[] = {
      {97, TrailerFile(1000, 204), true, 1008},
      {92, TrailerFile(1000, 201), true, 1000},
      {92, TrailerFile(1000, 202), false, 0},
      {101, TrailerFile(500, 17), true, 500},
      {98, std::vector<BYTE>{205, 0, 1, 2, 3}, false, 0},
      {98, TrailerFile(10, 205, 200), false, 0},
      // A cut that leaves no payload: nothing to wrap, for the wrapped kinds too.
      {97, TrailerFile(0, 204), false, 0},
      {99, TrailerFile(0, 208), false, 0},
      {100, TrailerFile(0, 207), false, 0},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < count; ++i) records[i].status = 0;
    SRcvFileSend send = Send(File("addon.bin", c.file));
    send.kind = c.kind;
    EXPECT_EQ(engine.SendTrailerFile(send), c.sent ? TRUE : FALSE) << c.kind;
    EXPECT_EQ(Statuses(), std::vector<uint16_t>(3, c.sent ? TS_ADDONDONE : TS_INVALIDFILE)) << c.kind;
    // A refused file may leave no entry for its kind, and at() would then throw, so the stored
    // length is read after a send alone.
    if (c.sent) {
      EXPECT_EQ(sim::ReceiverCard(0, 0, 0, 1)->sideFiles.at(c.kind).length, c.length) << c.kind;
    }
  }
}

// The built-in fleet: its cards are upgraded over SDRAM and straight to flash, read back, given a side file and
// reset, headless through the engine's calls.
TEST_F(RcvFilesFixture, DefaultFleetCardsGoThroughEveryOperation) {
  Install(vyx::DefaultFleet());
  const vyx::SimSenderCard& first = sim::Fleet().links[0].devices[0];
  const uint32_t size = first.receivers[0].sizeCode;
  Detect(0, first.portCount);
  EXPECT_EQ(entryCount, 5);
  SRcvCardInfo info;
  ASSERT_TRUE(engine.GetCardInfo(0, &info));
  EXPECT_EQ(info.nSizeCode, static_cast<int>(size));
  EXPECT_FALSE(info.modelText.IsEmpty());
  ASSERT_EQ(Prepare(255, 0xFFFF, 1), 0);
  ASSERT_TRUE(engine.GetInnerManager()->IsSdram());
  std::vector<BYTE> image = Program(size);
  // The call fails as soon as one target does, even though the other four cards hold the new
  // program; the records tell which is which.
  EXPECT_EQ(Write(255, 0xFFFF, image, 1), E_FAIL);
  EXPECT_EQ(Statuses(), (std::vector<uint16_t>{1, 1, 1, 1, TS_VERIFYFAILED})) << "one card never confirms";
  // Must come before the second engine reads its cards, because that call overwrites the shared
  // entries.
  EXPECT_EQ(engine.ReadBack(0, 255, 0, PathOf("card0.fw"), &entries[0], &progress), 0);
  EXPECT_TRUE(Exists("card0.fw"));

  // The second sending device's cards of another family take the slow path.
  const vyx::SimSenderCard& second = sim::Fleet().links[0].devices[1];
  CRcvManagement slow;
  slow.SetCallbacker(&host);
  int n = CRcvManagement::kMaxCards;
  slow.ReadPortCards(1, 255, second.portCount, reinterpret_cast<BYTE*>(entries.data()), &n);
  EXPECT_EQ(n, 2);
  slow.DetectCards(1, 255);
  ASSERT_TRUE(slow.GetCardInfo(1, &info));
  EXPECT_EQ(info.joinedText, CString(L"ARM 2.05"));
  ASSERT_EQ(slow.PrepareTargets(1, 0, 0xFFFF, 1, 0, nullptr, records, &count, &position), 0);
  ASSERT_FALSE(slow.GetInnerManager()->IsSdram());
  // Built from the length of the second device's own cards, since a program of any other length is
  // refused.
  std::vector<BYTE> other = Program(second.receivers[0].sizeCode);
  EXPECT_EQ(slow.WriteFirmware(1, 0, 0xFFFF, other.data(), static_cast<int>(other.size()), 1, records, &count,
                               position, &progress, 0),
            0);
  EXPECT_EQ(Statuses(), std::vector<uint16_t>(2, TS_SUCCESS));
  // Send copies the count that the second engine's PrepareTargets has just set, 2 instead of 5, so
  // the request matches the records now in the array.
  SRcvFileSend font = Send(File("font.bin", std::vector<BYTE>(2000, 3)));
  font.sender = 1;
  EXPECT_EQ(slow.SendFileToCards(font), TRUE);
  EXPECT_EQ(slow.ResetReceiversAndWait(1, 0, 0xFFFF, count, records, &progress, 1), 0);
  EXPECT_EQ(Statuses(), std::vector<uint16_t>(2, TS_LOADSUCCEEDED));
}

}  // namespace
