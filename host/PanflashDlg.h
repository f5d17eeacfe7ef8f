// CPanflashDlg: the host's main dialog; hosts the library's window and carries the mode, language and help menus.
#pragma once
#include "PanrenewCallbacker.h"
#include "SysConfig.h"
#include "core/ICardflash.h"
#include "mfc/Dialog.h"
#include "mfc/Menu.h"

class CPanflashDlg : public CDialog {
 public:
  explicit CPanflashDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // The library's window over the placeholder (null when it could not be created).
  CWnd* GetLibraryWindow() const { return m_pLibWnd; }
  ICardflash* GetCardflash() const { return m_pCardflash; }
  // False while the library runs a job (a write): the program may not end then.
  bool MayEnd() const { return !IsLibraryBusy(); }
  CMenu& GetMainMenu() { return m_Menu; }

  // Tests stand in for the library's export (null restores it).
  using CreatePanflashFn = int (*)(ICardflashCallbacker*, ICardflash**);
  static void SetCreatePanflashForTest(CreatePanflashFn fn);

  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnNicMode();
  afx_msg void OnSenderCardMode();
  afx_msg void OnPlayBoxMode();
  afx_msg void OnNicSettings();
  afx_msg void OnLanguageChinese();
  afx_msg void OnLanguageEnglish();
  afx_msg void OnViewPack();
  afx_msg void OnMakePack();
  afx_msg void OnHelp();
  afx_msg void OnReleaseNote();
  afx_msg void OnViewLog();
  afx_msg void OnAbout();

  DECLARE_MESSAGE_MAP()

 private:
  void RebuildMenu();
  void TranslateSystemMenu();
  // Enables every menu command when the library is idle, grays them all otherwise.
  void UpdateMenuStates();
  // Lays the library window over the placeholder; the rectangle used, in client coordinates.
  RECT PlaceLibraryWindow();
  void SwitchMode(int senderCardMode, int playBoxMode);
  void SwitchLanguage(const wchar_t* language);
  // Only a library window that exists can be busy: without one nothing runs that closing could break.
  bool IsLibraryBusy() const;
  void ShowMessage(const wchar_t* key);
  // Hands a file to the desktop's opener; says so with the path when that fails.
  void OpenDocument(const CString& path);

  HICON m_hIcon;
  CWnd* m_pLibWnd = nullptr;
  ICardflash* m_pCardflash = nullptr;
  CMenu m_Menu;
  CPanrenewCallbacker m_Callbacker;
  ITranslation* m_pTranslation = nullptr;
  SSysConfig* m_pSysConfig = nullptr;
};
