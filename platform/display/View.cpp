// View geometry of the window tree: frames, control rectangles and the parts of lists, tabs, trees, combos and menus.
#include "display/View.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace pf::display {

namespace {

std::unordered_map<HWND, ViewState>& Views() {
  static std::unordered_map<HWND, ViewState> v;
  return v;
}

const WindowState* S(HWND h) { return GetWindowState(h); }

bool IsTopVisible(const WindowState& s) { return s.IsVisible() && !s.iconic; }

int Height(const RECT& r) { return r.bottom - r.top; }
int Width(const RECT& r) { return r.right - r.left; }

}  // namespace

void SetTextMeasure(TextMeasure measure) { pf::SetTextMeasure(std::move(measure)); }

int TextWidth(const std::wstring& text) { return pf::MeasureText(text); }

std::wstring FitText(const std::wstring& text, int room) {
  if (text.empty() || TextWidth(text) <= room) return text;
  static const std::wstring kEllipsis = L"\u2026";
  size_t lo = 0, hi = text.size();  // the longest prefix that fits with the mark lies in [lo, hi)
  while (lo + 1 < hi) {
    const size_t mid = (lo + hi) / 2;
    if (TextWidth(text.substr(0, mid) + kEllipsis) <= room) lo = mid;
    else hi = mid;
  }
  if (lo > 0 && text[lo - 1] >= 0xD800 && text[lo - 1] < 0xDC00) --lo;  // never half a surrogate pair
  return text.substr(0, lo) + kEllipsis;
}

