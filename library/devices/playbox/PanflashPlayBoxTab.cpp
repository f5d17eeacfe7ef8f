// The play-box page: detection, the USB and network upgrades, the pack upload and their texts.
#include "devices/playbox/PanflashPlayBoxTab.h"

#include "core/DeviceLock.h"
#include "core/FileFwPack.h"
#include "core/LibTranslate.h"
#include "core/MessagePump.h"
#include "core/StepCode.h"
#include "core/UpgradeLog.h"
#include "devices/playbox/RendoWubSerialDetailInfo.h"
#include "devices/playbox/resource.h"
#include "mfc/FileDialog.h"
#include "pages/FailureTips.h"
#include "pages/FileRefusals.h"
#include "pages/PageHelpers.h"
#include "vyxdevice/DeviceLibrary.h"
#include "widgix/Widgix.h"
#include "win32/FileApi.h"
#include "win32/Module.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr wchar_t kPackFileName[] = L"PlayBox-RendoWub.fw";
constexpr int kPlayBoxPackKind = 5;  // the pack header's product kind of play-box packs
constexpr int kStateColumn = 2;

CString Text(const wchar_t* key) { return g_LibTranslate.TranslateString(key); }

// The file name without its folder ('/' or '\').
CString FileNameOf(const CString& path) {
  const std::wstring& p = path.str();
  size_t cut = p.find_last_of(L"/\\");
  return CString(cut == std::wstring::npos ? p.c_str() : p.c_str() + cut + 1);
}

void CopyField(char16_t* field, size_t units, const CString& text) {
  std::memset(field, 0, units * sizeof(char16_t));
  const std::wstring& t = text.str();
  for (size_t i = 0; i + 1 < units && i < t.size(); ++i) field[i] = static_cast<char16_t>(t[i]);
}

}  // namespace

// One upgrade run: busy and the main window's idle flag cleared for its length, the buttons given back, the cancel
// button disabled, on every way out.
class CPanflashPlayBoxTab::CRunGuard {
 public:
  explicit CRunGuard(CPanflashPlayBoxTab& page) : m_page(page) {
    m_page.m_bBusy = true;
    m_page.SetIdle(false);
    m_page.EnableButtons(false);
  }
  ~CRunGuard() {
    m_page.m_bBusy = false;
    m_page.EnableButtons(true);
    m_page.EnableItem(IDC_BOX_CANCEL, false);
    m_page.SetIdle(true);
  }
  CRunGuard(const CRunGuard&) = delete;
  CRunGuard& operator=(const CRunGuard&) = delete;

 private:
  CPanflashPlayBoxTab& m_page;
};

BEGIN_MESSAGE_MAP(CPanflashPlayBoxTab, CPanflashTab)
ON_BN_CLICKED(IDC_BOX_DETECT, &CPanflashPlayBoxTab::OnBnClickedDetect)
ON_BN_CLICKED(IDC_BOX_UPGRADE, &CPanflashPlayBoxTab::OnBnClickedUpgrade)
ON_BN_CLICKED(IDC_BOX_SEND_FILE, &CPanflashPlayBoxTab::OnBnClickedSendUpgradeFile)
ON_BN_CLICKED(IDC_BOX_CANCEL, &CPanflashPlayBoxTab::OnBnClickedCancelUpgrade)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_BOX_LIST, &CPanflashPlayBoxTab::OnNMCustomdrawList)
ON_NOTIFY(LVN_ITEMCHANGING, IDC_BOX_LIST, &CPanflashPlayBoxTab::OnLvnItemchangingList)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

// Cancel is no device action of its own: it is what a running network upgrade listens to.
CPanflashPlayBoxTab::CPanflashPlayBoxTab() : CPanflashTab(IDD_PLAYBOX_TAB) {
  SetDeviceActions({IDC_BOX_DETECT, IDC_BOX_UPGRADE, IDC_BOX_SEND_FILE});
  SetTipLine(IDC_BOX_STATUS);
}

