// Frames, menu bars and the controls of the window tree drawn with ImGui draw lists in a plain Windows-like look.
#include "display/Draw.h"
#include "mfc/Wnd.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace pf::display {

namespace {

// The look: colours of the classic light theme.
constexpr ImU32 kFace = IM_COL32(240, 240, 240, 255);
constexpr ImU32 kWhite = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kText = IM_COL32(0, 0, 0, 255);
constexpr ImU32 kGrayText = IM_COL32(109, 109, 109, 255);
constexpr ImU32 kButtonFace = IM_COL32(225, 225, 225, 255);
constexpr ImU32 kButtonBorder = IM_COL32(173, 173, 173, 255);
constexpr ImU32 kHotFace = IM_COL32(229, 241, 251, 255);
constexpr ImU32 kPressedFace = IM_COL32(204, 228, 247, 255);
constexpr ImU32 kAccent = IM_COL32(0, 120, 215, 255);
constexpr ImU32 kEditBorder = IM_COL32(122, 122, 122, 255);
constexpr ImU32 kDisabledBorder = IM_COL32(204, 204, 204, 255);
constexpr ImU32 kSelection = IM_COL32(0, 120, 215, 255);
constexpr ImU32 kSelectionInactive = IM_COL32(217, 217, 217, 255);
constexpr ImU32 kGrid = IM_COL32(226, 226, 226, 255);
constexpr ImU32 kHeaderLine = IM_COL32(229, 229, 229, 255);
constexpr ImU32 kMenuHot = IM_COL32(204, 232, 255, 255);
constexpr ImU32 kPopupFace = IM_COL32(242, 242, 242, 255);
constexpr ImU32 kPopupBorder = IM_COL32(204, 204, 204, 255);
constexpr ImU32 kPopupHot = IM_COL32(145, 201, 247, 255);
constexpr ImU32 kFrameBorderCol = IM_COL32(90, 90, 90, 255);
constexpr ImU32 kShadow = IM_COL32(0, 0, 0, 50);
constexpr ImU32 kScrollTrack = IM_COL32(240, 240, 240, 255);
constexpr ImU32 kScrollThumb = IM_COL32(205, 205, 205, 255);

const WindowState* S(HWND h) { return GetWindowState(h); }

ImU32 Col(COLORREF c) { return IM_COL32(GetRValue(c), GetGValue(c), GetBValue(c), 255); }
ImVec2 V(LONG x, LONG y) { return ImVec2(static_cast<float>(x), static_cast<float>(y)); }
ImVec2 TL(const RECT& r) { return V(r.left, r.top); }
ImVec2 Add(ImVec2 a, float dx, float dy) { return ImVec2(a.x + dx, a.y + dy); }
ImVec2 BR(const RECT& r) { return V(r.right, r.bottom); }
RECT Inset(RECT r, int d) { return RECT{r.left + d, r.top + d, r.right - d, r.bottom - d}; }

ImDrawList* g_dl = nullptr;  // the list being drawn into (background for windows, foreground for popups)

float FontSize() { return ImGui::GetFontSize(); }

void Fill(const RECT& r, ImU32 c) {
  if (!IsEmptyRect(r)) g_dl->AddRectFilled(TL(r), BR(r), c);
}
void Border(const RECT& r, ImU32 c) {
  if (!IsEmptyRect(r)) g_dl->AddRect(ImVec2(r.left + 0.5f, r.top + 0.5f), ImVec2(r.right - 0.5f, r.bottom - 0.5f), c);
}
void HLine(int x0, int x1, int y, ImU32 c) { g_dl->AddLine(ImVec2(x0, y + 0.5f), ImVec2(x1, y + 0.5f), c); }
void VLine(int x, int y0, int y1, ImU32 c) { g_dl->AddLine(ImVec2(x + 0.5f, y0), ImVec2(x + 0.5f, y1), c); }

void PushClip(const RECT& r) { g_dl->PushClipRect(TL(r), BR(r), true); }
void PopClip() { g_dl->PopClipRect(); }

enum class Align { Left, Center, Right };

// One line of text in a rectangle, clipped to it, vertically centred.
void TextIn(const RECT& r, const std::wstring& text, ImU32 col, Align align = Align::Left, int pad = 0) {
  if (text.empty() || IsEmptyRect(r)) return;
  std::string u = Utf8(text);
  ImVec2 size = ImGui::CalcTextSize(u.c_str());
  float x = static_cast<float>(r.left + pad);
  if (align == Align::Center) x = (r.left + r.right - size.x) / 2.0f;
  if (align == Align::Right) x = r.right - pad - size.x;
  float y = std::floor((r.top + r.bottom - FontSize()) / 2.0f);
  ImVec4 clip(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
              static_cast<float>(r.bottom));
  g_dl->AddText(nullptr, 0.0f, ImVec2(std::floor(x), y), col, u.c_str(), nullptr, 0.0f, &clip);
}

// Text from the top of a rectangle, wrapped to its width (statics, multi-line edits).
void TextWrapped(const RECT& r, const std::wstring& text, ImU32 col, Align align) {
  if (text.empty() || IsEmptyRect(r)) return;
  std::string u = Utf8(text);
  const float width = static_cast<float>(r.right - r.left);
  ImVec2 size = ImGui::CalcTextSize(u.c_str());
  ImVec4 clip(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
              static_cast<float>(r.bottom));
  if (size.x <= width && u.find('\n') == std::string::npos) {
    float x = static_cast<float>(r.left);
    if (align == Align::Center) x = r.left + (width - size.x) / 2.0f;
    if (align == Align::Right) x = r.right - size.x;
    g_dl->AddText(nullptr, 0.0f, ImVec2(std::floor(x), static_cast<float>(r.top)), col, u.c_str(), nullptr, 0.0f, &clip);
    return;
  }
  g_dl->AddText(nullptr, 0.0f, TL(r), col, u.c_str(), nullptr, width, &clip);
}

void CheckMark(const RECT& box, ImU32 col) {
  const float l = static_cast<float>(box.left), t = static_cast<float>(box.top);
  const float w = static_cast<float>(box.right - box.left);
  ImVec2 pts[3] = {ImVec2(l + w * 0.22f, t + w * 0.52f), ImVec2(l + w * 0.42f, t + w * 0.72f),
                   ImVec2(l + w * 0.80f, t + w * 0.28f)};
  g_dl->AddPolyline(pts, 3, col, 0, 1.6f);
}

void Triangle(float cx, float cy, float size, bool down, ImU32 col) {
  if (down)
    g_dl->AddTriangleFilled(ImVec2(cx - size, cy - size / 2), ImVec2(cx + size, cy - size / 2), ImVec2(cx, cy + size / 2),
                            col);
  else
    g_dl->AddTriangleFilled(ImVec2(cx - size / 2, cy - size), ImVec2(cx - size / 2, cy + size), ImVec2(cx + size / 2, cy),
                            col);
}

void CheckBoxGlyph(const RECT& box, bool checked, bool enabled) {
  Fill(box, enabled ? kWhite : kFace);
  Border(box, enabled ? IM_COL32(51, 51, 51, 255) : kDisabledBorder);
  if (checked) CheckMark(box, enabled ? kText : kGrayText);
}

void ScrollBar(const ScrollBarParts& p) {
  if (IsEmptyRect(p.bar)) return;
  Fill(p.bar, kScrollTrack);
  Fill(RECT{p.thumb.left + 3, p.thumb.top + 1, p.thumb.right - 3, p.thumb.bottom - 1}, kScrollThumb);
  const ImU32 arrow = IM_COL32(96, 96, 96, 255);
  const float cx = (p.bar.left + p.bar.right) / 2.0f;
  const float upY = (p.up.top + p.up.bottom) / 2.0f, downY = (p.down.top + p.down.bottom) / 2.0f;
  g_dl->AddTriangleFilled(ImVec2(cx - 3.5f, upY + 2), ImVec2(cx + 3.5f, upY + 2), ImVec2(cx, upY - 2), arrow);
  Triangle(cx, downY + 0.5f, 3.5f, true, arrow);
}

bool HasFocus(HWND h) { return GetFocusWindow() == h; }

// The keyboard focus mark: a dotted rectangle.
void FocusMark(const RECT& r) {
  if (IsEmptyRect(r)) return;
  constexpr ImU32 kDots = IM_COL32(0, 0, 0, 255);
  for (LONG x = r.left; x < r.right; x += 2) {
    g_dl->AddRectFilled(V(x, r.top), V(x + 1, r.top + 1), kDots);
    g_dl->AddRectFilled(V(x, r.bottom - 1), V(x + 1, r.bottom), kDots);
  }
  for (LONG y = r.top; y < r.bottom; y += 2) {
    g_dl->AddRectFilled(V(r.left, y), V(r.left + 1, y + 1), kDots);
    g_dl->AddRectFilled(V(r.right - 1, y), V(r.right, y + 1), kDots);
  }
}

ControlColors ColorsOf(HWND h) { return QueryControlColors(h); }

// Controls

void DrawButton(HWND h, const InputRouter& input) {
  const WindowState* s = S(h);
  RECT r = ViewRect(h);
  const std::wstring text = StripMnemonic(s->text);
  const bool enabled = IsReachable(h);
  const DWORD type = s->style & BS_TYPEMASK;
  if (type == BS_GROUPBOX) {
    const ControlColors cc = ColorsOf(h);
    s = S(h);
    const int mid = r.top + static_cast<int>(FontSize()) / 2;
    Border(RECT{r.left, mid, r.right, r.bottom}, IM_COL32(220, 220, 220, 255));
    if (!text.empty()) {
      int w = MeasureText(text);
      RECT label{r.left + 6, r.top, std::min<LONG>(r.left + 6 + w + 4, r.right - 2), r.top + static_cast<int>(FontSize())};
      Fill(label, kFace);
      TextIn(label, text, enabled ? (cc.textSet ? Col(cc.text) : kText) : kGrayText, Align::Left, 2);
    }
    return;
  }
  if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
      type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
    const ControlColors cc = ColorsOf(h);
    s = S(h);
    if (!s) return;
    if (cc.backSet && cc.bkMode == OPAQUE) Fill(r, Col(cc.back));
    const int cy = (r.top + r.bottom) / 2;
    RECT box{r.left, cy - kCheckBoxSize / 2, r.left + kCheckBoxSize, cy - kCheckBoxSize / 2 + kCheckBoxSize};
    if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
      ImVec2 c(box.left + kCheckBoxSize / 2.0f, box.top + kCheckBoxSize / 2.0f);
      g_dl->AddCircleFilled(c, kCheckBoxSize / 2.0f, enabled ? kWhite : kFace);
      g_dl->AddCircle(c, kCheckBoxSize / 2.0f - 0.5f, enabled ? IM_COL32(51, 51, 51, 255) : kDisabledBorder);
      if (s->check == BST_CHECKED) g_dl->AddCircleFilled(c, 3.5f, enabled ? kText : kGrayText);
    } else {
      CheckBoxGlyph(box, s->check == BST_CHECKED, enabled);
      if (s->check == BST_INDETERMINATE) Fill(Inset(box, 3), enabled ? kText : kGrayText);
    }
    TextIn(RECT{box.right + 4, r.top, r.right, r.bottom}, text,
           enabled ? (cc.textSet ? Col(cc.text) : kText) : kGrayText);
    if (HasFocus(h)) FocusMark(RECT{box.right + 2, r.top + 1, std::min<LONG>(r.right, box.right + 8 + MeasureText(text)), r.bottom - 1});
    return;
  }
  const bool pressed = input.Pressed() == h;
  const bool hot = input.Hot() == h && enabled;
  Fill(r, !enabled ? IM_COL32(204, 204, 204, 255) : pressed ? kPressedFace : hot ? kHotFace : kButtonFace);
  const bool isDefault = type == BS_DEFPUSHBUTTON || HasFocus(h);
  Border(r, !enabled ? IM_COL32(191, 191, 191, 255) : (pressed || hot || isDefault) ? kAccent : kButtonBorder);
  if (isDefault && enabled) Border(Inset(r, 1), kAccent);
  TextIn(r, text, enabled ? kText : kGrayText, Align::Center);
  if (HasFocus(h) && enabled) FocusMark(Inset(r, 3));
}

