// The fiber model object: detection, texts, re-reads and the FPGA upgrade of the main and slot boards.
#include "devices/fiber/DrumoMoxVayFiberManagement.h"

#include "core/DeviceLock.h"
#include "core/ErrorCodes.h"
#include "core/JobProtocol.h"
#include "packs/DeviceFwPacks.h"
#include "vyxdevice/DeviceLibrary.h"
#include "win32/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr BYTE kAllDevices = 0xFF;
constexpr int kStepFiber = 93, kStepMainBase = 103;
constexpr uint8_t kCommandBefore = 10, kCommandAfter = 11;
constexpr int kMainCode = 1;  // program codes of the pack: Main-FPGA 1, Slot k 79 + k
constexpr int SlotCode(int slot) { return 79 + slot; }

bool IsModel(BYTE model, std::initializer_list<int> models) {
  return std::find(models.begin(), models.end(), model) != models.end();
}

const SFiberSubBoardInfo* SlotOf(const SFiberInfo& info, int slot) {
  for (const SFiberSubBoardInfo& b : info.subBoards)
    if (b.slot == slot) return &b;
  return nullptr;
}

}  // namespace

struct CDrumoMoxVayFiberManagement::SUpgradeRun {
  IDeviceManager* manager;
  IFiberTransfer* transfer;
  int sender;
  BYTE device;
  SProgressInfo* progress;
  BYTE value4;
  BYTE targetNumber;
  STargetRecord* records;
  int count;
  std::vector<SFiberTarget> targets;

  void SetAll(uint16_t status) {
    for (int k = 0; k < count; ++k) records[k].status = status;
  }
};

CDrumoMoxVayFiberManagement::CDrumoMoxVayFiberManagement(BYTE model) { m_Model = model; }

uint32_t CDrumoMoxVayFiberManagement::WriteBudgetMs(uint32_t length) {
  auto up = [](uint32_t v, uint32_t d) { return (v + d - 1) / d; };
  return 15 * up(length, 256) + 3000 * up(length, 65536) + 18000;
}

void CDrumoMoxVayFiberManagement::FillFiberInfo(SFiberInfo& info, const SFiberTransceiverInfo& r) {
  info.modelName = FiberModelName(m_Model);
  info.model = m_Model;
  info.boardKind = r.u8(SFiberTransceiverInfo::kBoardKind);
  info.major = r.u8(SFiberTransceiverInfo::kMajor);
  info.minor = r.u8(SFiberTransceiverInfo::kMinor);
  info.boardValue = r.u32(SFiberTransceiverInfo::kBoardValue);
  info.expectedLength = r.u32(SFiberTransceiverInfo::kExpectedLength);
  info.flash = r.u32(SFiberTransceiverInfo::kFlash);
  info.status20 = r.u8(SFiberTransceiverInfo::kStatus0);
  info.status21 = r.u8(SFiberTransceiverInfo::kStatus1);
  info.check = r.u8(SFiberTransceiverInfo::kCheck);
  info.subBoardCount = r.u8(SFiberTransceiverInfo::kSubBoards);
  std::memcpy(info.counters.data(), r.bytes.data() + SFiberTransceiverInfo::kCounters, kFiberCounterBlockSize);
  info.tempRaw = r.u16(SFiberTransceiverInfo::kTemperature);
  m_PrePost = r.u8(SFiberTransceiverInfo::kPrePost);
}