BOOL CPanflashPlayBoxTab::OnInitDialog() {
  CPanflashTab::OnInitDialog();
  m_List.SubclassDlgItem(IDC_BOX_LIST, this);
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT |
                          LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
  SetColumns(m_List, {{L"IDS_IDD1300_Version", 250}, {L"IDS_IDD1300_Type", 150}, {L"IDS_IDD1300_UpgradeState", 270}});
  for (int id : {IDC_BOX_UPGRADE, IDC_BOX_READ_BACK, IDC_BOX_SEND_FILE, IDC_BOX_CANCEL}) EnableItem(id, false);
  SetTip(L"");
  if (ReadNetworkFlag()) {
    EnableItem(IDC_BOX_SEND_FILE, true);
    EnableItem(IDC_BOX_DETECT, true);
  }
  return TRUE;
}

BOOL CPanflashPlayBoxTab::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
  return CPanflashTab::PreTranslateMessage(msg);
}

bool CPanflashPlayBoxTab::ReadNetworkFlag() {
  CDeviceLock lock;
  IDeviceManager* m = lock.GetManager();
  IDeviceInfoTable* table = m ? m->GetInfoTable() : nullptr;
  const SDeviceInfo* r = table ? table->GetRecord(0) : nullptr;
  m_bNetworkBox = r && r->u8(SDeviceInfo::kNetworkPlayBox) != 0;
  return m_bNetworkBox;
}

HRESULT CPanflashPlayBoxTab::DetectPlayBox() {
  if (GetSafeHwnd()) m_List.DeleteAllItems();
  HRESULT hr = m_Management.FindPlayBox();
  if (!GetSafeHwnd()) return hr;
  if (!m_Management.GetName().IsEmpty()) {
    m_List.InsertItem(0, m_Management.GetName() + Text(L"IDS_IDD1300_USB") + m_Management.GetVersionText());
    CString model = m_Management.GetModelText();
    model.MakeUpper();
    m_List.SetItemText(0, 1, model);
  }
  ReadNetworkFlag();
  // A box that does not answer takes nothing (its upgrade would only say so).
  if (m_Management.m_nCount <= 0 || hr < 0) {
    EnableItem(IDC_BOX_UPGRADE, false);
    EnableItem(IDC_BOX_SEND_FILE, false);
  } else if (!m_bBusy && m_bNetworkBox) {
    EnableItem(IDC_BOX_UPGRADE, true);
    EnableItem(IDC_BOX_SEND_FILE, true);
  } else {
    EnableItem(IDC_BOX_UPGRADE, !m_bBusy);
    EnableItem(IDC_BOX_SEND_FILE, false);
  }
  if (m_Management.GetModelText() == L"rendoMek") EnableItem(IDC_BOX_UPGRADE, false);
  return hr;
}

void CPanflashPlayBoxTab::ClearView() {
  if (!GetSafeHwnd()) return;
  SetTip(L"");
  m_List.DeleteAllItems();
}

void CPanflashPlayBoxTab::EnableButtons(bool enable) {
  for (int id : {IDC_BOX_DETECT, IDC_BOX_UPGRADE, IDC_BOX_READ_BACK}) EnableItem(id, enable);
  if (m_bNetworkBox) {
    EnableItem(IDC_BOX_SEND_FILE, enable);
    EnableItem(IDC_BOX_CANCEL, enable);
  }
}

void CPanflashPlayBoxTab::SetIdle(bool idle) {
  if (IPageHost* main = GetMainWindow()) main->SetIdle(idle);
}

void CPanflashPlayBoxTab::SetTip(const CString& text) {
  if (GetSafeHwnd()) SetDlgItemText(IDC_BOX_STATUS, text);
}

void CPanflashPlayBoxTab::SetState(const CString& text) {
  if (GetSafeHwnd() && m_List.GetItemCount() > 0) m_List.SetItemText(0, kStateColumn, text);
}

void CPanflashPlayBoxTab::Message(const CString& text) {
  MsgBox(this, text, Text(L"IDS_MsgBox_Title"), MB_ICONINFORMATION, 0, 5, nullptr, nullptr);
}

void CPanflashPlayBoxTab::OnBnClickedDetect() {
  EnableButtons(false);
  PumpMessages();
  SetTip(L"");
  SetIdle(false);
  const HRESULT found = DetectPlayBox();
  bool network = ReadNetworkFlag() && m_Management.m_nCount > 0;
  m_bNetworkBox = network;
  EnableItem(IDC_BOX_SEND_FILE, network);
  EnableItem(IDC_BOX_DETECT, true);
  SetIdle(true);
  if (found < 0 && m_List.GetItemCount() == 0) Message(Text(L"IDS_IDD1300_NothingFound"));
}

