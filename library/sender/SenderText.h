// Translated texts and the information message box of the sending-device page and its dialogs.
#pragma once
#include "core/LibTranslate.h"
#include "widgix/Widgix.h"

inline CString Text(const wchar_t* key) { return g_LibTranslate.TranslateString(key); }

inline CString Formatted(const wchar_t* key, int value) {
  CString text;
  text.Format(Text(key), value);
  return text;
}

// The message box every action and dialog of the page shows: the text, the application's caption, an icon.
inline int SenderMessage(CWnd* parent, const CString& text, UINT style = MB_ICONINFORMATION) {
  return MsgBox(parent, text, Text(L"IDS_MsgBox_Title"), style, 0, 5, nullptr, nullptr);
}
