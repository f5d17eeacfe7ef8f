// CSenderCustomType: the custom display name of a sending device and whether it is shown (dialog 28008).
#pragma once
#include "mfc/Dialog.h"

#include <array>

class CSenderCustomType : public CDialog {
 public:
  static constexpr int kNameBytes = 16;
  using NameBuffer = std::array<BYTE, kNameBytes>;

  // device: the device's index; 255 and 0xFFFF stand for every device (the first one's record is shown).
  explicit CSenderCustomType(int device, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  // Reads the show flag, the support flag and the name of the device into the controls.
  void InitFromDevice();

  afx_msg void OnBnClickedShow();
  afx_msg void OnBnClickedModify();
  afx_msg void OnBnClickedOk();
  afx_msg void OnEnChangeName();
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);

  DECLARE_MESSAGE_MAP()

 private:
  int RecordIndex() const;
  void ShowTip(bool show);
  void Message(const wchar_t* key);

  int m_nDevice;
};

// The name in the system ANSI code page, zero-filled, cut after the last whole character that fits.
CSenderCustomType::NameBuffer AnsiNameBuffer(const CString& name);