// The program's icon in the square at the top left of r: a chip on a blue tile with an arrow writing into it.
void ProgramIcon(const RECT& r) {
  const float side = static_cast<float>(std::min(r.right - r.left, r.bottom - r.top));
  const ImVec2 o(static_cast<float>(r.left), static_cast<float>(r.top));
  auto at = [&](float x, float y) { return ImVec2(o.x + x * side, o.y + y * side); };
  g_dl->AddRectFilled(at(0, 0), at(1, 1), kAccent, side * 0.18f);
  g_dl->AddRectFilled(at(0.22f, 0.5f), at(0.78f, 0.86f), kWhite, side * 0.05f);
  for (float x : {0.3f, 0.46f, 0.62f}) g_dl->AddRectFilled(at(x, 0.62f), at(x + 0.08f, 0.74f), kAccent);
  g_dl->AddRectFilled(at(0.44f, 0.14f), at(0.56f, 0.34f), kWhite);
  g_dl->AddTriangleFilled(at(0.32f, 0.32f), at(0.68f, 0.32f), at(0.5f, 0.46f), kWhite);
}

void DrawStatic(HWND h) {
  const WindowState* s = S(h);
  RECT r = ViewRect(h);
  if ((s->style & 0x1F) == SS_BLACKFRAME) {
    Border(r, IM_COL32(100, 100, 100, 255));
    return;
  }
  if ((s->style & 0x1F) == SS_ICON) {
    ProgramIcon(r);
    return;
  }
  const ControlColors cc = ColorsOf(h);
  s = S(h);
  if (!s) return;
  if (cc.backSet && cc.bkMode == OPAQUE) Fill(r, Col(cc.back));
  const DWORD align = s->style & 0x3;
  ImU32 col = !IsReachable(h) ? kGrayText : cc.textSet ? Col(cc.text) : kText;
  TextWrapped(r, StripMnemonic(TextAsShown(s->text)), col, align == SS_CENTER ? Align::Center : align == SS_RIGHT ? Align::Right : Align::Left);
}

