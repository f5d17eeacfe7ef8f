// CCardflash: the library's one entry object; owns the main window and points the library translator at a language.
#pragma once
#include "core/ICardflash.h"
#include "mfc/CString.h"

class CPanflashMain;

class CCardflash : public ICardflash {
 public:
  CCardflash() = default;
  virtual ~CCardflash();

  CWnd* Create(CWnd* parent, int languageType, int reserved) override;
  int Release(int reserved1, int reserved2) override;
  int SetLanguage(int languageType) override;
  int OnModeChanged(CWnd* parent) override;
  int IsIdle() override;
  int ViewPack(int mode) override;
  int MakePack() override;
  int Reserved() override { return 0; }
  int Relayout(int left, int top, int right, int bottom) override;
  int SetCallbacker(ICardflashCallbacker* callbacker) override;
  int ClearCallbacker() override;

  // The entry object that exists now, or null.
  static CCardflash* GetInstance();
  CPanflashMain* GetMainWindow() const { return m_pMainWnd; }
  int GetLanguageType() const { return m_nLanguageType; }

  // The language file and its fallback of a language type, as names in the language folder.
  static void GetLanguageFiles(int languageType, CString& file, CString& fallback);

 private:
  void LoadLanguage();
  void DestroyMainWindow();

  ICardflashCallbacker* m_pCallbacker = nullptr;
  CPanflashMain* m_pMainWnd = nullptr;
  int m_nLanguageType = 0;
};
