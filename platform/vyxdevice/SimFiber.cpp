// Fiber transceivers behind a sending card: their records by address, link and item, counter clears, commands
// and the FPGA write jobs of the main board and the slot boards.
#include "vyxdevice/DeviceErrors.h"
#include "vyxdevice/SimManager.h"
#include "vyxdevice/SimOtherKinds.h"

#include <algorithm>

namespace vyx::detail {

namespace {

// Simulates the fiber transceivers attached to a sending card. A read takes the first transceiver
// that fits the address and link and encodes it into a reply record, while clears, commands and
// writes act on all that their addressing reaches. A write is checked when it starts, then runs as
// a SimManager job whose completion callback looks up the card and its transceivers again before
// storing the image and version. Reads go to one shared log, clears and commands to another, until
// ResetFiber empties both.
constexpr uint8_t kAllAddresses = 0xFF;
constexpr size_t kPortCounters = 15;  // ports 1..15 fit the counter block's halves

// Faults are plain strings on the transceiver. The code here asks for "read", "clear", "command"
// and "write", each in the matching operation.
bool HasFault(const SimFiberTransceiver& t, const char* fault) {
  return std::find(t.faults.begin(), t.faults.end(), fault) != t.faults.end();
}


// The wildcard works from both sides: asking for 0xFF reaches every transceiver, and one whose own
// address is 0xFF answers to any address.
bool AtAddress(const SimFiberTransceiver& t, uint32_t address) {
  return address == kAllAddresses || t.address == kAllAddresses || t.address == address;
}

bool OnLink(const SimFiberTransceiver& t, uint8_t link) {
  return std::find(t.links.begin(), t.links.end(), link) != t.links.end();
}

// Writes the high byte first, with shifts of 24, 16, 8 and 0, so 0x01020304 is stored as 01 02 03
// 04.
void PutBe32(SFiberTransceiverInfo& r, size_t off, uint32_t v) {
  for (int i = 0; i < 4; ++i) r.set8(off + static_cast<size_t>(i), static_cast<uint8_t>(v >> (24 - 8 * i)));
}

void FillMain(const SimFiberTransceiver& t, SFiberTransceiverInfo& r) {
  r.clear();
  r.set8(SFiberTransceiverInfo::kBoardKind, t.boardKind);
  r.set8(SFiberTransceiverInfo::kModel, t.model);
  // The field is one byte, so the count is capped; 300 boards would otherwise wrap to 44.
  r.set8(SFiberTransceiverInfo::kSubBoards, static_cast<uint8_t>(std::min<size_t>(t.subBoards.size(), 255)));
  r.set8(SFiberTransceiverInfo::kMajor, t.ver.major);
  r.set8(SFiberTransceiverInfo::kMinor, t.ver.minor);
  r.set32(SFiberTransceiverInfo::kBoardValue, t.boardValue);
  r.set32(SFiberTransceiverInfo::kExpectedLength, t.expectedLength);
  r.set32(SFiberTransceiverInfo::kFlash, t.flashAddr);
  r.set8(SFiberTransceiverInfo::kStatus0, t.status20);
  r.set8(SFiberTransceiverInfo::kStatus1, t.status21);
  r.set8(SFiberTransceiverInfo::kCheck, t.check);
  r.set8(SFiberTransceiverInfo::kPrePost, t.prePost);
  PutBe32(r, SFiberTransceiverInfo::kCounters, t.packets);
  PutBe32(r, SFiberTransceiverInfo::kCounters + 4, t.errors);
  // Each port takes 8 bytes in the lower half (down) and 8 in the upper half (up, from 128); the
  // totals fill the first 8 bytes. Port 1 lands at 8 and 136, port 15 at 120 and 248. A port 16
  // would put its down counters at 128, inside the upper half, hence the limit.
  for (size_t p = 1; p <= std::min(t.ports.size(), kPortCounters); ++p) {
    const SimFiberPortCounters& c = t.ports[p - 1];
    PutBe32(r, SFiberTransceiverInfo::kCounters + 8 * p, c.down);
    PutBe32(r, SFiberTransceiverInfo::kCounters + 8 * p + 4, c.downErr);
    PutBe32(r, SFiberTransceiverInfo::kCounters + 128 + 8 * p, c.up);
    PutBe32(r, SFiberTransceiverInfo::kCounters + 132 + 8 * p, c.upErr);
  }
  r.set16(SFiberTransceiverInfo::kTemperature, t.tempRaw);
}

// The slot goes where a main record has its board kind, and the model is that of the transceiver.
// Counters, temperature and sub-board count keep the cleared value.
void FillSub(const SimFiberTransceiver& t, const SimFiberSubBoard& b, SFiberTransceiverInfo& r) {
  r.clear();
  r.set8(SFiberTransceiverInfo::kBoardKind, b.slot);
  r.set8(SFiberTransceiverInfo::kModel, t.model);
  r.set8(SFiberTransceiverInfo::kMajor, b.ver.major);
  r.set8(SFiberTransceiverInfo::kMinor, b.ver.minor);
  r.set32(SFiberTransceiverInfo::kBoardValue, b.boardValue);
  r.set32(SFiberTransceiverInfo::kExpectedLength, b.expectedLength);
  r.set32(SFiberTransceiverInfo::kFlash, b.flashAddr);
  r.set8(SFiberTransceiverInfo::kCheck, b.check);
}

// The transceivers a write or command reaches: the listed addresses whose answered flag is set, every one of
// the card for none or for the all-addresses value. A target number n (not 0xFF) names the transceiver the n-th
// link reads: of those, the ones answering on link n, when any does.
std::vector<SimFiberTransceiver*> Reached(SimSenderCard& s, const SFiberTarget* targets, uint32_t count,
                                          uint8_t targetNumber = kAllAddresses) {
  std::vector<SimFiberTransceiver*> out;
  bool all = !targets || count == 0;
  // One entry with the all-addresses value reaches everything, whatever its answered flag or the
  // other entries say. Only the low byte is compared, so 0x1FF counts as well.
  for (uint32_t i = 0; targets && i < count; ++i)
    if ((targets[i].nAddress & 0xFF) == kAllAddresses) all = true;
  // Walking the transceivers rather than the targets puts each in the result once, even if two
  // entries name it.
  for (SimFiberTransceiver& t : s.fiber) {
    bool hit = all;
    for (uint32_t i = 0; !hit && targets && i < count; ++i)
      hit = (targets[i].nAnswered & 0xFF) != 0 && AtAddress(t, targets[i].nAddress & 0xFF);
    if (hit) out.push_back(&t);
  }
  // With one transceiver on link 0 and another on link 1, number 1 keeps only the second, while
  // number 5 fits neither and leaves both.
  if (targetNumber != kAllAddresses &&
      std::any_of(out.begin(), out.end(), [&](const SimFiberTransceiver* t) { return OnLink(*t, targetNumber); }))
    std::erase_if(out, [&](const SimFiberTransceiver* t) { return !OnLink(*t, targetNumber); });
  return out;
}

struct ChannelImpl final : IFiberChannel {
  HRESULT ReadTransceivers(int sender, BYTE device, SFiberReadRequest* r) override {
    // Logged before any check, so reads that then fail are recorded too.
    if (r) Reads().push_back({sender, device, r->nItem, r->bQuery, r->bLink});
    SimSenderCard* s = OnlineSenderOf(sender);
    if (!s || !r || !r->pReply) return E_FAIL;
    for (const SimFiberTransceiver& t : s->fiber) {
      // A transceiver with the "read" fault is passed over as if absent; a later one at the same
      // address and link can still answer.
      if (!AtAddress(t, device) || !OnLink(t, r->bLink) || HasFault(t, "read")) continue;
      if (r->nItem == 0) {
        FillMain(t, *r->pReply);
        return S_OK;
      }
      // Items count from 1 here, so item 3 reads subBoards[2]. One past the end fails at once,
      // without trying further transceivers.
      if (r->nItem > t.subBoards.size()) return E_FAIL;
      FillSub(t, t.subBoards[r->nItem - 1], *r->pReply);
      return S_OK;
    }
    return E_FAIL;
  }

