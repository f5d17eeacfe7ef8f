// The receiving-card engine: card table, target preparation, path decision, commands to the cards, completion
// checks and the read-back pack.
#include "devices/receivers/RcvManagement.h"

#include "core/DeviceLock.h"
#include "core/ErrorCodes.h"
#include "core/ICardflash.h"
#include "core/PackFormat.h"
#include "core/ProgressInfo.h"
#include "core/TargetRecord.h"
#include "packs/ReceiverModelNames.h"
#include "packs/RcvFileFwPack.h"
#include "vyxdevice/DeviceLibrary.h"
#include "win32/Clock.h"
#include "win32/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr int kAllPorts = 255;
constexpr WORD kSeveral = 0xFFFF;
constexpr int kBitmapBytes = 256;
constexpr int kMaxCardNumber = kBitmapBytes * 8;
constexpr int kSelectPauseMs = 20;
constexpr int kModelTextMax = 29;
constexpr int kJoinedTextMax = 81;

using R = SReceiverCardInfo;

uint8_t U8(const BYTE* r, size_t off) { return off < R::kSize ? r[off] : 0; }
uint32_t U32(const BYTE* r, size_t off) { return record_detail::Get(r, R::kSize, off, 4); }

ISenderDevice* Sender() {
  IDeviceManager* m = GetHwDeviceManager();
  return m ? m->GetSender() : nullptr;
}

IReceiverTable* Table() {
  ISenderDevice* s = Sender();
  IDeviceTopology* t = s ? s->GetTopology() : nullptr;
  return t ? t->GetReceiverTable() : nullptr;
}

IReceiverChannel* Channel() {
  ISenderDevice* s = Sender();
  IProtocolSet* p = s ? s->GetProtocols() : nullptr;
  return p ? p->GetReceiverChannel() : nullptr;
}

void SetAll(STargetRecord* records, int count, uint16_t status) {
  for (int i = 0; records && i < count; ++i) records[i].status = status;
}

int Count(const int* count) { return count ? *count : 0; }

}  // namespace

int PortCardLength(const SPortCardEntry& e) {
  using E = SPortCardEntry;
  return ((e.u8(E::kLength) * 256 + e.u8(E::kLength + 1)) * 256) + ((e.u8(E::kOddQuads) * 4 + e.u8(E::kOddRest)) % 256);
}

int PortCardBaseLength(const SPortCardEntry& e) {
  return (e.u8(SPortCardEntry::kLength) * 256 + e.u8(SPortCardEntry::kLength + 1)) * 256;
}

namespace {

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// Each routine takes the device lock; a nested guard inside a held lock releases nothing.
struct Locked {
  CDeviceLock lock;
};

}  // namespace

void BuildCardBitmap(const int* numbers, int count, BYTE bitmap[256]) {
  std::memset(bitmap, 0, kBitmapBytes);
  for (int i = 0; numbers && i < count && i < kMaxCardNumber; ++i) {
    int n = numbers[i];
    if (n == 0) break;
    if (n < 1 || n > kMaxCardNumber) continue;
    bitmap[(n - 1) / 8] |= static_cast<BYTE>(1u << ((n - 1) % 8));
  }
}

bool IsUpgradableCard(const BYTE* r) {
  if (!r) return false;
  if (U8(r, R::kUpgradable) & 1) return true;
  return U32(r, R::kType) == 4 && U32(r, R::kMajor) == 13 && (U32(r, R::kMinor) == 19 || U32(r, R::kMinor) == 20);
}

bool IsSignalDependentCard(const BYTE* r) {
  if (!r) return false;
  uint32_t type = U32(r, R::kType), major = U32(r, R::kMajor), minor = U32(r, R::kMinor);
  return (type == 4 && major == 13 && (minor == 19 || minor == 20)) ||
         (type == 7 && major == 16 && (minor == 35 || minor == 39));
}

