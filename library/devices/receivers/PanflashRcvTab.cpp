// The receiving-card page: columns by mode, view reset, detection and the card list, the selection model, the
// shared pre-checks, progress and state texts, custom draw and the upgrade log.
#include "devices/receivers/PanflashRcvTab.h"

#include "core/DeviceLock.h"
#include "core/LibTranslate.h"
#include "core/MessagePump.h"
#include "core/UpgradeLog.h"
#include "devices/receivers/PanflashRcvTabRunGuard.h"
#include "devices/receivers/resource.h"
#include "pages/FailureTips.h"
#include "vyxdevice/DeviceLibrary.h"
#include "widgix/Widgix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kAllPorts = 255;
constexpr int kFontWarningType = 136;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kButtons[] = {IDC_RCV_DETECT,    IDC_RCV_UPGRADE,   IDC_RCV_SELECT_ALL, IDC_RCV_SELECT_TYPE,
                            IDC_RCV_CLEAR_COUNTERS, IDC_RCV_READ_BACK, IDC_RCV_FONT_ALL, IDC_RCV_LCD_PROGRAM,
                            IDC_RCV_LCD_LOGO,  IDC_RCV_LCD_FONT,  IDC_RCV_SLOW};
constexpr int kUnsupportedButtons[] = {IDC_RCV_UPGRADE,  IDC_RCV_READ_BACK,   IDC_RCV_FONT_ALL, IDC_RCV_CLEAR_COUNTERS,
                                       IDC_RCV_LCD_PROGRAM, IDC_RCV_LCD_LOGO, IDC_RCV_LCD_FONT};
constexpr wchar_t kHiddenKey[] = L"579";

CString Text(const wchar_t* key) { return g_LibTranslate.TranslateString(key); }

bool IsChecked(UINT state) { return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2); }

}  // namespace

BEGIN_MESSAGE_MAP(CPanflashRcvTab, CPanflashTab)
ON_BN_CLICKED(IDC_RCV_DETECT, &CPanflashRcvTab::OnBnClickedDetect)
ON_BN_CLICKED(IDC_RCV_UPGRADE, &CPanflashRcvTab::OnBnClickedUpgrade)
ON_BN_CLICKED(IDC_RCV_READ_BACK, &CPanflashRcvTab::OnBnClickedReadback)
ON_BN_CLICKED(IDC_RCV_CLEAR_COUNTERS, &CPanflashRcvTab::OnBnClickedClearNetPackets)
ON_BN_CLICKED(IDC_RCV_FONT_ALL, &CPanflashRcvTab::OnBnClickedUpgradeFontAll)
ON_BN_CLICKED(IDC_RCV_LCD_PROGRAM, &CPanflashRcvTab::OnBnClickedUpgradeLcd)
ON_BN_CLICKED(IDC_RCV_LCD_LOGO, &CPanflashRcvTab::OnBnClickedWriteLogo)
ON_BN_CLICKED(IDC_RCV_LCD_FONT, &CPanflashRcvTab::OnBnClickedWriteFont)
ON_BN_CLICKED(IDC_RCV_ADDON, &CPanflashRcvTab::OnBnClickedUpgradeOtherFirmware)
ON_BN_CLICKED(IDC_RCV_LOAD_PROGRAM, &CPanflashRcvTab::OnBnClickedLoadProgram)
ON_BN_CLICKED(IDC_RCV_SELECT_ALL, &CPanflashRcvTab::OnBnClickedSelectAll)
ON_BN_CLICKED(IDC_RCV_SELECT_TYPE, &CPanflashRcvTab::OnBnClickedSelectAllOfType)
ON_BN_CLICKED(IDC_RCV_SLOW, &CPanflashRcvTab::OnBnClickedSlowUpgrade)
ON_BN_CLICKED(IDC_RCV_NO_MODEL_CHECK, &CPanflashRcvTab::OnBnClickedOptions)
ON_BN_CLICKED(IDC_RCV_BACKUP, &CPanflashRcvTab::OnBnClickedOptions)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_RCV_LIST, &CPanflashRcvTab::OnNMCustomdrawCardList)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_RCV_LIST, &CPanflashRcvTab::OnLvnItemchangedCardList)
ON_NOTIFY(LVN_ITEMCHANGING, IDC_RCV_LIST, &CPanflashRcvTab::OnLvnItemchangingCardList)
END_MESSAGE_MAP()

