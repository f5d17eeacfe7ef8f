// The receiving cards of the current link: the port-card list, the card records, the SDRAM job that a broadcast
// checks and a send command burns, the card-information reply and the font file.
#include "vyxdevice/SimReceivers.h"

#include "vyxdevice/SimManager.h"
#include "vyxdevice/SimModules.h"
#include "win32/Clock.h"

#include <memory>

namespace vyx::detail {

namespace {

SimManager& M() { return SimManager::Instance(); }

// The sending cards a call addresses: all of them for -1, 255, 0x0FFF (every card) and 0xFFFF, else the one index.
std::vector<int> Senders(const SimLink& l, int sender) {
  std::vector<int> out;
  const int n = static_cast<int>(l.devices.size());
  if (sender == -1 || sender == 255 || sender == 0x0FFF || sender == 0xFFFF) {
    for (int i = 0; i < n; ++i) out.push_back(i);
  } else if (sender >= 0 && sender < n) {
    out.push_back(sender);
  }
  return out;
}

std::vector<SimReceiverCard*> CardsOf(SimLink& l, int sender, int port) {
  std::vector<SimReceiverCard*> cards;
  for (int d : Senders(l, sender)) {
    if (!l.devices[d].online) continue;
    for (SimReceiverCard& c : l.devices[d].receivers)
      if (port < 0 || c.port == port) cards.push_back(&c);
  }
  return cards;
}

void FillCard(const SimReceiverCard& c, SReceiverCardInfo& r) {
  r.clear();
  r.set8(SReceiverCardInfo::kPort, static_cast<uint8_t>(c.port));
  r.set8(SReceiverCardInfo::kType, c.type);
  r.set32(SReceiverCardInfo::kMajor, c.ver.major);
  r.set32(SReceiverCardInfo::kMinor, c.ver.minor);
  r.set32(SReceiverCardInfo::kComplete, c.confirmed ? 1u : 0u);
}

// Records handed to callers stay where they are; a refresh rewrites them in place.
class CardRecords {
 public:
  const BYTE* At(size_t i, const SimReceiverCard& c) {
    while (m_records.size() <= i) m_records.push_back(std::make_unique<SReceiverCardInfo>());
    FillCard(c, *m_records[i]);
    return m_records[i]->bytes.data();
  }

 private:
  std::vector<std::unique_ptr<SReceiverCardInfo>> m_records;
};

struct Calls {
  std::vector<SimReceiverCall> log;
  std::vector<SimCardInfoRead> reads;
  CardRecords records;

  // An injected failure of this operation for this sending card, or 0.
  HRESULT Fault(SimReceiverOp op, int sender) {
    SimMatch match{M().CurrentLink(), sender, SIM_TABLE_RECEIVER, static_cast<int>(op), -1};
    const FaultRule* f = M().TakeFault(FaultRule::Kind::Fail, match, true);
    return f ? f->code : S_OK;
  }
  HRESULT Log(SimReceiverCall call, HRESULT hr) {
    call.atMs = pf::NowMs();
    call.result = hr;
    log.push_back(call);
    return hr;
  }
};

Calls& State() {
  static Calls calls;
  return calls;
}

SimLink* CurrentSenderLink() {
  SimLink* l = M().LinkAt(M().CurrentLink());
  return l && l->family != SimFamily::PlayBox && l->category != 4 ? l : nullptr;
}

struct ReceiverTableImpl final : IReceiverTable {
  int GetCardCount() override {
    SimLink* l = CurrentSenderLink();
    return l ? static_cast<int>(CardsOf(*l, -1, -1).size()) : 0;
  }
  const BYTE* GetCard(int index) override {
    SimLink* l = CurrentSenderLink();
    if (!l || index < 0) return nullptr;
    auto cards = CardsOf(*l, -1, -1);
    return index < static_cast<int>(cards.size()) ? State().records.At(index, *cards[index]) : nullptr;
  }
  int GetPortCardCount(int sender, int port) override {
    SimLink* l = CurrentSenderLink();
    return l ? static_cast<int>(CardsOf(*l, sender, port).size()) : 0;
  }
  const BYTE* GetCardAt(int sender, int port, int i) override {
    SimLink* l = CurrentSenderLink();
    if (!l || i < 0) return nullptr;
    auto cards = CardsOf(*l, sender, port);
    return i < static_cast<int>(cards.size()) ? State().records.At(static_cast<size_t>(i), *cards[i]) : nullptr;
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
    State().reads.push_back({sender, port, r->bKind, r->nCount});
    SimReceiverCall call{SimReceiverOp::ReadCardInfo, sender, port};
    if (HRESULT f = State().Fault(SimReceiverOp::ReadCardInfo, sender); f < 0) return State().Log(call, f);
    r->nCount = 0;
    r->pReply = nullptr;
    SimLink* l = CurrentSenderLink();
    // Only the single-card information (kind 5) is answered; the card is the sender's first on the port.
    if (l && r->bKind == 5) {
      auto cards = CardsOf(*l, sender == 0xFFFF ? 0 : sender, port);
      if (!cards.empty()) {
        r->pReply = State().records.At(0, *cards[0]);
        r->nCount = 1;
      }
    }
    call.count = static_cast<int>(r->nCount);
    return State().Log(call, S_OK);
  }
  // The broadcast checks the SDRAM image of each addressed card against the command's CRC and length.
  HRESULT BroadcastCommand(int sender, int port, int card, SReceiverCommand* c) override {
    return Command(SimReceiverOp::Broadcast, sender, port, card, c);
  }
  // The send burns the checked image into the card.
  HRESULT SendCommand(int sender, int port, int card, SReceiverCommand* c) override {
    return Command(SimReceiverOp::Send, sender, port, card, c);
  }
  HRESULT SelectCards(int, int, const BYTE*) override { return S_OK; }
  HRESULT ResetCards(int, int, int, int*) override { return E_FAIL; }
  HRESULT ClearPacketCounters(int, int) override { return S_OK; }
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

