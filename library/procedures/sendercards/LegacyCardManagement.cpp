// The older cards' write engine: FPGA writes without commit; programs, picture and data with commit, settle and
// confirmation; the two finishes; the run rules of the four models.
#include "LegacyCardManagement.h"

#include "core/ErrorCodes.h"
#include "core/JobProtocol.h"
#include "core/RunMarks.h"
#include "core/SenderServices.h"
#include "core/SenderView.h"
#include "core/SharedServices.h"
#include "core/StepCode.h"
#include "gdiplus/LogoImage.h"
#include "packs/ModelFileFwPack.h"
#include "vyxdevice/DeviceLibrary.h"
#include "win32/Clock.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int kMaxRecords = 255;
constexpr BYTE kArmType = 4, kFpgaType = 3, kFrontType = 6;
constexpr int kFrontSlot = 5;
constexpr uint32_t kFixedFpgaAddress = 0x2C0000, kPictureAddress = 0x90000, kDataAddress = 0x20000;
constexpr WORD kPictureWidth = 160, kPictureHeight = 128;
constexpr uint32_t kPictureSize = 16u + 2u * kPictureWidth * kPictureHeight;
constexpr uint32_t kPictureTotalMs = 102150, kPictureDoneMs = 99150;
constexpr uint16_t kWordProgram = 0, kWordFixedFpga = 1, kWordFront = 0x0101;
constexpr uint32_t kSettleRoundMs = 300;
constexpr int kSettleRounds = 10;
constexpr uint32_t kDataSettleAllMs = 12000, kDataSettleOneMs = 3000;
constexpr uint32_t kVerifyValue = 64;
constexpr uint16_t kVerifyFront = 0x0100;

uint32_t CeilDiv(uint32_t v, uint32_t d) { return v / d + (v % d ? 1 : 0); }

void SetStatusAll(STargetRecord* records, int count, uint16_t status) {
  for (int i = 0; records && i < count; ++i) records[i].status = status;
}

// The record of a device through the sender's device list.
const SLegacyDeviceInfo* SenderRecord(const CDeviceLock& lock, BYTE index) {
  ILegacyInfoTable* table = SSenderView(lock).LegacyInfoTable();
  return table ? table->GetRecord(index == 255 ? 0 : index) : nullptr;
}

// The record through the manager's own legacy table.
const SLegacyDeviceInfo* ManagerRecord(const CDeviceLock& lock, uint16_t index) {
  IDeviceManager* manager = lock.GetManager();
  ILegacyInfoTable* table = manager ? manager->GetLegacyInfoTable() : nullptr;
  return table ? table->GetRecord(index) : nullptr;
}

// Size part 2 is a 16-bit field: a wider read would take in the FPGA-confirmed byte.
uint32_t FpgaSizeOf(const SLegacyDeviceInfo& r) {
  return r.u32(SLegacyDeviceInfo::kFpgaSize1) + r.u16(SLegacyDeviceInfo::kFpgaSize2);
}

CString VersionPart(const wchar_t* format, uint32_t major, uint32_t minor) {
  CString text;
  text.Format(format, static_cast<int>(major), static_cast<int>(minor));
  text.Replace(L".00", L".0");
  return text;
}

// A write that the card takes only after its commit: where it goes, what it costs and how it is confirmed.
struct SCommitWrite {
  int stepCode;
  uint32_t flash;
  uint16_t targetWord;
  BYTE commitTarget;
  int finishKind;
  uint32_t totalMs;
  uint32_t doneMs;       // progress share reached when the job ends
  uint32_t countTermMs;  // the finish gets totalMs less this as its start, with the context; 0: no context
  bool passContext;
  uint32_t settleMs;     // data: the settle time, reported before each round; 0: ten rounds after each wait
};

}  // namespace

bool CLegacyCardManagement::IsSenderImageSizeMismatch(BYTE index, uint32_t length) {
  CDeviceLock lock;
  const SLegacyDeviceInfo* r = SenderRecord(lock, index);
  return !r || FpgaSizeOf(*r) != length;
}

