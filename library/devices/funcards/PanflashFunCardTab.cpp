// The function-card page: detection, selection, the upgrade run with its results and log.
#include "devices/funcards/PanflashFunCardTab.h"

#include "core/ErrorCodes.h"
#include "core/LibTranslate.h"
#include "core/MessagePump.h"
#include "core/UpgradeLog.h"
#include "core/Utf16Field.h"
#include "devices/funcards/resource.h"
#include "mfc/FileDialog.h"
#include "pages/FailureTips.h"
#include "pages/FileRefusals.h"
#include "packs/DeviceFwPacks.h"
#include "pages/PageHelpers.h"

#include <cmath>
#include <vector>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr int kStepWrite = 86, kStepArm = 30, kStepFpga = 33;
constexpr int kFpgaCode = 1, kArmCode = 2;
constexpr int kFunCardPackKind = 2;  // the pack header's product kind of function-card packs
const wchar_t kPackFilter[] = L"(*.fw)|*.fw|";

CString T(const wchar_t* key) { return g_LibTranslate.TranslateString(key); }

bool IsChecked(UINT state) { return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2); }

}  // namespace

BEGIN_MESSAGE_MAP(CPanflashFunCardTab, CPanflashTab)
ON_BN_CLICKED(IDC_FUNCARD_DETECT, &CPanflashFunCardTab::OnBnClickedDetect)
ON_BN_CLICKED(IDC_FUNCARD_UPGRADE, &CPanflashFunCardTab::OnBnClickedUpgrade)
ON_BN_CLICKED(IDC_FUNCARD_SELECT_ALL, &CPanflashFunCardTab::OnBnClickedSelectAll)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_FUNCARD_LIST, &CPanflashFunCardTab::OnLvnItemchangedList)
ON_NOTIFY(LVN_ITEMCHANGING, IDC_FUNCARD_LIST, &CPanflashFunCardTab::OnLvnItemchangingList)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_FUNCARD_LIST, &CPanflashFunCardTab::OnNMCustomdrawList)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CPanflashFunCardTab::CPanflashFunCardTab() : CPanflashTab(IDD_FUNCARD_TAB) {
  SetDeviceActions({IDC_FUNCARD_DETECT, IDC_FUNCARD_UPGRADE});
  SetTipLine(IDC_FUNCARD_TIP);
}

BOOL CPanflashFunCardTab::OnInitDialog() {
  CPanflashTab::OnInitDialog();
  m_List.SubclassDlgItem(IDC_FUNCARD_LIST, this);
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                          LVS_EX_SUBITEMIMAGES);
  SetColumns(m_List,
             {{L"IDS_IDD1600_Index", 120}, {L"IDS_IDD1600_Version", 260}, {L"IDS_IDD1600_UpgradeState", 270}});
  EnableItem(IDC_FUNCARD_UPGRADE, false);
  EnableItem(IDC_FUNCARD_SELECT_ALL, false);
  ResetView();
  return TRUE;
}

BOOL CPanflashFunCardTab::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return TRUE;
  return CPanflashTab::PreTranslateMessage(msg);
}

void CPanflashFunCardTab::ResetView() {
  if (!GetSafeHwnd()) return;
  ++m_nProgrammatic;
  m_List.DeleteAllItems();
  --m_nProgrammatic;
  SetDlgItemText(IDC_FUNCARD_TIP, L"");
  EnableItem(IDC_FUNCARD_UPGRADE, false);
  EnableItem(IDC_FUNCARD_SELECT_ALL, false);
  ShowItem(IDC_FUNCARD_SELECT_ALL, false);
  m_bSelectAll = 0;
  CheckDlgButton(IDC_FUNCARD_SELECT_ALL, BST_UNCHECKED);
}

void CPanflashFunCardTab::FillList() {
  ++m_nProgrammatic;
  m_List.DeleteAllItems();
  for (int i = 0; i < m_Management.GetCount(); ++i) {
    CString index;
    index.Format(L"%d", i + 1);
    m_List.InsertItem(i, index);
    m_List.SetItemText(i, 1, m_Management.GetVersionText(i));
    m_List.SetItemText(i, 2, L"");
  }
  --m_nProgrammatic;
  if (m_Management.GetCount() > 1) {
    EnableItem(IDC_FUNCARD_SELECT_ALL, true);
    ShowItem(IDC_FUNCARD_SELECT_ALL, true);
  }
}