CPanflashRcvTab::CPanflashRcvTab() : CPanflashTab(IDD_RCV_TAB) {
  SetDeviceActions({IDC_RCV_DETECT, IDC_RCV_UPGRADE, IDC_RCV_READ_BACK, IDC_RCV_CLEAR_COUNTERS, IDC_RCV_FONT_ALL,
                    IDC_RCV_LCD_PROGRAM, IDC_RCV_LCD_LOGO, IDC_RCV_LCD_FONT, IDC_RCV_ADDON, IDC_RCV_LOAD_PROGRAM});
  SetTipLine(IDC_RCV_TIP);
  std::memset(m_Records, 0, sizeof m_Records);
  std::fill(std::begin(m_CheckedRows), std::end(m_CheckedRows), -1);
}

void CPanflashRcvTab::DoDataExchange(CDataExchange* dx) {
  CPanflashTab::DoDataExchange(dx);
  DDX_Check(dx, IDC_RCV_SELECT_ALL, m_SelectAll);
  DDX_Check(dx, IDC_RCV_SELECT_TYPE, m_SameKind);
  DDX_Check(dx, IDC_RCV_SLOW, m_SlowUpgrade);
  DDX_Check(dx, IDC_RCV_NO_MODEL_CHECK, m_NoModelRestriction);
  DDX_Check(dx, IDC_RCV_BACKUP, m_BackupProgram);
}

BOOL CPanflashRcvTab::OnInitDialog() {
  CPanflashTab::OnInitDialog();
  m_Management.SetCallbacker(m_pCallbacker);
  EnableButtons(false);
  EnableItem(IDC_RCV_DETECT, true);
  EnableItem(IDC_RCV_SLOW, true);
  ShowItem(IDC_RCV_SELECT_ALL, false);
  ShowItem(IDC_RCV_SELECT_TYPE, false);
  SetDlgItemText(IDC_RCV_SELECT_TYPE, Text(L"Tavrek_IDD1100_1121"));
  SetDlgItemText(IDC_RCV_ADDON_GROUP, Text(RcvAddonCaptionKey(0)));
  SetTip(L"");
  m_List.SubclassDlgItem(IDC_RCV_LIST, this);
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                          LVS_EX_DOUBLEBUFFER);
  BuildColumns();
  m_Detecting = 0;
  return TRUE;
}

void CPanflashRcvTab::BuildColumns() {
  if (RcvHasPortColumn(m_eMode)) {
    SetColumns(m_List, {{L"IDS_IDD1100_Index", 55},
                        {L"IDS_IDD1100_NetPortIndex", 65},
                        {L"IDS_IDD1100_Vesion", 110},
                        {L"IDS_IDD1100_SupportUpgrade", 105},
                        {L"IDS_IDD1100_SupportUpgradeFont", 125},
                        {L"IDS_IDD1100_Other_FirmWare_Vesion", 130},
                        {L"IDS_IDD1100_ErrorRatio", 110},
                        {L"IDS_IDD1100_UpgradeState", 150}});
  } else {
    SetColumns(m_List, {{L"IDS_IDD1100_Index", 55},
                        {L"IDS_IDD1100_Vesion", 110},
                        {L"IDS_IDD1100_SupportUpgrade", 105},
                        {L"IDS_IDD1100_SupportUpgradeFont", 125},
                        {L"IDS_IDD1100_Other_FirmWare_Vesion", 130},
                        {L"IDS_IDD1100_ErrorRatio", 110},
                        {L"IDS_IDD1100_UpgradeState", 150}});
  }
}

void CPanflashRcvTab::SetConnectionMode(EConnectionMode mode) {
  const bool changed = mode != m_eMode;
  CPanflashTab::SetConnectionMode(mode);
  m_Management.SetCallbacker(m_pCallbacker);
  if (!changed || !m_List.GetSafeHwnd()) return;
  m_List.DeleteAllItems();
  BuildColumns();
}

