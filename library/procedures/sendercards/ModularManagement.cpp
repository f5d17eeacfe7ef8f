// The modular processors' engine: targets, version check, per-row pack check, board groups, picture and data.
#include "ModularManagement.h"

#include "core/DeviceLock.h"
#include "core/ErrorCodes.h"
#include "core/JobProtocol.h"
#include "core/LibraryText.h"
#include "core/SharedServices.h"
#include "gdiplus/LogoImage.h"
#include "packs/ModelFileFwPack.h"
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/WriteRequests.h"

#include <algorithm>
#include <optional>

namespace {

// The records a run can address: index bytes reach no further.
constexpr int kMaxRecords = 255;

void SetStatusAll(STargetRecord* records, int count, uint16_t status) {
  for (int i = 0; records && i < count; ++i) records[i].status = status;
}

// The lock of the writes that take it; an empty optional for the models that write without it.
struct SOptionalLock {
  explicit SOptionalLock(bool take) {
    if (take) lock.emplace();
  }
  IDeviceManager* Manager() const { return lock ? lock->GetManager() : GetHwDeviceManager(); }
  std::optional<CDeviceLock> lock;
};

// The first row of a built list on the main board (category 1, slot 0) with this board code and one of the kinds.
const SVersionUpgradeList* FindMainRow(const CVersionUpgradeArray& list, int boardCode, int kind, int altKind) {
  for (const SVersionUpgradeList& r : list)
    if (r.nBoardKind == 1 && r.nSubIndex == 0 && r.nTargetCode == boardCode &&
        (r.nProgramKind == kind || r.nProgramKind == altKind))
      return &r;
  return nullptr;
}

bool CheckProgramFile(SVersionUpgradeList& row, int rowHardware, int packHardware, int length, int regionKiB,
                      int regionBytes, ESizeRule rule) {
  bool ok = true;
  if (rowHardware != packHardware) {
    row.nState = RS_ERROR;
    row.strMessage = TranslateLibraryText(L"IDS_Program_Error_hardware_num");
    ok = false;
  }
  const int64_t region = static_cast<int64_t>(regionKiB) * 1024 + regionBytes;
  const bool fits = rule == SR_EXACT ? length == region : length <= region;
  if (!fits) {
    row.nState = RS_ERROR;
    row.strMessage = TranslateLibraryText(L"IDS_Program_Error_file_lenth_over");
    ok = false;
  }
  return ok;
}

}  // namespace

bool CModularManagement::CheckProgramFileA(SVersionUpgradeList& row, int rowHardware, int packHardware, int length,
                                           int regionKiB, int regionBytes) {
  return CheckProgramFile(row, rowHardware, packHardware, length, regionKiB, regionBytes, SR_EXACT);
}

bool CModularManagement::CheckProgramFileB(SVersionUpgradeList& row, int rowHardware, int packHardware, int length,
                                           int regionKiB, int regionBytes) {
  return CheckProgramFile(row, rowHardware, packHardware, length, regionKiB, regionBytes, SR_FITS);
}

bool CModularManagement::Accepts(uint32_t identity) const {
  if (m_model.acceptedIdentities.empty()) return static_cast<int>(identity) == m_nIdentity;
  const auto& ids = m_model.acceptedIdentities;
  return std::find(ids.begin(), ids.end(), static_cast<int>(identity)) != ids.end();
}

IModularDeviceList* CModularManagement::DeviceList(IDeviceManager* manager, int* count) const {
  *count = 0;
  if (!manager) return nullptr;
  if (m_model.viaLinkDeviceList) {
    IDeviceList* link = manager->GetLinkDeviceList();
    if (!link || link->GetCount() == 0) return nullptr;
    IModularDeviceList* list = link->GetModularDeviceList();
    if (list) *count = link->GetCount();
    return list;
  }
  IModularDeviceList* list = manager->GetModularDeviceList();
  if (list) *count = list->GetCount();
  return list;
}

