// Progress callbacks of the upgrade procedures and the context records that carry them to the device jobs.
#pragma once
#include "win32/WinTypes.h"

#include <cstdint>

// Implemented by the main window and every device page; all calls come on the UI thread.
struct IProgressWatcherEx2 {
  virtual int OnStepStart(int step, int item) = 0;
  virtual int OnStepProgress(int step, int item, float fraction, int reserved) = 0;
  virtual int Reserved2(int, int, int, int, int, int) { return 0; }
  virtual int OnStepEnd(int step, int item, HRESULT result, int reserved0, int reserved1) = 0;
  virtual int Reserved4(int, int, int) { return TRUE; }
  virtual int Reserved5() { return 0; }
  virtual int Reserved6(int) { return 0; }

 protected:
  ~IProgressWatcherEx2() = default;
};

// Row-keyed progress of the modular processors (keys: target code, program kind, program index).
struct IProgressWatcherVS {
  virtual int OnItemStart(int key0, int key1, int key2, int reserved) = 0;
  virtual int OnItemProgress(int key0, int key1, int key2, float fraction, int reserved) = 0;
  virtual int Reserved2(int, int, int, int, int, int) { return 0; }
  virtual int OnItemEnd(int key0, int key1, int key2, HRESULT result, int reserved) = 0;
  virtual int OnItemResult(int, int, int, int, HRESULT, int) { return 0; }
  virtual int Reserved5(int, int, int) { return TRUE; }
  virtual int Reserved6() { return 0; }
  virtual int SetItemTime(int) { return 0; }

 protected:
  ~IProgressWatcherVS() = default;
};

struct SProgressInfo {
  int32_t nStep = 0;  // EStepCode, written by the procedure before each step
  int32_t nItem = 0;  // device or board index of the step
  int32_t nReserved0 = 0;
  int32_t nFullScale = 100;
  int32_t nReserved1 = 0;
  int32_t nReserved2 = 0;
  IProgressWatcherEx2* pWatcher = nullptr;

  // Null-safe calls: a null context or a null watcher means no progress calls at all.
  static void Start(SProgressInfo* info, int step);
  static void Progress(SProgressInfo* info, float fraction);
  static void End(SProgressInfo* info, HRESULT result);
};

struct SProgressInfoVS {
  int32_t nKey0 = 0;
  int32_t nKey1 = 0;
  int32_t nKey2 = 0;
  IProgressWatcherVS* pWatcher = nullptr;
};

inline void SProgressInfo::Start(SProgressInfo* info, int step) {
  if (!info) return;
  info->nStep = step;
  if (info->pWatcher) info->pWatcher->OnStepStart(info->nStep, info->nItem);
}

inline void SProgressInfo::Progress(SProgressInfo* info, float fraction) {
  if (info && info->pWatcher) info->pWatcher->OnStepProgress(info->nStep, info->nItem, fraction, 0);
}

inline void SProgressInfo::End(SProgressInfo* info, HRESULT result) {
  if (info && info->pWatcher) info->pWatcher->OnStepEnd(info->nStep, info->nItem, result, 0, 0);
}
