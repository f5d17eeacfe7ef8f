// A stand-in for the translator's file reading, until Translate.cpp is in the layer: delete it then.
#include "trovik/Translate.h"

CTranslate::CTranslate() = default;
CTranslate::~CTranslate() = default;

BOOL CTranslate::SetLangPath(LPCWSTR path, LPCWSTR fallback) {
  m_path = path ? path : L"";
  m_fallbackPath = fallback ? fallback : L"";
  m_primary = {{L"Tavrek_IDD4600_Title", L"Translated title"}, {L"Tavrek_IDD4600_4601", L"Detect"}};
  return TRUE;
}

bool CTranslate::Lookup(LPCWSTR key, CString& text) const {
  auto it = m_primary.find(key ? key : L"");
  if (it == m_primary.end()) return false;
  text = CString(it->second);
  return true;
}
