// CPanrenewNetModeDlg: the network-card dialog (list of this machine's cards, automatic choice, messages).
#pragma once
#include "ITranslation.h"
#include "NetCard.h"
#include "mfc/Collections.h"
#include "mfc/Controls.h"
#include "mfc/Dialog.h"

class CPanrenewCallbacker;

class CPanrenewNetModeDlg : public CDialog {
 public:
  CPanrenewNetModeDlg(CPanrenewCallbacker* callbacker, ITranslation* translation, CWnd* parent = nullptr);
  ~CPanrenewNetModeDlg() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;

  afx_msg void OnBnClickedAutoSelect();
  afx_msg void OnCbnSelchangeNic();

  DECLARE_MESSAGE_MAP()

 private:
  void FillNicCombo();
  void ClearNicList();
  CString Text(const wchar_t* key) const { return Tr(m_pTranslation, key); }

  CPanrenewCallbacker* m_pCallbacker;
  ITranslation* m_pTranslation;
  CComboBox m_NicCombo;
  CListBox m_MessageList;
  int m_nNicIndex = -1;
  // Every readable card; each combo item of a card holds its SNIC as item data (the error and expired rows none).
  CArray<SNIC*> m_NicList;
  bool m_bGigabitHintShown = false;
};