void CPanflashRcvTab::ResetView() {
  m_CheckedCount = 0;
  m_CheckedRows[0] = -1;
  if (!GetSafeHwnd()) return;
  m_List.DeleteAllItems();
  for (int i = 0; i < kMaxRows; ++i) m_Management.StoreCardInfo(i, SRcvCardInfo{});
  m_SelectAll = 0;
  m_SameKind = 0;
  m_AddonKind = 0;
  m_LoadableAddon = 0;
  UpdateData(FALSE);
  EnableButtons(false);
  EnableItem(IDC_RCV_SLOW, true);
  if (!m_Detecting) EnableItem(IDC_RCV_DETECT, true);
  ShowItem(IDC_RCV_SELECT_ALL, false);
  ShowItem(IDC_RCV_SELECT_TYPE, false);
  SetTip(L"");
  SetDlgItemText(IDC_RCV_COUNT, L"");
}

void CPanflashRcvTab::ClearLinkFlags() {
  m_bPlayBoxModel = 0;
  m_bResetSent = 0;
}

void CPanflashRcvTab::EnableButtons(bool on) {
  for (int id : kButtons) EnableItem(id, on);
  EnableItem(IDC_RCV_ADDON, false);
  EnableItem(IDC_RCV_LOAD_PROGRAM, m_LoadableAddon != 0);
}

void CPanflashRcvTab::EnableMainControls(bool on) {
  // The idle flag follows in every mode: a mode change during a pumped run would destroy this page.
  IPageHost* main = GetMainWindow();
  if (!main) return;
  main->SetIdle(on);
  if (!(m_pCallbacker && m_pCallbacker->IsSenderCardMode())) return;
  main->EnableDeviceControls(on);
}

void CPanflashRcvTab::SetTip(const CString& text) { SetDlgItemText(IDC_RCV_TIP, text); }

int CPanflashRcvTab::Message(const CString& text, UINT style) {
  return MsgBox(this, text, Text(L"IDS_MsgBox_Title"), style, 0, 5, nullptr, nullptr);
}

int CPanflashRcvTab::PortCountForRead() const {
  IPageHost* main = GetMainWindow();
  return main ? main->GetPortCount() : 1;
}

void CPanflashRcvTab::ReadCards() {
  std::vector<BYTE> buffer(static_cast<size_t>(kMaxRows) * CRcvManagement::kPortEntrySize);
  int count = kMaxRows;
  m_Management.ReadPortCards(m_SenderIndex, m_PortIndex, PortCountForRead(), buffer.data(), &count);
  m_DetectedCount = count;
}

void CPanflashRcvTab::ShowCardCount() {
  CString text;
  text.Format(Text(L"IDS_IDD1100_RcvCount"), GetCardCount());
  SetDlgItemText(IDC_RCV_COUNT, text);
}

void CPanflashRcvTab::EndDetection() {
  m_Detecting = 0;
  EnableItem(IDC_RCV_DETECT, true);
}

