// The receiving-card page's guard of one run: the running flag, the main window's idle flag and the buttons
// given back on every way out.
#pragma once
#include "devices/receivers/PanflashRcvTab.h"

class CPanflashRcvTab::CRunGuard {
 public:
  // running: the run changes the cards (check changes refused, buttons disabled until the end).
  CRunGuard(CPanflashRcvTab& page, bool running) : m_page(page), m_running(running) {
    IPageHost* main = page.GetMainWindow();
    m_idle = main ? main->IsIdle() : true;
    if (running) {
      m_page.EnableButtons(false);
      m_page.EnableMainControls(false);
      m_page.m_Running = 1;
    } else if (main) {
      main->SetIdle(false);
    }
  }
  ~CRunGuard() {
    if (m_running) {
      m_page.m_Running = 0;
      m_page.EnableMainControls(true);
      if (m_page.GetCardCount() > 0) {
        m_page.EnableButtons(true);
        m_page.ApplyUnsupportedLink();
        m_page.UpdateAddonControls();
      } else {
        m_page.NoCheckedButtons();
      }
    }
    if (IPageHost* main = m_page.GetMainWindow()) {
      main->SetIdle(m_idle);
      if (m_running || m_idle) m_page.EnableMainControls(m_idle);
    }
  }
  CRunGuard(const CRunGuard&) = delete;
  CRunGuard& operator=(const CRunGuard&) = delete;

 private:
  CPanflashRcvTab& m_page;
  bool m_running;
  bool m_idle;
};
