// Waiting for the device library's one job (task 17) while the UI keeps running.
#pragma once
#include "win32/WinTypes.h"

struct IDeviceManager;
struct SProgressInfo;
struct SProgressInfoVS;

// Polls task 17 until it has ended: progress to the context's watcher (if any), done test, then the message queue
// served until the next poll, a fixed interval on, waiting for messages rather than spinning. Returns the job's
// result. The library enforces the job's time budget, so the loop needs no limit of its own.
HRESULT WaitDeviceJob(IDeviceManager* manager, SProgressInfo* progress);

// How the modular form reports: the last argument of OnItemProgress, whether reports are thinned to rises of more
// than 0.01, and the span of the row's progress one job covers (a row written as several jobs).
struct SModularWait {
  int nReportKind = 0;
  bool bThinned = true;
  bool bDoneFirst = false;  // each round tests the job's end first: the round that finds it ended reports nothing
  float fBase = 0.0f;
  float fScale = 1.0f;
};

// The modular form: polls to the job's end whatever the context; the watcher (if any) hears OnItemProgress with
// the row's keys, by default only when the progress has grown by more than 0.01.
HRESULT WaitModularJob(IDeviceManager* manager, SProgressInfoVS* progress, const SModularWait& how = {});
