// The LED modules behind the receiving cards of a sending card's port: the card tables and result tables the module
// page reads, the module list, the write job that takes the whole module file into the addressed cards, and the
// prepare / send / commit commands that burn its image into their modules.
#include "vyxdevice/SimModules.h"

#include "vyxdevice/DeviceErrors.h"
#include "vyxdevice/SimManager.h"
#include "vyxdevice/SimOtherKinds.h"

#include <map>
#include <memory>
#include <tuple>

namespace vyx::detail {

namespace {

SimManager& M() { return SimManager::Instance(); }

// The largest 16-bit value, so the `uint16_t` card of a write job can carry it too. As an index it
// would always be out of range, so `Addressed` tests for it first.
constexpr int kAllCards = 0xFFFF;

// The trailer counts units of 4 bytes, and its byte length is cut to 8 bits: an image of 100 bytes
// with trailer 3 makes a file of 112, while trailer 64 adds 256 & 0xFF = 0.
uint32_t FileLength(const SimModuleProgram& p) {
  return p.imageLength + ((static_cast<uint32_t>(p.trailer) << 2) & 0xFF);
}

// The cards of a port of an online sending card (255: every port).
std::vector<SimReceiverCard*> CardsOn(int sender, int port) {
  // The order of the sending card's own list is kept, and the position in the result is the card
  // number used everywhere here. With receivers on ports 0, 1, 0, card 1 of port 0 is the third
  // receiver; through port 255 the same receiver is card 2.
  std::vector<SimReceiverCard*> out;
  if (SimSenderCard* s = OnlineSenderOf(sender))
    for (SimReceiverCard& c : s->receivers)
      if (port == 255 || c.port == port) out.push_back(&c);
  return out;
}

// An index outside the port's list gives an empty vector, which callers report as a failure.
std::vector<SimReceiverCard*> Addressed(int sender, int port, int card) {
  std::vector<SimReceiverCard*> cards = CardsOn(sender, port);
  if (card == kAllCards) return cards;
  if (card < 0 || card >= static_cast<int>(cards.size())) return {};
  return {cards[static_cast<size_t>(card)]};
}

// Records handed to callers stay valid until the next call for the same card rewrites them.
struct CardRecords {
  SModuleCardTable table{};
  // Backs `table.pEntries`, so it has to live as long as the table that was handed out.
  std::vector<SModuleEntry> entries;
  SModuleCardObject object{};
  std::vector<SModuleListEntry> listEntries;
  std::vector<SModuleListEntry*> listPointers;
  SModuleResultTable results{};
  std::vector<SModuleResult> resultRecords;
  // One list per position 0 to 7; `results` points into these lists, and they in turn point into
  // `resultRecords`.
  std::vector<SModuleResult*> resultPointers[8];
};

struct State {
  // Keyed by link, sender, port and card. Entries are never erased, so the address of a record
  // handed out stays good; only its contents change.
  std::map<std::tuple<int, int, int, int>, std::unique_ptr<CardRecords>> records;
  std::vector<SimModuleCall> calls;

