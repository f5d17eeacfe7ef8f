// The shared bodies of the single-board procedures and the engine that walks a model's step table.
#include "SenderCardManagement.h"

#include "core/ErrorCodes.h"
#include "core/ProgramTable.h"
#include "core/ProgressInfo.h"
#include "core/RunMarks.h"
#include "core/SenderServices.h"
#include "core/SenderView.h"
#include "core/SharedServices.h"
#include "gdiplus/LogoImage.h"
#include "packs/ModelFileFwPack.h"
#include "vyxdevice/DeviceLibrary.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr int kMaxRecords = 255;
constexpr uint16_t kMstarKind = 101;

// The three program tables of a record; FPGA and Mstar entries share one layout.
enum ETable { kArmTable = 0, kFpgaTable = 1, kMstarTable = 2 };

int EntryCount(const SDeviceInfo& r, ETable t) {
  switch (t) {
    case kArmTable: return std::min<int>(r.u8(SDeviceInfo::kArmCount), SDeviceInfo::kMaxArm);
    case kFpgaTable: return std::min<int>(r.u8(SDeviceInfo::kFpgaCount), SDeviceInfo::kMaxFpga);
    case kMstarTable: return std::min<int>(r.u8(SDeviceInfo::kMstarCount), SDeviceInfo::kMaxMstar);
  }
  return 0;
}

size_t EntryAt(ETable t, int i) {
  return t == kArmTable ? SDeviceInfo::ArmEntry(i) : t == kFpgaTable ? SDeviceInfo::FpgaEntry(i) : SDeviceInfo::MstarEntry(i);
}

ETable TableOf(bool fpga) { return fpga ? kFpgaTable : kArmTable; }

// Whether entry e has the kind and (FPGA and Mstar entries; kAnySubIndex: any) the sub-index.
bool EntryIs(const SDeviceInfo& r, ETable t, size_t e, int kind, int sub) {
  if (r.u16(e + SDeviceInfo::kEntryKind) != kind) return false;
  return t == kArmTable || sub == kAnySubIndex || r.u8(e + SDeviceInfo::kEntrySub) == sub;
}

// The first entry of the table with the kind and sub-index; -1 when none.
int FindEntry(const SDeviceInfo& r, ETable t, int kind, int sub) {
  for (int i = 0; i < EntryCount(r, t); ++i)
    if (EntryIs(r, t, EntryAt(t, i), kind, sub)) return i;
  return -1;
}

// An entry of the key whose flags say the device took the program.
bool IsConfirmed(const SDeviceInfo& r, ETable t, int kind, int sub) {
  for (int i = 0; i < EntryCount(r, t); ++i) {
    size_t e = EntryAt(t, i);
    if (EntryIs(r, t, e, kind, sub) && (r.u8(e + SDeviceInfo::kEntryFlags) & SDeviceInfo::kFlagConfirmed)) return true;
  }
  return false;
}

BYTE HardwareOf(const SDeviceInfo& r, ETable t, int i) {
  return i < 0 ? 0 : r.u8(EntryAt(t, i) + SDeviceInfo::kEntryHw);
}

void SetStatusAll(STargetRecord* records, int count, uint16_t status) {
  for (int i = 0; records && i < count; ++i) records[i].status = status;
}

