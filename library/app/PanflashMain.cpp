// The library's main window: device-library set-up by mode, the six pages and their tab sets, the top bar, device
// detection, the idle guard and placement.
#include "PanflashMain.h"

#include "core/DeviceLock.h"
#include "core/ErrorCodes.h"
#include "core/LibTranslate.h"
#include "core/MessagePump.h"
#include "core/SenderModel.h"
#include "core/SenderView.h"
#include "core/SharedServices.h"
#include "devices/fiber/PanflashFiberTab.h"
#include "devices/funcards/PanflashFunCardTab.h"
#include "devices/modules/PanflashModuleTab.h"
#include "devices/playbox/PanflashPlayBoxTab.h"
#include "devices/receivers/PanflashRcvTab.h"
#include "mfc/FileDialog.h"
#include "packbuilder/PackFirmware.h"
#include "pages/PageHelpers.h"
#include "resource.h"
#include "sender/PanflashSenderTab.h"
#include "vyxdevice/DeviceLibrary.h"
#include "widgix/Widgix.h"
#include "win32/Clock.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

namespace {

enum class EPage { PlayBox, Sender, Rcv, Module, FunCard, Fiber };

struct STab {
  const wchar_t* key;
  EPage page;
};

// Tab sets by connection mode, in order.
const std::vector<STab> kTabs[] = {
    /* sender card */ {{L"IDS_IDD1000_RCV", EPage::Rcv},
                       {L"IDS_IDD1000_Sender", EPage::Sender},
                       {L"IDS_IDD1000_Modlue", EPage::Module},
                       {L"IDS_IDD1000_FunCard", EPage::FunCard},
                       {L"IDS_IDD1000_Fiber", EPage::Fiber}},
    /* network card */ {{L"IDS_IDD1000_RCV", EPage::Rcv},
                        {L"IDS_IDD1000_Modlue", EPage::Module},
                        {L"IDS_IDD1000_FunCard", EPage::FunCard}},
    /* play box */ {{L"IDS_IDD1000_RCV", EPage::Rcv}, {L"IDS_IDD1000_PlayBox", EPage::PlayBox}},
};

// Port rows of the port combo by play-box model text.
struct SPlayBoxPorts {
  std::vector<const char*> models;
  bool allOnFirstTab;  // "all ports" leads the list on the first tab
  int lastPort;        // ports 1..lastPort
  bool resetsPort;     // the remembered port goes back to the first port
};
const SPlayBoxPorts kPlayBoxPorts[] = {
    {{"tulmaBix", "tulmaDax"}, false, 1, true},
    {{"tulmaMer"}, false, 2, true},
    {{"tulmaFey", "rendoNup", "rendoPov", "tulmaDaxAce", "tulmaHovAce", "tulmaGulAce", "tulmaFeyAce", "rendoMek"},
     false, 1, true},
    {{"tulmaHov", "tulmaJin"}, true, 6, false},
    {{"rendoTiv", "tulmaJin_vu"}, true, 4, false},
};
const SPlayBoxPorts kOtherPlayBox{{}, true, 2, false};

const SPlayBoxPorts& PlayBoxPortsOf(const CString& model) {
  for (const SPlayBoxPorts& row : kPlayBoxPorts)
    for (const char* m : row.models)
      if (model == CString(m)) return row;
  return kOtherPlayBox;
}

// Play boxes whose link cannot reach receiving cards. The device library spells the second one "rendoMek".
bool IsReceiverlessPlayBox(const CString& model) { return model == L"tulmaBix" || model == L"rendoMek"; }

constexpr int kMaxNetDevices = 64;
constexpr int kDeviceTextBytes = 64;
constexpr int kModelTextBytes = 16;
constexpr int kNameBytes = 256;
constexpr UINT_PTR kDetectTimer = 1;
constexpr UINT kDetectDelayMs = 100;
constexpr BYTE kAllPorts = 255;
constexpr int kMargin = 6;  // pixels between the window's edge and the tab control
constexpr uint32_t kLegacyTypeNeedingSource = 3;

CString Translate(const wchar_t* key) { return g_LibTranslate.TranslateString(key); }

CString PortText(int n) {
  CString text;
  text.Format(Translate(L"IDS_IDD1000_Port"), n);
  return text;
}

// Play boxes name their first two ports with keys of their own.
CString PlayBoxPortText(int n) {
  if (n == 1) return Translate(L"IDS_IDD1000_Port1");
  if (n == 2) return Translate(L"IDS_IDD1000_Port2");
  return PortText(n);
}

CString DottedAddress(uint32_t ipv4) {
  BYTE b[4];
  std::memcpy(b, &ipv4, 4);  // network byte order: the first byte leads
  CString text;
  text.Format(L"%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return text;
}

}  // namespace

HRESULT SendCardInfoReset(IReceiverChannel* channel) {
  if (!channel) return E_FAIL;
  auto request = std::make_unique<SCardInfoRequest>();
  std::memset(request.get(), 0, sizeof(SCardInfoRequest));
  auto prepare = [&] {
    request->bKind = 1;
    request->nCount = 1024;
  };
  prepare();
  HRESULT hr = channel->ReadCardInfo(-1, 0, request.get());
  if (FAILED(hr)) {
    Sleep(10);
    prepare();
    hr = channel->ReadCardInfo(-1, 0, request.get());
  }
  return hr;
}

namespace {

// The processor record before any detection fills it: three devices in mode 2, outputs of 1280 x 512 and
// 512 x 1280 at ratio 1, both values 255, flag bit 0 set.
SDeviceInfo DefaultProcessorRecord() {
  SDeviceInfo r;
  r.clear();
  r.set32(SDeviceInfo::kProcDeviceCount, 3);
  r.set32(SDeviceInfo::kProcMode, 2);
  r.set32(SDeviceInfo::kProcWidth1, 1280);
  r.set32(SDeviceInfo::kProcHeight1, 512);
  r.set32(SDeviceInfo::kProcWidth2, 512);
  r.set32(SDeviceInfo::kProcHeight2, 1280);
  r.set32(SDeviceInfo::kProcRatio1, std::bit_cast<uint32_t>(1.0f));
  r.set32(SDeviceInfo::kProcRatio2, std::bit_cast<uint32_t>(1.0f));
  r.set32(SDeviceInfo::kProcValue1, 255);
  r.set32(SDeviceInfo::kProcValue2, 255);
  r.set32(SDeviceInfo::kProcFlags, 1);
  return r;
}

}  // namespace

CPanflashMain::CPanflashMain(CWnd* parent)
    : CDialog(IDD_PANFLASH_MAIN, parent), m_ProcessorRecord(DefaultProcessorRecord()) {}

CPanflashMain::~CPanflashMain() { DestroyPages(); }

BEGIN_MESSAGE_MAP(CPanflashMain, CDialog)
  ON_NOTIFY(TCN_SELCHANGING, IDC_MAIN_TAB, &CPanflashMain::OnTcnSelchangingTab)
  ON_NOTIFY(TCN_SELCHANGE, IDC_MAIN_TAB, &CPanflashMain::OnTcnSelchangeTab)
  ON_BN_CLICKED(IDC_MAIN_DETECT, &CPanflashMain::OnBnClickedDetect)
  ON_CBN_SELCHANGE(IDC_MAIN_SENDER, &CPanflashMain::OnCbnSelchangeSender)
  ON_CBN_SELCHANGE(IDC_MAIN_PORT, &CPanflashMain::OnCbnSelchangePort)
  ON_CBN_SELCHANGE(IDC_MAIN_IP, &CPanflashMain::OnCbnSelchangeIp)
  ON_BN_CLICKED(IDC_MAIN_MD5, &CPanflashMain::OnBnClickedMd5)
  ON_WM_TIMER()
END_MESSAGE_MAP()

BOOL CPanflashMain::OnInitDialog() {
  CDialog::OnInitDialog();
  g_LibTranslate.TranslateDialog(this, IDD_PANFLASH_MAIN, L"Tavrek_");
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  if (manager) m_SelectedDevice = manager->GetSelectedDevice();
  m_TabCtrl.SubclassDlgItem(IDC_MAIN_TAB, this);
  m_SenderCombo.SubclassDlgItem(IDC_MAIN_SENDER, this);
  m_PortCombo.SubclassDlgItem(IDC_MAIN_PORT, this);
  m_IpCombo.SubclassDlgItem(IDC_MAIN_IP, this);
  ShowControl(IDC_MAIN_MD5, false);
  ShowControl(IDC_MAIN_MD5_RESULT, false);
  m_TabCtrl.GetWindowRect(&m_rcTab);
  ScreenToClient(&m_rcTab);
  DestroyPages();
  ReadConnectionMode();
  if (m_pCallbacker && manager) {
    switch (m_eMode) {
      case CONNECTION_PLAYBOX:
        manager->SetLinkType(0);
        manager->SetDeviceFamily(2);
        break;
      case CONNECTION_SENDERCARD:
        manager->SetLinkType(0);
        manager->SetDeviceFamily(1);
        break;
      case CONNECTION_NETCARD:
        manager->SetLinkType(3);
        break;
    }
    manager->Rescan(0);
  }
  bool created = CreatePages();
  BuildTabs();
  PlacePages();
  ShowCurrentPage();
  UpdateTopBar();
  if (m_pRcvTab) m_pRcvTab->SetConnectionMode(m_eMode);
  if (created) SetTimer(kDetectTimer, kDetectDelayMs);
  return FALSE;
}

void CPanflashMain::ReadConnectionMode() {
  if (!m_pCallbacker) return;
  if (m_pCallbacker->IsPlayBoxMode())
    m_eMode = CONNECTION_PLAYBOX;
  else if (m_pCallbacker->IsSenderCardMode())
    m_eMode = CONNECTION_SENDERCARD;
  else
    m_eMode = CONNECTION_NETCARD;
}

bool CPanflashMain::CreatePages() {
  auto create = [this]<class T>(T*& page, bool takesCallbacker) {
    page = new (std::nothrow) T;
    if (!page) return false;
    if (takesCallbacker) page->SetCallbacker(m_pCallbacker);
    page->SetConnectionMode(m_eMode);
    if (page->Create(page->GetTemplateId(), &m_TabCtrl)) return true;
    delete page;
    page = nullptr;
    return false;
  };
  // The fixed order: a failed page leaves the later ones uncreated.
  return create(m_pPlayBoxTab, false) && create(m_pSenderTab, true) && create(m_pRcvTab, true) &&
         create(m_pModuleTab, true) && create(m_pFunCardTab, true) && create(m_pFiberTab, false);
}

void CPanflashMain::DestroyPages() {
  auto destroy = [](auto*& page) {
    if (!page) return;
    if (::IsWindow(page->GetSafeHwnd())) page->DestroyWindow();
    delete page;
    page = nullptr;
  };
  destroy(m_pPlayBoxTab);
  destroy(m_pSenderTab);
  destroy(m_pRcvTab);
  destroy(m_pModuleTab);
  destroy(m_pFunCardTab);
  destroy(m_pFiberTab);
}

std::vector<CPanflashTab*> CPanflashMain::Pages() const {
  std::vector<CPanflashTab*> pages;
  for (CPanflashTab* page : std::initializer_list<CPanflashTab*>{m_pPlayBoxTab, m_pSenderTab, m_pRcvTab, m_pModuleTab,
                                                                 m_pFunCardTab, m_pFiberTab})
    if (page) pages.push_back(page);
  return pages;
}

void CPanflashMain::BuildTabs() {
  m_TabCtrl.DeleteAllItems();
  const CPanflashTab* byPage[] = {m_pPlayBoxTab, m_pSenderTab, m_pRcvTab, m_pModuleTab, m_pFunCardTab, m_pFiberTab};
  const auto& tabs = kTabs[m_eMode];
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
    auto page = reinterpret_cast<LPARAM>(byPage[static_cast<int>(tabs[i].page)]);
    m_TabCtrl.InsertItem(TCIF_TEXT | TCIF_PARAM, i, Translate(tabs[i].key), 0, page);
  }
  m_TabCtrl.SetCurSel(0);
}

