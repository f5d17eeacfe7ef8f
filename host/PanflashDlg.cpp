// The host's main dialog: hosts the library window, switches mode and language, and refuses them while it works.
#include "PanflashDlg.h"

#include "AboutUpgradeDlg.h"
#include "NetCard.h"
#include "PanrenewNetModeDlg.h"
#include "resource.h"
#include "mfc/WinApp.h"
#include "vyxdevice/SimControl.h"
#include "vyxnic/VyxNic.h"
#include "widgix/Widgix.h"
#include "win32/Clock.h"
#include "win32/CodePage.h"
#include "win32/Module.h"
#include "win32/Process.h"

#include <iterator>
#include <vector>

namespace {

constexpr UINT kInfoStyle = 64;

// Popups of menu 32768 by position, with their items.
struct SMenuItemKey {
  UINT id;
  const wchar_t* key;
};
struct SMenuPopupKey {
  const wchar_t* key;
  std::vector<SMenuItemKey> items;
};
const SMenuPopupKey kMenuKeys[] = {
    {L"IDS_HWMENU_Send_Mode",
     {{ID_MODE_NET, L"IDS_HWMENU_Send_Mode_Net"},
      {ID_MODE_SENDER, L"IDS_HWMENU_Send_Mode_Sender"},
      {ID_MODE_PLAYBOX, L"IDS_HWMENU_Send_Mode_PlayBox"}}},
    {L"IDS_HWMENU_Setting", {{ID_SETTING_NET, L"IDS_HWMENU_Setting_Net"}}},
    {L"IDS_HWMENU_Language",
     {{ID_LANGUAGE_CHINESE, L"IDS_HWMENU_Language_Ch"}, {ID_LANGUAGE_ENGLISH, L"IDS_HWMENU_Language_EN"}}},
    {L"IDS_HWMENU_PACK", {{ID_PACK_INFO, L"IDS_HWMENU_PACK_INFO"}, {ID_PACK_NEW, L"IDS_HWMENU_PACK_NEW"}}},
    {L"IDS_HWMENU_About",
     {{ID_HELP_CONTENTS, L"IDS_HWMENU_HELP"},
      {ID_HELP_RELEASE_NOTE, L"IDS_HWMENU_RELEASE_NOTE"},
      {ID_HELP_VIEW_LOG, L"IDS_HWMENU_VIEW_LOG"},
      {ID_HELP_ABOUT, L"IDS_HWMENU_AboutThis"}}},
};

const SMenuItemKey kSystemMenuKeys[] = {
    {SC_RESTORE, L"IDS_SYSTEM_MENU_RESTORE"},   {SC_MOVE, L"IDS_SYSTEM_MENU_MOVE"},
    {SC_SIZE, L"IDS_SYSTEM_MENU_SIZE"},         {SC_MINIMIZE, L"IDS_SYSTEM_MENU_MINIMIZE"},
    {SC_MAXIMIZE, L"IDS_SYSTEM_MENU_MAXIMIZE"}, {SC_CLOSE, L"IDS_SYSTEM_MENU_CLOSE"},
    {IDM_ABOUTBOX, L"IDS_SYSTEM_MENU_ABOUT"},
};

constexpr int kNicRetryDelayMs = 100;

CPanflashDlg::CreatePanflashFn g_createPanflash = &CreatePanflash;

}  // namespace

CPanflashDlg::CPanflashDlg(CWnd* parent) : CDialog(IDD_PANFLASH_DIALOG, parent) {
  m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : AfxGetIconHandle(IDR_MAINFRAME);
}