bool Contains(std::span<const int> ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

CString VersionPart(const SDeviceInfo& r, size_t e) {
  CString text;
  text.Format(L"%d.%02d", r.u8(e + SDeviceInfo::kEntryMajor), r.u8(e + SDeviceInfo::kEntryMinor));
  return text;
}

// The component-aware confirmation of one record: walks the table's entries, each naming its component (a kind
// without one keeps the last named); the first confirmed entry of the program sets the record and its component
// (status 1 only after a good refresh), an unconfirmed one marks its component 5. True when confirmed.
bool ConfirmComponent(const SDeviceInfo& r, ETable t, int programKind, int subIndex, bool refreshed,
                      STargetRecord& record) {
  int component = 0;
  for (int i = 0; i < EntryCount(r, t); ++i) {
    const size_t e = EntryAt(t, i);
    const int kind = r.u16(e + SDeviceInfo::kEntryKind);
    const int sub = r.u8(e + SDeviceInfo::kEntrySub);
    const bool fpga = t == kFpgaTable;
    if (fpga) {
      if (kind == 0 && sub == 0) component = CI_MAIN_FPGA1;
      else if (kind == 0 && sub == 1) component = CI_MAIN_FPGA2;
      else if (kind == 1) component = CI_DVI_FPGA;
      else if (kind == 16) component = CI_HDMI_FPGA;
      else if (kind == 144) component = CI_NETWORK;
      else if (kind == 240) component = CI_BACK_FPGA;
    } else {
      if (kind == 0) component = CI_MAIN_ARM;
      else if (kind == 16) component = CI_HDMI_ARM;
      else if (kind == 160) component = CI_FRONT_ARM;
    }
    if ((kind & 0xFF) != (programKind & 0xFF) || (fpga && sub != subIndex)) continue;
    if (r.u8(e + SDeviceInfo::kEntryFlags) & SDeviceInfo::kFlagConfirmed) {
      if (refreshed) {
        record.status = TS_SUCCESS;
        record.componentStatus[component] = TS_SUCCESS;
      }
      return true;
    }
    record.componentStatus[component] = TS_VERIFYFAILED;
  }
  return false;
}

}  // namespace

// The model's FinishUpgrade, address lookup and after-job hook as the write step calls them, for one step.
struct SStepHooks final : IUpgradeFinisher {
  CSenderCardManagement& owner;
  const SSenderCardStep* step = nullptr;
  explicit SStepHooks(CSenderCardManagement& o) : owner(o) {}
  HRESULT FinishUpgrade(int kind, BYTE device, int programKind, int subIndex, STargetRecord* records, int count,
                        SProgressInfo* progress, int startMs, int totalMs) override {
    return owner.FinishUpgrade(kind, device, programKind, subIndex, records, count, progress, startMs, totalMs);
  }
  int ProgramAddress(uint16_t device, const SProgramWriteStep& write) override {
    return step ? owner.ProgramAddress(*step, device) : IUpgradeFinisher::ProgramAddress(device, write);
  }
  HRESULT AfterJob(const SProgramWriteStep&, uint16_t device, HRESULT hr, STargetRecord* records, int count,
                   SProgressInfo* progress, uint32_t budgetMs) override {
    return step ? owner.AfterJob(*step, device, hr, records, count, progress, budgetMs) : hr;
  }
};

bool CSenderCardManagement::AcceptsModel(uint32_t modelId) const {
  if (m_model.matchesStoredModel) return static_cast<int>(modelId) == m_nModelId;
  return Contains(m_model.modelIds, static_cast<int>(modelId));
}

HRESULT CSenderCardManagement::EnumTargets(BYTE index, STargetRecord* records, int* count) {
  StoreIndex(index);
  CDeviceLock lock;
  const SSenderView view(lock);
  IDeviceList* list = view.devices;
  if (!list || !records || !count) return E_FAIL;
  int devices = list->GetCount();
  if (m_model.enumTargets == ET_INFOTABLE) {
    IDeviceInfoTable* table = list->GetInfoTable();
    if (!table) return E_FAIL;
    devices = table->GetCount();
  }
  if (devices <= 0 && m_model.enumTargets == ET_RECORDS) return E_FAIL;
  if (index != 255) {
    *count = 1;
    records[0].index = m_model.keepsDeviceIndex ? m_nDeviceIndex : index;
    records[0].status = TS_NOTUPGRADED;
    return index < devices ? S_OK : E_FAIL;
  }
  // The caller's array holds 255 records; a longer chain is cut there.
  *count = std::min(devices, kMaxRecords);
  for (int i = 0; i < *count; ++i) {
    records[i].index = static_cast<uint16_t>(i);
    records[i].status = TS_NOTUPGRADED;
    if (m_model.enumTargets == ET_LINKMODEL) {
      if (!Contains(m_model.modelIds, view.topology->GetModelId())) return ERR_MODELMISMATCH;
      continue;
    }
    IDeviceInfoTable* table = list->GetInfoTable();
    if (!table) return E_FAIL;
    const SDeviceInfo* record = table->GetRecord(static_cast<uint16_t>(i));
    if (!record) return E_FAIL;
    if (!AcceptsModel(record->u32(SDeviceInfo::kModelId))) return ERR_MODELMISMATCH;
  }
  return S_OK;
}

