// The poll loop of device jobs.
#include "JobProtocol.h"

#include "MessagePump.h"
#include "ProgressInfo.h"
#include "vyxdevice/DeviceLibrary.h"

HRESULT WaitDeviceJob(IDeviceManager* manager, SProgressInfo* progress) {
  if (!manager) return E_FAIL;
  for (;;) {
    SProgressInfo::Progress(progress, manager->GetTaskProgress(DEVICE_TASK_ID));
    if (manager->IsTaskDone(DEVICE_TASK_ID)) break;
    PumpMessages();
  }
  return manager->GetTaskResult(DEVICE_TASK_ID);
}

HRESULT WaitModularJob(IDeviceManager* manager, SProgressInfoVS* progress) {
  if (!manager) return E_FAIL;
  float last = 0.0f;
  for (;;) {
    float now = manager->GetTaskProgress(DEVICE_TASK_ID);
    if (progress && progress->pWatcher && now - last > 0.01f) {
      progress->pWatcher->OnItemProgress(progress->nKey0, progress->nKey1, progress->nKey2, now, 0);
      last = now;
    }
    if (manager->IsTaskDone(DEVICE_TASK_ID)) break;
    PumpMessages();
  }
  return manager->GetTaskResult(DEVICE_TASK_ID);
}