BEGIN_MESSAGE_MAP(CPanflashDlg, CDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_COMMAND(ID_MODE_NET, &CPanflashDlg::OnNicMode)
  ON_COMMAND(ID_MODE_SENDER, &CPanflashDlg::OnSenderCardMode)
  ON_COMMAND(ID_MODE_PLAYBOX, &CPanflashDlg::OnPlayBoxMode)
  ON_COMMAND(ID_SETTING_NET, &CPanflashDlg::OnNicSettings)
  ON_COMMAND(ID_LANGUAGE_CHINESE, &CPanflashDlg::OnLanguageChinese)
  ON_COMMAND(ID_LANGUAGE_ENGLISH, &CPanflashDlg::OnLanguageEnglish)
  ON_COMMAND(ID_PACK_INFO, &CPanflashDlg::OnViewPack)
  ON_COMMAND(ID_PACK_NEW, &CPanflashDlg::OnMakePack)
  ON_COMMAND(ID_HELP_CONTENTS, &CPanflashDlg::OnHelp)
  ON_COMMAND(ID_HELP_RELEASE_NOTE, &CPanflashDlg::OnReleaseNote)
  ON_COMMAND(ID_HELP_VIEW_LOG, &CPanflashDlg::OnViewLog)
  ON_COMMAND(ID_HELP_ABOUT, &CPanflashDlg::OnAbout)
END_MESSAGE_MAP()

void CPanflashDlg::SetCreatePanflashForTest(CreatePanflashFn fn) { g_createPanflash = fn ? fn : &CreatePanflash; }

BOOL CPanflashDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString about;
  about.LoadString(IDS_ABOUTBOX);
  if (CMenu* system = GetSystemMenu(FALSE); system && !about.IsEmpty()) {
    system->AppendMenu(MF_SEPARATOR);
    system->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
  }
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  // Menu 32768 belongs to the dialog from the start, so a library that fails to load leaves it in reach.
  bool menuLoaded = m_Menu.LoadMenu(IDR_MENU_MAIN);
  if (menuLoaded) SetMenu(&m_Menu);
  m_pTranslation = m_Callbacker.GetTranslation();
  m_pSysConfig = &g_SysConfig;
  if (!m_pTranslation) return TRUE;
  m_pTranslation->TranslateDialog(this, IDD_PANFLASH_DIALOG, L"Tavrek_");
  if (menuLoaded) {
    RebuildMenu();
    TranslateSystemMenu();
  }

  ICardflash* cardflash = nullptr;
  if (g_createPanflash(&m_Callbacker, &cardflash) >= 0 && cardflash) {
    m_pCardflash = cardflash;
    m_pLibWnd = m_pCardflash->Create(this, GetLanguageType(), 0);
  }
  if (!m_pLibWnd) {
    ShowMessage(L"IDS_IDD120_LoadFailed");
    return TRUE;
  }
  PlaceLibraryWindow();
  if (IsNetCardMode(*m_pSysConfig)) StartNicSender();
  // A fleet file of the simulated devices that could not be used leaves the pages without devices; say why.
  if (const std::string& problem = vyx::sim::StartupFleetProblem(); !problem.empty()) {
    CString text;
    text.Format(Tr(m_pTranslation, L"IDS_IDD120_FleetFileBad"), pf::Utf8ToWide(problem).c_str());
    MsgBox(this, text, Tr(m_pTranslation, L"IDS_MsgBox_Title"), kInfoStyle, 0, 5, nullptr, nullptr);
  }
  return menuLoaded ? TRUE : FALSE;
}

void CPanflashDlg::ShowMessage(const wchar_t* key) {
  MsgBox(this, Tr(m_pTranslation, key), Tr(m_pTranslation, L"IDS_MsgBox_Title"), kInfoStyle, 0, 5, nullptr,
         nullptr);
}

bool CPanflashDlg::IsLibraryBusy() const { return m_pCardflash && m_pLibWnd && !m_pCardflash->IsIdle(); }

RECT CPanflashDlg::PlaceLibraryWindow() {
  RECT rect{};
  if (CWnd* placeholder = GetDlgItem(IDC_LIBRARY_PLACEHOLDER)) {
    placeholder->GetWindowRect(&rect);
    ScreenToClient(&rect);
  }
  if (m_pLibWnd) {
    m_pLibWnd->MoveWindow(&rect, TRUE);
    m_pLibWnd->ShowWindow(SW_SHOW);
  }
  return rect;
}

