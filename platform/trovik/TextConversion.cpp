// UTF-8 to wide text for CTextConversion.
#include "TextConversion.h"
#include "win32/CodePage.h"

#include <cwchar>

TCHAR* CTextConversion::UTF8ToTCHAR(const char* text) {
  if (!text) return nullptr;
  std::wstring w = pf::Utf8ToWide(text);
  auto* out = new TCHAR[w.size() + 1];
  std::wmemcpy(out, w.c_str(), w.size() + 1);
  return out;
}
