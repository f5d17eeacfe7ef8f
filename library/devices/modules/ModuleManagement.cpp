// The LED-module device steps.
#include "devices/modules/ModuleManagement.h"

#include "core/DeviceLock.h"
#include "core/JobProtocol.h"
#include "core/PackFormat.h"
#include "core/ProgressInfo.h"
#include "vyxdevice/DeviceLibrary.h"
#include "win32/Clock.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kStepCommit = 18;
constexpr int kStepTransfer = 20;
constexpr int kCommitMs = 11000;
constexpr float kOnePercent = 0.01f - 1e-6f;  // single-precision noise does not hide a whole percent

ISenderDevice* Sender(IDeviceManager* m) { return m ? m->GetSender() : nullptr; }

IReceiverChannel* ReceiverChannel(IDeviceManager* m) {
  ISenderDevice* s = Sender(m);
  IProtocolSet* p = s ? s->GetProtocols() : nullptr;
  return p ? p->GetReceiverChannel() : nullptr;
}

IReceiverTable* ReceiverTable(IDeviceManager* m) {
  ISenderDevice* s = Sender(m);
  IDeviceTopology* t = s ? s->GetTopology() : nullptr;
  return t ? t->GetReceiverTable() : nullptr;
}

void Progress(IProgressWatcherEx2* watcher, int step, int t) {
  if (watcher) watcher->OnStepProgress(step, 0, std::min(1.0f, static_cast<float>(t) / kCommitMs), 0);
}

// Passes a transfer's progress on only when it moved by at least one percent since the last value passed (and
// when it reaches the whole), so a poll that finds nothing new rewrites no row.
class CThinnedWatcher final : public IProgressWatcherEx2 {
 public:
  explicit CThinnedWatcher(IProgressWatcherEx2* watcher) : m_watcher(watcher) {}
  int OnStepStart(int step, int item) override { return m_watcher->OnStepStart(step, item); }
  int OnStepProgress(int step, int item, float fraction, int reserved) override {
    const bool whole = fraction >= 1.0f && m_last < 1.0f;
    if (!whole && std::fabs(fraction - m_last) < kOnePercent) return 0;
    m_last = fraction;
    return m_watcher->OnStepProgress(step, item, fraction, reserved);
  }
  int OnStepEnd(int step, int item, HRESULT result, int r0, int r1) override {
    return m_watcher->OnStepEnd(step, item, result, r0, r1);
  }

 private:
  IProgressWatcherEx2* m_watcher;
  float m_last = 0.0f;
};

}  // namespace

bool CModuleManagement::CountCardModules(BYTE sender, BYTE port, int card, int& modules, int& cards) {
  m_Cards.clear();
  cards = 0;
  CDeviceLock lock;
  IReceiverChannel* channel = ReceiverChannel(lock.GetManager());
  if (!channel) return false;
  auto request = std::make_unique<SModuleInfoRequest>();
  *request = {};
  request->bKind = 1;
  if (channel->CommitModuleWrite(sender, port, request.get()) < 0) return false;
  const uint32_t n = std::min<uint32_t>(request->nCount, static_cast<uint32_t>(std::size(request->cards)));
  for (uint32_t i = 0; i < n; ++i) m_Cards.push_back(static_cast<const SModuleCardObject*>(request->cards[i]));
  cards = static_cast<int>(m_Cards.size());
  if (cards == 0) return false;
  if (card != MODULE_ALL_CARDS && (card < 0 || card >= cards)) return false;
  for (int i = 0; i < cards; ++i) {
    if (card != MODULE_ALL_CARDS && i != card) continue;
    const SModuleCardObject* c = m_Cards[static_cast<size_t>(i)];
    if (!c || !c->begin) continue;
    for (SModuleListEntry** e = c->begin; e < c->end; ++e)
      if (*e && (*e)->u8(SModuleListEntry::kPresent) != 0) ++modules;
  }
  return true;
}

HRESULT DetectModules(BYTE sender, BYTE port) {
  CDeviceLock lock;
  IDeviceManager* m = lock.GetManager();
  ISenderDevice* s = Sender(m);
  IReceiverChannel* channel = m ? m->GetModuleChannel() : nullptr;
  if (!s || !channel) return E_FAIL;
  s->GetCategory();
  auto request = std::make_unique<SCardInfoRequest>();
  *request = {};
  request->bKind = 1;
  HRESULT hr = channel->ReadCardInfo(sender, port, request.get());
  if (hr < 0) return hr;
  std::vector<BYTE> buffer(4105, 0);
  return channel->ReadModuleInfo(sender, port, -1, buffer.data());
}

HRESULT ReadModuleInfoBlock(BYTE sender, BYTE port, SPortCardEntry* list, int& count) {
  count = 0;
  CDeviceLock lock;
  IDeviceManager* m = lock.GetManager();
  IReceiverTransfer* transfer = Sender(m) ? m->GetReceiverTransfer() : nullptr;
  if (!transfer || !list) return E_FAIL;
  SPortCardListRequest request{3, list, MODULE_CARD_LIST_SIZE};
  HRESULT hr = transfer->ReadPortCards(sender, port, &request);
  count = static_cast<int>(std::min<uint32_t>(request.nCount, MODULE_CARD_LIST_SIZE));
  return hr;
}

