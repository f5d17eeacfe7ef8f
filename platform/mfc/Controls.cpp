// Control behaviour on the window tree: lists, combo boxes, tabs, trees, date pickers, and their notifications.
#include "mfc/Controls.h"
#include "mfc/Dialog.h"
#include "mfc/LayerInternal.h"

#include <algorithm>
#include <functional>

using pf::detail::MutableState;

namespace {

// Runs the controls as plain data: members look up their window's state, edit the vectors and
// indexes in it and mark it dirty when something shown changes. Changes of list item state and of
// the tree selection ask the parent through NotifyParent first and report afterwards; a handler
// may alter or destroy the control, so the state is looked up again before the change is stored.
// Row counts, the first row shown and column widths come from geometry helpers that the controls
// share. Lookups that find no state end in an error value or an empty result.
uintptr_t g_nextTreeItem = 0x1000;

bool ValidRow(const pf::WindowState* s, int row) { return s && row >= 0 && row < static_cast<int>(s->items.size()); }
bool ValidIndex(const pf::WindowState* s, int i) { return s && i >= 0 && i < static_cast<int>(s->strings.size()); }

// Horizontal room for columns: a list 200 wide with a vertical scroll bar gives 200 - 4 - 17 =
// 179. The result depends on WS_VSCROLL, so UpdateListScroll has to run before widths are fitted.
int ClientWidth(const pf::WindowState& s) {
  int w = s.rect.right - s.rect.left - 4;
  if (s.style & WS_VSCROLL) w -= 17;
  return std::max(w, 0);
}

int RowsArea(const pf::WindowState& s) {
  const int header = s.kind == pf::WndClass::ListView && !(s.style & LVS_NOCOLUMNHEADER) ? pf::kListHeaderHeight : 0;
  return s.rect.bottom - s.rect.top - 2 - header;
}

// A list shows its vertical scroll bar when its rows do not fit under the header.
void UpdateListScroll(HWND h) {
  auto* s = MutableState(h);
  if (!s) return;
  const bool need = static_cast<int>(s->items.size()) * pf::kListRowHeight > RowsArea(*s);
  if (need)
    s->style |= WS_VSCROLL;
  else
    s->style &= ~WS_VSCROLL;
  s->dirty = true;
}

// A header or cell text with its margins.
int TextWidth(const std::wstring& text) { return pf::MeasureText(text) + pf::kCellPadding; }

std::function<int(const std::wstring&)>& Measure() {
  static std::function<int(const std::wstring&)> m;
  return m;
}

// Linear search by handle. The pointer goes stale when treeItems gains or loses an item, so keep
// handles across such changes, not pointers.
pf::TreeItem* FindTree(pf::WindowState* s, HTREEITEM h) {
  if (!s) return nullptr;
  for (auto& t : s->treeItems)
    if (t.handle == h) return &t;
  return nullptr;
}

// Top-level items have a null parent and live in treeRoots; other items are listed in their
// parent's children. An unknown parent gives null.
std::vector<HTREEITEM>* SiblingsOf(pf::WindowState* s, HTREEITEM parent) {
  if (!parent) return &s->treeRoots;
  auto* p = FindTree(s, parent);
  return p ? &p->children : nullptr;
}

// Removes an item and its whole subtree, children first, and drops the selection if it lies
// inside. The parent's list of children is left alone; DeleteItem unlinks the top item before
// calling this.
void EraseTree(pf::WindowState* s, HTREEITEM h) {
  auto* t = FindTree(s, h);
  if (!t) return;
  // Copied, because each recursive call erases from treeItems and moves the items that t and its
  // children vector live in.
  auto children = t->children;
  for (HTREEITEM c : children) EraseTree(s, c);
  if (s->treeSelection == h) s->treeSelection = nullptr;
  s->treeItems.erase(std::remove_if(s->treeItems.begin(), s->treeItems.end(),
                                    [h](const pf::TreeItem& x) { return x.handle == h; }),
                     s->treeItems.end());
}

}  // namespace

