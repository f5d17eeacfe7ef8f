// The fiber-transceiver page: detection, list, selection, upgrade with its results, counter clears, the
// error-rate dialog.
#include "devices/fiber/PanflashFiberTab.h"

#include "core/DeviceLock.h"
#include "core/ErrorCodes.h"
#include "core/LibTranslate.h"
#include "core/MessagePump.h"
#include "devices/fiber/DlgFiberNetErrorRate.h"
#include "devices/fiber/resource.h"
#include "mfc/FileDialog.h"
#include "pages/FailureTips.h"
#include "pages/FileRefusals.h"
#include "packs/DeviceFwPacks.h"
#include "pages/PageHelpers.h"
#include "vyxdevice/DeviceLibrary.h"
#include "win32/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr int kStepFiber = 93;
constexpr int kFiberPackKind = 3;  // the pack header's product kind of fiber packs
const wchar_t kPackFilter[] = L"(*.fw)|*.fw|";

CString T(const wchar_t* key) { return g_LibTranslate.TranslateString(key); }

bool IsChecked(UINT state) { return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2); }

const wchar_t* StepKey(int step) {
  switch (step) {
    case 93: return L"IDS_UpgradingDrumoMoxVay";
    case 103: return L"IDS_UpgradingDrumoMoxVay_Main_FPGA";
    case 104: return L"IDS_UpgradingDrumoMoxVay_Slot1_FPGA";
    case 105: return L"IDS_UpgradingDrumoMoxVay_Slot2_FPGA";
    case 106: return L"IDS_UpgradingDrumoMoxVay_Slot3_FPGA";
    case 107: return L"IDS_UpgradingDrumoMoxVay_Slot4_FPGA";
    default: return nullptr;
  }
}

struct SStatusText {
  uint16_t status;
  const wchar_t* text;
  const wchar_t* tip;
};
constexpr SStatusText kStatusTexts[] = {
    {TS_NOTUPGRADED, L"IDS_IDD1100_UnUpgrade", nullptr},
    {TS_SUCCESS, L"IDS_UpgradeOK", L"IDS_IDD1100_RestartTip"},
    {TS_WRITEFAILED, L"IDS_UpgradeFail", L"IDS_IDD1100_NoBackupUpgradeFailTip"},
    {TS_ERASEFAILED, L"IDS_EraseFail", nullptr},
    {TS_TRANSFERFAILED, L"IDS_WriteFail", nullptr},
    {TS_VERIFYFAILED, L"IDS_CheckFail", L"IDS_IDD1100_NoBackupCheckFailTip"},
    {TS_INVALIDFILE, L"IDS_IDD1100_InvalidFile", L"IDS_IDD1100_InvalidFile"},
    {TS_WRITTEN, L"IDS_IDD1100_WriteOK", nullptr},
};

}  // namespace

BEGIN_MESSAGE_MAP(CPanflashFiberTab, CPanflashTab)
ON_BN_CLICKED(IDC_FIBER_DETECT, &CPanflashFiberTab::OnBnClickedDetect)
ON_BN_CLICKED(IDC_FIBER_UPGRADE, &CPanflashFiberTab::OnBnClickedUpgrade)
ON_BN_CLICKED(IDC_FIBER_CLEAR_COUNTERS, &CPanflashFiberTab::OnBnClickedClearErrors)
ON_BN_CLICKED(IDC_FIBER_SELECT_ALL, &CPanflashFiberTab::OnBnClickedSelectAll)
ON_NOTIFY(NM_CLICK, IDC_FIBER_LIST, &CPanflashFiberTab::OnNMClickList)
ON_NOTIFY(NM_RCLICK, IDC_FIBER_LIST, &CPanflashFiberTab::OnNMRClickList)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_FIBER_LIST, &CPanflashFiberTab::OnLvnItemchangedList)
ON_NOTIFY(LVN_ITEMCHANGING, IDC_FIBER_LIST, &CPanflashFiberTab::OnLvnItemchangingList)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CPanflashFiberTab::CPanflashFiberTab() : CPanflashTab(IDD_FIBER_TAB) {
  SetDeviceActions({IDC_FIBER_DETECT, IDC_FIBER_UPGRADE, IDC_FIBER_CLEAR_COUNTERS});
  SetTipLine(IDC_FIBER_STATUS);
}

