// CRaisedPriority: real-time priority for the length of an upgrade run.
#pragma once
#include "win32/Priority.h"

// The process priority class and thread priority of a run, restored (thread first) when it goes out of scope.
class CRaisedPriority {
 public:
  CRaisedPriority()
      : m_class(GetPriorityClass(GetCurrentProcess())), m_thread(GetThreadPriority(GetCurrentThread())) {
    SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  }
  ~CRaisedPriority() {
    SetThreadPriority(GetCurrentThread(), m_thread);
    SetPriorityClass(GetCurrentProcess(), m_class);
  }
  CRaisedPriority(const CRaisedPriority&) = delete;
  CRaisedPriority& operator=(const CRaisedPriority&) = delete;

 private:
  DWORD m_class;
  int m_thread;
};