void DrawEdit(HWND h) {
  const WindowState* s = S(h);
  RECT r = ViewRect(h);
  const bool enabled = IsReachable(h);
  const bool readOnly = (s->style & ES_READONLY) != 0;
  const bool focus = HasFocus(h);
  const ControlColors cc = ColorsOf(h);
  s = S(h);
  if (!s) return;
  ImU32 back = (!enabled || readOnly) ? kFace : kWhite;
  if (cc.backSet && cc.bkMode == OPAQUE) back = Col(cc.back);
  Fill(r, back);
  Border(r, !enabled ? kDisabledBorder : focus ? kAccent : kEditBorder);
  std::wstring shown = TextAsShown(s->text);
  if (s->style & ES_PASSWORD) shown.assign(s->text.size(), L'\u25CF');
  ImU32 col = !enabled ? kGrayText : cc.textSet ? Col(cc.text) : kText;
  RECT inner = Inset(r, 2);
  PushClip(inner);
  if (s->style & ES_MULTILINE) {
    TextWrapped(RECT{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom}, shown, col, Align::Left);
  } else {
    const int x0 = EditTextOrigin(h);
    const size_t lo = std::min({s->selAnchor, s->selCaret, shown.size()});
    const size_t hi = std::min(std::max(s->selAnchor, s->selCaret), shown.size());
    const int cy = (inner.top + inner.bottom) / 2;
    const int half = static_cast<int>(FontSize()) / 2 + 1;
    const RECT line{x0, inner.top, inner.right + 4096, inner.bottom};
    TextIn(line, shown, col);
    if (focus && lo < hi) {
      // The selected part drawn again in white on the selection colour.
      const int a = x0 + MeasureText(shown.substr(0, lo)), b = x0 + MeasureText(shown.substr(0, hi));
      const RECT sel{a, cy - half, b, cy + half + 1};
      Fill(sel, kSelection);
      PushClip(sel);
      TextIn(line, shown, kWhite);
      PopClip();
    }
    if (focus && enabled && !readOnly && lo == hi) {
      const int x = x0 + MeasureText(shown.substr(0, std::min(s->selCaret, shown.size())));
      VLine(std::min<LONG>(x, inner.right - 1), cy - half, cy + half, kText);
    }
  }
  PopClip();
}

