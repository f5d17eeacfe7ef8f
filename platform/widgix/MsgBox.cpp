// MsgBox and the language of the UI library, over the window layer's message box.
#include "widgix/Widgix.h"
#include "mfc/MessageBoxDlg.h"
#include "mfc/UiDriver.h"

namespace {
int g_language = 1;
}

int MsgBox(CWnd* parent, LPCWSTR text, LPCWSTR caption, UINT style, int, int, void*, void*) {
  return pf::RunMessageBox(parent, text, caption, style);
}

void MsgNotice(CWnd* parent, LPCWSTR text, LPCWSTR caption, UINT style) {
  pf::ShowNoticeBox(parent, text, caption, style);
}

void Widgix_LanguageChanged(int language) {
  g_language = language == 3 ? 3 : 1;
  pf::SetUiLanguage(g_language);
}

int Widgix_GetLanguage() { return pf::IsUiEnglish() ? 3 : g_language; }