HRESULT CLegacyCardManagement::EnumTargets(BYTE index, STargetRecord* records, int* count) {
  CDeviceLock lock;
  IDeviceList* list = SSenderView(lock).devices;
  if (!list || list->GetCount() == 0 || !records || !count) return E_FAIL;
  const int devices = list->GetCount();
  if (index != 255) {
    *count = 1;
    records[0].index = index;
    records[0].status = TS_NOTUPGRADED;
    return index < devices ? S_OK : E_FAIL;
  }
  *count = std::min(devices, kMaxRecords);
  for (int i = 0; i < *count; ++i) {
    records[i].index = static_cast<uint16_t>(i);
    records[i].status = TS_NOTUPGRADED;
    ILegacyInfoTable* table = list->GetLegacyInfoTable();
    const SLegacyDeviceInfo* r = table ? table->GetRecord(static_cast<uint16_t>(i)) : nullptr;
    if (!r) return E_FAIL;
    const int type = static_cast<int>(r->u32(SLegacyDeviceInfo::kDeviceType));
    if (std::find(m_model.deviceTypes.begin(), m_model.deviceTypes.end(), type) == m_model.deviceTypes.end())
      return ERR_MODELMISMATCH;
  }
  return S_OK;
}

bool CLegacyCardManagement::CheckProgramVersion(BYTE index, int deviceCount, BOOL, int, int, BYTE* outModel,
                                                BYTE* outHardware) {
  CDeviceLock lock;
  const SLegacyDeviceInfo* first = SenderRecord(lock, index);
  if (!first) return false;
  const BYTE type = first->u8(SLegacyDeviceInfo::kDeviceType);
  const BYTE hardware = first->u8(SLegacyDeviceInfo::kHw);
  if (outModel) *outModel = type;
  if (outHardware) *outHardware = hardware;
  if (index != 255) return true;
  ILegacyInfoTable* table = SSenderView(lock).LegacyInfoTable();
  for (int d = 1; d < deviceCount; ++d) {
    const SLegacyDeviceInfo* r = table ? table->GetRecord(static_cast<uint16_t>(d)) : nullptr;
    if (!r || r->u8(SLegacyDeviceInfo::kDeviceType) != type || r->u8(SLegacyDeviceInfo::kHw) != hardware)
      return false;
  }
  return true;
}

int CLegacyCardManagement::CheckPack(CString packPath, BYTE, BYTE hardwareSet) {
  std::unique_ptr<CModelFileFwPack> pack = NewPack();
  pack->Load(packPath);
  // Only the programs the pack brings are compared; an absent section carries no hardware set. A difference
  // answers 1, which the page shows as a board of another hardware version.
  for (int pos = 0; pos < pack->GetSectionCount(); ++pos)
    if (pack->SectionLength(pos) > 0 && pack->SectionHeader(pos).hardware != hardwareSet) return CP_NODEVICE;
  return CP_FITS;
}

namespace {

// The engine's steps; `owner` confirms each write.
class CLegacyWriter {
 public:
  CLegacyWriter(CSenderManagement& owner, const SLegacyCardModel& model, SProgressInfo* progress, BYTE index,
                STargetRecord* records, int count)
      : m_owner(owner), m_model(model), m_progress(progress), m_index(index), m_records(records), m_count(count) {}

  HRESULT Fpga(const CModelFileFwPack& pack) {
    const int pos = pack.PositionOfType(kFpgaType);
    const BYTE* image = pack.SectionData(pos);
    const uint32_t length = static_cast<uint32_t>(std::max(pack.SectionLength(pos), 0));
    if (!image || length == 0) return E_FAIL;
    if (CLegacyCardManagement::IsSenderImageSizeMismatch(m_index, length)) {
      SetStatusAll(m_records, m_count, TS_INVALIDFILE);
      return E_FAIL;
    }
    CDeviceLock lock;
    IDeviceManager* manager = lock.GetManager();
    ILegacyTransfer* transfer = manager ? manager->GetLegacyTransfer() : nullptr;
    if (!transfer) return E_FAIL;
    SProgressInfo::Start(m_progress, STEP_SINGLEFPGA);
    // The library only reads the image.
    BYTE* data = const_cast<BYTE*>(image);
    const uint32_t rounded = length & ~1023u;
    HRESULT started;
    if (m_model.fpgaWrite == LFW_SECTION) {
      SLegacySectionWrite job;
      std::memset(&job, 0, sizeof job);
      job.pData = data;
      job.nLength = rounded;
      job.pTargets = m_records;
      job.nCount = static_cast<uint32_t>(std::max(m_count, 0));
      job.pProgress = m_progress;
      started = transfer->StartSectionWrite(m_index, &job);
    } else {
      SLegacyJob job;
      std::memset(&job, 0, sizeof job);
      job.pData = data;
      job.nLength = rounded;
      job.nTargetWord = kWordProgram;
      job.pProgress = m_progress;
      started = transfer->StartDeviceWrite(m_index, &job);
    }
    HRESULT hr = Wait(manager, started);
    // An FPGA image that no card confirmed has failed, however well its job ended; the step ends after its finish.
    if (hr >= 0) {
      m_owner.FinishUpgrade(1, m_index, 0, 0, m_records, m_count, nullptr, 0, 0);
      bool confirmed = false;
      for (int i = 0; m_records && i < m_count; ++i) confirmed = confirmed || m_records[i].status == TS_SUCCESS;
      if (!confirmed) hr = E_FAIL;
    }
    SProgressInfo::End(m_progress, hr);
    return hr;
  }

