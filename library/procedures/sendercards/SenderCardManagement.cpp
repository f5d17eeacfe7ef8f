// The shared bodies of the single-board procedures and the engine that walks a model's step table.
#include "SenderCardManagement.h"

#include "core/ErrorCodes.h"
#include "core/SenderServices.h"
#include "core/SenderView.h"
#include "core/SharedServices.h"
#include "gdiplus/LogoImage.h"
#include "packs/ModelFileFwPack.h"
#include "vyxdevice/DeviceLibrary.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kMaxRecords = 255;

int EntryCount(const SDeviceInfo& r, bool fpga) {
  int n = r.u8(fpga ? SDeviceInfo::kFpgaCount : SDeviceInfo::kArmCount);
  return std::min(n, fpga ? SDeviceInfo::kMaxFpga : SDeviceInfo::kMaxArm);
}

size_t EntryAt(bool fpga, int i) { return fpga ? SDeviceInfo::FpgaEntry(i) : SDeviceInfo::ArmEntry(i); }

// The first entry of the table with the kind (and, for FPGA entries, the sub-index); -1 when none.
int FindEntry(const SDeviceInfo& r, bool fpga, int kind, int sub) {
  for (int i = 0; i < EntryCount(r, fpga); ++i) {
    size_t e = EntryAt(fpga, i);
    if (r.u16(e + SDeviceInfo::kEntryKind) != kind) continue;
    if (fpga && r.u8(e + SDeviceInfo::kEntrySub) != sub) continue;
    return i;
  }
  return -1;
}

// An entry of the key whose flags say the device took the program.
bool IsConfirmed(const SDeviceInfo& r, bool fpga, int kind, int sub) {
  for (int i = 0; i < EntryCount(r, fpga); ++i) {
    size_t e = EntryAt(fpga, i);
    if (r.u16(e + SDeviceInfo::kEntryKind) != kind) continue;
    if (fpga && r.u8(e + SDeviceInfo::kEntrySub) != sub) continue;
    if (r.u8(e + SDeviceInfo::kEntryFlags) & SDeviceInfo::kFlagConfirmed) return true;
  }
  return false;
}

BYTE HardwareOf(const SDeviceInfo& r, bool fpga, int i) {
  return i < 0 ? 0 : r.u8(EntryAt(fpga, i) + SDeviceInfo::kEntryHw);
}

void SetStatusAll(STargetRecord* records, int count, uint16_t status) {
  for (int i = 0; records && i < count; ++i) records[i].status = status;
}

// The model's FinishUpgrade as the write step calls it.
struct SFinisher final : IUpgradeFinisher {
  CSenderManagement& owner;
  explicit SFinisher(CSenderManagement& o) : owner(o) {}
  HRESULT FinishUpgrade(int kind, BYTE device, int programKind, int subIndex, STargetRecord* records, int count,
                        SProgressInfo* progress, int startMs, int totalMs) override {
    return owner.FinishUpgrade(kind, device, programKind, subIndex, records, count, progress, startMs, totalMs);
  }
};

}  // namespace

bool CSenderCardManagement::AcceptsModel(uint32_t modelId) const {
  return std::find(m_model.modelIds.begin(), m_model.modelIds.end(), static_cast<int>(modelId)) !=
         m_model.modelIds.end();
}