void CPanflashFunCardTab::OnBnClickedDetect() {
  SetDlgItemText(IDC_FUNCARD_TIP, L"");
  EnableItem(IDC_FUNCARD_DETECT, false);
  PumpMessages();
  {
    CIdleGuard idle(*this);
    ++m_nProgrammatic;
    m_List.DeleteAllItems();
    --m_nProgrammatic;
    m_nCurrentCard = -1;
    m_bSelectAll = 0;
    CheckDlgButton(IDC_FUNCARD_SELECT_ALL, BST_UNCHECKED);
    EnableItem(IDC_FUNCARD_UPGRADE, false);
    IPageHost* main = GetMainWindow();
    const bool senderMode = m_pCallbacker ? m_pCallbacker->IsSenderCardMode() != 0 : m_eMode == CONNECTION_SENDERCARD;
    if (senderMode && main) {
      main->DetectAll();
      int ports = main->GetPortCount();
      if (ports > 0) {
        m_Management.Detect(GetSenderIndex(), GetPortIndex());
        FillList();
        if (m_Management.GetCount() == 0) Message(L"IDS_IDD1600_NoFunCard");
      } else {
        Message(L"IDS_IDD1200_NoSenderDetect");
      }
    } else {
      m_Management.Detect(GetSenderIndex(), GetPortIndex());
      FillList();
      if (m_Management.GetCount() == 0) Message(L"IDS_IDD1600_NoFunCard");
    }
  }
  EnableItem(IDC_FUNCARD_DETECT, true);
  PumpMessages();
}

void CPanflashFunCardTab::CheckRows(bool all, int row) {
  ++m_nProgrammatic;
  for (int i = 0; i < m_List.GetItemCount(); ++i) m_List.SetCheck(i, all || i == row ? TRUE : FALSE);
  --m_nProgrammatic;
}

void CPanflashFunCardTab::OnBnClickedSelectAll() {
  m_bSelectAll = IsDlgButtonChecked(IDC_FUNCARD_SELECT_ALL) == BST_CHECKED ? 1 : 0;
  m_nCurrentCard = -1;
  if (m_bSelectAll) {
    CheckRows(true, -1);
    m_nCurrentCard = CFunCardManagement::kAllCards;
    EnableItem(IDC_FUNCARD_UPGRADE, m_List.GetItemCount() > 0 && !m_bBusy);
  } else {
    CheckRows(false, -1);
    EnableItem(IDC_FUNCARD_UPGRADE, false);
  }
}

void CPanflashFunCardTab::OnLvnItemchangedList(NMHDR* hdr, LRESULT* result) {
  *result = 0;
  if (m_nProgrammatic || m_bBusy || m_bSelectAll) return;
  auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
  if (IsChecked(nm->uNewState) && !IsChecked(nm->uOldState)) {
    ++m_nProgrammatic;
    CheckOnlyRow(&m_List, nm->iItem);
    --m_nProgrammatic;
    m_nCurrentCard = nm->iItem;
  }
  bool any = false;
  for (int i = 0; i < m_List.GetItemCount() && !any; ++i) any = m_List.GetCheck(i) != FALSE;
  if (!any) m_nCurrentCard = -1;
  EnableItem(IDC_FUNCARD_UPGRADE, any);
}

void CPanflashFunCardTab::OnLvnItemchangingList(NMHDR* hdr, LRESULT* result) {
  *result = 0;
  if (m_nProgrammatic) return;
  auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
  const bool checkChanges = (nm->uChanged & LVIF_STATE) && IsChecked(nm->uNewState) != IsChecked(nm->uOldState);
  if (checkChanges && (m_bBusy || m_nCurrentCard == CFunCardManagement::kAllCards)) *result = 1;
}

void CPanflashFunCardTab::OnNMCustomdrawList(NMHDR* hdr, LRESULT* result) {
  auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
  *result = CDRF_DODEFAULT;
  switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; break;
    case CDDS_ITEMPREPAINT: *result = CDRF_NOTIFYSUBITEMDRAW; break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
      cd->clrText = cd->iSubItem == 2 && m_List.GetItemText(static_cast<int>(cd->nmcd.dwItemSpec), 2) ==
                                             T(L"IDS_UpgradeFail")
                        ? kRed
                        : 0;
      *result = CDRF_NEWFONT;
      break;
    default: break;
  }
}

