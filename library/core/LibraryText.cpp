// The texts of the pack classes and the upgrade log: the library translator, or a replacement installed by tests.
#include "core/LibraryText.h"
#include "core/LibTranslate.h"

namespace {
LibraryTranslator& Translator() {
  static LibraryTranslator translator;
  return translator;
}
}  // namespace

void SetLibraryTranslator(LibraryTranslator translator) { Translator() = std::move(translator); }

CString TranslateLibraryText(LPCWSTR key) {
  const LibraryTranslator& t = Translator();
  return t ? t(key) : g_LibTranslate.TranslateString(key);
}
