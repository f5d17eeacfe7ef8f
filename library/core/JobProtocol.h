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

// The modular form: the watcher hears OnItemProgress only when the progress has grown by more than 0.01.
HRESULT WaitModularJob(IDeviceManager* manager, SProgressInfoVS* progress);