HRESULT CModularManagement::EnumTargets(BYTE index, STargetRecord* records, int* count) {
  if (!records || !count) return E_FAIL;
  CDeviceLock lock;
  int n = 0;
  IModularDeviceList* list = DeviceList(lock.GetManager(), &n);
  if (!list) return E_FAIL;
  if (index == 255) {
    n = std::min(n, kMaxRecords);
    *count = n;
    for (int i = 0; i < n; ++i) {
      records[i].index = static_cast<uint16_t>(i);
      records[i].status = TS_NOTUPGRADED;
      const SModularIdentity* identity = list->GetIdentity(i);
      if (!identity) return E_FAIL;
      if (!Accepts(identity->u32(SModularIdentity::kModelId))) return ERR_MODELMISMATCH;
    }
    ::BuildModularProgramList(-1, &VersionList());
    return S_OK;
  }
  *count = 1;
  records[0].index = index;
  records[0].status = TS_NOTUPGRADED;
  if (index >= n) return E_FAIL;
  ::BuildModularProgramList(index, &VersionList());
  return S_OK;
}

bool CModularManagement::CheckProgramVersion(BYTE index, int deviceCount, BOOL fpgaTable, int boardCode, int,
                                             BYTE* outModel, BYTE* outHardware) {
  StoreIndex(index);
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  IModularDeviceList* list = manager ? manager->GetModularDeviceList() : nullptr;
  if (!list) return false;
  const int first = m_nDeviceIndex < 0 ? 0 : m_nDeviceIndex;
  const SModularIdentity* identity = list->GetIdentity(first);
  if (!identity) return false;
  const uint32_t model = identity->u32(SModularIdentity::kModelId);
  if (outModel) *outModel = static_cast<BYTE>(model);
  const int kind = fpgaTable ? 1 : 0;
  const int altKind = !fpgaTable && m_model.armOrRkWithoutFpga ? 2 : kind;
  CVersionUpgradeArray rows;
  ::BuildModularProgramList(m_nDeviceIndex, &rows);
  if (const SVersionUpgradeList* row = FindMainRow(rows, boardCode, kind, altKind))
    if (outHardware) *outHardware = static_cast<BYTE>(row->nHardware);
  if (index != 255) return true;
  const BYTE hardware = outHardware ? *outHardware : 0;
  for (int i = 1; i < deviceCount; ++i) {
    const SModularIdentity* other = list->GetIdentity(i);
    if (!other || other->u32(SModularIdentity::kModelId) != model) return false;
    ::BuildModularProgramList(i, &rows);
    const SVersionUpgradeList* row = FindMainRow(rows, boardCode, kind, altKind);
    if (row && static_cast<BYTE>(row->nHardware) != hardware) return false;
  }
  return true;
}

const SModularCheckRow* CModularManagement::CheckRowOf(const SVersionUpgradeList& row) const {
  for (const SModularCheckRow& c : m_model.checkTable)
    if (c.nTargetCode == row.nTargetCode && c.nProgramKind == row.nProgramKind &&
        (c.nProgramIndex == kAnyProgramIndex || c.nProgramIndex == row.nProgramIndex))
      return &c;
  return nullptr;
}

int CModularManagement::CheckPack(CString packPath, BYTE index, BYTE) {
  std::unique_ptr<CModelFileFwPack> pack = NewPack();
  // A pack that cannot be read is a pack without sections: every row says so.
  pack->Load(packPath);
  StoreIndex(index);
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  IModularDeviceList* list = manager ? manager->GetModularDeviceList() : nullptr;
  if (!list) return CP_NODEVICE;
  const SModularIdentity* identity = nullptr;
  if (m_model.copiesIdentityFlag) {
    identity = list->GetIdentity(m_nDeviceIndex < 0 ? 0 : m_nDeviceIndex);
    if (!identity) return CP_NODEVICE;
  }
  const CString noFile = TranslateLibraryText(L"IDS_Upgrade_List_upgrade_file_none");
  for (SVersionUpgradeList& row : VersionList()) {
    row.bAvailable = 0;
    row.bChecked = 0;
    row.strPack.Empty();
    row.nState = RS_NONE;
    row.nValue = 0;
    row.strMessage.Empty();
    const SModularCheckRow* check = CheckRowOf(row);
    const int length = check ? pack->SectionLengthOfCode(check->nPackProgram) : 0;
    if (length <= 0) {
      row.strPack = noFile;
      continue;
    }
    BYTE hardware = 0;
    WORD major = 0, minor = 0;
    pack->SectionVersionOfCode(check->nPackProgram, &hardware, &major, &minor);
    // The size rule speaks first: a section without a version still shows what is wrong with it.
    CheckProgramFile(row, row.nHardware, hardware, length, row.nRegionKiB, row.nRegionBytes, check->eRule);
    if (major == 0 && minor == 0) {
      row.strPack = noFile;
      continue;
    }
    row.nPackMajor = major;
    row.nPackMinor = minor;
    row.strPack.Format(L"%d.%02d", row.nPackMajor, row.nPackMinor);
    row.bAvailable = 1;
    if (row.nState == RS_ERROR)
      row.bAvailable = 0;
    else if (row.nCurMajor == row.nPackMajor && row.nCurMinor == row.nPackMinor)
      row.nState = RS_UPTODATE;
    if (identity) row.bFlag = identity->u8(SModularIdentity::kFlag);
  }
  return CP_FITS;
}