void CPanflashMain::PlacePages() {
  if (!m_TabCtrl.GetSafeHwnd()) return;
  RECT area{};
  m_TabCtrl.GetClientRect(&area);
  m_TabCtrl.AdjustRect(FALSE, &area);
  for (CPanflashTab* page : Pages())
    if (page->GetSafeHwnd()) page->MoveWindow(&area, TRUE);
}

void CPanflashMain::ShowCurrentPage() {
  TCITEM item;
  item.mask = TCIF_PARAM;
  CWnd* shown = nullptr;
  int sel = m_TabCtrl.GetCurSel();
  if (sel >= 0 && m_TabCtrl.GetItem(sel, &item)) shown = reinterpret_cast<CPanflashTab*>(item.lParam);
  for (CPanflashTab* page : Pages())
    if (page->GetSafeHwnd() && page != shown) page->ShowWindow(SW_HIDE);
  if (shown && shown->GetSafeHwnd()) shown->ShowWindow(SW_SHOW);
}

int CPanflashMain::GetCurrentTab() const { return m_TabCtrl.GetSafeHwnd() ? m_TabCtrl.GetCurSel() : -1; }

bool CPanflashMain::IsFiberTab() const {
  int sel = GetCurrentTab();
  const auto& tabs = kTabs[m_eMode];
  return sel >= 0 && sel < static_cast<int>(tabs.size()) && tabs[sel].page == EPage::Fiber;
}

