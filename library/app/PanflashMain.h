// CPanflashMain: the library's main window, dialog 1000 over the host's placeholder: device pages, top bar, detection.
#pragma once
#include "core/ICardflash.h"
#include "core/ProgressInfo.h"
#include "mfc/Controls.h"
#include "mfc/Dialog.h"
#include "pages/PageHost.h"
#include "vyxdevice/DeviceRecords.h"

#include <vector>

struct IReceiverChannel;
class CPanflashTab;
class CPanflashPlayBoxTab;
class CPanflashSenderTab;
class CPanflashRcvTab;
class CPanflashModuleTab;
class CPanflashFunCardTab;
class CPanflashFiberTab;

// Sends the card-information refresh (the reset buffer) to every receiving card behind the link; one retry after
// 10 ms when the first try fails. The result of the last try.
HRESULT SendCardInfoReset(IReceiverChannel* channel);

class CPanflashMain : public CDialog, public IProgressWatcherEx2, public IPageHost {
 public:
  explicit CPanflashMain(CWnd* parent = nullptr);
  ~CPanflashMain() override;

  void SetCallbacker(ICardflashCallbacker* callbacker) { m_pCallbacker = callbacker; }
  ICardflashCallbacker* GetCallbacker() const { return m_pCallbacker; }
  EConnectionMode GetConnectionMode() const { return m_eMode; }

  BOOL OnInitDialog() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // The host's connection mode changed: the host is told what the window now works in, the pages start over.
  void OnModeChanged();
  // Moves the window to the host's placeholder rectangle and fits the tab control and the pages into it.
  void Relayout(int left, int top, int right, int bottom);
  // Lets the user choose a .fw pack and shows it in the pack builder.
  void ViewPackFile(int mode);
  // Re-detects the devices of the current mode and resets the pages; also called by the pages after their work.
  void DetectAll() override;
  // The chosen sending device's text in the top bar; empty in network-card mode.
  CString GetCurrentSenderName() const override;
  // Index of the tab whose page is shown.
  int GetCurrentTab() const override;
  // Ports listed in the port combo ("all ports" not counted).
  int GetPortCount() const override;
  BYTE GetSenderIndex() const { return m_SenderIndex; }
  BYTE GetPortIndex() const { return m_PortIndex; }
  BYTE GetDeviceByte() const { return m_DeviceByte; }
  uint32_t GetSelectedNetDevice() const { return m_SelectedDevice; }
  // Fiber port map of the chosen sending device: {transceiver address, answered flag in the low byte}.
  const std::vector<SFiberTarget>& GetFiberPorts() const { return m_FiberPorts; }
  // Copies of the chosen sender's record made by the last detection (category 1 and category 2 links).
  const SLegacyDeviceInfo& GetLegacyRecord() const { return m_LegacyRecord; }
  const SDeviceInfo& GetProcessorRecord() const { return m_ProcessorRecord; }
  // Model text of the play box found by the last play-box detection.
  const CString& GetPlayBoxModel() const { return m_strPlayBoxModel; }

  CPanflashPlayBoxTab* GetPlayBoxTab() const { return m_pPlayBoxTab; }
  CPanflashSenderTab* GetSenderTab() const { return m_pSenderTab; }
  CPanflashRcvTab* GetRcvTab() const { return m_pRcvTab; }
  CPanflashModuleTab* GetModuleTab() const { return m_pModuleTab; }
  CPanflashFunCardTab* GetFunCardTab() const { return m_pFunCardTab; }
  CPanflashFiberTab* GetFiberTab() const { return m_pFiberTab; }

  // IPageHost: what the pages ask of the window.
  void ResetFunCardAndFiberPages() override;
  bool IsIdle() const override { return m_bIdle != 0; }
  // The top bar's device controls follow the flag: none of them talks to the devices while a page works.
  void SetIdle(bool idle) override;
  void EnableDeviceControls(bool enable) override;
  void EnableNetworkDeviceChoice(bool enable) override;
  bool SenderTypesDiffer() const override { return m_bSenderTypesDiffer != 0; }
  bool OnlyFirstSenderReachesReceivers() const override { return m_bOnlyFirstSender != 0; }
  bool NeedsSignalSource() const override { return m_bNeedSignalSource != 0; }
  bool HasOwnSignalSource() const override { return m_bOwnSignalSource != 0; }