void DrawCombo(HWND h, const InputRouter& input) {
  const WindowState* s = S(h);
  RECT box = ComboBoxRect(h);
  const bool enabled = IsReachable(h);
  const bool open = input.DroppedCombo() == h;
  const bool hot = enabled && (input.Hot() == h || open);
  Fill(box, !enabled ? IM_COL32(204, 204, 204, 255) : hot ? kHotFace : kButtonFace);
  Border(box, !enabled ? IM_COL32(191, 191, 191, 255) : hot || HasFocus(h) ? kAccent : kButtonBorder);
  std::wstring text = TextAsShown(s->curSel >= 0 && s->curSel < static_cast<int>(s->strings.size()) ? s->strings[s->curSel] : s->text);
  RECT textRect{box.left + 2, box.top + 2, box.right - 18, box.bottom - 2};
  PushClip(textRect);
  TextIn(textRect, text, enabled ? kText : kGrayText, Align::Left, 2);
  PopClip();
  Triangle(box.right - 9.5f, (box.top + box.bottom) / 2.0f + 0.5f, 3.5f, true, enabled ? IM_COL32(96, 96, 96, 255) : kGrayText);
}

void DrawComboDrop(HWND h) {
  const WindowState* s = S(h);
  if (!s) return;
  const ViewState& v = ViewOf(h);
  RECT drop = ComboDropRect(h);
  Fill(drop, kWhite);
  Border(drop, IM_COL32(100, 100, 100, 255));
  const ScrollBarParts bar = ComboDropScrollBar(h);
  const int right = IsEmptyRect(bar.bar) ? drop.right - 1 : bar.bar.left;
  PushClip(Inset(drop, 1));
  const int n = static_cast<int>(s->strings.size());
  for (int i = v.scrollRow; i < n; ++i) {
    int top = drop.top + 1 + (i - v.scrollRow) * kComboItemHeight;
    if (top >= drop.bottom) break;
    RECT item{drop.left + 1, top, right, top + kComboItemHeight};
    const bool hot = i == v.hotItem;
    if (hot) Fill(item, kSelection);
    TextIn(item, FitText(TextAsShown(s->strings[static_cast<size_t>(i)]), right - item.left - 6), hot ? kWhite : kText,
           Align::Left, 3);
  }
  ScrollBar(bar);
  PopClip();
}