void CPanflashMain::ShowControl(int id, bool show) {
  if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CPanflashMain::EnableControl(int id, bool enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

void CPanflashMain::SetIdle(bool idle) {
  m_bIdle = idle ? 1 : 0;
  EnableDeviceControls(idle);
}

void CPanflashMain::EnableDeviceControls(bool enable) {
  for (int id : {IDC_MAIN_DETECT, IDC_MAIN_SENDER, IDC_MAIN_PORT}) EnableControl(id, enable);
  EnableNetworkDeviceChoice(enable);
}

void CPanflashMain::EnableNetworkDeviceChoice(bool enable) {
  if (CWnd* combo = GetDlgItem(IDC_MAIN_IP))
    combo->EnableWindow(enable && static_cast<CComboBox*>(combo)->GetCount() >= 2);
}

void CPanflashMain::ResetFunCardAndFiberPages() {
  if (m_pFiberTab) m_pFiberTab->ResetView();
  if (m_pFunCardTab) m_pFunCardTab->ResetView();
}

void CPanflashMain::UpdateTopBar() {
  if (CWnd* detect = GetDlgItem(IDC_MAIN_DETECT))
    detect->SetWindowText(Translate(m_eMode == CONNECTION_PLAYBOX ? L"IDS_IDD1000_DetectPlayBox"
                                                                   : L"IDS_IDD1000_DetectSender"));
  ShowTopBarControls();
  FillPortCombo();
}

void CPanflashMain::ShowTopBarControls() {
  bool devices = m_eMode != CONNECTION_NETCARD;
  // The second tab's page (sending devices or the play box) shows its devices itself.
  bool pageShowsDevices = GetCurrentTab() == 1;
  bool senderTab = m_eMode == CONNECTION_SENDERCARD && pageShowsDevices;
  ShowControl(IDC_MAIN_DETECT, devices);
  ShowControl(IDC_MAIN_SENDER, devices && !pageShowsDevices && m_bSeveralDevices);
  // A page that shows its devices itself has none to show without a sender: the field says so there too.
  ShowControl(IDC_MAIN_SINGLE_DEVICE, devices && (!pageShowsDevices || m_bNoSender) && !m_bSeveralDevices);
  ShowControl(IDC_MAIN_IP, m_eMode == CONNECTION_SENDERCARD && m_IpCombo.GetCount() > 0);
  ShowControl(IDC_MAIN_PORT, !senderTab);
}

void CPanflashMain::OnModeChanged() {
  if (!m_pCallbacker) return;
  switch (m_eMode) {
    case CONNECTION_PLAYBOX:
      m_pCallbacker->NotifyPlayBoxMode(1);
      m_TabCtrl.MoveWindow(&m_rcTab, TRUE);
      if (m_pPlayBoxTab) m_pPlayBoxTab->ClearView();
      break;
    case CONNECTION_SENDERCARD:
      m_pCallbacker->NotifySenderCardMode(1);
      m_TabCtrl.MoveWindow(&m_rcTab, TRUE);
      break;
    case CONNECTION_NETCARD:
      m_pCallbacker->NotifySenderCardMode(0);
      break;
  }
  PlacePages();
  if (m_pRcvTab) {
    m_pRcvTab->SetConnectionMode(m_eMode);
    m_pRcvTab->ResetView();
  }
  if (m_pModuleTab) m_pModuleTab->ClearList();
}

void CPanflashMain::Relayout(int left, int top, int right, int bottom) {
  MoveWindow(left, top, right - left, bottom - top, TRUE);
  RECT client{};
  GetClientRect(&client);
  m_rcTab.left = kMargin;
  m_rcTab.right = std::max<LONG>(m_rcTab.left, client.right - kMargin);
  m_rcTab.bottom = std::max<LONG>(m_rcTab.top, client.bottom - kMargin);
  m_TabCtrl.MoveWindow(&m_rcTab, TRUE);
  PlacePages();
}

// ---- detection ----

void CPanflashMain::OnTimer(UINT_PTR id) {
  if (id == kDetectTimer) {
    KillTimer(kDetectTimer);
    if (m_eMode == CONNECTION_PLAYBOX) {
      DetectPlayBoxes();
      if (m_pPlayBoxTab && m_pPlayBoxTab->GetSafeHwnd()) m_pPlayBoxTab->DetectPlayBox();
    } else if (m_eMode == CONNECTION_SENDERCARD) {
      DetectSenders();
      CDeviceLock lock;
      ISenderDevice* sender = SSenderView(lock).sender;
      if (sender && sender->GetLinkState() == 0 && m_pSenderTab && m_pSenderTab->GetSafeHwnd())
        m_pSenderTab->RefreshSenderList();
    }
  }
  CDialog::OnTimer(id);
}

void CPanflashMain::OnBnClickedDetect() {
  // A click between two steps of a running page action would rescan the link under it.
  if (!m_bIdle) return;
  DetectAll();
}

void CPanflashMain::DetectAll() {
  if (!m_pCallbacker) return;
  EnableControl(IDC_MAIN_DETECT, false);
  if (m_pRcvTab) {
    m_pRcvTab->ResetView();
    m_pRcvTab->ClearLinkFlags();
  }
  if (m_pModuleTab) m_pModuleTab->ClearList();
  if (m_pFunCardTab) m_pFunCardTab->ResetView();
  if (m_eMode == CONNECTION_PLAYBOX) {
    DetectPlayBoxes();
    if (m_pPlayBoxTab && m_pPlayBoxTab->GetSafeHwnd()) m_pPlayBoxTab->DetectPlayBox();
  } else if (m_eMode == CONNECTION_SENDERCARD) {
    if (m_pSenderTab) m_pSenderTab->ResetView();
    DetectSenders();
    CDeviceLock lock;
    if (m_pSenderTab && m_pSenderTab->GetSafeHwnd()) m_pSenderTab->RefreshSenderList();
  }
  if (m_pFunCardTab) m_pFunCardTab->ResetView();
  if (m_pFiberTab) m_pFiberTab->ResetView();
  if (GetCurrentTab() == 1) {
    ShowControl(IDC_MAIN_SENDER, false);
    ShowControl(IDC_MAIN_SINGLE_DEVICE, m_bNoSender);
  }
  EnableControl(IDC_MAIN_DETECT, m_bIdle != 0);
}

void CPanflashMain::DetectSenders() {
  if (m_bWatcherBusy) {
    EnableControl(IDC_MAIN_DETECT, m_bIdle != 0);
    return;
  }
  HRESULT hr = E_FAIL;
  int count = 0;
  int category = 0;
  {
    CDeviceLock lock;
    IDeviceManager* manager = lock.GetManager();
    if (manager) manager->Rescan(0);
    SSenderView view(manager);
    IProtocolSet* protocols = view.sender ? view.sender->GetProtocols() : nullptr;
    IDeviceTopology* topology = view.topology;
    IDeviceList* devices = view.devices;
    IProtocolSelector* selector = protocols ? protocols->GetSenderProtocols() : nullptr;
    if (selector && devices) {
      if (ILegacySenderProtocol* legacy = selector->GetLegacyProtocol())
        hr = legacy->ReadDeviceInfo();
      else if (ISenderProtocol* current = selector->GetSenderProtocol())
        hr = current->ReadDeviceInfo();
      else if (INetworkProtocol* network = selector->GetNetworkProtocol())
        hr = network->ReadDeviceInfo(0, 3);
    }
    count = devices ? devices->GetCount() : 0;
    category = topology ? topology->GetCategory() : 0;
  }
  m_bSenderTypesDiffer = 0;
  m_bOnlyFirstSender = 0;
  m_bNeedSignalSource = 0;
  m_bOwnSignalSource = 0;
  if (FAILED(hr) || count < 1) {
    if (hr != ERR_SENDERTYPESDIFFER) {
      EnableControl(IDC_MAIN_DETECT, m_bIdle != 0);
      m_IpCombo.ResetContent();
      ShowNoSender();
      FillPortCombo();
      return;
    }
    m_bSenderTypesDiffer = 1;
    MsgBox(this, Translate(L"IDS_IDD1200_SenderTypeUnsame"), Translate(L"IDS_MsgBox_Title"), 64, 0, 5, nullptr,
           nullptr);
  }
  if (category == DC_LEGACY || category == DC_SENDER)
    FillSenderList();
  else if (category == DC_MODULAR)
    FillNetworkList();
  {
    CDeviceLock lock;
    SSenderView view(lock);
    IProtocolSet* protocols = view.sender ? view.sender->GetProtocols() : nullptr;
    IDeviceTopology* topology = view.topology;
    IDeviceList* devices = view.devices;
    if (protocols && protocols->GetSenderProtocols() && topology) {
      const SSenderModelRow* row = FindSenderModel(topology->GetModelId());
      if (row && row->resetsReceiverBuffer) {
        SendResetBuffer();
        if (m_pRcvTab) m_pRcvTab->m_bResetSent = 1;
      }
      if (category == DC_SENDER && devices && devices->GetInfoTable()) {
        if (const SDeviceInfo* record = devices->GetInfoTable()->GetRecord(m_SenderIndex))
          m_ProcessorRecord = *record;
      } else if (category == DC_LEGACY && devices && devices->GetLegacyInfoTable()) {
        ILegacyInfoTable* table = devices->GetLegacyInfoTable();
        if (const SLegacyDeviceInfo* record = table->GetRecord(m_SenderIndex)) m_LegacyRecord = *record;
        // Older cascades reach their receiving cards through the first card only.
        m_bOnlyFirstSender = count > 1 ? 1 : 0;
        for (int i = 0; i < count; ++i) {
          const SLegacyDeviceInfo* r = table->GetRecord(static_cast<uint16_t>(i));
          if (!r || r->u32(SLegacyDeviceInfo::kDeviceType) != kLegacyTypeNeedingSource) continue;
          // Some cards behind it need a video source, unless the card carries its own.
          m_bNeedSignalSource = 1;
          if (r->u8(SLegacyDeviceInfo::kRcvFlags) & SLegacyDeviceInfo::kOwnSource) m_bOwnSignalSource = 1;
        }
      }
    }
  }
  EnableControl(IDC_MAIN_DETECT, m_bIdle != 0);
}

void CPanflashMain::ShowNoSender() {
  m_SenderCombo.ResetContent();
  m_bSeveralDevices = false;
  m_bNoSender = true;
  SetDlgItemText(IDC_MAIN_SINGLE_DEVICE, Translate(L"IDS_IDD1000_NoSender"));
  ShowTopBarControls();
}

void CPanflashMain::ShowDevices(const std::vector<CString>& texts) {
  m_SenderCombo.ResetContent();
  int count = static_cast<int>(texts.size());
  if (count == 0) {
    ShowNoSender();
  } else {
    if (m_SenderIndex >= count) m_SenderIndex = 0;
    m_bNoSender = false;
    m_bSeveralDevices = count > 1;
    if (m_bSeveralDevices) {
      for (int i = 0; i < count; ++i) {
        CString position;
        position.Format(Translate(L"IDS_IDD1000_SenderIndex"), i + 1);
        m_SenderCombo.AddString(texts[i] + position);
      }
      m_SenderCombo.SetCurSel(m_SenderIndex);
      SetDlgItemText(IDC_MAIN_SINGLE_DEVICE, L"");
    } else {
      SetDlgItemText(IDC_MAIN_SINGLE_DEVICE, texts[0]);
    }
    ShowTopBarControls();
  }
  HandSenderIndex();
}

void CPanflashMain::FillSenderList() {
  std::vector<CString> texts;
  {
    CDeviceLock lock;
    if (IDeviceList* devices = SSenderView(lock).devices) {
      int count = devices->GetCount();
      for (int i = 0; i < count; ++i) {
        std::array<char, kDeviceTextBytes> text{};
        devices->GetDeviceText(i, text.data(), kDeviceTextBytes);
        texts.push_back(Utf8FieldToCString(text.data(), kDeviceTextBytes));
      }
    }
  }
  ShowDevices(texts);
  FillPortCombo();
}

void CPanflashMain::FillNetworkList() {
  std::vector<CString> texts;
  {
    CDeviceLock lock;
    IDeviceManager* manager = lock.GetManager();
    if (!manager) return;
    std::array<SNetDeviceEntry, kMaxNetDevices> entries{};
    for (SNetDeviceEntry& e : entries) e.set32(SNetDeviceEntry::kKind, 2);
    int n = std::clamp(manager->EnumNetDevices(entries.data()), 0, kMaxNetDevices);
    m_IpCombo.ResetContent();
    int selected = 0;
    for (int i = 0; i < n; ++i) {
      uint32_t address = entries[i].u32(SNetDeviceEntry::kAddress);
      int item = m_IpCombo.AddString(DottedAddress(address));
      m_IpCombo.SetItemData(item, address);
      if (address == m_SelectedDevice) selected = i;
    }
    if (n > 0) {
      m_IpCombo.SetCurSel(selected);
      m_SelectedDevice = static_cast<uint32_t>(m_IpCombo.GetItemData(selected));
      manager->SelectDevice(m_SelectedDevice);
    }
    // By the same rule as after every run: a choice only with two addresses or more.
    EnableNetworkDeviceChoice(m_bIdle != 0);
    if (IModularDeviceList* modular = manager->GetModularDeviceList()) {
      int count = modular->GetCount();
      for (int i = 0; i < count; ++i) {
        std::array<char, kDeviceTextBytes> text{};
        modular->GetDeviceText(i, text.data(), kDeviceTextBytes);
        texts.push_back(Utf8FieldToCString(text.data(), kDeviceTextBytes));
      }
    }
  }
  ShowDevices(texts);
  FillPortCombo();
}

void CPanflashMain::DetectPlayBoxes() {
  PumpMessages();
  m_SenderCombo.ResetContent();
  m_bSeveralDevices = false;
  m_bNoSender = false;
  SetDlgItemText(IDC_MAIN_SINGLE_DEVICE, L"");
  ShowTopBarControls();
  bool found = false;
  {
    CDeviceLock lock;
    IDeviceManager* manager = lock.GetManager();
    std::array<SNetDeviceEntry, kMaxNetDevices> entries{};
    for (SNetDeviceEntry& e : entries) e.set32(SNetDeviceEntry::kKind, 2);
    int n = manager ? std::clamp(manager->EnumNetDevices(entries.data()), 0, kMaxNetDevices) : 0;
    for (int i = 0; i < n && !found; ++i) {
      manager->SelectDevice(entries[i].u32(SNetDeviceEntry::kAddress));
      IDeviceList* list = manager->GetLinkDeviceList();
      if (!list || !list->IsPresent()) continue;
      std::array<char, kModelTextBytes> model{};
      std::array<char, kNameBytes> name{};
      list->GetModelText(model.data(), kModelTextBytes);
      list->GetName(name.data(), kNameBytes);
      m_strPlayBoxModel = Utf8FieldToCString(model.data(), kModelTextBytes);
      if (IsReceiverlessPlayBox(m_strPlayBoxModel) && m_pRcvTab) m_pRcvTab->m_bPlayBoxModel = 1;
      SetDlgItemText(IDC_MAIN_SINGLE_DEVICE,
                     Utf8FieldToCString(name.data(), kNameBytes) + Translate(L"IDS_IDD1000_USB"));
      found = true;
    }
  }
  if (!found) {
    m_strPlayBoxModel.Empty();
    SetDlgItemText(IDC_MAIN_SINGLE_DEVICE, Translate(L"IDS_IDD1000_NoPlayBox"));
  } else {
    FillPortCombo();
  }
}

void CPanflashMain::SendResetBuffer() {
  CDeviceLock lock;
  ISenderDevice* sender = SSenderView(lock).sender;
  IProtocolSet* protocols = sender ? sender->GetProtocols() : nullptr;
  SendCardInfoReset(protocols ? protocols->GetReceiverChannel() : nullptr);
}

void CPanflashMain::FillPortCombo() {
  if (!m_PortCombo.GetSafeHwnd()) return;
  m_PortCombo.ResetContent();
  bool firstTab = GetCurrentTab() <= 0;
  bool fiber = false;
  auto add = [this](const CString& text, DWORD_PTR value) {
    int item = m_PortCombo.AddString(text);
    m_PortCombo.SetItemData(item, value);
  };
  if (m_eMode == CONNECTION_PLAYBOX) {
    const SPlayBoxPorts& row = PlayBoxPortsOf(m_strPlayBoxModel);
    if (row.resetsPort) m_PortIndex = 0;
    if (row.allOnFirstTab && firstTab) add(Translate(L"IDS_IDD1000_PortAll"), kAllPorts);
    for (int n = 1; n <= row.lastPort; ++n) add(PlayBoxPortText(n), static_cast<DWORD_PTR>(n - 1));
  } else {
    m_PortCombo.SetWindowText(Translate(L"IDS_NetPort_Title"));
    if (firstTab) add(Translate(L"IDS_IDD1000_PortAll"), kAllPorts);
    fiber = IsFiberTab() && !m_FiberPorts.empty();
    if (fiber) {
      for (size_t i = 0; i < m_FiberPorts.size(); ++i)
        add(PortText(static_cast<int>(i) + 1), m_FiberPorts[i].nAddress & 0xFF);
    } else {
      CDeviceLock lock;
      IDeviceList* devices = SSenderView(lock).devices;
      int ports = devices ? devices->GetPortCount(m_SenderIndex) : 0;
      for (int n = 1; n <= ports && n <= kAllPorts; ++n) add(PortText(n), static_cast<DWORD_PTR>(n - 1));
    }
  }
  BYTE remembered = fiber ? m_DeviceByte : m_PortIndex;
  int select = 0;
  for (int i = 0; i < m_PortCombo.GetCount(); ++i)
    if (m_PortCombo.GetItemData(i) == remembered) select = i;
  if (m_PortCombo.GetCount() > 0) {
    m_PortCombo.SetCurSel(select);
    HandPort();
  }
}

int CPanflashMain::GetPortCount() const {
  int count = 0;
  for (int i = 0; i < m_PortCombo.GetCount(); ++i)
    if (m_PortCombo.GetItemData(i) != kAllPorts) ++count;
  return count;
}

void CPanflashMain::HandSenderIndex() {
  m_FiberPorts.clear();
  if (m_eMode == CONNECTION_SENDERCARD) {
    CDeviceLock lock;
    if (IDeviceList* devices = SSenderView(lock).devices) {
      std::array<SFiberTarget, 64> ports{};
      int n = std::clamp(devices->GetFiberPorts(m_SenderIndex, ports.data(), static_cast<int>(ports.size())), 0,
                         static_cast<int>(ports.size()));
      m_FiberPorts.assign(ports.begin(), ports.begin() + n);
    }
  }
  for (CPanflashTab* page : Pages()) page->SetSenderIndex(m_SenderIndex);
  if (m_pFiberTab) m_pFiberTab->SetFiberPorts(m_FiberPorts);
}

void CPanflashMain::HandPort() {
  int sel = m_PortCombo.GetCurSel();
  if (sel < 0) return;
  auto value = static_cast<BYTE>(m_PortCombo.GetItemData(sel));
  bool fiber = IsFiberTab() && !m_FiberPorts.empty() && m_eMode != CONNECTION_PLAYBOX;
  if (fiber)
    m_DeviceByte = value;
  else
    m_PortIndex = value;
  for (CPanflashTab* page : Pages()) {
    if (fiber)
      page->SetDeviceByte(value);
    else
      page->SetPortIndex(value);
  }
}

CString CPanflashMain::GetCurrentSenderName() const {
  if (m_eMode == CONNECTION_NETCARD) return CString();
  CString text;
  int sel = m_SenderCombo.GetCurSel();
  if (sel >= 0) {
    m_SenderCombo.GetLBText(sel, text);
    return text;
  }
  GetDlgItemText(IDC_MAIN_SINGLE_DEVICE, text);
  return text;
}

// ---- top bar and tab handlers ----

void CPanflashMain::OnTcnSelchangingTab(NMHDR*, LRESULT* result) { *result = m_bIdle ? 0 : 1; }

void CPanflashMain::OnTcnSelchangeTab(NMHDR*, LRESULT* result) {
  ShowCurrentPage();
  UpdateTopBar();
  *result = 0;
}

void CPanflashMain::OnCbnSelchangeSender() {
  int sel = m_SenderCombo.GetCurSel();
  if (sel < 0) return;
  m_SenderIndex = static_cast<BYTE>(sel);
  HandSenderIndex();
  FillPortCombo();
}

void CPanflashMain::OnCbnSelchangePort() { HandPort(); }

void CPanflashMain::OnCbnSelchangeIp() {
  int sel = m_IpCombo.GetCurSel();
  if (sel < 0) return;
  m_SelectedDevice = static_cast<uint32_t>(m_IpCombo.GetItemData(sel));
  {
    CDeviceLock lock;
    if (IDeviceManager* manager = lock.GetManager()) manager->SelectDevice(m_SelectedDevice);
  }
  DetectAll();
}

void CPanflashMain::OnBnClickedMd5() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, L"(*.fw)|*.fw|All File(*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) return;
  CString md5;
  if (ComputeFileMd5(dialog.GetPathName(), md5)) SetDlgItemText(IDC_MAIN_MD5_RESULT, md5);
}

void CPanflashMain::ViewPackFile(int mode) {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_READONLY | OFN_PATHMUSTEXIST, L"fw (*.fw)|*.fw||", this);
  if (dialog.DoModal() != IDOK) return;
  CPackFirmware builder(this);
  builder.OpenPackFile(dialog.GetPathName(), mode);
  builder.DoModal();
}

