// The controls: thin objects over the window tree, whose state lives in the window's WindowState.
#pragma once
#include "mfc/CTime.h"
#include "mfc/Collections.h"
#include "mfc/Wnd.h"

using LPSYSTEMTIME = SYSTEMTIME*;


class CButton : public CWnd {
 public:
  int GetCheck() const;
  void SetCheck(int check);
  UINT GetButtonStyle() const { return GetStyle() & BS_TYPEMASK; }
};

class CStatic : public CWnd {};

class CEdit : public CWnd {
 public:
  void SetLimitText(UINT max);
  void LimitText(int max = 0) { SetLimitText(static_cast<UINT>(max)); }
  UINT GetLimitText() const;
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  // Selects from start to end (-1: the end of the text); a start of -1 drops the selection.
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void GetSel(int& start, int& end) const;
  void ReplaceSel(LPCWSTR text, BOOL canUndo = FALSE);
};

class CComboBox : public CWnd {
 public:
  int AddString(LPCWSTR text);
  int InsertString(int index, LPCWSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);  // no notification, as a program's own change
  int GetLBText(int index, CString& text) const;
  int GetLBTextLen(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  int FindStringExact(int start, LPCWSTR text) const;
};

class CListBox : public CWnd {
 public:
  int AddString(LPCWSTR text);
  int InsertString(int index, LPCWSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetText(int index, CString& text) const;
  int SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
};

class CHeaderCtrl : public CWnd {
 public:
  int GetItemCount() const;
};

// Report view. Rows are a fixed 19 pixels under a 24-pixel header; a list whose rows do not fit shows WS_VSCROLL.
class CListCtrl : public CWnd {
 public:
  static constexpr int kHeaderHeight = pf::kListHeaderHeight;
  static constexpr int kRowHeight = pf::kListRowHeight;

  DWORD SetExtendedStyle(DWORD exStyle);
  DWORD GetExtendedStyle() const;
  CHeaderCtrl* GetHeaderCtrl() const;
  int InsertColumn(int column, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int column);
  BOOL SetColumnWidth(int column, int width);
  int GetColumnWidth(int column) const;
  int InsertItem(int item, LPCWSTR text);
  int InsertItem(UINT mask, int item, LPCWSTR text, UINT state, UINT stateMask, int image, LPARAM param);
  BOOL SetItemText(int item, int subItem, LPCWSTR text);
  CString GetItemText(int item, int subItem) const;
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  // Check marks go through LVN_ITEMCHANGING (a non-zero answer refuses) and LVN_ITEMCHANGED.
  BOOL SetCheck(int item, BOOL check = TRUE);
  BOOL GetCheck(int item) const;
  BOOL SetItemData(int item, DWORD_PTR data);
  DWORD_PTR GetItemData(int item) const;
  BOOL SetItemState(int item, UINT state, UINT mask);
  UINT GetItemState(int item, UINT mask) const;
  int GetNextItem(int start, int flags) const;
  POSITION GetFirstSelectedItemPosition() const;
  int GetNextSelectedItem(POSITION& pos) const;
  int GetSelectedCount() const;
  int GetSelectionMark() const;
  BOOL EnsureVisible(int item, BOOL partialOK);
  int GetTopIndex() const;
  int GetCountPerPage() const;
};

class CTabCtrl : public CWnd {
 public:
  LONG InsertItem(UINT mask, int item, LPCWSTR text, int image, LPARAM param);
  LONG InsertItem(int item, LPCWSTR text);
  LONG InsertItem(int item, TCITEM* tab);
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  int GetCurSel() const;
  int SetCurSel(int item);  // no notification, as a program's own change
  BOOL GetItem(int item, TCITEM* tab) const;
  BOOL SetItem(int item, TCITEM* tab);
  int GetItemCount() const;
  // The display area of a tab control, in its client coordinates (below a 24-pixel strip of tabs).
  void AdjustRect(BOOL larger, LPRECT rect);
};

class CTreeCtrl : public CWnd {
 public:
  HTREEITEM InsertItem(LPCWSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  BOOL DeleteItem(HTREEITEM item);
  BOOL DeleteAllItems();
  BOOL Expand(HTREEITEM item, UINT code);
  HTREEITEM GetSelectedItem() const;
  // Selects through TVN_SELCHANGING (non-zero refuses) and TVN_SELCHANGED.
  BOOL SelectItem(HTREEITEM item);
  HTREEITEM GetParentItem(HTREEITEM item) const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
  HTREEITEM GetRootItem() const;
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
  BOOL ItemHasChildren(HTREEITEM item) const;
  CString GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, LPCWSTR text);
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  DWORD_PTR GetItemData(HTREEITEM item) const;
  UINT GetCount() const;
};

class CDateTimeCtrl : public CWnd {
 public:
  BOOL SetFormat(LPCWSTR format);
  DWORD GetTime(CTime& time) const;
  DWORD GetTime(LPSYSTEMTIME time) const;
  // A date the picker cannot show is refused and the current one kept.
  BOOL SetTime(const CTime& time);
  BOOL SetTime(const SYSTEMTIME* time);
};