void DrawListBox(HWND h) {
  const WindowState* s = S(h);
  RECT r = ViewRect(h);
  const bool enabled = IsReachable(h);
  Fill(r, enabled ? kWhite : kFace);
  Border(r, enabled ? (HasFocus(h) ? kAccent : IM_COL32(130, 135, 144, 255)) : kDisabledBorder);
  const int first = FirstRowInView(h);
  const int n = static_cast<int>(s->strings.size());
  PushClip(Inset(r, 1));
  for (int i = first; i < n && i <= first + RowsInView(h); ++i) {
    const RECT item = ListBoxItemRect(h, i);
    const bool sel = i == s->curSel;
    if (sel) Fill(item, HasFocus(h) ? kSelection : kSelectionInactive);
    TextIn(item, ListBoxShownText(h, i), sel && HasFocus(h) ? kWhite : enabled ? kText : kGrayText, Align::Left, 2);
  }
  ScrollBar(ScrollBarOfView(h));
  PopClip();
}

void DrawListView(HWND h) {
  RECT r = ViewRect(h);
  const bool enabled = IsReachable(h);
  const bool focus = HasFocus(h);
  Fill(r, kWhite);
  Border(r, focus ? kAccent : IM_COL32(130, 135, 144, 255));
  const WindowState* s = S(h);
  const DWORD ex = s->listExStyle;
  const bool fullRow = (ex & LVS_EX_FULLROWSELECT) != 0;
  const bool checks = (ex & LVS_EX_CHECKBOXES) != 0;
  const bool showSelAlways = (s->style & LVS_SHOWSELALWAYS) != 0;
  auto spans = ListColumnSpans(h);
  RECT header = ListHeaderRect(h);
  RECT rows = ListRowsRect(h);
  PushClip(Inset(r, 1));
  if (!IsEmptyRect(header)) {
    Fill(header, kWhite);
    HLine(header.left, header.right, header.bottom - 1, kHeaderLine);
    for (size_t c = 0; c < spans.size() && c < s->columns.size(); ++c) {
      RECT cell{spans[c].first, header.top, spans[c].first + spans[c].second, header.bottom};
      VLine(cell.right - 1, cell.top + 2, cell.bottom - 2, kHeaderLine);
      const int fmt = s->columns[c].format & 0x3;
      PushClip(RECT{cell.left, cell.top, cell.right - 1, cell.bottom});
      TextIn(cell, FitText(s->columns[c].text, cell.right - cell.left - kCellPadding), kText,
             fmt == LVCFMT_RIGHT ? Align::Right : fmt == LVCFMT_CENTER ? Align::Center : Align::Left, 6);
      PopClip();
    }
  }
  PushClip(rows);
  const int first = FirstRowInView(h);
  const int visible = ListVisibleRows(h);
  const int count = static_cast<int>(s->items.size());
  const int columns = std::max<int>(1, static_cast<int>(spans.size()));
  for (int row = first; row < count && row <= first + visible; ++row) {
    for (int c = 0; c < columns; ++c) {
      CellColors colors = QueryListCellColors(h, row, c);
      s = S(h);  // the parent's answer may have changed the list
      if (!s || row >= static_cast<int>(s->items.size())) break;
      const ListItem& item = s->items[static_cast<size_t>(row)];
      RECT cell = ListCellRect(h, row, c);
      const bool selected = (item.state & LVIS_SELECTED) && (focus || showSelAlways) && (fullRow || c == 0);
      ImU32 back = colors.back == CLR_DEFAULT || colors.back == 0xFFFFFF ? kWhite : Col(colors.back);
      ImU32 text = colors.text == CLR_DEFAULT ? kText : Col(colors.text);
      if (selected) {
        back = focus ? kSelection : kSelectionInactive;
        if (focus) text = kWhite;
      }
      if (!enabled) text = kGrayText;
      int textLeft = cell.left;
      if (c == 0 && checks) {
        RECT box = ListCheckBoxRect(h, row);
        textLeft = box.right + 2;
        if (colors.back != 0xFFFFFF && colors.back != CLR_DEFAULT) Fill(RECT{cell.left, cell.top, textLeft, cell.bottom}, Col(colors.back));
        if (back != kWhite) Fill(RECT{textLeft, cell.top, cell.right, cell.bottom}, back);
        CheckBoxGlyph(box, s->IsChecked(row), enabled);
      } else if (back != kWhite) {
        Fill(cell, back);  // the list is already white under its rows
      }
      const int fmt = static_cast<size_t>(c) < s->columns.size() ? s->columns[static_cast<size_t>(c)].format & 0x3 : 0;
      PushClip(RECT{textLeft, cell.top, cell.right - 2, cell.bottom});
      TextIn(RECT{textLeft, cell.top, cell.right, cell.bottom}, ListCellShownText(h, row, c), text,
             fmt == LVCFMT_RIGHT ? Align::Right : fmt == LVCFMT_CENTER ? Align::Center : Align::Left, 6);
      PopClip();
    }
    s = S(h);
    if (!s) break;
    if (row < static_cast<int>(s->items.size()) && (s->items[static_cast<size_t>(row)].state & LVIS_FOCUSED) && focus) {
      RECT rowRect = ListCellRect(h, row, -1);
      FocusMark(RECT{rowRect.left, rowRect.top, spans.empty() ? rowRect.right : std::min<LONG>(rowRect.right, spans.back().first + spans.back().second), rowRect.bottom});
    }
  }
  s = S(h);
  if (s && (s->listExStyle & LVS_EX_GRIDLINES)) {
    int lastX = spans.empty() ? rows.right : spans.back().first + spans.back().second;
    for (int y = rows.top + kListRowHeight - 1; y < rows.bottom; y += kListRowHeight) HLine(rows.left, std::min<LONG>(lastX, rows.right), y, kGrid);
    for (const auto& sp : spans) VLine(sp.first + sp.second - 1, rows.top, rows.bottom, kGrid);
  }
  PopClip();
  if (s) ScrollBar(ScrollBarOfView(h));
  PopClip();
}

