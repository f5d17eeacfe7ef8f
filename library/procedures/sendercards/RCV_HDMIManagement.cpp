// The RCV_HDMI step table and its receiver-FPGA and font routines.
#include "RCV_HDMIManagement.h"

#include "core/ErrorCodes.h"
#include "core/JobProtocol.h"
#include "core/MessagePump.h"
#include "core/ProgressInfo.h"
#include "core/SenderView.h"
#include "core/SharedServices.h"
#include "core/StepCode.h"
#include "packs/ReceiverModelNames.h"
#include "vyxdevice/DeviceLibrary.h"
#include "win32/Clock.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr int kIds[] = {52};
constexpr BYTE kReceiverFpgaType = 128;
constexpr int kPortCardTries = 3;
constexpr uint16_t kPerCardIndex = 0x0FFF;  // the stored index that addresses each card in turn
constexpr DWORD kSettleMs = 2000;
constexpr int kCommandPauses = 10;
constexpr DWORD kCommandPauseMs = 300;
constexpr uint32_t kCardInfoCapacity = 1024;
constexpr uint32_t kCardConfirmed = 0x01;
constexpr DWORD kSettleRoundMs = 200;
// The receiver step's progress runs over its fixed pauses: the commands' and the settle time.
constexpr float kPausesMs = static_cast<float>(kCommandPauses * kCommandPauseMs + kSettleMs);
constexpr int kReceiverSlot = 44;
constexpr int kReceiverNameWidth = 60;

// A step of the class's own, outside the program write step.
constexpr SSenderCardStep OwnStep(const char* name, BYTE type) {
  SSenderCardStep step{name, type, type, -1, {}};
  step.ownRoutine = true;
  return step;
}

constexpr SSenderCardStep kSteps[] = {
    {"UpgradeMainFpga", 3, 3, -1,
     {.nStepCode = STEP_MAINFPGA, .bFpgaTable = TRUE, .bKind = 0, .bProgramCode = 16, .bLengthCheck = true,
      .nPreMark = CI_MAIN_FPGA1, .budget = BUDGET_FPGA, .nFinishKind = FK_FPGA}},
    OwnStep("UpgradeReceiverFpga", kReceiverFpgaType),
    {"UpgradeMainArm", 4, 4, -1,
     {.nStepCode = STEP_MAINARM, .bKind = 0, .bProgramCode = 1, .nPreMark = CI_MAIN_ARM, .budget = BUDGET_MAINARM,
      .nFinishKind = FK_ARM}},
};

constexpr SVersionSlot kSlots[] = {{false, 0, 0, 0}, {true, 0, 0, 1}};

IReceiverChannel* ChannelOf(const SSenderView& view) {
  IProtocolSet* protocols = view.sender ? view.sender->GetProtocols() : nullptr;
  return protocols ? protocols->GetReceiverChannel() : nullptr;
}

// A command sent again once when it fails.
template <typename Send>
HRESULT WithOneRetry(Send send) {
  HRESULT hr = send();
  return hr < 0 ? send() : hr;
}

}  // namespace

const SSenderCardModel kRcvHdmiModel{.modelIds = kIds,
                                     .steps = kSteps,
                                     .resultStyle = RESULT_COUNTING,
                                     .versionSlots = kSlots,
                                     .fpgaVersionByKindOnly = true};

BOOL CRCV_HDMIManagement::FormatVersions(BYTE index, SVersionTable* versions, CString* hardware) {
  if (!FormatModelVersions(kRcvHdmiModel, index, versions, hardware)) return FALSE;
  CDeviceLock lock;
  SSenderView view(lock);
  IReceiverTable* table = view.topology ? view.topology->GetReceiverTable() : nullptr;
  const BYTE* card = table ? table->GetCardAt(index, 0, 0) : nullptr;
  if (!card) return TRUE;
  SReceiverCardInfo info;
  std::memcpy(info.bytes.data(), card, info.bytes.size());
  const std::string name = GetReceiverModelName(info.u8(SReceiverCardInfo::kType), info.u8(SReceiverCardInfo::kMajor),
                                                info.u8(SReceiverCardInfo::kMinor), 0,
                                                (info.u8(SReceiverCardInfo::kPlus) & 1) != 0);
  CString text(NarrowToWide(name));
  (*versions)[kReceiverSlot] = text.Left(kReceiverNameWidth);
  return TRUE;
}