SRcvCardInfo BuildReceiverVersionText(const BYTE* r, int sizeCode) {
  SRcvCardInfo info;
  info.nSizeCode = sizeCode;
  if (!r) return info;
  info.bPort = U8(r, R::kPort);
  info.bType = U8(r, R::kType);
  std::string model = GetReceiverModelName(info.bType, static_cast<BYTE>(U32(r, R::kMajor)),
                                           static_cast<BYTE>(U32(r, R::kMinor)), sizeCode, (U8(r, R::kPlus) & 1) != 0);
  info.modelText = CString(pf::Utf8ToWide(model)).Left(kModelTextMax);
  info.nUpgradable = IsUpgradableCard(r) ? 1 : 0;
  info.nFontFlag = (U8(r, R::kFontFlags) >> 4) & 1;
  const double packets = static_cast<double>(U32(r, R::kPackets));
  const double bits = packets * 256.0;
  info.dErrorRatio = bits > 0.5 ? static_cast<double>(U32(r, R::kErrors)) * 1000000.0 / bits : 0.0;
  struct SAddonSpec {
    const wchar_t* format;
    size_t versionAt;
  };
  static const SAddonSpec kAddons[RA_COUNT] = {{L"Grivo %d.%02d", R::kGrivoVer},
                                               {L"LCD %d.%02d", R::kLcdVer},
                                               {L"ARM %d.%02d", R::kArmVer},
                                               {L"Marvane %d.%02d", R::kMarvaneVer},
                                               {L"ARM %d.%02d", R::kArmVer}};
  const uint8_t present = U8(r, R::kAddons);
  CString joined;
  for (int i = 0; i < RA_COUNT; ++i) {
    SRcvAddon& a = info.addons[i];
    a.nPresent = (present >> i) & 1;
    if (!a.nPresent) continue;
    a.nMajor = U8(r, kAddons[i].versionAt);
    a.nMinor = U8(r, kAddons[i].versionAt + 1);
    a.text.Format(kAddons[i].format, a.nMajor, a.nMinor);
    joined += a.text + L";";
  }
  if (!joined.IsEmpty()) info.joinedText = joined.Left(joined.GetLength() - 1).Left(kJoinedTextMax);
  return info;
}

const SPortCardEntry* FindCommonSize(const SPortCardEntry* entries, int entryCount, WORD card,
                                     const STargetRecord* records, int count, int* same) {
  if (same) *same = 1;
  const SPortCardEntry* first = nullptr;
  for (int i = 0; entries && records && i < count; ++i) {
    int at = card != kSeveral ? card : records[i].index;
    if (at < 0 || at >= entryCount) continue;
    const SPortCardEntry& e = entries[at];
    if (!e.u8(SPortCardEntry::kValid)) continue;
    if (!first) {
      first = &e;
    } else if (PortCardLength(e) != PortCardLength(*first)) {
      if (same) *same = 0;
      break;
    }
  }
  return first;
}

int RcvSdramBudgetMs(int writeLength, bool allCards, int ports, int flags) {
  const int blocks = CeilDiv(writeLength, 65536), pages = CeilDiv(writeLength, 256);
  if (flags == 3) return blocks * 3000 + 2000 + pages * 15;
  int budget = blocks * 500 + pages * 3 + 3000;
  if (!allCards) budget += (pages * ports * 3) / 4;
  return budget;
}

int RcvSlowBudgetMs(int writeLength, int count, bool multiCardFactors) {
  const int blocks = CeilDiv(writeLength, 65536), pages = CeilDiv(writeLength, 256);
  const int perBlock = multiCardFactors ? std::max(3000, count * 3) : 3000;
  const int perPage = multiCardFactors ? std::max(15, count * 3) : 15;
  return blocks * perBlock + 2000 + pages * perPage;
}

int ReadReceiverCardInfo(int sender, int port) {
  Locked guard;
  ISenderDevice* s = Sender();
  IReceiverChannel* channel = Channel();
  if (!s || !channel) return E_FAIL;
  auto request = std::make_unique<SCardInfoRequest>();
  std::memset(request.get(), 0, sizeof(SCardInfoRequest));
  request->bKind = 1;
  request->nCount = 1024;
  s->GetCategory();
  int r = channel->ReadCardInfo(sender, port, request.get());
  if (r < 0 && s->GetLinkKind() != 1) {
    Sleep(10);
    s->GetCategory();
    request->nCount = 1024;
    r = channel->ReadCardInfo(sender, port, request.get());
  }
  return r;
}

