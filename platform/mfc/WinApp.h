// CWinApp: the one application object, its name and start-up calls.
#pragma once
#include "mfc/Wnd.h"

class CWinApp {
 public:
  explicit CWinApp(LPCWSTR appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }
  // Settings live in the program's own file, never in a registry.
  void SetRegistryKey(LPCWSTR) {}
  HICON LoadIcon(UINT id) const { return reinterpret_cast<HICON>(static_cast<uintptr_t>(id)); }

  LPCWSTR m_pszAppName = L"";
  CWnd* m_pMainWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;

 private:
  CString m_defaultName;
};

using CWinAppEx = CWinApp;

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The application's name ("" before an application exists): the caption of the framework's own messages.
LPCWSTR AfxGetAppName();
inline BOOL AfxEnableControlContainer() { return TRUE; }
HICON AfxGetIconHandle(UINT id);

struct INITCOMMONCONTROLSEX {
  DWORD dwSize = 0;
  DWORD dwICC = 0;
};
using LPINITCOMMONCONTROLSEX = INITCOMMONCONTROLSEX*;
constexpr DWORD ICC_WIN95_CLASSES = 0xFF;
inline BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*) { return TRUE; }