std::wstring StripMnemonic(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&') {
      if (i + 1 < text.size() && text[i + 1] == L'&') out += L'&', ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

ViewState& ViewOf(HWND hwnd) { return Views()[hwnd]; }
void ForgetViews() { Views().clear(); }

std::vector<Frame> Frames() {
  std::vector<Frame> frames;
  RECT mainRect{};
  SIZE view{};
  for (HWND h : TopLevelWindows()) {
    const WindowState* s = S(h);
    if (!s || !IsTopVisible(*s)) continue;
    const bool hasMenu = s->menu != nullptr && GetMenuData(s->menu) != nullptr;
    const int menuH = hasMenu ? kMenuBarHeight : 0;
    const int w = Width(s->rect), hgt = Height(s->rect);
    Frame f;
    f.hwnd = h;
    if (frames.empty()) {
      f.main = true;
      mainRect = s->rect;
      view = SIZE{w, hgt + menuH};
      f.outer = RECT{0, 0, w, hgt + menuH};
      if (hasMenu) f.menuBar = RECT{0, 0, w, menuH};
      f.client = RECT{0, menuH, w, menuH + hgt};
      frames.push_back(f);
      continue;
    }
    // A later window keeps its place relative to the main one, or is centred when that place is off the view.
    const int mainMenu = frames.front().client.top;
    const int chrome = kCaptionHeight + menuH + kFrameBorder;
    int cx = s->rect.left - mainRect.left;
    int cy = s->rect.top - mainRect.top + mainMenu;
    if (cx - kFrameBorder < 0 || cy - chrome < 0 || cx + w + kFrameBorder > view.cx ||
        cy + hgt + kFrameBorder > view.cy) {
      cx = (view.cx - w) / 2;
      cy = (view.cy - hgt - chrome + kFrameBorder) / 2 + chrome - kFrameBorder;
      cx = std::max(cx, kFrameBorder);
      cy = std::max(cy, chrome);
    }
    f.outer = RECT{cx - kFrameBorder, cy - chrome, cx + w + kFrameBorder, cy + hgt + kFrameBorder};
    f.caption = RECT{f.outer.left + kFrameBorder, f.outer.top + kFrameBorder, f.outer.right - kFrameBorder,
                     f.outer.top + kFrameBorder + kCaptionHeight};
    if (s->style & WS_SYSMENU)
      f.closeBox = RECT{f.caption.right - 34, f.caption.top, f.caption.right, f.caption.bottom};
    if (hasMenu) f.menuBar = RECT{cx, f.caption.bottom, cx + w, f.caption.bottom + menuH};
    f.client = RECT{cx, cy, cx + w, cy + hgt};
    frames.push_back(f);
  }
  return frames;
}

SIZE ViewSize() {
  auto frames = Frames();
  if (frames.empty()) return SIZE{0, 0};
  const RECT& r = frames.front().outer;
  return SIZE{Width(r), Height(r)};
}

Frame FrameOf(HWND top) {
  for (const Frame& f : Frames())
    if (f.hwnd == top) return f;
  return Frame{};
}

RECT ViewRect(HWND hwnd) {
  const WindowState* s = S(hwnd);
  if (!s) return RECT{};
  if (!s->parent) return FrameOf(hwnd).client;
  RECT p = ViewRect(s->parent);
  if (IsEmptyRect(p) && p.left == 0 && p.top == 0 && p.right == 0) return RECT{};
  return Offset(s->rect, p.left, p.top);
}

HWND InputTop() {
  auto frames = Frames();
  return frames.empty() ? nullptr : frames.back().hwnd;
}

std::vector<HWND> PaintOrder(HWND parent) {
  const WindowState* s = S(parent);
  std::vector<HWND> order;
  if (!s) return order;
  // Tab controls and group boxes are backgrounds: what lies on them is drawn after them whatever their order.
  auto isBackground = [](const WindowState& c) {
    return c.kind == WndClass::Tab || (c.kind == WndClass::Button && (c.style & BS_TYPEMASK) == BS_GROUPBOX);
  };
  for (HWND c : s->children)
    if (const WindowState* cs = S(c); cs && isBackground(*cs)) order.push_back(c);
  for (HWND c : s->children)
    if (const WindowState* cs = S(c); cs && !isBackground(*cs)) order.push_back(c);
  return order;
}

HWND ChildAt(HWND top, POINT viewPt) {
  auto order = PaintOrder(top);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const WindowState* c = S(*it);
    if (!c || !c->IsVisible() || c->kind == WndClass::Header) continue;
    // A combo's template height includes its drop-down list; closed, only the box takes input.
    if (!Contains(c->kind == WndClass::ComboBox ? ComboBoxRect(*it) : ViewRect(*it), viewPt)) continue;
    if (c->kind == WndClass::Button && (c->style & BS_TYPEMASK) == BS_GROUPBOX) continue;
    if (c->kind == WndClass::Static && !(c->style & SS_NOTIFY)) continue;
    if (!c->children.empty())
      if (HWND inner = ChildAt(*it, viewPt)) return inner;
    return *it;
  }
  return nullptr;
}

// Scroll bars

ScrollBarParts ScrollBarOf(const RECT& area, int first, int visible, int total) {
  ScrollBarParts p;
  if (total <= visible || visible <= 0 || IsEmptyRect(area)) return p;
  p.bar = RECT{area.right, area.top, area.right + kScrollBarWidth, area.bottom};
  const int arrow = std::min(kScrollBarWidth, Height(area) / 3);
  p.up = RECT{p.bar.left, p.bar.top, p.bar.right, p.bar.top + arrow};
  p.down = RECT{p.bar.left, p.bar.bottom - arrow, p.bar.right, p.bar.bottom};
  p.track = RECT{p.bar.left, p.up.bottom, p.bar.right, p.down.top};
  const int h = Height(p.track);
  const int thumbH = std::min(h, std::max(12, h * visible / total));
  const int thumbTop = p.track.top + (h - thumbH) * std::clamp(first, 0, total - visible) / std::max(1, total - visible);
  p.thumb = RECT{p.track.left, thumbTop, p.track.right, thumbTop + thumbH};
  return p;
}