int SendReceiverCommand(int mode, DWORD value, int sender, int port, WORD card, DWORD word0, DWORD word1, BYTE kind,
                        int allCards, const STargetRecord* records, const int* count) {
  Locked guard;
  IReceiverChannel* channel = Channel();
  if (!Sender() || !channel) return E_FAIL;
  const uint32_t payload[2] = {word0, word1};
  SReceiverCommand command{};
  command.bKind = kind;
  command.nValue = value;
  command.flags[0] = 0x01;
  command.flags[1] = 0x01;
  command.pPayload = payload;
  struct STarget {
    int port;
    int card;
  };
  std::vector<STarget> targets;
  const int n = Count(count);
  if (n == 1 && records) {
    targets.push_back({records[0].port, card});
  } else if (card == kSeveral && !allCards) {
    if (n <= 0 || !records) return E_FAIL;
    for (int i = 0; i < n; ++i) targets.push_back({records[i].port, records[i].cardNumber});
  } else {
    targets.push_back({port, card});
  }
  int r = E_FAIL;
  for (const STarget& t : targets) {
    if (mode == 0) {
      for (int k = 0; k < 3; ++k) r = channel->BroadcastCommand(sender, t.port, t.card, &command);
    } else {
      r = channel->SendCommand(sender, t.port, t.card, &command);
      if (r < 0) r = channel->SendCommand(sender, t.port, t.card, &command);
    }
  }
  return r;
}

namespace {

// The record of a target: by flat index over every port for port 255, else by (port, index on the port).
const BYTE* TargetRecordOf(IReceiverTable* table, int sender, int port, const STargetRecord& rec) {
  if (port == kAllPorts) return table->GetCard(rec.index);
  return table->GetCardAt(sender, rec.port, rec.cardNumber);
}

bool Confirmed(const BYTE* r) { return (U32(r, R::kComplete) & 1) != 0; }

}  // namespace

int CheckWriteResult(int sender, int port, WORD card, STargetRecord* records, const int* count) {
  Locked guard;
  (void)card;
  ReadReceiverCardInfo(sender, port);
  IReceiverTable* table = Table();
  const int n = Count(count);
  if (!table || !records || n <= 0) return E_FAIL;
  if (table->GetCardCount() <= 0) {
    SetAll(records, n, TS_VERIFYFAILED);
    return ERR_NORECEIVER;
  }
  bool all = true;
  if (n == 1) {
    // One record: its own port and index on the port name the card, whatever port the run was given.
    const BYTE* r = table->GetCardAt(sender, records[0].port, records[0].cardNumber);
    if (!r) return E_FAIL;
    records[0].status = Confirmed(r) ? TS_SUCCESS : TS_VERIFYFAILED;
    return records[0].status == TS_SUCCESS ? 0 : E_FAIL;
  }
  for (int i = 0; i < n; ++i) {
    STargetRecord& rec = records[i];
    const int index = port == kAllPorts ? rec.index : rec.cardNumber;
    const int limit = port == kAllPorts ? table->GetCardCount() : table->GetPortCardCount(sender, rec.port);
    if (index >= limit) {
      rec.status = TS_NOTFOUND;
      all = false;
      continue;
    }
    const BYTE* r = TargetRecordOf(table, sender, port, rec);
    if (!r) return E_FAIL;
    rec.status = Confirmed(r) ? TS_SUCCESS : TS_VERIFYFAILED;
    all = all && rec.status == TS_SUCCESS;
  }
  return all ? 0 : E_FAIL;
}

