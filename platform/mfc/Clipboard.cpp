// The layer's clipboard: one text, unless a display hands it to the window system.
#include "mfc/Clipboard.h"

namespace pf {

namespace {

struct Board {
  std::wstring text;
  ClipboardProvider provider;
};

Board& B() {
  static Board b;
  return b;
}

}  // namespace

void SetClipboardText(const std::wstring& text) {
  if (B().provider.set) B().provider.set(text);
  else B().text = text;
}

std::wstring GetClipboardText() { return B().provider.get ? B().provider.get() : B().text; }

void SetClipboardProvider(ClipboardProvider provider) {
  B().provider = std::move(provider);
  B().text.clear();
}

}  // namespace pf