void CPanflashRcvTab::OnBnClickedDetect() {
  if (m_Detecting) return;
  CRunGuard guard(*this, false);
  SetTip(L"");
  SetDlgItemText(IDC_RCV_COUNT, L"");
  m_Detecting = 1;
  EnableItem(IDC_RCV_DETECT, false);
  IPageHost* main = GetMainWindow();
  if (m_eMode != CONNECTION_NETCARD) {
    EnableItem(IDC_RCV_CLEAR_COUNTERS, false);
    EnableItem(IDC_RCV_FONT_ALL, false);
    ShowItem(IDC_RCV_SELECT_ALL, false);
    ShowItem(IDC_RCV_SELECT_TYPE, false);
    EnableMainControls(false);
    bool selected = false;
    {
      CDeviceLock lock;
      IDeviceManager* manager = lock.GetManager();
      ISenderDevice* sender = manager ? manager->GetSender() : nullptr;
      IProtocolSet* protocols = sender ? sender->GetProtocols() : nullptr;
      IProtocolSelector* selector = protocols ? protocols->GetSenderProtocols() : nullptr;
      if (selector) {
        if (ILegacySenderProtocol* legacy = selector->GetLegacyProtocol()) {
          selected = SUCCEEDED(legacy->SelectSender(m_SenderIndex));
        } else if (ISenderProtocol* proto = selector->GetSenderProtocol()) {
          uint16_t status = 0;
          selected = SUCCEEDED(proto->SelectSender(m_SenderIndex, &status));
        } else if (INetworkProtocol* net = selector->GetNetworkProtocol()) {
          const int pair[2] = {0, 3};
          selected = SUCCEEDED(net->SelectSender(m_SenderIndex, pair));
        }
      }
    }
    if (!selected) {
      Message(Text(m_eMode == CONNECTION_PLAYBOX ? L"IDS_IDD1300_NoPlayBox" : L"IDS_IDD1200_NoSenderDetect"));
      ResetView();
      EndDetection();
      return;
    }
    if (main) main->DetectAll();
    if (m_eMode == CONNECTION_PLAYBOX) {
      CDeviceLock lock;
      IDeviceManager* manager = lock.GetManager();
      IDeviceList* link = manager ? manager->GetLinkDeviceList() : nullptr;
      if (!link) {
        EndDetection();
        return;
      }
      if (!link->IsPresent()) {
        Message(Text(L"IDS_IDD1300_NoPlayBox"));
        ResetView();
        EndDetection();
        return;
      }
    }
    int linkState = 0;
    {
      CDeviceLock lock;
      IDeviceManager* manager = lock.GetManager();
      ISenderDevice* sender = manager ? manager->GetSender() : nullptr;
      linkState = sender ? sender->GetLinkState() : 0;
    }
    if (linkState != 0 && main && main->GetCurrentTab() == 1) {
      EndDetection();
      return;
    }
  }
  m_WarnedTypeNoFont = 0;
  EnableMainControls(false);
  ResetView();
  ReadCards();
  ReadReceiverCardInfo(m_SenderIndex, m_PortIndex);
  FillList();
  EndDetection();
  AfterDetection();
  if (GetCardCount() == 0) {
    static constexpr const wchar_t* kNothingFound[] = {L"IDS_IDD1100_NoRcvFound_Sender", L"IDS_IDD1100_NoRcvFound_Net",
                                                       L"IDS_IDD1100_NoRcvFound_Box"};
    Message(Text(kNothingFound[m_eMode]));
  }
}

void CPanflashRcvTab::AfterDetection() {
  if (GetCardCount() == 0) return;
  EnableItem(IDC_RCV_SELECT_ALL, true);
  EnableItem(IDC_RCV_CLEAR_COUNTERS, true);
  EnableItem(IDC_RCV_FONT_ALL, true);
  ShowItem(IDC_RCV_SELECT_ALL, GetCardCount() >= 2);
  ShowCardCount();
  if (UnsupportedLink()) {
    EnableItem(IDC_RCV_CLEAR_COUNTERS, false);
    EnableItem(IDC_RCV_FONT_ALL, false);
    EnableItem(IDC_RCV_READ_BACK, false);
  }
}

void CPanflashRcvTab::FillList() {
  if (GetCardCount() == 0) {
    m_SelectAll = 0;
    UpdateData(FALSE);
    EnableButtons(false);
    if (!m_Detecting) EnableItem(IDC_RCV_DETECT, true);
    EnableItem(IDC_RCV_SLOW, true);
  }
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  IReceiverTable* table = manager ? manager->GetReceiverTable() : nullptr;
  if (!table) return;
  // The size codes were read by ReadCards in the same order as the cards.
  std::vector<BYTE> entries(static_cast<size_t>(kMaxRows) * CRcvManagement::kPortEntrySize);
  int entryCount = kMaxRows;
  m_Management.ReadPortCards(m_SenderIndex, m_PortIndex, PortCountForRead(), entries.data(), &entryCount);
  const bool all = m_PortIndex == kAllPorts;
  const int n = all ? table->GetCardCount() : table->GetPortCardCount(m_SenderIndex, m_PortIndex);
  for (int i = 0; i < n; ++i) {
    const int row = GetCardCount();
    if (row > kMaxRows - 1) break;
    const BYTE* card = all ? table->GetCard(i) : table->GetCardAt(m_SenderIndex, m_PortIndex, i);
    if (!card) break;
    int sizeCode = 0;
    if (row < entryCount) {
      SPortCardEntry entry;
      std::memcpy(&entry, entries.data() + static_cast<size_t>(row) * CRcvManagement::kPortEntrySize,
                  CRcvManagement::kPortEntrySize);
      sizeCode = PortCardLength(entry);
    }
    const SRcvCardInfo info = BuildReceiverVersionText(card, sizeCode);
    m_Management.StoreCardInfo(row, info);
    FillCardRow(row, info);
  }
}