namespace pf::detail {

std::unique_ptr<CWnd> MakeWrapper(WndClass kind) {
  switch (kind) {
    case WndClass::Button: return std::make_unique<CButton>();
    case WndClass::Static: return std::make_unique<CStatic>();
    case WndClass::Edit: return std::make_unique<CEdit>();
    case WndClass::ComboBox: return std::make_unique<CComboBox>();
    case WndClass::ListBox: return std::make_unique<CListBox>();
    case WndClass::ListView: return std::make_unique<CListCtrl>();
    case WndClass::Header: return std::make_unique<CHeaderCtrl>();
    case WndClass::Tab: return std::make_unique<CTabCtrl>();
    case WndClass::Tree: return std::make_unique<CTreeCtrl>();
    case WndClass::DateTime: return std::make_unique<CDateTimeCtrl>();
    case WndClass::Dialog: return std::make_unique<CDialog>();
    default: return std::make_unique<CWnd>();
  }
}

// Changes the masked state bits of one row and lets the parent refuse. TRUE also covers a change
// that alters nothing, which sends no notification; FALSE means a bad row, a refusal, or a row
// that vanished while the parent was asked.
BOOL ChangeListItemState(HWND list, int row, UINT state, UINT mask) {
  auto* s = MutableState(list);
  if (!ValidRow(s, row)) return FALSE;
  const UINT old = s->items[static_cast<size_t>(row)].state;
  // Bits outside mask survive: an unchecked, selected row (0x1002) given state 0x2000 with mask
  // 0xF000 becomes 0x2002, checked and still selected.
  const UINT now = (old & ~mask) | (state & mask);
  if (now == old) return TRUE;
  NMLISTVIEW nm;
  nm.iItem = row;
  nm.uChanged = LVIF_STATE;
  nm.uOldState = old;
  nm.uNewState = now;
  nm.lParam = static_cast<LPARAM>(s->items[static_cast<size_t>(row)].data);
  if (NotifyParent(list, LVN_ITEMCHANGING, &nm.hdr) != 0) return FALSE;
  // The handler may have deleted rows or the window itself, so the earlier pointer cannot be used
  // again.
  s = MutableState(list);
  if (!ValidRow(s, row)) return FALSE;
  s->items[static_cast<size_t>(row)].state = now;
  s->dirty = true;
  NMLISTVIEW done = nm;
  NotifyParent(list, LVN_ITEMCHANGED, &done.hdr);
  return TRUE;
}

// If the columns filled the client width before the change, the last one is refitted: widths 100,
// 100, 200 in a client width of 400, with the first set to 150, leave the last with 400 - 250 =
// 150, or its heading width if larger. The sum is taken before the new width is stored, as it
// would not show this afterwards.
void SetColumnWidthByUser(HWND list, int column, int width) {
  auto* s = MutableState(list);
  if (!s || column < 0 || column >= static_cast<int>(s->columns.size())) return;
  const int last = static_cast<int>(s->columns.size()) - 1;
  int total = 0;
  for (const auto& c : s->columns) total += c.width;
  const bool lastFills = total >= ClientWidth(*s);
  s->columns[static_cast<size_t>(column)].width = std::max(width, 0);
  s->dirty = true;
  if (column != last && lastFills) static_cast<CListCtrl*>(CWnd::FromHandle(list))->SetColumnWidth(last, LVSCW_AUTOSIZE_USEHEADER);
}

// Widest of the heading and the column's cells, margins included. Rows may hold fewer cells than
// there are columns, hence the size test. With check boxes on, cells in column 0 also get the
// state image room, the heading does not.
int FittedColumnWidth(HWND list, int column) {
  const auto* s = GetWindowState(list);
  if (!s || column < 0 || column >= static_cast<int>(s->columns.size())) return 0;
  int width = TextWidth(s->columns[static_cast<size_t>(column)].text);
  const int room = column == 0 && (s->listExStyle & LVS_EX_CHECKBOXES) ? pf::kStateImageRoom : 0;
  for (const auto& item : s->items)
    if (column < static_cast<int>(item.texts.size()))
      width = std::max(width, TextWidth(item.texts[static_cast<size_t>(column)]) + room);
  return width;
}

}  // namespace pf::detail

namespace pf {

void SetTextMeasure(std::function<int(const std::wstring&)> measure) { Measure() = std::move(measure); }

// Uses the measure given to SetTextMeasure, or fixed widths while that is empty: one ASCII letter
// and one Chinese character then give 7 + 13 = 20.
int MeasureText(const std::wstring& text) {
  if (Measure()) return Measure()(text);
  int w = 0;
  for (wchar_t c : text) w += c < 0x80 ? 7 : 13;
  return w;
}

// Turns backslashes into slashes in text that starts with exactly one: \dir\file shows as
// /dir/file. Text starting with two backslashes, such as \\host\share, comes back unchanged, as
// does text holding a control character like a line break or a tab.
std::wstring TextAsShown(const std::wstring& text) {
  if (text.size() < 2 || text[0] != L'\\' || text[1] == L'\\') return text;
  if (std::any_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x20; })) return text;
  std::wstring shown = text;
  std::replace(shown.begin(), shown.end(), L'\\', L'/');
  return shown;
}

// Whole rows that fit, at least 1 even without a state, so a caller may divide by it. A row cut
// off at the bottom does not count.
int RowsInView(HWND view) {
  const auto* s = GetWindowState(view);
  if (!s) return 1;
  const int row = s->kind == WndClass::ListView ? kListRowHeight : s->kind == WndClass::Tree ? kTreeRowHeight
                                                                                              : kListBoxItemHeight;
  return std::max(1, RowsArea(*s) / row);
}

// Counts the rows the view would show if it were tall enough. A tree counts an item only if all of
// its ancestors are expanded; the item's own expanded flag does not matter.
int RowCount(HWND view) {
  const auto* s = GetWindowState(view);
  if (!s) return 0;
  switch (s->kind) {
    case WndClass::ListView: return static_cast<int>(s->items.size());
    case WndClass::ListBox:
    case WndClass::ComboBox: return static_cast<int>(s->strings.size());
    case WndClass::Tree: {
      int n = 0;
      for (const TreeItem& t : s->treeItems) {
        bool shown = true;
        for (const TreeItem* p = s->FindTreeItem(t.parent); p && shown; p = s->FindTreeItem(p->parent))
          shown = p->expanded;
        n += shown ? 1 : 0;
      }
      return n;
    }
    default: return 0;
  }
}

