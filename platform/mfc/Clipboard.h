// The clipboard edits cut, copy and paste through: the layer's own text, or the system's when a display provides it.
#pragma once
#include <functional>
#include <string>

namespace pf {

void SetClipboardText(const std::wstring& text);
std::wstring GetClipboardText();

// A display hands the clipboard to the window system; empty functions return it to the layer.
struct ClipboardProvider {
  std::function<void(const std::wstring&)> set;
  std::function<std::wstring()> get;
};
void SetClipboardProvider(ClipboardProvider provider);

}  // namespace pf