  HRESULT FixedAddressFpga(const CModelFileFwPack& pack) {
    const int pos = pack.PositionOfType(kFpgaType);
    const uint32_t length = static_cast<uint32_t>(std::max(pack.SectionLength(pos), 0));
    SCommitWrite w{STEP_SINGLEFPGA, kFixedFpgaAddress, kWordFixedFpga, 4, 1, 0, 0, 0, false, 0};
    w.doneMs = 200 * CeilDiv(length, 256) + 1000 * CeilDiv(length, 65536);
    w.totalMs = w.doneMs + 3000;
    return Write(w, pack.SectionData(pos), length & ~1023u);
  }

  HRESULT Arm(const CModelFileFwPack& pack, bool front) {
    const int pos = pack.PositionOfType(front ? kFrontType : kArmType);
    const uint32_t length = static_cast<uint32_t>(std::max(pack.SectionLength(pos), 0));
    const uint32_t b256 = CeilDiv(length, 256), b64 = CeilDiv(length, 65536);
    SCommitWrite w{front ? STEP_FRONTARM : m_model.armStepCode,
                   0,
                   front ? kWordFront : kWordProgram,
                   static_cast<BYTE>(front ? 1 : 0),
                   front ? 3 : 2,
                   0,
                   front ? 600 * b256 + 1550 * b64 : 200 * b256 + 1000 * b64,
                   0,
                   m_model.countTerm,
                   0};
    w.countTermMs = m_model.countTerm ? 1500u * static_cast<uint32_t>(std::max(m_count, 0)) : 0;
    w.totalMs = w.doneMs + 3000 + w.countTermMs;
    return Write(w, pack.SectionData(pos), length);
  }

  HRESULT Picture(const BYTE* picture) {
    SCommitWrite w{STEP_LOGO, kPictureAddress, kWordFront, 2, 4, kPictureTotalMs, kPictureDoneMs, 0, false, 0};
    return Write(w, picture, kPictureSize);
  }

  HRESULT Data(const BYTE* data, uint32_t length) {
    const uint32_t settle = m_index == 255 ? kDataSettleAllMs : kDataSettleOneMs;
    SCommitWrite w{STEP_FONT, kDataAddress, kWordFront, 3, 5, 0, 0, 0, false, settle};
    w.doneMs = 600 * CeilDiv(length, 256) + 1000 + 1550 * CeilDiv(length, 65536);
    w.totalMs = w.doneMs + settle;
    return Write(w, data, length);
  }

 private:
  // A start the library refused leaves no job to poll: its result is the refusal.
  HRESULT Wait(IDeviceManager* manager, HRESULT started) {
    return started < 0 ? started : WaitDeviceJob(manager, m_progress);
  }

  void Report(uint32_t doneMs, uint32_t totalMs) {
    SProgressInfo::Progress(m_progress, totalMs ? static_cast<float>(doneMs) / static_cast<float>(totalMs) : 1.0f);
  }