int ScrollRowAtThumb(const ScrollBarParts& bar, int visible, int total, int y, int grab) {
  const int travel = Height(bar.track) - Height(bar.thumb);
  if (travel <= 0 || total <= visible) return 0;
  const int top = std::clamp(y - grab - static_cast<int>(bar.track.top), 0, travel);
  return (top * (total - visible) + travel / 2) / travel;
}

namespace {

// The rows of a list box or tree: inside its border, beside its scroll bar when the rows do not fit.
RECT PlainRowsRect(HWND view) {
  RECT r = ViewRect(view);
  RECT rows{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (RowCount(view) > RowsInView(view)) rows.right -= kScrollBarWidth;
  return rows;
}

}  // namespace

ScrollBarParts ScrollBarOfView(HWND view) {
  const WindowState* s = S(view);
  if (!s) return ScrollBarParts{};
  const RECT rows = s->kind == WndClass::ListView ? ListRowsRect(view) : PlainRowsRect(view);
  return ScrollBarOf(rows, FirstRowInView(view), RowsInView(view), RowCount(view));
}

// List control

RECT ListHeaderRect(HWND list) {
  const WindowState* s = S(list);
  if (!s || (s->style & LVS_NOCOLUMNHEADER)) return RECT{};
  RECT r = ViewRect(list);
  return RECT{r.left + 1, r.top + 1, r.right - 1, r.top + 1 + kListHeaderHeight};
}

RECT ListRowsRect(HWND list) {
  RECT r = ViewRect(list);
  RECT h = ListHeaderRect(list);
  RECT rows{r.left + 1, IsEmptyRect(h) ? r.top + 1 : h.bottom, r.right - 1, r.bottom - 1};
  if (RowCount(list) > RowsInView(list)) rows.right -= kScrollBarWidth;
  return rows;
}

int ListVisibleRows(HWND list) { return RowsInView(list); }

std::vector<std::pair<int, int>> ListColumnSpans(HWND list) {
  std::vector<std::pair<int, int>> spans;
  const WindowState* s = S(list);
  if (!s) return spans;
  int x = ListRowsRect(list).left;
  for (const ListColumn& c : s->columns) {
    spans.emplace_back(x, c.width);
    x += c.width;
  }
  return spans;
}

RECT ListCellRect(HWND list, int row, int column) {
  const WindowState* s = S(list);
  if (!s) return RECT{};
  RECT rows = ListRowsRect(list);
  int top = rows.top + (row - FirstRowInView(list)) * kListRowHeight;
  auto spans = ListColumnSpans(list);
  int left = rows.left, width = Width(rows);
  if (column >= 0 && column < static_cast<int>(spans.size())) left = spans[column].first, width = spans[column].second;
  return RECT{left, top, left + width, top + kListRowHeight};
}

RECT ListCheckBoxRect(HWND list, int row) {
  const WindowState* s = S(list);
  if (!s || !(s->listExStyle & LVS_EX_CHECKBOXES)) return RECT{};
  const int first = FirstRowInView(list);
  if (row < first || row >= first + ListVisibleRows(list)) return RECT{};
  RECT cell = ListCellRect(list, row, 0);
  int y = cell.top + (kListRowHeight - kCheckBoxSize) / 2;
  return RECT{cell.left + 4, y, cell.left + 4 + kCheckBoxSize, y + kCheckBoxSize};
}

RECT ListCellTextRect(HWND list, int row, int column) {
  RECT cell = ListCellRect(list, row, column);
  const WindowState* s = S(list);
  if (s && column == 0 && (s->listExStyle & LVS_EX_CHECKBOXES)) cell.left += kStateImageRoom;
  return cell;
}

std::wstring ListCellShownText(HWND list, int row, int column) {
  const WindowState* s = S(list);
  if (!s || row < 0 || row >= static_cast<int>(s->items.size())) return std::wstring();
  const auto& texts = s->items[static_cast<size_t>(row)].texts;
  if (column < 0 || column >= static_cast<int>(texts.size())) return std::wstring();
  const RECT r = ListCellTextRect(list, row, column);
  return FitText(TextAsShown(texts[static_cast<size_t>(column)]), Width(r) - kCellPadding);
}

int ListRowAt(HWND list, POINT viewPt, int* column) {
  const WindowState* s = S(list);
  if (!s) return -1;
  RECT rows = ListRowsRect(list);
  if (!Contains(rows, viewPt)) return -1;
  int row = FirstRowInView(list) + (viewPt.y - rows.top) / kListRowHeight;
  if (row < 0 || row >= static_cast<int>(s->items.size())) return -1;
  if (column) {
    *column = -1;
    auto spans = ListColumnSpans(list);
    for (size_t i = 0; i < spans.size(); ++i)
      if (viewPt.x >= spans[i].first && viewPt.x < spans[i].first + spans[i].second) *column = static_cast<int>(i);
  }
  return row;
}

int ListDividerAt(HWND list, POINT viewPt) {
  constexpr int kGrip = 4;
  RECT header = ListHeaderRect(list);
  if (IsEmptyRect(header) || viewPt.y < header.top || viewPt.y >= header.bottom) return -1;
  int best = -1, bestDistance = kGrip + 1;
  const auto spans = ListColumnSpans(list);
  for (size_t i = 0; i < spans.size(); ++i) {
    const int edge = spans[i].first + spans[i].second;
    if (edge > header.right + kGrip) break;
    const int d = std::abs(static_cast<int>(viewPt.x) - edge);
    if (d <= bestDistance) best = static_cast<int>(i), bestDistance = d;  // the later of two close dividers
  }
  return best;
}

// Tab control

namespace {

int TabWidth(const WindowState& s, int i) { return TextWidth(StripMnemonic(s.tabs[static_cast<size_t>(i)].text)) + 16; }

// The part of the row tabs are shown in: all of it, or the part left of the arrows when they do not all fit.
int TabRowRight(HWND tab, const WindowState& s) {
  const RECT r = ViewRect(tab);
  int total = 0;
  for (int i = 0; i < static_cast<int>(s.tabs.size()); ++i) total += TabWidth(s, i);
  return total <= Width(r) - 4 ? r.right - 2 : r.right - 2 * kTabArrowWidth - 2;
}

}  // namespace

int LastFirstTab(HWND tab) {
  const WindowState* s = S(tab);
  if (!s || s->tabs.empty()) return 0;
  const int room = TabRowRight(tab, *s) - (ViewRect(tab).left + 2);
  int first = static_cast<int>(s->tabs.size()) - 1;
  for (int used = TabWidth(*s, first); first > 0 && used + TabWidth(*s, first - 1) <= room; --first)
    used += TabWidth(*s, first - 1);
  return first;
}

void ClampTabScroll(HWND tab) {
  const WindowState* s = S(tab);
  if (!s) return;
  ViewState& v = ViewOf(tab);
  const int n = static_cast<int>(s->tabs.size());
  if (s->curSel != v.seenTab && s->curSel >= 0 && s->curSel < n) {
    // The row follows the current tab: scrolled just far enough to show it whole.
    v.seenTab = s->curSel;
    const int right = TabRowRight(tab, *s);
    if (s->curSel < v.firstTab) v.firstTab = s->curSel;
    for (;;) {
      int x = ViewRect(tab).left + 2;
      for (int i = v.firstTab; i <= s->curSel; ++i) x += TabWidth(*s, i);
      if (x <= right || v.firstTab >= s->curSel) break;
      ++v.firstTab;
    }
  }
  v.firstTab = std::clamp(v.firstTab, 0, LastFirstTab(tab));
}

RECT TabItemRect(HWND tab, int index) {
  const WindowState* s = S(tab);
  if (!s || index < 0 || index >= static_cast<int>(s->tabs.size())) return RECT{};
  ClampTabScroll(tab);
  const int first = ViewOf(tab).firstTab;
  if (index < first) return RECT{};
  RECT r = ViewRect(tab);
  int x = r.left + 2;
  for (int i = first; i < index; ++i) x += TabWidth(*s, i);
  if (x >= TabRowRight(tab, *s)) return RECT{};
  return RECT{x, r.top, x + TabWidth(*s, index), r.top + kTabHeight};
}

void TabArrowRects(HWND tab, RECT* left, RECT* right) {
  RECT l{}, rr{};
  const WindowState* s = S(tab);
  if (s) {
    const RECT r = ViewRect(tab);
    if (TabRowRight(tab, *s) < r.right - 2) {
      rr = RECT{r.right - kTabArrowWidth, r.top + 2, r.right, r.top + kTabHeight - 1};
      l = RECT{rr.left - kTabArrowWidth, rr.top, rr.left, rr.bottom};
    }
  }
  if (left) *left = l;
  if (right) *right = rr;
}

int TabAt(HWND tab, POINT viewPt) {
  const WindowState* s = S(tab);
  if (!s || viewPt.x >= TabRowRight(tab, *s)) return -1;
  for (int i = 0; i < static_cast<int>(s->tabs.size()); ++i)
    if (Contains(TabItemRect(tab, i), viewPt)) return i;
  return -1;
}

// Tree control

std::vector<TreeRow> TreeRows(HWND tree) {
  std::vector<TreeRow> rows;
  const WindowState* s = S(tree);
  if (!s) return rows;
  std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM h, int depth) {
    const TreeItem* it = s->FindTreeItem(h);
    if (!it) return;
    rows.push_back(TreeRow{h, depth, !it->children.empty()});
    if (it->expanded)
      for (HTREEITEM c : it->children) walk(c, depth + 1);
  };
  for (HTREEITEM r : s->treeRoots) walk(r, 0);
  return rows;
}