// Clamps the stored topIndex without writing it back, so the last page stays full: with 30 rows,
// 10 in view and topIndex 25, the first row is 20.
int FirstRowInView(HWND view) {
  const auto* s = GetWindowState(view);
  if (!s) return 0;
  return std::clamp(s->topIndex, 0, std::max(0, RowCount(view) - RowsInView(view)));
}

// Asks the parent for one cell's colours by custom draw. Three stages run in order, control, item
// and subitem, and each answer must request the next stage or the colours known so far are
// returned.
CellColors QueryListCellColors(HWND list, int row, int subItem) {
  CellColors c;
  const auto* s = GetWindowState(list);
  if (!ValidRow(s, row)) return c;
  NMLVCUSTOMDRAW cd;
  cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  LRESULT r = NotifyParent(list, NM_CUSTOMDRAW, &cd.nmcd.hdr);
  if (!(r & CDRF_NOTIFYITEMDRAW)) return c;
  s = GetWindowState(list);
  if (!ValidRow(s, row)) return c;
  cd = NMLVCUSTOMDRAW{};
  cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
  cd.nmcd.lItemlParam = static_cast<LPARAM>(s->items[static_cast<size_t>(row)].data);
  // The parent sees the default colours and may overwrite them; the item's colours stay in cd as
  // the starting point for the subitem stage.
  cd.clrText = c.text;
  cd.clrTextBk = c.back;
  r = NotifyParent(list, NM_CUSTOMDRAW, &cd.nmcd.hdr);
  c.text = cd.clrText;
  c.back = cd.clrTextBk;
  if (!(r & CDRF_NOTIFYSUBITEMDRAW)) return c;
  cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
  cd.iSubItem = subItem;
  NotifyParent(list, NM_CUSTOMDRAW, &cd.nmcd.hdr);
  c.text = cd.clrText;
  c.back = cd.clrTextBk;
  return c;
}

}  // namespace pf

// CButton

int CButton::GetCheck() const { return static_cast<int>(::SendMessageW(m_hWnd, BM_GETCHECK, 0, 0)); }
void CButton::SetCheck(int check) { ::SendMessageW(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0); }

// CComboBox and CListBox share their item lists.

namespace {

// Shared by both controls, which works because CB_ERR and LB_ERR are both -1. An index below 0 or
// past the end appends, so AddString passes -1. strings and stringData run in parallel and must be
// changed together.
int AddStringTo(pf::WindowState* s, int index, LPCWSTR text) {
  if (!s) return CB_ERR;
  size_t at = (index < 0 || index > static_cast<int>(s->strings.size())) ? s->strings.size() : static_cast<size_t>(index);
  s->strings.insert(s->strings.begin() + static_cast<std::ptrdiff_t>(at), text ? text : L"");
  s->stringData.insert(s->stringData.begin() + static_cast<std::ptrdiff_t>(at), 0);
  // Keeps the same string selected: with item 2 selected, an insert at 1 moves the selection to 3.
  // No selection (-1) stays -1, as at is not negative.
  if (s->curSel >= static_cast<int>(at)) ++s->curSel;
  s->dirty = true;
  return static_cast<int>(at);
}

// Returns the number of strings left. Deleting the selected string leaves nothing selected, and a
// selection further down moves up by one to stay on its string.
int DeleteStringFrom(pf::WindowState* s, UINT index) {
  if (!ValidIndex(s, static_cast<int>(index))) return CB_ERR;
  s->strings.erase(s->strings.begin() + index);
  s->stringData.erase(s->stringData.begin() + index);
  if (s->curSel == static_cast<int>(index))
    s->curSel = -1;
  else if (s->curSel > static_cast<int>(index))
    --s->curSel;
  s->dirty = true;
  return static_cast<int>(s->strings.size());
}

void Reset(pf::WindowState* s) {
  if (!s) return;
  s->strings.clear();
  s->stringData.clear();
  s->curSel = -1;
  s->topIndex = 0;
  s->dirty = true;
}

// An invalid index, -1 included, clears the selection and returns CB_ERR. No notification is sent.
int SetSel(pf::WindowState* s, int index) {
  if (!s) return CB_ERR;
  const int old = s->curSel;
  s->curSel = ValidIndex(s, index) ? index : -1;
  if (s->curSel != old) s->dirty = true;
  return s->curSel < 0 ? CB_ERR : index;
}

}  // namespace

int CComboBox::AddString(LPCWSTR text) { return AddStringTo(State(), -1, text); }
int CComboBox::InsertString(int index, LPCWSTR text) { return AddStringTo(State(), index, text); }
int CComboBox::DeleteString(UINT index) { return DeleteStringFrom(State(), index); }
void CComboBox::ResetContent() { Reset(State()); }

int CComboBox::GetCount() const {
  auto* s = State();
  return s ? static_cast<int>(s->strings.size()) : CB_ERR;
}

int CComboBox::GetCurSel() const {
  auto* s = State();
  return s ? s->curSel : CB_ERR;
}

int CComboBox::SetCurSel(int index) { return SetSel(State(), index); }

// Returns the length of the text. On a bad index text is emptied, unlike CListBox::GetText, which
// leaves it as it was.
int CComboBox::GetLBText(int index, CString& text) const {
  auto* s = State();
  if (!ValidIndex(s, index)) {
    text.Empty();
    return CB_ERR;
  }
  text = CString(s->strings[static_cast<size_t>(index)]);
  return text.GetLength();
}