BOOL CPanflashFiberTab::OnInitDialog() {
  CPanflashTab::OnInitDialog();
  m_List.SubclassDlgItem(IDC_FIBER_LIST, this);
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                          LVS_EX_DOUBLEBUFFER);
  SetColumns(m_List, {{L"IDS_IDD28007_Index", 70},
                      {L"IDS_IDD28007_Vesion", 120},
                      {L"IDS_IDD28007_UpgradeState", 180},
                      {L"IDS_IDD28007_NetPackNumber", 110},
                      {L"IDS_IDD28007_ErrorNumber", 115},
                      {L"IDS_IDD28007_ErrorRate", 120}});
  ShowItem(IDC_FIBER_SELECT_ALL, false);
  ResetView();
  EnableItem(IDC_FIBER_DETECT, true);
  return TRUE;
}

BOOL CPanflashFiberTab::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return TRUE;
  return CPanflashTab::PreTranslateMessage(msg);
}

void CPanflashFiberTab::ResetView() {
  if (!GetSafeHwnd()) return;
  ++m_nWriting;
  m_List.DeleteAllItems();
  --m_nWriting;
  m_nSelected = -1;
  EnableItem(IDC_FIBER_UPGRADE, false);
  EnableItem(IDC_FIBER_CLEAR_COUNTERS, false);
  EnableItem(IDC_FIBER_SELECT_ALL, false);
  SetDlgItemText(IDC_FIBER_VERSIONS, L"");
  SetDlgItemText(IDC_FIBER_STATUS, L"");
}

void CPanflashFiberTab::EnableActions(bool enable) {
  for (int id : {IDC_FIBER_DETECT, IDC_FIBER_UPGRADE, IDC_FIBER_CLEAR_COUNTERS, IDC_FIBER_SELECT_ALL})
    EnableItem(id, enable);
}

void CPanflashFiberTab::OnBnClickedDetect() {
  const DWORD now = GetTickCount();
  if (m_dwDetectTick != 0 && now >= m_dwDetectTick && now - m_dwDetectTick < kDetectDebounceMs) return;
  EnableItem(IDC_FIBER_DETECT, false);
  ResetView();
  IPageHost* main = GetMainWindow();
  if (!main) {
    EnableItem(IDC_FIBER_DETECT, true);
    return;
  }
  CIdleGuard idle(*this);
  m_bDetected = 0;
  bool selected = false;
  {
    CDeviceLock lock;
    IDeviceManager* manager = lock.GetManager();
    if (manager) manager->Rescan(0);
    ISenderDevice* sender = manager ? manager->GetSender() : nullptr;
    IProtocolSet* protocols = sender ? sender->GetProtocols() : nullptr;
    IProtocolSelector* selector = protocols ? protocols->GetSenderProtocols() : nullptr;
    if (selector) {
      const int index = GetSenderIndex();
      if (ILegacySenderProtocol* legacy = selector->GetLegacyProtocol()) {
        selected = legacy->SelectSender(index) >= 0;
      } else if (ISenderProtocol* card = selector->GetSenderProtocol()) {
        uint16_t status = 0;
        selected = card->SelectSender(index, &status) >= 0;
      } else if (INetworkProtocol* network = selector->GetNetworkProtocol()) {
        const int pair[2] = {0, 3};
        selected = network->SelectSender(index, pair) >= 0;
      }
    }
  }
  if (!selected) {
    Message(L"IDS_IDD1200_NoSenderDetect");
    EnableItem(IDC_FIBER_DETECT, true);
    return;
  }
  main->DetectAll();  // may hand the page a new port map
  main->SetIdle(false);
  m_Fiber.SetPortMap(m_FiberPorts);
  if (m_Fiber.Detect(GetSenderIndex(), GetDeviceByte()) < 0) {
    Message(L"IDS_IDD28007_NoFiber");
    EnableItem(IDC_FIBER_DETECT, true);
    return;
  }
  m_bDetected = 1;
  m_bSelectAll = 0;
  CheckDlgButton(IDC_FIBER_SELECT_ALL, BST_UNCHECKED);
  FillList();
  EnableItem(IDC_FIBER_UPGRADE, false);
  EnableItem(IDC_FIBER_CLEAR_COUNTERS, true);
  EnableItem(IDC_FIBER_DETECT, true);
  m_dwDetectTick = GetTickCount();
}

