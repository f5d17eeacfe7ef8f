// The receiving-card write and read-back paths: through the cards' SDRAM with polling, or straight to flash with
// fixed waits.
#include "core/DeviceLock.h"
#include "core/JobProtocol.h"
#include "core/PackFormat.h"
#include "core/ProgressInfo.h"
#include "core/StepCode.h"
#include "core/TargetRecord.h"
#include "devices/receivers/RcvManagement.h"
#include "vyxdevice/DeviceLibrary.h"
#include "win32/Clock.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr int kAllPorts = 255;
constexpr WORD kSeveral = 0xFFFF;
constexpr int kLinkStateMultiCard = 17;
constexpr int kTrailerBytes = 8;  // the CRC flag at base - 5 and the CRC before base: the image needs room for them

void SetAll(STargetRecord* records, int count, uint16_t status) {
  for (int i = 0; records && i < count; ++i) records[i].status = status;
}

DWORD FlashAddressOf(const SPortCardEntry& e) {
  return static_cast<DWORD>(e.u8(SPortCardEntry::kFlash) * 256 + e.u8(SPortCardEntry::kFlash + 1)) * 256;
}

uint32_t BigEndian32(const BYTE* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// How many times the port changes along the record list; the first record counts.
int PortChanges(const STargetRecord* records, int count) {
  int changes = 0, last = -1;
  for (int i = 0; records && i < count; ++i)
    if (records[i].port != last) {
      ++changes;
      last = records[i].port;
    }
  return changes;
}

// Sleeps `steps` rounds of `roundMs`, reporting elapsed / scale after each, never past the whole.
void WaitRounds(SProgressInfo* progress, int steps, int roundMs, int& elapsed, int scale) {
  for (int i = 0; i < steps; ++i) {
    Sleep(static_cast<DWORD>(roundMs));
    elapsed += roundMs;
    SProgressInfo::Progress(progress, std::min(1.0f, static_cast<float>(elapsed) / static_cast<float>(scale)));
  }
}

// The shown time runs on to the full wait in 10 steps of 100 ms.
void FinishShownTime(SProgressInfo* progress, int elapsed, int total) {
  if (elapsed >= total) return;
  double shown = elapsed;
  const double step = static_cast<double>(total - elapsed) / 10.0;
  for (int i = 0; i < 10; ++i) {
    Sleep(100);
    shown += step;
    SProgressInfo::Progress(progress, static_cast<float>(shown / total));
  }
}

}  // namespace

int CRcvManagement::ReadEntries(int sender, int port, std::vector<SPortCardEntry>& entries) {
  entries.assign(kMaxCards, SPortCardEntry{});
  int count = kMaxCards;
  ReadPortCards(sender, port, m_nPortCount, reinterpret_cast<BYTE*>(entries.data()), &count);
  // When the library is missing the count stays at the capacity over zeroed entries: none of them is valid.
  return count;
}

int CRcvManagement::CheckImage(const SPortCardEntry& e, WORD card, int same, const BYTE* data, int length, int flags,
                               STargetRecord* records, int count, DWORD* crc, int* writeLength) {
  const int base = PortCardBaseLength(e), full = PortCardLength(e);
  *crc = 0;
  auto refuse = [&](uint16_t status) {
    SetAll(records, count, status);
    return E_FAIL;
  };
  if (!data || length <= 0) return refuse(TS_INVALIDFILE);
  if (!(flags & 1)) {
    if (length != full || (card == kSeveral && !same)) return refuse(TS_INVALIDFILE);
    // The trailer is read before `base`; an image without room for it is no program.
    if (base < kTrailerBytes) return refuse(TS_INVALIDFILE);
    DWORD value = Crc32(data, static_cast<size_t>(base - 4));
    if (data[base - 5] == 1) {
      const uint32_t stored = BigEndian32(data + base - 4);
      if (value != stored) {
        if (base != full) return refuse(TS_FILEDAMAGED);
        value = Crc32(data, static_cast<size_t>(base - 5));
        if (value != stored) return refuse(TS_FILEDAMAGED);
      }
    }
    *crc = value;
  }
  *writeLength = flags == 3 ? length : base;
  // Without the checks the file may be shorter than the card's program: nothing past its end is sent.
  if (*writeLength <= 0 || *writeLength > length) return refuse(TS_INVALIDFILE);
  return 0;
}