uint32_t CRCV_HDMIManagement::ReceiverProgramSize(const SPortCardEntry& entry) {
  // Byte 24 counts 4-byte units of which only the low 8 bits of the product count.
  return entry.u8(SPortCardEntry::kLength) * 65536u + entry.u8(SPortCardEntry::kLength + 1) * 256u +
         ((entry.u8(SPortCardEntry::kOddQuads) * 4u) & 0xFFu);
}

HRESULT CRCV_HDMIManagement::RunOwnStep(const SSenderCardStep&, const BYTE* image, uint32_t length,
                                        SProgressInfo* progress, STargetRecord* records, int count) {
  SProgressInfo::Start(progress, STEP_UPGRADE);
  const HRESULT hr = UpgradeReceiverFpga(image, length, records, count, progress);
  SProgressInfo::End(progress, hr);
  return hr;
}

HRESULT CRCV_HDMIManagement::UpgradeReceiverFpga(const BYTE* image, uint32_t length, STargetRecord* records,
                                                 int count, SProgressInfo* progress) {
  if (!image || length == 0) return E_FAIL;
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  IReceiverTransfer* transfer = manager ? manager->GetReceiverTransfer() : nullptr;
  if (!transfer) return E_FAIL;
  auto setStatus0 = [&](uint16_t status) {
    if (records && count > 0) records[0].status = status;
  };

  SPortCardEntry entry;
  bool listed = false;
  for (int i = 0; i < kPortCardTries && !listed; ++i) {
    entry.clear();
    SPortCardListRequest request{0, &entry, 1};
    listed = transfer->ReadPortCards(0, 0, &request) >= 0 && request.nCount >= 1;
  }
  if (!listed) {
    setStatus0(TS_NOTFOUND);
    return E_FAIL;
  }
  if (ReceiverProgramSize(entry) != length) {
    setStatus0(TS_INVALIDFILE);
    return E_FAIL;
  }

  // The card reads the image from this job; the commands below carry its CRC and length.
  SRcvSdramWriteJob job;
  std::memset(&job, 0, sizeof job);
  job.pData = const_cast<BYTE*>(image);
  job.nLength = static_cast<int>(length);
  job.nTargetCount = count;
  job.pTargets = records;
  HRESULT hr = transfer->StartSdramWrite(m_nDeviceIndex, 0, 0, &job);
  // The job is waited to its end (at once when the library ended it as it started): one that failed or hung
  // never reached the card, whose confirmation bit would still tell of its last write. The step's progress runs
  // over the pauses below, so the wait reports none.
  if (hr >= 0) hr = WaitDeviceJob(manager, nullptr);
  if (hr < 0) {
    setStatus0(TS_TRANSFERFAILED);
    return hr;
  }
  WriteReceiverFpga(image, length, entry.u8(SPortCardEntry::kProgramKind), records, count, progress);
  // The cards settle; the window keeps painting and the row keeps moving meanwhile.
  for (DWORD settled = 0; settled < kSettleMs; settled += kSettleRoundMs) {
    Sleep(kSettleRoundMs);
    SProgressInfo::Progress(progress, (kPausesMs - kSettleMs + settled + kSettleRoundMs) / kPausesMs);
    PumpMessages();
  }

  // One device answers for record 0; several, each for its own record, and any that does not fails the step.
  if (count == 1) return CheckReceiverCard(m_nDeviceIndex, records);
  hr = S_OK;
  bool anyFailed = false;
  for (int i = 0; i < count && records; ++i) {
    hr = CheckReceiverCard(static_cast<uint16_t>(i), &records[i]);
    if (hr < 0) anyFailed = true;
  }
  return anyFailed ? E_FAIL : hr;
}