bool SenderSupportsRcvFont(int sender) {
  Locked guard;
  ISenderDevice* s = Sender();
  IDeviceTopology* topology = s ? s->GetTopology() : nullptr;
  IDeviceList* list = topology ? topology->GetDeviceList() : nullptr;
  if (!s) return false;
  const int category = s->GetCategory();
  if (category == DC_SENDER) {
    IDeviceInfoTable* info = list ? list->GetInfoTable() : nullptr;
    const SDeviceInfo* r = info ? info->GetRecord(static_cast<uint16_t>(sender)) : nullptr;
    if (!r) return false;
    const size_t room = (SDeviceInfo::kSize - SDeviceInfo::kOutputBase) / SDeviceInfo::kOutputStride;
    const size_t outputs = std::min<size_t>(r->u8(SDeviceInfo::kOutputCount), room);
    for (size_t i = 0; i < outputs; ++i)
      if (r->u8(SDeviceInfo::kOutputBase + SDeviceInfo::kOutputStride * i) & 1) return true;
    return false;
  }
  if (category == DC_LEGACY) {
    ILegacyInfoTable* legacy = list ? list->GetLegacyInfoTable() : nullptr;
    const SLegacyDeviceInfo* r = legacy ? legacy->GetRecord(static_cast<uint16_t>(sender)) : nullptr;
    if (!r) return false;
    const int model = s->GetModelId();
    if (model != 6 && model != 7) return true;
    // Unsigned byte arithmetic: bytes below 5 wrap round to 251..255.
    const uint8_t shifted = static_cast<uint8_t>(r->u8(SLegacyDeviceInfo::kRcvFontByte) - 5);
    return shifted % 16 < 2;
  }
  return true;
}

CRcvManagement::CRcvManagement() : m_Cards(kMaxCards) {
  std::fill(std::begin(m_SdramPort), std::end(m_SdramPort), 1);
  std::fill(std::begin(m_BackupPort), std::end(m_BackupPort), 1);
}

CRcvManagement::CRcvManagement(const CRcvManagement* owner) : m_pOwner(owner) {
  std::fill(std::begin(m_SdramPort), std::end(m_SdramPort), 1);
  std::fill(std::begin(m_BackupPort), std::end(m_BackupPort), 1);
}

CRcvManagement::~CRcvManagement() = default;

bool CRcvManagement::SenderCardMode() const { return m_pCallbacker && m_pCallbacker->IsSenderCardMode(); }

void CRcvManagement::CopyStateTo(CRcvManagement& to) const {
  std::copy(std::begin(m_SdramPort), std::end(m_SdramPort), to.m_SdramPort);
  std::copy(std::begin(m_BackupPort), std::end(m_BackupPort), to.m_BackupPort);
  to.m_pCallbacker = m_pCallbacker;
  to.m_nPortCount = m_nPortCount;
  to.m_ForceSlow = m_ForceSlow;
}

int CRcvManagement::ReadBack(int sender, int port, int card, const CString& path, const SPortCardEntry* entry,
                             SProgressInfo* progress) {
  m_strUnsaved.Empty();
  m_pInner.reset();
  if (CreateInnerManager(AllCardsSdramCapable(sender, port)) < 0) return E_FAIL;
  const int r = m_pInner->ReadBack(sender, port, card, path, entry, progress);
  m_strUnsaved = m_pInner->m_strUnsaved;
  return r;
}

int CRcvManagement::WriteFirmware(int sender, int port, WORD card, BYTE* data, int length, int allCards,
                                  STargetRecord* records, int* count, WORD position, SProgressInfo* progress,
                                  int flags) {
  if (!m_pInner) return E_FAIL;
  return m_pInner->WriteFirmware(sender, port, card, data, length, allCards, records, count, position, progress,
                                 flags);
}