HRESULT CModularManagement::UpgradeAll(SUpgradeProgress progress, CString packPath, BYTE index,
                                       STargetRecord* records, int count) {
  std::vector<SBoardUpgradeGroup> groups;
  GroupSelectedByBoard(&groups);
  if (groups.empty()) return E_FAIL;
  StoreIndex(index);
  size_t failed = 0;
  for (const SBoardUpgradeGroup& group : groups)
    if (UpgradeBoard(progress.pInfoVS, group, packPath) < 0) ++failed;
  if (failed == groups.size()) return E_FAIL;
  if (failed > 0)
    SetStatusAll(records, count, TS_PARTLYFAILED);
  else if (records && count > 0)
    records[0].status = TS_SUCCESS;
  return S_OK;
}

int CModularManagement::ImageLength(const CModelFileFwPack& pack, const SBoardUpgradeGroup& group) const {
  return pack.ImageLengthOfTarget(group.nTargetCode, group.nProgramKind, group.nProgramIndex);
}

bool CModularManagement::CopyImage(const CModelFileFwPack& pack, const SBoardUpgradeGroup& group, BYTE* buffer,
                                   int length, uint32_t* crc) const {
  DWORD sum = 0;
  if (!pack.CopyImageOfTarget(group.nTargetCode, group.nProgramKind, group.nProgramIndex, &buffer, length, &sum))
    return false;
  *crc = sum;
  return true;
}

HRESULT CModularManagement::WriteGroup(IDeviceManager* manager, IModularTransfer* transfer,
                                       SProgressInfoVS* progress, const SBoardUpgradeGroup& group, int writeKind,
                                       uint32_t address, uint32_t crc, BYTE* data, int length, bool thinned,
                                       int progressKind, int endKind) const {
  IProgressWatcherVS* watcher = progress ? progress->pWatcher : nullptr;
  if (progress) {
    progress->nKey0 = group.nTargetCode;
    progress->nKey1 = group.nProgramKind;
    progress->nKey2 = group.nProgramIndex;
  }
  if (watcher) watcher->OnItemStart(group.nTargetCode, group.nProgramKind, group.nProgramIndex, 0);
  const size_t pairs = group.pairs.size();
  const size_t jobs = (pairs + SModularWriteRequest::kMaxPairs - 1) / SModularWriteRequest::kMaxPairs;
  HRESULT result = S_OK;
  for (size_t job = 0; job < jobs; ++job) {
    SModularWriteRequest request = SModularWriteRequest::Fresh();
    const size_t from = job * SModularWriteRequest::kMaxPairs;
    const size_t to = std::min(pairs, from + SModularWriteRequest::kMaxPairs);
    for (size_t i = from; i < to; ++i) request.pairs[i - from] = {group.pairs[i].nDevice, group.pairs[i].nSlot};
    request.nPairCount = static_cast<int32_t>(to - from);
    request.pProgress = progress;
    request.nTargetCode = group.nTargetCode;
    request.nProgramKind = group.nProgramKind;
    request.nProgramIndex = group.nProgramIndex;
    request.nWriteKind = writeKind;
    request.nFlashAddress = address;
    request.nCrc = crc;
    request.nLength = length;
    request.pData = data;
    HRESULT hr = writeKind == MWK_PROGRAM && group.bForced
                     ? transfer->StartForcedProgramWrite(m_nDeviceIndex, &request)
                 : writeKind == MWK_PROGRAM ? transfer->StartProgramWrite(m_nDeviceIndex, &request)
                                            : transfer->StartDataWrite(m_nDeviceIndex, &request);
    // A refused start leaves no job to wait for; a started one is waited for to its end, so the image is never
    // freed nor the next job started while it runs.
    if (hr >= 0) {
      SModularWait how;
      how.nReportKind = progressKind;
      how.bThinned = thinned;
      // A program write asks for the job's end before its progress; a picture or data write reports first.
      how.bDoneFirst = writeKind == MWK_PROGRAM;
      how.fBase = static_cast<float>(job) / static_cast<float>(jobs);
      how.fScale = 1.0f / static_cast<float>(jobs);
      hr = WaitModularJob(manager, progress, how);
    }
    if (hr < 0 && result >= 0) result = hr;
  }
  if (watcher) watcher->OnItemEnd(group.nTargetCode, group.nProgramKind, group.nProgramIndex, result, endKind);
  return result;
}

