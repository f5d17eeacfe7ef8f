// Multi-function cards on the ports of a sending card: their records, the FPGA and ARM write jobs, the commits.
#include "vyxdevice/DeviceErrors.h"
#include "vyxdevice/SimManager.h"
#include "vyxdevice/SimOtherKinds.h"
#include "vyxdevice/WriteRequests.h"

#include <algorithm>
#include <map>
#include <memory>

namespace vyx::detail {

namespace {

constexpr int kImageFpga = 0, kImageArm = 1, kImageClosing = 2;
constexpr uint32_t kModeFpgaWrite = 0, kModeFpgaCommit = 2, kModeArmWrite = 16, kModeArmCommit = 17, kModeClosing = 50;
constexpr uint32_t kArmLength = 51200, kArmShortLength = 50176, kClosingLength = 256;
constexpr BYTE kClosingMark = 0x77;

bool HasFault(const SimFunctionCard& card, const char* fault) {
  return std::find(card.faults.begin(), card.faults.end(), fault) != card.faults.end();
}


// The cards of one port in their cascade order.
std::vector<SimFunctionCard*> CardsOn(SimSenderCard& sender, int port) {
  std::vector<SimFunctionCard*> cards;
  for (SimFunctionCard& c : sender.funCards)
    if (c.port == port) cards.push_back(&c);
  return cards;
}

// The cards a write or commit addresses: one, or every card of the port for -1; empty when the card is not there.
std::vector<SimFunctionCard*> Addressed(SimSenderCard& sender, int port, int card) {
  std::vector<SimFunctionCard*> cards = CardsOn(sender, port);
  if (card == -1) return cards;
  if (card < 0 || card >= static_cast<int>(cards.size())) return {};
  return {cards[static_cast<size_t>(card)]};
}

void FillCard(const SimFunctionCard& c, SFunctionCardInfo& r) {
  r.clear();
  if (!c.full) {
    r.set8(SFunctionCardInfo::kShortFpgaMajor, c.fpgaVer.major);
    r.set8(SFunctionCardInfo::kShortFpgaMinor, c.fpgaVer.minor);
    return;
  }
  r.set8(SFunctionCardInfo::kFpgaMajor, c.fpgaVer.major);
  r.set8(SFunctionCardInfo::kFpgaMinor, c.fpgaVer.minor);
  r.set8(SFunctionCardInfo::kArmMajor, c.armVer.major);
  r.set8(SFunctionCardInfo::kArmMinor, c.armVer.minor);
  r.set16(SFunctionCardInfo::kParamWord, c.paramWord);
  r.set16(SFunctionCardInfo::kLengthUnits, c.lengthUnits);
  r.set8(SFunctionCardInfo::kTrailer, c.trailer);
  r.set8(SFunctionCardInfo::kParamFlag, c.paramFlag ? 1 : 0);
  r.set8(SFunctionCardInfo::kFullRecord, 1);
}

uint16_t UnitsOf(const SimFunctionCard& c) { return c.full ? c.lengthUnits : 768; }
uint8_t TrailerOf(const SimFunctionCard& c) { return c.full ? c.trailer : 0; }

// The image length a card takes for a kind of write.
uint32_t ExpectedLength(const SimFunctionCard& c, int image) {
  switch (image) {
    case kImageFpga: return 256u * UnitsOf(c);
    case kImageArm: return (c.paramFlag ? kArmShortLength : kArmLength) - 4u * TrailerOf(c);
    default: return kClosingLength;
  }
}

struct Key {
  int sender, port;
  bool operator<(const Key& o) const { return sender != o.sender ? sender < o.sender : port < o.port; }
};

struct ChannelImpl final : IFunctionCardChannel {
  std::map<Key, std::vector<std::unique_ptr<SFunctionCardInfo>>> tables;
  std::vector<BYTE> buffer;  // the library's reply buffer, owned here

  HRESULT ReadCards(int sender, int port, int start, BYTE** out) override {
    if (out) *out = nullptr;
    SimSenderCard* s = OnlineSenderOf(sender);
    if (!s || start < 0) return E_FAIL;
    std::vector<SimFunctionCard*> cards = CardsOn(*s, port);
    if (start >= static_cast<int>(cards.size())) return E_FAIL;
    if (HasFault(*cards[static_cast<size_t>(start)], "read")) return E_FAIL;
    auto& table = tables[Key{sender, port}];
    table.resize(static_cast<size_t>(start));
    // Each read answers the cards up to the first short record or the first that does not answer.
    for (size_t i = static_cast<size_t>(start); i < cards.size(); ++i) {
      if (HasFault(*cards[i], "read")) break;
      auto rec = std::make_unique<SFunctionCardInfo>();
      FillCard(*cards[i], *rec);
      table.push_back(std::move(rec));
      if (!cards[i]->full) break;
    }
    buffer.assign(table.back()->bytes.begin(), table.back()->bytes.end());
    if (out) *out = buffer.data();
    return S_OK;
  }
};

ChannelImpl g_channel;

struct TableImpl final : IFunctionCardTable {
  const BYTE* GetCard(int sender, int port, int i) override {
    auto it = g_channel.tables.find(Key{sender, port});
    if (it == g_channel.tables.end() || i < 0 || i >= static_cast<int>(it->second.size())) return nullptr;
    return it->second[static_cast<size_t>(i)]->bytes.data();
  }
};

TableImpl g_table;

struct TransferImpl final : IFunctionCardTransfer {
  std::vector<SimFunCardCommit> commits;