int CRcvManagement::WriteProgram(bool sdram, int sender, int port, WORD card, BYTE* data, int length, int allCards,
                                 STargetRecord* records, int* count, WORD position, SProgressInfo* progress,
                                 int flags) {
  CDeviceLock lock;
  IDeviceManager* m = lock.GetManager();
  const int n = count ? *count : 0;
  if (!m || !records || n <= 0) return E_FAIL;
  std::vector<SPortCardEntry> entries;
  const int read = ReadEntries(sender, port, entries);
  int same = 1;
  const SPortCardEntry* e = read > 0 ? FindCommonSize(entries.data(), read, card, records, n, &same) : nullptr;
  if (!e) {
    SetAll(records, n, TS_NODEVICEINFO);
    return E_FAIL;
  }
  DWORD crc = 0;
  int writeLength = 0;
  if (CheckImage(*e, card, same, data, length, flags, records, n, &crc, &writeLength) < 0) return E_FAIL;
  SelectTargetCards(sender, port, card, n, allCards, records);
  DWORD address = FlashAddressOf(*e);
  const BYTE backupGate = sdram ? e->u8(SPortCardEntry::kBackupFlag) : e->u8(SPortCardEntry::kBackup);
  if ((flags & 2) && backupGate) address = e->u8(SPortCardEntry::kBackupAddr);
  if (!sdram && flags == 3) address = 0;
  const BYTE kind = e->u8(SPortCardEntry::kProgramKind);
  int r = SendReceiverCommand(0, crc, sender, port, position, address, static_cast<DWORD>(writeLength), kind,
                              allCards, records, count);
  if (r < 0) {
    SetAll(records, n, TS_WRITEFAILED);
    return r;
  }
  const int blocks = (writeLength + 65535) / 65536;
  const int waitMs = blocks * 1000;
  const int jobPort = n == 1 ? records[0].port : port;
  IReceiverTransfer* transfer = m->GetReceiverTransfer();
  SProgressInfo::Start(progress, STEP_UPGRADE);
  if (!transfer) {
    r = E_FAIL;
  } else if (sdram) {
    BYTE backupReady = 1;
    if (port == kAllPorts) {
      for (int p = 0; p < m_nPortCount; ++p)
        if (!m_BackupPort[p]) backupReady = 0;
    } else {
      backupReady = m_BackupPort[port & 0xFF] ? 1 : 0;
    }
    SRcvSdramWriteJob job{progress, flags, m_nPortCount, data, writeLength, static_cast<uint8_t>(allCards ? 1 : 0),
                          backupReady, n, RcvSdramBudgetMs(writeLength, allCards != 0, PortChanges(records, n), flags),
                          records};
    r = transfer->StartSdramWrite(sender, jobPort, position, &job);
  } else {
    ISenderDevice* s = m->GetSender();
    const bool multi = position == kSeveral && !allCards && s && s->GetLinkState() == kLinkStateMultiCard;
    SRcvFlashWriteJob job{progress, flags, kind, address, data, writeLength, static_cast<uint8_t>(allCards ? 1 : 0), n,
                          RcvSlowBudgetMs(writeLength, n, multi), records};
    r = transfer->StartFlashWrite(sender, jobPort, position, &job);
  }
  // A start the library refused has no job to wait for.
  if (r >= 0) r = WaitDeviceJob(m, progress);
  SProgressInfo::End(progress, r);
  if (r < 0) {
    SetAll(records, n, TS_TRANSFERFAILED);
    return r;
  }
  if (flags == 3) return CheckCardsPresent(sender, port, position, records, count);
  if (sdram) {
    r = static_cast<CSdramRcvManagement*>(this)->WaitReceiverWriteDone(
        sender, port, position, data, kind, address, writeLength, allCards, records, count, progress, waitMs);
  } else {
    r = static_cast<CSlowRcvManagement*>(this)->WaitReceiverWriteDoneSlow(
        sender, port, position, data, kind, address, writeLength, allCards, records, count, progress);
  }
  if (r < 0) {
    SetAll(records, n, TS_VERIFYFAILED);
    return r;
  }
  // The wait may end on time with the start command's result; the cards have the final say.
  return CheckWriteResult(sender, port, position, records, count);
}

int CRcvManagement::TargetsConfirmed(int sender, int port, WORD position, const STargetRecord* records, int count,
                                     bool* all) {
  (void)position;
  *all = false;
  ISenderDevice* s = GetHwDeviceManager() ? GetHwDeviceManager()->GetSender() : nullptr;
  IDeviceTopology* topology = s ? s->GetTopology() : nullptr;
  IReceiverTable* table = topology ? topology->GetReceiverTable() : nullptr;
  if (!table || !records || count <= 0) return E_FAIL;
  bool every = true;
  for (int i = 0; i < count; ++i) {
    const STargetRecord& rec = records[i];
    const BYTE* r = count == 1 || port != kAllPorts ? table->GetCardAt(sender, rec.port, rec.cardNumber)
                                                     : table->GetCard(rec.index);
    if (!r) return E_FAIL;
    if (!(record_detail::Get(r, SReceiverCardInfo::kSize, SReceiverCardInfo::kComplete, 4) & 1)) every = false;
  }
  *all = every;
  return 0;
}

