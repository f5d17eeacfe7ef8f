// The network-card dialog: fills the card list with speed notes, chooses automatically and remembers a hand choice.
#include "PanrenewNetModeDlg.h"

#include "PanrenewCallbacker.h"
#include "SysConfig.h"
#include "core/ErrorCodes.h"
#include "core/MessagePump.h"
#include "resource.h"
#include "vyxnic/VyxNic.h"
#include "win32/CodePage.h"

#include <vector>

namespace {

constexpr int kTextSize = 260;

// The note after a card's description by its speed code; null for none (a plain speed has its own form).
const wchar_t* SpeedNoteKey(int speed) {
  if (IsGigabitSpeed(speed)) return L"IDS_IDD130_GigabitNIC";
  switch (speed) {
    case NIC_SPEED_DISCONNECTED: return L"IDS_IDD130_Disconnected";
    case NIC_SPEED_UNREACHABLE: return L"IDS_IDD130_Unreachable";
    case NIC_SPEED_DISABLED: return L"IDS_IDD130_Disable";
    case NIC_SPEED_INFO_ERROR: return L"IDS_IDD130_GetInfoError";
    default: return nullptr;
  }
}

// What the automatic choice reports, by its result; the chosen card's description follows when asked.
struct SAutoSelectMessage {
  HRESULT result;
  const wchar_t* key;
  bool withDescription;
};
constexpr SAutoSelectMessage kAutoSelectMessages[] = {
    {0, L"IDS_IDD130_NICNormal", false},
    {1, L"IDS_IDD130_NoNIC", false},
    {ERR_NONIC, L"IDS_IDD130_FindNoNIC", false},
    {NIC_FIRSTGIGABIT, L"IDS_IDD130_ConnectFirstGBNIC", true},
    {NIC_ONLYGIGABIT, L"IDS_IDD130_ConnectGBNIC", true},
    {NIC_FIRST, L"IDS_IDD130_ConnectFirstNIC", true},
    {NIC_ONLY, L"IDS_IDD130_ConnectNIC", true},
};

}  // namespace

CPanrenewNetModeDlg::CPanrenewNetModeDlg(CPanrenewCallbacker* callbacker, ITranslation* translation, CWnd* parent)
    : CDialog(IDD_NETMODE, parent), m_pCallbacker(callbacker), m_pTranslation(translation) {}

CPanrenewNetModeDlg::~CPanrenewNetModeDlg() { ClearNicList(); }

BEGIN_MESSAGE_MAP(CPanrenewNetModeDlg, CDialog)
  ON_BN_CLICKED(IDC_NIC_AUTOSELECT, &CPanrenewNetModeDlg::OnBnClickedAutoSelect)
  ON_CBN_SELCHANGE(IDC_NIC_COMBO, &CPanrenewNetModeDlg::OnCbnSelchangeNic)
END_MESSAGE_MAP()

void CPanrenewNetModeDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_NIC_COMBO, m_NicCombo);
  DDX_Control(dx, IDC_NIC_MESSAGES, m_MessageList);
  DDX_CBIndex(dx, IDC_NIC_COMBO, m_nNicIndex);
}

BOOL CPanrenewNetModeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_pCallbacker && m_pTranslation) {
    m_pTranslation->TranslateDialog(this, IDD_NETMODE, L"Tavrek_");
    FillNicCombo();
  }
  UpdateData(FALSE);
  return TRUE;
}

BOOL CPanrenewNetModeDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CPanrenewNetModeDlg::ClearNicList() {
  for (int i = 0; i < m_NicList.GetSize(); ++i) delete m_NicList[i];
  m_NicList.RemoveAll();
}

void CPanrenewNetModeDlg::FillNicCombo() {
  if (!m_pCallbacker || !m_pTranslation) return;
  m_NicCombo.ResetContent();
  ClearNicList();
  const CString& saved = g_SysConfig.NicName;
  bool savedFound = false;
  int count = 0;
  Nic_GetNetAdapterCount(&count, 1);
  for (int i = 0; i < count; ++i) {
    std::vector<char> name(kTextSize), description(kTextSize);
    int speed = 0;
    if (Nic_GetNetAdapterInfo(i, name.data(), kTextSize, description.data(), kTextSize, &speed) < 0) {
      m_NicCombo.AddString(Text(L"IDS_IDD130_GetNetCardInfoError"));
      continue;
    }
    auto* nic = new SNIC;
    nic->Name = L"\\Device\\NPF_" + CString(pf::ToWide(name.data(), CP_ACP));
    nic->Description = CString(pf::ToWide(description.data(), CP_ACP));
    nic->Speed = speed;
    m_NicList.Add(nic);

    CString text;
    text.Format(L"%s", nic->Description.GetString());
    CString note;
    if (const wchar_t* key = SpeedNoteKey(speed)) {
      note.Format(L" (%s)", Text(key).GetString());
    } else if (speed != 0) {
      note.Format(L" (%s:%dM)", Text(L"IDS_IDD130_Speed").GetString(), speed);
      if (!m_bGigabitHintShown) {
        m_MessageList.InsertString(0, Text(L"IDS_IDD130_PleaseUseGigabitNIC"));
        m_bGigabitHintShown = true;
      }
    }
    int item = m_NicCombo.AddString(text + note);
    m_NicCombo.SetItemData(item, reinterpret_cast<DWORD_PTR>(nic));
    // Interface names are often prefixes of each other (eth1, eth10), so the remembered name must match whole.
    if (!saved.IsEmpty() && saved == nic->Name) {
      m_NicCombo.SetCurSel(item);
      savedFound = true;
    }
  }
  if (saved.IsEmpty()) {
    m_NicCombo.SetCurSel(-1);
  } else if (!savedFound) {
    CString expired;
    expired.Format(L" (%s)", Text(L"IDS_IDD130_Expired").GetString());
    m_NicCombo.SetCurSel(m_NicCombo.AddString(g_SysConfig.NicDesp + expired));
  }
  m_nNicIndex = m_NicCombo.GetCurSel();
}

void CPanrenewNetModeDlg::OnBnClickedAutoSelect() {
  if (!m_pCallbacker || !m_pTranslation) return;
  CWnd* button = GetDlgItem(IDC_NIC_AUTOSELECT);
  m_MessageList.ResetContent();
  if (button) button->EnableWindow(FALSE);
  m_bGigabitHintShown = true;

  HRESULT result = IsNetCardMode(g_SysConfig) ? AutoSelectNic() : 0;
  for (const auto& m : kAutoSelectMessages) {
    if (m.result != result) continue;
    m_MessageList.AddString(Text(m.key));
    if (m.withDescription) m_MessageList.AddString(g_SysConfig.NicDesp);
    break;
  }
  FillNicCombo();
  PumpMessages();
  if (button) button->EnableWindow(TRUE);
}

void CPanrenewNetModeDlg::OnCbnSelchangeNic() {
  UpdateData(TRUE);
  if (m_nNicIndex < 0 || m_nNicIndex >= m_NicCombo.GetCount()) return;
  auto* nic = reinterpret_cast<SNIC*>(m_NicCombo.GetItemData(m_nNicIndex));
  if (!nic) return;  // the error row and the expired row name no card
  m_bGigabitHintShown = false;
  SaveNicChoice(m_nNicIndex, nic->Name, nic->Description);
}