 private:
  static HRESULT Command(SimReceiverOp op, int sender, int port, int card, SReceiverCommand* c) {
    SimReceiverCall call{op, sender, port, card};
    if (!c || !c->pPayload) return State().Log(call, E_FAIL);
    call.kind = c->bKind;
    call.crc = c->nValue;
    call.length = c->pPayload[1];
    if (HRESULT f = State().Fault(op, sender); f < 0) return State().Log(call, f);
    const int link = M().CurrentLink();
    SimLink* l = CurrentSenderLink();
    if (!l) return State().Log(call, E_FAIL);
    std::optional<SimLink> before = M().Before(link);
    int addressed = 0;
    HRESULT hr = S_OK;
    for (int d : Senders(*l, sender)) {
      for (SimReceiverCard& rc : l->devices[d].receivers) {
        if (rc.port != port || rc.programKind != c->bKind || !l->devices[d].online) continue;
        ++addressed;
        const bool matches = rc.pending.length == call.length && rc.pending.crc == call.crc && call.length > 0;
        if (op == SimReceiverOp::Broadcast) {
          rc.staged = matches;
          if (!matches) hr = E_FAIL;
          continue;
        }
        if (!rc.staged || !matches) {
          hr = E_FAIL;
          continue;
        }
        if (auto tag = FindVersionTag(rc.pending.bytes.data(), rc.pending.bytes.size())) rc.ver = *tag;
        rc.image = std::move(rc.pending);
        rc.pending = {};
        rc.staged = false;
        SimMatch match{link, d, SIM_TABLE_RECEIVER, -1, -1};
        rc.confirmed = !M().TakeFault(FaultRule::Kind::Withhold, match, false);
      }
    }
    if (addressed == 0) hr = E_FAIL;
    if (op == SimReceiverOp::Send) hr = M().Commit(link, std::move(before), hr);
    return State().Log(call, hr);
  }
};

struct ReceiverTransferImpl final : IReceiverTransfer {
  HRESULT ReadPortCards(int sender, int port, SPortCardListRequest* r) override {
    SimReceiverCall call{SimReceiverOp::ReadPortCards, sender, port};
    if (!r) return State().Log(call, E_FAIL);
    if (r->nKind == 3) return State().Log(call, SimModulePortCards(sender, port, r));
    const uint32_t capacity = r->pEntries ? r->nCount : 0;
    r->nCount = 0;
    if (HRESULT f = State().Fault(SimReceiverOp::ReadPortCards, sender); f < 0) return State().Log(call, f);
    SimLink* l = CurrentSenderLink();
    if (!l) return State().Log(call, E_FAIL);
    for (SimReceiverCard* c : CardsOf(*l, sender, port)) {
      if (r->nCount >= capacity) break;
      SPortCardEntry& e = r->pEntries[r->nCount++];
      e.clear();
      e.set8(SPortCardEntry::kValid, 1);
      e.set8(SPortCardEntry::kProgramKind, c->programKind);
      // Size = byte 22 x 65536 + byte 23 x 256 + byte 24 x 4.
      e.set16be(SPortCardEntry::kLength, static_cast<uint16_t>(c->programSize >> 8));
      e.set8(SPortCardEntry::kOddQuads, static_cast<uint8_t>((c->programSize & 0xFF) / 4));
    }
    call.count = static_cast<int>(r->nCount);
    return State().Log(call, S_OK);
  }
  // Takes the image into the SDRAM of every card on the port at once; the commands that follow decide.
  HRESULT StartSdramWrite(int sender, int port, uint16_t card, SRcvSdramWriteJob* job) override {
    SimReceiverCall call{SimReceiverOp::SdramWrite, sender, port, card};
    std::vector<SimReceiverCard*> cards;
    if (HRESULT hr = TakeJob(call, job ? job->pData : nullptr, job ? job->nLength : 0,
                             job ? job->nTargetCount : 0, cards);
        hr < 0)
      return State().Log(call, hr);
    for (SimReceiverCard* c : cards)
      if (c->programSize != call.length) return State().Log(call, E_FAIL);
    for (SimReceiverCard* c : cards) {
      c->pending = SimStoredImage{call.crc, call.length, std::vector<uint8_t>(job->pData, job->pData + call.length)};
      c->staged = false;
      // Until the send command burns it, the card has not taken a write.
      c->confirmed = false;
    }
    return State().Log(call, S_OK);
  }
  HRESULT StartFlashWrite(int, int, uint16_t, void*) override { return E_FAIL; }
  HRESULT StartSdramRead(int, int, int, SRcvReadJob*) override { return E_FAIL; }
  HRESULT StartFlashRead(int, int, int, SRcvFlashReadJob*) override { return E_FAIL; }
  // The font file goes to every card of the addressed sending cards' port.
  HRESULT StartFileSend(int sender, int port, int card, SRcvFileJob* job) override {
    SimReceiverCall call{SimReceiverOp::FileSend, sender, port, card};
    std::vector<SimReceiverCard*> cards;
    if (HRESULT hr = TakeJob(call, job ? job->pData : nullptr, job ? job->nLength : 0, job ? job->nCount : 0, cards);
        hr < 0)
      return State().Log(call, hr);
    const int link = M().CurrentLink();
    std::optional<SimLink> before = M().Before(link);
    for (SimReceiverCard* c : cards) c->font = SimStoredImage{call.crc, call.length, {}};
    return State().Log(call, M().Commit(link, std::move(before), S_OK));
  }
  HRESULT StartSmallFileSend(int, int, int, SRcvSmallFileJob*) override { return E_FAIL; }

