// CPanrenewCallbacker: the host's answers to the library's mode questions, and the host translator for its dialogs.
#pragma once
#include "ITranslation.h"
#include "core/ICardflash.h"
#include "mfc/Collections.h"

struct SAdapterInfo {
  char Name[260];
  char Description[260];
};

class CPanrenewCallbacker : public ITranslation, public ICardflashCallbacker {
 public:
  CPanrenewCallbacker() = default;
  virtual ~CPanrenewCallbacker() = default;

  CString* TranslateString(CString* out, const wchar_t* key) override;
  void TranslateDialog(CDialog* dialog, UINT dialogId, const wchar_t* prefix) override;
  int GetLanguageId() override;
  ITranslation* GetTranslation() override { return this; }
  int IsValid() override { return 1; }
  // Points the host translator at the language file named by key "LAN<n>" of Language\LanConfig.ini.
  void SwitchLan(int n) override;

  int IsPlayBoxMode() override;
  void NotifyPlayBoxMode(int) override {}
  int IsSenderCardMode() override;
  void NotifySenderCardMode(int) override {}

 private:
  CArray<SAdapterInfo> m_adapters;  // never filled
};