int CRcvManagement::ReadBackInto(int sender, int port, int card, const CString& path, const SPortCardEntry* entry,
                                 SProgressInfo* progress, bool sdram) {
  CDeviceLock lock;
  IDeviceManager* m = lock.GetManager();
  IReceiverTransfer* transfer = m ? m->GetReceiverTransfer() : nullptr;
  if (!transfer || !entry) return E_FAIL;
  // Outside sender-card mode the library takes the flat index on port 0.
  int readPort = 0, index = card;
  if (SenderCardMode() && !CardOfRow(sender, port, card, &readPort, &index)) return E_FAIL;
  const int length = PortCardLength(*entry);
  // An entry without a program length has nothing to read back; an empty pack would be no image of the card.
  if (length <= 0) return E_FAIL;
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[static_cast<size_t>(length)]);
  if (!buffer) return E_FAIL;
  std::memset(buffer.get(), 0xFF, static_cast<size_t>(length));
  const DWORD address = FlashAddressOf(*entry);
  int r = E_FAIL;
  // Both paths show their step; the flash read returns when it is done, with no job to wait for.
  SProgressInfo::Start(progress, STEP_READ);
  if (sdram) {
    SRcvReadJob job{progress, buffer.get(), length, address};
    r = transfer->StartSdramRead(sender, readPort, index, &job);
    if (r >= 0) r = WaitDeviceJob(m, progress);
  } else {
    SRcvFlashReadJob job{progress, buffer.get(), length, address, entry->u8(SPortCardEntry::kProgramKind)};
    r = transfer->StartFlashRead(sender, readPort, index, &job);
  }
  SProgressInfo::End(progress, r);
  if (r < 0) return r;
  const int odd = entry->u8(SPortCardEntry::kOddQuads) * 4 + entry->u8(SPortCardEntry::kOddRest);
  return SaveReadBackPack(buffer.get(), path, card, length, odd);
}

int CSdramRcvManagement::ReadBack(int sender, int port, int card, const CString& path, const SPortCardEntry* entry,
                                  SProgressInfo* progress) {
  return ReadBackInto(sender, port, card, path, entry, progress, true);
}

int CSdramRcvManagement::WriteFirmware(int sender, int port, WORD card, BYTE* data, int length, int allCards,
                                       STargetRecord* records, int* count, WORD position, SProgressInfo* progress,
                                       int flags) {
  return WriteProgram(true, sender, port, card, data, length, allCards, records, count, position, progress, flags);
}

int CSdramRcvManagement::WaitReceiverWriteDone(int sender, int port, WORD position, const BYTE* data, BYTE kind,
                                               DWORD address, int writeLength, int allCards, STargetRecord* records,
                                               int* count, SProgressInfo* progress, int waitMs) {
  CDeviceLock lock;
  const DWORD crc = Crc32(data, static_cast<size_t>(writeLength));
  int r = SendReceiverCommand(0, crc, sender, port, position, address, static_cast<DWORD>(writeLength), kind,
                              allCards, records, count);
  if (r < 0) return r;
  r = SendReceiverCommand(1, crc, sender, port, position, address, static_cast<DWORD>(writeLength), kind, allCards,
                          records, count);
  if (r < 0) return r;
  SProgressInfo::Start(progress, STEP_CHECK);
  const int n = count ? *count : 0;
  int result = r, elapsed = 0;
  while (elapsed < waitMs) {
    WaitRounds(progress, 1, 200, elapsed, waitMs);
    if (elapsed % 1000 != 0) continue;
    ReadReceiverCardInfo(sender, port);
    bool all = false;
    if (TargetsConfirmed(sender, port, position, records, n, &all) < 0) {
      SProgressInfo::End(progress, E_FAIL);
      return E_FAIL;
    }
    if (all) {
      result = 0;
      break;
    }
  }
  FinishShownTime(progress, elapsed, waitMs);
  SProgressInfo::End(progress, result);
  return result;
}

int CSlowRcvManagement::ReadBack(int sender, int port, int card, const CString& path, const SPortCardEntry* entry,
                                 SProgressInfo* progress) {
  return ReadBackInto(sender, port, card, path, entry, progress, false);
}

int CSlowRcvManagement::WriteFirmware(int sender, int port, WORD card, BYTE* data, int length, int allCards,
                                      STargetRecord* records, int* count, WORD position, SProgressInfo* progress,
                                      int flags) {
  return WriteProgram(false, sender, port, card, data, length, allCards, records, count, position, progress, flags);
}

int CSlowRcvManagement::WaitReceiverWriteDoneSlow(int sender, int port, WORD position, const BYTE* data, BYTE kind,
                                                  DWORD address, int writeLength, int allCards, STargetRecord* records,
                                                  int* count, SProgressInfo* progress) {
  constexpr int kShownTotalMs = 11000;
  CDeviceLock lock;
  const DWORD crc = Crc32(data, static_cast<size_t>(writeLength));
  auto command = [&](int mode) {
    return SendReceiverCommand(mode, crc, sender, port, position, address, static_cast<DWORD>(writeLength), kind,
                               allCards, records, count);
  };
  int r = command(0);
  if (r < 0) return r;
  r = command(1);
  if (r < 0) return r;
  SProgressInfo::Start(progress, STEP_CHECK);
  int elapsed = 0;
  WaitRounds(progress, 10, 300, elapsed, kShownTotalMs);
  r = command(1);
  if (r < 0) {
    SProgressInfo::End(progress, r);
    return r;
  }
  WaitRounds(progress, 27, 300, elapsed, kShownTotalMs);
  SProgressInfo::End(progress, r);
  return r;
}