int CComboBox::GetLBTextLen(int index) const {
  auto* s = State();
  return ValidIndex(s, index) ? static_cast<int>(s->strings[static_cast<size_t>(index)].size()) : CB_ERR;
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
  auto* s = State();
  if (!ValidIndex(s, index)) return CB_ERR;
  s->stringData[static_cast<size_t>(index)] = data;
  return 0;
}

DWORD_PTR CComboBox::GetItemData(int index) const {
  auto* s = State();
  return ValidIndex(s, index) ? s->stringData[static_cast<size_t>(index)] : static_cast<DWORD_PTR>(CB_ERR);
}

// Begins after start, wraps round and tests start last: with 3 strings and start 1 the order is 2,
// 0, 1. A negative start searches from 0.
int CComboBox::FindStringExact(int start, LPCWSTR text) const {
  auto* s = State();
  if (!s || !text) return CB_ERR;
  const int n = static_cast<int>(s->strings.size());
  for (int k = 1; k <= n; ++k) {
    int i = (start + k + n) % n;
    if (start < 0) i = k - 1;
    if (CString(s->strings[static_cast<size_t>(i)]).CompareNoCase(text) == 0) return i;
  }
  return CB_ERR;
}

int CListBox::AddString(LPCWSTR text) { return AddStringTo(State(), -1, text); }
int CListBox::InsertString(int index, LPCWSTR text) { return AddStringTo(State(), index, text); }
int CListBox::DeleteString(UINT index) { return DeleteStringFrom(State(), index); }
void CListBox::ResetContent() { Reset(State()); }

int CListBox::GetCount() const {
  auto* s = State();
  return s ? static_cast<int>(s->strings.size()) : LB_ERR;
}

int CListBox::GetCurSel() const {
  auto* s = State();
  return s ? s->curSel : LB_ERR;
}

int CListBox::SetCurSel(int index) { return SetSel(State(), index); }

int CListBox::GetText(int index, CString& text) const {
  auto* s = State();
  if (!ValidIndex(s, index)) return LB_ERR;
  text = CString(s->strings[static_cast<size_t>(index)]);
  return text.GetLength();
}

int CListBox::SetItemData(int index, DWORD_PTR data) {
  auto* s = State();
  if (!ValidIndex(s, index)) return LB_ERR;
  s->stringData[static_cast<size_t>(index)] = data;
  return 0;
}

DWORD_PTR CListBox::GetItemData(int index) const {
  auto* s = State();
  return ValidIndex(s, index) ? s->stringData[static_cast<size_t>(index)] : static_cast<DWORD_PTR>(LB_ERR);
}

// CHeaderCtrl

int CHeaderCtrl::GetItemCount() const {
  auto* s = State();
  // The columns belong to the parent list, so the count is read from its state and not from the
  // header's own.
  auto* list = s ? pf::GetWindowState(s->parent) : nullptr;
  return list ? static_cast<int>(list->columns.size()) : -1;
}

