// The simulated receiving cards: card table per port, card records, SDRAM and flash jobs whose commit command
// confirms a card (bit 0 of byte 188) when the CRC matches what it received, side files, resets and read-back.
#include "vyxdevice/SimReceivers.h"

#include "vyxdevice/DeviceErrors.h"
#include "vyxdevice/SimManager.h"
#include "win32/Clock.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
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
  std::vector<SimReceiverCommand> commands;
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
  if (!l || device < 0 || device >= static_cast<int>(l->devices.size())) return nullptr;
  return &l->devices[device];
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
  r.set32(R::kComplete, c.complete ? 1 : 0);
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

// Confirmations and reboots that are due by now; a confirmed SDRAM write reaches the flash then.
void Advance(int link) {
  SimLink* l = M().LinkAt(link);
  if (!l) return;
  const int64_t now = pf::NowMs();
  bool changed = false;
  for (SimSenderCard& d : l->devices)
    for (SimReceiverCard& c : d.receivers) {
      if (c.rebootUntilMs >= 0 && now >= c.rebootUntilMs) c.rebootUntilMs = -1;
      if (c.completeAtMs < 0 || now < c.completeAtMs) continue;
      c.completeAtMs = -1;
      c.complete = true;
      if (c.received) {
        if (c.receivedInSdram) c.images[c.receivedAddress] = *c.received;
        if (auto tag = FindVersionTag(c.received->bytes.data(), c.received->bytes.size())) {
          c.ver.major = tag->major;
          c.ver.minor = tag->minor;
        }
        c.received.reset();
      }
      changed = true;
    }
  if (changed) M().Changed(link);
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

uint32_t RateOf(SimLink* l, int device) {
  SimSenderCard* d = DeviceAt(l, device);
  return d ? d->rateBytesPerSec : 0;
}

HRESULT StartJob(int link, int device, int port, ESimReceiverJob kind, const BYTE* data, uint32_t length,
                 uint32_t address, uint32_t budgetMs, std::function<HRESULT(Job&, SimLink&)> complete) {
  Job job;
  job.op = SimJobOp::ReceiverJob;
  job.link = link;
  job.data = data;
  job.length = length;
  job.address = address;
  job.complete = std::move(complete);
  SimMatch match{link, device, SIM_TABLE_RECEIVER, kind, port};
  return M().StartKindJob(std::move(job), budgetMs, RateOf(M().LinkAt(link), device), 0, match);
}

// What a card keeps of a job's bytes; ERR_WRITE when they changed while the job ran.
HRESULT Received(const Job& job, SimStoredImage& out) {
  if (!job.data || job.length == 0) return E_FAIL;
  uint32_t crc = Crc32Of(job.data, job.length);
  if (crc != job.crcAtStart) return ERR_WRITE;
  out = SimStoredImage{crc, job.length, std::vector<uint8_t>(job.data, job.data + job.length)};
  return S_OK;
}

HRESULT StartProgramJob(int sender, int port, uint16_t cardPos, bool allCards, bool sdram, const BYTE* data,
                        int length, uint32_t address, uint32_t budgetMs) {
  int link = -1;
  SimLink* l = CurrentLink(&link);
  if (!data || length <= 0 || static_cast<uint32_t>(length) > kMaxImage || !DeviceAt(l, sender)) return E_FAIL;
  std::vector<CardRef> targets = WriteTargets(link, sender, port, cardPos, allCards);
  if (targets.empty()) return E_FAIL;
  const int64_t now = pf::NowMs();
  for (const CardRef& t : targets) {
    SimReceiverCard* c = CardOf(*l, t);
    if (Rebooting(*c, now)) return E_FAIL;
    c->complete = false;
    c->completeAtMs = -1;
  }
  auto complete = [targets, address, sdram](Job& job, SimLink& live) -> HRESULT {
    SimStoredImage image;
    HRESULT hr = Received(job, image);
    if (hr < 0) return hr;
    for (const CardRef& t : targets) {
      SimReceiverCard* c = CardOf(live, t);
      if (!c) return ERR_WRITE;
      bool known = address == c->flashAddr || address == 0 || ((c->backup || c->backupFlag) && address == c->backupAddr);
      if (!known) return ERR_ERASE;
    }
    for (const CardRef& t : targets) {
      SimReceiverCard* c = CardOf(live, t);
      c->received = image;
      c->receivedAddress = address;
      c->receivedInSdram = sdram;
      if (!sdram) c->images[address] = image;
    }
    return S_OK;
  };
  return StartJob(link, sender, port, sdram ? SRJ_SDRAM_WRITE : SRJ_FLASH_WRITE, data, static_cast<uint32_t>(length),
                  address, budgetMs, complete);
}

HRESULT StartFileJob(int sender, int port, int card, ESimReceiverJob kind, int fileKind, const BYTE* data, int length,
                     bool confirms) {
  int link = -1;
  SimLink* l = CurrentLink(&link);
  if (!data || length <= 0 || static_cast<uint32_t>(length) > kMaxImage || !DeviceAt(l, sender)) return E_FAIL;
  std::vector<CardRef> targets = FileTargets(link, sender, port, card);
  if (targets.empty()) return E_FAIL;
  if (confirms)
    for (const CardRef& t : targets) CardOf(*l, t)->complete = false;
  auto complete = [targets, fileKind, confirms](Job& job, SimLink& live) -> HRESULT {
    SimStoredImage image;
    HRESULT hr = Received(job, image);
    if (hr < 0) return hr;
    for (const CardRef& t : targets) {
      SimReceiverCard* c = CardOf(live, t);
      if (!c) return ERR_WRITE;
      c->sideFiles[fileKind] = image;
      if (confirms) c->complete = true;
    }
    return S_OK;
  };
  return StartJob(link, sender, port, kind, data, static_cast<uint32_t>(length), 0, 0, complete);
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
  if (it == c.images.end() || !buffer || length <= 0) return;
  std::memcpy(buffer, it->second.bytes.data(), std::min<size_t>(static_cast<size_t>(length), it->second.bytes.size()));
}

void Log(SimReceiverCommand::Kind kind, int sender, int port, int card, const SReceiverCommand* c) {
  SimReceiverCommand rec;
  rec.kind = kind;
  rec.sender = sender;
  rec.port = port;
  rec.card = card;
  if (c) {
    rec.cardCode = c->bKind;
    rec.value = c->nValue;
    if (c->pPayload) {
      rec.payload[0] = c->pPayload[0];
      rec.payload[1] = c->pPayload[1];
    }
  }
  rec.atMs = pf::NowMs();
  S().commands.push_back(std::move(rec));
}

// The cards a command reaches on the device's port (255: every port); empty when there is no such device.
std::vector<SimReceiverCard*> PortCards(SimLink* l, int sender, int port) {
  std::vector<SimReceiverCard*> out;
  if (SimSenderCard* d = DeviceAt(l, sender))
    for (int i : CardsOf(*d, port)) out.push_back(&d->receivers[i]);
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
  int GetModuleCount(int, int) override { return 0; }
  SModuleCardTable* GetModuleTable(int, int, int) override { return nullptr; }
  SModuleResultTable* GetModule(int, int, int) override { return nullptr; }
};

struct ReceiverChannelImpl final : IReceiverChannel {
  HRESULT ReadCardInfo(int sender, int port, SCardInfoRequest* r) override {
    if (!r) return E_FAIL;
    S().reads.push_back({sender, port, r->bKind, r->nCount});
    int link = -1;
    SimLink* l = CurrentLink(&link);
    r->nCount = 0;
    if (!l) return E_FAIL;
    Advance(link);
    const int64_t now = pf::NowMs();
    std::vector<std::pair<int, int>> cards;
    for (int dev = 0; dev < static_cast<int>(l->devices.size()); ++dev) {
      if (sender >= 0 && dev != sender) continue;
      for (int i : CardsOf(l->devices[dev], kAllPorts)) {
        // Cards reloading their program do not answer.
        if (Rebooting(l->devices[dev].receivers[i], now)) return E_FAIL;
        cards.emplace_back(dev, i);
      }
    }
    S().flat.clear();
    for (auto [dev, i] : cards) S().flat.push_back(RecordOf(link, dev, i));
    r->nCount = static_cast<uint32_t>(cards.size());
    if (r->bKind == 5) {
      SimSenderCard* d = DeviceAt(l, sender < 0 ? 0 : sender);
      std::vector<int> onPort = d ? CardsOf(*d, port) : std::vector<int>{};
      r->pReply = onPort.empty() ? nullptr : RecordOf(link, sender < 0 ? 0 : sender, onPort[0])->bytes.data();
    }
    return S_OK;
  }
  HRESULT BroadcastCommand(int sender, int port, int card, SReceiverCommand* c) override {
    Log(SimReceiverCommand::Kind::Broadcast, sender, port, card, c);
    int link = -1;
    SimLink* l = CurrentLink(&link);
    std::vector<SimReceiverCard*> cards = PortCards(l, sender, port);
    if (!c || cards.empty()) return E_FAIL;
    if (c->pPayload) S().armed[{link, sender}] = {c->pPayload[0], c->pPayload[1]};
    return S_OK;
  }
  HRESULT SendCommand(int sender, int port, int card, SReceiverCommand* c) override {
    Log(SimReceiverCommand::Kind::Send, sender, port, card, c);
    SimLink* l = CurrentLink();
    std::vector<SimReceiverCard*> cards = PortCards(l, sender, port);
    if (!c || cards.empty()) return E_FAIL;
    const int64_t now = pf::NowMs();
    // A card whose received bytes match the commit's CRC programs itself and confirms later; others never do.
    for (SimReceiverCard* rc : cards)
      if (rc->received && rc->received->crc == c->nValue && rc->completeAfterMs >= 0 && rc->completeAtMs < 0 &&
          !rc->complete)
        rc->completeAtMs = now + rc->completeAfterMs;
    return S_OK;
  }
  HRESULT SelectCards(int sender, int port, const BYTE* bitmap) override {
    SimReceiverCommand rec;
    rec.kind = SimReceiverCommand::Kind::Select;
    rec.sender = sender;
    rec.port = port;
    rec.atMs = pf::NowMs();
    if (bitmap) rec.bitmap.assign(bitmap, bitmap + 256);
    S().commands.push_back(rec);
    int link = -1;
    if (!bitmap || !DeviceAt(CurrentLink(&link), sender)) return E_FAIL;
    S().selections[{link, sender, port}] = rec.bitmap;
    return S_OK;
  }
  HRESULT ResetCards(int sender, int port, int card, int*) override {
    Log(SimReceiverCommand::Kind::Reset, sender, port, card, nullptr);
    std::vector<SimReceiverCard*> cards = PortCards(CurrentLink(), sender, port);
    if (cards.empty()) return E_FAIL;
    const int64_t now = pf::NowMs();
    for (SimReceiverCard* c : cards) c->rebootUntilMs = now + c->resetMs;
    return S_OK;
  }
  HRESULT ClearPacketCounters(int sender, int) override {
    SimLink* l = CurrentLink();
    if (!l) return E_FAIL;
    for (int dev = 0; dev < static_cast<int>(l->devices.size()); ++dev)
      if (sender < 0 || dev == sender)
        for (SimReceiverCard& c : l->devices[dev].receivers) c.packets = c.errors = 0;
    return S_OK;
  }
  HRESULT ReadModuleInfo(int, int, int, BYTE*) override { return E_FAIL; }
  HRESULT CommitModuleWrite(int, int, SModuleInfoRequest* r) override {
    if (r) r->nCount = 0;
    return E_FAIL;
  }
  HRESULT PrepareModuleWrite(int, int, int, int, int, SModuleCommand*) override { return E_FAIL; }
  HRESULT SendModuleData(int, int, int, int, int, SModuleCommand*) override { return E_FAIL; }
};

struct ReceiverTransferImpl final : IReceiverTransfer {
  HRESULT ReadPortCards(int sender, int port, SPortCardListRequest* r) override {
    if (!r) return E_FAIL;
    const uint32_t capacity = r->nCount;
    r->nCount = 0;
    int link = -1;
    SimSenderCard* d = DeviceAt(CurrentLink(&link), sender);
    if (!d) return E_FAIL;
    Advance(link);
    uint32_t n = 0;
    for (int i : CardsOf(*d, port)) {
      if (n >= capacity || !r->pEntries) break;
      FillEntry(d->receivers[i], r->pEntries[n++]);
    }
    r->nCount = n;
    return S_OK;
  }
  HRESULT StartSdramWrite(int sender, int port, uint16_t card, SRcvSdramWriteJob* j) override {
    if (!j) return E_FAIL;
    int link = -1;
    CurrentLink(&link);
    auto armed = S().armed.find({link, sender});
    uint32_t address = armed == S().armed.end() ? 0 : armed->second.first;
    return StartProgramJob(sender, port, card, j->bAllCards != 0, true, j->pData, j->nLength, address,
                           j->nBudgetMs > 0 ? static_cast<uint32_t>(j->nBudgetMs) : 0);
  }
  HRESULT StartFlashWrite(int sender, int port, uint16_t card, void* job) override {
    auto* j = static_cast<SRcvFlashWriteJob*>(job);
    if (!j) return E_FAIL;
    return StartProgramJob(sender, port, card, j->bAllCards != 0, false, j->pData, j->nLength, j->nAddress,
                           j->nBudgetMs > 0 ? static_cast<uint32_t>(j->nBudgetMs) : 0);
  }
  HRESULT StartSdramRead(int sender, int port, int index, SRcvReadJob* j) override {
    int link = -1;
    SimLink* l = CurrentLink(&link);
    if (!j || !j->pBuffer || j->nLength <= 0 || !ReadTarget(l, sender, port, index)) return E_FAIL;
    BYTE* buffer = j->pBuffer;
    int length = j->nLength;
    uint32_t address = j->nAddress;
    auto complete = [sender, port, index, buffer, length, address](Job&, SimLink& live) -> HRESULT {
      SimReceiverCard* c = ReadTarget(&live, sender, port, index);
      if (!c) return ERR_WRITE;
      CopyImage(*c, address, buffer, length);
      return S_OK;
    };
    return StartJob(link, sender, port, SRJ_SDRAM_READ, nullptr, static_cast<uint32_t>(length), address, 0, complete);
  }
  HRESULT StartFlashRead(int sender, int port, int index, SRcvFlashReadJob* j) override {
    SimReceiverCard* c = j && j->pBuffer && j->nLength > 0 ? ReadTarget(CurrentLink(), sender, port, index) : nullptr;
    if (!c) return E_FAIL;
    CopyImage(*c, j->nAddress, j->pBuffer, j->nLength);
    return S_OK;
  }
  HRESULT StartFileSend(int sender, int port, int card, SRcvFileJob* j) override {
    if (!j) return E_FAIL;
    return StartFileJob(sender, port, card, SRJ_FILE_SEND, kFontFile, j->pData, j->nLength, false);
  }
  HRESULT StartSmallFileSend(int sender, int port, int card, SRcvSmallFileJob* j) override {
    if (!j) return E_FAIL;
    return StartFileJob(sender, port, card, SRJ_SMALL_FILE, j->nStage, j->pData, j->nLength, true);
  }
  HRESULT StartSizedFileSend(int sender, int port, int card, SRcvSizedFileJob* j) override {
    if (!j) return E_FAIL;
    return StartFileJob(sender, port, card, SRJ_SIZED_FILE, j->nMode ? kLcdFontFile : kLogoFile, j->pData, j->nLength,
                        true);
  }
  HRESULT StartModuleWrite(int, int, uint16_t, int, int, SModuleWriteRequest*) override { return E_FAIL; }
};

ReceiverTableImpl g_table;
ReceiverChannelImpl g_channel;
ReceiverTransferImpl g_transfer;

}  // namespace