void CRcvManagement::ReadPortCards(int sender, int port, int portCount, BYTE* buffer, int* count) {
  m_nPortCount = static_cast<BYTE>(portCount);
  Locked guard;
  IDeviceManager* m = GetHwDeviceManager();
  ISenderDevice* s = Sender();
  IDeviceTopology* topology = s ? s->GetTopology() : nullptr;
  IDeviceList* list = topology ? topology->GetDeviceList() : nullptr;
  IReceiverTransfer* transfer = m ? m->GetReceiverTransfer() : nullptr;
  if (!list || !transfer || !buffer || !count) return;
  const int capacity = std::clamp(*count, 0, kMaxCards);
  auto* entries = reinterpret_cast<SPortCardEntry*>(buffer);
  int read = 0;
  const int first = port == kAllPorts ? 0 : port;
  const int last = port == kAllPorts ? portCount - 1 : port;
  for (int p = first; p <= last && read < capacity; ++p) {
    if (!list->HasCard(sender, p)) continue;
    SPortCardListRequest request{};
    request.pEntries = entries + read;
    request.nCount = static_cast<uint32_t>(capacity - read);
    if (transfer->ReadPortCards(sender, p, &request) < 0) continue;
    const int n = std::min(static_cast<int>(request.nCount), capacity - read);
    if (n <= 0) continue;
    m_SdramPort[p] = 1;
    m_BackupPort[p] = 1;
    for (int i = read; i < read + n; ++i) {
      if (!entries[i].u8(SPortCardEntry::kSdram)) m_SdramPort[p] = 0;
      if (!entries[i].u8(SPortCardEntry::kBackup)) m_BackupPort[p] = 0;
    }
    read += n;
  }
  // An inner manager's reads leave its owner's table as it was.
  for (int i = 0; i < read && i < static_cast<int>(m_Cards.size()); ++i)
    m_Cards[static_cast<size_t>(i)].nSizeCode = PortCardLength(entries[i]);
  *count = read;
}

int CRcvManagement::DetectCards(int sender, int port) {
  Locked guard;
  int r = ReadReceiverCardInfo(sender, port);
  IReceiverTable* table = Table();
  if (r < 0) return r;
  if (!table) return E_FAIL;
  // Only an owner detects: an inner manager holds no table to fill.
  const int capacity = static_cast<int>(m_Cards.size());
  int n = 0;
  if (port == kAllPorts) {
    for (int p = 0; p < m_nPortCount && n < capacity; ++p)
      for (int i = 0, k = table->GetPortCardCount(sender, p); i < k && n < capacity; ++i, ++n)
        m_Cards[n] = BuildReceiverVersionText(table->GetCardAt(sender, p, i), m_Cards[n].nSizeCode);
  } else {
    for (int k = table->GetPortCardCount(sender, port); n < k && n < capacity; ++n)
      m_Cards[n] = BuildReceiverVersionText(table->GetCardAt(sender, port, n), m_Cards[n].nSizeCode);
  }
  return n;
}

bool CRcvManagement::MapCardIndex(int sender, int card, int* port, int* index) {
  Locked guard;
  IReceiverTable* table = Table();
  if (!table || card < 0) return false;
  int first = 0;
  for (int p = 0; p < m_nPortCount; ++p) {
    const int n = table->GetPortCardCount(sender, p);
    if (card < first + n) {
      if (port) *port = p;
      if (index) *index = card - first;
      return true;
    }
    first += n;
  }
  return false;
}

bool CRcvManagement::CardOfRow(int sender, int port, int row, int* cardPort, int* index) {
  if (row < 0) return false;
  if (port == kAllPorts) return MapCardIndex(sender, row, cardPort, index);
  if (cardPort) *cardPort = port;
  if (index) *index = row;
  return true;
}

const BYTE* CRcvManagement::CardRecordOfRow(int sender, int port, int row) {
  Locked guard;
  IReceiverTable* table = Table();
  int p = 0, index = 0;
  return table && CardOfRow(sender, port, row, &p, &index) ? table->GetCardAt(sender, p, index) : nullptr;
}