void CPanflashRcvTab::FillCardRow(int row, const SRcvCardInfo& info) {
  CString text;
  text.Format(L"%d", row + 1);
  const int item = m_List.InsertItem(row, text);
  auto set = [&](ERcvColumn column, const CString& value) {
    const int c = ColumnOf(column);
    if (c >= 0) m_List.SetItemText(item, c, value);
  };
  text.Format(L"%d", info.bPort + 1);
  set(RC_PORT, text);
  set(RC_VERSION, info.modelText);
  set(RC_UPGRADABLE, Text(info.nUpgradable ? L"IDS_IDD1100_Yes" : L"IDS_IDD1100_No"));
  set(RC_FONT, Text(info.nFontFlag ? L"IDS_IDD1100_Yes" : L"IDS_IDD1100_No"));
  CString other = info.joinedText;
  for (ERcvAddon a : {RA_GRIVO, RA_ARM, RA_MARVANE})
    if (info.addons[a].nPresent) {
      other = info.addons[a].text;
      break;
    }
  set(RC_OTHER, other);
  text.Format(L"%.2f/1000,000", info.dErrorRatio);
  set(RC_RATIO, text);
  set(RC_STATE, info.nUpgradable ? CString() : CString(L"--"));
  if (m_CheckedCount > 0 && m_CheckedRows[0] >= 0) m_List.EnsureVisible(m_CheckedRows[0], FALSE);
  PumpMessages();
  if (info.bType == kFontWarningType && m_eMode == CONNECTION_SENDERCARD && !m_WarnedTypeNoFont &&
      !SenderSupportsRcvFont(m_SenderIndex)) {
    m_WarnedTypeNoFont = 1;
    Message(Text(L"IDS_IDD1100_HasOvriTekUmaZel"));
  }
}

bool CPanflashRcvTab::UnsupportedLink() const {
  return (m_eMode == CONNECTION_PLAYBOX && m_bPlayBoxModel) || m_bResetSent;
}

void CPanflashRcvTab::ApplyUnsupportedLink() {
  if (!UnsupportedLink()) return;
  for (int id : kUnsupportedButtons) EnableItem(id, false);
}

void CPanflashRcvTab::NoCheckedButtons() {
  EnableButtons(false);
  if (GetCardCount() > 0) {
    EnableItem(IDC_RCV_FONT_ALL, true);
    EnableItem(IDC_RCV_CLEAR_COUNTERS, true);
  }
  if (GetCardCount() >= 2) EnableItem(IDC_RCV_SELECT_ALL, true);
  EnableItem(IDC_RCV_DETECT, true);
  EnableItem(IDC_RCV_SLOW, true);
}

void CPanflashRcvTab::SetCheckedRows(const std::vector<int>& rows) {
  m_CheckedCount = 0;
  for (int row : rows) {
    if (m_CheckedCount >= kMaxRows) break;
    m_CheckedRows[m_CheckedCount++] = row;
  }
  m_CheckedRows[m_CheckedCount] = -1;
}

void CPanflashRcvTab::RebuildCheckedRows() {
  std::vector<int> rows;
  for (int row = 0; row < GetCardCount(); ++row)
    if (m_List.GetCheck(row)) rows.push_back(row);
  SetCheckedRows(rows);
}