void DrawTab(HWND h) {
  const WindowState* s = S(h);
  RECT r = ViewRect(h);
  RECT body{r.left, r.top + kTabHeight, r.right, r.bottom};
  Fill(body, kWhite);
  Border(body, IM_COL32(217, 217, 217, 255));
  const bool enabled = IsReachable(h);
  RECT left{}, right{};
  TabArrowRects(h, &left, &right);
  PushClip(RECT{r.left, r.top, IsEmptyRect(left) ? r.right : left.left, body.top + 1});
  for (int i = 0; i < static_cast<int>(s->tabs.size()); ++i) {
    RECT t = TabItemRect(h, i);
    if (IsEmptyRect(t)) continue;
    const bool cur = i == s->curSel;
    if (cur) t = RECT{t.left - 2, t.top, t.right + 2, t.bottom + 1};
    else t = RECT{t.left, t.top + 2, t.right, t.bottom};
    Fill(t, cur ? kWhite : kFace);
    g_dl->AddRect(Add(TL(t), 0.5f, 0.5f), ImVec2(t.right - 0.5f, t.bottom + (cur ? 0.0f : -0.5f)),
                  IM_COL32(217, 217, 217, 255));
    if (cur) HLine(t.left + 1, t.right - 1, t.bottom - 1, kWhite);
    TextIn(t, StripMnemonic(s->tabs[static_cast<size_t>(i)].text), enabled ? kText : kGrayText, Align::Center);
    if (cur && HasFocus(h)) FocusMark(Inset(t, 3));
  }
  PopClip();
  if (!IsEmptyRect(right)) {
    // The row's arrows, each grayed at its end of the row.
    const int first = ViewOf(h).firstTab;
    const bool canLeft = enabled && first > 0, canRight = enabled && first < LastFirstTab(h);
    for (const RECT& a : {left, right}) {
      Fill(a, kButtonFace);
      Border(a, kButtonBorder);
    }
    const float cy = (left.top + left.bottom) / 2.0f;
    const float lx = (left.left + left.right) / 2.0f, rx = (right.left + right.right) / 2.0f;
    g_dl->AddTriangleFilled(ImVec2(lx + 2, cy - 4), ImVec2(lx + 2, cy + 4), ImVec2(lx - 2, cy),
                            canLeft ? kText : kGrayText);
    Triangle(rx, cy, 4.0f, false, canRight ? kText : kGrayText);
  }
}

void DrawTree(HWND h) {
  RECT r = ViewRect(h);
  const bool enabled = IsReachable(h);
  const bool focus = HasFocus(h);
  Fill(r, kWhite);
  Border(r, focus ? kAccent : IM_COL32(130, 135, 144, 255));
  const WindowState* s = S(h);
  auto rows = TreeRows(h);
  const bool buttons = (s->style & TVS_HASBUTTONS) != 0;
  PushClip(Inset(r, 1));
  for (int i = FirstRowInView(h); i < static_cast<int>(rows.size()); ++i) {
    RECT row = TreeRowRect(h, i);
    if (row.top >= r.bottom) break;
    const TreeRow& tr = rows[static_cast<size_t>(i)];
    const TreeItem* item = s->FindTreeItem(tr.item);
    if (!item) continue;
    RECT btn = TreeButtonRect(h, i, tr.depth);
    if (buttons && tr.hasChildren && !IsEmptyRect(btn)) {
      Fill(btn, kWhite);
      Border(btn, IM_COL32(150, 150, 150, 255));
      int cy = (btn.top + btn.bottom) / 2;
      HLine(btn.left + 2, btn.right - 2, cy, kText);
      if (!item->expanded) VLine((btn.left + btn.right) / 2, btn.top + 2, btn.bottom - 2, kText);
    }
    const bool atRoot = (s->style & TVS_LINESATROOT) != 0;
    int textLeft = row.left + 2 + (tr.depth + (atRoot ? 1 : 0)) * kTreeIndent;
    RECT textRect{textLeft, row.top + 1, std::min<LONG>(row.right, textLeft + MeasureText(item->text) + 6), row.bottom - 1};
    const bool sel = s->treeSelection == tr.item && (focus || (s->style & TVS_SHOWSELALWAYS));
    if (sel) Fill(textRect, focus ? kSelection : kSelectionInactive);
    TextIn(textRect, item->text, !enabled ? kGrayText : sel && focus ? kWhite : kText, Align::Left, 3);
  }
  ScrollBar(ScrollBarOfView(h));
  PopClip();
}

