// CPackGeneral: the builder's component page (dialog 2200), which shows one component row and edits it in place.
#pragma once
#include "core/PackFormat.h"
#include "mfc/Controls.h"
#include "mfc/Dialog.h"
#include "widgix/NumberEdit.h"

class CPackGeneral : public CDialog {
 public:
  CPackGeneral();

  // The row shown and edited; not owned.
  void SetRecord(SFileInformation* row) { m_pRecord = row; }
  SFileInformation* GetRecord() const { return m_pRecord; }
  void SetReadOnly(BOOL readOnly) { m_bReadOnly = readOnly; }
  BOOL IsReadOnly() const { return m_bReadOnly; }

  void ShowRecord();
  void StoreRecord();
  void EnableRecordFields(BOOL enable);
  void ShowHardwareSet(BOOL show);

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;

  afx_msg void OnBnClickedLoadFile();
  afx_msg void OnEnChangeCompiler();
  afx_msg void OnEnChangeTester();
  afx_msg void OnEnChangeHardware();
  afx_msg void OnEnChangeDescription();
  afx_msg void OnEnChangeVersionMajor();
  afx_msg void OnEnChangeVersionMinor();
  afx_msg void OnCompileDateChange(NMHDR* nm, LRESULT* result);
  afx_msg void OnTestDateChange(NMHDR* nm, LRESULT* result);
  afx_msg LRESULT OnNumberEditChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnEnSetfocusHardware();
  afx_msg void OnEnKillfocusHardware();
  afx_msg void OnEnSetfocusVersionMajor();
  afx_msg void OnEnKillfocusVersionMajor();
  afx_msg void OnEnSetfocusVersionMinor();
  afx_msg void OnEnKillfocusVersionMinor();

  DECLARE_MESSAGE_MAP()

 private:
  // An empty text of the field becomes `fill`, written back to the control; true when it did.
  bool FillEmpty(CString& text, const wchar_t* fill);
  // A focus rule: the field's empty text becomes `fill`, and the text goes into the row; true when it filled.
  bool FillEmptyField(CString CPackGeneral::*text, CString SFileInformation::*field, const wchar_t* fill);
  // The members into the controls, without their change notices writing back.
  void Refresh();
  void StoreDate(CDateTimeCtrl& picker, SPackDateTime& date);
  void ShowDate(CDateTimeCtrl& picker, const SPackDateTime& date);

  SFileInformation* m_pRecord = nullptr;
  BOOL m_bReadOnly = FALSE;
  bool m_bWriting = false;
  CString m_strStatus;
  CString m_strCompiler;
  CString m_strTester;
  CString m_strHardware;
  CString m_strVersionMajor;
  CString m_strVersionMinor;
  CString m_strDescription;
  CDateTimeCtrl m_CompileDate;
  CDateTimeCtrl m_TestDate;
  CNumberEdit m_VersionMajor;
  CNumberEdit m_VersionMinor;
  CNumberEdit m_Hardware;
};

// Selects the whole text of an edit once the input that gave it the focus is done (a click places the caret
// after the focus came), so that the first key typed replaces a text the edit filled in on taking the focus.
void SelectFilledText(CWnd* edit);
// Text of a version field on leaving it: empty becomes "0", one digit other than "0" gets a leading "0".
CString MinorVersionText(const CString& text);
