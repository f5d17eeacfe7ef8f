// Locale environment to a Windows language id.
#include "Locale.h"

#include <cstdlib>
#include <string_view>

LANGID GetUserDefaultUILanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (!v || !*v) continue;
    std::string_view s(v);
    for (std::string_view prefix : {"zh_CN", "zh_SG", "zh_Hans"})
      if (s.substr(0, prefix.size()) == prefix) return 2052;
    return 1033;
  }
  return 1033;
}
