// The pack builder's dialog: new-pack or view mode, and the pack clock of a new pack.
#include "packbuilder/PackFirmware.h"

#include "core/LibTranslate.h"
#include "packbuilder/resource.h"
#include "widgix/Widgix.h"
#include "win32/Clock.h"

namespace {

constexpr UINT_PTR kClockTimer = 1;

}  // namespace

CPackFirmware::CPackFirmware(CWnd*) : CDialog(IDD_PACK_FIRMWARE, nullptr) {}

BEGIN_MESSAGE_MAP(CPackFirmware, CDialog)
  ON_WM_TIMER()
END_MESSAGE_MAP()

BOOL CPackFirmware::OpenPackFile(const CString& path, int mode) {
  m_strPackPath = path;
  m_nViewArgument = mode;
  if (!m_Pack.OpenPack(path)) {
    MsgBox(nullptr, g_LibTranslate.TranslateString(L"IDS_IDD2100_UnknownType"),
           g_LibTranslate.TranslateString(L"IDS_MsgBox_Title"), 64, 0, 5, nullptr, nullptr);
    return FALSE;
  }
  if (!m_Pack.Load(path)) {
    MsgBox(nullptr, g_LibTranslate.TranslateString(L"IDS_IDD1100_OpenProgramFileFailed"),
           g_LibTranslate.TranslateString(L"IDS_MsgBox_Title"), 64, 0, 5, nullptr, nullptr);
    return FALSE;
  }
  m_bViewMode = TRUE;
  return TRUE;
}

BOOL CPackFirmware::OnInitDialog() {
  CDialog::OnInitDialog();
  g_LibTranslate.TranslateDialog(this, IDD_PACK_FIRMWARE, L"Tavrek_");
  HICON icon = reinterpret_cast<HICON>(static_cast<uintptr_t>(IDI_PACK_FIRMWARE));
  SetIcon(icon, TRUE);
  SetIcon(icon, FALSE);
  if (m_bViewMode) {
    ApplyViewMode();
  } else {
    SetWindowText(g_LibTranslate.TranslateString(L"IDS_IDD2100_PackProgram"));
    SetTimer(kClockTimer, 1000);
  }
  return TRUE;
}

void CPackFirmware::ApplyViewMode() {
  for (int id : {IDC_PACK_ATTACHMENT, IDC_PACK_VERSION_MAJOR, IDC_PACK_VERSION_MINOR, IDC_PACK_PACKER,
                 IDC_PACK_PRODUCT, IDC_PACK_MODEL, IDC_PACK_TIME})
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(FALSE);
  for (int id : {IDC_PACK_LOAD_ATTACHMENT, IDC_PACK_LOAD_TEMPLATE, IDC_PACK_PACK})
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_HIDE);
}

void CPackFirmware::OnTimer(UINT_PTR id) {
  if (id == kClockTimer) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    m_PackTime = {static_cast<BYTE>(now.wYear - 2000), static_cast<BYTE>(now.wMonth), static_cast<BYTE>(now.wDay),
                  static_cast<BYTE>(now.wHour), static_cast<BYTE>(now.wMinute), static_cast<BYTE>(now.wSecond)};
    ShowPackTime();
  }
  CDialog::OnTimer(id);
}

void CPackFirmware::ShowPackTime() {
  CString text;
  text.Format(L"%d-%02d-%02d %02d:%02d:%02d", m_PackTime[0] + 2000, m_PackTime[1], m_PackTime[2], m_PackTime[3],
              m_PackTime[4], m_PackTime[5]);
  SetDlgItemText(IDC_PACK_TIME, text);
}