// CListCtrl

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
  auto* s = State();
  if (!s) return 0;
  DWORD old = s->listExStyle;
  s->listExStyle = exStyle;
  // Existing rows get state image 1, unchecked, when check boxes are switched on; InsertItem does
  // the same for later rows. This writes the state directly and sends no notification.
  if ((exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
    for (auto& item : s->items)
      if (!(item.state & LVIS_STATEIMAGEMASK)) item.state |= INDEXTOSTATEIMAGEMASK(1);
  s->dirty = true;
  return old;
}

DWORD CListCtrl::GetExtendedStyle() const {
  auto* s = State();
  return s ? s->listExStyle : 0;
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  auto* s = State();
  return s ? static_cast<CHeaderCtrl*>(CWnd::FromHandle(s->header)) : nullptr;
}

int CListCtrl::InsertColumn(int column, LPCWSTR heading, int format, int width, int) {
  auto* s = State();
  if (!s || column < 0) return -1;
  size_t at = std::min(static_cast<size_t>(column), s->columns.size());
  pf::ListColumn c;
  c.text = heading ? heading : L"";
  c.format = format;
  c.width = width < 0 ? TextWidth(c.text) : width;
  s->columns.insert(s->columns.begin() + static_cast<std::ptrdiff_t>(at), c);
  s->dirty = true;
  return static_cast<int>(at);
}

BOOL CListCtrl::DeleteColumn(int column) {
  auto* s = State();
  if (!s || column < 0 || column >= static_cast<int>(s->columns.size())) return FALSE;
  s->columns.erase(s->columns.begin() + column);
  for (auto& item : s->items)
    if (column > 0 && column < static_cast<int>(item.texts.size())) item.texts.erase(item.texts.begin() + column);
  s->dirty = true;
  return TRUE;
}

// LVSCW_AUTOSIZE_USEHEADER fits the heading and lets the last column take what is left;
// LVSCW_AUTOSIZE fits the cells and uses the heading only if they give no width. Both are
// negative, so they must be tested before the value is clamped to 0.
BOOL CListCtrl::SetColumnWidth(int column, int width) {
  auto* s = State();
  if (!s || column < 0 || column >= static_cast<int>(s->columns.size())) return FALSE;
  auto& c = s->columns[static_cast<size_t>(column)];
  if (width == LVSCW_AUTOSIZE_USEHEADER) {
    width = TextWidth(c.text);
    if (column == static_cast<int>(s->columns.size()) - 1) {
      // The last column takes the rest of the client width.
      int others = 0;
      for (int i = 0; i < column; ++i) others += s->columns[static_cast<size_t>(i)].width;
      width = std::max(width, ClientWidth(*s) - others);
    }
  } else if (width == LVSCW_AUTOSIZE) {
    width = 0;
    for (const auto& item : s->items)
      if (column < static_cast<int>(item.texts.size()))
        width = std::max(width, TextWidth(item.texts[static_cast<size_t>(column)]));
    if (width == 0) width = TextWidth(c.text);
    if (column == 0 && (s->listExStyle & LVS_EX_CHECKBOXES)) width += pf::kStateImageRoom;
  }
  c.width = std::max(width, 0);
  s->dirty = true;
  return TRUE;
}

int CListCtrl::GetColumnWidth(int column) const {
  auto* s = State();
  if (!s || column < 0 || column >= static_cast<int>(s->columns.size())) return 0;
  return s->columns[static_cast<size_t>(column)].width;
}

int CListCtrl::InsertItem(int item, LPCWSTR text) { return InsertItem(LVIF_TEXT, item, text, 0, 0, 0, 0); }

// mask says which arguments count; the image argument has no name and is ignored. An item past the
// end is appended, and the row starts with one empty cell per column, at least one so that
// texts[0] exists.
int CListCtrl::InsertItem(UINT mask, int item, LPCWSTR text, UINT state, UINT stateMask, int, LPARAM param) {
  auto* s = State();
  if (!s || item < 0) return -1;
  size_t at = std::min(static_cast<size_t>(item), s->items.size());
  pf::ListItem row;
  row.texts.assign(std::max<size_t>(s->columns.size(), 1), L"");
  if (mask & LVIF_TEXT) row.texts[0] = text ? text : L"";
  if (mask & LVIF_STATE) row.state = state & stateMask;
  if (mask & LVIF_PARAM) row.data = static_cast<DWORD_PTR>(param);
  if ((s->listExStyle & LVS_EX_CHECKBOXES) && !(row.state & LVIS_STATEIMAGEMASK)) row.state |= INDEXTOSTATEIMAGEMASK(1);
  s->items.insert(s->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
  // Remembers a row only if it went in at the end: the sixth row put at index 5 gives 5, an insert
  // further up gives -1. EnsureVisible uses this to recognise a list being filled.
  s->lastAppended = at + 1 == s->items.size() ? static_cast<int>(at) : -1;
  UpdateListScroll(m_hWnd);
  return static_cast<int>(at);
}

// Column 0 is accepted even in a list without columns, since InsertItem gives rows a first cell. A
// cell missing because its column came later is created here. Equal text leaves the dirty mark
// alone.
BOOL CListCtrl::SetItemText(int item, int subItem, LPCWSTR text) {
  auto* s = State();
  if (!ValidRow(s, item) || subItem < 0 || (subItem > 0 && subItem >= static_cast<int>(s->columns.size()))) return FALSE;
  auto& texts = s->items[static_cast<size_t>(item)].texts;
  if (subItem >= static_cast<int>(texts.size())) texts.resize(static_cast<size_t>(subItem) + 1);
  std::wstring& cell = texts[static_cast<size_t>(subItem)];
  if (cell != (text ? text : L"")) {
    cell = text ? text : L"";
    s->dirty = true;
  }
  return TRUE;
}

CString CListCtrl::GetItemText(int item, int subItem) const {
  auto* s = State();
  if (!ValidRow(s, item) || subItem < 0) return CString();
  const auto& texts = s->items[static_cast<size_t>(item)].texts;
  return subItem < static_cast<int>(texts.size()) ? CString(texts[static_cast<size_t>(subItem)]) : CString();
}

BOOL CListCtrl::DeleteItem(int item) {
  auto* s = State();
  if (!ValidRow(s, item)) return FALSE;
  s->items.erase(s->items.begin() + item);
  s->topIndex = std::clamp(s->topIndex, 0, std::max(static_cast<int>(s->items.size()) - 1, 0));
  s->lastAppended = -1;
  UpdateListScroll(m_hWnd);
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  auto* s = State();
  if (!s) return FALSE;
  s->items.clear();
  s->topIndex = 0;
  s->lastAppended = -1;
  UpdateListScroll(m_hWnd);
  return TRUE;
}

int CListCtrl::GetItemCount() const {
  auto* s = State();
  return s ? static_cast<int>(s->items.size()) : 0;
}

// Goes through ChangeListItemState, so the parent is asked and told. State image 2 is checked and
// 1 unchecked. TRUE means the row exists, not that the parent agreed.
BOOL CListCtrl::SetCheck(int item, BOOL check) {
  if (!ValidRow(State(), item)) return FALSE;
  pf::detail::ChangeListItemState(m_hWnd, item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
  return TRUE;
}

BOOL CListCtrl::GetCheck(int item) const {
  auto* s = State();
  return s && s->IsChecked(item);
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  auto* s = State();
  if (!ValidRow(s, item)) return FALSE;
  s->items[static_cast<size_t>(item)].data = data;
  return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
  auto* s = State();
  return ValidRow(s, item) ? s->items[static_cast<size_t>(item)].data : 0;
}

// Item -1 means all rows, and the result is then TRUE whatever the parent answers. For one row,
// the focus, and in a single-selection list the selection too, is taken from the other rows before
// it is given to this one.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  auto* s = State();
  if (!s) return FALSE;
  if (item == -1) {
    for (int i = 0; i < GetItemCount(); ++i) pf::detail::ChangeListItemState(m_hWnd, i, state, mask);
    return TRUE;
  }
  if (!ValidRow(s, item)) return FALSE;
  // One item has the focus; a single-selection list has one selected item.
  UINT exclusive = (state & mask) & LVIS_FOCUSED;
  // Only bits being switched on count: with state 0, exclusive stays 0 and clearing one row leaves
  // the others alone.
  if (s->style & LVS_SINGLESEL) exclusive |= (state & mask) & LVIS_SELECTED;
  if (exclusive)
    for (int i = 0; i < GetItemCount(); ++i)
      if (i != item) pf::detail::ChangeListItemState(m_hWnd, i, 0, exclusive);
  return pf::detail::ChangeListItemState(m_hWnd, item, state, mask);
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
  auto* s = State();
  return ValidRow(s, item) ? (s->items[static_cast<size_t>(item)].state & mask) : 0;
}

// Searches after start, so -1 includes row 0. A row must have all the wanted bits; with neither
// flag given the next row matches whatever its state.
int CListCtrl::GetNextItem(int start, int flags) const {
  auto* s = State();
  if (!s) return -1;
  UINT want = 0;
  if (flags & LVNI_SELECTED) want |= LVIS_SELECTED;
  if (flags & LVNI_FOCUSED) want |= LVIS_FOCUSED;
  for (int i = std::max(start + 1, 0); i < static_cast<int>(s->items.size()); ++i)
    if ((s->items[static_cast<size_t>(i)].state & want) == want) return i;
  return -1;
}

// The position is the row index plus 1, so that row 0 does not become null, which means no
// selection.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  int i = GetNextItem(-1, LVNI_SELECTED);
  return i < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(i) + 1);
}