HBRUSH CPanflashFunCardTab::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  HBRUSH brush = CPanflashTab::OnCtlColor(dc, wnd, ctlColor);
  if (wnd && wnd->GetDlgCtrlID() == IDC_FUNCARD_TIP && dc) dc->SetTextColor(kRed);
  return brush;
}

void CPanflashFunCardTab::SetStateText(const CString& text) {
  ++m_nProgrammatic;
  if (m_nCurrentCard == CFunCardManagement::kAllCards) {
    for (int i = 0; i < m_List.GetItemCount(); ++i) m_List.SetItemText(i, 2, text);
  } else if (m_nCurrentCard >= 0 && m_nCurrentCard < m_List.GetItemCount()) {
    m_List.SetItemText(m_nCurrentCard, 2, text);
  }
  --m_nProgrammatic;
}

int CPanflashFunCardTab::OnStepStart(int step, int) {
  m_nLastPercent = 0;
  if (step == kStepWrite) SetStateText(T(L"IDS_UpgradingProgram"));
  PumpMessages();
  return 0;
}

int CPanflashFunCardTab::OnStepProgress(int step, int, float fraction, int) {
  const int percent = static_cast<int>(std::lround(fraction * 100.0f));
  if (percent <= m_nLastPercent) return 0;
  m_nLastPercent = percent;
  CString text;
  text.Format(L"%d%%", percent);
  if (step == kStepArm) text = T(L"IDS_UpgradingArm") + text;
  if (step == kStepFpga) text = T(L"IDS_UpgradingFpga") + text;
  SetStateText(text);
  PumpMessages();
  return 0;
}

int CPanflashFunCardTab::OnStepEnd(int, int, HRESULT, int, int) { return 0; }

void CPanflashFunCardTab::OnBnClickedUpgrade() {
  if (m_nCurrentCard == -1) return;
  EnableItem(IDC_FUNCARD_UPGRADE, false);
  SetDlgItemText(IDC_FUNCARD_TIP, L"");
  {
    CIdleGuard idle(*this);
    const int current = m_nCurrentCard;
    if (GetSenderIndex() != 0) {
      Message(L"IDS_IDD1100_ConnectFirstSender");
    } else {
      m_bBusy = 1;
      const int before = m_Management.GetCount();
      m_Management.Detect(0, GetPortIndex());
      FillList();
      CheckRows(current == CFunCardManagement::kAllCards, current);
      if (m_Management.GetCount() != before) {
        Message(L"IDS_IDD1600_FunNumChangeRedetect");
      } else {
        CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kPackFilter, this);
        if (dialog.DoModal() == IDOK) {
          CPeskoFileFwPack pack;
          const CString refusal = CheckPack(dialog.GetPathName(), pack);
          if (refusal.IsEmpty()) {
            RunUpgrade(pack);
          } else {
            Message(refusal);
          }
        }
      }
      m_bBusy = 0;
    }
    EnableMainControls(true);
  }
  EnableItem(IDC_FUNCARD_DETECT, true);
  EnableItem(IDC_FUNCARD_UPGRADE, true);
  EnableItem(IDC_FUNCARD_SELECT_ALL, true);
}

CString CPanflashFunCardTab::CheckPack(const CString& path, CPeskoFileFwPack& pack) const {
  if (CString refusal = PackHeaderRefusal(path, kFunCardPackKind); !refusal.IsEmpty()) return refusal;
  if (!pack.Load(path)) return PackLoadRefusal(path, pack.GetStatus());
  const int fpga = pack.SectionLengthOfCode(kFpgaCode), arm = pack.SectionLengthOfCode(kArmCode);
  if (pack.GetHeader().fileCount == 0 || (fpga <= 0 && arm <= 0)) return PackWithoutProgramText(path);
  // Each card the write reaches must take the pack's sections as they are.
  const bool all = m_nCurrentCard == CFunCardManagement::kAllCards;
  for (int card = all ? 0 : m_nCurrentCard; card < m_Management.GetCount(); ++card) {
    const SFunctionCardEntry& e = m_Management.GetEntry(card);
    if (fpga > 0 && fpga != CFunCardManagement::FpgaSectionLength(e))
      return ProgramLengthText(path, static_cast<uint64_t>(fpga), CFunCardManagement::FpgaSectionLength(e));
    if (arm > 0 && arm != CFunCardManagement::ArmSectionLength(e))
      return ProgramLengthText(path, static_cast<uint64_t>(arm), CFunCardManagement::ArmSectionLength(e));
    if (!all) break;
  }
  return CString();
}