void CPanflashFiberTab::FillList() {
  ++m_nWriting;
  m_List.DeleteAllItems();
  for (int i = 0; i < m_Fiber.GetCount(); ++i) {
    CString index;
    index.Format(L"%d", i + 1);
    m_List.InsertItem(i, index);
    m_List.SetItemText(i, 1, m_Fiber.GetVersionText(i));
    m_List.SetItemText(i, 3, m_Fiber.GetPacketCountText(i));
    m_List.SetItemText(i, 4, m_Fiber.GetErrorCountText(i));
    m_List.SetItemText(i, 5, m_Fiber.GetErrorRateText(i));
  }
  const int rows = m_List.GetItemCount();
  const bool wholeMap = GetDeviceByte() == 0xFF && m_FiberPorts.size() >= 2;
  EnableItem(IDC_FIBER_SELECT_ALL, rows >= 2 && !wholeMap);
  ShowItem(IDC_FIBER_SELECT_ALL, rows >= 2 && !wholeMap);
  m_List.SetFocus();
  if (rows > 0) m_List.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  --m_nWriting;
}

void CPanflashFiberTab::SetProgressText(const CString& text) {
  ++m_nWriting;
  if (m_nSelected == kAllRows) {
    for (int i = 0; i < m_List.GetItemCount(); ++i) m_List.SetItemText(i, 2, text);
  } else if (m_nSelected >= 0 && m_nSelected < m_List.GetItemCount()) {
    m_List.SetItemText(m_nSelected, 2, text);
  }
  --m_nWriting;
}

void CPanflashFiberTab::OnBnClickedUpgrade() {
  if (m_nSelected < 0) return;
  for (int id : {IDC_FIBER_UPGRADE, IDC_FIBER_DETECT, IDC_FIBER_CLEAR_COUNTERS, IDC_FIBER_SELECT_ALL})
    EnableItem(id, false);
  EnableMainControls(false);
  {
    CIdleGuard idle(*this);
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kPackFilter, this);
    const CString path = dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
    bool ready = !path.IsEmpty();
    if (ready) {
      const CString refusal = CheckPack(path);
      if (!refusal.IsEmpty()) Message(refusal);
      ready = refusal.IsEmpty();
    }
    std::memset(m_Records.data(), 0, sizeof(STargetRecord) * m_Records.size());
    int count = 0;
    BYTE target = 0;
    if (ready && m_nSelected == kAllRows) {
      target = 0xFF;
      // The records hold at most kMaxTargets transceivers.
      count = std::min(m_Fiber.GetCount(), kMaxTargets);
      for (int k = 0; k < count; ++k) m_Records[k].index = static_cast<uint16_t>(k + 1);
    } else if (ready) {
      target = static_cast<BYTE>(m_nSelected + 1);
      count = 1;
      m_Records[0].index = target;
      if (m_nSelected + 1 > m_Fiber.GetCount()) {
        m_nSelected = -1;
        ready = false;
      }
    }
    if (ready) {
      SetDlgItemText(IDC_FIBER_STATUS, T(L"IDS_IDD1200_UpgradingTip"));
      m_bUpgrading = 1;
      SProgressInfo progress;
      progress.nStep = kStepFiber;
      progress.pWatcher = this;
      const HRESULT hr =
          m_Fiber.Upgrade(GetSenderIndex(), GetDeviceByte(), &progress, path, 0, target, m_Records.data(), count);
      m_bUpgrading = 0;
      ShowResults(count, hr);
      if (hr == ERR_NOIMAGEFORDEVICE) SetDlgItemText(IDC_FIBER_STATUS, T(L"IDS_IDD28007_NoProgramForDevice"));
    }
  }
  EnableActions(true);
  EnableMainControls(true);
}