  HRESULT ClearErrorCounters(int sender, BYTE device, SFiberClearRequest* r) override {
    SimFiberCommand log{sender, 0, device, {device}, E_FAIL};
    SimSenderCard* s = OnlineSenderOf(sender);
    if (s && r) {
      SimManager& m = SimManager::Instance();
      int link = m.CurrentLink();
      // Taken before any counter changes, because Commit is given it as the earlier state.
      std::optional<SimLink> before = m.Before(link);
      log.result = S_OK;
      for (SimFiberTransceiver& t : s->fiber) {
        if (!AtAddress(t, device)) continue;
        // The faulty transceiver keeps its counters and turns the result into a failure, but the
        // loop goes on to the others.
        if (HasFault(t, "clear")) {
          log.result = E_FAIL;
          continue;
        }
        t.packets = t.errors = 0;
        for (SimFiberPortCounters& p : t.ports) p = SimFiberPortCounters{};
      }
      m.Touch(FleetPart::Device, link, sender);
      log.result = m.Commit(link, std::move(before), log.result);
    }
    Commands().push_back(log);
    return log.result;
  }

  // Only declared here, since the vectors they return are defined below the struct.
  static std::vector<SimFiberCommand>& Commands();
  static std::vector<SimFiberRead>& Reads();
};

std::vector<SimFiberCommand> g_commands;
std::vector<SimFiberRead> g_reads;
std::vector<SimFiberCommand>& ChannelImpl::Commands() { return g_commands; }
std::vector<SimFiberRead>& ChannelImpl::Reads() { return g_reads; }

struct TransferImpl final : IFiberTransfer {
  HRESULT SendCommand(int sender, SFiberCommand* c) override {
    SimFiberCommand log{sender, c ? c->bCommand : uint8_t{0}, c ? c->bTargetNumber : uint8_t{0}, {}, E_FAIL};
    SimSenderCard* s = OnlineSenderOf(sender);
    // Other command numbers fail, but are still logged, with an empty address list.
    if (s && c && (c->bCommand == 10 || c->bCommand == 11)) {
      for (uint32_t i = 0; c->pTargets && i < c->nCount; ++i) log.addresses.push_back(c->pTargets[i].nAddress);
      std::vector<SimFiberTransceiver*> reached = Reached(*s, c->pTargets, c->nCount);
      log.result = reached.empty() ? E_FAIL : S_OK;
      // One faulty transceiver fails the command for all of them.
      for (SimFiberTransceiver* t : reached)
        if (HasFault(*t, "command")) log.result = E_FAIL;
    }
    g_commands.push_back(log);
    return log.result;
  }