void CPanflashDlg::RebuildMenu() {
  if (!m_pTranslation) return;
  m_Menu.DestroyMenu();
  if (!m_Menu.LoadMenu(IDR_MENU_MAIN)) return;
  for (int pos = 0; pos < static_cast<int>(std::size(kMenuKeys)); ++pos) {
    CMenu* popup = m_Menu.GetSubMenu(pos);
    m_Menu.ModifyMenu(pos, MF_BYPOSITION | MF_STRING | MF_POPUP,
                      reinterpret_cast<UINT_PTR>(popup ? popup->GetSafeHmenu() : nullptr),
                      Tr(m_pTranslation, kMenuKeys[pos].key));
    for (const auto& item : kMenuKeys[pos].items)
      m_Menu.ModifyMenu(item.id, MF_BYCOMMAND | MF_STRING, item.id, Tr(m_pTranslation, item.key));
  }
  m_Menu.DeleteMenu(ID_PACK_NEW, MF_BYCOMMAND);

  UINT modeItem = IsPlayBoxMode(*m_pSysConfig) ? ID_MODE_PLAYBOX
                  : IsSenderCardMode(*m_pSysConfig) ? ID_MODE_SENDER
                                                      : ID_MODE_NET;
  for (UINT id : {ID_MODE_NET, ID_MODE_SENDER, ID_MODE_PLAYBOX})
    m_Menu.CheckMenuItem(id, MF_BYCOMMAND | (id == modeItem ? MF_CHECKED : MF_UNCHECKED));
  bool english = m_pSysConfig->Language == L"English";
  m_Menu.CheckMenuItem(ID_LANGUAGE_ENGLISH, MF_BYCOMMAND | (english ? MF_CHECKED : MF_UNCHECKED));
  m_Menu.CheckMenuItem(ID_LANGUAGE_CHINESE, MF_BYCOMMAND | (english ? MF_UNCHECKED : MF_CHECKED));

  if (!IsNetCardMode(*m_pSysConfig)) m_Menu.DeleteMenu(1, MF_BYPOSITION);
  SetMenu(&m_Menu);
}

void CPanflashDlg::TranslateSystemMenu() {
  CMenu* system = GetSystemMenu(FALSE);
  if (!system || !m_pTranslation) return;
  for (const auto& item : kSystemMenuKeys)
    system->ModifyMenu(item.id, MF_BYCOMMAND | MF_STRING, item.id, Tr(m_pTranslation, item.key));
}

void CPanflashDlg::UpdateMenuStates() {
  if (!m_Menu.GetSafeHmenu()) return;
  UINT state = MF_BYCOMMAND | (IsLibraryBusy() ? (MF_DISABLED | MF_GRAYED) : MF_ENABLED);
  for (const auto& popup : kMenuKeys)
    for (const auto& item : popup.items) m_Menu.EnableMenuItem(item.id, state);
}

void CPanflashDlg::OnSysCommand(UINT id, LPARAM lParam) {
  UpdateMenuStates();
  if ((id & 0xFFF0) == IDM_ABOUTBOX) {
    OnAbout();
    return;
  }
  CDialog::OnSysCommand(id, lParam);
}

void CPanflashDlg::OnPaint() {
  if (IsIconic()) {
    CPaintDC dc(this);
    RECT rect{};
    GetClientRect(&rect);
    int x = (rect.right - rect.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (rect.bottom - rect.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
    return;
  }
  CDialog::OnPaint();
}

HCURSOR CPanflashDlg::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_hIcon); }

BOOL CPanflashDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CPanflashDlg::OnClose() {
  if (IsLibraryBusy() && m_pTranslation) {
    // Told without a loop of its own: the running job goes on while the notice is open.
    MsgNotice(this, Tr(m_pTranslation, L"IDS_IDD120_CanNotClose"), Tr(m_pTranslation, L"IDS_MsgBox_Title"), kInfoStyle);
    return;
  }
  CDialog::OnClose();
}

void CPanflashDlg::OnDestroy() {
  if (m_pCardflash) {
    m_pCardflash->Release(0, 1);
    m_pCardflash = nullptr;
    m_pLibWnd = nullptr;
  }
  if (m_pSysConfig && IsNetCardMode(*m_pSysConfig)) Nic_SenderStop();
  CDialog::OnDestroy();
}

void CPanflashDlg::SwitchMode(int senderCardMode, int playBoxMode) {
  if (!m_pCardflash || !m_pTranslation || !m_pSysConfig) return;
  SSysConfig wanted = *m_pSysConfig;
  wanted.SenderCardMode = senderCardMode;
  wanted.PlayBoxMode = playBoxMode;
  if (ConnectionModeOf(wanted) == ConnectionModeOf(*m_pSysConfig)) return;
  bool toNetCard = IsNetCardMode(wanted);
  if (IsLibraryBusy()) {
    ShowMessage(L"IDS_IDD120_CanNotChangeMode");
    return;
  }
  m_pSysConfig->SenderCardMode = senderCardMode;
  SaveConfig();
  m_pSysConfig->PlayBoxMode = playBoxMode;
  SaveConfig();

  m_pLibWnd = m_pCardflash->Create(this, GetLanguageType(), 0);
  if (!m_pLibWnd) return;
  RECT rect = PlaceLibraryWindow();
  m_pCardflash->Relayout(rect.left, rect.top, rect.right, rect.bottom);
  RebuildMenu();
  m_pCardflash->OnModeChanged(this);

  if (toNetCard && StartNicSender() < 0) {
    Sleep(kNicRetryDelayMs);
    if (StartNicSender() < 0) ShowMessage(L"IDS_IDD120_SelNic");
  }
}

