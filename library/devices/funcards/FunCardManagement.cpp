// Detection of the multi-function cards and the one write procedure behind their FPGA and ARM programs.
#include "devices/funcards/FunCardManagement.h"

#include "core/DeviceLock.h"
#include "core/ErrorCodes.h"
#include "core/JobProtocol.h"
#include "packs/DeviceFwPacks.h"
#include "vyxdevice/DeviceLibrary.h"
#include "win32/Clock.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kFpgaCode = 1, kArmCode = 2;  // program codes of the pack's sections
constexpr int kStepFpga = 33, kStepArm = 30;
constexpr uint32_t kFpgaCommitMode = 2, kArmWriteMode = 16, kArmCommitMode = 17, kClosingMode = 50;
constexpr uint32_t kArmParam = 7936, kClosingParam = 248;
constexpr float kArmShare = 0.8f, kClosingShare = 0.2f;
constexpr int kClosingLength = 256;
constexpr BYTE kClosingMark = 0x77;
constexpr DWORD kCommitSettleMs = 100;

void FillEntry(const SFunctionCardInfo& r, SFunctionCardEntry& e) {
  if (r.u8(SFunctionCardInfo::kFullRecord) == 0) {
    e.kind = 0;
    e.fpgaMajor = r.u8(SFunctionCardInfo::kShortFpgaMajor);
    e.fpgaMinor = r.u8(SFunctionCardInfo::kShortFpgaMinor);
    e.lengthUnits = 768;
    e.trailer = 0;
    return;
  }
  e.kind = 1;
  e.fpgaMajor = r.u8(SFunctionCardInfo::kFpgaMajor);
  e.fpgaMinor = r.u8(SFunctionCardInfo::kFpgaMinor);
  e.armMajor = r.u8(SFunctionCardInfo::kArmMajor);
  e.armMinor = r.u8(SFunctionCardInfo::kArmMinor);
  e.paramWord = r.u16(SFunctionCardInfo::kParamWord);
  e.lengthUnits = r.u16(SFunctionCardInfo::kLengthUnits);
  e.trailer = r.u8(SFunctionCardInfo::kTrailer);
  e.paramFlag = r.u8(SFunctionCardInfo::kParamFlag) != 0 ? 1 : 0;
}

// Hands the job's progress on shifted by the share of the steps before it.
class COffsetWatcher : public IProgressWatcherEx2 {
 public:
  COffsetWatcher(IProgressWatcherEx2* inner, float offset) : m_inner(inner), m_offset(offset) {}
  int OnStepStart(int step, int item) override { return m_inner ? m_inner->OnStepStart(step, item) : 0; }
  int OnStepProgress(int step, int item, float fraction, int reserved) override {
    return m_inner ? m_inner->OnStepProgress(step, item, fraction + m_offset, reserved) : 0;
  }
  int OnStepEnd(int step, int item, HRESULT result, int r0, int r1) override {
    return m_inner ? m_inner->OnStepEnd(step, item, result, r0, r1) : 0;
  }

 private:
  IProgressWatcherEx2* m_inner;
  float m_offset;
};

HRESULT WaitWithOffset(IDeviceManager* manager, SProgressInfo* progress, float offset) {
  if (!progress || offset == 0.0f) return WaitDeviceJob(manager, progress);
  COffsetWatcher watcher(progress->pWatcher, offset);
  SProgressInfo shifted = *progress;
  shifted.pWatcher = &watcher;
  return WaitDeviceJob(manager, &shifted);
}

}  // namespace

struct CFunCardManagement::SProgram {
  int code;
  int step;
  bool arm;
};

HRESULT CFunCardManagement::Detect(int sender, int port) {
  m_nCount = 0;
  m_Entries.fill(SFunctionCardEntry{});
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  ISenderDevice* device = manager ? manager->GetSender() : nullptr;
  IProtocolSet* protocols = device ? device->GetProtocols() : nullptr;
  IFunctionCardChannel* channel = protocols ? protocols->GetFunctionCardChannel() : nullptr;
  IFunctionCardTable* table = manager ? manager->GetFunctionCardTable() : nullptr;
  if (!channel || !table) return E_FAIL;
  BYTE* buffer = nullptr;  // the library's own
  HRESULT hr = channel->ReadCards(sender, port, 0, &buffer);
  if (hr < 0) return hr;
  while (m_nCount < kMaxCards) {
    const BYTE* bytes = table->GetCard(sender, port, m_nCount);
    if (!bytes) break;
    SFunctionCardInfo record;
    std::memcpy(record.bytes.data(), bytes, SFunctionCardInfo::kSize);
    SFunctionCardEntry& entry = m_Entries[static_cast<size_t>(m_nCount)];
    FillEntry(record, entry);
    ++m_nCount;
    if (entry.kind == 0) break;
    if (m_nCount >= kMaxCards || channel->ReadCards(sender, port, m_nCount, &buffer) < 0) break;
  }
  return S_OK;
}