 private:
  // A job's data, length and count into the call; the cards of the addressed port, or why there are none.
  static HRESULT TakeJob(SimReceiverCall& call, const BYTE* data, int length, int count,
                         std::vector<SimReceiverCard*>& cards) {
    if (!data || length <= 0) return E_FAIL;
    call.length = static_cast<uint32_t>(length);
    call.crc = Crc32Of(data, call.length);
    call.count = count;
    if (HRESULT f = State().Fault(call.op, call.sender); f < 0) return f;
    SimLink* l = CurrentSenderLink();
    if (l) cards = CardsOf(*l, call.sender, call.port);
    return cards.empty() ? E_FAIL : S_OK;
  }

 public:
  HRESULT StartSizedFileSend(int, int, int, SRcvSizedFileJob*) override { return E_FAIL; }
  HRESULT StartModuleWrite(int sender, int port, uint16_t card, int, int, SModuleWriteRequest* r) override {
    return SimStartModuleWrite(sender, port, card, r);
  }
};

ReceiverTableImpl g_table;
ReceiverChannelImpl g_channel;
ReceiverTransferImpl g_transfer;

}  // namespace

IReceiverTable* SimReceiverTable() { return &g_table; }
IReceiverChannel* SimReceiverChannel() { return &g_channel; }
IReceiverTransfer* SimReceiverTransfer() { return &g_transfer; }
std::vector<SimCardInfoRead>& SimCardInfoReadLog() { return State().reads; }
std::vector<SimReceiverCall>& SimReceiverCallLog() { return State().log; }

bool SimHasReceiver(int link, int sender, int port) {
  SimLink* l = M().LinkAt(link);
  return l && l->family != SimFamily::PlayBox && l->category != 4 && !CardsOf(*l, sender, port).empty();
}

}  // namespace vyx::detail
