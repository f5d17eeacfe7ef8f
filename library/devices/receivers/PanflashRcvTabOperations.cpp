// The receiving-card page's operations: program upgrade and its file choice, read-back, receiver fonts, the LCD
// panel box, add-on firmware, program reload and the packet counters.
#include "core/DeviceLock.h"
#include "core/LibTranslate.h"
#include "core/MessagePump.h"
#include "core/SharedServices.h"
#include "devices/receivers/PanflashRcvTab.h"
#include "devices/receivers/PanflashRcvTabRunGuard.h"
#include "devices/receivers/RcvUpgradePackDlg.h"
#include "devices/receivers/resource.h"
#include "mfc/File.h"
#include "mfc/FileDialog.h"
#include "mfc/Menu.h"
#include "packs/RcvFileFwPack.h"
#include "pages/FileRefusals.h"
#include "vyxdevice/DeviceLibrary.h"
#include "win32/CodePage.h"
#include "win32/Module.h"
#include "win32/Priority.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kAllPorts = 255;
constexpr BYTE kReceiverPackKind = 1;  // the pack header's product kind of receiving-card packs
constexpr int kWriteStep = 20, kReadStep = 21, kLogoStep = 84, kFontStep = 85;
constexpr wchar_t kProgramFilter[] = L"(*.fw;*.hex)|*.fw;*.hex||";
constexpr wchar_t kBinFilter[] = L"(*.bin)|*.bin|All Files (*.*)|*.*||";
constexpr wchar_t kReceiverFont[] = L"UpgradePack\\RcvFont\\TOTAL.bin";

CString Text(const wchar_t* key) { return g_LibTranslate.TranslateString(key); }

CString Formatted(const wchar_t* key, int value) {
  CString text;
  text.Format(Text(key), value);
  return text;
}

CString OpenFile(CWnd* parent, const wchar_t* filter) {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, parent);
  return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}

// The process and thread priority of a read-back, restored (thread first) on every way out.
class CReadBackPriority {
 public:
  CReadBackPriority()
      : m_class(GetPriorityClass(GetCurrentProcess())), m_thread(GetThreadPriority(GetCurrentThread())) {
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  }
  ~CReadBackPriority() {
    SetThreadPriority(GetCurrentThread(), m_thread);
    SetPriorityClass(GetCurrentProcess(), m_class);
  }
  CReadBackPriority(const CReadBackPriority&) = delete;
  CReadBackPriority& operator=(const CReadBackPriority&) = delete;

 private:
  DWORD m_class;
  int m_thread;
};

}  // namespace

void CPanflashRcvTab::ClearRecords() {
  std::memset(m_Records, 0, sizeof m_Records);
  m_RecordCount = 0;
}

void CPanflashRcvTab::InitProgress(int step) {
  m_Progress = SProgressInfo{};
  m_Progress.nStep = step;
  m_Progress.nItem = 0;
  m_Progress.pWatcher = this;
}

bool CPanflashRcvTab::CountCheck(bool clearState) {
  if (clearState) ClearStateColumn();
  ReadCards();
  ShowCardCount();
  if (GetCardCount() != m_DetectedCount) {
    Message(Text(L"IDS_IDD1100_RcvNumChangeRedetect"));
    return false;
  }
  return true;
}

bool CPanflashRcvTab::TargetHasBackup() const {
  if (m_PortIndex != kAllPorts) return m_Management.IsPortBackup(m_PortIndex) != 0;
  for (int p = 0; p < PortCountForRead(); ++p)
    if (!m_Management.IsPortBackup(p)) return false;
  return true;
}

bool CPanflashRcvTab::PrepareRun(WORD card, int allCards, int* count) {
  ClearRecords();
  *count = 0;
  const int r = m_Management.PrepareTargets(m_SenderIndex, m_PortIndex, card, allCards, m_CheckedCount, m_CheckedRows,
                                            m_Records, count, &m_Position);
  RecheckSelectedRows();
  if (r < 0) {
    Message(GetPrepareFailText(m_Records, *count));
    return false;
  }
  return true;
}