  // IProgressWatcherEx2: while a procedure runs a step, sender detection does nothing.
  int OnStepStart(int step, int item) override;
  int OnStepProgress(int step, int item, float fraction, int reserved) override;
  int OnStepEnd(int step, int item, HRESULT result, int reserved0, int reserved1) override;
  bool IsWatcherBusy() const { return m_bWatcherBusy != 0; }

  afx_msg void OnTcnSelchangingTab(NMHDR* hdr, LRESULT* result);
  afx_msg void OnTcnSelchangeTab(NMHDR* hdr, LRESULT* result);
  afx_msg void OnBnClickedDetect();
  afx_msg void OnCbnSelchangeSender();
  afx_msg void OnCbnSelchangePort();
  afx_msg void OnCbnSelchangeIp();
  afx_msg void OnBnClickedMd5();
  afx_msg void OnTimer(UINT_PTR id);

  // 1 idle, 0 while a page works; the host and the pages read it.
  int m_bIdle = 1;
  // The cascaded sending devices differ in type; the sender and receiving-card pages refuse to work.
  int m_bSenderTypesDiffer = 0;
  // Read by the receiving-card page: only the first sending device reaches the receiving cards; an older sending
  // device of type 3 is present (some cards then need a video source); that device carries its own source.
  int m_bOnlyFirstSender = 0;
  int m_bNeedSignalSource = 0;
  int m_bOwnSignalSource = 0;

  DECLARE_MESSAGE_MAP()

 private:
  void ReadConnectionMode();
  bool CreatePages();
  void DestroyPages();
  std::vector<CPanflashTab*> Pages() const;
  void BuildTabs();
  void ShowCurrentPage();
  void PlacePages();
  void UpdateTopBar();
  void ShowTopBarControls();
  void ShowControl(int id, bool show);
  void EnableControl(int id, bool enable);

  void DetectSenders();
  void DetectPlayBoxes();
  void FillSenderList();
  void FillNetworkList();
  void FillPortCombo();
  void SendResetBuffer();
  void ShowNoSender();
  // One device: its text in the single-device field; several: one combo entry each. Both hand on the index.
  void ShowDevices(const std::vector<CString>& texts);
  void HandSenderIndex();
  void HandPort();
  bool IsFiberTab() const;

  ICardflashCallbacker* m_pCallbacker = nullptr;
  EConnectionMode m_eMode = CONNECTION_SENDERCARD;
  CTabCtrl m_TabCtrl;
  CComboBox m_SenderCombo;
  CComboBox m_PortCombo;
  CComboBox m_IpCombo;
  RECT m_rcTab{};  // the tab control's place in client coordinates

  CPanflashPlayBoxTab* m_pPlayBoxTab = nullptr;
  CPanflashSenderTab* m_pSenderTab = nullptr;
  CPanflashRcvTab* m_pRcvTab = nullptr;
  CPanflashModuleTab* m_pModuleTab = nullptr;
  CPanflashFunCardTab* m_pFunCardTab = nullptr;
  CPanflashFiberTab* m_pFiberTab = nullptr;

  BYTE m_SenderIndex = 0;
  BYTE m_PortIndex = 255;   // 255 = all ports
  BYTE m_DeviceByte = 0xFF;  // fiber transceiver address; 0xFF = every address
  uint32_t m_SelectedDevice = 0;  // network device (IPv4 as the device library gives it)
  int m_bWatcherBusy = 0;
  bool m_bSeveralDevices = false;  // the sender combo lists the devices (else the single-device field)
  bool m_bNoSender = false;        // the single-device field says that no sending device was found
  CString m_strPlayBoxModel;
  std::vector<SFiberTarget> m_FiberPorts;
  SLegacyDeviceInfo m_LegacyRecord;
  SDeviceInfo m_ProcessorRecord;
};