void CPanflashRcvTab::SetRowCheck(int row, bool checked) {
  ++m_InSetCheck;
  m_List.SetCheck(row, checked);
  --m_InSetCheck;
}

void CPanflashRcvTab::RecheckSelectedRows() {
  for (int i = 0; i < m_CheckedCount; ++i) SetRowCheck(m_CheckedRows[i], true);
}

void CPanflashRcvTab::OnLvnItemchangingCardList(NMHDR* hdr, LRESULT* result) {
  *result = 0;
  auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
  if (m_Running && !m_InSetCheck && IsChecked(nm->uNewState) != IsChecked(nm->uOldState)) *result = 1;
}

void CPanflashRcvTab::OnLvnItemchangedCardList(NMHDR* hdr, LRESULT* result) {
  *result = 0;
  auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
  if (m_Running || m_InSelectAll || m_InSetCheck) return;
  if (IsChecked(nm->uNewState) == IsChecked(nm->uOldState)) return;
  RebuildCheckedRows();
  m_SelectAll = m_AllCards = (GetCardCount() > 0 && m_CheckedCount == GetCardCount()) ? 1 : 0;
  m_SameKind = m_CheckedCount > 0 ? 1 : 0;
  UpdateData(FALSE);
  EnableItem(IDC_RCV_SELECT_TYPE, m_SameKind != 0);
  if (m_CheckedCount > 0) {
    if (UnsupportedLink()) {
      Message(Text(L"IDS_IDD1100_Unsupport_Upgrade_Rcv"));
      ApplyUnsupportedLink();
      return;
    }
    EnableButtons(true);
  } else {
    NoCheckedButtons();
  }
  ApplyUnsupportedLink();
  UpdateAddonControls();
}

void CPanflashRcvTab::CheckEveryRow(bool on) {
  std::vector<int> rows;
  for (int row = 0; row < GetCardCount(); ++row) {
    m_List.SetCheck(row, on);
    if (on) rows.push_back(row);
  }
  SetCheckedRows(rows);
}

void CPanflashRcvTab::OnBnClickedSelectAll() {
  ++m_InSelectAll;
  UpdateData(TRUE);
  CheckEveryRow(m_SelectAll != 0);
  m_AllCards = m_SelectAll ? 1 : 0;
  --m_InSelectAll;
  if (m_CheckedCount == 0) {
    NoCheckedButtons();
  } else {
    EnableButtons(true);
    UpdateAddonControls();
    EnableItem(IDC_RCV_SELECT_TYPE, false);
    m_SameKind = 0;
    UpdateData(FALSE);
  }
  ApplyUnsupportedLink();
}

void CPanflashRcvTab::OnBnClickedSelectAllOfType() {
  ++m_InSelectAll;
  UpdateData(TRUE);
  CheckEveryRow(m_SameKind != 0);
  --m_InSelectAll;
  if (!m_SameKind) EnableItem(IDC_RCV_SELECT_TYPE, false);
  if (m_CheckedCount == 0)
    NoCheckedButtons();
  else
    EnableButtons(true);
  ApplyUnsupportedLink();
  UpdateAddonControls();
}

void CPanflashRcvTab::OnBnClickedSlowUpgrade() {
  UpdateData(TRUE);
  m_Management.SetForceSlow(m_SlowUpgrade);
}

void CPanflashRcvTab::OnBnClickedOptions() { UpdateData(TRUE); }

void CPanflashRcvTab::UpdateAddonControls() {
  m_AddonKind = 0;
  m_LoadableAddon = 0;
  for (int i = 0; i < m_CheckedCount; ++i) {
    SRcvCardInfo info;
    if (!m_Management.GetCardInfo(m_CheckedRows[i], &info)) continue;
    if (const int kind = RcvAddonKindOf(info)) m_AddonKind = kind;
    if (info.bType == 101 && info.addons[RA_ARM].nPresent) m_LoadableAddon = 1;
  }
  SetDlgItemText(IDC_RCV_ADDON_GROUP, Text(RcvAddonCaptionKey(m_AddonKind)));
  EnableItem(IDC_RCV_ADDON, m_AddonKind != 0 && m_CheckedCount > 0 && !m_Running);
  EnableItem(IDC_RCV_LOAD_PROGRAM, m_LoadableAddon != 0);
}

