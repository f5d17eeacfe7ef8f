// Holder of the translator that the pack classes and the upgrade log look their texts up with.
#include "core/LibraryText.h"

namespace {
LibraryTranslator& Translator() {
  static LibraryTranslator translator;
  return translator;
}
}  // namespace

void SetLibraryTranslator(LibraryTranslator translator) { Translator() = std::move(translator); }

CString TranslateLibraryText(LPCWSTR key) {
  const LibraryTranslator& t = Translator();
  return t ? t(key) : CString(key);
}