HRESULT CDrumoMoxVayFiberManagement::ReadOne(IFiberChannel* channel, int sender, BYTE device, BYTE query, BYTE link,
                                             SFiberInfo& info) {
  SFiberTransceiverInfo reply;
  SFiberReadRequest request{0, query, link, &reply};
  HRESULT hr = channel->ReadTransceivers(sender, device, &request);
  if (hr < 0) return hr;
  info = SFiberInfo{};
  FillFiberInfo(info, reply);
  for (int i = 0; i < info.subBoardCount; ++i) {
    SFiberTransceiverInfo sub;
    SFiberReadRequest subRequest{static_cast<uint32_t>(i + 1), 0, link, &sub};
    if (channel->ReadTransceivers(sender, device, &subRequest) < 0) continue;
    SFiberSubBoardInfo b;
    b.slot = sub.u8(SFiberTransceiverInfo::kBoardKind);
    b.major = sub.u8(SFiberTransceiverInfo::kMajor);
    b.minor = sub.u8(SFiberTransceiverInfo::kMinor);
    b.boardValue = sub.u32(SFiberTransceiverInfo::kBoardValue);
    b.expectedLength = sub.u32(SFiberTransceiverInfo::kExpectedLength);
    b.flash = sub.u32(SFiberTransceiverInfo::kFlash);
    b.status20 = sub.u8(SFiberTransceiverInfo::kStatus0);
    b.status21 = sub.u8(SFiberTransceiverInfo::kStatus1);
    b.check = sub.u8(SFiberTransceiverInfo::kCheck);
    info.subBoards.push_back(b);
  }
  return hr;
}

HRESULT CDrumoMoxVayFiberManagement::ReadAndAppend(IFiberChannel* channel, int sender, BYTE device, BYTE query,
                                                   BYTE link) {
  SFiberInfo info;
  HRESULT hr = ReadOne(channel, sender, device, query, link, info);
  if (hr >= 0) m_Infos.push_back(std::move(info));
  return hr;
}

HRESULT CDrumoMoxVayFiberManagement::Detect(int sender, BYTE device) {
  m_Infos.clear();
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  ISenderDevice* dev = manager ? manager->GetSender() : nullptr;
  if (!dev) return E_FAIL;
  IFiberChannel* channel = manager->GetFiberChannel();
  switch (dev->GetCategory()) {
    case DC_LEGACY:
    case DC_SENDER: return channel ? DetectOverSender(channel, sender, device) : E_FAIL;
    case DC_MODULAR: return DetectOverNetwork(channel, sender, device);
    default: return E_FAIL;
  }
}

HRESULT CDrumoMoxVayFiberManagement::DetectOverNetwork(IFiberChannel* channel, int sender, BYTE device) {
  CDeviceLock lock;
  IModularDeviceList* list = lock.GetManager() ? lock.GetManager()->GetModularDeviceList() : nullptr;
  const SModularIdentity* id = list ? list->GetIdentity(sender) : nullptr;
  if (!id || !channel) return 1;
  if (static_cast<int32_t>(id->u32(SModularIdentity::kFiberPorts)) > 0) {
    if (device != kAllDevices) return ReadAndAppend(channel, sender, device, 1, 2);
    HRESULT hr = E_FAIL;
    for (SFiberTarget& t : m_PortMap) {
      t.nAnswered &= ~0xFFu;
      hr = ReadAndAppend(channel, sender, static_cast<BYTE>(t.nAddress & 0xFF), 1, 2);
      if (hr >= 0) t.nAnswered |= 1;
    }
    return hr;
  }
  HRESULT hr = ReadAndAppend(channel, sender, device, 0, 1);
  if (hr < 0) return hr;
  ReadAndAppend(channel, sender, device, 0, 2);
  return hr;
}

HRESULT CDrumoMoxVayFiberManagement::DetectOverSender(IFiberChannel* channel, int sender, BYTE device) {
  const bool fiberPorts = SenderPortHasFiber(sender);
  if (IsModel(m_Model, {1, 5}) && !fiberPorts) {
    HRESULT hr = ReadAndAppend(channel, sender, device, 0, 1);
    if (hr < 0) return hr;
    ReadAndAppend(channel, sender, device, 0, 2);
    return hr;
  }
  if (IsModel(m_Model, {2, 3})) {
    HRESULT hr = ReadAndAppend(channel, sender, device, 1, 1);
    if (hr < 0) return hr;
    ReadAndAppend(channel, sender, device, 1, 2);
    return hr;
  }
  if (IsModel(m_Model, {6, 8})) {
    // One entry per answering link, up to the first link that fails every retry (and never past kMaxLinks).
    HRESULT hr = E_FAIL;
    for (int link = 1; link <= kMaxLinks; ++link) {
      HRESULT read = E_FAIL;
      for (int attempt = 0; attempt < kLinkRetries && read < 0; ++attempt) {
        if (attempt > 0) Sleep(kLinkRetryMs);
        read = ReadAndAppend(channel, sender, device, 0, static_cast<BYTE>(link));
      }
      if (read < 0) break;
      hr = S_OK;
    }
    return hr;
  }
  // Models 4 and 7, and 1 and 5 behind fiber ports: the query flag is set, the link follows the ports.
  return ReadAndAppend(channel, sender, device, 1, fiberPorts ? 2 : 1);
}

