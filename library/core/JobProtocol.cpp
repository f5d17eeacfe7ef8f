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

HRESULT WaitModularJob(IDeviceManager* manager, SProgressInfoVS* progress, const SModularWait& how) {
  if (!manager) return E_FAIL;
  IProgressWatcherVS* watcher = progress ? progress->pWatcher : nullptr;
  float last = how.fBase;
  for (;;) {
    const int64_t nextPoll = pf::NowMs() + kJobPollMs;
    if (how.bDoneFirst && manager->IsTaskDone(DEVICE_TASK_ID)) break;
    const float now = how.fBase + how.fScale * manager->GetTaskProgress(DEVICE_TASK_ID);
    // A rise counts when it exceeds 0.01 by more than single-precision noise.
    if (watcher && (!how.bThinned || now - last - 0.01f > 0.000001f)) {
      watcher->OnItemProgress(progress->nKey0, progress->nKey1, progress->nKey2, now, how.nReportKind);
      last = now;
    }
    if (!how.bDoneFirst && manager->IsTaskDone(DEVICE_TASK_ID)) break;
    PumpMessagesUntil(nextPoll);
  }
  return manager->GetTaskResult(DEVICE_TASK_ID);
}