void CPanflashRcvTab::OnBnClickedUpgrade() {
  if (m_CheckedCount == 0 || CheckPreconditions()) return;
  EnableItem(IDC_RCV_UPGRADE, false);
  const int highest = *std::max_element(m_CheckedRows, m_CheckedRows + m_CheckedCount);
  bool refused = false;
  ClearStateColumn();
  ReadCards();
  ShowCardCount();
  if (m_PortIndex != kAllPorts) {
    if (highest >= m_DetectedCount) {
      Message(Formatted(L"IDS_IDD1100_NoDetectIndexRedetect", m_DetectedCount + 1));
      refused = true;
    }
  } else if (GetCardCount() != m_DetectedCount) {
    Message(Text(L"IDS_IDD1100_RcvNumChangeRedetect"));
    refused = true;
  }
  SRcvCardInfo first;
  if (!refused) {
    m_Management.GetCardInfo(m_CheckedRows[0], &first);
    for (int i = 0; i < m_CheckedCount && !refused; ++i) {
      SRcvCardInfo info;
      if (!m_Management.GetCardInfo(m_CheckedRows[i], &info) || info.nSizeCode != first.nSizeCode) {
        Message(Text(L"IDS_IDD1100_TypeUnSame"));
        refused = true;
      }
    }
  }
  if (!refused) {
    for (int i = 0; i < m_CheckedCount && !refused; ++i) {
      double ratio = 0;
      if (m_Management.GetErrorRatio(m_CheckedRows[i], &ratio) && ratio >= 1.0) {
        Message(Text(L"IDS_IDD1100_RateErrorContinue"), MB_OK);
        refused = true;
      }
    }
  }
  if (refused) {
    EnableItem(IDC_RCV_UPGRADE, true);
    return;
  }
  UpdateData(TRUE);
  CRunGuard guard(*this, true);
  m_SingleCard = m_CheckedCount == 1 ? static_cast<WORD>(m_CheckedRows[0]) : kSeveral;
  UpgradeProgram();
}

void CPanflashRcvTab::UpgradeProgram() {
  int count = 0;
  if (!PrepareRun(m_SingleCard, m_AllCards, &count)) return;
  const CString path = ChooseProgramFile();
  if (path.IsEmpty()) return;
  BYTE type = 0;
  {
    CDeviceLock lock;
    const BYTE* card = m_Management.CardRecordOfRow(m_SenderIndex, m_PortIndex, m_CheckedRows[0]);
    if (!card) return;
    type = card[SReceiverCardInfo::kType];
  }
  m_SecondModelChosen = 0;
  if (type == 'D' || type == ']') {
    m_ChoiceDlg.m_pParentWnd = this;
    if (m_ChoiceDlg.DoModal() == IDOK && m_ChoiceDlg.m_nRadio == 1) m_SecondModelChosen = 1;
  }
  std::vector<BYTE> data;
  if (!LoadProgram(path, &data)) return;
  EnableItem(IDC_RCV_NO_MODEL_CHECK, false);
  EnableItem(IDC_RCV_BACKUP, false);
  SetTip(L"");
  const bool backup = TargetHasBackup();
  if (!backup) SetTip(Text(L"IDS_IDD1100_NoBackupUpgradingTip"));
  const int flags = m_SecondModelChosen ? 3 : ((m_NoModelRestriction ? 1 : 0) | (m_BackupProgram ? 2 : 0));
  InitProgress(kWriteStep);
  m_Management.SelectAllCards(m_SenderIndex, m_PortIndex);
  const int r = m_Management.WriteFirmware(m_SenderIndex, m_PortIndex, m_SingleCard, data.data(),
                                           static_cast<int>(data.size()), m_AllCards, m_Records, &count, m_Position,
                                           &m_Progress, flags);
  m_Management.SelectAllCards(m_SenderIndex, m_PortIndex);
  m_SecondModelChosen = 0;
  WriteLog(path);
  SetTip(L"");
  GetStatusText(m_Records, count);
  if ((count == 0 || r < 0) && !backup && RcvStatusDrawnRed(m_Records[0].status))
    SetTip(Text(L"IDS_IDD1100_NoBackupUpgradeFailTip"));
  EnableItem(IDC_RCV_NO_MODEL_CHECK, true);
  EnableItem(IDC_RCV_BACKUP, true);
}