HRESULT CDrumoMoxVayFiberManagement::RefreshOne(int sender, BYTE device, BYTE link) {
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  ISenderDevice* dev = manager ? manager->GetSender() : nullptr;
  IFiberChannel* channel = manager ? manager->GetFiberChannel() : nullptr;
  if (!dev || !channel) return E_FAIL;
  m_Refreshed = SFiberInfo{};
  const bool fiberPorts = SenderPortHasFiber(sender);
  const bool modular = dev->GetCategory() == DC_MODULAR;
  // Over the network the flag follows the fiber ports; over a sending card it is set but for the models that
  // are read link by link.
  BYTE query = modular ? (fiberPorts ? 1 : 0) : 1;
  BYTE useLink = fiberPorts ? 2 : 1;
  if (!modular && ((IsModel(m_Model, {1, 5}) && !fiberPorts) || IsModel(m_Model, {6, 8}))) {
    query = 0;
    useLink = link;
  } else if (!modular && IsModel(m_Model, {2, 3})) {
    // Their boards are read one a link: each row's board is re-read on its own link.
    useLink = link;
  }
  return ReadOne(channel, sender, device, query, useLink, m_Refreshed);
}

CString CDrumoMoxVayFiberManagement::GetPacketCountText(int i) {
  CString text;
  if (ValidIndex(i)) text.Format(L"%u", FiberCounter(m_Infos[static_cast<size_t>(i)].counters.data(), 0));
  return text;
}

CString CDrumoMoxVayFiberManagement::GetErrorCountText(int i) {
  CString text;
  if (ValidIndex(i)) text.Format(L"%u", FiberCounter(m_Infos[static_cast<size_t>(i)].counters.data(), 4));
  return text;
}

CString CDrumoMoxVayFiberManagement::GetErrorRateText(int i) {
  if (!ValidIndex(i)) return CString();
  const BYTE* block = m_Infos[static_cast<size_t>(i)].counters.data();
  return FiberErrorRateText(FiberCounter(block, 0), FiberCounter(block, 4));
}

CString CDrumoMoxVayFiberManagement::GetTemperatureText(int i) {
  CString text;
  if (!ValidIndex(i)) return text;
  const float celsius = static_cast<float>(m_Infos[static_cast<size_t>(i)].tempRaw) * 693.0f / 1024.0f - 265.0f;
  text.Format(L"%.1f\u2103", static_cast<double>(celsius));
  return text;
}

HRESULT CDrumoMoxVayFiberManagement::GetCounterBlock(BYTE* destination, int i) {
  if (!destination || !ValidIndex(i)) return E_INVALIDARG;
  std::memcpy(destination, m_Infos[static_cast<size_t>(i)].counters.data(), kFiberCounterBlockSize);
  return S_OK;
}

CString CDrumoMoxVayFiberManagement::GetVersionText(int i) {
  CString text;
  if (!ValidIndex(i)) return text;
  const SFiberInfo& info = m_Infos[static_cast<size_t>(i)];
  // Model 2 lists its two boards in pairs: the even entries are the (P) board, the odd ones the (R) board.
  const bool primary = m_Model == 2 && i % 2 == 0;
  if (m_Model == 2 && !primary && info.modelName.IsEmpty()) return text;
  text.Format(primary ? L"%s %d.%02d(P)" : L"%s %d.%02d(R)", static_cast<LPCWSTR>(info.modelName), info.major,
              info.minor);
  return text;
}

