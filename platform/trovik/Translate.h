// CTranslate: texts by key from the INI language files, with a fallback file; and dialog translation by key scheme.
#pragma once
#include "mfc/CString.h"

#include <map>
#include <string>

class CDialog;

// Language files are INI text: UTF-8 with an optional BOM, CRLF or LF line ends. "key=value" lines give the texts;
// blanks around key and value are dropped and keys are compared without ASCII case. "[section]" lines are
// ignored (keys are global; the first of a repeated key counts). Lines starting with ';' or '#' are comments. In
// a value the two characters \n become a newline and \t a tab; every other character stands as it is.

class CTranslate {
 public:
  CTranslate();
  ~CTranslate();

  // Points the translator at a language file and its fallback; both are read now. FALSE when neither could be read.
  // A fallback without a folder names a file in the primary file's folder.
  BOOL SetLangPath(LPCWSTR path, LPCWSTR fallback = nullptr);
  // The text of `key` from the primary file, else the fallback, else the key itself.
  CString TranslateString(LPCWSTR key) const;
  // Caption from prefix + "IDD" + dialogId + "_Title"; each child control from prefix + "IDD" + dialogId + "_" + ctrlId.
  // A key missing from both files leaves that text as it is.
  void TranslateDialog(CDialog* dialog, UINT dialogId, LPCWSTR prefix) const;
  // True and the text when key is in either file.
  bool Lookup(LPCWSTR key, CString& text) const;
  // 1 for a Chinese file, 3 for an English one (the UI library's numbering), 0 when unknown.
  int GetLanguageId() const;
  const CString& GetLangPath() const { return m_path; }
  const CString& GetFallbackPath() const { return m_fallbackPath; }

 private:
  CString m_path;
  CString m_fallbackPath;
  std::map<std::wstring, std::wstring> m_primary;
  std::map<std::wstring, std::wstring> m_fallback;
  int m_languageId = 0;
};