bool CSenderCardManagement::CheckProgramVersion(BYTE index, int deviceCount, BOOL fpgaTable, int programKind,
                                                int subIndex, BYTE* outModel, BYTE* outHardware) {
  StoreIndex(index);
  CDeviceLock lock;
  IDeviceInfoTable* table = SSenderView(lock).InfoTable();
  const SDeviceInfo* first = table ? table->GetRecord(index == 255 ? 0 : index) : nullptr;
  if (!first) return false;
  const ETable t = TableOf(fpgaTable != FALSE);
  const int sub = t == kFpgaTable && m_model.fpgaVersionByKindOnly ? kAnySubIndex : subIndex;
  const BYTE model = first->u8(SDeviceInfo::kModelId);
  if (outModel) *outModel = model;
  BYTE hardware = outHardware ? *outHardware : 0;
  int e = FindEntry(*first, t, programKind, sub);
  if (e >= 0) hardware = HardwareOf(*first, t, e);
  if (outHardware) *outHardware = hardware;
  if (index != 255 || deviceCount <= 1) return true;
  for (int d = 1; d < deviceCount; ++d) {
    const SDeviceInfo* r = table->GetRecord(static_cast<uint16_t>(d));
    if (!r || r->u8(SDeviceInfo::kModelId) != model) return false;
    for (int i = 0; i < EntryCount(*r, t); ++i) {
      size_t at = EntryAt(t, i);
      if (EntryIs(*r, t, at, programKind, sub) && r->u8(at + SDeviceInfo::kEntryHw) != hardware) return false;
    }
  }
  return true;
}

int CSenderCardManagement::CheckPack(CString packPath, BYTE index, BYTE /*hardwareSet*/) {
  std::unique_ptr<CModelFileFwPack> pack = NewPack();
  pack->Load(packPath);
  StoreIndex(index);
  CDeviceLock lock;
  IDeviceInfoTable* table = SSenderView(lock).InfoTable();
  const SDeviceInfo* record = table ? table->GetRecord(index == 255 ? 0 : index) : nullptr;
  if (!record) return CP_NODEVICE;
  int mainPos = pack->PositionOfType(m_model.mainArmType);
  if (m_model.armChecksByEntry) {
    const int frontPos = pack->PositionOfType(m_model.frontArmType);
    for (int i = 0; i < EntryCount(*record, kArmTable); ++i) {
      const int kind = record->u16(EntryAt(kArmTable, i) + SDeviceInfo::kEntryKind);
      const int pos = kind == 0 ? mainPos : kind == 160 && m_model.frontArmType ? frontPos : -1;
      if (pos < 0 || pack->SectionLength(pos) <= 0) continue;
      if (HardwareOf(*record, kArmTable, i) != pack->SectionHeader(pos).hardware)
        return kind == 0 ? CP_MAINHARDWARE : CP_FRONTHARDWARE;
    }
  } else if (pack->SectionLength(mainPos) > 0) {
    BYTE device = HardwareOf(*record, kArmTable, FindEntry(*record, kArmTable, 0, 0));
    if (device != pack->SectionHeader(mainPos).hardware) return CP_MAINHARDWARE;
  }
  if (m_model.frontArmType && !m_model.armChecksByEntry) {
    int frontPos = pack->PositionOfType(m_model.frontArmType);
    // A fixed front board is the second ARM entry, and only when that entry is the front program.
    int e = m_model.fixedFront
                ? (EntryCount(*record, kArmTable) > 1 &&
                           record->u16(EntryAt(kArmTable, 1) + SDeviceInfo::kEntryKind) == 160
                       ? 1
                       : -1)
                : FindEntry(*record, kArmTable, 160, 0);
    if (pack->SectionLength(frontPos) > 0 && e >= 0 &&
        HardwareOf(*record, kArmTable, e) != pack->SectionHeader(frontPos).hardware)
      return CP_FRONTHARDWARE;
  }
  const bool dpAtHdmi = record->u8(SDeviceInfo::kDpAtHdmi) != 0;
  for (const SBoardArmCheck& check : m_model.boardArmChecks) {
    int e = FindEntry(*record, kArmTable, check.nArmKind, 0);
    if (check.needsSectionType && pack->SectionLength(pack->PositionOfType(check.sectionType)) <= 0) continue;
    int pos = pack->PositionOfType(dpAtHdmi && check.dpSectionType ? check.dpSectionType : check.sectionType);
    if (e >= 0 && pack->SectionLength(pos) > 0 && HardwareOf(*record, kArmTable, e) != pack->SectionHeader(pos).hardware)
      return CP_MAINHARDWARE;
  }
  if (m_model.mstarType) {
    int mstarPos = pack->PositionOfType(m_model.mstarType);
    int e = FindEntry(*record, kMstarTable, kMstarKind, kAnySubIndex);
    if (pack->SectionLength(mstarPos) > 0 && e >= 0 &&
        HardwareOf(*record, kMstarTable, e) != pack->SectionHeader(mstarPos).hardware)
      return CP_MSTARHARDWARE;
  }
  return CP_FITS;
}