// Returns the row held in pos and moves pos to the next selected row: with rows 2 and 5 selected,
// pos 3 returns 2 and becomes 6. A position is an index, so inserting or deleting rows during the
// walk shifts what it points to.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  int i = static_cast<int>(reinterpret_cast<uintptr_t>(pos)) - 1;
  int next = GetNextItem(i, LVNI_SELECTED);
  pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(next) + 1);
  return i;
}

int CListCtrl::GetSelectedCount() const {
  int n = 0;
  for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) ++n;
  return n;
}

int CListCtrl::GetSelectionMark() const { return GetNextItem(-1, LVNI_FOCUSED); }

// Scrolls as little as needed: with 10 rows per page and row 0 on top, asking for row 14 sets
// topIndex to 14 - 10 + 1 = 5. The second argument is ignored.
BOOL CListCtrl::EnsureVisible(int item, BOOL) {
  auto* s = State();
  if (!ValidRow(s, item)) return FALSE;
  // A list being filled row by row keeps its first rows in view: the user reads it from the top.
  if (item == s->lastAppended && item + 1 == static_cast<int>(s->items.size())) return TRUE;
  const int perPage = std::max(GetCountPerPage(), 1);
  const int top = pf::FirstRowInView(m_hWnd);
  const int was = s->topIndex;
  if (item < top) s->topIndex = item;
  else if (item >= top + perPage) s->topIndex = item - perPage + 1;
  else s->topIndex = top;
  if (s->topIndex != was) s->dirty = true;
  return TRUE;
}

int CListCtrl::GetTopIndex() const { return pf::FirstRowInView(m_hWnd); }

int CListCtrl::GetCountPerPage() const {
  auto* s = State();
  return s ? std::max(RowsArea(*s) / kRowHeight, 0) : 0;
}

// CTabCtrl

LONG CTabCtrl::InsertItem(UINT mask, int item, LPCWSTR text, int, LPARAM param) {
  auto* s = State();
  if (!s || item < 0) return -1;
  size_t at = std::min(static_cast<size_t>(item), s->tabs.size());
  pf::TabItem tab;
  if (mask & TCIF_TEXT) tab.text = text ? text : L"";
  if (mask & TCIF_PARAM) tab.param = param;
  s->tabs.insert(s->tabs.begin() + static_cast<std::ptrdiff_t>(at), tab);
  // With nothing selected, an insert selects tab 0. Otherwise a tab put at or before the selected
  // one pushes the selection along, so the same tab stays selected.
  if (s->curSel < 0)
    s->curSel = 0;
  else if (s->curSel >= static_cast<int>(at) && s->tabs.size() > 1)
    ++s->curSel;
  s->dirty = true;
  return static_cast<LONG>(at);
}

LONG CTabCtrl::InsertItem(int item, LPCWSTR text) { return InsertItem(TCIF_TEXT, item, text, 0, 0); }

LONG CTabCtrl::InsertItem(int item, TCITEM* tab) {
  if (!tab) return -1;
  return InsertItem(tab->mask, item, tab->pszText, tab->iImage, tab->lParam);
}

