// What the display watches to know that the window tree changed since the last frame, and the rule the layer keeps
// for it. The rule: every change of what a frame draws from the tree marks itself where it is made. A layer setter
// that changes a window's text, items, checks, selection, style or geometry sets the window's `dirty` mark (which
// counts the change); one that changes the tree's shape or a menu calls pf::detail::MarkTreeChanged. A setter
// that leaves the value as it was marks nothing. New control state follows the same rule: state without its mark
// is not drawn until something else changes. A poll then compares counts, never the tree, and costs the same
// whatever the lists hold; debug builds also compare a fingerprint of the shown tree and stop at a change that
// was not marked.
#pragma once
#include "mfc/WinDefs.h"

#include <cstdint>

namespace pf::display {

// What a poll compares with the last frame: the tree's change count, the layer's redraw requests and the focus.
struct TreeMarks {
  uint64_t changes = 0;
  uint64_t redraws = 0;
  HWND focus = nullptr;
  bool operator==(const TreeMarks&) const = default;
};
TreeMarks CurrentMarks();

// A fingerprint of the shown tree (texts, cells, checks, positions, styles, menus, focus); two equal values mean
// nothing a frame draws from the tree changed. The check of the marks in debug builds.
uint64_t TreeSignature();

}  // namespace pf::display