  HRESULT StartWrite(int sender, int port, int card, SFunctionCardWriteRequest* r, SimJobOp op) {
    SimManager& m = SimManager::Instance();
    if (m.JobRunning()) return SIM_E_BUSY;
    SimSenderCard* s = OnlineSenderOf(sender);
    if (!s || !r) return E_FAIL;
    std::vector<SimFunctionCard*> cards = Addressed(*s, port, card);
    if (cards.empty()) return E_FAIL;
    int image = op == SimJobOp::FunCardFpgaWrite ? kImageFpga : r->nMode == kModeClosing ? kImageClosing : kImageArm;
    if (op == SimJobOp::FunCardFpgaWrite && (r->nMode & 0xFF) != kModeFpgaWrite) return E_INVALIDARG;
    if (op == SimJobOp::FunCardArmWrite && r->nMode != kModeArmWrite && r->nMode != kModeClosing) return E_INVALIDARG;
    Job job;
    job.op = op;
    job.link = m.CurrentLink();
    job.data = r->pData;
    job.length = r->nLength;
    job.programKind = image;
    // The request's weight is the share of the run this job's progress stands for (0: the whole run).
    if (r->fWeight > 0.0f && r->fWeight <= 1.0f) job.progressShare = r->fWeight;
    job.complete = [sender, port, card, image](Job& j, SimLink&) -> HRESULT {
      SimSenderCard* s2 = OnlineSenderOf(sender);
      if (!s2 || !j.data || j.length == 0) return E_FAIL;
      uint32_t crc = Crc32Of(j.data, j.length);
      if (crc != j.crcAtStart) return ERR_WRITE;
      std::vector<SimFunctionCard*> targets = Addressed(*s2, port, card);
      if (targets.empty()) return ERR_WRITE;
      static const char* kFaults[] = {"fpgaWrite", "armWrite", "closing"};
      for (SimFunctionCard* c : targets) {
        if (HasFault(*c, kFaults[image])) return ERR_WRITE;
        if (j.length != ExpectedLength(*c, image)) return E_FAIL;
        if (image == kImageClosing) {
          if (j.data[0] != kClosingMark) return E_FAIL;
          // The closing block starts the accepted ARM program.
          auto w = c->written.find(-kImageArm);
          if (w == c->written.end()) return ERR_SOLIDIFY;
          if (auto tag = FindVersionTag(w->second.Data(), w->second.Size())) c->armVer = *tag;
          c->images[kImageArm] = std::move(w->second);
          c->written.erase(w);
          continue;
        }
        c->images.erase(image);
        c->written[image] = j.Image(crc);
      }
      return S_OK;
    };
    SimMatch match{job.link, card, SIM_TABLE_FUNCARD, image, -1};
    job.changes = {FleetEntry{FleetPart::Device, job.link, sender}};
    return m.StartKindJob(std::move(job), 0, s->rateBytesPerSec, s->setupMs, match);
  }

  HRESULT StartFpgaWrite(int sender, int port, int card, SFunctionCardWriteRequest* r) override {
    return StartWrite(sender, port, card, r, SimJobOp::FunCardFpgaWrite);
  }
  HRESULT StartArmWrite(int sender, int port, int card, SFunctionCardWriteRequest* r) override {
    return StartWrite(sender, port, card, r, SimJobOp::FunCardArmWrite);
  }

  HRESULT Commit(int sender, int port, int card, SFunctionCardWriteRequest* r) override {
    SimManager& m = SimManager::Instance();
    SimFunCardCommit rec{sender, port, card, r ? r->nMode & 0xFF : 0, E_FAIL};
    HRESULT hr = DoCommit(m, sender, port, card, r);
    rec.result = hr;
    commits.push_back(rec);
    return hr;
  }

  HRESULT DoCommit(SimManager& m, int sender, int port, int card, SFunctionCardWriteRequest* r) {
    if (m.JobRunning()) return SIM_E_BUSY;
    SimSenderCard* s = OnlineSenderOf(sender);
    if (!s || !r) return E_FAIL;
    const uint32_t mode = r->nMode & 0xFF;
    if (mode != kModeFpgaCommit && mode != kModeArmCommit) return E_INVALIDARG;
    const int image = mode == kModeFpgaCommit ? kImageFpga : kImageArm;
    std::vector<SimFunctionCard*> cards = Addressed(*s, port, card);
    if (cards.empty()) return E_FAIL;
    int link = m.CurrentLink();
    std::optional<SimLink> before = m.Before(link);
    // A commit to every card takes the cards that hold a written image; one card must hold one.
    int committed = 0;
    for (SimFunctionCard* c : cards) {
      if (HasFault(*c, "commit")) return ERR_SOLIDIFY;
      auto w = c->written.find(image);
      if (w == c->written.end()) {
        if (card == -1) continue;
        return ERR_SOLIDIFY;
      }
      ++committed;
      if (image == kImageFpga) {
        if (auto tag = FindVersionTag(w->second.Data(), w->second.Size())) c->fpgaVer = *tag;
        c->images[kImageFpga] = std::move(w->second);
      } else {
        // The ARM program waits for its closing block.
        c->written[-kImageArm] = std::move(w->second);
      }
      c->written.erase(image);
    }
    if (committed == 0) return ERR_SOLIDIFY;
    m.Touch(FleetPart::Device, link, sender);
    return m.Commit(link, std::move(before), S_OK);
  }
};

TransferImpl g_transfer;

}  // namespace

IFunctionCardChannel* OtherKindsHub::FunctionCardChannel() { return &g_channel; }
IFunctionCardTable* OtherKindsHub::FunctionCardTable() { return &g_table; }
IFunctionCardTransfer* OtherKindsHub::FunctionCardTransfer() { return &g_transfer; }
std::vector<SimFunCardCommit>& OtherKindsHub::FunCardCommits() { return g_transfer.commits; }
void OtherKindsHub::ResetFunctionCards() {
  g_channel.tables.clear();
  g_channel.buffer.clear();
  g_transfer.commits.clear();
}

}  // namespace vyx::detail
