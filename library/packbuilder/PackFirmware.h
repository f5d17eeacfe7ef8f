// CPackFirmware: the pack builder (dialog 2100): makes a new .fw pack, or shows one opened before it runs.
#pragma once
#include "core/FileFwPack.h"
#include "mfc/Dialog.h"

#include <array>

class CPackFirmware : public CDialog {
 public:
  // The argument is not read: the builder is modal and has no parent.
  explicit CPackFirmware(CWnd* unused = nullptr);

  // Opens the pack at path for viewing, before DoModal. FALSE (after a message) leaves the new-pack mode.
  BOOL OpenPackFile(const CString& path, int mode);
  BOOL IsViewMode() const { return m_bViewMode; }
  const CString& GetPackPath() const { return m_strPackPath; }
  // Pack time: year - 2000, month, day, hour, minute, second; zero until the first clock tick.
  const std::array<BYTE, 6>& GetPackTime() const { return m_PackTime; }

  BOOL OnInitDialog() override;
  afx_msg void OnTimer(UINT_PTR id);

  DECLARE_MESSAGE_MAP()

 private:
  void ApplyViewMode();
  void ShowPackTime();

  CFileFwPack m_Pack;
  BOOL m_bViewMode = FALSE;
  int m_nViewArgument = 0;
  CString m_strPackPath;
  std::array<BYTE, 6> m_PackTime{};
};