bool CPanflashRcvTab::CheckPreconditions() {
  IPageHost* main = GetMainWindow();
  if (!main) return true;
  if (main->SenderTypesDiffer()) {
    Message(Text(L"IDS_IDD1200_SenderTypeUnsame"));
    return true;
  }
  if (main->OnlyFirstSenderReachesReceivers() && m_SenderIndex != 0) {
    Message(Text(L"IDS_IDD1100_ConnectFirstSender"));
    return true;
  }
  if (main->NeedsSignalSource() && m_Management.HasSignalDependentCards(m_SenderIndex, m_PortIndex) &&
      !main->HasOwnSignalSource()) {
    Message(Text(L"IDS_IDD1100_ConnectSignalSource"));
    return true;
  }
  return false;
}

// Progress.

void CPanflashRcvTab::SetStateText(const CString& text) {
  const int column = ColumnOf(RC_STATE);
  if (m_SingleCard != kSeveral) {
    if (m_SingleCard < GetCardCount()) m_List.SetItemText(m_SingleCard, column, text);
    return;
  }
  if (m_AllCards) {
    for (int row = 0; row < GetCardCount(); ++row) m_List.SetItemText(row, column, text);
    return;
  }
  for (int i = 0; i < m_CheckedCount; ++i)
    if (m_CheckedRows[i] < GetCardCount()) m_List.SetItemText(m_CheckedRows[i], column, text);
}

void CPanflashRcvTab::ClearStateColumn() {
  for (int row = 0; row < GetCardCount(); ++row) m_List.SetItemText(row, ColumnOf(RC_STATE), L"");
}

int CPanflashRcvTab::OnStepStart(int step, int) {
  m_ShownPercent = 0;
  if (const wchar_t* key = RcvStepStartKey(step)) SetStateText(Text(key));
  return 0;
}

int CPanflashRcvTab::OnStepProgress(int step, int, float fraction, int) {
  const int percent = static_cast<int>(std::lround(fraction * 100.0f));
  if (percent <= m_ShownPercent) return 0;
  m_ShownPercent = percent;
  const wchar_t* key = RcvStepStartKey(step);
  CString text = key ? Text(key) : CString();
  if (RcvStepBlankBeforePercent(step)) text += L" ";
  CString number;
  number.Format(L"%d%%", percent);
  SetStateText(text + number);
  PumpMessages();
  return 0;
}

int CPanflashRcvTab::OnStepEnd(int step, int, HRESULT result, int, int) {
  if (const wchar_t* key = RcvStepEndKey(step, result >= 0)) SetStateText(Text(key));
  return 0;
}

void CPanflashRcvTab::GetStatusText(const STargetRecord* records, int count) {
  int failed = 0;
  m_RecordCount = records == m_Records ? std::min(std::max(count, 0), kMaxRows) : 0;
  const int column = ColumnOf(RC_STATE);
  for (int i = 0; i < count && i < kMaxRows; ++i) {
    const STargetRecord& r = records[i];
    CString text = Text(RcvStatusKey(r.status));
    if (r.status == TS_NOTFOUND) {
      CString f;
      f.Format(text, r.index + 1);
      text = f;
    }
    if (const wchar_t* tip = RcvStatusTipKey(r.status)) SetTip(Text(tip));
    if (r.index < GetCardCount()) m_List.SetItemText(r.index, column, text);
    if (!RcvStatusSucceeded(r.status)) ++failed;
  }
  if (failed == 0) {
    SetTip(Text(L"IDS_IDD1100_RestartTip"));
  } else {
    CString text;
    text.Format(Text(L"IDS_IDD1100_FailCount"), failed);
    SetDlgItemText(IDC_RCV_COUNT, text);
    // A failure without a tip of its own still says why, as far as the statuses tell, and what to do.
    CString tip;
    GetDlgItemText(IDC_RCV_TIP, tip);
    if (tip.IsEmpty()) SetTip(FailedRunTip(E_FAIL, records, count));
  }
  m_List.RedrawWindow();
}

