// CPanflashApp: starts the services, settings and language, keeps the run markers, and runs the main dialog.
#pragma once
#include "mfc/CString.h"
#include "gdiplus/Gdiplus.h"
#include "mfc/WinApp.h"

class CPanflashApp : public CWinAppEx {
 public:
  CPanflashApp();
  ~CPanflashApp() override;

  // Always FALSE: the program ends when the main dialog does (or at once when it may not run).
  BOOL InitInstance() override;
  int ExitInstance() override;

  // True when start-up may go on; creates and keeps the four markers.
  bool CheckRunningPrograms();
  // Whether a termination signal may end the program now: not while a write runs (a close is refused then too).
  bool MayEnd() const;

  struct SSemaphoreEntry {
    HANDLE Handle = nullptr;
    CString Name;
    int Id = 0;
  };
  static constexpr int kSemaphoreCount = 4;
  const SSemaphoreEntry& GetSemaphore(int index) const { return m_Semaphores[index]; }

 private:
  ULONG_PTR m_gdiplusToken = 0;
  SSemaphoreEntry m_Semaphores[kSemaphoreCount];
};