void CPanflashPlayBoxTab::OnBnClickedUpgrade() {
  if (m_bBusy) return;
  CRunGuard guard(*this);
  SetTip(L"");
  CDeviceLock lock;
  if (m_bNetworkBox) UpgradeNetworkBox();
  else UpgradeUsbBox();
}

bool CPanflashPlayBoxTab::BoxAnswers() {
  IDeviceManager* m = GetHwDeviceManager();
  if (!m || !m->GetSender()) {
    Message(Text(L"IDS_IDD1300_NoPlayBoxFPGA"));
    return false;
  }
  if (DetectPlayBox() < 0) {
    Message(Text(L"IDS_IDD1300_NoPlayBox"));
    return false;
  }
  return true;
}

void CPanflashPlayBoxTab::UpgradeNetworkBox() {
  if (!BoxAnswers()) return;
  std::memset(&m_Record, 0, sizeof m_Record);
  SProgressInfo progress;
  progress.pWatcher = this;
  CRendoWubSerialDetailInfo dialog(this);
  if (dialog.DoModal() != IDOK) return;
  EnableItem(IDC_BOX_CANCEL, true);
  m_Targets = dialog.GetTargets();
  BYTE command = dialog.GetCommand();
  SetTip(Text(L"IDS_IDD1200_UpgradingTip"));
  if (SendNetworkUpgradeCommand(command, m_Targets) < 0) {
    m_Record.status = TS_VERIFYFAILED;
    SetTip(Text(L"IDS_IDD1100_NoBackupUpgradeFailTip"));
  }
  HRESULT hr = MonitorNetworkUpgrade(&progress, &m_Record, m_Targets, &m_bCancelled);
  if (m_bCancelled) {
    m_Record.status = TS_NOTUPGRADED;
    SetTip(Text(L"IDS_RendoWub_SENDER_PLAY_CANCEL_UPGRADE_SUCCESS"));
    m_bCancelled = false;
  } else if (hr < 0) {
    m_Record.status = TS_VERIFYFAILED;
    SetTip(Text(L"IDS_IDD1100_NoBackupUpgradeFailTip"));
  } else {
    SetTip(Text(L"IDS_IDD1100_RestartTip"));
  }
  ShowResult();
}

