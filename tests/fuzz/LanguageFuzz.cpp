// The language files: the input split at its first NUL byte into the primary file and its fallback; then the
// keys of both are looked up, along with a few fixed ones.
#include "FuzzSupport.h"

#include "trovik/Translate.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* cut = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t primarySize = cut ? static_cast<size_t>(cut - data) : size;
  const std::wstring primary = fuzz::WriteScratch("Multi_eng.ini", data, primarySize);
  std::wstring fallback = fuzz::ScratchPath("missing.ini");
  if (cut) fallback = fuzz::WriteScratch("Multi_chi.ini", cut + 1, size - primarySize - 1);

  CTranslate translate;
  translate.SetLangPath(primary.c_str(), fallback.c_str());
  translate.GetLanguageId();
  CString text;
  for (const wchar_t* key : {L"", L"IDS_OK", L"ids_ok", L"=", L"[", L"Language"}) {
    translate.TranslateString(key);
    translate.Lookup(key, text);
  }
  // Every line's text before '=' as a key, as the program would ask for it.
  const std::string all(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0, lines = 0; start < all.size() && lines < 64; ++lines) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    const size_t eq = line.find('=');
    if (eq != std::string::npos) {
      std::wstring key;
      for (char c : line.substr(0, eq)) key.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
      translate.TranslateString(key.c_str());
    }
    start = end + 1;
  }
  return 0;
}