  HRESULT Write(const SCommitWrite& w, const BYTE* image, uint32_t length) {
    if (!image || length == 0) return E_FAIL;
    CDeviceLock lock;
    IDeviceManager* manager = lock.GetManager();
    ILegacyTransfer* transfer = manager ? manager->GetLegacyTransfer() : nullptr;
    if (!transfer) return E_FAIL;
    SLegacyJob job;
    std::memset(&job, 0, sizeof job);
    job.nFlash = w.flash;
    job.pData = const_cast<BYTE*>(image);
    job.nLength = length;
    job.nTargetWord = w.targetWord;
    job.pProgress = m_progress;
    SProgressInfo::Start(m_progress, w.stepCode);
    HRESULT hr = Wait(manager, transfer->StartWrite(m_index, &job));
    if (hr >= 0) {
      SLegacyCommit commit;
      std::memset(&commit, 0, sizeof commit);
      commit.bTarget = w.commitTarget;
      commit.nCrc = Crc32(image, length);
      commit.nFlash = w.flash;
      commit.nLength = length;
      transfer->SendCommand(m_index, &commit);
      // The card settles on its own: the queue is left alone, so nothing else reaches the devices meanwhile.
      uint32_t done = w.doneMs;
      const int rounds = w.settleMs ? static_cast<int>(CeilDiv(w.settleMs, kSettleRoundMs)) : kSettleRounds;
      for (int i = 0; i < rounds; ++i) {
        if (w.settleMs) Report(done, w.totalMs);
        Sleep(kSettleRoundMs);
        done += kSettleRoundMs;
        if (!w.settleMs) Report(done, w.totalMs);
      }
      hr = w.passContext
               ? m_owner.FinishUpgrade(w.finishKind, m_index, 0, 0, m_records, m_count, m_progress,
                                       static_cast<int>(w.totalMs - w.countTermMs), static_cast<int>(w.totalMs))
               : m_owner.FinishUpgrade(w.finishKind, m_index, 0, 0, m_records, m_count, nullptr, 0, 0);
    }
    SProgressInfo::End(m_progress, hr);
    return hr;
  }

  CSenderManagement& m_owner;
  const SLegacyCardModel& m_model;
  SProgressInfo* m_progress;
  BYTE m_index;
  STargetRecord* m_records;
  int m_count;
};

bool HasSection(const CModelFileFwPack& pack, BYTE type) {
  return pack.SectionLength(pack.PositionOfType(type)) > 0;
}

}  // namespace

HRESULT CLegacyCardManagement::UpgradeAll(SUpgradeProgress progress, CString packPath, BYTE index,
                                          STargetRecord* records, int count) {
  std::unique_ptr<CModelFileFwPack> pack = NewPack();
  pack->Load(packPath);
  std::unique_ptr<CDeviceLock> lock;
  if (m_model.holdsLock) lock = std::make_unique<CDeviceLock>();
  const SLegacyDeviceInfo* record = nullptr;
  if (m_model.deviceCheck == LDC_SENDER) record = SenderRecord(*lock, index);
  if (m_model.deviceCheck == LDC_MANAGER) record = ManagerRecord(*lock, index == 255 ? 0 : index);
  if (m_model.deviceCheck != LDC_NONE && !record) return E_FAIL;
  const bool fixedAddress = m_model.fixedAddressFpga && record && record->u8(SLegacyDeviceInfo::kFixedAddressFpga);
  SVersionTable versions;
  if (m_model.formatsVersions) FormatVersions(index == 255 ? 0 : index, &versions, nullptr);

  CLegacyWriter writer(*this, m_model, progress.pInfo, index, records, count);
  enum EStep { FPGA, FRONT, ARM };
  auto runs = [&](EStep step) {
    if (step == FPGA) return HasSection(*pack, kFpgaType);
    if (step == ARM) return HasSection(*pack, kArmType);
    return m_model.frontBoard && HasSection(*pack, kFrontType) && !versions[kFrontSlot].IsEmpty();
  };
  auto run = [&](EStep step) {
    if (step == FPGA) return fixedAddress ? writer.FixedAddressFpga(*pack) : writer.Fpga(*pack);
    return writer.Arm(*pack, step == FRONT);
  };
  CRunMarks marks(records, count);
  int ran = 0, failed = 0;
  HRESULT last = E_FAIL;
  bool stopped = false;
  for (EStep step : {FPGA, FRONT, ARM}) {
    if (!runs(step)) continue;
    // A run stopped by a failure leaves this program of the pack unwritten on every device.
    if (stopped) {
      marks.MarkAll();
      break;
    }
    marks.BeforeStep();
    last = run(step);
    marks.AfterStep(last);
    ++ran;
    if (last < 0) {
      ++failed;
      stopped = m_model.result == LR_STOP_AT_FAILURE;
    }
  }
  // Whatever the model answers, a device that any step left failed or unconfirmed does not look upgraded.
  marks.Apply();
  if (m_model.result == LR_ALL_FAILED) return failed == 3 ? E_FAIL : S_OK;
  if (ran == 0 || last < 0) return last;
  if (m_model.finalCommand) {
    CDeviceLock again;
    IDeviceManager* manager = again.GetManager();
    ILegacyTransfer* transfer = manager ? manager->GetLegacyTransfer() : nullptr;
    if (!transfer) return E_FAIL;
    SLegacyFinal final{0, 0};
    transfer->SendFinalCommand(index, &final);
  }
  return last;
}