CString CPanflashRcvTab::ChooseProgramFile() {
  PumpMessages();
  SRcvCardInfo first;
  const bool any = m_CheckedCount > 0 && m_Management.GetCardInfo(m_CheckedRows[0], &first);
  const int kind = any ? RcvPresetKind(first.nSizeCode) : -1;
  if (kind < 0 || first.bType == 'M' || first.bType == 'N') return OpenFile(this, kProgramFilter);
  CMenu menu;
  CMenu* popup = menu.LoadMenu(IDR_RCV_FILE_MENU) ? menu.GetSubMenu(0) : nullptr;
  if (!popup) return OpenFile(this, kProgramFilter);
  popup->ModifyMenu(ID_RCV_FILE_BROWSE, MF_BYCOMMAND | MF_STRING, ID_RCV_FILE_BROWSE,
                    Text(L"IDS_HWMENU_POPUP_BROWSE"));
  popup->ModifyMenu(ID_RCV_FILE_PRESET, MF_BYCOMMAND | MF_STRING, ID_RCV_FILE_PRESET, Text(L"IDS_IDD1100_PresetPack"));
  RECT rect{};
  if (CWnd* button = GetDlgItem(IDC_RCV_UPGRADE)) button->GetWindowRect(&rect);
  const UINT command = static_cast<UINT>(
      popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, rect.left, rect.bottom, this));
  if (command == ID_RCV_FILE_BROWSE) return OpenFile(this, kProgramFilter);
  if (command != ID_RCV_FILE_PRESET) return CString();
  CRcvUpgradePackDlg dialog(kind, this);
  return dialog.DoModal() == IDOK ? dialog.GetSelectedPath() : CString();
}

bool CPanflashRcvTab::LoadProgram(const CString& path, std::vector<BYTE>* data) {
  data->clear();
  if (!RcvIsPackPath(path)) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
      Message(FileUnreadableText(path));
      return false;
    }
    const ULONGLONG length = file.GetLength();
    if (length == 0 || length > 0x7FFFFFFFull) {
      Message(length == 0 ? PackWithoutProgramText(path) : FileUnreadableText(path));
      return false;
    }
    data->assign(static_cast<size_t>(length), 0);
    if (file.Read(data->data(), static_cast<UINT>(length)) == length) return true;
    Message(FileUnreadableText(path));
    return false;
  }
  CRcvFileFwPack pack(0, 0, 0);
  if (!CheckPackFile(path, pack)) return false;
  const int length = pack.GetSectionCount() > 0 ? pack.SectionLength(0) : 0;
  const BYTE* image = length > 0 ? pack.SectionData(0) : nullptr;
  if (!image) {
    Message(PackWithoutProgramText(path));
    return false;
  }
  data->assign(image, image + length);
  return true;
}

bool CPanflashRcvTab::CheckPackFile(const CString& path, CRcvFileFwPack& pack) {
  if (const CString refusal = PackHeaderRefusal(path, kReceiverPackKind); !refusal.IsEmpty()) {
    Message(refusal);
    return false;
  }
  if (!pack.Load(path)) {
    Message(PackLoadRefusal(path, pack.GetStatus()));
    return false;
  }
  if (pack.GetHeader().fileCount == 0) {
    Message(PackWithoutProgramText(path));
    return false;
  }
  SRcvCardInfo first;
  if (m_CheckedCount == 0 || !m_Management.GetCardInfo(m_CheckedRows[0], &first)) {
    Message(Text(L"IDS_IDD1100_OpenProgramFileFailed"));
    return false;
  }
  const int length = pack.GetSectionCount() > 0 ? pack.SectionLength(0) : -1;
  if (first.nSizeCode != length) {
    Message(ProgramLengthText(path, static_cast<uint64_t>(std::max(length, 0)), first.nSizeCode));
    return false;
  }
  return true;
}

void CPanflashRcvTab::OnBnClickedReadback() {
  if (m_CheckedCount == 0 || CheckPreconditions()) return;
  CRunGuard guard(*this, true);
  SetTip(L"");
  m_SingleCard = static_cast<WORD>(m_CheckedRows[0]);
  ReadbackProgram();
}