bool CSenderCardManagement::StepRuns(const SSenderCardStep& step, const CModelFileFwPack& pack,
                                     const SVersionTable& versions, const SDeviceInfo& record) const {
  auto flagMeets = [&](EFlagGate gate, size_t at) {
    return gate == FG_ANY || (record.u8(at) != 0) == (gate == FG_SET);
  };
  if (pack.SectionLength(pack.PositionOfType(step.gateType)) <= 0) return false;
  if (step.versionSlot >= 0 && versions[step.versionSlot].IsEmpty()) return false;
  if (step.selectionCode && !GetSelection().IsChosen(step.selectionCode)) return false;
  if (step.currentModel && CurrentSenderModel != step.currentModel) return false;
  if (!step.onModels.empty() && !Contains(step.onModels, record.u8(SDeviceInfo::kModelId))) return false;
  return flagMeets(step.dpAtHdmi, SDeviceInfo::kDpAtHdmi) && flagMeets(step.altMainFpga2, SDeviceInfo::kAltMainFpga2);
}

bool CSenderCardManagement::HardwareGateHolds(const SHardwareGate& gate, BYTE index, int count) {
  if (gate.table < 0) return true;
  BYTE model = 0, hardware = 1;
  CheckProgramVersion(index, count, gate.table == 1 ? TRUE : FALSE, gate.kind, gate.subIndex, &model, &hardware);
  const bool inside = hardware >= gate.low && hardware <= gate.high;
  return inside != gate.outside;
}

void CSenderCardManagement::SetStepFast(const SSenderCardStep& step, const SDeviceInfo& record,
                                        SProgramWriteStep& write) const {
  if (!m_model.fastCapable || step.fast == SF_NONE) return;
  write.bWriteFastBytes = true;
  write.bFast = m_bFast != 0;
  if (step.fast == SF_NEVER) {
    write.bFast = false;
    write.eRates = SR_NORMAL;
  } else if (step.fast == SF_BYTESONLY) {
    write.eRates = SR_NORMAL;
  } else if (!m_model.fastModels.empty()) {
    // Models outside the list leave the flag alone; those in it always take the fast rates.
    if (!Contains(m_model.fastModels, record.u8(SDeviceInfo::kModelId))) {
      write.bWriteFastBytes = write.bFast = false;
      return;
    }
    write.eRates = SR_FAST;
  }
}

int CSenderCardManagement::ProgramAddress(const SSenderCardStep& step, uint16_t device) const {
  if (!step.mstarTable) return GetProgramAddressSub(device, step.write.bFpgaTable, step.write.bKind, step.write.bSubIndex);
  if (m_nModelId != m_model.mstarModelId) return -1;
  CDeviceLock lock;
  IDeviceInfoTable* table = SSenderView(lock).InfoTable();
  const SDeviceInfo* r = table ? table->GetRecord(device == 0xFFFF ? 0 : device) : nullptr;
  if (!r) return -1;
  int e = FindEntry(*r, kMstarTable, step.write.bKind, step.write.bSubIndex);
  return e < 0 ? -1 : static_cast<int>(static_cast<uint32_t>(r->u16(EntryAt(kMstarTable, e) + SDeviceInfo::kFpgaFlashKiB)) << 10);
}

