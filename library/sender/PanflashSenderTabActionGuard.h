// The sending-device page's guard of one action: busy, idle and the buttons given back on every way out.
#pragma once
#include "sender/PanflashSenderTab.h"
#include "sender/resource.h"

// Gives back the page's busy flag and the main window's idle flag on every way out of an action, and leaves the
// buttons as the way out asks.
class CPanflashSenderTab::CActionGuard {
 public:
  enum class EButtons {
    Untouched,         // the action never changed them
    DetectOnly,        // detect enabled, the others as they are
    DetectSelectAll,   // detect and select-all enabled (no device left)
    All,               // every button enabled
  };
  explicit CActionGuard(CPanflashSenderTab& page) : m_page(page) {
    IPageHost* main = page.GetMainWindow();
    m_busy = page.m_bBusy;
    m_idle = main ? main->IsIdle() : 1;
  }
  ~CActionGuard() {
    m_page.m_bBusy = m_busy;
    m_page.SetIdle(m_idle != 0);
    switch (m_buttons) {
      case EButtons::Untouched: break;
      case EButtons::DetectOnly: m_page.EnableItem(IDC_SENDER_DETECT, true); break;
      case EButtons::DetectSelectAll:
        m_page.EnableItem(IDC_SENDER_DETECT, true);
        m_page.EnableItem(IDC_SENDER_SELECT_ALL, true);
        break;
      case EButtons::All: m_page.EnableButtons(true); break;
    }
  }
  CActionGuard(const CActionGuard&) = delete;
  CActionGuard& operator=(const CActionGuard&) = delete;
  void EndWith(EButtons buttons) { m_buttons = buttons; }

 private:
  CPanflashSenderTab& m_page;
  int m_busy;
  int m_idle;
  EButtons m_buttons = EButtons::Untouched;
};