HRESULT CLegacyCardManagement::UploadLogo(SUpgradeProgress progress, BYTE index, CString imagePath,
                                          STargetRecord* records, int count) {
  if (!m_model.frontBoard) return CSenderManagement::UploadLogo(progress, index, imagePath, records, count);
  CScopedBuffer picture(kPictureSize);
  if (!picture.Get() || !LoadLogoImage(imagePath, picture.Get(), kPictureWidth, kPictureHeight)) return E_FAIL;
  return CLegacyWriter(*this, m_model, progress.pInfo, index, records, count).Picture(picture.Get());
}

HRESULT CLegacyCardManagement::UploadData(SUpgradeProgress progress, BYTE index, BYTE* data, int length,
                                          STargetRecord* records, int count, int reserved) {
  if (!m_model.frontBoard)
    return CSenderManagement::UploadData(progress, index, data, length, records, count, reserved);
  if (length <= 0) return E_FAIL;
  return CLegacyWriter(*this, m_model, progress.pInfo, index, records, count)
      .Data(data, static_cast<uint32_t>(length));
}

HRESULT CLegacyCardManagement::FinishUpgrade(int kind, BYTE index, int, int, STargetRecord* records, int count,
                                             SProgressInfo*, int, int) {
  const HRESULT refreshed = RefreshSenderDeviceInfo();
  HRESULT hr = refreshed;
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  ILegacyInfoTable* table = manager ? manager->GetLegacyInfoTable() : nullptr;
  if (!table) return E_FAIL;
  const bool full = m_model.finish == LF_FULL || m_model.finish == LF_FULL_SHORTCUT;
  for (int i = 0; records && i < count; ++i) {
    STargetRecord& target = records[i];
    const SLegacyDeviceInfo* r = table->GetRecord(target.index);
    if (!r && m_model.finish == LF_SHORT_STOP) return E_FAIL;
    if (m_model.finish == LF_FULL_SHORTCUT && (!r || r->u8(SLegacyDeviceInfo::kHasFront) == 0)) {
      target.status = r ? TS_SUCCESS : TS_VERIFYFAILED;
      continue;
    }
    target.status = TS_VERIFYFAILED;
    if (!r) continue;
    const BYTE bits = r->u8(SLegacyDeviceInfo::kConfirmBits);
    // Each target answers for itself; one that did not confirm fails the finish, not the targets after it.
    auto confirmArm = [&](BYTE bit) {
      if ((bits & bit) && refreshed >= 0) target.status = TS_SUCCESS;
      else hr = E_FAIL;
    };
    if (kind == 1 && r->u8(SLegacyDeviceInfo::kFpgaConfirmed)) target.status = TS_SUCCESS;
    if (kind == 2) confirmArm(0x01);
    if (!full) continue;
    if (kind == 3) confirmArm(0x02);
    if (kind == 4 && (bits & 0x04)) target.status = TS_WRITTEN;
    if (kind == 5 && (bits & 0x08)) target.status = TS_WRITTEN;
  }
  if (hr >= 0 && (kind == 2 || (kind == 3 && full))) {
    ILegacyTransfer* transfer = manager->GetLegacyTransfer();
    if (!transfer) return E_FAIL;
    SLegacyVerify verify;
    std::memset(&verify, 0, sizeof verify);
    verify.n64 = kVerifyValue;
    verify.nWord = kind == 3 ? kVerifyFront : 0;
    transfer->Verify(index, &verify);
  }
  return hr;
}