HRESULT CSenderCardManagement::UpgradeAll(SUpgradeProgress progress, CString packPath, BYTE index,
                                          STargetRecord* records, int count) {
  std::unique_ptr<CModelFileFwPack> pack = NewPack();
  pack->Load(packPath);
  CDeviceLock lock;
  IDeviceInfoTable* table = SSenderView(lock).InfoTable();
  const BYTE device = index == 255 ? 0 : index;
  const SDeviceInfo* record = table ? table->GetRecord(device) : nullptr;
  if (!record) return E_FAIL;
  if (m_model.fastCapable && record->u8(SDeviceInfo::kFastMode)) m_bFast = 1;
  // The gates read a copy: a finish rescans the devices and leaves the library's records new.
  auto snapshot = std::make_unique<SDeviceInfo>(*record);
  SVersionTable versions;
  FormatModelVersions(m_model, device, &versions, nullptr);
  if (m_model.zeroComponents)
    for (int i = 0; records && i < count; ++i) std::fill(std::begin(records[i].componentStatus), std::end(records[i].componentStatus), 0);

  SStepHooks hooks(*this);
  // A step without a slot of its own shares none; the failed slots are counted once each.
  auto slotOf = [&](size_t i) {
    const int shared = m_model.steps[i].resultSlot;
    return shared >= 0 ? shared : -1 - static_cast<int>(i);
  };
  std::vector<int> slots, failedSlots;
  for (size_t i = 0; i < m_model.steps.size(); ++i)
    if (std::find(slots.begin(), slots.end(), slotOf(i)) == slots.end()) slots.push_back(slotOf(i));
  CRunMarks marks(records, count);
  int ran = 0;
  HRESULT last = E_FAIL;
  for (size_t i = 0; i < m_model.steps.size(); ++i) {
    const SSenderCardStep& step = m_model.steps[i];
    if (step.rereadsRecord) {
      CDeviceLock again;
      IDeviceInfoTable* now = SSenderView(again).InfoTable();
      const SDeviceInfo* fresh = now ? now->GetRecord(device) : nullptr;
      // Without the record the group cannot choose its row and the run ends: every program after it is unwritten.
      if (!fresh) {
        if (ran > 0) SetStatusAll(records, count, TS_PARTLYFAILED);
        return E_FAIL;
      }
      // The fresh record chooses the group's row only; the DP-at-HDMI flag stays the one read at the start.
      snapshot->set8(SDeviceInfo::kAltMainFpga2, fresh->u8(SDeviceInfo::kAltMainFpga2));
    }
    if (!StepRuns(step, *pack, versions, *snapshot)) continue;
    if (!HardwareGateHolds(step.hardware, index, count)) continue;
    int pos = pack->PositionOfType(step.sectionType);
    SProgramWriteStep write = step.write;
    SetStepFast(step, *snapshot, write);
    int n = count;
    hooks.step = &step;
    const uint32_t length = static_cast<uint32_t>(std::max(pack->SectionLength(pos), 0));
    marks.BeforeStep();
    if (step.cannotTake) {
      // The pack holds a program the device cannot take: a failed step that writes nothing.
      SProgressInfo::Start(progress.pInfo, step.write.nStepCode);
      last = E_FAIL;
      SProgressInfo::End(progress.pInfo, last);
    } else if (step.ownRoutine) {
      last = RunOwnStep(step, pack->SectionData(pos), length, progress.pInfo, records, count);
    } else {
      last = RunProgramWriteStep(write, StepDevice(index), pack->SectionData(pos), length, progress.pInfo, records,
                                 n, &hooks);
    }
    marks.AfterStep(last);
    ++ran;
    if (last < 0 && std::find(failedSlots.begin(), failedSlots.end(), slotOf(i)) == failedSlots.end())
      failedSlots.push_back(slotOf(i));
  }
  const size_t failed = failedSlots.size();
  HRESULT result = last;
  if (m_model.resultStyle == RESULT_COUNTING) {
    result = failed == slots.size() ? E_FAIL : S_OK;
    if (failed > 0 && failed < slots.size()) SetStatusAll(records, count, TS_PARTLYFAILED);
  } else if (ran == 0) {
    result = E_FAIL;
  }
  // Whatever the class answers, a device that any step left failed or unconfirmed does not look upgraded.
  marks.Apply();
  return result;
}