int CRcvManagement::PrepareTargets(int sender, int port, WORD card, int allCards, int listCount, const int* list,
                                   STargetRecord* records, int* count, WORD* position) {
  Locked guard;
  ReadReceiverCardInfo(sender, port);
  IReceiverTable* table = Table();
  if (!table || !records || !count) return E_FAIL;
  if (table->GetPortCardCount(sender, port) <= 0) return ERR_NORECEIVER;
  auto record = [](STargetRecord& rec, int index, int p, int onPort) {
    std::memset(&rec, 0, sizeof rec);
    rec.index = static_cast<uint16_t>(index);
    rec.port = static_cast<uint8_t>(p);
    rec.cardNumber = static_cast<uint16_t>(onPort);
  };
  if (position) *position = kSeveral;
  if (card != kSeveral) {
    *count = 1;
    int p = port, onPort = card;
    bool found = CardOfRow(sender, port, card, &p, &onPort);
    record(records[0], card, found ? p : 0, found ? onPort : 0);
    const BYTE* r = found ? table->GetCardAt(sender, p, onPort) : nullptr;
    if (!r) {
      records[0].status = TS_NOTFOUND;
      return E_FAIL;
    }
    if (!IsUpgradableCard(r)) {
      records[0].status = TS_UNSUPPORTED;
      return E_FAIL;
    }
    int place = 0;
    for (int i = 0; i <= onPort; ++i)
      if (IsUpgradableCard(table->GetCardAt(sender, p, i))) ++place;
    if (position) *position = static_cast<WORD>(place - 1);
  } else {
    int n = 0;
    bool missing = false;
    if (allCards) {
      if (sender == kAllPorts && port == kAllPorts) {
        *count = 0;
        return 0;
      }
      if (port == kAllPorts) {
        for (int p = 0; p < m_nPortCount && n < kMaxCards; ++p)
          for (int k = 0, cards = table->GetPortCardCount(sender, p); k < cards && n < kMaxCards; ++k, ++n)
            record(records[n], n, p, k);
      } else {
        for (int cards = table->GetPortCardCount(sender, port); n < cards && n < kMaxCards; ++n)
          record(records[n], n, port, n);
      }
    } else {
      for (; list && n < listCount && n < kMaxCards; ++n) {
        int p = port, onPort = list[n];
        if (!CardOfRow(sender, port, list[n], &p, &onPort)) {
          record(records[n], list[n], 0, 0);
          records[n].status = TS_NOTFOUND;
          missing = true;
          continue;
        }
        record(records[n], list[n], p, onPort);
      }
    }
    *count = n;
    int families = 0;
    bool unsupported = false;
    for (int i = 0; i < n; ++i) {
      if (records[i].status == TS_NOTFOUND) continue;
      const BYTE* r = table->GetCardAt(sender, records[i].port, records[i].cardNumber);
      if (!r) {
        records[i].status = TS_NOTFOUND;
        missing = true;
        continue;
      }
      for (size_t f = R::kFamily1; f <= R::kFamily3; ++f)
        if (U8(r, f)) {
          families |= 1 << (f - R::kFamily1);
          break;
        }
      if (!IsUpgradableCard(r)) {
        records[i].status = TS_UNSUPPORTED;
        unsupported = true;
      }
    }
    if (std::popcount(static_cast<unsigned>(families)) > 1) {
      SetAll(records, n, TS_MIXEDTYPES);
      return E_FAIL;
    }
    if (missing || unsupported) return E_FAIL;
  }
  m_pInner.reset();
  const bool sdram = !m_ForceSlow && DecideSdramMode(sender, port, allCards, records, count) == 1;
  return CreateInnerManager(sdram) < 0 ? E_FAIL : 0;
}

int CRcvManagement::CreateInnerManager(bool sdram) {
  std::unique_ptr<CRcvManagement> inner;
  if (sdram)
    inner.reset(new (std::nothrow) CSdramRcvManagement(this));
  else
    inner.reset(new (std::nothrow) CSlowRcvManagement(this));
  if (!inner) return E_FAIL;
  CopyStateTo(*inner);
  m_pInner = std::move(inner);
  return 0;
}

bool CRcvManagement::SendersAllowSdram() {
  if (!SenderCardMode()) return true;
  Locked guard;
  ISenderDevice* s = Sender();
  IDeviceTopology* topology = s ? s->GetTopology() : nullptr;
  IDeviceList* list = topology ? topology->GetDeviceList() : nullptr;
  if (!s || !list) return true;
  if (s->GetCategory() != DC_LEGACY) return true;
  ILegacyInfoTable* legacy = list->GetLegacyInfoTable();
  for (int d = 0, n = list->GetCount(); d < n; ++d) {
    const SLegacyDeviceInfo* r = legacy ? legacy->GetRecord(static_cast<uint16_t>(d)) : nullptr;
    if (!r || !(r->u8(SLegacyDeviceInfo::kRcvFlags) & 0x20)) return false;
  }
  return true;
}