uint32_t ModuleImageLength(const SPortCardEntry& e) { return static_cast<uint32_t>(e.u16be(SPortCardEntry::kLength)) << 8; }
uint32_t ModuleFlashAddress(const SPortCardEntry& e) { return static_cast<uint32_t>(e.u16be(SPortCardEntry::kFlash)) << 8; }
uint32_t ModuleFileLength(const SPortCardEntry& e) {
  return ModuleImageLength(e) | ((static_cast<uint32_t>(e.u8(SPortCardEntry::kOddQuads)) << 2) & 0xFF);
}

HRESULT SendModuleProgram(const SPortCardEntry* list, BYTE sender, BYTE port, int card, const BYTE* data, int length,
                          IProgressWatcherEx2* watcher) {
  CThinnedWatcher thinned(watcher);
  SProgressInfo progress;
  progress.nStep = kStepTransfer;
  progress.pWatcher = watcher ? &thinned : nullptr;
  HRESULT hr = E_FAIL;
  {
    CDeviceLock lock;
    IDeviceManager* m = lock.GetManager();
    IReceiverTransfer* transfer = Sender(m) ? m->GetReceiverTransfer() : nullptr;
    if (!transfer || !list || !data) return E_FAIL;
    SModuleWriteRequest request{&progress, const_cast<BYTE*>(data), length, ModuleFlashAddress(list[0]),
                                list[0].u8(SPortCardEntry::kProgramKind)};
    hr = transfer->StartModuleWrite(sender, port, static_cast<uint16_t>(card), 255, 255, &request);
    if (hr >= 0) hr = WaitDeviceJob(m, &progress);
  }
  if (watcher) watcher->OnStepEnd(kStepTransfer, 0, hr, 0, 0);
  return hr;
}

HRESULT WriteModuleProgram(const SPortCardEntry* list, BYTE sender, BYTE port, const BYTE* data, uint32_t imageLength,
                           uint32_t flash, int card, IProgressWatcherEx2* watcher) {
  if (!list || !data) return E_FAIL;
  const uint32_t pair[2] = {flash, imageLength};
  SModuleCommand command{list[0].u8(SPortCardEntry::kProgramKind), 1, 1, 0, pair, Crc32(data, imageLength)};
  CDeviceLock lock;
  IReceiverChannel* channel = ReceiverChannel(lock.GetManager());
  if (!channel) return E_FAIL;
  if (channel->PrepareModuleWrite(sender, port, card, 255, 255, &command) < 0)
    channel->PrepareModuleWrite(sender, port, card, 255, 255, &command);
  int t = 0;
  if (watcher) {
    watcher->OnStepStart(kStepCommit, 0);
    for (int i = 0; i < 30; ++i, t += 100) {
      Progress(watcher, kStepCommit, t);
      Sleep(100);
    }
  }
  if (channel->SendModuleData(sender, port, card, 255, 255, &command) < 0)
    channel->SendModuleData(sender, port, card, 255, 255, &command);
  t = 3000;
  for (int i = 0; i < 80; ++i, t += 100) {
    Progress(watcher, kStepCommit, t);
    Sleep(100);
  }
  auto request = std::make_unique<SModuleInfoRequest>();
  *request = {};
  request->bKind = 2;
  HRESULT hr = channel->CommitModuleWrite(sender, port, request.get());
  if (request->nCount == 0) {
    request->bKind = 2;
    hr = channel->CommitModuleWrite(sender, port, request.get());
  }
  if (watcher) watcher->OnStepEnd(kStepCommit, 0, hr, 0, 0);
  return hr;
}

int GetReceiverCardCount(BYTE sender, BYTE port) {
  CDeviceLock lock;
  IReceiverTable* table = ReceiverTable(lock.GetManager());
  return table ? table->GetModuleCount(sender, port) : 0;
}

const SModuleCardTable* GetModuleCardTable(BYTE sender, BYTE port, int card) {
  CDeviceLock lock;
  IReceiverTable* table = ReceiverTable(lock.GetManager());
  return table ? table->GetModuleTable(sender, port, card) : nullptr;
}

const SModuleResultTable* GetModuleResults(BYTE sender, BYTE port, int card) {
  CDeviceLock lock;
  IReceiverTable* table = ReceiverTable(lock.GetManager());
  return table ? table->GetModule(sender, port, card) : nullptr;
}

bool FormatModuleVersion(const SModuleEntry& e, int& connector, int& module, CString& text) {
  connector = e.u8(SModuleEntry::kConnector) + 1;
  module = e.u8(SModuleEntry::kIndex) + 1;
  const int major = e.u8(SModuleEntry::kMajor), minor = e.u8(SModuleEntry::kMinor);
  if (major == 0 && minor == 0) {
    text = L"--";
    return false;
  }
  text.Format(L"%d.%.2d ", major, minor);
  return true;
}

std::vector<bool> OrderedModuleResults(const SModuleResultTable& results) {
  std::vector<bool> out;
  for (int g = 0; g < 32; ++g)
    for (int p = 0; p < 8; ++p) {
      // The p-th array that holds results.
      const SModuleResultArray* a = nullptr;
      int seen = 0;
      for (const SModuleResultArray& r : results.positions)
        if (r.begin && r.end > r.begin && seen++ == p) {
          a = &r;
          break;
        }
      if (!a) continue;
      for (SModuleResult** r = a->begin; r < a->end; ++r)
        if (*r && (*r)->u8(SModuleResult::kGroup) == g && (*r)->u8(SModuleResult::kPosition) == p) {
          out.push_back((*r)->u8(SModuleResult::kOk1) != 0 && (*r)->u8(SModuleResult::kOk2) != 0);
          break;
        }
    }
  return out;
}