void DrawDateTime(HWND h) {
  const WindowState* s = S(h);
  RECT r = ViewRect(h);
  const bool enabled = IsReachable(h);
  const bool focus = HasFocus(h);
  Fill(r, enabled ? kWhite : kFace);
  Border(r, !enabled ? kDisabledBorder : focus ? kAccent : kEditBorder);
  std::vector<DateField> fields;
  std::wstring text = FormatDateTime(s->time, s->timeFormat, &fields);
  RECT inner{r.left + 2, r.top + 2, r.right - 20, r.bottom - 2};
  PushClip(inner);
  int f = ViewOf(h).dateField;
  if (focus && f >= 0 && f < static_cast<int>(fields.size())) {
    int a = MeasureText(text.substr(0, fields[static_cast<size_t>(f)].begin));
    int b = MeasureText(text.substr(0, fields[static_cast<size_t>(f)].end));
    Fill(RECT{inner.left + 2 + a, inner.top + 1, inner.left + 2 + b, inner.bottom - 1}, kSelection);
    TextIn(inner, text.substr(0, fields[static_cast<size_t>(f)].begin), kText, Align::Left, 2);
    TextIn(RECT{inner.left + a, inner.top, inner.right, inner.bottom},
           text.substr(fields[static_cast<size_t>(f)].begin, fields[static_cast<size_t>(f)].end - fields[static_cast<size_t>(f)].begin), kWhite, Align::Left, 2);
    TextIn(RECT{inner.left + b, inner.top, inner.right, inner.bottom}, text.substr(fields[static_cast<size_t>(f)].end), kText, Align::Left, 2);
  } else {
    TextIn(inner, text, enabled ? kText : kGrayText, Align::Left, 2);
  }
  PopClip();
  Triangle(r.right - 10.5f, (r.top + r.bottom) / 2.0f + 0.5f, 3.5f, true, enabled ? IM_COL32(96, 96, 96, 255) : kGrayText);
}

void DrawWindow(HWND h, const InputRouter& input);

void DrawChildren(HWND h, const InputRouter& input) {
  for (HWND c : PaintOrder(h)) {
    const WindowState* cs = S(c);
    if (cs && cs->IsVisible()) DrawWindow(c, input);
  }
}

void DrawWindow(HWND h, const InputRouter& input) {
  const WindowState* s = S(h);
  if (!s) return;
  RECT r = ViewRect(h);
  PushClip(r);
  switch (s->kind) {
    case WndClass::Button: DrawButton(h, input); break;
    case WndClass::Static: DrawStatic(h); break;
    case WndClass::Edit: DrawEdit(h); break;
    case WndClass::ComboBox: DrawCombo(h, input); break;
    case WndClass::ListBox: DrawListBox(h); break;
    case WndClass::ListView: DrawListView(h); break;
    case WndClass::Tab: DrawTab(h); break;
    case WndClass::Tree: DrawTree(h); break;
    case WndClass::DateTime: DrawDateTime(h); break;
    case WndClass::Header: break;  // the list control draws its own header
    case WndClass::Dialog: {
      const ControlColors cc = ColorsOf(h);
      if (cc.backSet && cc.bkMode == OPAQUE) Fill(r, Col(cc.back));
      else if (s->parent && !(s->style & WS_CHILD)) Fill(r, kFace);
      break;
    }
    case WndClass::Window: break;
  }
  if (S(h)) DrawChildren(h, input);
  PopClip();
}

void DrawMenuBar(const Frame& f, const InputRouter& input) {
  const WindowState* s = S(f.hwnd);
  if (!s || IsEmptyRect(f.menuBar)) return;
  const MenuState* m = GetMenuData(s->menu);
  Fill(f.menuBar, kWhite);
  HLine(f.menuBar.left, f.menuBar.right, f.menuBar.bottom - 1, IM_COL32(235, 235, 235, 255));
  const bool enabled = IsReachable(f.hwnd);
  for (const MenuSlot& slot : MenuBarSlots(f.hwnd)) {
    const MenuItemState& it = m->items[static_cast<size_t>(slot.index)];
    const bool open = input.MenuOwner() == f.hwnd && input.MenuBarIndex() == slot.index;
    if (open) {
      Fill(slot.rect, kMenuHot);
      Border(slot.rect, IM_COL32(153, 209, 255, 255));
    }
    const bool grayed = (it.flags & (MF_GRAYED | MF_DISABLED)) || !enabled;
    TextIn(slot.rect, StripMnemonic(it.text), grayed ? kGrayText : kText, Align::Center);
  }
}