BOOL CTabCtrl::DeleteItem(int item) {
  auto* s = State();
  if (!s || item < 0 || item >= static_cast<int>(s->tabs.size())) return FALSE;
  s->tabs.erase(s->tabs.begin() + item);
  // Deleting the selected tab selects no neighbour; that is left to the caller or to the next
  // insert.
  if (s->curSel == item)
    s->curSel = -1;
  else if (s->curSel > item)
    --s->curSel;
  s->dirty = true;
  return TRUE;
}

BOOL CTabCtrl::DeleteAllItems() {
  auto* s = State();
  if (!s) return FALSE;
  s->tabs.clear();
  s->curSel = -1;
  s->dirty = true;
  return TRUE;
}

int CTabCtrl::GetCurSel() const {
  auto* s = State();
  return s ? s->curSel : -1;
}

// Returns the previous selection, so -1 can mean a bad index or that nothing was selected before.
// No notification is sent.
int CTabCtrl::SetCurSel(int item) {
  auto* s = State();
  if (!s || item < 0 || item >= static_cast<int>(s->tabs.size())) return -1;
  int old = s->curSel;
  s->curSel = item;
  if (item != old) s->dirty = true;
  return old;
}

// The caller sets mask, and for text also pszText and cchTextMax. The text is cut to leave room
// for the terminator: cchTextMax 5 turns General into Gene.
BOOL CTabCtrl::GetItem(int item, TCITEM* tab) const {
  auto* s = State();
  if (!s || !tab || item < 0 || item >= static_cast<int>(s->tabs.size())) return FALSE;
  const auto& t = s->tabs[static_cast<size_t>(item)];
  if (tab->mask & TCIF_PARAM) tab->lParam = t.param;
  if ((tab->mask & TCIF_TEXT) && tab->pszText && tab->cchTextMax > 0) {
    size_t n = std::min(t.text.size(), static_cast<size_t>(tab->cchTextMax - 1));
    std::copy_n(t.text.begin(), n, tab->pszText);
    tab->pszText[n] = L'\0';
  }
  return TRUE;
}

BOOL CTabCtrl::SetItem(int item, TCITEM* tab) {
  auto* s = State();
  if (!s || !tab || item < 0 || item >= static_cast<int>(s->tabs.size())) return FALSE;
  auto& t = s->tabs[static_cast<size_t>(item)];
  if (tab->mask & TCIF_PARAM) t.param = tab->lParam;
  if (tab->mask & TCIF_TEXT) t.text = tab->pszText ? tab->pszText : L"";
  s->dirty = true;
  return TRUE;
}

int CTabCtrl::GetItemCount() const {
  auto* s = State();
  return s ? static_cast<int>(s->tabs.size()) : 0;
}

// With larger FALSE the rectangle shrinks to the area below the tabs: 0, 0, 200, 100 becomes 2,
// 26, 198, 98. With larger TRUE the sign flips and the same steps undo it exactly.
void CTabCtrl::AdjustRect(BOOL larger, LPRECT rect) {
  if (!rect) return;
  const int d = larger ? -1 : 1;
  rect->left += 2 * d;
  rect->right -= 2 * d;
  rect->top += 26 * d;
  rect->bottom -= 2 * d;
}

// CTreeCtrl

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, HTREEITEM parent, HTREEITEM after) {
  auto* s = State();
  if (!s) return nullptr;
  if (parent == TVI_ROOT) parent = nullptr;
  // The parent is checked before an item is made, so SiblingsOf below cannot return null and no
  // item points to a missing parent.
  if (parent && !FindTree(s, parent)) return nullptr;
  pf::TreeItem item;
  // One counter serves all trees and only goes up, so the handle of a deleted item is not given to
  // a new one and lookups with it fail.
  item.handle = reinterpret_cast<HTREEITEM>(g_nextTreeItem++);
  item.parent = parent;
  item.text = text ? text : L"";
  HTREEITEM h = item.handle;
  s->treeItems.push_back(std::move(item));
  // Must follow push_back: the result can point into the parent's entry, and push_back may move
  // the entries of treeItems.
  auto* siblings = SiblingsOf(s, parent);
  if (after == TVI_FIRST) {
    siblings->insert(siblings->begin(), h);
  } else {
    // An after value that is not among the siblings, TVI_LAST included, appends.
    auto it = std::find(siblings->begin(), siblings->end(), after);
    siblings->insert(it == siblings->end() ? siblings->end() : it + 1, h);
  }
  s->dirty = true;
  return h;
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
  auto* s = State();
  if (!s) return FALSE;
  if (item == TVI_ROOT || item == nullptr) return DeleteAllItems();
  auto* t = FindTree(s, item);
  if (!t) return FALSE;
  auto* siblings = SiblingsOf(s, t->parent);
  // Unlinked before EraseTree, because siblings may point into a treeItems entry that the erasing
  // moves.
  siblings->erase(std::remove(siblings->begin(), siblings->end(), item), siblings->end());
  EraseTree(s, item);
  s->dirty = true;
  return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
  auto* s = State();
  if (!s) return FALSE;
  s->treeItems.clear();
  s->treeRoots.clear();
  s->treeSelection = nullptr;
  s->topIndex = 0;
  s->dirty = true;
  return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
  auto* t = FindTree(State(), item);
  if (!t) return FALSE;
  const bool was = t->expanded;
  if (code == TVE_EXPAND)
    t->expanded = true;
  else if (code == TVE_COLLAPSE)
    t->expanded = false;
  else if (code == TVE_TOGGLE)
    t->expanded = !t->expanded;
  if (t->expanded != was) State()->dirty = true;
  return TRUE;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
  auto* s = State();
  return s ? s->treeSelection : nullptr;
}

