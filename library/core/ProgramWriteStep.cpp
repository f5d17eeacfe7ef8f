// The common program write step and the time budgets of its requests.
#include "ProgramWriteStep.h"

#include "DeviceLock.h"
#include "ErrorCodes.h"
#include "JobProtocol.h"
#include "PackFormat.h"
#include "ProgramTable.h"
#include "ProgressInfo.h"
#include "TargetRecord.h"
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/WriteRequests.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

uint32_t CeilDiv(uint32_t v, uint32_t d) { return v / d + (v % d ? 1 : 0); }

void SetStatus(STargetRecord* records, int count, uint16_t status) {
  for (int i = 0; records && i < count; ++i) records[i].status = status;
}

void SetComponent(STargetRecord* records, int count, int component, uint16_t status) {
  if (component < 0 || component >= CI_COUNT) return;
  for (int i = 0; records && i < count; ++i) records[i].componentStatus[component] = status;
}

void PutLe32(BYTE* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

}  // namespace

int IUpgradeFinisher::ProgramAddress(uint16_t device, const SProgramWriteStep& step) {
  return GetProgramAddressSub(device, step.bFpgaTable, step.bKind, step.bSubIndex);
}

uint32_t ComputeBudgetMs(const SBudgetClass& b, uint32_t length, int count, bool fast) {
  uint64_t rate = fast ? 3ull * CeilDiv(length, 256) + 2000ull * CeilDiv(length, 65536) + 17
                       : static_cast<uint64_t>(b.a) * CeilDiv(length, 256) +
                             static_cast<uint64_t>(b.b) * CeilDiv(length, 65536);
  uint64_t total = rate + static_cast<uint64_t>(b.c) * static_cast<uint64_t>(count > 0 ? count : 0) + b.d;
  return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
}

