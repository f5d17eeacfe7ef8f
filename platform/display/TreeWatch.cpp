// The display's watch of the window tree: the layer's change counts, and a 64-bit FNV-1a walk over the visible part
// of the tree that checks them in debug builds.
#include "display/TreeWatch.h"
#include "mfc/Menu.h"
#include "mfc/WindowTree.h"

#include <string>

namespace pf::display {

namespace {

// Reduces what a frame draws to values that can be compared between polls. CurrentMarks just reads
// counters and the focus, while TreeSignature walks each top-level window, and Window recurses
// into children and hands menus to Menu. One Fnv object is carried through the walk, so the order
// of the calls is part of the result.
class Fnv {
 public:
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) m_h = (m_h ^ b[i]) * 0x100000001B3ull;
  }
  template <typename T>
  void Value(const T& v) {
    // Hashes the object's own bytes, so it suits plain values without padding; strings go through
    // Text, which hashes the characters.
    Bytes(&v, sizeof v);
  }
  void Text(const std::wstring& s) {
    // The length goes in first, so that "ab", "c" and "a", "bc" do not hash alike.
    Value(s.size());
    Bytes(s.data(), s.size() * sizeof(wchar_t));
  }
  uint64_t Result() const { return m_h; }

 private:
  uint64_t m_h = 0xCBF29CE484222325ull;
};

void Menu(Fnv& f, HMENU menu, int depth) {
  const MenuState* m = GetMenuData(menu);
  f.Value(menu);
  // The depth limit ends the walk even if a menu contains itself.
  if (!m || depth > 4) return;
  for (const MenuItemState& it : m->items) {
    f.Value(it.flags);
    f.Text(it.text);
    if (it.popup) Menu(f, it.popup, depth + 1);
  }
}

void Window(Fnv& f, HWND h) {
  const WindowState* s = GetWindowState(h);
  if (!s) return;
  f.Value(h);
  f.Value(s->style);
  f.Value(s->rect);
  f.Value(s->iconic);
  if (!s->IsVisible()) return;  // what a hidden window holds is not drawn
  f.Text(s->text);
  f.Value(s->check);
  f.Value(s->curSel);
  f.Value(s->topIndex);
  f.Value(s->selAnchor);
  f.Value(s->selCaret);
  f.Value(s->listExStyle);
  f.Value(s->strings.size());
  for (const auto& t : s->strings) f.Text(t);
  f.Value(s->columns.size());
  for (const ListColumn& c : s->columns) {
    f.Text(c.text);
    f.Value(c.width);
    f.Value(c.format);
  }
  f.Value(s->items.size());
  for (const ListItem& it : s->items) {
    f.Value(it.state);
    f.Value(it.texts.size());
    for (const auto& t : it.texts) f.Text(t);
  }
  for (const TabItem& t : s->tabs) f.Text(t.text);
  f.Value(s->treeSelection);
  for (const TreeItem& t : s->treeItems) {
    f.Value(t.handle);
    f.Value(t.expanded);
    f.Text(t.text);
  }
  f.Value(s->time);
  f.Text(s->timeFormat);
  if (s->menu) Menu(f, s->menu, 0);
  f.Value(s->children.size());
  // A hidden window has returned above, so its whole subtree stays out of the hash.
  for (HWND c : s->children) Window(f, c);
}

}  // namespace

TreeMarks CurrentMarks() { return TreeMarks{TreeChanges(), RedrawRequests(), GetFocusWindow()}; }

uint64_t TreeSignature() {
  Fnv f;
  // These two belong to no single window, so the walk below would miss a change in them.
  f.Value(RedrawRequests());
  f.Value(GetFocusWindow());
  for (HWND top : TopLevelWindows()) Window(f, top);
  return f.Result();
}

}  // namespace pf::display
