// The application object registry.
#include "mfc/WinApp.h"

namespace {
// Keeps a pointer to the application object constructed last, clears it when that same object is
// destroyed, and answers the global lookups of main window and name from it.
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(LPCWSTR appName) : m_defaultName(appName ? appName : L"") {
  m_pszAppName = m_defaultName.GetString();
  g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
LPCWSTR AfxGetAppName() { return g_app && g_app->m_pszAppName ? g_app->m_pszAppName : L""; }
HICON AfxGetIconHandle(UINT id) { return reinterpret_cast<HICON>(static_cast<uintptr_t>(id)); }
