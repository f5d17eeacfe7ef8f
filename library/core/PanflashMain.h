// CPanflashMain: the library's main window, dialog 1000 over the host's placeholder: device tabs and the top bar.
#pragma once
#include "ICardflash.h"
#include "mfc/Controls.h"
#include "mfc/Dialog.h"

enum EConnectionMode : BYTE { CONNECTION_SENDERCARD = 0, CONNECTION_NETCARD = 1, CONNECTION_PLAYBOX = 2 };

class CPanflashMain : public CDialog {
 public:
  explicit CPanflashMain(CWnd* parent = nullptr);
  ~CPanflashMain() override;

  void SetCallbacker(ICardflashCallbacker* callbacker) { m_pCallbacker = callbacker; }
  ICardflashCallbacker* GetCallbacker() const { return m_pCallbacker; }
  EConnectionMode GetConnectionMode() const { return m_eMode; }

  BOOL OnInitDialog() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // The host's connection mode changed: the host is told what the window now works in, the tabs go back in place.
  void OnModeChanged();
  // Moves the window to the host's placeholder rectangle and fits the tab control into it.
  void Relayout(int left, int top, int right, int bottom);
  // Opens a pack for viewing in the pack builder (the builder is not part of the library yet).
  void ViewPackFile(int mode);

  afx_msg void OnTcnSelchangingTab(NMHDR* hdr, LRESULT* result);

  // 1 idle, 0 while a page works; the host and the pages read it.
  int m_bIdle = 1;

  DECLARE_MESSAGE_MAP()

 private:
  void ReadConnectionMode();
  void BuildTabs();
  void UpdateTopBar();
  void ShowControl(int id, bool show);

  ICardflashCallbacker* m_pCallbacker = nullptr;
  EConnectionMode m_eMode = CONNECTION_SENDERCARD;
  CTabCtrl m_TabCtrl;
  RECT m_rcTab{};  // the tab control's place in client coordinates
};
