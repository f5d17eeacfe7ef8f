// The receiving cards' side files (receiver font, LCD program, logo and font, add-on firmware) and the reset with
// its fixed wait.
#include "core/DeviceLock.h"
#include "core/JobProtocol.h"
#include "core/PackFile.h"
#include "core/PackFormat.h"
#include "core/ProgressInfo.h"
#include "core/StepCode.h"
#include "core/TargetRecord.h"
#include "devices/receivers/RcvManagement.h"
#include "vyxdevice/DeviceLibrary.h"
#include "win32/Clock.h"

#include <functional>
#include <vector>

namespace {

constexpr uint32_t kSideFileAddress = 0x1F0000;
constexpr int kLcdProgramMin = 10241, kLcdProgramMax = 40959;
constexpr int kLogoMin = 40960, kLcdFontMax = 10240;
constexpr int kTrailerSize = 6;
constexpr int kResetShownMs = 20000;

void SetAll(STargetRecord* records, int count, uint16_t status) {
  for (int i = 0; records && i < count; ++i) records[i].status = status;
}

bool ReadFile(const CString& path, SFileBytes& bytes) {
  return ReadWholeFile(path.GetString(), bytes) == EFileRead::Ok;
}

// Starts one side-file job and waits for it; a start the library refused is the result.
int RunSideJob(SProgressInfo* progress, int step, const std::function<HRESULT(IReceiverTransfer*)>& start) {
  CDeviceLock lock;
  IDeviceManager* m = lock.GetManager();
  IReceiverTransfer* transfer = m ? m->GetReceiverTransfer() : nullptr;
  if (!transfer) return E_FAIL;
  SProgressInfo::Start(progress, step);
  int r = start(transfer);
  if (r >= 0) r = WaitDeviceJob(m, progress);
  SProgressInfo::End(progress, r);
  return r;
}

// The add-on kinds and the marker byte their files carry; kind 101 is sent whatever its marker says.
int MarkerOfKind(int kind) {
  switch (kind) {
    case 92: return 201;
    case 96: return 202;
    case 102: return 203;
    case 97: return 204;
    case 98: return 205;
    case 100: return 207;
    case 99: return 208;
    default: return -1;
  }
}

bool IsWrappedKind(int kind) { return kind == 97 || kind == 99 || kind == 100; }

// The result of a side-file job on the records: a failed job marks each record the library left without a
// status as failed, a good one each such record with `done`.
void SetJobResult(STargetRecord* records, int count, int result, uint16_t done) {
  for (int i = 0; records && i < count; ++i)
    if (records[i].status == TS_NOTUPGRADED) records[i].status = result >= 0 ? done : uint16_t{TS_TRANSFERFAILED};
}

void PutLe32(std::vector<BYTE>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

}  // namespace

int CRcvManagement::ResetReceiversAndWait(int sender, int port, WORD card, int count, STargetRecord* records,
                                          SProgressInfo* progress, int argument) {
  CDeviceLock lock;
  ISenderDevice* s = lock.GetManager() ? lock.GetManager()->GetSender() : nullptr;
  IProtocolSet* protocols = s ? s->GetProtocols() : nullptr;
  IReceiverChannel* channel = protocols ? protocols->GetReceiverChannel() : nullptr;
  SProgressInfo::Start(progress, STEP_FPGALOAD);
  const int reset = channel ? channel->ResetCards(sender, port, card, &argument) : E_FAIL;
  int r = reset;
  int elapsed = 0;
  auto round = [&] {
    Sleep(200);
    elapsed += 200;
    SProgressInfo::Progress(progress, static_cast<float>(elapsed) / kResetShownMs);
  };
  for (int i = 0; i < 25; ++i) round();
  for (int i = 0; i < 75; ++i) {
    round();
    if (elapsed % 1000 != 0) continue;
    r = ReadReceiverCardInfo(sender, port);
    if (r == 0) break;
  }
  if (elapsed < kResetShownMs) {
    double shown = elapsed;
    for (int i = 0; i < 10; ++i) {
      Sleep(100);
      shown += (kResetShownMs - elapsed) / 10.0;
      SProgressInfo::Progress(progress, static_cast<float>(shown / kResetShownMs));
    }
  }
  // A refused reset stays the result, whatever the cards answer afterwards.
  if (reset < 0) r = reset;
  SProgressInfo::End(progress, r);
  SetAll(records, count, r >= 0 ? TS_LOADSUCCEEDED : TS_LOADFAILED);
  return r;
}

BOOL CRcvManagement::SendFileData(int sender, int port, BYTE* data, int length, int count, STargetRecord* records,
                                  SProgressInfo* progress) {
  const int r = RunSideJob(progress, STEP_WRITE, [&](IReceiverTransfer* t) {
    SRcvFileJob job{data, length, count, records, progress};
    return t->StartFileSend(sender, port, -1, &job);
  });
  SetJobResult(records, count, r, TS_WRITTEN);
  return r >= 0 ? TRUE : FALSE;
}

BOOL CRcvManagement::SendFileToCards(const SRcvFileSend& send) {
  SFileBytes file;
  if (!ReadFile(send.path, file)) return FALSE;
  // TRUE once the file was read; the records tell how the send went.
  SendFileData(send.sender, send.port, file.data.get(), static_cast<int>(file.size), send.count, send.records,
               send.progress);
  return TRUE;
}

BOOL CRcvManagement::SendSmallFile(const SRcvFileSend& send) {
  SFileBytes file;
  if (!ReadFile(send.path, file)) return FALSE;
  const int length = static_cast<int>(file.size);
  if (file.size > static_cast<size_t>(kLcdProgramMax) || length < kLcdProgramMin) {
    SetAll(send.records, send.count, TS_INVALIDFILE);
    return FALSE;
  }
  for (int i = 0; send.records && i < send.count; ++i) send.records[i].index = static_cast<uint16_t>(i);
  const int r = RunSideJob(send.progress, STEP_RCV_LCD, [&](IReceiverTransfer* t) {
    SRcvSmallFileJob job{send.progress, file.data.get(), length, kSideFileAddress, STEP_RCV_LCD, send.count,
                         send.records};
    return t->StartSmallFileSend(send.sender, send.port, send.card, &job);
  });
  SetJobResult(send.records, send.count, r, TS_ADDONDONE);
  return r >= 0 ? TRUE : FALSE;
}

BOOL CRcvManagement::SendSizedFile(const SRcvFileSend& send) {
  SFileBytes file;
  if (!ReadFile(send.path, file)) return FALSE;
  const bool fits = send.mode == 0 ? file.size >= static_cast<size_t>(kLogoMin)
                                   : file.size <= static_cast<size_t>(kLcdFontMax);
  if (!fits || file.size == 0 || file.size > 0x7FFFFFFF) {
    SetAll(send.records, send.count, TS_INVALIDFILE);
    return FALSE;
  }
  const int length = static_cast<int>(file.size);
  const int step = send.progress ? send.progress->nStep : 0;
  int r = RunSideJob(send.progress, step, [&](IReceiverTransfer* t) {
    SRcvSizedFileJob job{send.progress, file.data.get(), length, send.count, send.records, send.mode != 0 ? 1 : 0};
    return t->StartSizedFileSend(send.sender, send.port, send.card, &job);
  });
  if (r < 0 || SenderCardMode()) {
    SetJobResult(send.records, send.count, r, TS_WRITTEN);
    return r >= 0 ? TRUE : FALSE;
  }
  int count = send.count;
  return CheckCardsWritten(send.sender, send.port, send.card, send.records, &count) >= 0 ? TRUE : FALSE;
}

BOOL CRcvManagement::SendTrailerFile(const SRcvFileSend& send) {
  SFileBytes file;
  if (!ReadFile(send.path, file)) return FALSE;
  auto refuse = [&] {
    SetAll(send.records, send.count, TS_INVALIDFILE);
    return FALSE;
  };
  // The trailer: kind marker, cut length T, CRC-32 of all bytes before it (most significant byte first).
  if (file.size < static_cast<size_t>(kTrailerSize) || file.size > 0x7FFFFFFF) return refuse();
  const BYTE* data = file.data.get();
  const int length = static_cast<int>(file.size);
  const int marker = MarkerOfKind(send.kind);
  if (send.kind != STEP_RCV_LCD && (marker < 0 || data[length - 6] != marker)) return refuse();
  const uint32_t stored = static_cast<uint32_t>(data[length - 4]) << 24 | static_cast<uint32_t>(data[length - 3]) << 16 |
                          static_cast<uint32_t>(data[length - 2]) << 8 | data[length - 1];
  if (Crc32(data, static_cast<size_t>(length - 4)) != stored) return refuse();
  const int cut = data[length - 5];
  // A cut that leaves no payload is no firmware, for every kind.
  if (cut >= length) return refuse();
  const int payload = length - cut;
  std::vector<BYTE> sent;
  if (IsWrappedKind(send.kind)) {
    sent.reserve(static_cast<size_t>(payload) + 8);
    PutLe32(sent, static_cast<uint32_t>(payload));
    sent.insert(sent.end(), data, data + payload);
    PutLe32(sent, Crc32(data, static_cast<size_t>(payload)));
  } else {
    sent.assign(data, data + payload);
  }
  const int r = RunSideJob(send.progress, send.kind, [&](IReceiverTransfer* t) {
    SRcvSmallFileJob job{send.progress, sent.data(), static_cast<int>(sent.size()), kSideFileAddress, send.kind,
                         send.count, send.records};
    return t->StartSmallFileSend(send.sender, send.port, send.card, &job);
  });
  if (r < 0) {
    SetJobResult(send.records, send.count, r, TS_ADDONDONE);
    return FALSE;
  }
  Sleep(1);
  int count = send.count;
  if (CheckWriteResult(send.sender, send.port, send.card, send.records, &count) < 0) return FALSE;
  SetAll(send.records, send.count, TS_ADDONDONE);
  return TRUE;
}
