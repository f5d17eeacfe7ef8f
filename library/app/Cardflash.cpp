// The entry object and the export CreatePanflash: one object at a time, which owns and replaces the main window.
#include "Cardflash.h"

#include "PanflashMain.h"
#include "core/ErrorCodes.h"
#include "core/LibTranslate.h"
#include "core/SharedServices.h"
#include "packbuilder/PackFirmware.h"
#include "resource.h"

#include <iterator>
#include <new>

namespace {

CCardflash* g_pCardflash = nullptr;

struct SLanguageFile {
  const wchar_t* file;
  const wchar_t* fallback;
};
// By language type; any type outside the table is English.
constexpr SLanguageFile kLanguageFiles[] = {
    {L"Multi_chi.ini", L"Multi_chi.ini"},        {L"Multi_chi_fanti.ini", L"Multi_chi.ini"},
    {L"Multi_eng.ini", L"Multi_eng.ini"},        {L"Multi_French.ini", L"Multi_eng.ini"},
    {L"Multi_Japanese.ini", L"Multi_eng.ini"},   {L"Multi_Korean.ini", L"Multi_eng.ini"},
    {L"Multi_Russian.ini", L"Multi_eng.ini"},    {L"Multi_Thai.ini", L"Multi_eng.ini"},
    {L"Multi_Spanish.ini", L"Multi_eng.ini"},    {L"Multi_Polish.ini", L"Multi_eng.ini"},
    {L"Multi_Swedish.ini", L"Multi_eng.ini"},    {L"Multi_Portuguese.ini", L"Multi_eng.ini"},
};
constexpr int kEnglish = 2;

void DestroySingleton() {
  delete g_pCardflash;
  g_pCardflash = nullptr;
}

}  // namespace

CCardflash::~CCardflash() { DestroyMainWindow(); }

CCardflash* CCardflash::GetInstance() { return g_pCardflash; }

void CCardflash::GetLanguageFiles(int languageType, CString& file, CString& fallback) {
  int count = static_cast<int>(std::size(kLanguageFiles));
  const SLanguageFile& entry = kLanguageFiles[languageType >= 0 && languageType < count ? languageType : kEnglish];
  file = entry.file;
  fallback = entry.fallback;
}

void CCardflash::LoadLanguage() {
  CString folder = GetModuleDirectory() + L"Language\\Hw\\Upgrade\\";
  CString file, fallback;
  GetLanguageFiles(m_nLanguageType, file, fallback);
  // As the host does: when neither file can be read, the English file is the fallback, so no page shows keys.
  if (!g_LibTranslate.SetLangPath(folder + file, folder + fallback)) {
    CTranslate english;
    const CString englishFile = folder + L"Multi_eng.ini";
    if (english.SetLangPath(englishFile)) g_LibTranslate.SetLangPath(folder + file, englishFile);
  }
}

void CCardflash::DestroyMainWindow() {
  if (!m_pMainWnd) return;
  if (::IsWindow(m_pMainWnd->GetSafeHwnd())) m_pMainWnd->DestroyWindow();
  delete m_pMainWnd;
  m_pMainWnd = nullptr;
}

CWnd* CCardflash::Create(CWnd* parent, int languageType, int) {
  m_nLanguageType = languageType;
  LoadLanguage();
  DestroyMainWindow();
  auto* window = new (std::nothrow) CPanflashMain(parent);
  if (!window) return nullptr;
  window->SetCallbacker(m_pCallbacker);
  if (!window->Create(IDD_PANFLASH_MAIN, parent)) {
    delete window;
    return nullptr;
  }
  m_pMainWnd = window;
  return m_pMainWnd;
}

int CCardflash::Release(int, int) {
  DestroyMainWindow();
  if (g_pCardflash == this) g_pCardflash = nullptr;
  delete this;
  return 0;
}

int CCardflash::SetLanguage(int languageType) {
  m_nLanguageType = languageType;
  LoadLanguage();
  if (m_pMainWnd) g_LibTranslate.TranslateDialog(m_pMainWnd, IDD_PANFLASH_MAIN, L"Tavrek_");
  return 0;
}

int CCardflash::OnModeChanged(CWnd*) {
  if (m_pMainWnd) m_pMainWnd->OnModeChanged();
  return 0;
}

int CCardflash::IsIdle() { return m_pMainWnd ? m_pMainWnd->m_bIdle : 0; }

int CCardflash::ViewPack(int mode) {
  if (m_pMainWnd) m_pMainWnd->ViewPackFile(mode);
  return 0;
}

int CCardflash::MakePack() {
  if (!m_pMainWnd) return 0;
  CPackFirmware builder(m_pMainWnd);
  builder.DoModal();
  return 0;
}

int CCardflash::Relayout(int left, int top, int right, int bottom) {
  if (m_pMainWnd) m_pMainWnd->Relayout(left, top, right, bottom);
  return 0;
}

int CCardflash::SetCallbacker(ICardflashCallbacker* callbacker) {
  if (!callbacker) return ERR_INVALIDARG;
  m_pCallbacker = callbacker;
  return 0;
}

int CCardflash::ClearCallbacker() {
  m_pCallbacker = nullptr;
  return 0;
}

extern "C" int CreatePanflash(ICardflashCallbacker* callbacker, ICardflash** out) {
  if (!callbacker || !out) return ERR_INVALIDARG;
  DestroySingleton();
  g_pCardflash = new (std::nothrow) CCardflash;
  if (!g_pCardflash) return E_FAIL;
  int result = g_pCardflash->SetCallbacker(callbacker);
  if (result < 0) {
    DestroySingleton();
    return result;
  }
  *out = g_pCardflash;
  return result;
}
