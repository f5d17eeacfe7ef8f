// The host's translator interface, through which the host's dialogs translate their texts.
#pragma once
#include "mfc/CString.h"

class CDialog;

class ITranslation {
 public:
  // out := the text of key; returns out.
  virtual CString* TranslateString(CString* out, const wchar_t* key) = 0;
  virtual void TranslateDialog(CDialog* dialog, UINT dialogId, const wchar_t* prefix) = 0;
  virtual int GetLanguageId() = 0;
  virtual ITranslation* GetTranslation() = 0;
  virtual int IsValid() = 0;
  virtual void SwitchLan(int n) = 0;

 protected:
  ~ITranslation() = default;
};

// The text of key through a translator.
inline CString Tr(ITranslation* translation, const wchar_t* key) {
  CString text;
  if (translation) translation->TranslateString(&text, key);
  return text;
}
