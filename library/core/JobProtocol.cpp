// The poll loop of device jobs.
#include "JobProtocol.h"

#include "MessagePump.h"
#include "ProgressInfo.h"
#include "vyxdevice/DeviceLibrary.h"
#include "win32/Clock.h"

namespace {

// Poll the device at this interval and serve the message queue in between.
constexpr int64_t kJobPollMs = 20;

}  // namespace

HRESULT WaitDeviceJob(IDeviceManager* manager, SProgressInfo* progress) {
  if (!manager) return E_FAIL;
  for (;;) {
    const int64_t nextPoll = pf::NowMs() + kJobPollMs;
    SProgressInfo::Progress(progress, manager->GetTaskProgress(DEVICE_TASK_ID));
    if (manager->IsTaskDone(DEVICE_TASK_ID)) break;
    PumpMessagesUntil(nextPoll);
  }
  return manager->GetTaskResult(DEVICE_TASK_ID);
}

HRESULT WaitModularJob(IDeviceManager* manager, SProgressInfoVS* progress) {
  if (!manager) return E_FAIL;
  float last = 0.0f;
  for (;;) {
    const int64_t nextPoll = pf::NowMs() + kJobPollMs;
    float now = manager->GetTaskProgress(DEVICE_TASK_ID);
    if (progress && progress->pWatcher && now - last > 0.01f) {
      progress->pWatcher->OnItemProgress(progress->nKey0, progress->nKey1, progress->nKey2, now, 0);
      last = now;
    }
    if (manager->IsTaskDone(DEVICE_TASK_ID)) break;
    PumpMessagesUntil(nextPoll);
  }
  return manager->GetTaskResult(DEVICE_TASK_ID);
}