// Null clears the selection. Selecting the current item succeeds without asking the parent;
// otherwise the parent gets TVN_SELCHANGING, where a nonzero answer refuses, and TVN_SELCHANGED
// once the change is stored.
BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
  auto* s = State();
  if (!s || (item && !FindTree(s, item))) return FALSE;
  if (s->treeSelection == item) return TRUE;
  NMTREEVIEW nm;
  nm.action = TVC_UNKNOWN;
  nm.itemOld.hItem = s->treeSelection;
  nm.itemNew.hItem = item;
  nm.itemOld.mask = nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM;
  if (auto* o = FindTree(s, s->treeSelection)) nm.itemOld.lParam = static_cast<LPARAM>(o->data);
  if (auto* n = FindTree(s, item)) nm.itemNew.lParam = static_cast<LPARAM>(n->data);
  if (pf::NotifyParent(m_hWnd, TVN_SELCHANGING, &nm.hdr) != 0) return FALSE;
  s = State();
  if (!s || (item && !FindTree(s, item))) return FALSE;
  s->treeSelection = item;
  // Expands all ancestors so that the selected item is not hidden in a collapsed branch. The chain
  // can be followed unchecked because items are deleted together with their subtree.
  for (HTREEITEM p = item ? FindTree(s, item)->parent : nullptr; p; p = FindTree(s, p)->parent)
    FindTree(s, p)->expanded = true;
  s->dirty = true;
  NMTREEVIEW done = nm;
  pf::NotifyParent(m_hWnd, TVN_SELCHANGED, &done.hdr);
  return TRUE;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
  auto* t = FindTree(State(), item);
  return t ? t->parent : nullptr;
}

// Null and TVI_ROOT both stand for the invisible root, whose first child is the first top-level
// item; GetRootItem relies on this.
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
  auto* s = State();
  if (!s) return nullptr;
  if (item == TVI_ROOT || item == nullptr) return s->treeRoots.empty() ? nullptr : s->treeRoots.front();
  auto* t = FindTree(s, item);
  return t && !t->children.empty() ? t->children.front() : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
  auto* s = State();
  auto* t = FindTree(s, item);
  if (!t) return nullptr;
  auto* siblings = SiblingsOf(s, t->parent);
  auto it = std::find(siblings->begin(), siblings->end(), item);
  return (it == siblings->end() || it + 1 == siblings->end()) ? nullptr : *(it + 1);
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const {
  auto* s = State();
  auto* t = FindTree(s, item);
  if (!t) return nullptr;
  auto* siblings = SiblingsOf(s, t->parent);
  auto it = std::find(siblings->begin(), siblings->end(), item);
  return (it == siblings->begin() || it == siblings->end()) ? nullptr : *(it - 1);
}

HTREEITEM CTreeCtrl::GetRootItem() const { return GetChildItem(TVI_ROOT); }

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const {
  switch (code) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(item);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(item);
    case TVGN_PARENT: return GetParentItem(item);
    case TVGN_CHILD: return GetChildItem(item);
    case TVGN_CARET: return GetSelectedItem();
    default: return nullptr;
  }
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
  auto* t = FindTree(State(), item);
  return t ? CString(t->text) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCWSTR text) {
  auto* t = FindTree(State(), item);
  if (!t) return FALSE;
  if (t->text == (text ? text : L"")) return TRUE;
  t->text = text ? text : L"";
  State()->dirty = true;
  return TRUE;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  auto* t = FindTree(State(), item);
  if (!t) return FALSE;
  t->data = data;
  return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  auto* t = FindTree(State(), item);
  return t ? t->data : 0;
}

UINT CTreeCtrl::GetCount() const {
  auto* s = State();
  return s ? static_cast<UINT>(s->treeItems.size()) : 0;
}

// CDateTimeCtrl

BOOL CDateTimeCtrl::SetFormat(LPCWSTR format) {
  auto* s = State();
  if (!s) return FALSE;
  s->timeFormat = format ? format : L"";
  s->dirty = true;
  return TRUE;
}

DWORD CDateTimeCtrl::GetTime(CTime& time) const {
  auto* s = State();
  if (!s) return GDT_NONE;
  // CTime holds whole seconds, so the milliseconds are lost here; the SYSTEMTIME overload returns
  // them.
  time = CTime(s->time);
  return GDT_VALID;
}

DWORD CDateTimeCtrl::GetTime(LPSYSTEMTIME time) const {
  auto* s = State();
  if (!s || !time) return GDT_NONE;
  *time = s->time;
  return GDT_VALID;
}

// Goes through the SYSTEMTIME overload for its check, so a year outside 1601 to 9999 is refused
// and the old time stays.
BOOL CDateTimeCtrl::SetTime(const CTime& time) {
  SYSTEMTIME st{};
  time.GetAsSystemTime(st);
  return SetTime(&st);
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* time) {
  auto* s = State();
  if (!s || !time || !pf::IsValidSystemTime(*time)) return FALSE;
  s->time = *time;
  s->dirty = true;
  return TRUE;
}
