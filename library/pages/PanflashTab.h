// CPanflashTab: what every page of the main window's tab control shares: the target the top bar chose (sending
// device, port, device byte), the connection mode, the host's callbacker and the way back to the main window.
#pragma once
#include "core/ICardflash.h"
#include "mfc/Controls.h"
#include "pages/PageHost.h"
#include "widgix/DisplayRatioDlg.h"

#include <initializer_list>
#include <vector>

class CPanflashTab : public CDisplayRatioDlg {
 public:
  explicit CPanflashTab(UINT templateId) : CDisplayRatioDlg(templateId, nullptr) {}

  void SetCallbacker(ICardflashCallbacker* callbacker) { m_pCallbacker = callbacker; }
  ICardflashCallbacker* GetCallbacker() const { return m_pCallbacker; }
  // The sending device chosen in the top bar (index in the cascade).
  void SetSenderIndex(BYTE index) { m_SenderIndex = index; }
  BYTE GetSenderIndex() const { return m_SenderIndex; }
  // The output port chosen in the top bar; 255 = all ports.
  void SetPortIndex(BYTE port) { m_PortIndex = port; }
  BYTE GetPortIndex() const { return m_PortIndex; }
  // The device address chosen in the top bar (a fiber transceiver's); 0xFF = every address.
  void SetDeviceByte(BYTE device) { m_DeviceByte = device; }
  BYTE GetDeviceByte() const { return m_DeviceByte; }
  virtual void SetConnectionMode(EConnectionMode mode) { m_eMode = mode; }
  EConnectionMode GetConnectionMode() const { return m_eMode; }

  // The main window: the parent of the tab control the page lives in; null elsewhere.
  IPageHost* GetMainWindow() const;

  BOOL OnInitDialog() override;

  // Switches the main window's device controls (sender-card mode only; its network-device combo only with two
  // entries or more) and sets its idle flag to `enable`.
  void EnableMainControls(bool enable);

  // A page's job holds the devices (the main window is not idle): no other action may talk to them meanwhile.
  bool DevicesBusy() const;

 protected:
  // The buttons of the page that talk to the devices; while any page's job runs their clicks, and the lists'
  // right clicks and double clicks, are refused.
  void SetDeviceActions(std::initializer_list<int> ids) { m_DeviceActions.assign(ids); }
  // The page's tip line: every device action starts with it empty, so no earlier job's tip outlives a refusal.
  void SetTipLine(int id) { m_TipLine = id; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // Clears the main window's idle flag while it lives and sets it again on every way out, in every mode.
  class CIdleGuard {
   public:
    explicit CIdleGuard(CPanflashTab& page);
    ~CIdleGuard();
    CIdleGuard(const CIdleGuard&) = delete;
    CIdleGuard& operator=(const CIdleGuard&) = delete;

   private:
    CPanflashTab& m_page;
  };
  // The information message with the application's caption.
  void Message(const wchar_t* key);
  void Message(const CString& text);

  struct SColumn {
    const wchar_t* key;
    int width;  // at 96 dpi
  };
  // Replaces the list's columns by these, translated and scaled by the display ratio; the last fills the list.
  void SetColumns(CListCtrl& list, std::initializer_list<SColumn> columns);
  void EnableItem(int id, bool enable);
  void ShowItem(int id, bool show);

  ICardflashCallbacker* m_pCallbacker = nullptr;
  BYTE m_SenderIndex = 0;
  BYTE m_PortIndex = 255;
  BYTE m_DeviceByte = 0xFF;
  EConnectionMode m_eMode = CONNECTION_SENDERCARD;

 private:
  std::vector<int> m_DeviceActions;
  int m_TipLine = 0;
};