CString CDrumoMoxVayFiberManagement::GetFpgaVersionsText(int i) {
  CString text;
  if (!ValidIndex(i)) return text;
  const SFiberInfo& info = m_Infos[static_cast<size_t>(i)];
  text.Format(L"Main_FPGA:%d.%02d\t", info.major, info.minor);
  const size_t shown = std::min(info.subBoards.size(), static_cast<size_t>(std::max(info.subBoardCount, 0)));
  for (size_t k = 0; k < shown; ++k) {
    CString part;
    part.Format(L"Slot%d_FPGA:%d.%02d\t", info.subBoards[k].slot, info.subBoards[k].major, info.subBoards[k].minor);
    text += part;
  }
  text.TrimRight(L';');
  return text;
}

HRESULT CDrumoMoxVayFiberManagement::Upgrade(int sender, BYTE device, SProgressInfo* progress, LPCWSTR packPath,
                                             BYTE value4, BYTE targetNumber, STargetRecord* records, int count) {
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  if (!manager || !manager->GetSender()) return E_FAIL;
  CDrumoMoxVayFileFwPack pack(0);
  pack.Load(packPath);  // missing sections count as empty
  // A pack without a program this model takes writes nothing and is no upgrade: the caller says so.
  bool anything = pack.SectionLengthOfCode(kMainCode) > 0;
  for (int slot = 1; slot <= (m_Model == 2 ? 4 : 3); ++slot)
    anything = anything || pack.SectionLengthOfCode(SlotCode(slot)) > 0;
  if (!anything) return ERR_NOIMAGEFORDEVICE;
  if (progress && progress->pWatcher) progress->pWatcher->OnStepStart(progress->nStep, progress->nItem);
  const int step = progress ? progress->nStep : kStepFiber;
  const int item = progress ? progress->nItem : 0;
  SUpgradeRun run{manager, manager->GetFiberTransfer(), sender, device, progress, value4, targetNumber,
                  records, std::max(count, 0), {}};
  if (device == kAllDevices)
    run.targets = m_PortMap;
  else
    run.targets = {SFiberTarget{device, 1}};
  HRESULT hr = run.transfer ? S_OK : E_FAIL;
  const bool commands = m_PrePost == 1 || IsModel(m_Model, {2, 3});
  SFiberCommand command{kCommandBefore, value4, targetNumber, 0, run.targets.data(),
                        static_cast<uint32_t>(run.targets.size())};
  if (hr >= 0 && commands) hr = run.transfer->SendCommand(sender, &command);
  if (hr >= 0 && pack.SectionLengthOfCode(kMainCode) > 0) hr = UpgradeMainFpga(run, pack);
  for (int slot = 1; slot <= 4 && hr >= 0; ++slot) {
    if (slot == 4 && m_Model != 2) break;
    if (pack.SectionLengthOfCode(SlotCode(slot)) > 0) hr = UpgradeSlotFpga(run, pack, slot);
  }
  if (hr >= 0 && commands) {
    command.bCommand = kCommandAfter;
    hr = run.transfer->SendCommand(sender, &command);
  }
  if (progress && progress->pWatcher) progress->pWatcher->OnStepEnd(step, item, hr, 0, 0);
  return hr;
}