HRESULT CPanflashFunCardTab::RunUpgrade(CPeskoFileFwPack& pack) {
  EnableItem(IDC_FUNCARD_DETECT, false);
  EnableItem(IDC_FUNCARD_SELECT_ALL, false);
  EnableMainControls(false);
  ++m_nProgrammatic;
  for (int i = 0; i < m_List.GetItemCount(); ++i) m_List.SetItemText(i, 2, L"");
  --m_nProgrammatic;
  SetDlgItemText(IDC_FUNCARD_TIP, T(L"IDS_IDD1100_NoBackupUpgradingTip"));
  std::memset(m_Records.data(), 0, sizeof(STargetRecord) * m_Records.size());
  SProgressInfo progress;
  progress.pWatcher = this;
  const int sender = GetSenderIndex(), port = GetPortIndex();
  HRESULT result = ERR_NOFUNCARDIMAGE;
  const bool fpga = pack.SectionLengthOfCode(kFpgaCode) > 0;
  if (fpga) result = m_Management.UpgradeFpga(m_Records.data(), &progress, sender, port, m_nCurrentCard, &pack);
  // A failed FPGA step keeps the ARM program from being written; a pack without FPGA runs the ARM step alone.
  if ((!fpga || result >= 0) && pack.SectionLengthOfCode(kArmCode) > 0)
    result = m_Management.UpgradeArm(m_Records.data(), &progress, sender, port, m_nCurrentCard, &pack);
  ShowResults(result);
  WriteLog(result, pack);
  return result;
}

void CPanflashFunCardTab::ShowResults(HRESULT result) {
  const int record = m_nCurrentCard == CFunCardManagement::kAllCards ? 0 : m_nCurrentCard;
  const bool inTable = record >= 0 && record < CFunCardManagement::kMaxCards;
  const uint16_t status = inTable ? m_Records[record].status : 0;
  CString tip;
  const wchar_t* state = L"IDS_IDD1200_UpgradeFailed";
  switch (status) {
    case TS_SUCCESS: tip = T(L"IDS_IDD1100_RestartTip"); state = L"IDS_UpgradeOK"; break;
    case TS_VERIFYFAILED: tip = T(L"IDS_IDD1100_CheckFailNoPowerOff"); state = L"IDS_IDD1100_CheckFail"; break;
    case TS_INVALIDFILE: state = L"IDS_IDD1100_InvalidFile"; break;
    default:
      // Why it failed, as far as the result tells, and what to do.
      tip = inTable ? FailedRunTip(result < 0 ? result : E_FAIL, &m_Records[record], 1) : CString();
      break;
  }
  SetDlgItemText(IDC_FUNCARD_TIP, tip);
  SetStateText(T(state));
}

void CPanflashFunCardTab::WriteLog(HRESULT result, CPeskoFileFwPack& pack) {
  // Every checked card gets its record in the log.
  std::vector<STargetRecord> logged;
  const CString to = PackFileTitle(pack.GetPackPath());
  for (int i = 0; i < m_List.GetItemCount() && i < CFunCardManagement::kMaxCards; ++i) {
    if (!m_List.GetCheck(i)) continue;
    STargetRecord r{};
    r.index = static_cast<uint16_t>(i);
    r.port = GetPortIndex();
    r.status = result < 0 ? TS_WRITEFAILED : TS_SUCCESS;
    SetField(r.fromText, m_List.GetItemText(i, 1));
    SetField(r.toText, to);
    logged.push_back(r);
  }
  if (logged.empty()) return;
  SUpgradeLogInfo info;
  info.deviceIndex = GetSenderIndex();
  info.records = logged.data();
  info.count = static_cast<int>(logged.size());
  const bool senderMode = m_pCallbacker ? m_pCallbacker->IsSenderCardMode() != 0 : m_eMode == CONNECTION_SENDERCARD;
  WriteUpgradeLog(info, senderMode ? 0 : 1, ULK_FUNCARDS);
}