RECT TreeRowRect(HWND tree, int visibleIndex) {
  RECT r = ViewRect(tree);
  int top = r.top + 1 + (visibleIndex - FirstRowInView(tree)) * kTreeRowHeight;
  return RECT{r.left + 1, top, r.right - 1, top + kTreeRowHeight};
}

RECT TreeButtonRect(HWND tree, int visibleIndex, int depth) {
  const WindowState* s = S(tree);
  RECT row = TreeRowRect(tree, visibleIndex);
  const bool atRoot = s && (s->style & TVS_LINESATROOT);
  int level = depth + (atRoot ? 0 : -1);
  if (level < 0) return RECT{};
  int cx = row.left + 2 + level * kTreeIndent + kTreeIndent / 2;
  int cy = (row.top + row.bottom) / 2;
  return RECT{cx - 5, cy - 5, cx + 4, cy + 4};
}

// Combo box and list box

RECT ComboBoxRect(HWND combo) {
  RECT r = ViewRect(combo);
  return RECT{r.left, r.top, r.right, r.top + std::min(kComboBoxHeight, Height(r) > 0 ? std::max(Height(r), 1) : 0)};
}

RECT ComboDropRect(HWND combo) {
  const WindowState* s = S(combo);
  RECT box = ComboBoxRect(combo);
  int n = s ? std::clamp(static_cast<int>(s->strings.size()), 1, kComboDropRows) : 1;
  int h = n * kComboItemHeight + 2;
  RECT drop{box.left, box.bottom, box.right, box.bottom + h};
  SIZE view = ViewSize();
  if (drop.bottom > view.cy && box.top - h >= 0) drop = RECT{box.left, box.top - h, box.right, box.top};
  return drop;
}