HRESULT CSenderCardManagement::UploadLogo(SUpgradeProgress progress, BYTE index, CString imagePath,
                                          STargetRecord* records, int count) {
  if (m_model.logoWidth == 0) return CSenderManagement::UploadLogo(progress, index, imagePath, records, count);
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  if (!manager || !manager->GetTransfer()) return E_FAIL;
  StoreIndex(index);
  const uint32_t size = 16u + 2u * m_model.logoWidth * m_model.logoHeight;
  CScopedBuffer picture(size);
  if (!picture.Get()) return E_FAIL;
  if (!LoadLogoImage(imagePath, picture.Get(), m_model.logoWidth, m_model.logoHeight)) return E_FAIL;
  const bool fast = m_model.fastCapable && m_model.fastInBuffers;
  SBufferWriteStep step;
  step.nAddress = m_model.logoAddress;
  step.nBudgetMs = ComputeBudgetMs(BUDGET_PICTUREDATA, size, count, fast && m_bFast != 0);
  step.nFinishKind = FK_PICTURE;
  step.bWriteFastBytes = fast;
  step.bFast = fast && m_bFast != 0;
  SStepHooks finisher(*this);
  int n = count;
  return RunBufferWriteStep(step, StepDevice(index), picture.Get(), size, progress.pInfo, records, n, &finisher);
}

HRESULT CSenderCardManagement::UploadData(SUpgradeProgress progress, BYTE index, BYTE* data, int length,
                                          STargetRecord* records, int count, int reserved) {
  if (m_model.dataAddress == 0)
    return CSenderManagement::UploadData(progress, index, data, length, records, count, reserved);
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  if (!manager || !manager->GetTransfer()) return E_FAIL;
  StoreIndex(index);
  if (!data || length <= 0) return E_FAIL;
  const bool fast = m_model.fastCapable && m_model.fastInBuffers;
  const bool flag = fast && m_bFast != 0;
  const uint32_t size = static_cast<uint32_t>(length);
  SBufferWriteStep step;
  step.nAddress = reserved == 1 && m_model.dataAddressOnFlag ? m_model.dataAddressOnFlag : m_model.dataAddress;
  switch (m_model.dataBudget) {
    case DB_PICTUREDATA: step.nBudgetMs = ComputeBudgetMs(BUDGET_PICTUREDATA, size, count, flag); break;
    case DB_NEVERFAST: step.nBudgetMs = ComputeBudgetMs(BUDGET_PICTUREDATA, size, count, false); break;
    case DB_OWN11:
      step.nBudgetMs = ComputeBudgetMs(SBudgetClass{9, flag ? 2000 : 1550, 0, 6011}, size, count, false);
      break;
  }
  step.nFinishKind = FK_DATA;
  step.bWriteFastBytes = fast;
  step.bFast = flag;
  SStepHooks finisher(*this);
  int n = count;
  return RunBufferWriteStep(step, StepDevice(index), data, size, progress.pInfo, records, n, &finisher);
}

HRESULT CSenderCardManagement::FinishUpgrade(int kind, BYTE index, int programKind, int subIndex,
                                             STargetRecord* records, int count, SProgressInfo* progress,
                                             int startMs, int totalMs) {
  StoreIndex(index);
  HRESULT rc = RefreshSenderDeviceInfo();
  CDeviceLock lock;
  IDeviceInfoTable* table = SSenderView(lock).InfoTable();
  if (!table) return E_FAIL;
  int confirmed = 0;
  for (int i = 0; records && i < count; ++i) {
    records[i].status = TS_VERIFYFAILED;
    if (m_model.componentFinish)
      std::fill(std::begin(records[i].componentStatus), std::end(records[i].componentStatus), 0);
    const SDeviceInfo* r = table->GetRecord(records[i].index);
    if (!r) continue;
    if (m_model.componentFinish && (kind == FK_FPGA || kind == FK_ARM || kind == FK_FRONTARM)) {
      if (ConfirmComponent(*r, kind == FK_FPGA ? kFpgaTable : kArmTable, programKind, subIndex, rc >= 0, records[i]))
        ++confirmed;
    } else if (kind == FK_FPGA || kind == FK_ARM || kind == FK_FRONTARM || kind == FK_SECONDSOC) {
      const ETable t = kind == FK_FPGA ? kFpgaTable : kind == FK_SECONDSOC ? kMstarTable : kArmTable;
      if (!IsConfirmed(*r, t, programKind, subIndex)) continue;
      ++confirmed;
      if (rc >= 0) records[i].status = TS_SUCCESS;
    } else if ((kind == FK_PICTURE || kind == FK_DATA) && r->u8(SDeviceInfo::kPictureStored)) {
      records[i].status = TS_WRITTEN;
    }
  }
  HRESULT hr = count <= 0 || confirmed == 0 ? E_FAIL : rc;
  SendPostUpgradeCommands(kind, index, programKind, records, count, progress, startMs, totalMs);
  return hr;
}