void CPanflashPlayBoxTab::UpgradeUsbBox() {
  if (!BoxAnswers()) return;
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     L"(*.hex)|*.hex|All Files (*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) return;
  CString path = dialog.GetPathName();
  FILE* file = pf::OpenRegularFileStream(pf::ToFsPath(path.str()));
  if (!file) {
    Message(FileUnreadableText(path));
    return;
  }
  struct Closer {
    FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{file};
  int first = std::fgetc(file);
  std::fseek(file, 0, SEEK_END);
  long length = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  const bool cardBox = m_Management.IsModelGroupB();
  // What the box takes: a program that starts with 0xFF and, but for the boxes reached as a receiving card, of the
  // length the box reports.
  CString refusal;
  if (length <= 0) {
    refusal = PackWithoutProgramText(path);
  } else if (first != 0xFF) {
    refusal.Format(Text(L"IDS_IDD1300_FirstByteExpected"), FileNameOf(path).GetString(), first);
  } else if (!cardBox && m_Management.m_nExpectedLength <= 0) {
    refusal = Text(L"IDS_IDD1300_NoExpectedLength");
  } else if (!cardBox && length != m_Management.m_nExpectedLength) {
    refusal = ProgramLengthText(path, static_cast<uint64_t>(length),
                                static_cast<uint64_t>(m_Management.m_nExpectedLength));
  }
  if (!refusal.IsEmpty()) {
    m_Record.status = TS_INVALIDFILE;
    ShowResult();
    Message(refusal);
    return;
  }
  std::memset(&m_Record, 0, sizeof m_Record);
  SProgressInfo progress;
  progress.nStep = STEP_SINGLEFPGA;
  progress.pWatcher = this;
  SetTip(Text(L"IDS_IDD1200_UpgradingTip"));
  HRESULT hr = cardBox ? UpgradeCardBox(&progress, file, &m_Record)
                       : m_Management.UpgradeUsbBox(&progress, file, &m_Record);
  ShowResult();
  if (hr >= 0) SetTip(Text(L"IDS_IDD1100_RestartTip"));
  else if (m_Record.status == TS_ERASEFAILED || m_Record.status == TS_TRANSFERFAILED)
    SetTip(Text(L"IDS_IDD1100_NoBackupUpgradeFailTip"));
  else if (m_Record.status == TS_VERIFYFAILED) SetTip(Text(L"IDS_IDD1100_NoBackupCheckFailTip"));
  else SetTip(FailedRunTip(hr, &m_Record, 1));
  WriteLog(path);
}

void CPanflashPlayBoxTab::OnBnClickedSendUpgradeFile() {
  CDeviceLock lock;
  IDeviceManager* m = lock.GetManager();
  IDeviceInfoTable* table = m ? m->GetInfoTable() : nullptr;
  IPlayBoxChannel* channel = m ? m->GetPlayBoxChannel() : nullptr;
  if (!table || !channel) return;
  DetectPlayBox();
  if (channel->SendCommand(0, 44) < 0) {
    Message(Text(L"IDS_IDD1300_NoPlayBox"));
    return;
  }
  const SDeviceInfo* r = table->GetRecord(0);
  if (!r) return;
  CString address = AnsiToCString(reinterpret_cast<const char*>(r->bytes.data() + SDeviceInfo::kBoxUploadAddress),
                                  static_cast<int>(SDeviceInfo::kBoxUploadWidth));
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     L"(*.fw)|*.fw|All Files (*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) {
    EnableButtons(true);
    EnableItem(IDC_BOX_CANCEL, false);
    return;
  }
  CString path = dialog.GetPathName();
  FILE* file = pf::OpenRegularFileStream(pf::ToFsPath(path.str()));
  if (!file) {
    Message(FileUnreadableText(path));
    return;
  }
  // The box takes only its own pack, by that name.
  CString refusal;
  if (FileNameOf(path) != kPackFileName) {
    refusal.Format(Text(L"IDS_IDD1300_PackNameExpected"), kPackFileName, FileNameOf(path).GetString());
  } else {
    refusal = PackHeaderRefusal(path, kPlayBoxPackKind);
    CFileFwPack pack;
    if (refusal.IsEmpty() && (!pack.OpenPack(path) || !pack.Load(path)))
      refusal = PackLoadRefusal(path, pack.GetStatus());
  }
  if (!refusal.IsEmpty()) {
    SetState(Text(L"IDS_IDD1100_InvalidFile"));
    Message(refusal);
  } else {
    SetState(Text(L"IDS_RendoWub_SENDER_PLAY_UPGRADE_FILE_START_TIP"));
    PumpMessages();
    SetState(Text(RunCurlUpload(address, path) == 0 ? L"IDS_RendoWub_SENDER_PLAY_UPGRADE_FILE_SUCCESS_TIP"
                                                    : L"IDS_RendoWub_SENDER_PLAY_UPGRADE_FILE_FAILED_TIP"));
  }
  std::fclose(file);
}

void CPanflashPlayBoxTab::OnBnClickedCancelUpgrade() {
  EnableButtons(false);
  m_bCancelled = SendNetworkUpgradeCommand(2, m_Targets) >= 0;
}

CString CPanflashPlayBoxTab::StepText(int step) const {
  switch (step) {
    case STEP_READ: return Text(L"IDS_Reading");
    case STEP_UPGRADE:
    case STEP_SINGLEFPGA: return Text(L"IDS_Upgrading");
    case STEP_MAINARM: return Text(L"IDS_UpgradingMainArm");
    case STEP_MAINFPGA: return Text(L"IDS_UpgradingMainFpga");
    default: return CString();
  }
}

int CPanflashPlayBoxTab::OnStepStart(int step, int) {
  m_nLastPercent = 0;
  if (step == STEP_READ || step == STEP_UPGRADE || step == STEP_SINGLEFPGA) SetState(StepText(step));
  return 0;
}

int CPanflashPlayBoxTab::OnStepProgress(int step, int, float fraction, int) {
  int percent = static_cast<int>(std::lround(fraction * 100.0f));
  if (percent > m_nLastPercent || percent == 0) {
    m_nLastPercent = percent;
    CString text;
    text.Format(L"%d%%", percent);
    SetState(StepText(step) + text);
    PumpMessages();
  }
  return 0;
}