HRESULT CSenderCardManagement::EnumTargets(BYTE index, STargetRecord* records, int* count) {
  StoreIndex(index);
  CDeviceLock lock;
  IDeviceList* list = SSenderView(lock).devices;
  if (!list || list->GetCount() == 0 || !records || !count) return E_FAIL;
  const int devices = list->GetCount();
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
  const bool fpga = fpgaTable != FALSE;
  const BYTE model = first->u8(SDeviceInfo::kModelId);
  if (outModel) *outModel = model;
  BYTE hardware = outHardware ? *outHardware : 0;
  int e = FindEntry(*first, fpga, programKind, subIndex);
  if (e >= 0) hardware = HardwareOf(*first, fpga, e);
  if (outHardware) *outHardware = hardware;
  if (index != 255 || deviceCount <= 1) return true;
  for (int d = 1; d < deviceCount; ++d) {
    const SDeviceInfo* r = table->GetRecord(static_cast<uint16_t>(d));
    if (!r || r->u8(SDeviceInfo::kModelId) != model) return false;
    for (int i = 0; i < EntryCount(*r, fpga); ++i) {
      size_t at = EntryAt(fpga, i);
      if (r->u16(at + SDeviceInfo::kEntryKind) != programKind) continue;
      if (fpga && r->u8(at + SDeviceInfo::kEntrySub) != subIndex) continue;
      if (r->u8(at + SDeviceInfo::kEntryHw) != hardware) return false;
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
  if (pack->SectionLength(mainPos) > 0) {
    BYTE device = HardwareOf(*record, false, FindEntry(*record, false, 0, 0));
    if (device != pack->SectionHeader(mainPos).hardware) return CP_MAINHARDWARE;
  }
  if (m_model.frontArmType) {
    int frontPos = pack->PositionOfType(m_model.frontArmType);
    int e = FindEntry(*record, false, 160, 0);
    if (pack->SectionLength(frontPos) > 0 && e >= 0 &&
        HardwareOf(*record, false, e) != pack->SectionHeader(frontPos).hardware)
      return CP_FRONTHARDWARE;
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
  return flagMeets(step.dpAtHdmi, SDeviceInfo::kDpAtHdmi) && flagMeets(step.altMainFpga2, SDeviceInfo::kAltMainFpga2);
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

  SFinisher finisher(*this);
  // A step without a slot of its own shares none; the failed slots are counted once each.
  auto slotOf = [&](size_t i) {
    const int shared = m_model.steps[i].resultSlot;
    return shared >= 0 ? shared : -1 - static_cast<int>(i);
  };
  std::vector<int> slots, failedSlots;
  for (size_t i = 0; i < m_model.steps.size(); ++i)
    if (std::find(slots.begin(), slots.end(), slotOf(i)) == slots.end()) slots.push_back(slotOf(i));
  int ran = 0;
  HRESULT last = E_FAIL;
  for (size_t i = 0; i < m_model.steps.size(); ++i) {
    const SSenderCardStep& step = m_model.steps[i];
    if (step.rereadsRecord) {
      CDeviceLock again;
      IDeviceInfoTable* now = SSenderView(again).InfoTable();
      const SDeviceInfo* fresh = now ? now->GetRecord(device) : nullptr;
      // Without the record the group cannot choose its row; the records keep what the steps set.
      if (!fresh) return E_FAIL;
      *snapshot = *fresh;
    }
    if (!StepRuns(step, *pack, versions, *snapshot)) continue;
    int pos = pack->PositionOfType(step.sectionType);
    SProgramWriteStep write = step.write;
    if (m_model.fastCapable) {
      write.bWriteFastBytes = true;
      write.bFast = m_bFast != 0;
    }
    int n = count;
    last = RunProgramWriteStep(write, StepDevice(index), pack->SectionData(pos),
                               static_cast<uint32_t>(std::max(pack->SectionLength(pos), 0)), progress.pInfo, records,
                               n, &finisher);
    last = AfterStep(step, last);
    ++ran;
    if (last < 0 && std::find(failedSlots.begin(), failedSlots.end(), slotOf(i)) == failedSlots.end())
      failedSlots.push_back(slotOf(i));
  }
  const size_t failed = failedSlots.size();
  if (m_model.resultStyle == RESULT_COUNTING) {
    if (failed == 0) return S_OK;
    if (failed == slots.size()) return E_FAIL;
    SetStatusAll(records, count, TS_PARTLYFAILED);
    return S_OK;
  }
  // The last step's result stays the class's answer, but a device must not look upgraded after a failed step.
  if (ran == 0) return E_FAIL;
  if (failed > 0 && last >= 0) SetStatusAll(records, count, TS_PARTLYFAILED);
  return last;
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
  SBufferWriteStep step;
  step.nAddress = m_model.logoAddress;
  step.nBudgetMs = ComputeBudgetMs(BUDGET_PICTUREDATA, size, count, m_bFast != 0);
  step.nFinishKind = FK_PICTURE;
  step.bWriteFastBytes = m_model.fastCapable;
  step.bFast = m_bFast != 0;
  SFinisher finisher(*this);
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
  SBufferWriteStep step;
  step.nAddress = m_model.dataAddress;
  step.nBudgetMs = ComputeBudgetMs(BUDGET_PICTUREDATA, static_cast<uint32_t>(length), count, m_bFast != 0);
  step.nFinishKind = FK_DATA;
  step.bWriteFastBytes = m_model.fastCapable;
  step.bFast = m_bFast != 0;
  SFinisher finisher(*this);
  int n = count;
  return RunBufferWriteStep(step, StepDevice(index), data, static_cast<uint32_t>(length), progress.pInfo, records,
                            n, &finisher);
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
    const SDeviceInfo* r = table->GetRecord(records[i].index);
    if (!r) continue;
    if (kind == FK_FPGA || kind == FK_ARM || kind == FK_FRONTARM) {
      if (!IsConfirmed(*r, kind == FK_FPGA, programKind, subIndex)) continue;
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
  auto slotOf = [&](bool fpga, int kind, int sub) {
    for (const SVersionSlot& s : model.versionSlots)
      if (s.bFpga == fpga && s.nKind == kind && (!fpga || s.nSubIndex == sub)) return s.nSlot;
    return -1;
  };
  for (bool fpga : {true, false}) {
    for (int i = 0; i < EntryCount(*r, fpga); ++i) {
      size_t e = EntryAt(fpga, i);
      int slot = slotOf(fpga, r->u16(e + SDeviceInfo::kEntryKind), r->u8(e + SDeviceInfo::kEntrySub));
      if (slot < 0) continue;
      CString text, part;
      text.Format(L"%d.%02d", r->u8(e + SDeviceInfo::kEntryMajor), r->u8(e + SDeviceInfo::kEntryMinor));
      if (!fpga) {
        part.Format(L"(%d)", r->u16(e + SDeviceInfo::kEntryBuild));
        text += part;
      }
      if (hardware) {
        part.Format(L"[HW:%d]", r->u8(e + SDeviceInfo::kEntryHw));
        text += part;
      }
      (*versions)[slot] = text;
    }
  }
  return TRUE;
}
