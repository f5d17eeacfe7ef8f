// The facade's forwarding slots and its model factory.
#include "SenderManagement.h"

#include "DeviceLock.h"
#include "procedures/sendercards/BrellMotTovManagement.h"
#include "procedures/sendercards/DovraManagement.h"
#include "vyxdevice/DeviceLibrary.h"

#include <new>

int32_t CurrentSenderModel = 0;

namespace {

// Categories 1 and 2 by model id, category 4 by identity word.
constexpr SSenderModelRow kSenderModels[] = {
    {2, {6}, "CBrellKavManagement", CM_UNCHANGED, nullptr},
    {2, {7, 47}, "CBrellMotManagement", CM_UNCHANGED, nullptr},
    {2, {10}, "CWembraManagement", CM_UNCHANGED, nullptr},
    {2, {11}, "CBrellMotZelManagement", CM_UNCHANGED, nullptr},
    {2, {16, 63}, "COlvanTebManagement", CM_UNCHANGED, nullptr},
    {2, {17, 36}, "COlvanRikManagement", CM_UNCHANGED, nullptr},
    {2, {19}, "CTorbelBekManagement", CM_UNCHANGED, nullptr},
    {2, {20, 72}, "CTorbelDilManagement", CM_UNCHANGED, nullptr},
    {2, {21, 54, 60, 61, 64, 65}, "CNewBrellPozZelManagement", CM_UNCHANGED, nullptr},
    {2, {22, 45, 53, 62}, "CNewBrellPozManagement", CM_UNCHANGED, nullptr},
    {2, {23}, "CBrellMotTovManagement", CM_UNCHANGED, NewBrellMotTovManagement},
    {2, {24}, "CTorbelDilNoxManagement", CM_UNCHANGED, nullptr},
    {2, {25}, "COlvanRikKelManagement", CM_UNCHANGED, nullptr},
    {2, {26}, "CTorbelGubManagement", CM_UNCHANGED, nullptr},
    {2, {27, 37}, "CTorbelNolManagement", CM_MODELID, nullptr},
    {2, {28}, "CTorbelNolOraManagement", CM_UNCHANGED, nullptr},
    {2, {29}, "CTorbelNolIlkManagement", CM_UNCHANGED, nullptr},
    {2, {30, 42}, "CTorbelLisManagement", CM_MODELID, nullptr},
    {2, {31}, "COlvanTebZelManagement", CM_UNCHANGED, nullptr},
    {2, {34, 43}, "CTorbelMunManagement", CM_MODELID, nullptr},
    {2, {35, 44, 68}, "COlvanRikGrandManagement", CM_UNCHANGED, nullptr},
    {2, {38}, "CDovraManagement", CM_UNCHANGED, NewDovraManagement},
    {2, {39, 40, 41, 49}, "CTorbelKesRovPavManagement", CM_MODELID, nullptr},
    {2, {46}, "CTorbelNolAceManagement", CM_UNCHANGED, nullptr},
    {2, {50}, "CBrellVogManagement", CM_ZERO, nullptr},
    {2, {51, 56, 66, 69}, "CTorbelWemManagement", CM_ZERO, nullptr},
    {2, {52}, "CRCV_HDMIManagement", CM_UNCHANGED, nullptr},
    {2, {55}, "CPalloxManagement", CM_UNCHANGED, nullptr},
    {2, {59}, "CBrellVogZelManagement", CM_UNCHANGED, nullptr},
    {2, {150}, "CWyvenManagemant", CM_ZERO, nullptr},
    {4, {0x20002}, "COlvanMubManagemant", CM_UNCHANGED, nullptr},
    {4, {0x20003, 0x20004}, "CTorbelJutManagement", CM_UNCHANGED, nullptr},
    {4, {0x20005, 0x20006, 0x20007}, "CTorbelFalManagement", CM_UNCHANGED, nullptr},
    {4, {0x20008}, "COmbrelManagement", CM_UNCHANGED, nullptr},
};

}  // namespace

const SSenderModelRow* FindSenderModel(int category, int modelId) {
  int key = category == 1 ? 2 : category;
  if (modelId == 0) return nullptr;
  for (const SSenderModelRow& row : kSenderModels) {
    if (row.category != key) continue;
    for (int id : row.ids) {
      if (id == 0) break;
      if (id == modelId) return &row;
    }
  }
  return nullptr;
}

CSenderManagement::CSenderManagement() : m_pSelection(std::make_unique<SUpgradeSelection>()) {}

CSenderManagement::~CSenderManagement() = default;

HRESULT CSenderManagement::EnumTargets(BYTE index, STargetRecord* records, int* count) {
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  // A stale procedure never outlives a failed enumeration: it would act on devices that are gone.
  m_pInner.reset();
  ISenderDevice* sender = manager ? manager->GetSender() : nullptr;
  if (!sender) return E_FAIL;
  int category = sender->GetCategory();
  if (category != 1 && category != 2 && category != 4) return E_FAIL;
  int modelId = sender->GetModelId();
  const SSenderModelRow* row = FindSenderModel(category, modelId);
  if (!row) return E_FAIL;
  if (row->currentModel == CM_MODELID) CurrentSenderModel = modelId;
  if (row->currentModel == CM_ZERO) CurrentSenderModel = 0;
  if (!row->create) return E_FAIL;
  m_pInner.reset(row->create(modelId));
  if (!m_pInner) return E_FAIL;
  return m_pInner->EnumTargets(index, records, count);
}

bool CSenderManagement::CheckProgramVersion(BYTE index, int deviceCount, BOOL fpgaTable, int programKind,
                                            int subIndex, BYTE* outModel, BYTE* outHardware) {
  return m_pInner && m_pInner->CheckProgramVersion(index, deviceCount, fpgaTable, programKind, subIndex, outModel,
                                                   outHardware);
}

int CSenderManagement::CheckPack(CString packPath, BYTE index, BYTE hardwareSet) {
  return m_pInner ? m_pInner->CheckPack(packPath, index, hardwareSet) : E_FAIL;
}

HRESULT CSenderManagement::UpgradeAll(SUpgradeProgress progress, CString packPath, BYTE index,
                                      STargetRecord* records, int count) {
  return m_pInner ? m_pInner->UpgradeAll(progress, packPath, index, records, count) : E_FAIL;
}

HRESULT CSenderManagement::UploadLogo(SUpgradeProgress progress, BYTE index, CString imagePath,
                                      STargetRecord* records, int count) {
  return m_pInner ? m_pInner->UploadLogo(progress, index, imagePath, records, count) : E_FAIL;
}

HRESULT CSenderManagement::UploadData(SUpgradeProgress progress, BYTE index, BYTE* data, int length,
                                      STargetRecord* records, int count, int reserved) {
  return m_pInner ? m_pInner->UploadData(progress, index, data, length, records, count, reserved) : E_FAIL;
}

HRESULT CSenderManagement::FinishUpgrade(int kind, BYTE index, int programKind, int subIndex,
                                         STargetRecord* records, int count, SProgressInfo* progress, int startMs,
                                         int totalMs) {
  return m_pInner ? m_pInner->FinishUpgrade(kind, index, programKind, subIndex, records, count, progress, startMs,
                                            totalMs)
                  : E_FAIL;
}

HRESULT CSenderManagement::UploadRcvFont(BYTE index, int subIndex, BYTE* data, int length, int value,
                                         STargetRecord* records, SProgressInfo* progress) {
  return m_pInner ? m_pInner->UploadRcvFont(index, subIndex, data, length, value, records, progress) : E_FAIL;
}