bool CRcvManagement::HasSignalDependentCards(int sender, int port) {
  Locked guard;
  IReceiverTable* table = Table();
  if (!table) return false;
  if (port == kAllPorts) {
    for (int i = 0, n = table->GetCardCount(); i < n; ++i)
      if (IsSignalDependentCard(CardRecordOfRow(sender, port, i))) return true;
    return false;
  }
  for (int i = 0, n = table->GetPortCardCount(sender, port); i < n; ++i)
    if (IsSignalDependentCard(table->GetCardAt(sender, port, i))) return true;
  return false;
}

bool CRcvManagement::AllCardsSdramCapable(int sender, int port) {
  Locked guard;
  if (!SendersAllowSdram() || HasSignalDependentCards(sender, port)) return false;
  ReadReceiverCardInfo(sender, port);
  IReceiverTable* table = Table();
  const int n = table ? table->GetCardCount() : 0;
  if (n < 1) return false;
  for (int i = 0; i < n; ++i) {
    const BYTE* r = table->GetCard(i);
    if (!r || !U8(r, R::kSdramPath)) return false;
  }
  return true;
}

int CRcvManagement::DecideSdramMode(int sender, int port, int allCards, const STargetRecord* records,
                                    const int* count) {
  auto portAllows = [&](int p) {
    return SendersAllowSdram() && !HasSignalDependentCards(sender, p) && p >= 0 && p < 256 && m_SdramPort[p] != 0;
  };
  const int n = Count(count);
  if (port != kAllPorts || (n == 1 && records)) return portAllows(port != kAllPorts ? port : records[0].port) ? 1 : 0;
  if (allCards) {
    for (int p = 0; p < m_nPortCount; ++p)
      if (!portAllows(p)) return 0;
    return 1;
  }
  int last = -1;
  for (int i = 0; records && i < n; ++i) {
    if (records[i].port == last) continue;
    last = records[i].port;
    if (!portAllows(last)) return 0;
  }
  return 1;
}

void CRcvManagement::SelectTargetCards(int sender, int port, WORD card, int count, int allCards,
                                       const STargetRecord* records) {
  if (card != kSeveral || allCards || !records) return;
  Locked guard;
  IReceiverChannel* channel = Channel();
  if (!channel) return;
  auto send = [&](int p) {
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i)
      if (records[i].port == p) numbers.push_back(records[i].cardNumber + 1);
    BYTE bitmap[kBitmapBytes];
    BuildCardBitmap(numbers.data(), static_cast<int>(numbers.size()), bitmap);
    channel->SelectCards(sender, p, bitmap);
    Sleep(kSelectPauseMs);
  };
  if (port == kAllPorts) {
    for (int p = 0; p < m_nPortCount; ++p) send(p);
  } else {
    send(port);
  }
}

void CRcvManagement::SelectAllCards(int sender, int port) {
  Locked guard;
  IReceiverChannel* channel = Channel();
  if (!channel) return;
  BYTE bitmap[kBitmapBytes];
  std::memset(bitmap, 0xFF, sizeof bitmap);
  channel->SelectCards(sender, port, bitmap);
  Sleep(kSelectPauseMs);
}

namespace {

// Reads the card information for the port, or every port for port 255 with several records.
int ReadForRecords(int sender, int port, int portCount, int count) {
  if (port == kAllPorts && count > 1) {
    int r = E_FAIL;
    for (int p = 0; p < portCount; ++p) r = ReadReceiverCardInfo(sender, p);
    return r;
  }
  return ReadReceiverCardInfo(sender, port);
}

}  // namespace

int CRcvManagement::CheckPresence(int sender, int port, WORD card, STargetRecord* records, const int* count,
                                  uint16_t found, uint16_t none) {
  Locked guard;
  const int n = Count(count);
  if (!records || n <= 0) return E_FAIL;
  const int r = ReadForRecords(sender, port, m_nPortCount, n);
  IReceiverTable* table = Table();
  const int cards = table ? table->GetCardCount() : 0;
  if (cards <= 0) {
    SetAll(records, n, none);
    return ERR_NORECEIVER;
  }
  bool all = true;
  for (int i = 0; i < n; ++i) {
    const int index = card == kSeveral ? records[i].index : records[i].cardNumber;
    records[i].status = index < cards ? found : uint16_t{TS_NOTFOUND};
    all = all && index < cards;
  }
  return all ? r : E_FAIL;
}