CString CPanflashFiberTab::CheckPack(const CString& path) {
  if (CString refusal = PackHeaderRefusal(path, kFiberPackKind); !refusal.IsEmpty()) return refusal;
  CDrumoMoxVayFileFwPack pack(0);
  if (!pack.Load(path)) return PackLoadRefusal(path, pack.GetStatus());
  if (pack.GetHeader().fileCount == 0) return PackWithoutProgramText(path);
  // A pack made for one transceiver model is no program for another.
  const int packModel = pack.GetHeader().model, deviceModel = m_Fiber.GetModel();
  if (*FiberModelName(packModel) && *FiberModelName(deviceModel) && packModel != deviceModel)
    return PackOtherModelText(path, FiberModelName(packModel), FiberModelName(deviceModel));
  return CString();
}

void CPanflashFiberTab::ShowResults(int count, HRESULT result) {
  ++m_nWriting;
  for (int k = 0; k < count; ++k) {
    const STargetRecord& r = m_Records[k];
    const SStatusText* entry = nullptr;
    for (const SStatusText& s : kStatusTexts)
      if (s.status == r.status) entry = &s;
    const int row = static_cast<int>(r.index) - 1;
    if (row >= 0 && row < m_List.GetItemCount())
      m_List.SetItemText(row, 2, T(entry ? entry->text : L"IDS_IDD1100_Unknown"));
    if (entry && entry->tip) SetDlgItemText(IDC_FIBER_STATUS, T(entry->tip));
  }
  if (const CString tip = FailedRunTip(result, m_Records.data(), count); !tip.IsEmpty())
    SetDlgItemText(IDC_FIBER_STATUS, tip);
  --m_nWriting;
}

void CPanflashFiberTab::OnBnClickedClearErrors() {
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  if (!manager || !manager->GetSender()) return;
  if (IFiberChannel* channel = manager->GetFiberChannel()) {
    SFiberClearRequest request{0, 1, 0xFF};
    channel->ClearErrorCounters(GetSenderIndex(), GetDeviceByte(), &request);
  }
}

void CPanflashFiberTab::CheckAll(bool check) {
  ++m_nWriting;
  for (int i = 0; i < m_List.GetItemCount(); ++i) m_List.SetCheck(i, check ? TRUE : FALSE);
  --m_nWriting;
}

void CPanflashFiberTab::OnBnClickedSelectAll() {
  m_bSelectAll = IsDlgButtonChecked(IDC_FIBER_SELECT_ALL) == BST_CHECKED ? 1 : 0;
  CheckAll(m_bSelectAll != 0);
  m_nSelected = m_bSelectAll ? kAllRows : -1;
  EnableItem(IDC_FIBER_UPGRADE, m_bSelectAll != 0);
}

void CPanflashFiberTab::OnLvnItemchangedList(NMHDR* hdr, LRESULT* result) {
  *result = 0;
  if (m_nWriting) return;
  auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
  if (nm->iItem >= 0) SetDlgItemText(IDC_FIBER_VERSIONS, m_Fiber.GetFpgaVersionsText(nm->iItem));
  if (m_bUpgrading || m_bSelectAll) return;
  const bool nowChecked = IsChecked(nm->uNewState), wasChecked = IsChecked(nm->uOldState);
  const bool wholeMap = GetDeviceByte() == 0xFF;
  if (nowChecked && !wasChecked) {
    if (wholeMap) {
      CheckAll(true);
      m_nSelected = kAllRows;
    } else {
      ++m_nWriting;
      CheckOnlyRow(&m_List, nm->iItem);
      --m_nWriting;
      m_nSelected = nm->iItem;
    }
  } else if (!nowChecked && wasChecked && wholeMap) {
    CheckAll(false);
    m_nSelected = kAllRows;
  }
  bool any = false;
  for (int i = 0; i < m_List.GetItemCount() && !any; ++i) any = m_List.GetCheck(i) != FALSE;
  if (!any) m_nSelected = -1;
  EnableItem(IDC_FIBER_UPGRADE, any);
  for (int id : {IDC_FIBER_DETECT, IDC_FIBER_CLEAR_COUNTERS, IDC_FIBER_SELECT_ALL}) EnableItem(id, true);
}