IReceiverTable* ReceiversHub::ReceiverTable() { return &g_table; }
IReceiverChannel* ReceiversHub::ReceiverChannel() { return &g_channel; }
IReceiverTransfer* ReceiversHub::ReceiverTransfer() { return &g_transfer; }
std::vector<SimCardInfoRead>& ReceiversHub::CardInfoReads() { return S().reads; }
std::vector<SimReceiverCommand>& ReceiversHub::Commands() { return S().commands; }

bool ReceiversHub::HasCard(int link, int sender, int port) {
  SimSenderCard* d = DeviceAt(M().LinkAt(link), sender);
  return d && !CardsOf(*d, port).empty();
}

void ReceiversHub::Reset() {
  State& s = S();
  s.reads.clear();
  s.commands.clear();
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

const std::vector<SimReceiverCommand>& ReceiverCommands() { return detail::Receivers().Commands(); }

SimReceiverCard* MutableReceiverCard(int link, int device, int port, int index) {
  SimSenderCard* d = detail::DeviceAt(detail::M().LinkAt(link), device);
  if (!d || index < 0) return nullptr;
  std::vector<int> cards = detail::CardsOf(*d, port);
  return index < static_cast<int>(cards.size()) ? &d->receivers[cards[index]] : nullptr;
}

const SimReceiverCard* ReceiverCard(int link, int device, int port, int index) {
  return MutableReceiverCard(link, device, port, index);
}

}  // namespace vyx::sim