  CardRecords& For(int sender, int port, int card) {
    auto& r = records[{M().CurrentLink(), sender, port, card}];
    if (!r) r = std::make_unique<CardRecords>();
    return *r;
  }
  // Callers stop on a negative code only; S_OK means that no rule matched.
  HRESULT Fault(SimModuleOp op, int sender) {
    SimMatch match{M().CurrentLink(), sender, SIM_TABLE_MODULE, static_cast<int>(op), -1};
    const FaultRule* f = M().TakeFault(FaultRule::Kind::Fail, match, true);
    return f ? f->code : S_OK;
  }
  // Hands the result back, so that one return statement both records the call and ends it.
  HRESULT Log(SimModuleCall call, HRESULT hr) {
    call.result = hr;
    calls.push_back(call);
    return hr;
  }
};

State& S() {
  static State state;
  return state;
}

// Prepare and send check the command against the file the write job left in each addressed card.
HRESULT Command(SimModuleOp op, int sender, int port, int card, SModuleCommand* c) {
  SimModuleCall call{op, sender, port, card};
  if (!c || !c->pPayload) return S().Log(call, E_FAIL);
  // The payload's first word is the flash address, the second the image length without the
  // trailer.
  call.flash = c->pPayload[0];
  call.length = c->pPayload[1];
  call.crc = c->nCrc;
  call.code = c->bCardCode;
  if (HRESULT f = S().Fault(op, sender); f < 0) return S().Log(call, f);
  std::vector<SimReceiverCard*> cards = Addressed(sender, port, card);
  if (cards.empty()) return S().Log(call, E_FAIL);
  // A card's stage is 0 after a write job, 1 once prepared, 2 once sent. Each command needs at
  // least the stage before its own, so a send without a prepare is refused, and a repeated prepare
  // takes a sent card back to 1.
  const int stage = op == SimModuleOp::Prepare ? 1 : 2;
  HRESULT hr = S_OK;
  for (SimReceiverCard* rc : cards) {
    const SimModuleProgram& p = rc->moduleProgram;
    const SimStoredImage& f = rc->modulePending;
    // The size test comes before the CRC, so the CRC never reads past the pending file. It covers
    // the image alone: with a 112-byte file and an image of 100, the last 12 bytes are left out.
    const bool matches = p.imageLength > 0 && call.length == p.imageLength && call.flash == p.flash &&
                         call.code == p.code && f.Size() >= call.length &&
                         Crc32Of(f.Data(), call.length) == call.crc;
    if (!matches || rc->moduleStage < stage - 1) {
      // A command to all cards skips those that don't match and still succeeds; only a command to
      // a single card reports the mismatch. Skipped cards keep their stage, and the commit passes
      // over them unless they are already at 2.
      if (card != kAllCards) hr = E_FAIL;
      continue;
    }
    rc->moduleStage = stage;
  }
  return S().Log(call, hr);
}

// The commit burns the sent image into every module of the cards that took both commands.
HRESULT CommitWrite(int sender, int port, SModuleInfoRequest* r) {
  SimModuleCall call{SimModuleOp::Commit, sender, port, kAllCards};
  if (HRESULT f = S().Fault(SimModuleOp::Commit, sender); f < 0) return S().Log(call, f);
  const int link = M().CurrentLink();
  std::vector<SimReceiverCard*> cards = CardsOn(sender, port);
  // Must be taken before the loop changes the first card, since `Commit` receives it as the
  // earlier state.
  std::optional<SimLink> before = M().Before(link);
  int committed = 0;
  // Cards that took the same file burn the same image: one copy of it for all their modules.
  SimStoredImage taken;
  // Only compared, never read through, because resetting `modulePending` below may release the
  // buffer.
  const std::vector<uint8_t>* takenFrom = nullptr;
  for (SimReceiverCard* rc : cards) {
    if (rc->moduleStage != 2) continue;
    ++committed;
    const uint32_t image = rc->moduleProgram.imageLength;
    // The length is compared as well, since one file can be split in two ways: 112 bytes are an
    // image of 100 with trailer 3 or one of 104 with trailer 2.
    if (takenFrom != rc->modulePending.bytes.get() || taken.length != image) {
      takenFrom = rc->modulePending.bytes.get();
      taken = SimStoredImage::Of(rc->modulePending.Data(), image, Crc32Of(rc->modulePending.Data(), image));
    }
    std::optional<SimVersion> tag = FindVersionTag(taken.Data(), taken.Size());
    rc->moduleResults.clear();
    for (SimLedModule& m : rc->modules) {
      // A failing module keeps its old image and version and gets a 0 in the results, yet its card
      // still counts as committed.
      if (!m.fails) {
        m.image = taken;
        if (tag) m.ver = *tag;
      }
      rc->moduleResults.push_back({static_cast<uint8_t>(m.group), static_cast<uint8_t>(m.position),
                                   static_cast<uint8_t>(m.fails ? 0 : 1)});
    }
    // The file is used up: another burn needs a new write job, then prepare and send again.
    rc->modulePending = {};
    rc->moduleStage = 0;
  }
  // The caller gets a flag, not a number; the count of cards goes into the log's `length`.
  r->nCount = committed > 0 ? 1 : 0;
  call.length = static_cast<uint32_t>(committed);
  M().Touch(FleetPart::Device, link, sender);
  return S().Log(call, M().Commit(link, std::move(before), committed > 0 ? S_OK : E_FAIL));
}

// The kind-1 list: one card object per card of the port with a list entry per module.
HRESULT ListCards(int sender, int port, SModuleInfoRequest* r) {
  SimModuleCall call{SimModuleOp::List, sender, port, kAllCards};
  r->nCount = 0;
  if (HRESULT f = S().Fault(SimModuleOp::List, sender); f < 0) return S().Log(call, f);
  std::vector<SimReceiverCard*> cards = CardsOn(sender, port);
  // Cards beyond the request's fixed array are left out without an error.
  const size_t n = std::min(cards.size(), std::size(r->cards));
  for (size_t i = 0; i < n; ++i) {
    CardRecords& rec = S().For(sender, port, static_cast<int>(i));
    // Sized in full before any address is taken, as later growth would move the entries under
    // `listPointers`.
    rec.listEntries.assign(cards[i]->modules.size(), SModuleListEntry{});
    rec.listPointers.clear();
    for (SModuleListEntry& e : rec.listEntries) {
      e.set8(SModuleListEntry::kPresent, 1);
      rec.listPointers.push_back(&e);
    }
    rec.object = {};
    rec.object.begin = rec.listPointers.data();
    rec.object.end = rec.listPointers.data() + rec.listPointers.size();
    r->cards[i] = &rec.object;
  }
  r->nCount = static_cast<uint32_t>(n);
  call.length = r->nCount;
  return S().Log(call, S_OK);
}

}  // namespace

int SimModuleCardCount(int sender, int port) { return static_cast<int>(CardsOn(sender, port).size()); }

// Null means there is no such card; a card without modules still gets a table, with count 0 and
// null entries.
SModuleCardTable* SimModuleTable(int sender, int port, int card) {
  std::vector<SimReceiverCard*> cards = CardsOn(sender, port);
  if (card < 0 || card >= static_cast<int>(cards.size())) return nullptr;
  CardRecords& rec = S().For(sender, port, card);
  rec.entries.assign(cards[static_cast<size_t>(card)]->modules.size(), SModuleEntry{});
  size_t i = 0;
  for (const SimLedModule& m : cards[static_cast<size_t>(card)]->modules) {
    SModuleEntry& e = rec.entries[i++];
    e.set8(SModuleEntry::kPresent, 1);
    e.set8(SModuleEntry::kConnector, static_cast<uint8_t>(m.connector));
    e.set8(SModuleEntry::kIndex, static_cast<uint8_t>(m.index));
    e.set8(SModuleEntry::kMajor, m.ver.major);
    e.set8(SModuleEntry::kMinor, m.ver.minor);
  }
  rec.table = {};
  rec.table.nCard = static_cast<uint32_t>(card);
  rec.table.pEntries = rec.entries.empty() ? nullptr : rec.entries.data();
  rec.table.nCount = static_cast<uint32_t>(rec.entries.size());
  return &rec.table;
}

SModuleResultTable* SimModuleResults(int sender, int port, int card) {
  std::vector<SimReceiverCard*> cards = CardsOn(sender, port);
  if (card < 0 || card >= static_cast<int>(cards.size())) return nullptr;
  const auto& results = cards[static_cast<size_t>(card)]->moduleResults;
  // Null until a commit has burned this card's modules, so callers can tell "no results yet" from
  // failed modules.
  if (results.empty()) return nullptr;
  CardRecords& rec = S().For(sender, port, card);
  rec.resultRecords.assign(results.size(), SModuleResult{});
  for (auto& v : rec.resultPointers) v.clear();
  for (size_t i = 0; i < results.size(); ++i) {
    SModuleResult& r = rec.resultRecords[i];
    r.set8(SModuleResult::kGroup, results[i][0]);
    r.set8(SModuleResult::kPosition, results[i][1]);
    r.set8(SModuleResult::kOk1, results[i][2]);
    r.set8(SModuleResult::kOk2, results[i][2]);
    // Positions wrap at 8: position 9 lands in list 1, while its record still says 9.
    rec.resultPointers[results[i][1] % 8].push_back(&r);
  }
  for (int p = 0; p < 8; ++p) {
    auto& v = rec.resultPointers[p];
    rec.results.positions[p] = {v.data(), v.data() + v.size(), v.data() + v.size()};
  }
  return &rec.results;
}

// Fills no buffer and ignores the card: it only tells whether the port has cards. It shares the
// fault rules of the list operation but isn't logged.
HRESULT SimReadModuleInfo(int sender, int port, int, BYTE*) {
  if (HRESULT f = S().Fault(SimModuleOp::List, sender); f < 0) return f;
  return CardsOn(sender, port).empty() ? E_FAIL : S_OK;
}

HRESULT SimCommitModuleWrite(int sender, int port, SModuleInfoRequest* r) {
  if (!r) return E_FAIL;
  if (r->bKind == 1) return ListCards(sender, port, r);
  if (r->bKind == 2) return CommitWrite(sender, port, r);
  return E_INVALIDARG;
}

HRESULT SimPrepareModuleWrite(int sender, int port, int card, SModuleCommand* c) {
  return Command(SimModuleOp::Prepare, sender, port, card, c);
}

HRESULT SimSendModuleData(int sender, int port, int card, SModuleCommand* c) {
  return Command(SimModuleOp::Send, sender, port, card, c);
}

// The job takes the whole module file (image and trailer) into each addressed card; its length, flash address and
// card code must be those of the card's module program.
HRESULT SimStartModuleWrite(int sender, int port, uint16_t card, SModuleWriteRequest* r) {
  SimModuleCall call{SimModuleOp::Write, sender, port, card};
  if (!r || !r->pData || r->nLength <= 0) return S().Log(call, E_FAIL);
  call.length = static_cast<uint32_t>(r->nLength);
  call.flash = r->nFlash;
  call.code = r->bCardCode;
  call.crc = Crc32Of(r->pData, call.length);
  // Tested before the fault rules, so a call refused as busy doesn't take one.
  if (M().JobRunning()) return S().Log(call, SIM_E_BUSY);
  if (HRESULT f = S().Fault(SimModuleOp::Write, sender); f < 0) return S().Log(call, f);
  SimSenderCard* s = OnlineSenderOf(sender);
  std::vector<SimReceiverCard*> cards = Addressed(sender, port, card);
  if (!s || cards.empty()) return S().Log(call, E_FAIL);
  for (SimReceiverCard* c : cards) {
    const SimModuleProgram& p = c->moduleProgram;
    // One card that differs refuses the whole job, before anything has been written to the others.
    if (p.imageLength == 0 || FileLength(p) != call.length || p.flash != call.flash || p.code != call.code)
      return S().Log(call, E_INVALIDARG);
  }
  Job job;
  job.op = SimJobOp::ModuleWrite;
  job.link = M().CurrentLink();
  job.data = r->pData;
  job.length = call.length;
  job.address = call.flash;
  // Captures the address, not the card pointers: the cards are looked up again when the job ends,
  // and a sending card that has gone offline by then gives ERR_WRITE.
  job.complete = [sender, port, card](Job& j, SimLink&) -> HRESULT {
    if (!j.data || Crc32Of(j.data, j.length) != j.crcAtStart) return ERR_WRITE;
    std::vector<SimReceiverCard*> targets = Addressed(sender, port, card);
    if (targets.empty()) return ERR_WRITE;
    for (SimReceiverCard* c : targets) {
      if (FileLength(c->moduleProgram) != j.length) return E_FAIL;
      c->modulePending = j.Image(j.crcAtStart);
      // A new file voids earlier commands, so prepare and send must both follow it.
      c->moduleStage = 0;
    }
    return S_OK;
  };
  SimMatch match{job.link, sender, SIM_TABLE_MODULE, static_cast<int>(SimModuleOp::Write), -1};
  job.changes = {FleetEntry{FleetPart::Device, job.link, sender}};
  return S().Log(call, M().StartKindJob(std::move(job), 0, s->rateBytesPerSec, s->setupMs, match));
}

HRESULT SimModulePortCards(int sender, int port, SPortCardListRequest* r) {
  // `nCount` works both ways: room for entries on the way in, entries filled on the way out. A
  // null array counts as no room.
  const uint32_t capacity = r->pEntries ? r->nCount : 0;
  r->nCount = 0;
  for (SimReceiverCard* c : CardsOn(sender, port)) {
    if (r->nCount >= capacity) break;
    const SimModuleProgram& p = c->moduleProgram;
    SPortCardEntry& e = r->pEntries[r->nCount++];
    e.clear();
    e.set8(SPortCardEntry::kValid, 1);
    e.set8(SPortCardEntry::kProgramKind, p.code);
    // Flash address and length are given in units of 256 bytes, low byte dropped: 0x012300 becomes
    // 0x0123.
    e.set16be(SPortCardEntry::kFlash, static_cast<uint16_t>(p.flash >> 8));
    e.set16be(SPortCardEntry::kLength, static_cast<uint16_t>(p.imageLength >> 8));
    e.set8(SPortCardEntry::kOddQuads, p.trailer);
  }
  return S_OK;
}

}  // namespace vyx::detail

namespace vyx::sim {
const std::vector<SimModuleCall>& ModuleCalls() { return detail::S().calls; }
}  // namespace vyx::sim