  HRESULT Start(int sender, SFiberWriteJob* j, bool alt) {
    SimManager& m = SimManager::Instance();
    // Checked first, so a running job answers busy even when the arguments are bad.
    if (m.JobRunning()) return SIM_E_BUSY;
    SimSenderCard* s = OnlineSenderOf(sender);
    if (!s || !j || !j->pData) return E_FAIL;
    std::vector<SimFiberTransceiver*> reached = Reached(*s, j->pTargets, j->nCount, j->bTargetNumber);
    if (reached.empty()) return E_FAIL;
    // The board the job names: the main board by its kind and flash address, else the slot board.
    const SimFiberTransceiver& first = *reached.front();
    uint32_t length = 0;
    // Only the first transceiver reached decides which board is meant and how long its program is.
    const bool main = j->nBoardKind == first.boardKind && j->nFlash == first.flashAddr;
    if (main) {
      // Models 1 and 5 take their main program through the other writer only.
      if (alt != (first.model == 1 || first.model == 5)) return E_INVALIDARG;
      length = first.expectedLength;
    } else {
      auto b = std::find_if(first.subBoards.begin(), first.subBoards.end(), [&](const SimFiberSubBoard& sb) {
        return sb.slot == j->nBoardKind && sb.flashAddr == j->nFlash;
      });
      // Slot boards are written through the plain writer only.
      if (b == first.subBoards.end() || alt) return E_INVALIDARG;
      length = b->expectedLength;
    }
    Job job;
    job.op = alt ? SimJobOp::FiberWriteAlt : SimJobOp::FiberWrite;
    job.link = m.CurrentLink();
    // The caller's pointer is stored without a copy here. It must cover the length the board
    // expects, as the callback computes a CRC over that many bytes.
    job.data = j->pData;
    job.length = length;  // the device takes the length it expects
    job.address = j->nFlash;
    const uint32_t board = j->nBoardKind;
    const uint32_t flash = j->nFlash;
    // Copied because the callback runs after this call has returned, when the request may be gone;
    // a null pointer gives an empty list.
    std::vector<SFiberTarget> targets(j->pTargets, j->pTargets + (j->pTargets ? j->nCount : 0));
    const uint8_t number = j->bTargetNumber;
    job.complete = [sender, board, flash, main, targets, number](Job& jb, SimLink&) -> HRESULT {
      // Looked up by index again instead of capturing a pointer, so a card that went offline
      // during the job fails it.
      SimSenderCard* s2 = OnlineSenderOf(sender);
      if (!s2 || !jb.data || jb.length == 0) return E_FAIL;
      uint32_t crc = Crc32Of(jb.data, jb.length);
      // Data that changed while the job ran is rejected before anything is stored.
      if (crc != jb.crcAtStart) return ERR_WRITE;
      std::vector<SimFiberTransceiver*> hit =
          Reached(*s2, targets.empty() ? nullptr : targets.data(), static_cast<uint32_t>(targets.size()), number);
      if (hit.empty()) return ERR_WRITE;
      // Data without a version tag is still stored, and the board keeps its old version.
      std::optional<SimVersion> tag = FindVersionTag(jb.data, jb.length);
      for (SimFiberTransceiver* t : hit) {
        if (HasFault(*t, "write")) return ERR_WRITE;
        t->images[flash] = jb.Image(crc);
        if (main) {
          if (tag) t->ver = *tag;
          t->check = t->checkAfterWrite ? 1 : 0;
          continue;
        }
        for (SimFiberSubBoard& b : t->subBoards)
          if (b.slot == board && b.flashAddr == flash) {
            if (tag) b.ver = *tag;
            b.check = b.checkAfterWrite ? 1 : 0;
          }
      }
      return S_OK;
    };
    // The kind is the main board's kind or the slot number, so a fault rule can single out one
    // board behind a sender.
    SimMatch match{job.link, sender, SIM_TABLE_FIBER, static_cast<int>(board), -1};
    // The transceivers live inside the sending card, so its entry is the one named as changed.
    job.changes = {FleetEntry{FleetPart::Device, job.link, sender}};
    // Speed and setup time are the sending card's; transceivers have none of their own here.
    return m.StartKindJob(std::move(job), j->nBudgetMs, s->rateBytesPerSec, s->setupMs, match);
  }

  HRESULT StartFpgaWrite(int sender, SFiberWriteJob* j) override { return Start(sender, j, false); }
  HRESULT StartFpgaWriteAlt(int sender, SFiberWriteJob* j) override { return Start(sender, j, true); }
};

// Neither object holds state of its own, so one static pair serves all callers and the pointers
// handed out stay valid while the program runs.
ChannelImpl g_channel;
TransferImpl g_transfer;

}  // namespace

IFiberChannel* OtherKindsHub::FiberChannel() { return &g_channel; }
IFiberTransfer* OtherKindsHub::FiberTransfer() { return &g_transfer; }
std::vector<SimFiberCommand>& OtherKindsHub::FiberCommands() { return g_commands; }
std::vector<SimFiberRead>& OtherKindsHub::FiberReads() { return g_reads; }
// Empties the logs only; versions, counters and images on the transceivers are left alone.
void OtherKindsHub::ResetFiber() {
  g_commands.clear();
  g_reads.clear();
}

}  // namespace vyx::detail