int CPanflashPlayBoxTab::OnStepEnd(int step, int, HRESULT result, int, int) {
  if (step == STEP_READ) SetState(Text(result < 0 ? L"IDS_ReadFail" : L"IDS_ReadOK"));
  else if (step == STEP_UPGRADE || step == STEP_SINGLEFPGA)
    SetState(Text(result < 0 ? L"IDS_UpgradeFail" : L"IDS_UpgradeOK"));
  return 0;
}

void CPanflashPlayBoxTab::ShowResult() {
  const wchar_t* key = L"IDS_IDD1100_Unknown";
  switch (m_Record.status) {
    case TS_NOTUPGRADED: key = L"IDS_IDD1100_UnUpgrade"; break;
    case TS_SUCCESS: key = L"IDS_IDD1100_UpgradeSuccess"; break;
    case TS_ERASEFAILED: key = L"IDS_IDD1100_EraseFail"; break;
    case TS_TRANSFERFAILED: key = L"IDS_IDD1100_WriteFail"; break;
    case TS_VERIFYFAILED: key = L"IDS_IDD1100_CheckFail"; break;
    case TS_NOTFOUND: key = L"IDS_IDD1300_NoPlayBoxFPGA"; break;
    case TS_MIXEDTYPES: key = L"IDS_IDD1100_TypeUnSame"; break;
    case TS_NODEVICEINFO: key = L"IDS_IDD1100_GetUpgradeInfoFail"; break;
    case TS_INVALIDFILE: key = L"IDS_IDD1100_InvalidFile"; break;
    case TS_PARTLYFAILED: key = L"IDS_IDD1200_NotAllSuccess"; break;
    default: break;
  }
  SetState(Text(key));
}

void CPanflashPlayBoxTab::WriteLog(const CString& path) {
  CopyField(m_Record.fromText, std::size(m_Record.fromText),
            GetSafeHwnd() && m_List.GetItemCount() > 0 ? m_List.GetItemText(0, 0) : CString());
  CString name = FileNameOf(path);
  int dot = name.ReverseFind(L'.');
  CopyField(m_Record.toText, std::size(m_Record.toText), dot >= 0 ? name.Left(dot) : name);
  SUpgradeLogInfo info;
  info.deviceIndex = 0;
  info.records = &m_Record;
  info.count = 1;
  WriteUpgradeLog(info, 2, ULK_PLAYBOX);
}

void CPanflashPlayBoxTab::OnNMCustomdrawList(NMHDR* hdr, LRESULT* result) {
  auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
  *result = CDRF_DODEFAULT;
  switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; break;
    case CDDS_ITEMPREPAINT: *result = CDRF_NOTIFYSUBITEMDRAW; break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      bool red = false;
      if (cd->iSubItem == kStateColumn) {
        const uint16_t s = m_Record.status;
        const CString state = m_List.GetItemText(static_cast<int>(cd->nmcd.dwItemSpec), kStateColumn);
        red = s == TS_ERASEFAILED || s == TS_TRANSFERFAILED || s == TS_VERIFYFAILED || s == TS_NODEVICEINFO ||
              s == TS_INVALIDFILE || state.Find(L"失败") >= 0 || state.Find(L"failed") >= 0 ||
              state == Text(L"IDS_IDD1100_InvalidFile");
      }
      cd->clrText = red ? kRed : 0;
      *result = CDRF_NEWFONT;
      break;
    }
    default: break;
  }
}

void CPanflashPlayBoxTab::OnLvnItemchangingList(NMHDR* hdr, LRESULT* result) {
  auto* item = reinterpret_cast<NMLISTVIEW*>(hdr);
  *result = 0;
  if (!m_bBusy || !(item->uChanged & LVIF_STATE)) return;
  UINT from = item->uOldState & LVIS_STATEIMAGEMASK, to = item->uNewState & LVIS_STATEIMAGEMASK;
  if (from != to && from && to) *result = 1;
}

HBRUSH CPanflashPlayBoxTab::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  HBRUSH brush = CPanflashTab::OnCtlColor(dc, wnd, ctlColor);
  if (wnd && wnd->GetDlgCtrlID() == IDC_BOX_STATUS && dc) dc->SetTextColor(kRed);
  return brush;
}
