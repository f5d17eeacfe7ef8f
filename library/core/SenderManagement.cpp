// The facade's forwarding slots and its model factory.
#include "SenderManagement.h"

#include "SenderModel.h"
#include "SenderView.h"

int32_t CurrentSenderModel = 0;

CSenderManagement::CSenderManagement() : m_pSelection(std::make_unique<SUpgradeSelection>()) {}

CSenderManagement::~CSenderManagement() = default;

HRESULT CSenderManagement::EnumTargets(BYTE index, STargetRecord* records, int* count) {
  CDeviceLock lock;
  SSenderView view(lock);
  // A stale procedure never outlives a failed enumeration: it would act on devices that are gone.
  m_pInner.reset();
  if (!view.sender) return E_FAIL;
  const int modelId = view.ModelId();
  const SSenderModelRow* row = FindSenderModel(view.Category(), modelId);
  if (!row || !HasSenderProcedure(*row)) return E_FAIL;
  const SSenderProcedureClass* procedure = row->procedure;
  m_pInner.reset(procedure->create(modelId));
  if (!m_pInner) return E_FAIL;
  // Only a class that was made sets the model value its later steps read.
  if (procedure->currentModel == CM_MODELID) CurrentSenderModel = modelId;
  if (procedure->currentModel == CM_ZERO) CurrentSenderModel = 0;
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