HRESULT CModularManagement::UpgradeBoard(SProgressInfoVS* progress, const SBoardUpgradeGroup& group,
                                         const CString& packPath) {
  SOptionalLock lock(m_model.locksWrites);
  IDeviceManager* manager = lock.Manager();
  IModularTransfer* transfer = manager ? manager->GetModularTransfer() : nullptr;
  if (!transfer) return E_FAIL;
  std::unique_ptr<CModelFileFwPack> pack = NewPack();
  pack->Load(packPath);
  if (group.pairs.empty()) return E_FAIL;
  const int length = ImageLength(*pack, group);
  if (length < 1) return E_FAIL;
  CScopedBuffer image(static_cast<size_t>(length));
  uint32_t crc = 0;
  if (!image.Get() || !CopyImage(*pack, group, image.Get(), length, &crc)) return E_FAIL;
  return WriteGroup(manager, transfer, progress, group, MWK_PROGRAM, group.nFlashAddress, crc, image.Get(), length,
                    true, m_model.nWriteProgressKind, 0);
}

HRESULT CModularManagement::WriteToPictureBoards(SProgressInfoVS* progress, BYTE index, int writeKind,
                                                 uint32_t address, BYTE* data, int length, STargetRecord* records,
                                                 int count) {
  SOptionalLock lock(m_model.locksWrites);
  IDeviceManager* manager = lock.Manager();
  IModularTransfer* transfer = manager ? manager->GetModularTransfer() : nullptr;
  if (!transfer) return m_model.hrNoEngine;
  StoreIndex(index);
  if (!data || length <= 0) return E_FAIL;
  std::vector<SBoardUpgradeGroup> groups;
  CollectKind3Items(&groups);
  if (groups.empty()) return E_FAIL;
  HRESULT result = S_OK;
  for (const SBoardUpgradeGroup& group : groups) {
    if (group.pairs.empty()) return E_FAIL;
    const HRESULT hr = WriteGroup(manager, transfer, progress, group, writeKind, address, 0, data, length, false,
                                  writeKind, m_model.endsPictureWithKind ? writeKind : 0);
    if (hr < 0 && result >= 0) result = hr;
  }
  SetStatusAll(records, count, result < 0 ? TS_TRANSFERFAILED : TS_WRITTEN);
  return result;
}

HRESULT CModularManagement::UploadLogo(SUpgradeProgress progress, BYTE index, CString imagePath,
                                       STargetRecord* records, int count) {
  if (!m_model.takesPictures) return CSenderManagement::UploadLogo(progress, index, imagePath, records, count);
  {
    SOptionalLock lock(m_model.locksWrites);
    IDeviceManager* manager = lock.Manager();
    if (!manager || !manager->GetModularTransfer()) return m_model.hrNoEngine;
  }
  CScopedBuffer picture(kPictureBytes);
  if (!picture.Get() || !LoadLogoImage(imagePath, picture.Get(), kPictureWidth, kPictureHeight)) {
    StoreIndex(index);
    return E_FAIL;
  }
  return WriteToPictureBoards(progress.pInfoVS, index, MWK_PICTURE, kPictureAddress, picture.Get(), kPictureBytes,
                              records, count);
}

HRESULT CModularManagement::UploadData(SUpgradeProgress progress, BYTE index, BYTE* data, int length,
                                       STargetRecord* records, int count, int reserved) {
  if (!m_model.takesPictures)
    return CSenderManagement::UploadData(progress, index, data, length, records, count, reserved);
  return WriteToPictureBoards(progress.pInfoVS, index, MWK_DATA, kDataAddress, data, length, records, count);
}