BOOL CLegacyCardManagement::FormatVersions(BYTE index, SVersionTable* versions, CString* hardware) {
  CDeviceLock lock;
  const SLegacyDeviceInfo* r = SenderRecord(lock, index);
  if (!r || !versions) return FALSE;
  CString arm = VersionPart(L"%d.%.2d", r->u32(SLegacyDeviceInfo::kArmMajor), r->u32(SLegacyDeviceInfo::kArmMinor));
  CString build;
  build.Format(L"(%d)", r->u8(SLegacyDeviceInfo::kBuildHigh) * 256 + r->u8(SLegacyDeviceInfo::kBuildLow));
  arm += build;
  CString fpga =
      VersionPart(L" %d.%.2d", r->u32(SLegacyDeviceInfo::kFpgaMajor), r->u32(SLegacyDeviceInfo::kFpgaMinor));
  CString front;
  if (r->u8(SLegacyDeviceInfo::kHasFront))
    front = VersionPart(L"%d.%.2d", r->u8(SLegacyDeviceInfo::kFrontMajor), r->u8(SLegacyDeviceInfo::kFrontMinor));
  if (hardware) {
    CString hw;
    hw.Format(L"(HW:%d)", r->u8(SLegacyDeviceInfo::kHw));
    arm += hw;
    fpga += hw;
    if (!front.IsEmpty()) front += hw;
  }
  (*versions)[0] = arm;
  (*versions)[1] = fpga;
  if (!front.IsEmpty()) (*versions)[kFrontSlot] = front;
  return TRUE;
}

CString CLegacyCardManagement::FormatVersionText(int index) {
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  ILegacyInfoTable* table = manager ? manager->GetLegacyInfoTable() : nullptr;
  const SLegacyDeviceInfo* r = table ? table->GetRecord(static_cast<uint16_t>(index)) : nullptr;
  if (!r) return CString();
  char buf[1024] = {};
  table->GetVersionText(static_cast<uint16_t>(index), buf, sizeof buf);
  CString text(NarrowToWide(buf));
  if (int at = text.Find(L"ARM"); at >= 0) text = text.Left(at);
  CString arm;
  arm.Format(L"(ARM: %d.%02d(%d)", static_cast<int>(r->u32(SLegacyDeviceInfo::kArmMajor)),
             static_cast<int>(r->u32(SLegacyDeviceInfo::kArmMinor)),
             r->u8(SLegacyDeviceInfo::kBuildHigh) * 256 + r->u8(SLegacyDeviceInfo::kBuildLow));
  arm.Replace(L".00", L".0");
  text += arm;
  text += VersionPart(L" FPGA: %d.%02d)", r->u32(SLegacyDeviceInfo::kFpgaMajor), r->u32(SLegacyDeviceInfo::kFpgaMinor));
  return text;
}

namespace {

constexpr int kKavTypes[] = {6};
constexpr int kMotTypes[] = {7, 47};
constexpr int kWembraTypes[] = {10};
constexpr int kMotZelTypes[] = {11};

}  // namespace

const SLegacyCardModel kBrellKavModel{.deviceTypes = kKavTypes,
                                      .finish = LF_SHORT_STOP,
                                      .holdsLock = false,
                                      .finalCommand = true};
const SLegacyCardModel kBrellMotModel{.deviceTypes = kMotTypes,
                                      .fixedAddressFpga = true,
                                      .finish = LF_SHORT,
                                      .deviceCheck = LDC_MANAGER,
                                      .finalCommand = true};
const SLegacyCardModel kWembraModel{.deviceTypes = kWembraTypes,
                                    .fpgaWrite = LFW_SECTION,
                                    .frontBoard = true,
                                    .armStepCode = STEP_MAINARM,
                                    .countTerm = true,
                                    .finish = LF_FULL_SHORTCUT,
                                    .deviceCheck = LDC_SENDER,
                                    .formatsVersions = true};
const SLegacyCardModel kBrellMotZelModel{.deviceTypes = kMotZelTypes,
                                         .fpgaWrite = LFW_SECTION,
                                         .frontBoard = true,
                                         .finish = LF_FULL,
                                         .result = LR_ALL_FAILED,
                                         .deviceCheck = LDC_MANAGER,
                                         .formatsVersions = true};

CSenderManagement* NewBrellKavManagement(int) { return new (std::nothrow) CBrellKavManagement(); }
CSenderManagement* NewBrellMotManagement(int) { return new (std::nothrow) CBrellMotManagement(); }
CSenderManagement* NewWembraManagement(int) { return new (std::nothrow) CWembraManagement(); }
CSenderManagement* NewBrellMotZelManagement(int) { return new (std::nothrow) CBrellMotZelManagement(); }