int ComboItemAt(HWND combo, POINT viewPt) {
  const WindowState* s = S(combo);
  RECT drop = ComboDropRect(combo);
  if (!s || !Contains(drop, viewPt)) return -1;
  int i = ViewOf(combo).scrollRow + (viewPt.y - drop.top - 1) / kComboItemHeight;
  return i >= 0 && i < static_cast<int>(s->strings.size()) ? i : -1;
}

ScrollBarParts ComboDropScrollBar(HWND combo) {
  const WindowState* s = S(combo);
  if (!s) return ScrollBarParts{};
  RECT drop = ComboDropRect(combo);
  return ScrollBarOf(RECT{drop.left + 1, drop.top + 1, drop.right - 1 - kScrollBarWidth, drop.bottom - 1},
                     ViewOf(combo).scrollRow, kComboDropRows, static_cast<int>(s->strings.size()));
}

int ListBoxItemAt(HWND listBox, POINT viewPt) {
  const WindowState* s = S(listBox);
  RECT rows = PlainRowsRect(listBox);
  if (!s || !Contains(rows, viewPt)) return -1;
  int i = FirstRowInView(listBox) + (viewPt.y - rows.top) / kListBoxItemHeight;
  return i >= 0 && i < static_cast<int>(s->strings.size()) ? i : -1;
}