void CPanflashRcvTab::ReadbackProgram() {
  std::vector<BYTE> entries(static_cast<size_t>(kMaxRows) * CRcvManagement::kPortEntrySize);
  int count = kMaxRows;
  m_Management.ReadPortCards(m_SenderIndex, m_PortIndex, PortCountForRead(), entries.data(), &count);
  const int card = m_CheckedRows[0];
  if (card >= count) {
    Message(Text(L"IDS_IDD1100_DetectRcvFirst"));
    ResetView();
    return;
  }
  if (m_CheckedCount >= 2) {
    Message(Text(L"IDS_IDD1100_MoreThanOneCard"));
    return;
  }
  SPortCardEntry entry;
  std::memcpy(&entry, entries.data() + static_cast<size_t>(card) * CRcvManagement::kPortEntrySize,
              CRcvManagement::kPortEntrySize);
  if (entry.u8(SPortCardEntry::kValid) == 0) {
    Message(Formatted(L"IDS_IDD1100_UseSolmaraUpgrade", card + 1));
    return;
  }
  ShowCardCount();
  CFileDialog dialog(FALSE, L"fw", RcvReadBackName(VersionText(card)), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                     L"(*.fw)|*.fw||", this);
  if (dialog.DoModal() != IDOK) return;
  // Only a read-back that runs replaces the results of the run before.
  ClearStateColumn();
  InitProgress(kReadStep);
  int r = E_FAIL;
  {
    CReadBackPriority priority;
    r = m_Management.ReadBack(m_SenderIndex, m_PortIndex, card, dialog.GetPathName(), &entry, &m_Progress);
  }
  if (r >= 0) return;
  // The read itself tells its end; a program read but not saved does not read as done.
  SetStateText(Text(L"IDS_ReadFail"));
  const CString& unsaved = m_Management.GetUnsavedFile();
  if (!unsaved.IsEmpty()) {
    CString text;
    text.Format(Text(L"IDS_IDD1100_ReadBackNotSaved"), ShownPath(unsaved).GetString());
    Message(text);
  }
}