HRESULT CDrumoMoxVayFiberManagement::UpgradeMainFpga(SUpgradeRun& run, const CDrumoMoxVayFileFwPack& pack) {
  const int length = pack.SectionLengthOfCode(kMainCode);
  const BYTE* section = pack.SectionData(pack.PositionOfCode(kMainCode));
  if (!section || m_Infos.empty()) return ERR_OUTOFMEMORY;
  std::vector<BYTE> image(section, section + length);
  const SFiberInfo& first = m_Infos.front();
  if (static_cast<uint32_t>(length) != first.expectedLength) {
    run.SetAll(TS_INVALIDFILE);
    return E_FAIL;
  }
  if (run.progress) run.progress->nStep = first.boardKind <= 4 ? kStepMainBase + first.boardKind : kStepFiber;
  SFiberWriteJob job{first.boardKind, run.value4, run.targetNumber, 0, image.data(), first.flash, run.targets.data(),
                     static_cast<uint32_t>(run.targets.size()), first.boardValue,
                     WriteBudgetMs(static_cast<uint32_t>(length)), run.records, run.progress};
  HRESULT hr = IsModel(m_Model, {1, 5}) ? run.transfer->StartFpgaWriteAlt(run.sender, &job)
                                        : run.transfer->StartFpgaWrite(run.sender, &job);
  if (hr >= 0) hr = WaitDeviceJob(run.manager, run.progress);
  if (hr < 0) {
    run.SetAll(TS_WRITEFAILED);
    return hr;
  }
  return VerifyRecords(run, 0);
}

HRESULT CDrumoMoxVayFiberManagement::UpgradeSlotFpga(SUpgradeRun& run, const CDrumoMoxVayFileFwPack& pack, int slot) {
  const SFiberSubBoardInfo* board = m_Infos.empty() ? nullptr : SlotOf(m_Infos.front(), slot);
  if (!board) return E_FAIL;
  const int code = SlotCode(slot);
  const int length = pack.SectionLengthOfCode(code);
  const BYTE* section = pack.SectionData(pack.PositionOfCode(code));
  if (!section) return ERR_OUTOFMEMORY;
  std::vector<BYTE> image(section, section + length);
  if (static_cast<uint32_t>(length) != board->expectedLength) {
    run.SetAll(TS_INVALIDFILE);
    return E_FAIL;
  }
  if (run.progress) run.progress->nStep = kStepMainBase + slot;
  SFiberTarget target{run.device, 1};
  SFiberWriteJob job{static_cast<uint32_t>(slot), run.value4, run.targetNumber, 0, image.data(), board->flash,
                     &target, 1, board->boardValue, WriteBudgetMs(static_cast<uint32_t>(length)), run.records,
                     run.progress};
  HRESULT hr = run.transfer->StartFpgaWrite(run.sender, &job);
  // The slot write is awaited as the main one before the re-read and the next step.
  if (hr >= 0) hr = WaitDeviceJob(run.manager, run.progress);
  if (hr < 0) {
    run.SetAll(TS_WRITEFAILED);
    return hr;
  }
  return VerifyRecords(run, slot);
}

HRESULT CDrumoMoxVayFiberManagement::VerifyRecords(SUpgradeRun& run, int slot) {
  HRESULT hr = S_OK;
  auto verify = [&](STargetRecord& record, BYTE address, BYTE link) {
    const bool read = RefreshOne(run.sender, address, link) >= 0;
    uint32_t check = 0;
    if (read && slot == 0) {
      check = m_Refreshed.check;
    } else if (read) {
      const SFiberSubBoardInfo* b = SlotOf(m_Refreshed, slot);
      check = b ? b->check : 0;
    }
    record.status = check != 0 ? TS_SUCCESS : TS_VERIFYFAILED;
    if (check == 0) hr = E_FAIL;
  };
  if (run.device != kAllDevices || slot != 0 || run.targets.empty()) {
    // Each record is re-read on the link of its own transceiver number.
    for (int k = 0; k < run.count; ++k) {
      const BYTE link = static_cast<BYTE>(run.records[k].index != 0 ? run.records[k].index : k + 1);
      verify(run.records[k], run.device, link);
    }
    return hr;
  }
  for (size_t p = 0; p < run.targets.size() && static_cast<int>(p) < run.count; ++p)
    if (run.targets[p].nAnswered & 0xFF)
      verify(run.records[p], static_cast<BYTE>(run.targets[p].nAddress & 0xFF), static_cast<BYTE>(p + 1));
  return hr;
}
