// What the display watches to know that the window tree changed since the last frame: a signature of everything
// drawn from the tree (texts, selections, cells, checks, positions, styles, menus, focus) and the layer's redraw requests.
#pragma once
#include <cstdint>

namespace pf::display {

// A fingerprint of the shown tree; two equal values mean nothing a frame draws from the tree changed.
uint64_t TreeSignature();

}  // namespace pf::display