// ---- progress watcher ----

int CPanflashMain::OnStepStart(int, int) {
  m_bWatcherBusy = 1;
  return 0;
}

int CPanflashMain::OnStepProgress(int, int, float, int) { return 0; }

int CPanflashMain::OnStepEnd(int, int, HRESULT, int, int) {
  m_bWatcherBusy = 0;
  return 0;
}

// ---- cancel and keys ----

void CPanflashMain::OnCancel() {
  // Idle, Cancel has nothing to stop; the window ends only with the host, never by Escape.
  if (m_bIdle) return;
  // Told without a loop of its own: the running job goes on while the notice is open.
  MsgNotice(this, Translate(L"IDS_IDD1000_NoCancel"), Translate(L"IDS_MsgBox_Title"), 64);
}

BOOL CPanflashMain::PreTranslateMessage(MSG* msg) {
  // Escape goes on to the dialog keys and so to OnCancel; Enter presses a focused push button and is otherwise
  // swallowed, so that it never ends the window as OK would.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    CWnd* focus = CWnd::GetFocus();
    const auto* s = focus ? pf::GetWindowState(focus->GetSafeHwnd()) : nullptr;
    const bool pushButton = s && s->kind == pf::WndClass::Button && (s->style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON;
    if (!pushButton) return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}
