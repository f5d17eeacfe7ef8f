// The library's main window: mode from the host, tab set of the mode, top bar, idle guard and placement.
#include "PanflashMain.h"

#include "LibTranslate.h"
#include "resource.h"
#include "widgix/Widgix.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Tab texts by connection mode, in order.
const std::vector<const wchar_t*> kTabKeys[] = {
    /* sender card */ {L"IDS_IDD1000_RCV", L"IDS_IDD1000_Sender", L"IDS_IDD1000_Modlue", L"IDS_IDD1000_FunCard",
                       L"IDS_IDD1000_Fiber"},
    /* network card */ {L"IDS_IDD1000_RCV", L"IDS_IDD1000_Modlue", L"IDS_IDD1000_FunCard"},
    /* play box */ {L"IDS_IDD1000_RCV", L"IDS_IDD1000_PlayBox"},
};

constexpr int kMargin = 6;  // pixels between the window's edge and the tab control

}  // namespace

CPanflashMain::CPanflashMain(CWnd* parent) : CDialog(IDD_PANFLASH_MAIN, parent) {}

CPanflashMain::~CPanflashMain() = default;

BEGIN_MESSAGE_MAP(CPanflashMain, CDialog)
  ON_NOTIFY(TCN_SELCHANGING, IDC_MAIN_TAB, &CPanflashMain::OnTcnSelchangingTab)
END_MESSAGE_MAP()

BOOL CPanflashMain::OnInitDialog() {
  CDialog::OnInitDialog();
  g_LibTranslate.TranslateDialog(this, IDD_PANFLASH_MAIN, L"Tavrek_");
  m_TabCtrl.SubclassDlgItem(IDC_MAIN_TAB, this);
  ShowControl(IDC_MAIN_MD5, false);
  ShowControl(IDC_MAIN_MD5_RESULT, false);
  m_TabCtrl.GetWindowRect(&m_rcTab);
  ScreenToClient(&m_rcTab);
  ReadConnectionMode();
  BuildTabs();
  UpdateTopBar();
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

void CPanflashMain::BuildTabs() {
  m_TabCtrl.DeleteAllItems();
  const auto& keys = kTabKeys[m_eMode];
  for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
    // Each item will carry its page; until the pages exist it carries none.
    m_TabCtrl.InsertItem(TCIF_TEXT | TCIF_PARAM, i, g_LibTranslate.TranslateString(keys[i]), 0, 0);
  }
  m_TabCtrl.SetCurSel(0);
}

void CPanflashMain::ShowControl(int id, bool show) {
  if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CPanflashMain::UpdateTopBar() {
  bool playBox = m_eMode == CONNECTION_PLAYBOX;
  if (CWnd* detect = GetDlgItem(IDC_MAIN_DETECT))
    detect->SetWindowText(
        g_LibTranslate.TranslateString(playBox ? L"IDS_IDD1000_DetectPlayBox" : L"IDS_IDD1000_DetectSender"));
  bool devices = m_eMode != CONNECTION_NETCARD;
  ShowControl(IDC_MAIN_DETECT, devices);
  ShowControl(IDC_MAIN_SINGLE_DEVICE, devices);
  ShowControl(IDC_MAIN_SENDER, false);
  ShowControl(IDC_MAIN_IP, false);
  ShowControl(IDC_MAIN_PORT, devices);
}

void CPanflashMain::OnModeChanged() {
  if (!m_pCallbacker) return;
  switch (m_eMode) {
    case CONNECTION_PLAYBOX:
      m_pCallbacker->NotifyPlayBoxMode(1);
      m_TabCtrl.MoveWindow(&m_rcTab, TRUE);
      break;
    case CONNECTION_SENDERCARD:
      m_pCallbacker->NotifySenderCardMode(1);
      m_TabCtrl.MoveWindow(&m_rcTab, TRUE);
      break;
    case CONNECTION_NETCARD:
      m_pCallbacker->NotifySenderCardMode(0);
      break;
  }
}

void CPanflashMain::Relayout(int left, int top, int right, int bottom) {
  MoveWindow(left, top, right - left, bottom - top, TRUE);
  RECT client{};
  GetClientRect(&client);
  m_rcTab.left = kMargin;
  m_rcTab.right = std::max<LONG>(m_rcTab.left, client.right - kMargin);
  m_rcTab.bottom = std::max<LONG>(m_rcTab.top, client.bottom - kMargin);
  m_TabCtrl.MoveWindow(&m_rcTab, TRUE);
}

void CPanflashMain::ViewPackFile(int) {}

void CPanflashMain::OnCancel() {
  if (m_bIdle) {
    CDialog::OnCancel();
    return;
  }
  MsgBox(this, g_LibTranslate.TranslateString(L"IDS_IDD1000_NoCancel"),
         g_LibTranslate.TranslateString(L"IDS_MsgBox_Title"), 64, 0, 5, nullptr, nullptr);
}

BOOL CPanflashMain::PreTranslateMessage(MSG* msg) {
  // Enter and Escape would end the window as a dialog; it ends only with the host.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CPanflashMain::OnTcnSelchangingTab(NMHDR*, LRESULT* result) { *result = m_bIdle ? 0 : 1; }
