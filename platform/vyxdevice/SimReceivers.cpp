// The simulated receiving cards: card table per port, card records, SDRAM and flash jobs, the broadcast that checks
// what a card received against its CRC and length, the commit that burns it and confirms (bit 0 of byte 188), side
// files, resets and read-back. Writes, side files and SDRAM reads are jobs of the shared job engine (task 17); one
// that no fault holds up takes effect and ends as it starts (callers that do not poll see it done too).
#include "vyxdevice/SimReceivers.h"

#include "vyxdevice/DeviceErrors.h"
#include "vyxdevice/SimManager.h"
#include "vyxdevice/SimModules.h"
#include "win32/Clock.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

namespace vyx::detail {

namespace {

constexpr int kAllPorts = 255;
constexpr uint32_t kMaxImage = 16u << 20;
// Side-file kinds of the logo and the LCD font (the other side files keep their stage number).
constexpr int kFontFile = 20, kLogoFile = 200, kLcdFontFile = 201;

SimManager& M() { return SimManager::Instance(); }

bool TakesPositionRule(const SimReceiverCard& c) {
  return c.upgradable || (c.type == 4 && c.ver.major == 13 && (c.ver.minor == 19 || c.ver.minor == 20));
}

bool Rebooting(const SimReceiverCard& c, int64_t now) { return c.rebootUntilMs >= 0 && now < c.rebootUntilMs; }

// (device, index into its receivers) of one card.
using CardRef = std::pair<int, int>;

struct State {
  std::vector<SimCardInfoRead> reads;
  std::vector<SimReceiverCall> calls;
  std::map<std::tuple<int, int, int>, std::unique_ptr<SReceiverCardInfo>> records;  // (link, device, index)
  std::vector<const SReceiverCardInfo*> flat;  // the cards of the last card-information read
  std::map<std::tuple<int, int, int>, std::vector<uint8_t>> selections;  // (link, device, port)
  std::map<std::pair<int, int>, std::pair<uint32_t, uint32_t>> armed;    // (link, device): {address, length}
};

State& S() {
  static State s;
  return s;
}

SimLink* CurrentLink(int* index = nullptr) {
  M().EnsureLoaded();
  int link = M().CurrentLink();
  if (index) *index = link;
  return M().LinkAt(link);
}

SimSenderCard* DeviceAt(SimLink* l, int device) {
  // Behind a play box or the PC's network card, the holder device stands for its outputs.
  if (!l || (l->family == SimFamily::Sender && l->category == 4)) return nullptr;
  if (device < 0 || device >= static_cast<int>(l->devices.size()) || !l->devices[device].online) return nullptr;
  return &l->devices[device];
}

// Whether a call addresses every sending card: -1, 255, 0x0FFF and 0xFFFF do.
bool AllSenders(int sender) { return sender == -1 || sender == 255 || sender == 0x0FFF || sender == 0xFFFF; }

// The sending cards a call addresses: every one, or the one index.
std::vector<int> Senders(SimLink* l, int sender) {
  std::vector<int> out;
  const int n = l ? static_cast<int>(l->devices.size()) : 0;
  const bool all = AllSenders(sender);
  for (int d = 0; d < n; ++d)
    if ((all || d == sender) && DeviceAt(l, d)) out.push_back(d);
  return out;
}

HRESULT Log(SimReceiverCall call, HRESULT hr) {
  call.atMs = pf::NowMs();
  call.result = hr;
  S().calls.push_back(std::move(call));
  return hr;
}

// What the faults of an operation for this sending card (-1: every one) and port match.
SimMatch MatchOf(SimReceiverOp op, int sender, int port) {
  return SimMatch{M().CurrentLink(), AllSenders(sender) ? -1 : sender, SIM_TABLE_RECEIVER, static_cast<int>(op), port};
}

// An injected failure of this operation for this sending card and port, or 0.
HRESULT Fault(SimReceiverOp op, int sender, int port) {
  const FaultRule* f = M().TakeFault(FaultRule::Kind::Fail, MatchOf(op, sender, port), true);
  return f ? f->code : S_OK;
}

// Whether a confirmation is withheld from the cards of this sending card, for a job of `op` on `port` (or for any).
bool Withheld(int link, int device, SimReceiverOp op, int port) {
  auto withheld = [&](int kind, int sub) {
    return M().TakeFault(FaultRule::Kind::Withhold, SimMatch{link, device, SIM_TABLE_RECEIVER, kind, sub}, false);
  };
  return withheld(static_cast<int>(op), port) || withheld(-1, -1);
}

// The cards of a port (255: every port) in port order, then in chain order.
std::vector<int> CardsOf(const SimSenderCard& d, int port) {
  std::vector<int> out;
  for (int i = 0; i < static_cast<int>(d.receivers.size()); ++i)
    if (port == kAllPorts || d.receivers[i].port == port) out.push_back(i);
  std::stable_sort(out.begin(), out.end(), [&](int a, int b) { return d.receivers[a].port < d.receivers[b].port; });
  return out;
}

void FillRecord(const SimReceiverCard& c, SReceiverCardInfo& r) {
  using R = SReceiverCardInfo;
  r.clear();
  r.set8(R::kPort, static_cast<uint8_t>(c.port));
  r.set8(R::kPortAlt, static_cast<uint8_t>(c.port));
  r.set32(R::kType, c.type);
  r.set32(R::kMajor, c.ver.major);
  r.set32(R::kMinor, c.ver.minor);
  r.set8(R::kPlus, c.plusVariant ? 1 : 0);
  if (c.family >= 1 && c.family <= 3) r.set8(R::kFamily1 + static_cast<size_t>(c.family - 1), 1);
  r.set32(R::kPackets, c.packets);
  r.set32(R::kErrors, c.errors);
  r.set32(R::kComplete, c.confirmed ? 1 : 0);
  r.set8(R::kFontFlags, c.fontFlag ? 0x10 : 0);
  r.set8(R::kSdramPath, c.sdram ? 1 : 0);
  r.set8(R::kUpgradable, c.upgradable ? 1 : 0);
  const SimReceiverAddons& a = c.addons;
  uint8_t present = (a.grivo ? 1 : 0) | (a.lcd ? 2 : 0) | (a.arm ? 4 : 0) | (a.marvane ? 8 : 0) | (a.arm2 ? 16 : 0);
  r.set8(R::kAddons, present);
  auto put = [&](size_t at, const std::optional<SimVersion>& v) {
    if (!v) return;
    r.set8(at, v->major);
    r.set8(at + 1, v->minor);
  };
  put(R::kGrivoVer, a.grivo);
  put(R::kLcdVer, a.lcd);
  put(R::kArmVer, a.arm ? a.arm : a.arm2);  // the second ARM reports in the first one's bytes
  put(R::kMarvaneVer, a.marvane);
}

void FillEntry(const SimReceiverCard& c, SPortCardEntry& e) {
  using E = SPortCardEntry;
  e.clear();
  e.set8(E::kValid, c.valid ? 1 : 0);
  e.set8(E::kProgramKind, c.programKind);
  e.set8(E::kSdram, c.sdram ? 1 : 0);
  e.set8(E::kBackup, c.backup ? 1 : 0);
  e.set8(E::kBackupFlag, c.backupFlag);
  e.set8(E::kBackupAddr, c.backupAddr);
  e.set16be(E::kFlash, static_cast<uint16_t>(c.flashAddr >> 8));
  e.set16be(E::kLength, static_cast<uint16_t>(c.sizeCode >> 8));
  uint32_t odd = c.sizeCode & 0xFF;
  e.set8(E::kOddQuads, static_cast<uint8_t>(odd / 4));
  e.set8(E::kOddRest, static_cast<uint8_t>(odd % 4));
}

// A burnt image reaches the flash (over SDRAM) and names the version; the card confirms unless that is withheld
// from it or from the job that brought the image.
void Confirm(int link, int device, SimReceiverCard& c) {
  c.completeAtMs = -1;
  if (c.burning) {
    if (c.receivedInSdram) c.images[c.receivedAddress] = *c.burning;
    if (auto tag = FindVersionTag(c.burning->Data(), c.burning->Size())) {
      c.ver.major = tag->major;
      c.ver.minor = tag->minor;
    }
    c.burning.reset();
  }
  c.confirmed = !c.withheld &&
                !M().TakeFault(FaultRule::Kind::Withhold, SimMatch{link, device, SIM_TABLE_RECEIVER, -1, -1}, false);
  c.withheld = false;
}

// A change of the cards of these sending devices is kept only when the fleet file keeps it: else the link goes back
// to `before` and the write-failure code is the answer.
HRESULT Keep(int link, const std::set<int>& devices, std::optional<SimLink> before) {
  if (devices.empty()) return S_OK;
  for (int d : devices) M().Touch(FleetPart::Device, link, d);
  return M().Commit(link, std::move(before), S_OK);
}

// Confirmations and reboots that are due by now. A confirmation the fleet file cannot keep does not happen: the
// card goes on waiting to confirm.
void Advance(int link) {
  SimLink* l = M().LinkAt(link);
  if (!l) return;
  const int64_t now = pf::NowMs();
  bool due = false;
  for (SimSenderCard& d : l->devices)
    for (SimReceiverCard& c : d.receivers) {
      if (c.rebootUntilMs >= 0 && now >= c.rebootUntilMs) c.rebootUntilMs = -1;
      due = due || (c.completeAtMs >= 0 && now >= c.completeAtMs);
    }
  if (!due) return;
  std::optional<SimLink> before = M().Before(link);
  std::set<int> confirmed;
  for (SimSenderCard& d : l->devices)
    for (SimReceiverCard& c : d.receivers) {
      if (c.completeAtMs < 0 || now < c.completeAtMs) continue;
      const int device = static_cast<int>(&d - l->devices.data());
      Confirm(link, device, c);
      confirmed.insert(device);
    }
  Keep(link, confirmed, std::move(before));
}

SReceiverCardInfo* RecordOf(int link, int device, int index) {
  auto& slot = S().records[{link, device, index}];
  if (!slot) slot = std::make_unique<SReceiverCardInfo>();
  SimLink* l = M().LinkAt(link);
  if (SimSenderCard* d = DeviceAt(l, device); d && index < static_cast<int>(d->receivers.size()))
    FillRecord(d->receivers[index], *slot);
  else
    slot->clear();
  return slot.get();
}

// The cards a write job reaches: one card by its place among the port's upgradable cards, every card of the
// port(s), or those of the last selection of each port.
std::vector<CardRef> WriteTargets(int link, int device, int port, uint16_t cardPos, bool allCards) {
  std::vector<CardRef> out;
  SimSenderCard* d = DeviceAt(M().LinkAt(link), device);
  if (!d) return out;
  const std::vector<int> cards = CardsOf(*d, port);
  if (cardPos != 0xFFFF) {
    int place = 0;
    for (int i : cards) {
      if (!TakesPositionRule(d->receivers[i])) continue;
      if (place++ == cardPos) {
        out.emplace_back(device, i);
        break;
      }
    }
    return out;
  }
  std::map<int, int> onPort;  // running index on each port
  for (int i : cards) {
    int p = d->receivers[i].port;
    int n = onPort[p]++;
    if (allCards) {
      out.emplace_back(device, i);
      continue;
    }
    auto sel = S().selections.find({link, device, p});
    if (sel == S().selections.end() || n >= 2048) continue;
    if (sel->second[static_cast<size_t>(n / 8)] & (1u << (n % 8))) out.emplace_back(device, i);
  }
  return out;
}

// Side files reach one card (its index on the port) or, for -1 / 0xFFFF, every card of the port(s).
std::vector<CardRef> FileTargets(int link, int device, int port, int card) {
  std::vector<CardRef> out;
  SimSenderCard* d = DeviceAt(M().LinkAt(link), device);
  if (!d) return out;
  std::vector<int> cards = CardsOf(*d, port);
  if (card < 0 || card == 0xFFFF) {
    for (int i : cards) out.emplace_back(device, i);
  } else if (card < static_cast<int>(cards.size())) {
    out.emplace_back(device, cards[card]);
  }
  return out;
}

SimReceiverCard* CardOf(SimLink& l, const CardRef& r) {
  SimSenderCard* d = DeviceAt(&l, r.first);
  return d && r.second < static_cast<int>(d->receivers.size()) ? &d->receivers[r.second] : nullptr;
}


SimStoredImage ImageOf(const BYTE* data, uint32_t length) {
  return SimStoredImage::Of(data, length, Crc32Of(data, length));
}

// What every job start checks: its bytes, an injected failure, no job running, the target cards of each sending
// card addressed.
HRESULT Admit(SimReceiverCall& call, SimLink* l, const BYTE* data, int length, std::vector<CardRef>& targets,
              const std::function<std::vector<CardRef>(int)>& targetsOf) {
  if (!data || length <= 0 || static_cast<uint32_t>(length) > kMaxImage || Senders(l, call.sender).empty())
    return E_FAIL;
  call.length = static_cast<uint32_t>(length);
  call.crc = Crc32Of(data, call.length);
  if (HRESULT f = Fault(call.op, call.sender, call.port); f < 0) return f;
  if (M().JobRunning()) return SIM_E_BUSY;
  for (int dev : Senders(l, call.sender)) {
    std::vector<CardRef> own = targetsOf(dev);
    targets.insert(targets.end(), own.begin(), own.end());
  }
  return targets.empty() ? E_FAIL : S_OK;
}

// Starts a job of the call on the shared job engine; `take` is what completing it does to the cards, given the
// link. The job's device is the sending card it goes through: gone as the job starts, the cards are out of reach.
// A refused start is the call's answer; a hung job ends at its budget with the time-out code and takes nothing.
HRESULT RunJob(SimJobOp op, const SimReceiverCall& call, int link, uint32_t budgetMs,
               std::function<HRESULT(SimLink&)> take) {
  Job job;
  job.op = op;
  job.link = link;
  job.targets = Senders(M().LinkAt(link), call.sender);
  job.length = call.length;
  job.crc = call.crc;
  job.address = call.address;
  job.complete = [take = std::move(take)](Job&, SimLink& l) { return take(l); };
  job.changes.reserve(job.targets.size());
  for (int d : job.targets) job.changes.push_back(FleetEntry{FleetPart::Device, link, d});
  const HRESULT hr = M().StartKindJob(std::move(job), budgetMs, 0, 0, MatchOf(call.op, call.sender, call.port));
  if (hr >= 0) M().CompleteIfDue();
  return hr;
}

// The target cards as they are when a job completes; false when one is out of reach.
bool Reach(SimLink& l, const std::vector<CardRef>& targets, std::vector<SimReceiverCard*>& cards) {
  cards.clear();
  cards.reserve(targets.size());
  for (const CardRef& t : targets) {
    SimReceiverCard* c = CardOf(l, t);
    if (!c) return false;
    cards.push_back(c);
  }
  return true;
}

// A program job: checks as it starts, then the bytes into every target card when it completes.
HRESULT StartProgramJob(SimReceiverOp op, int sender, int port, uint16_t cardPos, bool allCards, int flags,
                        const BYTE* data, int length, uint32_t address, uint32_t budgetMs, int targetCount) {
  SimReceiverCall call{op, sender, port, cardPos};
  call.address = address;
  call.budgetMs = budgetMs;
  call.count = targetCount;
  int link = -1;
  SimLink* l = CurrentLink(&link);
  std::vector<CardRef> targets;
  HRESULT hr = Admit(call, l, data, length, targets,
                     [&](int dev) { return WriteTargets(link, dev, port, cardPos, allCards); });
  if (hr < 0) return Log(call, hr);
  const int64_t now = pf::NowMs();
  for (const CardRef& t : targets) {
    const SimReceiverCard* c = CardOf(*l, t);
    // A card takes its program whole, or its whole pages without the odd bytes; the second model's image (flags
    // 3) has a length of its own.
    const uint32_t whole = c->sizeCode & ~0xFFu;
    if (Rebooting(*c, now) || (flags != 3 && call.length != c->sizeCode && call.length != whole))
      return Log(call, E_FAIL);
    const bool known = address == c->flashAddr || address == 0 || ((c->backup || c->backupFlag) && address == c->backupAddr);
    if (!known) return Log(call, ERR_ERASE);
  }
  const bool sdram = op == SimReceiverOp::SdramWrite;
  // One copy of the bytes for every card of the job; a card written straight to flash has taken them only when
  // the fleet file keeps them. The second model (flags 3) programs its flash from the job itself: no broadcast
  // checks it, no commit follows.
  const bool selfBurning = flags == 3;
  auto take = [=, image = ImageOf(data, call.length)](SimLink& at) -> HRESULT {
    std::vector<SimReceiverCard*> cards;
    if (!Reach(at, targets, cards)) return ERR_WRITE;
    for (size_t i = 0; i < cards.size(); ++i) {
      SimReceiverCard* c = cards[i];
      c->received = image;
      c->receivedAddress = address;
      c->receivedInSdram = sdram;
      c->staged = false;
      c->confirmed = false;
      c->completeAtMs = -1;
      c->withheld = Withheld(link, targets[i].first, op, port);
      if (!sdram) c->images[address] = image;
      if (selfBurning) {
        c->burning = std::move(c->received);
        c->received.reset();
        Confirm(link, targets[i].first, *c);
      }
    }
    return S_OK;
  };
  return Log(call, RunJob(SimJobOp::ReceiverWrite, call, link, budgetMs, std::move(take)));
}

HRESULT StartFileJob(SimReceiverOp op, int sender, int port, int card, int fileKind, const BYTE* data, int length,
                     int count, bool confirms) {
  SimReceiverCall call{op, sender, port, card};
  call.count = count;
  int link = -1;
  SimLink* l = CurrentLink(&link);
  std::vector<CardRef> targets;
  HRESULT hr = Admit(call, l, data, length, targets, [&](int dev) { return FileTargets(link, dev, port, card); });
  if (hr < 0) return Log(call, hr);
  auto take = [=, image = ImageOf(data, call.length)](SimLink& at) -> HRESULT {
    std::vector<SimReceiverCard*> cards;
    if (!Reach(at, targets, cards)) return ERR_WRITE;
    for (size_t i = 0; i < cards.size(); ++i) {
      cards[i]->sideFiles[fileKind] = image;
      if (confirms) cards[i]->confirmed = !Withheld(link, targets[i].first, op, port);
    }
    return S_OK;
  };
  return Log(call, RunJob(SimJobOp::ReceiverFileWrite, call, link, 0, std::move(take)));
}

// The card a read-back addresses: its index on the port, or (port 0) its flat index over the device's cards.
SimReceiverCard* ReadTarget(SimLink* l, int sender, int port, int index) {
  SimSenderCard* d = DeviceAt(l, sender);
  if (!d || index < 0) return nullptr;
  std::vector<int> cards = CardsOf(*d, port);
  if (index < static_cast<int>(cards.size())) return &d->receivers[cards[index]];
  if (port != 0) return nullptr;
  cards = CardsOf(*d, kAllPorts);
  return index < static_cast<int>(cards.size()) ? &d->receivers[cards[index]] : nullptr;
}

void CopyImage(const SimReceiverCard& c, uint32_t address, BYTE* buffer, int length) {
  auto it = c.images.find(address);
  if (it == c.images.end() || !buffer || length <= 0 || it->second.Size() == 0) return;
  std::memcpy(buffer, it->second.Data(), std::min<size_t>(static_cast<size_t>(length), it->second.Size()));
}

SimReceiverCall CommandCall(SimReceiverOp op, int sender, int port, int card, const SReceiverCommand* c) {
  SimReceiverCall call{op, sender, port, card};
  if (c) {
    call.kind = c->bKind;
    call.crc = c->nValue;
    if (c->pPayload) {
      call.address = c->pPayload[0];
      call.length = c->pPayload[1];
    }
  }
  return call;
}

// The cards a command reaches on the device's port (255: every port); empty when there is no such device.
std::vector<std::pair<int, SimReceiverCard*>> PortCards(SimLink* l, int sender, int port) {
  std::vector<std::pair<int, SimReceiverCard*>> out;
  for (int d : Senders(l, sender))
    for (int i : CardsOf(l->devices[d], port)) out.emplace_back(d, &l->devices[d].receivers[i]);
  return out;
}

struct ReceiverTableImpl final : IReceiverTable {
  int GetCardCount() override { return static_cast<int>(S().flat.size()); }
  const BYTE* GetCard(int index) override {
    if (index < 0 || index >= static_cast<int>(S().flat.size())) return nullptr;
    return S().flat[static_cast<size_t>(index)]->bytes.data();
  }
  int GetPortCardCount(int sender, int port) override {
    SimSenderCard* d = DeviceAt(CurrentLink(), sender);
    return d ? static_cast<int>(CardsOf(*d, port).size()) : 0;
  }
  const BYTE* GetCardAt(int sender, int port, int i) override {
    int link = -1;
    SimSenderCard* d = DeviceAt(CurrentLink(&link), sender);
    if (!d || i < 0) return nullptr;
    std::vector<int> cards = CardsOf(*d, port);
    if (i >= static_cast<int>(cards.size())) return nullptr;
    auto it = S().records.find({link, sender, cards[i]});
    return (it != S().records.end() ? it->second.get() : RecordOf(link, sender, cards[i]))->bytes.data();
  }
  int GetModuleCount(int sender, int port) override { return SimModuleCardCount(sender, port); }
  SModuleCardTable* GetModuleTable(int sender, int port, int card) override {
    return SimModuleTable(sender, port, card);
  }
  SModuleResultTable* GetModule(int sender, int port, int card) override {
    return SimModuleResults(sender, port, card);
  }
};

struct ReceiverChannelImpl final : IReceiverChannel {
  HRESULT ReadCardInfo(int sender, int port, SCardInfoRequest* r) override {
    if (!r) return E_FAIL;
    S().reads.push_back({sender, port, r->bKind, r->nCount});
    SimReceiverCall call{SimReceiverOp::ReadCardInfo, sender, port};
    r->nCount = 0;
    if (HRESULT f = Fault(SimReceiverOp::ReadCardInfo, sender, port); f < 0) return Log(call, f);
    int link = -1;
    SimLink* l = CurrentLink(&link);
    if (!l) return Log(call, E_FAIL);
    Advance(link);
    const int64_t now = pf::NowMs();
    std::vector<std::pair<int, int>> cards;
    for (int dev : Senders(l, sender)) {
      for (int i : CardsOf(l->devices[dev], kAllPorts)) {
        // Cards reloading their program do not answer.
        if (Rebooting(l->devices[dev].receivers[i], now)) return Log(call, E_FAIL);
        cards.emplace_back(dev, i);
      }
    }
    S().flat.clear();
    for (auto [dev, i] : cards) S().flat.push_back(RecordOf(link, dev, i));
    r->nCount = static_cast<uint32_t>(cards.size());
    if (r->bKind == 5) {
      // The single-card information: the sending card's first card on the port.
      r->pReply = nullptr;
      const std::vector<int> senders = Senders(l, sender);
      const int dev = senders.empty() ? 0 : senders.front();
      SimSenderCard* d = DeviceAt(l, dev);
      std::vector<int> onPort = d ? CardsOf(*d, port) : std::vector<int>{};
      if (!onPort.empty()) r->pReply = RecordOf(link, dev, onPort[0])->bytes.data();
      r->nCount = onPort.empty() ? 0 : 1;
    }
    call.count = static_cast<int>(r->nCount);
    return Log(call, S_OK);
  }
  // The broadcast arms the cards with {address, length} and checks what a card received against its CRC and length.
  HRESULT BroadcastCommand(int sender, int port, int card, SReceiverCommand* c) override {
    SimReceiverCall call = CommandCall(SimReceiverOp::Broadcast, sender, port, card, c);
    if (!c || !c->pPayload) return Log(call, E_FAIL);
    if (HRESULT f = Fault(SimReceiverOp::Broadcast, sender, port); f < 0) return Log(call, f);
    int link = -1;
    SimLink* l = CurrentLink(&link);
    HRESULT hr = S_OK;
    int addressed = 0;
    for (auto [dev, rc] : PortCards(l, sender, port)) {
      if (rc->programKind != c->bKind) continue;
      ++addressed;
      S().armed[{link, dev}] = {call.address, call.length};
      if (!rc->received) continue;
      rc->staged = rc->received->crc == call.crc && rc->received->length == call.length && call.length > 0;
      if (!rc->staged) hr = E_FAIL;
    }
    return Log(call, addressed ? hr : E_FAIL);
  }
  // The commit burns what a broadcast checked; the card confirms `completeAfterMs` later. Cards holding nothing
  // (already burnt, or not targeted) take no part.
  HRESULT SendCommand(int sender, int port, int card, SReceiverCommand* c) override {
    SimReceiverCall call = CommandCall(SimReceiverOp::Send, sender, port, card, c);
    if (!c || !c->pPayload) return Log(call, E_FAIL);
    if (HRESULT f = Fault(SimReceiverOp::Send, sender, port); f < 0) return Log(call, f);
    int link = -1;
    SimLink* l = CurrentLink(&link);
    const int64_t now = pf::NowMs();
    HRESULT hr = S_OK;
    int addressed = 0;
    std::optional<SimLink> before = M().Before(link);
    std::set<int> confirmed;
    for (auto [dev, rc] : PortCards(l, sender, port)) {
      if (rc->programKind != c->bKind) continue;
      ++addressed;
      const bool matches = rc->received && rc->received->crc == call.crc && rc->received->length == call.length;
      if (rc->staged && matches) {
        rc->burning = std::move(*rc->received);
        rc->received.reset();
        rc->staged = false;
        if (rc->completeAfterMs == 0) {
          Confirm(link, dev, *rc);
          confirmed.insert(dev);
        } else if (rc->completeAfterMs > 0) {
          rc->completeAtMs = now + rc->completeAfterMs;
        }
      } else if (rc->received) {
        hr = E_FAIL;  // bytes no broadcast checked, or other bytes than the commit names
      }
    }
    if (!addressed) return Log(call, E_FAIL);
    const HRESULT kept = Keep(link, confirmed, std::move(before));
    return Log(call, kept < 0 ? kept : hr);
  }
  HRESULT SelectCards(int sender, int port, const BYTE* bitmap) override {
    SimReceiverCall call{SimReceiverOp::Select, sender, port};
    if (bitmap) call.bitmap.assign(bitmap, bitmap + 256);
    int link = -1;
    if (!bitmap || !DeviceAt(CurrentLink(&link), sender)) return Log(call, E_FAIL);
    if (HRESULT f = Fault(SimReceiverOp::Select, sender, port); f < 0) return Log(call, f);
    S().selections[{link, sender, port}] = call.bitmap;
    return Log(call, S_OK);
  }
  HRESULT ResetCards(int sender, int port, int card, int*) override {
    SimReceiverCall call{SimReceiverOp::Reset, sender, port, card};
    if (HRESULT f = Fault(SimReceiverOp::Reset, sender, port); f < 0) return Log(call, f);
    auto cards = PortCards(CurrentLink(), sender, port);
    if (cards.empty()) return Log(call, E_FAIL);
    const int64_t now = pf::NowMs();
    for (auto [dev, c] : cards) c->rebootUntilMs = now + c->resetMs;
    return Log(call, S_OK);
  }
  HRESULT ClearPacketCounters(int sender, int) override {
    SimLink* l = CurrentLink();
    if (!l) return E_FAIL;
    for (int dev : Senders(l, sender))
      for (SimReceiverCard& c : l->devices[dev].receivers) c.packets = c.errors = 0;
    return S_OK;
  }
  // The LED modules behind the cards (SimModules.cpp).
  HRESULT ReadModuleInfo(int sender, int port, int card, BYTE* buffer) override {
    return SimReadModuleInfo(sender, port, card, buffer);
  }
  HRESULT CommitModuleWrite(int sender, int port, SModuleInfoRequest* r) override {
    return SimCommitModuleWrite(sender, port, r);
  }
  HRESULT PrepareModuleWrite(int sender, int port, int card, int, int, SModuleCommand* c) override {
    return SimPrepareModuleWrite(sender, port, card, c);
  }
  HRESULT SendModuleData(int sender, int port, int card, int, int, SModuleCommand* c) override {
    return SimSendModuleData(sender, port, card, c);
  }
};

uint32_t Budget(int budgetMs) { return budgetMs > 0 ? static_cast<uint32_t>(budgetMs) : 0; }

struct ReceiverTransferImpl final : IReceiverTransfer {
  HRESULT ReadPortCards(int sender, int port, SPortCardListRequest* r) override {
    SimReceiverCall call{SimReceiverOp::ReadPortCards, sender, port};
    if (!r) return Log(call, E_FAIL);
    if (r->nKind == 3) return Log(call, SimModulePortCards(sender, port, r));
    const uint32_t capacity = r->pEntries ? r->nCount : 0;
    r->nCount = 0;
    if (HRESULT f = Fault(SimReceiverOp::ReadPortCards, sender, port); f < 0) return Log(call, f);
    int link = -1;
    SimSenderCard* d = DeviceAt(CurrentLink(&link), sender);
    if (!d) return Log(call, E_FAIL);
    Advance(link);
    uint32_t n = 0;
    for (int i : CardsOf(*d, port)) {
      if (n >= capacity) break;
      FillEntry(d->receivers[i], r->pEntries[n++]);
    }
    r->nCount = n;
    call.count = static_cast<int>(n);
    return Log(call, S_OK);
  }
  // The address is the one the broadcast before the job armed the cards with.
  HRESULT StartSdramWrite(int sender, int port, uint16_t card, SRcvSdramWriteJob* j) override {
    if (!j) return Log(SimReceiverCall{SimReceiverOp::SdramWrite, sender, port, card}, E_FAIL);
    int link = -1;
    CurrentLink(&link);
    auto armed = S().armed.find({link, sender});
    const uint32_t address = armed == S().armed.end() ? 0 : armed->second.first;
    return StartProgramJob(SimReceiverOp::SdramWrite, sender, port, card, j->bAllCards != 0, j->nFlags, j->pData,
                           j->nLength, address, Budget(j->nBudgetMs), j->nTargetCount);
  }
  HRESULT StartFlashWrite(int sender, int port, uint16_t card, void* job) override {
    auto* j = static_cast<SRcvFlashWriteJob*>(job);
    if (!j) return Log(SimReceiverCall{SimReceiverOp::FlashWrite, sender, port, card}, E_FAIL);
    return StartProgramJob(SimReceiverOp::FlashWrite, sender, port, card, j->bAllCards != 0, j->nFlags, j->pData,
                           j->nLength, j->nAddress, Budget(j->nBudgetMs), j->nTargetCount);
  }
  HRESULT StartSdramRead(int sender, int port, int index, SRcvReadJob* j) override {
    SimReceiverCall call{SimReceiverOp::SdramRead, sender, port, index};
    int link = -1;
    SimLink* l = CurrentLink(&link);
    SimReceiverCard* c = j && j->pBuffer && j->nLength > 0 ? ReadTarget(l, sender, port, index) : nullptr;
    if (!c) return Log(call, E_FAIL);
    call.address = j->nAddress;
    call.length = static_cast<uint32_t>(j->nLength);
    if (HRESULT f = Fault(SimReceiverOp::SdramRead, sender, port); f < 0) return Log(call, f);
    if (M().JobRunning()) return Log(call, SIM_E_BUSY);
    return Log(call, RunJob(SimJobOp::ReceiverRead, call, link, 0,
                            [sender, port, index, address = j->nAddress, buffer = j->pBuffer, length = j->nLength](
                                SimLink& at) -> HRESULT {
                              SimReceiverCard* card = ReadTarget(&at, sender, port, index);
                              if (!card) return ERR_WRITE;
                              CopyImage(*card, address, buffer, length);
                              return S_OK;
                            }));
  }
  HRESULT StartFlashRead(int sender, int port, int index, SRcvFlashReadJob* j) override {
    SimReceiverCall call{SimReceiverOp::FlashRead, sender, port, index};
    SimReceiverCard* c = j && j->pBuffer && j->nLength > 0 ? ReadTarget(CurrentLink(), sender, port, index) : nullptr;
    if (!c) return Log(call, E_FAIL);
    if (HRESULT f = Fault(SimReceiverOp::FlashRead, sender, port); f < 0) return Log(call, f);
    CopyImage(*c, j->nAddress, j->pBuffer, j->nLength);
    return Log(call, S_OK);
  }
  // The receiver font goes to every card of the port.
  HRESULT StartFileSend(int sender, int port, int card, SRcvFileJob* j) override {
    return StartFileJob(SimReceiverOp::FileSend, sender, port, card, kFontFile, j ? j->pData : nullptr,
                        j ? j->nLength : 0, j ? j->nCount : 0, false);
  }
  HRESULT StartSmallFileSend(int sender, int port, int card, SRcvSmallFileJob* j) override {
    return StartFileJob(SimReceiverOp::SmallFileSend, sender, port, card, j ? j->nStage : 0, j ? j->pData : nullptr,
                        j ? j->nLength : 0, j ? j->nCount : 0, true);
  }
  HRESULT StartSizedFileSend(int sender, int port, int card, SRcvSizedFileJob* j) override {
    return StartFileJob(SimReceiverOp::SizedFileSend, sender, port, card, j && j->nMode ? kLcdFontFile : kLogoFile,
                        j ? j->pData : nullptr, j ? j->nLength : 0, j ? j->nCount : 0, true);
  }
  HRESULT StartModuleWrite(int sender, int port, uint16_t card, int, int, SModuleWriteRequest* r) override {
    return SimStartModuleWrite(sender, port, card, r);
  }
};

ReceiverTableImpl g_table;
ReceiverChannelImpl g_channel;
ReceiverTransferImpl g_transfer;

}  // namespace

IReceiverTable* ReceiversHub::ReceiverTable() { return &g_table; }
IReceiverChannel* ReceiversHub::ReceiverChannel() { return &g_channel; }
IReceiverTransfer* ReceiversHub::ReceiverTransfer() { return &g_transfer; }
std::vector<SimCardInfoRead>& ReceiversHub::CardInfoReads() { return S().reads; }
std::vector<SimReceiverCall>& ReceiversHub::Calls() { return S().calls; }

bool ReceiversHub::HasCard(int link, int sender, int port) { return !PortCards(M().LinkAt(link), sender, port).empty(); }

void ReceiversHub::Reset() {
  State& s = S();
  s.reads.clear();
  s.calls.clear();
  s.flat.clear();
  s.records.clear();
  s.selections.clear();
  s.armed.clear();
}

ReceiversHub& Receivers() {
  static ReceiversHub hub;
  return hub;
}

}  // namespace vyx::detail

namespace vyx::sim {

const std::vector<SimReceiverCall>& ReceiverCalls() { return detail::Receivers().Calls(); }

namespace {
SimReceiverCard* FindReceiverCard(int link, int device, int port, int index) {
  SimSenderCard* d = detail::DeviceAt(detail::M().LinkAt(link), device);
  if (!d || index < 0) return nullptr;
  std::vector<int> cards = detail::CardsOf(*d, port);
  return index < static_cast<int>(cards.size()) ? &d->receivers[cards[index]] : nullptr;
}
}  // namespace

SimReceiverCard* MutableReceiverCard(int link, int device, int port, int index) {
  SimReceiverCard* card = FindReceiverCard(link, device, port, index);
  if (card) detail::M().Touch(detail::FleetPart::Device, link, device);  // the next write-back keeps what changes
  return card;
}

const SimReceiverCard* ReceiverCard(int link, int device, int port, int index) {
  return FindReceiverCard(link, device, port, index);
}

}  // namespace vyx::sim