CString CPanflashRcvTab::GetPrepareFailText(const STargetRecord* records, int count) {
  for (int i = 0; i < count; ++i)
    if (records[i].status == TS_NOTFOUND) {
      CString text;
      text.Format(Text(L"IDS_IDD1100_NoDetectIndexRedetect"), records[i].index + 1);
      return text;
    }
  for (int i = 0; i < count; ++i) {
    if (records[i].status == TS_UNSUPPORTED) return Text(L"IDS_IDD1100_UnSupport");
    if (records[i].status == TS_MIXEDTYPES) return Text(L"IDS_IDD1100_TypeUnSame");
  }
  if (count <= 0) {
    ResetView();
    return Text(L"IDS_IDD1100_DetectRcvFirst");
  }
  return Text(L"IDS_IDD1100_Unknown");
}

void CPanflashRcvTab::OnNMCustomdrawCardList(NMHDR* hdr, LRESULT* result) {
  auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
  *result = CDRF_DODEFAULT;
  switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; return;
    case CDDS_ITEMPREPAINT: *result = CDRF_NOTIFYSUBITEMDRAW; return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: break;
    default: return;
  }
  const int row = static_cast<int>(cd->nmcd.dwItemSpec);
  SRcvCardInfo info;
  bool red = false;
  if (m_Management.GetCardInfo(row, &info)) {
    const int sub = cd->iSubItem;
    if (sub == ColumnOf(RC_UPGRADABLE)) red = !info.nUpgradable;
    else if (sub == ColumnOf(RC_FONT)) red = !info.nFontFlag;
    else if (sub == ColumnOf(RC_RATIO)) red = info.dErrorRatio >= 1.0;
    else if (sub == ColumnOf(RC_STATE)) {
      for (int i = 0; i < m_RecordCount && !red; ++i)
        red = m_Records[i].index == row && RcvStatusDrawnRed(m_Records[i].status);
    }
  }
  cd->clrText = red ? kRed : kBlack;
}

CString CPanflashRcvTab::VersionText(int row) const { return m_List.GetItemText(row, ColumnOf(RC_VERSION)); }

void CPanflashRcvTab::WriteLog(const CString& path) {
  const CString stem = RcvFileStem(path);
  for (int i = 0; i < m_CheckedCount && i < kMaxRows; ++i) {
    SetField(m_Records[i].fromText, VersionText(m_CheckedRows[i]));
    SetField(m_Records[i].toText, stem);
  }
  IPageHost* main = GetMainWindow();
  SUpgradeLogInfo info;
  info.deviceIndex = m_SenderIndex;
  info.portText = main ? main->GetCurrentSenderName() : CString();
  info.records = m_Records;
  info.count = m_CheckedCount;
  WriteUpgradeLog(info, static_cast<BYTE>(m_eMode), ULK_RECEIVERS);
}

BOOL CPanflashRcvTab::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN)) return TRUE;
  if (msg->message == WM_CHAR) {
    CheckHiddenKey(static_cast<wchar_t>(msg->wParam));
    if (m_HiddenKeyPos == 0 && static_cast<wchar_t>(msg->wParam) == kHiddenKey[2]) return TRUE;
  }
  return CPanflashTab::PreTranslateMessage(msg);
}

void CPanflashRcvTab::CheckHiddenKey(wchar_t c) {
  if (c == kHiddenKey[m_HiddenKeyPos]) {
    if (++m_HiddenKeyPos < 3) return;
    // The sequence shows or hides the two write options.
    m_HiddenKeyPos = 0;
    CWnd* box = GetDlgItem(IDC_RCV_NO_MODEL_CHECK);
    const bool show = box && !box->IsWindowVisible();
    ShowItem(IDC_RCV_NO_MODEL_CHECK, show);
    ShowItem(IDC_RCV_BACKUP, show);
    return;
  }
  m_HiddenKeyPos = c == kHiddenKey[0] ? 1 : 0;
}