void DrawFrame(const Frame& f) {
  const WindowState* s = S(f.hwnd);
  if (!s) return;
  if (f.main) {
    // The frame is cleared to the face colour: only another colour is filled (software filling costs per pixel).
    const ControlColors cc = ColorsOf(f.hwnd);
    if (cc.backSet && cc.bkMode == OPAQUE && Col(cc.back) != kFace) Fill(f.client, Col(cc.back));
    return;
  }
  g_dl->AddRectFilled(Add(TL(f.outer), 4, 4), Add(BR(f.outer), 4, 4), kShadow);
  Fill(f.outer, kFace);
  Border(f.outer, kFrameBorderCol);
  Fill(f.caption, kWhite);
  TextIn(RECT{f.caption.left, f.caption.top, f.closeBox.left ? f.closeBox.left : f.caption.right, f.caption.bottom},
         s->text, kText, Align::Left, 8);
  if (!IsEmptyRect(f.closeBox)) {
    float cx = (f.closeBox.left + f.closeBox.right) / 2.0f, cy = (f.closeBox.top + f.closeBox.bottom) / 2.0f;
    g_dl->AddLine(ImVec2(cx - 4.5f, cy - 4.5f), ImVec2(cx + 4.5f, cy + 4.5f), kText, 1.2f);
    g_dl->AddLine(ImVec2(cx - 4.5f, cy + 4.5f), ImVec2(cx + 4.5f, cy - 4.5f), kText, 1.2f);
  }
  const ControlColors cc = ColorsOf(f.hwnd);
  if (cc.backSet && cc.bkMode == OPAQUE) Fill(f.client, Col(cc.back));
}

void DrawPopup(const OpenMenu& om) {
  const MenuState* m = GetMenuData(om.menu);
  if (!m) return;
  g_dl->AddRectFilled(Add(TL(om.rect), 2, 2), Add(BR(om.rect), 2, 2), kShadow);
  Fill(om.rect, kPopupFace);
  Border(om.rect, kPopupBorder);
  for (int i = 0; i < static_cast<int>(m->items.size()); ++i) {
    const MenuItemState& it = m->items[static_cast<size_t>(i)];
    RECT r = PopupItemRect(om.menu, om.rect, i);
    if (it.flags & MF_SEPARATOR) {
      HLine(r.left + 24, r.right - 2, (r.top + r.bottom) / 2, kPopupBorder);
      continue;
    }
    const bool grayed = (it.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    if (i == om.hot) Fill(r, grayed ? IM_COL32(230, 230, 230, 255) : kPopupHot);
    const ImU32 col = grayed ? kGrayText : kText;
    if (it.flags & MF_CHECKED) {
      int cy = (r.top + r.bottom) / 2;
      CheckMark(RECT{r.left + 4, cy - 7, r.left + 18, cy + 7}, col);
    }
    std::wstring label = StripMnemonic(it.text);
    std::wstring accel;
    if (auto tab = label.find(L'\t'); tab != std::wstring::npos) accel = label.substr(tab + 1), label.resize(tab);
    TextIn(RECT{r.left + 24, r.top, r.right, r.bottom}, label, col);
    if (!accel.empty()) TextIn(RECT{r.left, r.top, r.right - 20, r.bottom}, accel, col, Align::Right);
    if (it.popup) Triangle(r.right - 10.0f, (r.top + r.bottom) / 2.0f, 3.5f, false, col);
  }
}

}  // namespace

std::string Utf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    auto c = static_cast<uint32_t>(wc);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

int MeasureText(const std::wstring& text) { return TextWidth(text); }

void DrawView(const InputRouter& input) {
  g_dl = ImGui::GetBackgroundDrawList();
  auto frames = Frames();
  for (const Frame& f : frames) {
    if (!S(f.hwnd)) continue;
    DrawFrame(f);
    DrawMenuBar(f, input);
    PushClip(f.client);
    if (S(f.hwnd)) DrawChildren(f.hwnd, input);
    PopClip();
  }
  g_dl = ImGui::GetForegroundDrawList();
  if (HWND combo = input.DroppedCombo(); combo && S(combo)) DrawComboDrop(combo);
  for (const OpenMenu& m : input.Menus()) DrawPopup(m);
  if (const Tooltip tip = input.CurrentTooltip(); !tip.text.empty()) {
    g_dl->AddRectFilled(Add(TL(tip.rect), 2, 2), Add(BR(tip.rect), 2, 2), kShadow);
    Fill(tip.rect, kWhite);
    Border(tip.rect, IM_COL32(118, 118, 118, 255));
    TextIn(tip.rect, tip.text, kText, Align::Left, kTooltipPadding);
  }
  g_dl = nullptr;
}

}  // namespace pf::display
