// CWnd: one window of the tree seen as an object, with the members dialog code calls; and the small CDC handlers get.
#pragma once
#include "mfc/CString.h"
#include "mfc/MessageMap.h"
#include "mfc/WindowTree.h"

class CDataExchange;
class CMenu;

// The drawing context handed to paint and colour handlers; it records what the handler chose.
class CDC {
 public:
  CDC() = default;
  virtual ~CDC() = default;
  COLORREF SetTextColor(COLORREF c);
  COLORREF SetBkColor(COLORREF c);
  int SetBkMode(int mode);
  BOOL DrawIcon(int x, int y, HICON icon);
  HDC GetSafeHdc() { return this; }
  static CDC* FromHandle(HDC dc) { return dc; }

  COLORREF m_textColor = 0x000000;
  COLORREF m_bkColor = 0xFFFFFF;
  int m_bkMode = OPAQUE;
  bool m_textColorSet = false;
  bool m_bkColorSet = false;
};

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
};

class CWnd {
 public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return GetSafeHwnd(); }
  static CWnd* FromHandle(HWND hwnd);
  // The object attached to the handle (nullptr when only a layer wrapper serves it).
  static CWnd* FromHandlePermanent(HWND hwnd);
  // Messages to the handle now come to this object (DDX_Control, SubclassDlgItem).
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();
  BOOL Attach(HWND hwnd) { return SubclassWindow(hwnd); }
  HWND Detach() { return UnsubclassWindow(); }

  // A child window of a kind of the layer (controls made outside a template).
  BOOL CreateControl(pf::WndClass kind, LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  virtual BOOL DestroyWindow();

  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int id);
  CWnd* GetParent() const;
  CWnd* SetParent(CWnd* newParent);
  CWnd* GetWindow(UINT relation) const;
  CWnd* GetNextWindow(UINT relation = GW_HWNDNEXT) const;
  CWnd* GetTopLevelParent() const;

  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL ShowWindow(int cmd);
  BOOL IsWindowVisible() const;
  BOOL IsIconic() const;
  void SetWindowText(LPCWSTR text);
  void GetWindowText(CString& text) const;
  int GetWindowText(LPWSTR buffer, int maxCount) const;
  int GetWindowTextLength() const;
  void SetDlgItemText(int id, LPCWSTR text);
  int GetDlgItemText(int id, CString& text) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  CWnd* SetFocus();
  static CWnd* GetFocus();

  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void GetWindowRect(LPRECT rect) const;  // screen coordinates
  void GetClientRect(LPRECT rect) const;
  void ScreenToClient(LPPOINT point) const;
  void ScreenToClient(LPRECT rect) const;
  void ClientToScreen(LPPOINT point) const;
  void ClientToScreen(LPRECT rect) const;
  void CenterWindow(CWnd* alternateOwner = nullptr);

  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

  HICON SetIcon(HICON icon, BOOL bigIcon);
  HICON GetIcon(BOOL bigIcon) const;
  BOOL SetMenu(CMenu* menu);
  CMenu* GetMenu() const;
  CMenu* GetSystemMenu(BOOL revert) const;
  void DrawMenuBar();

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  BOOL RedrawWindow(LPCRECT rect = nullptr, void* region = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  void UpdateWindow();
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* timerProc = nullptr);
  BOOL KillTimer(UINT_PTR id);

  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx);

  // Message handling: WindowProc gives the message to the message map, else to the default of the window's class.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A control sees its own WM_COMMAND / WM_NOTIFY before its parent; TRUE stops the parent's handling.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Input aimed at this window or a descendant, before dispatch; TRUE swallows it.
  virtual BOOL PreTranslateMessage(MSG* msg);
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Default processing of the message being handled.
  LRESULT Default();
  virtual void PostNcDestroy() {}

  static const pf::MessageMap* GetThisMessageMap();
  virtual const pf::MessageMap* GetMessageMap() const;

  // Default handlers the message-map macros call by name; derived classes hide them.
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);

 protected:
  // The window's state in the tree (nullptr when there is no window).
  pf::WindowState* State() const;
};

// Free forms of the window calls.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageW(hwnd, message, wParam, lParam);
}
inline BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessageW(hwnd, message, wParam, lParam);
}
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL DestroyWindow(HWND hwnd);
HWND GetDlgItem(HWND parent, int id);
HWND GetParent(HWND hwnd);
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
int GetSystemMetrics(int index);

namespace pf {

// Pre-translates (walking up from the target to its top-level window) and dispatches one message, as a loop does.
void ProcessMessage(MSG& msg);
// Processes every waiting message, timers that are due included.
void PumpWindowMessages();
// Sends WM_COMMAND with a notification code from a control to its parent.
LRESULT NotifyParentCommand(HWND control, UINT code);
// Sends WM_NOTIFY from a control to its parent; hdr's hwndFrom, idFrom and code are filled in.
LRESULT NotifyParent(HWND control, UINT code, NMHDR* hdr);
// The visible modal dialog on top, or nullptr.
HWND ActiveModalWindow();
// Destroys every window (tests, between cases).
void DestroyAllWindows();

}  // namespace pf