int CRcvManagement::CheckCardsPresent(int sender, int port, WORD card, STargetRecord* records, const int* count) {
  return CheckPresence(sender, port, card, records, count, TS_SUCCESS, TS_VERIFYFAILED);
}

int CRcvManagement::CheckCardsWritten(int sender, int port, WORD card, STargetRecord* records, const int* count) {
  return CheckPresence(sender, port, card, records, count, TS_WRITTEN, TS_TRANSFERFAILED);
}

int CRcvManagement::SaveReadBackPack(const BYTE* image, const CString& path, int card, int length, int oddBytes) {
  if (!image || length <= 0 || oddBytes < 0 || oddBytes > length || card < 0 || card >= kMaxCards) return E_FAIL;
  const SRcvCardInfo& info = Cards()[static_cast<size_t>(card)];
  const int sizeKiB = (length - oddBytes) / 1024;
  CRcvFileFwPack pack(info.bType, sizeKiB, oddBytes);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const SPackDateTime stamp{static_cast<BYTE>(now.wYear - 2000), static_cast<BYTE>(now.wMonth),
                            static_cast<BYTE>(now.wDay),        static_cast<BYTE>(now.wHour),
                            static_cast<BYTE>(now.wMinute),     static_cast<BYTE>(now.wSecond)};
  SSectionHeader section;
  section.componentId = 1;
  section.compileDate = stamp;
  section.length = static_cast<uint32_t>(length);
  section.crc = Crc32(image, static_cast<size_t>(length));
  if (!pack.SetSection0(section, image, length)) return E_FAIL;
  SPackHeader header;
  header.packTime = stamp;
  header.versionMajor = info.wVersion[0];
  header.versionMinor = info.wVersion[1];
  header.model = info.bType;
  header.sizeKB = static_cast<uint16_t>(sizeKiB);
  header.sizeExtra = static_cast<uint16_t>(oddBytes);
  header.fileCount = 1;
  header.productClass = 1;
  pack.SetHeader(header);
  if (pack.Save(path.GetString())) return 0;
  m_strUnsaved = pack.GetUnwrittenFile().IsEmpty() ? path : pack.GetUnwrittenFile();
  return E_FAIL;
}

BOOL CRcvManagement::GetCardInfo(int index, SRcvCardInfo* info) const {
  if (index < 0 || index >= kMaxCards || !info) return FALSE;
  *info = Cards()[static_cast<size_t>(index)];
  return TRUE;
}

BOOL CRcvManagement::GetErrorRatio(int index, double* ratio) const {
  if (index < 0 || index >= kMaxCards || !ratio) return FALSE;
  *ratio = Cards()[static_cast<size_t>(index)].dErrorRatio;
  return TRUE;
}

BOOL CRcvManagement::GetCardFlag(int index, int* flag) const {
  if (index < 0 || index >= kMaxCards || !flag) return FALSE;
  *flag = Cards()[static_cast<size_t>(index)].nFontFlag;
  return TRUE;
}

BOOL CRcvManagement::GetArmAddonOfTypeB(int index, int* present) const {
  if (index < 0 || index >= kMaxCards || !present) return FALSE;
  const SRcvCardInfo& c = Cards()[static_cast<size_t>(index)];
  *present = c.bType == 'b' ? c.addons[RA_ARM].nPresent : 0;
  return TRUE;
}

BOOL CRcvManagement::GetArmAddonOfTypeE(int index, int* present) const {
  if (index < 0 || index >= kMaxCards || !present) return FALSE;
  const SRcvCardInfo& c = Cards()[static_cast<size_t>(index)];
  *present = c.bType == 'e' ? c.addons[RA_ARM].nPresent : 0;
  return TRUE;
}

BOOL CRcvManagement::StoreCardInfo(int index, const SRcvCardInfo& info) {
  if (index < 0 || index >= static_cast<int>(m_Cards.size())) return FALSE;
  m_Cards[static_cast<size_t>(index)] = info;
  return TRUE;
}