void CPanflashFiberTab::OnLvnItemchangingList(NMHDR* hdr, LRESULT* result) {
  *result = 0;
  if (m_nWriting) return;
  auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
  const bool checkChanges = (nm->uChanged & LVIF_STATE) && IsChecked(nm->uNewState) != IsChecked(nm->uOldState);
  if (checkChanges && (m_bUpgrading || (GetDeviceByte() != 0xFF && m_nSelected == kAllRows))) *result = 1;
}

void CPanflashFiberTab::OnNMClickList(NMHDR* hdr, LRESULT* result) {
  *result = 0;
  auto* nm = reinterpret_cast<NMITEMACTIVATE*>(hdr);
  SetDlgItemText(IDC_FIBER_VERSIONS, L"");
  if (m_List.GetItemCount() == 0) return;
  const int row = nm->iItem >= 0 && nm->iItem < m_List.GetItemCount() ? nm->iItem : 0;
  ++m_nWriting;
  m_List.SetFocus();
  m_List.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  --m_nWriting;
  if (m_List.GetSelectedCount() == 1) SetDlgItemText(IDC_FIBER_VERSIONS, m_Fiber.GetFpgaVersionsText(row));
}

void CPanflashFiberTab::OnNMRClickList(NMHDR*, LRESULT* result) {
  *result = 0;
  if (!m_bDetected || m_bUpgrading) return;
  const int row = m_List.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) {
    Message(L"IDS_IDD28007_CHOICEROW");
    return;
  }
  std::array<BYTE, kFiberCounterBlockSize> block{};
  if (m_Fiber.GetCounterBlock(block.data(), row) < 0) return;
  CDlgFiberNetErrorRate dialog(m_Fiber.GetModel(), block.data(), row, this);
  dialog.DoModal();
}

HBRUSH CPanflashFiberTab::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  HBRUSH brush = CPanflashTab::OnCtlColor(dc, wnd, ctlColor);
  if (wnd && wnd->GetDlgCtrlID() == IDC_FIBER_STATUS && dc) dc->SetTextColor(kRed);
  return brush;
}

int CPanflashFiberTab::OnStepStart(int step, int) {
  m_nLastPercent = 0;
  if (step == kStepFiber) SetProgressText(T(L"IDS_UpgradingDrumoMoxVay"));
  return 0;
}

int CPanflashFiberTab::OnStepProgress(int step, int, float fraction, int) {
  const int percent = static_cast<int>(std::lround(fraction * 100.0f));
  if (percent != 0 && percent <= m_nLastPercent) return 0;
  m_nLastPercent = percent;
  CString text;
  const wchar_t* key = StepKey(step);
  text.Format(L"%s %d%%", key ? static_cast<LPCWSTR>(T(key)) : L"", percent);
  if (!key) text.Format(L"%d%%", percent);
  SetProgressText(text);
  PumpMessages();
  return 0;
}

int CPanflashFiberTab::OnStepEnd(int step, int, HRESULT result, int, int) {
  if (step != kStepFiber) return 0;
  if (result < 0) {
    SetProgressText(T(L"IDS_UpgradeFail"));
  } else {
    SetProgressText(T(L"IDS_UpgradeOK"));
    SetDlgItemText(IDC_FIBER_STATUS, T(L"IDS_IDD1100_RestartTip"));
  }
  return 0;
}