BOOL CSenderCardManagement::FormatModelVersions(const SSenderCardModel& model, BYTE index, SVersionTable* versions,
                                                CString* hardware) {
  CDeviceLock lock;
  IDeviceInfoTable* table = SSenderView(lock).InfoTable();
  const SDeviceInfo* r = table ? table->GetRecord(index) : nullptr;
  if (!r || !versions) return FALSE;
  const bool altFpga2 = r->u8(SDeviceInfo::kAltMainFpga2) != 0;
  auto slotOf = [&](ETable t, size_t e) {
    for (const SVersionSlot& s : model.versionSlots) {
      if (s.bFpga != (t == kFpgaTable) || !EntryIs(*r, t, e, s.nKind, s.nSubIndex)) continue;
      if (s.altMainFpga2 != FG_ANY && altFpga2 != (s.altMainFpga2 == FG_SET)) continue;
      return s.nSlot;
    }
    return -1;
  };
  auto withHardware = [&](CString text, size_t e) {
    if (hardware) {
      CString part;
      part.Format(L"[HW:%d]", r->u8(e + SDeviceInfo::kEntryHw));
      text += part;
    }
    return text;
  };
  for (ETable t : {kFpgaTable, kArmTable}) {
    for (int i = 0; i < EntryCount(*r, t); ++i) {
      size_t e = EntryAt(t, i);
      int slot = slotOf(t, e);
      if (slot < 0) continue;
      CString text = VersionPart(*r, e), part;
      if (t == kArmTable) {
        part.Format(L"(%d)", r->u16(e + SDeviceInfo::kEntryBuild));
        text += part;
      }
      (*versions)[slot] = withHardware(text, e);
    }
  }
  if (model.mstarSlot >= 0 && EntryCount(*r, kMstarTable) > 0) {
    const size_t e = EntryAt(kMstarTable, 0);
    if (EntryIs(*r, kMstarTable, e, kMstarKind, 0)) (*versions)[model.mstarSlot] = withHardware(VersionPart(*r, e), e);
  }
  if (model.networkSlot >= 0) {
    const bool network = r->u8(SDeviceInfo::kNetworkPresent) != 0;
    if (network || !model.networkKeepsSlot) (*versions)[model.networkSlot] = CString();
    if (network) {
      CString line;
      line.Format(L"Network:%d.%02d(%d)\n", r->u8(SDeviceInfo::kNetMajor), r->u8(SDeviceInfo::kNetMinor),
                  r->u16(SDeviceInfo::kNetBuild));
      (*versions)[model.networkSlot] = line;
    }
  }
  return TRUE;
}

CString FormatSenderCardVersionText(int index, bool front) {
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  IDeviceInfoTable* table = manager ? manager->GetInfoTable() : nullptr;
  const SDeviceInfo* r = table ? table->GetRecord(static_cast<uint16_t>(index)) : nullptr;
  if (!r) return CString();
  wchar_t own[1024] = {};
  table->GetVersionText(static_cast<uint16_t>(index), own, 1024);
  // Each version part drops the second zero of a ".00" minor before its build number follows.
  auto shortened = [](CString part) {
    part.Replace(L".00", L".0");
    return part;
  };
  auto build = [&](size_t e) {
    CString b;
    b.Format(L"(%d)", r->u16(e + SDeviceInfo::kEntryBuild));
    return b;
  };
  const size_t arm = SDeviceInfo::ArmEntry(0), fpga = SDeviceInfo::FpgaEntry(0);
  CString text(own);
  text += shortened(L"(ARM: " + VersionPart(*r, arm)) + build(arm);
  text += shortened(L" FPGA: " + VersionPart(*r, fpga));
  const size_t second = SDeviceInfo::ArmEntry(1);
  if (front && r->u16(second + SDeviceInfo::kEntryKind) == 160)
    text += shortened(L" Front: " + VersionPart(*r, second)) + build(second) + L")";
  else
    text += L")";
  return text;
}