RECT ListBoxItemRect(HWND listBox, int index) {
  RECT rows = PlainRowsRect(listBox);
  const int top = rows.top + (index - FirstRowInView(listBox)) * kListBoxItemHeight;
  return RECT{rows.left, top, rows.right, top + kListBoxItemHeight};
}

std::wstring ListBoxShownText(HWND listBox, int index) {
  const WindowState* s = S(listBox);
  if (!s || index < 0 || index >= static_cast<int>(s->strings.size())) return std::wstring();
  return FitText(TextAsShown(s->strings[static_cast<size_t>(index)]), Width(ListBoxItemRect(listBox, index)) - 4);
}

std::wstring CutTextAt(POINT viewPt, RECT* where) {
  HWND top = InputTop();
  HWND h = top && Contains(FrameOf(top).client, viewPt) ? ChildAt(top, viewPt) : nullptr;
  const WindowState* s = S(h);
  if (!s) return std::wstring();
  if (s->kind == WndClass::ListView) {
    int column = -1;
    const int row = ListRowAt(h, viewPt, &column);
    if (row < 0 || column < 0) return std::wstring();
    const auto& texts = s->items[static_cast<size_t>(row)].texts;
    if (column >= static_cast<int>(texts.size())) return std::wstring();
    const std::wstring whole = TextAsShown(texts[static_cast<size_t>(column)]);
    if (ListCellShownText(h, row, column) == whole) return std::wstring();
    if (where) *where = ListCellRect(h, row, column);
    return whole;
  }
  if (s->kind == WndClass::ListBox) {
    const int i = ListBoxItemAt(h, viewPt);
    if (i < 0) return std::wstring();
    const std::wstring whole = TextAsShown(s->strings[static_cast<size_t>(i)]);
    if (ListBoxShownText(h, i) == whole) return std::wstring();
    if (where) *where = ListBoxItemRect(h, i);
    return whole;
  }
  return std::wstring();
}

// Edit

namespace {

std::wstring EditShownText(const WindowState& s) {
  return (s.style & ES_PASSWORD) ? std::wstring(s.text.size(), L'\u25CF') : TextAsShown(s.text);
}

}  // namespace

int EditTextOrigin(HWND edit) {
  const WindowState* s = S(edit);
  if (!s) return 0;
  const RECT r = ViewRect(edit);
  const int left = r.left + 4, room = Width(r) - 8;
  const std::wstring shown = EditShownText(*s);
  const int w = TextWidth(shown);
  ViewState& v = ViewOf(edit);
  if (w <= room) {
    v.editShift = 0;
    const DWORD align = s->style & 0x3;
    if (align == ES_CENTER) return r.left + (Width(r) - w) / 2;
    if (align == ES_RIGHT) return r.right - 4 - w;
    return left;
  }
  if (GetFocusWindow() == edit) {
    // The caret stays in view, and no room is left empty after the end of the text.
    const int caret = TextWidth(shown.substr(0, std::min(s->selCaret, shown.size())));
    if (caret - v.editShift > room) v.editShift = caret - room;
    if (caret < v.editShift) v.editShift = caret;
    v.editShift = std::clamp(v.editShift, 0, w - room);
  } else {
    v.editShift = 0;
  }
  return left - v.editShift;
}

