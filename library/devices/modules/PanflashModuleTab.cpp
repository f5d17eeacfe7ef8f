// The LED-module page: detection, the module list, the upgrade of one card's or all cards' modules and the results.
#include "devices/modules/PanflashModuleTab.h"

#include "core/DeviceLock.h"
#include "core/LibTranslate.h"
#include "core/MessagePump.h"
#include "devices/modules/CardNumberInput.h"
#include "devices/modules/resource.h"
#include "mfc/File.h"
#include "mfc/FileDialog.h"
#include "pages/FailureTips.h"
#include "pages/FileRefusals.h"
#include "vyxdevice/DeviceLibrary.h"
#include "widgix/Widgix.h"

#include <cmath>
#include <cwchar>

namespace {

CString T(const wchar_t* key) { return g_LibTranslate.TranslateString(key); }

const wchar_t* StepKey(int step) {
  switch (step) {
    case 18: return L"IDS_Checking";
    case 19: return L"IDS_Erasing";
    case 20:
    case 23: return L"IDS_Writing";
    case 21:
    case 24: return L"IDS_Reading";
    default: return nullptr;
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CPanflashModuleTab, CPanflashTab)
ON_BN_CLICKED(IDC_MODULE_DETECT, &CPanflashModuleTab::OnBnClickedDetect)
ON_BN_CLICKED(IDC_MODULE_UPGRADE_ONE, &CPanflashModuleTab::OnBnClickedUpgradeOneCard)
ON_BN_CLICKED(IDC_MODULE_UPGRADE_ALL, &CPanflashModuleTab::OnBnClickedUpgradeAllCards)
END_MESSAGE_MAP()

CPanflashModuleTab::CPanflashModuleTab() : CPanflashTab(IDD_MODULE_TAB) {
  SetDeviceActions({IDC_MODULE_DETECT, IDC_MODULE_UPGRADE_ONE, IDC_MODULE_UPGRADE_ALL});
}

BOOL CPanflashModuleTab::OnInitDialog() {
  CPanflashTab::OnInitDialog();
  m_Management.SetCallbacker(m_pCallbacker);
  m_List.SubclassDlgItem(IDC_MODULE_LIST, this);
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
  SetColumns(m_List, {{L"IDS_IDD1400_RcvIndex", 130},
                      {L"IDS_IDD1400_ComIndex", 80},
                      {L"IDS_IDD1400_ModuleIndex", 120},
                      {L"IDS_IDD1400_ProgramVersion", 160},
                      {L"IDS_IDD1400_UpgradeState", 130}});
  EnableUpgradeButtons();
  return TRUE;
}

void CPanflashModuleTab::ClearList() {
  if (!m_List.GetSafeHwnd()) return;
  m_List.DeleteAllItems();
  EnableUpgradeButtons();
}

void CPanflashModuleTab::EnableUpgradeButtons() {
  // Nothing listed, nothing to upgrade; all cards only when the last listed module has a program.
  const bool rows = m_List.GetSafeHwnd() && m_List.GetItemCount() > 0;
  EnableItem(IDC_MODULE_UPGRADE_ONE, rows);
  EnableItem(IDC_MODULE_UPGRADE_ALL, rows && m_bAllVersions != 0);
}

void CPanflashModuleTab::EnableButtons(bool enable) {
  for (int id : {IDC_MODULE_DETECT, IDC_MODULE_UPGRADE_ONE, IDC_MODULE_UPGRADE_ALL, IDC_MODULE_READ_BACK})
    EnableItem(id, enable);
}

bool CPanflashModuleTab::SelectSender() {
  CDeviceLock lock;
  IDeviceManager* m = lock.GetManager();
  ISenderDevice* sender = m ? m->GetSender() : nullptr;
  IProtocolSet* protocols = sender ? sender->GetProtocols() : nullptr;
  IProtocolSelector* selector = protocols ? protocols->GetSenderProtocols() : nullptr;
  if (!selector) return false;
  const int index = GetSenderIndex();
  if (ILegacySenderProtocol* legacy = selector->GetLegacyProtocol()) return legacy->SelectSender(index) >= 0;
  if (ISenderProtocol* card = selector->GetSenderProtocol()) {
    uint16_t status = 0;
    return card->SelectSender(index, &status) >= 0;
  }
  if (INetworkProtocol* network = selector->GetNetworkProtocol()) {
    const int request[2] = {3, 0};
    return network->SelectSender(index, request) >= 0;
  }
  return false;
}

void CPanflashModuleTab::OnBnClickedDetect() {
  m_bAllVersions = 1;
  EnableButtons(false);
  PumpMessages();
  {
    CIdleGuard idle(*this);
    IPageHost* main = GetMainWindow();
    const bool senderMode = m_pCallbacker ? m_pCallbacker->IsSenderCardMode() != 0 : m_eMode == CONNECTION_SENDERCARD;
    const bool playBoxMode = m_pCallbacker ? m_pCallbacker->IsPlayBoxMode() != 0 : m_eMode == CONNECTION_PLAYBOX;
    bool hasSender = false;
    {
      CDeviceLock lock;
      hasSender = lock.GetManager() && lock.GetManager()->GetSender();
    }
    if (!hasSender) {
      Message(playBoxMode  ? L"IDS_IDD1300_NoPlayBox"
              : senderMode ? L"IDS_IDD1200_NoSenderDetect"
                           : L"IDS_IDD1400_NetCardNotOpen");
      if (main) main->DetectAll();
    } else if (senderMode && !SelectSender()) {
      Message(L"IDS_IDD1200_NoSenderDetect");
      if (main) main->DetectAll();
    } else {
      m_List.DeleteAllItems();
      DetectModules(GetSenderIndex(), GetPortIndex());
      FillModuleList();
      if (m_List.GetItemCount() == 0) Message(L"IDS_IDD1400_NoModule");
    }
  }
  EnableItem(IDC_MODULE_DETECT, true);
  EnableUpgradeButtons();
}

void CPanflashModuleTab::FillModuleList() {
  m_List.DeleteAllItems();
  const BYTE sender = GetSenderIndex(), port = GetPortIndex();
  const int n = GetReceiverCardCount(sender, port);
  for (int i = 0; i < n; ++i) {
    const SModuleCardTable* table = GetModuleCardTable(sender, port, i);
    if (!table || !table->pEntries) continue;
    for (uint32_t k = 0; k < table->nCount; ++k) {
      const SModuleEntry& e = table->pEntries[k];
      if (e.u8(SModuleEntry::kPresent) == 0) continue;
      int connector = 0, module = 0;
      CString version;
      m_bAllVersions = FormatModuleVersion(e, connector, module, version) ? 1 : 0;
      CString text;
      text.Format(L"%d", i + 1);
      const int row = m_List.InsertItem(m_List.GetItemCount(), text);
      text.Format(L"%d", connector);
      m_List.SetItemText(row, 1, text);
      text.Format(L"%d", module);
      m_List.SetItemText(row, 2, text);
      m_List.SetItemText(row, 3, version);
      m_List.SetItemText(row, 4, L"");
      m_List.EnsureVisible(row, FALSE);
    }
  }
  PumpMessages();
  EnableUpgradeButtons();
  EnableItem(IDC_MODULE_READ_BACK, true);
}

void CPanflashModuleTab::OnBnClickedUpgradeOneCard() {
  CCardNumberInput input(this);
  if (input.DoModal() != IDOK) return;
  const int k = input.m_nNumber;
  if (k < 1 || k > MODULE_CARD_LIST_SIZE) return;
  m_nCurrentCard = k - 1;
  int modules = 0, cards = 0;
  m_Management.CountCardModules(GetSenderIndex(), GetPortIndex(), m_nCurrentCard, modules, cards);
  CString text;
  if (m_nCurrentCard >= cards) {
    text.Format(T(L"IDS_IDD1100_GetRcvInfoFail"), k);
    Message(text);
  } else if (modules == 0) {
    text.Format(T(L"IDS_IDD1400_NoModuleDetected"), k);
    Message(text);
  } else {
    text.Format(T(L"IDS_IDD1400_UpgradeContinue2"), k, modules);
    if (MsgBox(this, text, T(L"IDS_MsgBox_Title"), MB_YESNO | MB_ICONQUESTION, 0, 5, nullptr, nullptr) != IDNO)
      UpgradeModules();
  }
}

void CPanflashModuleTab::OnBnClickedUpgradeAllCards() {
  m_nCurrentCard = MODULE_ALL_CARDS;
  int modules = 0, cards = 0;
  m_Management.CountCardModules(GetSenderIndex(), GetPortIndex(), MODULE_ALL_CARDS, modules, cards);
  if (cards <= 0) {
    Message(L"IDS_IDD1400_NoRcv");
    return;
  }
  CString text;
  text.Format(T(L"IDS_IDD1400_UpgradeContinue"), cards, modules);
  if (MsgBox(this, text, T(L"IDS_MsgBox_Title"), MB_YESNO | MB_ICONQUESTION, 0, 5, nullptr, nullptr) != IDNO)
    UpgradeModules();
}

void CPanflashModuleTab::UpgradeModules() {
  {
    CIdleGuard idle(*this);
    EnableButtons(false);
    EnableMainControls(false);
    const BYTE sender = GetSenderIndex(), port = GetPortIndex();
    int count = 0;
    ReadModuleInfoBlock(sender, port, m_CardList.data(), count);
    if (count <= 0) {
      Message(L"IDS_IDD1100_DetectRcvFail");
    } else {
      CFileDialog dialog(TRUE, L"hex", L"new", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                         L"(*.hex;*.bin)|*.hex;*.bin|All Files (*.*)|*.*||", this);
      if (dialog.DoModal() == IDOK) {
        CFile file;
        const SPortCardEntry& entry = m_CardList[0];
        const uint32_t total = ModuleFileLength(entry);
        const CString path = dialog.GetPathName();
        if (!file.Open(path, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone)) {
          Message(FileUnreadableText(path));
        } else if (total == 0) {
          Message(L"IDS_IDD1400_NoModuleProgram");
        } else if (file.GetLength() != total) {
          Message(ProgramLengthText(path, file.GetLength(), total));
        } else {
          std::vector<BYTE> data(total);
          if (file.Read(data.data(), total) < total) {
            Message(FileUnreadableText(path));
          } else if (const HRESULT hr = SendModuleProgram(m_CardList.data(), sender, port, m_nCurrentCard,
                                                          data.data(), static_cast<int>(total), this);
                     hr < 0) {
            Message(T(L"IDS_IDD1400_UpgradeFailed") + L"\n" + FailedRunTip(hr, nullptr, 0));
          } else {
            WriteModuleProgram(m_CardList.data(), sender, port, data.data(), ModuleImageLength(entry),
                               ModuleFlashAddress(entry), m_nCurrentCard, this);
            ShowModuleResults();
          }
        }
      }
    }
    EnableButtons(true);
    EnableUpgradeButtons();
    EnableMainControls(true);
  }
}

int CPanflashModuleTab::FindCardRow(int card) const {
  CString number;
  number.Format(L"%d", card + 1);
  for (int i = 0; i < m_List.GetItemCount(); ++i)
    if (m_List.GetItemText(i, 0) == number) return i;
  return -1;
}

void CPanflashModuleTab::ShowModuleResults() {
  if (m_nCurrentCard == MODULE_ALL_CARDS) {
    // Each card's first row takes its results; the rows of one card follow each other.
    CString last;
    for (int i = 0; i < m_List.GetItemCount(); ++i) {
      CString number = m_List.GetItemText(i, 0);
      if (number == last) continue;
      last = number;
      ShowCardResult(i);
    }
  } else if (int row = FindCardRow(m_nCurrentCard); row >= 0) {
    ShowCardResult(row);
  }
}

// Results go into the card's rows from `row` on, and stop at its last row.
void CPanflashModuleTab::ShowCardResult(int row) {
  const CString number = m_List.GetItemText(row, 0);
  const int card = static_cast<int>(std::wcstol(static_cast<const wchar_t*>(number), nullptr, 10)) - 1;
  const SModuleResultTable* results = GetModuleResults(GetSenderIndex(), GetPortIndex(), card);
  if (!results) {
    m_List.SetItemText(row, 4, T(L"IDS_IDD1200_UpgradeFailed"));
    return;
  }
  int r = row;
  for (bool ok : OrderedModuleResults(*results)) {
    if (r >= m_List.GetItemCount() || m_List.GetItemText(r, 0) != number) break;
    m_List.SetItemText(r++, 4, T(ok ? L"IDS_IDD1100_UpgradeSuccess" : L"IDS_IDD1200_UpgradeFailed"));
  }
}

void CPanflashModuleTab::SetStateText(const CString& text) {
  CString number;
  number.Format(L"%d", m_nCurrentCard + 1);
  for (int i = 0; i < m_List.GetItemCount(); ++i)
    if (m_nCurrentCard == MODULE_ALL_CARDS || m_List.GetItemText(i, 0) == number) m_List.SetItemText(i, 4, text);
}

int CPanflashModuleTab::OnStepStart(int step, int) {
  const wchar_t* key = StepKey(step);
  m_strStep = key ? T(key) : CString();
  if (key) SetStateText(m_strStep);
  return 0;
}

int CPanflashModuleTab::OnStepProgress(int step, int, float fraction, int) {
  const wchar_t* key = StepKey(step);
  if (key) {
    CString text;
    text.Format(L"%s%d%%", static_cast<const wchar_t*>(T(key)), static_cast<int>(std::lround(fraction * 100)));
    SetStateText(text);
  }
  PumpMessages();
  return 0;
}

int CPanflashModuleTab::OnStepEnd(int step, int, HRESULT result, int, int) {
  const bool ok = result >= 0;
  const wchar_t* key = nullptr;
  switch (step) {
    case 19: key = ok ? L"IDS_EraseOK" : L"IDS_EraseFail"; break;
    case 20: key = ok ? L"IDS_WriteOK" : L"IDS_WriteFail"; break;
    case 21:
    case 24: key = ok ? L"IDS_ReadOK" : L"IDS_ReadFail"; break;
    default: break;
  }
  if (key) SetStateText(T(key));
  PumpMessages();
  return 0;
}