CString CFunCardManagement::GetVersionText(int card) const {
  if (card < 0 || card >= kMaxCards) return CString();
  const SFunctionCardEntry& e = m_Entries[static_cast<size_t>(card)];
  CString text;
  text.Format(L"Pesko (ARM: %d.%02d  FPGA: %d.%02d)", e.armMajor, e.armMinor, e.fpgaMajor, e.fpgaMinor);
  return text;
}

void CFunCardManagement::SetStatus(STargetRecord* records, int card, uint16_t status) const {
  if (!records) return;
  if (card == kAllCards) {
    for (int i = 0; i < m_nCount; ++i) records[i].status = status;
  } else if (card >= 0 && card < kMaxCards) {
    records[card].status = status;
  }
}

HRESULT CFunCardManagement::UpgradeFpga(STargetRecord* records, SProgressInfo* progress, int sender, int port,
                                        int card, CPeskoFileFwPack* pack) {
  return Upgrade({kFpgaCode, kStepFpga, false}, records, progress, sender, port, card, pack);
}

HRESULT CFunCardManagement::UpgradeArm(STargetRecord* records, SProgressInfo* progress, int sender, int port,
                                       int card, CPeskoFileFwPack* pack) {
  return Upgrade({kArmCode, kStepArm, true}, records, progress, sender, port, card, pack);
}

HRESULT CFunCardManagement::Upgrade(const SProgram& program, STargetRecord* records, SProgressInfo* progress,
                                    int sender, int port, int card, CPeskoFileFwPack* pack) {
  const bool all = card == kAllCards;
  if (!pack || (!all && (card < 0 || card >= m_nCount))) return E_INVALIDARG;
  const SFunctionCardEntry& e = m_Entries[all ? 0 : static_cast<size_t>(card)];
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  if (!manager || !manager->GetSender()) return E_FAIL;

  const int sectionLength = pack->SectionLengthOfCode(program.code);
  const int expected = program.arm ? ArmSectionLength(e) : FpgaSectionLength(e);
  const int imageLength = sectionLength - 4 * e.trailer;
  const BYTE* section = pack->SectionData(pack->PositionOfCode(program.code));
  if (sectionLength != expected || imageLength <= 0 || !section) {
    SetStatus(records, card, TS_INVALIDFILE);
    return E_FAIL;
  }
  std::vector<BYTE> image(section, section + imageLength);

  SProgressInfo::Start(progress, program.step);
  if (progress) progress->nItem = 0;
  const int target = all ? -1 : card;
  SFunctionCardWriteRequest request{};
  request.pData = image.data();
  request.nLength = static_cast<uint32_t>(imageLength);
  request.bOne = 1;
  request.pProgress = progress;
  if (program.arm) {
    request.nMode = kArmWriteMode;
    request.nParam0 = kArmParam;
    request.fWeight = kArmShare;
  } else if (e.paramFlag) {
    request.nParam0 = static_cast<uint32_t>(e.paramWord & 0xFF) << 8;
    request.nParam1 = static_cast<uint32_t>(e.paramWord >> 8);
  }
  IFunctionCardTransfer* transfer = manager->GetFunctionCardTransfer();
  HRESULT hr = !transfer     ? E_FAIL
               : program.arm ? transfer->StartArmWrite(sender, port, target, &request)
                             : transfer->StartFpgaWrite(sender, port, target, &request);
  if (hr >= 0) hr = WaitDeviceJob(manager, progress);
  uint16_t status = TS_TRANSFERFAILED;
  if (hr >= 0) {
    Sleep(kCommitSettleMs);
    request.nMode = program.arm ? kArmCommitMode : kFpgaCommitMode;
    // Every card: one write to all, then a commit per card; one card: a write to it, then a commit to all.
    if (all) {
      for (int i = 0; i < m_nCount && hr >= 0; ++i) hr = transfer->Commit(sender, port, i, &request);
    } else {
      hr = transfer->Commit(sender, port, -1, &request);
    }
    status = hr < 0 ? TS_VERIFYFAILED : TS_SUCCESS;
  }
  if (hr >= 0 && program.arm) {
    BYTE closing[kClosingLength] = {kClosingMark};
    request.pData = closing;
    request.nLength = kClosingLength;
    request.nMode = kClosingMode;
    request.nParam0 = kClosingParam;
    request.fWeight = kClosingShare;
    hr = transfer->StartArmWrite(sender, port, target, &request);
    if (hr >= 0) hr = WaitWithOffset(manager, progress, kArmShare);
    status = hr < 0 ? TS_VERIFYFAILED : TS_SUCCESS;
  }
  SetStatus(records, card, status);
  SProgressInfo::End(progress, hr);
  return hr;
}