size_t EditCharAt(HWND edit, int viewX) {
  const WindowState* s = S(edit);
  if (!s) return 0;
  const std::wstring shown = EditShownText(*s);
  const int x = viewX - EditTextOrigin(edit);
  size_t best = 0;
  int bestDistance = std::abs(x);
  for (size_t i = 1; i <= shown.size(); ++i) {
    const int d = std::abs(TextWidth(shown.substr(0, i)) - x);
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

// Date-time picker

std::wstring FormatDateTime(const SYSTEMTIME& t, const std::wstring& format, std::vector<DateField>* fields) {
  const std::wstring fmt = format.empty() ? std::wstring(L"yyyy/M/d") : format;
  std::wstring out;
  for (size_t i = 0; i < fmt.size();) {
    wchar_t c = fmt[i];
    if (c == L'\'') {
      size_t end = fmt.find(L'\'', i + 1);
      if (end == std::wstring::npos) end = fmt.size();
      out += fmt.substr(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    size_t run = 1;
    while (i + run < fmt.size() && fmt[i + run] == c) ++run;
    int value = -1;
    switch (c) {
      case L'y': value = t.wYear; break;
      case L'M': value = t.wMonth; break;
      case L'd': value = t.wDay; break;
      case L'H': value = t.wHour; break;
      case L'h': value = t.wHour % 12 == 0 ? 12 : t.wHour % 12; break;
      case L'm': value = t.wMinute; break;
      case L's': value = t.wSecond; break;
      default: break;
    }
    if (value < 0) {
      out.append(run, c);
    } else {
      std::wstring v = std::to_wstring(value);
      if (c == L'y' && run == 2) v = v.size() > 2 ? v.substr(v.size() - 2) : v;
      while (v.size() < run && (run >= 2)) v.insert(v.begin(), L'0');
      if (fields) fields->push_back(DateField{c == L'h' ? L'H' : c, out.size(), out.size() + v.size()});
      out += v;
    }
    i += run;
  }
  return out;
}

int DateFieldAt(HWND picker, POINT viewPt) {
  const WindowState* s = S(picker);
  if (!s) return -1;
  std::vector<DateField> fields;
  std::wstring text = FormatDateTime(s->time, s->timeFormat, &fields);
  RECT r = ViewRect(picker);
  int x = viewPt.x - (r.left + 4);
  for (size_t i = 0; i < fields.size(); ++i) {
    int a = TextWidth(text.substr(0, fields[i].begin));
    int b = TextWidth(text.substr(0, fields[i].end));
    if (x >= a - 2 && x < b + 2) return static_cast<int>(i);
  }
  return fields.empty() ? -1 : 0;
}

SYSTEMTIME StepDateField(SYSTEMTIME t, wchar_t letter, int delta) {
  auto wrap = [](int v, int lo, int hi) {
    int n = hi - lo + 1;
    return lo + ((v - lo) % n + n) % n;
  };
  auto daysIn = [](int y, int m) {
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : d[(m - 1) % 12];
  };
  switch (letter) {
    case L'y': t.wYear = static_cast<WORD>(std::clamp(t.wYear + delta, 1601, 9999)); break;
    case L'M': t.wMonth = static_cast<WORD>(wrap(t.wMonth + delta, 1, 12)); break;
    case L'd': t.wDay = static_cast<WORD>(wrap(t.wDay + delta, 1, daysIn(t.wYear, t.wMonth))); break;
    case L'H': t.wHour = static_cast<WORD>(wrap(t.wHour + delta, 0, 23)); break;
    case L'm': t.wMinute = static_cast<WORD>(wrap(t.wMinute + delta, 0, 59)); break;
    case L's': t.wSecond = static_cast<WORD>(wrap(t.wSecond + delta, 0, 59)); break;
    default: break;
  }
  if (t.wMonth >= 1 && t.wMonth <= 12) t.wDay = static_cast<WORD>(std::min<int>(t.wDay, daysIn(t.wYear, t.wMonth)));
  return t;
}

// Menus

namespace {

std::wstring MenuLabel(const MenuItemState& it) {
  std::wstring t = StripMnemonic(it.text);
  auto tab = t.find(L'\t');
  return tab == std::wstring::npos ? t : t.substr(0, tab);
}

std::wstring MenuAccel(const MenuItemState& it) {
  auto tab = it.text.find(L'\t');
  return tab == std::wstring::npos ? std::wstring() : it.text.substr(tab + 1);
}

int MenuItemHeight(const MenuItemState& it) { return (it.flags & MF_SEPARATOR) ? 7 : kMenuItemHeight; }

}  // namespace

std::vector<MenuSlot> MenuBarSlots(HWND top) {
  std::vector<MenuSlot> slots;
  const WindowState* s = S(top);
  Frame f = FrameOf(top);
  if (!s || !s->menu || IsEmptyRect(f.menuBar)) return slots;
  const MenuState* m = GetMenuData(s->menu);
  if (!m) return slots;
  int x = f.menuBar.left;
  for (size_t i = 0; i < m->items.size(); ++i) {
    int w = TextWidth(MenuLabel(m->items[i])) + 16;
    slots.push_back(MenuSlot{RECT{x, f.menuBar.top, x + w, f.menuBar.bottom}, static_cast<int>(i)});
    x += w;
  }
  return slots;
}

RECT PopupRect(HMENU popup, POINT at) {
  const MenuState* m = GetMenuData(popup);
  if (!m) return RECT{};
  int textW = 0, accelW = 0, h = 4;
  for (const MenuItemState& it : m->items) {
    textW = std::max(textW, TextWidth(MenuLabel(it)));
    accelW = std::max(accelW, TextWidth(MenuAccel(it)));
    h += MenuItemHeight(it);
  }
  int w = 24 + textW + (accelW ? accelW + 24 : 0) + 24;
  RECT r{at.x, at.y, at.x + w, at.y + h};
  SIZE view = ViewSize();
  if (r.right > view.cx) r = Offset(r, std::max(0, static_cast<int>(view.cx)) - r.right, 0);
  if (r.bottom > view.cy) r = Offset(r, 0, std::max(0, static_cast<int>(view.cy)) - r.bottom);
  if (r.left < 0) r = Offset(r, -r.left, 0);
  if (r.top < 0) r = Offset(r, 0, -r.top);
  return r;
}

RECT PopupItemRect(HMENU popup, const RECT& popupRect, int index) {
  const MenuState* m = GetMenuData(popup);
  if (!m || index < 0 || index >= static_cast<int>(m->items.size())) return RECT{};
  int y = popupRect.top + 2;
  for (int i = 0; i < index; ++i) y += MenuItemHeight(m->items[i]);
  return RECT{popupRect.left + 2, y, popupRect.right - 2, y + MenuItemHeight(m->items[index])};
}

int PopupItemAt(HMENU popup, const RECT& popupRect, POINT viewPt) {
  const MenuState* m = GetMenuData(popup);
  if (!m || !Contains(popupRect, viewPt)) return -1;
  for (int i = 0; i < static_cast<int>(m->items.size()); ++i)
    if (Contains(PopupItemRect(popup, popupRect, i), viewPt)) return i;
  return -1;
}

}  // namespace pf::display