void CPanflashRcvTab::OnBnClickedUpgradeFontAll() {
  if (CheckPreconditions()) return;
  EnableItem(IDC_RCV_FONT_ALL, false);
  ReadCards();
  EnableItem(IDC_RCV_FONT_ALL, true);
  ShowCardCount();
  if (GetCardCount() != m_DetectedCount) {
    Message(Text(L"IDS_IDD1100_RcvNumChangeRedetect"));
    return;
  }
  std::vector<int> fontRows;
  bool differ = false;
  for (int row = 0; row < GetCardCount(); ++row) {
    int flag = 0;
    m_Management.GetCardFlag(row, &flag);
    if ((m_List.GetCheck(row) != 0) != (flag != 0)) differ = true;
    if (flag) fontRows.push_back(row);
  }
  // No card takes fonts: said at once, before asking to change the selection for nothing.
  if (fontRows.empty()) {
    Message(Text(L"IDS_IDD1100_NotSupportUpgradeFont"));
    return;
  }
  if (differ && Message(Text(L"IDS_IDD1100_WriteFont_Tip"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  ++m_InSelectAll;
  for (int row = 0; row < GetCardCount(); ++row) SetRowCheck(row, std::find(fontRows.begin(), fontRows.end(), row) != fontRows.end());
  --m_InSelectAll;
  SetCheckedRows(fontRows);
  m_AllCards = GetCardCount() > 0 && m_CheckedCount == GetCardCount();
  if (m_CheckedCount == 0) {
    Message(Text(L"IDS_IDD1100_NotSupportUpgradeFont"));
    NoCheckedButtons();
    return;
  }
  SetTip(L"");
  CRunGuard guard(*this, true);
  ClearStateColumn();
  m_SingleCard = kSeveral;
  int count = 0;
  if (!PrepareRun(kSeveral, m_AllCards, &count)) return;
  UpgradeFontAll(m_CheckedCount);
}

void CPanflashRcvTab::UpgradeFontAll(int count) {
  InitProgress(kWriteStep);
  SRcvFileSend send;
  send.progress = &m_Progress;
  send.path = GetModuleDirectory() + kReceiverFont;
  send.sender = m_SenderIndex;
  send.port = m_PortIndex;
  send.records = m_Records;
  send.count = count;
  if (!m_Management.SendFileToCards(send)) {
    Message(FileUnreadableText(send.path));
    return;
  }
  GetStatusText(m_Records, count);
  SetTip(L"");
  // Cards that did not report the font taken: how many, and which font file was sent.
  const auto notTaken = [](const STargetRecord& r) { return !RcvStatusSucceeded(r.status); };
  const int failed = static_cast<int>(std::count_if(m_Records, m_Records + std::min(count, kMaxRows), notTaken));
  if (failed > 0) {
    CString tip;
    tip.Format(Text(L"IDS_IDD1100_FontNotTaken"), failed, ShownPath(send.path).GetString());
    SetTip(tip);
  }
}

bool CPanflashRcvTab::SelectDetectedForLcd() {
  if (m_CheckedCount == 0) return false;
  if (m_SenderIndex != 0) {
    Message(Text(L"IDS_IDD1100_ConnectFirstSender"));
    return false;
  }
  if (!CountCheck(false)) return false;
  // The panel box takes every detected card.
  std::vector<int> rows;
  for (int row = 0; row < m_DetectedCount && row < GetCardCount(); ++row) rows.push_back(row);
  SetCheckedRows(rows);
  for (int row : rows) SetRowCheck(row, true);
  m_SelectAll = 1;
  UpdateData(FALSE);
  SetTip(L"");
  return true;
}

void CPanflashRcvTab::OnBnClickedUpgradeLcd() {
  if (!SelectDetectedForLcd()) return;
  CRunGuard guard(*this, true);
  m_SingleCard = kSeveral;
  m_AllCards = 1;
  int count = 0;
  if (!PrepareRun(kSeveral, 1, &count)) return;
  UpgradeLcdProgram(count);
}

void CPanflashRcvTab::OnBnClickedWriteLogo() {
  if (!SelectDetectedForLcd()) return;
  CRunGuard guard(*this, true);
  m_SingleCard = kSeveral;
  m_AllCards = 1;
  ClearRecords();
  int count = 0;
  if (m_Management.PrepareTargets(m_SenderIndex, m_PortIndex, kSeveral, 1, m_CheckedCount, m_CheckedRows, m_Records,
                                  &count, &m_Position) < 0)
    return;
  RecheckSelectedRows();
  WriteLcdLogo(count);
}

void CPanflashRcvTab::OnBnClickedWriteFont() {
  if (!SelectDetectedForLcd()) return;
  CRunGuard guard(*this, true);
  m_SingleCard = kSeveral;
  m_AllCards = 1;
  WriteLcdFont();
}

void CPanflashRcvTab::UpgradeLcdProgram(int count) {
  const CString path = OpenFile(this, kBinFilter);
  if (path.IsEmpty()) return;
  InitProgress(0);
  SRcvFileSend send{&m_Progress, path, m_SenderIndex, m_PortIndex, m_SingleCard, m_Records, count};
  const BOOL ok = m_Management.SendSmallFile(send);
  GetStatusText(m_Records, count);
  if (ok) SetTip(Text(L"IDS_IDD1100_UpgradeCompleteRestartTip"));
}

void CPanflashRcvTab::WriteLcdLogo(int count) {
  const CString path = OpenFile(this, kBinFilter);
  if (path.IsEmpty()) return;
  InitProgress(kLogoStep);
  SRcvFileSend send{&m_Progress, path, m_SenderIndex, m_PortIndex, m_SingleCard, m_Records, count, 0};
  const BOOL ok = m_Management.SendSizedFile(send);
  GetStatusText(m_Records, count);
  if (ok) SetTip(Text(L"IDS_IDD1100_WriteSuccessRestartTip"));
}

void CPanflashRcvTab::WriteLcdFont() {
  const CString path = OpenFile(this, kBinFilter);
  if (path.IsEmpty()) return;
  InitProgress(kFontStep);
  int count = 0;
  if (!PrepareRun(m_SingleCard, m_AllCards, &count)) return;
  SRcvFileSend send{&m_Progress, path, m_SenderIndex, m_PortIndex, m_SingleCard, m_Records, count, 1};
  const BOOL ok = m_Management.SendSizedFile(send);
  GetStatusText(m_Records, count);
  if (ok) SetTip(L"");
}

void CPanflashRcvTab::OnBnClickedUpgradeOtherFirmware() {
  if (m_SenderIndex != 0) {
    Message(Text(L"IDS_IDD1100_ConnectFirstSender"));
    return;
  }
  if (!CountCheck(true)) return;
  const int kind = m_AddonKind;
  std::vector<int> rows;
  m_AllCards = 0;
  for (int row = 0; row < GetCardCount() && row < kMaxRows; ++row) {
    SRcvCardInfo info;
    const bool carries = m_Management.GetCardInfo(row, &info) && RcvCarriesAddon(info, kind);
    SetRowCheck(row, carries);
    if (carries) rows.push_back(row);
  }
  SetCheckedRows(rows);
  CRunGuard guard(*this, true);
  m_SingleCard = kSeveral;
  int count = 0;
  if (!PrepareRun(kSeveral, 0, &count)) return;
  if (kind == 92 || (kind >= 96 && kind <= 100) || kind == 102) UpgradeAddonFile(count, kind);
}

void CPanflashRcvTab::UpgradeAddonFile(int count, int kind) {
  const CString path = OpenFile(this, kBinFilter);
  if (path.IsEmpty()) return;
  InitProgress(0);
  SRcvFileSend send{&m_Progress, path, m_SenderIndex, m_PortIndex, m_SingleCard, m_Records, count, 0, kind};
  m_Management.SendTrailerFile(send);
  GetStatusText(m_Records, count);
}

void CPanflashRcvTab::OnBnClickedLoadProgram() {
  if (m_CheckedCount == 0 || CheckPreconditions()) return;
  if (!CountCheck(true)) return;
  for (int i = 0; i < m_CheckedCount; ++i) {
    double ratio = 0;
    if (m_Management.GetErrorRatio(m_CheckedRows[i], &ratio) && ratio >= 1.0) {
      Message(Text(L"IDS_IDD1100_RateErrorContinue"), MB_OK);
      return;
    }
  }
  UpdateData(TRUE);
  CRunGuard guard(*this, true);
  m_SingleCard = m_CheckedCount == 1 ? static_cast<WORD>(m_CheckedRows[0]) : kSeveral;
  RunLoadProgram();
}

void CPanflashRcvTab::RunLoadProgram() {
  int count = 0;
  if (!PrepareRun(m_SingleCard, m_AllCards, &count)) return;
  SRcvCardInfo first;
  if (!m_Management.GetCardInfo(m_CheckedRows[0], &first)) return;
  InitProgress(0);
  m_Management.ResetReceiversAndWait(m_SenderIndex, m_PortIndex, m_SingleCard, count, m_Records, &m_Progress, 1);
  GetStatusText(m_Records, count);
}

void CPanflashRcvTab::OnBnClickedClearNetPackets() {
  if (m_Detecting) return;
  HRESULT hr = E_FAIL;
  {
    CDeviceLock lock;
    IDeviceManager* manager = lock.GetManager();
    ISenderDevice* sender = manager ? manager->GetSender() : nullptr;
    IProtocolSet* protocols = sender ? sender->GetProtocols() : nullptr;
    IReceiverChannel* channel = protocols ? protocols->GetReceiverChannel() : nullptr;
    if (channel) hr = channel->ClearPacketCounters(m_SenderIndex, -1);
  }
  if (FAILED(hr)) return;
  CRunGuard guard(*this, false);
  m_Detecting = 1;
  ResetView();
  ReadCards();
  ReadReceiverCardInfo(m_SenderIndex, m_PortIndex);
  FillList();
  m_Detecting = 0;
  EnableItem(IDC_RCV_DETECT, true);
  AfterDetection();
}