HRESULT CRCV_HDMIManagement::WriteReceiverFpga(const BYTE* image, uint32_t length, BYTE cardCode,
                                               STargetRecord* records, int count, SProgressInfo* progress) {
  CDeviceLock lock;
  SSenderView view(lock);
  if (!view.sender) return E_FAIL;
  auto payload = std::unique_ptr<uint32_t[]>(new (std::nothrow) uint32_t[2]{0, length});
  if (!payload) return E_FAIL;
  IReceiverChannel* channel = ChannelOf(view);
  if (!channel) return E_FAIL;
  SReceiverCommand command;
  std::memset(&command, 0, sizeof command);
  command.bKind = cardCode;
  command.nValue = Crc32(image, length);
  command.flags[1] = command.flags[2] = 1;
  command.pPayload = payload.get();

  const bool perCard = m_nDeviceIndex == kPerCardIndex;
  auto sendAll = [&](HRESULT (IReceiverChannel::*send)(int, int, int, SReceiverCommand*)) {
    HRESULT last = E_FAIL;
    const int rounds = perCard ? count : 1;
    for (int i = 0; i < rounds; ++i) {
      const int target = perCard ? i : m_nDeviceIndex;
      last = WithOneRetry([&] { return (channel->*send)(target, 0, 0, &command); });
    }
    return last;
  };
  sendAll(&IReceiverChannel::BroadcastCommand);
  for (int i = 0; i < kCommandPauses; ++i) {
    Sleep(kCommandPauseMs);
    SProgressInfo::Progress(progress, static_cast<float>((i + 1) * kCommandPauseMs) / kPausesMs);
    PumpMessages();
  }
  const HRESULT hr = sendAll(&IReceiverChannel::SendCommand);
  if (records && count > 0) records[0].status = hr < 0 ? TS_VERIFYFAILED : TS_SUCCESS;
  return hr;
}

HRESULT CRCV_HDMIManagement::CheckReceiverCard(uint16_t cardIndex, STargetRecord* record) {
  CDeviceLock lock;
  SSenderView view(lock);
  if (!view.sender) return E_FAIL;
  IReceiverChannel* channel = ChannelOf(view);
  if (!channel) return E_FAIL;
  auto request = std::make_unique<SCardInfoRequest>();
  std::memset(request.get(), 0, sizeof(SCardInfoRequest));
  request->bKind = 5;
  request->nCount = kCardInfoCapacity;
  HRESULT hr = channel->ReadCardInfo(cardIndex, 0, request.get());
  // A card that does not answer has not shown that it took the image.
  if (hr < 0) {
    if (record) record->status = TS_VERIFYFAILED;
    return hr;
  }
  // A reply without entries tells nothing of the card: it is not taken as confirmed.
  SReceiverCardInfo info;
  if (request->pReply) std::memcpy(info.bytes.data(), request->pReply, info.bytes.size());
  const bool confirmed =
      request->nCount > 0 && request->pReply && (info.u32(SReceiverCardInfo::kComplete) & kCardConfirmed);
  if (record) record->status = confirmed ? TS_SUCCESS : TS_VERIFYFAILED;
  return confirmed ? S_OK : E_FAIL;
}

HRESULT CRCV_HDMIManagement::UploadRcvFont(BYTE index, int subIndex, BYTE* data, int length, int value,
                                           STargetRecord* records, SProgressInfo*) {
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  IReceiverTransfer* transfer = manager ? manager->GetReceiverTransfer() : nullptr;
  if (!manager || !manager->GetSender() || !transfer) return E_FAIL;
  SRcvFileJob job;
  std::memset(&job, 0, sizeof job);
  job.pData = data;
  job.nLength = length;
  job.nCount = value;
  job.pTargets = records;
  return transfer->StartFileSend(index, subIndex, -1, &job);
}