HRESULT RunProgramWriteStep(const SProgramWriteStep& step, uint16_t device, const BYTE* image, uint32_t length,
                            SProgressInfo* progress, STargetRecord* records, int& count, IUpgradeFinisher* finisher) {
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  ITransfer* transfer = manager ? manager->GetTransfer() : nullptr;
  if (!transfer) return E_FAIL;
  if (!image || length == 0) return E_FAIL;

  const bool framed = step.bFramed && step.eRequest == WR_PROGRAM48;
  const uint32_t bufferLength = framed ? length + 8 : length;
  // The section's own bytes are sent: the pack outlives the job. Only the framed form needs a buffer of its own,
  // for the length and the CRC around the image.
  std::unique_ptr<BYTE[]> frame;
  if (framed) {
    if (length > UINT32_MAX - 8) return E_FAIL;
    frame.reset(new (std::nothrow) BYTE[bufferLength]);
    if (!frame) return ERR_OUTOFMEMORY;
  }

  if (step.bLengthCheck &&
      IsProgramSizeMismatchSub(device, static_cast<int>(length), step.bKind, step.bSubIndex, count)) {
    SetStatus(records, count, TS_INVALIDFILE);
    return E_FAIL;
  }
  SetComponent(records, count, step.nPreMark, TS_WRITEFAILED);

  const uint32_t sent = step.bFpgaTable && !step.bWholeLength ? length & ~1023u : length;
  const bool fastRates = step.eRates == SR_FAST || (step.eRates == SR_FLAG && step.bFast);
  const uint32_t budget = ComputeBudgetMs(step.budget, framed ? bufferLength : sent, count, fastRates);
  auto programAddress = [&] {
    return finisher ? finisher->ProgramAddress(device, step)
                    : GetProgramAddressSub(device, step.bFpgaTable, step.bKind, step.bSubIndex);
  };
  // The framed form finds its address before it announces the step: a program the device lacks never starts.
  const int framedAddress = framed ? programAddress() : 0;
  if (framedAddress < 0) return E_FAIL;
  SProgressInfo::Start(progress, step.nStepCode);

  // The 32-byte form reports the end first and then marks every record failed, whatever the step's mark.
  auto fail = [&](HRESULT hr) {
    const bool fpga32 = step.eRequest == WR_FPGA32;
    if (fpga32) SProgressInfo::End(progress, hr);
    if (fpga32 || step.bFailureMark) SetStatus(records, count, TS_WRITEFAILED);
    if (!fpga32) SProgressInfo::End(progress, hr);
    return hr;
  };

  // The library only reads the bytes of a write request.
  BYTE* data = const_cast<BYTE*>(image);
  uint32_t crc = 0;
  if (framed) {
    // One pass: the copy into the frame, then its CRC while the bytes are still in the cache.
    std::memcpy(frame.get() + 4, image, length);
    crc = Crc32(frame.get() + 4, length);
    PutLe32(frame.get(), length);
    PutLe32(frame.get() + 4 + length, crc);
    data = frame.get();
  } else if (step.eRequest == WR_PROGRAM48) {
    crc = Crc32(image, sent);
  }

  const int address = framed ? framedAddress : programAddress();
  if (address < 0) {
    SProgressInfo::End(progress, E_FAIL);
    return E_FAIL;
  }

  HRESULT started;
  if (step.eRequest == WR_PROGRAM48) {
    SProgramWriteRequest request;
    std::memset(&request, 0, sizeof request);
    request.bLead = step.bLeadByte;
    request.pProgress = progress;
    request.pData = data;
    request.nLength = framed ? bufferLength : sent;
    request.nFlashAddress = static_cast<uint32_t>(address);
    request.nCrc = crc;
    request.pTargets = records;
    request.pTargetCount = &count;
    request.nBudgetMs = budget;
    request.bProgramCode = step.bProgramCode;
    request.bFramed = framed ? 1 : 0;
    if (step.bWriteFastBytes) {
      request.bFast0 = request.bFast1 = step.bFast ? 1 : 0;
      request.nTargetCount = count;
    }
    started = transfer->StartProgramWrite(device, &request);
  } else {
    SFpgaWriteRequest request;
    std::memset(&request, 0, sizeof request);
    request.pProgress = progress;
    request.bBoardCode = step.bKind;
    request.pData = data;
    request.nLength = sent;
    request.nFlashAddress = static_cast<uint32_t>(address);
    request.pTargets = records;
    request.nTargetCount = count;
    started = transfer->StartFpgaWrite(device, &request);
  }
  // A job that never started has nothing to poll.
  if (started < 0) {
    SetStatus(records, count, TS_WRITEFAILED);
    SProgressInfo::End(progress, started);
    return started;
  }

  HRESULT hr = WaitDeviceJob(manager, progress);
  const BYTE deviceByte = static_cast<BYTE>(device);
  if (hr < 0) return fail(hr);
  if (finisher) hr = finisher->AfterJob(step, device, hr, records, count, progress, budget);

  // An FPGA program that no target confirmed has failed, however well its job ended.
  auto finishFpga = [&] {
    const HRESULT finished = finisher->FinishUpgrade(FK_FPGA, deviceByte, step.bKind, step.bSubIndex, records,
                                                     count, nullptr, 0, 0);
    if (finished < 0) hr = finished;
  };
  if (step.eRequest == WR_FPGA32) {
    if (finisher) finishFpga();
    SProgressInfo::End(progress, hr);
    return hr;
  }
  if (finisher) {
    if (step.nFinishKind == FK_FPGA) {
      finishFpga();
    } else if (step.nFinishKind != FK_NONE) {
      int total = static_cast<int>(budget);
      hr = finisher->FinishUpgrade(step.nFinishKind, deviceByte, step.bKind, 0, records, count, progress,
                                   total - (step.nFinishStartCut >= 0 ? step.nFinishStartCut : 1500 * count),
                                   total);
    }
  }
  SProgressInfo::End(progress, hr);
  return hr;
}

HRESULT RunBufferWriteStep(const SBufferWriteStep& step, uint16_t device, BYTE* data, uint32_t length,
                           SProgressInfo* progress, STargetRecord* records, int& count, IUpgradeFinisher* finisher) {
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  ITransfer* transfer = manager ? manager->GetTransfer() : nullptr;
  if (!transfer || !data || length == 0) return E_FAIL;
  if (progress) SProgressInfo::Start(progress, progress->nStep);

  SProgramWriteRequest request;
  std::memset(&request, 0, sizeof request);
  request.pProgress = progress;
  request.pData = data;
  request.nLength = length;
  request.nFlashAddress = step.nAddress;
  request.nCrc = Crc32(data, length);
  request.pTargets = records;
  request.pTargetCount = &count;
  request.nBudgetMs = step.nBudgetMs;
  request.bProgramCode = 3;
  request.bPictureFlag = 1;
  if (step.bWriteFastBytes) {
    request.bFast0 = request.bFast1 = step.bFast ? 1 : 0;
    request.nTargetCount = count;
  }
  HRESULT hr = transfer->StartProgramWrite(device, &request);
  // A job that never started has nothing to poll; its targets failed.
  if (hr < 0)
    SetStatus(records, count, TS_WRITEFAILED);
  else
    hr = WaitDeviceJob(manager, progress);
  if (hr >= 0 && finisher)
    hr = finisher->FinishUpgrade(step.nFinishKind, static_cast<BYTE>(device), 160, 0, records, count, nullptr, 0, 0);
  SProgressInfo::End(progress, hr);
  return hr;
}