void CPanflashDlg::OnNicMode() { SwitchMode(0, 0); }
void CPanflashDlg::OnSenderCardMode() { SwitchMode(1, 0); }
void CPanflashDlg::OnPlayBoxMode() { SwitchMode(1, 1); }

void CPanflashDlg::SwitchLanguage(const wchar_t* language) {
  bool english = CString(language) == L"English";
  if (!m_pCardflash || !m_pTranslation || !m_pSysConfig) return;
  if ((m_pSysConfig->Language == L"English") == english) return;
  if (IsLibraryBusy()) {
    ShowMessage(L"IDS_IDD120_CanNotChangeLanguage");
    return;
  }
  if (m_pSysConfig->Language != language) {
    m_pSysConfig->Language = language;
    SaveConfig();
  }
  LoadLanguage();
  RebuildMenu();
  TranslateSystemMenu();
  SetWindowText(Tr(m_pTranslation, L"Tavrek_IDD120_Title"));
  m_pCardflash->SetLanguage(GetLanguageType());
  Widgix_LanguageChanged(english ? 3 : 1);

  m_pLibWnd = m_pCardflash->Create(this, GetLanguageType(), 0);
  if (m_pLibWnd) {
    RECT rect = PlaceLibraryWindow();
    m_pCardflash->Relayout(rect.left, rect.top, rect.right, rect.bottom);
  } else {
    ShowMessage(english ? L"IDS_IDD120_LoadFailed" : L"IDS_IDD120_CanNotChangeLanguage");
  }
}

void CPanflashDlg::OnLanguageChinese() { SwitchLanguage(L"Chinese"); }
void CPanflashDlg::OnLanguageEnglish() { SwitchLanguage(L"English"); }

void CPanflashDlg::OnNicSettings() {
  if (IsLibraryBusy()) {
    ShowMessage(L"IDS_IDD120_CanNotChangeNetSetting");
    return;
  }
  CPanrenewNetModeDlg dialog(&m_Callbacker, m_pTranslation, this);
  dialog.DoModal();
}

void CPanflashDlg::OnViewPack() {
  if (m_pCardflash) m_pCardflash->ViewPack(0);
}

void CPanflashDlg::OnMakePack() {
  if (m_pCardflash) m_pCardflash->MakePack();
}

void CPanflashDlg::OpenDocument(const CString& path) {
  // The desktop's opener shows the file; when there is none or it fails, the user is told which file it was.
  if (reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, L"open", path, nullptr, nullptr, SW_SHOWNORMAL)) > 32) return;
  CString text;
  text.Format(Tr(m_pTranslation, L"IDS_IDD120_OpenFailed"), pf::Utf8ToWide(pf::ToFsPath(path)).c_str());
  MsgBox(this, text, Tr(m_pTranslation, L"IDS_MsgBox_Title"), kInfoStyle, 0, 5, nullptr, nullptr);
}

void CPanflashDlg::OnHelp() {
  // The help page stands where the compiled help file would: beside the language files, one per language.
  bool english = m_pSysConfig && m_pSysConfig->Language == L"English";
  OpenDocument(GetExeFolder() + L"Language\\Hw\\Upgrade\\" +
               (english ? L"Upvanta(English).html" : L"Upvanta(Chinese).html"));
}

void CPanflashDlg::OnViewLog() { OpenDocument(GetExeFolder() + L"UpvantaLog"); }

void CPanflashDlg::OnReleaseNote() {
  bool english = m_pSysConfig && m_pSysConfig->Language == L"English";
  OpenDocument(GetExeFolder() + (english ? L"Release Note.txt" : L"更新说明.txt"));
}

void CPanflashDlg::OnAbout() {
  CAboutUpgradeDlg about(m_pTranslation, this);
  about.DoModal();
}
