// The application object: start-up order, the running-program check and the end of the program.
#include "PanflashApp.h"

#include "PanflashDlg.h"
#include "SysConfig.h"
#include "gdiplus/Gdiplus.h"
#include "widgix/Widgix.h"
#include "win32/Com.h"
#include "win32/Handle.h"
#include "win32/LastError.h"
#include "win32/Semaphore.h"
#include "win32/Signals.h"

namespace {

// The markers of the running tool, and the message shown when another process holds one (none for a second
// copy from the same folder, which ends silently).
struct SMarker {
  const wchar_t* name;  // null: this program's own path
  int id;
  const wchar_t* key;
};
constexpr SMarker kMarkers[CPanflashApp::kSemaphoreCount] = {
    {nullptr, 100, nullptr},
    {L"Panflash.exe", 101, L"IDS_IDD120_CloseUpvanta"},
    {L"Solmara.exe", 102, L"IDS_IDD120_CloseSolmara"},
    {L"Kalibro", 103, L"IDS_IDD120_CloseKalibro"},
};

void ShowStartupMessage(const wchar_t* key) {
  MsgBox(nullptr, g_HostTranslate.TranslateString(key), g_HostTranslate.TranslateString(L"IDS_MsgBox_Title"), 64, 0,
         5, nullptr, nullptr);
}

}  // namespace

CPanflashApp::CPanflashApp() : CWinAppEx(L"Panflash") {
  for (int i = 0; i < kSemaphoreCount; ++i) m_Semaphores[i].Id = kMarkers[i].id;
}

CPanflashApp::~CPanflashApp() {
  if (m_gdiplusToken != 0) {
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
    m_gdiplusToken = 0;
  }
}

BOOL CPanflashApp::InitInstance() {
  // SIGTERM and SIGINT end the program in order, also from inside a modal window; a running write refuses them.
  pf::EndOnTerminationSignals([this] { return MayEnd(); });
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);
  CWinAppEx::InitInstance();
  AfxEnableControlContainer();
  SetRegistryKey(L"Local AppWizard-Generated Applications");
  CoInitialize(nullptr);
  if (m_gdiplusToken == 0) {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
  }

  g_SysConfig.CfgPath = GetExeFolder() + L"Panflash.cfg";
  LoadConfig();
  LoadLanguage();
  Widgix_LanguageChanged(g_SysConfig.Language == L"English" ? 3 : 1);

  if (!CheckRunningPrograms()) return FALSE;

  {
    CPanflashDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
    m_gdiplusToken = 0;
  }
  return FALSE;
}

bool CPanflashApp::CheckRunningPrograms() {
  CString own = GetExeFolder() + L"Panflash.exe";
  own.Replace(L'\\', L'-');
  own.MakeLower();
  for (int i = 0; i < kSemaphoreCount; ++i) m_Semaphores[i].Name = kMarkers[i].name ? CString(kMarkers[i].name) : own;

  for (int i = 0; i < kSemaphoreCount; ++i) {
    HANDLE handle = CreateSemaphoreW(nullptr, 1, 1, m_Semaphores[i].Name);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
      if (handle) CloseHandle(handle);
      if (kMarkers[i].key) ShowStartupMessage(kMarkers[i].key);
      return false;
    }
    m_Semaphores[i].Handle = handle;
  }
  return true;
}

bool CPanflashApp::MayEnd() const {
  const auto* dialog = dynamic_cast<const CPanflashDlg*>(m_pMainWnd);
  return !dialog || dialog->MayEnd();
}

int CPanflashApp::ExitInstance() {
  for (auto& entry : m_Semaphores) {
    if (entry.Handle) {
      CloseHandle(entry.Handle);
      entry.Handle = nullptr;
    }
  }
  CoUninitialize();
  return CWinAppEx::ExitInstance();
}
