// The component page: shows a builder row, loads its program file and writes every edit back into the row.
#include "packbuilder/PackGeneral.h"

#include "core/LibTranslate.h"
#include "mfc/FileDialog.h"
#include "packbuilder/PackAssembly.h"
#include "packbuilder/resource.h"
#include "widgix/Widgix.h"
#include "win32/FileApi.h"
#include "win32/Module.h"

#include <cstdio>

namespace {

constexpr int kNameLimit = 20;
constexpr int kDescriptionLimit = 40;
constexpr int kVersionMax = 256;
constexpr int kDetailFields[] = {IDC_GENERAL_COMPILER,    IDC_GENERAL_TESTER,        IDC_GENERAL_COMPILE_DATE,
                                 IDC_GENERAL_TEST_DATE,   IDC_GENERAL_DESCRIPTION,   IDC_GENERAL_HARDWARE,
                                 IDC_GENERAL_VERSION_MAJOR, IDC_GENERAL_VERSION_MINOR};

CString Tr(const wchar_t* key) { return g_LibTranslate.TranslateString(key); }

bool CanOpenForReading(const CString& path) {
  FILE* f = pf::OpenRegularFileStream(pf::ToFsPath(path.str()));
  if (!f) return false;
  std::fclose(f);
  return true;
}

}  // namespace

void SelectFilledText(CWnd* edit) {
  if (edit && edit->GetSafeHwnd()) ::PostMessageW(edit->GetSafeHwnd(), EM_SETSEL, 0, -1);
}

CString MinorVersionText(const CString& text) {
  if (text.IsEmpty()) return L"0";
  if (text.GetLength() == 1 && text != L"0") return L"0" + text;
  return text;
}

BEGIN_MESSAGE_MAP(CPackGeneral, CDialog)
  ON_BN_CLICKED(IDC_GENERAL_LOAD, &CPackGeneral::OnBnClickedLoadFile)
  ON_EN_CHANGE(IDC_GENERAL_COMPILER, &CPackGeneral::OnEnChangeCompiler)
  ON_EN_CHANGE(IDC_GENERAL_TESTER, &CPackGeneral::OnEnChangeTester)
  ON_EN_CHANGE(IDC_GENERAL_HARDWARE, &CPackGeneral::OnEnChangeHardware)
  ON_EN_CHANGE(IDC_GENERAL_DESCRIPTION, &CPackGeneral::OnEnChangeDescription)
  ON_EN_CHANGE(IDC_GENERAL_VERSION_MAJOR, &CPackGeneral::OnEnChangeVersionMajor)
  ON_EN_CHANGE(IDC_GENERAL_VERSION_MINOR, &CPackGeneral::OnEnChangeVersionMinor)
  ON_NOTIFY(DTN_DATETIMECHANGE, IDC_GENERAL_COMPILE_DATE, &CPackGeneral::OnCompileDateChange)
  ON_NOTIFY(DTN_DATETIMECHANGE, IDC_GENERAL_TEST_DATE, &CPackGeneral::OnTestDateChange)
  ON_MESSAGE(WM_NUMBEREDIT_CHANGED, &CPackGeneral::OnNumberEditChanged)
  ON_EN_SETFOCUS(IDC_GENERAL_HARDWARE, &CPackGeneral::OnEnSetfocusHardware)
  ON_EN_KILLFOCUS(IDC_GENERAL_HARDWARE, &CPackGeneral::OnEnKillfocusHardware)
  ON_EN_SETFOCUS(IDC_GENERAL_VERSION_MAJOR, &CPackGeneral::OnEnSetfocusVersionMajor)
  ON_EN_KILLFOCUS(IDC_GENERAL_VERSION_MAJOR, &CPackGeneral::OnEnKillfocusVersionMajor)
  ON_EN_SETFOCUS(IDC_GENERAL_VERSION_MINOR, &CPackGeneral::OnEnSetfocusVersionMinor)
  ON_EN_KILLFOCUS(IDC_GENERAL_VERSION_MINOR, &CPackGeneral::OnEnKillfocusVersionMinor)
END_MESSAGE_MAP()

CPackGeneral::CPackGeneral() : CDialog(IDD_PACK_GENERAL, nullptr) {}

void CPackGeneral::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_GENERAL_COMPILE_DATE, m_CompileDate);
  DDX_Control(dx, IDC_GENERAL_TEST_DATE, m_TestDate);
  DDX_Control(dx, IDC_GENERAL_VERSION_MAJOR, m_VersionMajor);
  DDX_Control(dx, IDC_GENERAL_VERSION_MINOR, m_VersionMinor);
  DDX_Control(dx, IDC_GENERAL_HARDWARE, m_Hardware);
  DDX_Text(dx, IDC_GENERAL_STATUS, m_strStatus);
  DDX_Text(dx, IDC_GENERAL_COMPILER, m_strCompiler);
  DDX_Text(dx, IDC_GENERAL_TESTER, m_strTester);
  DDX_Text(dx, IDC_GENERAL_HARDWARE, m_strHardware);
  DDX_Text(dx, IDC_GENERAL_VERSION_MAJOR, m_strVersionMajor);
  DDX_Text(dx, IDC_GENERAL_VERSION_MINOR, m_strVersionMinor);
  DDX_Text(dx, IDC_GENERAL_DESCRIPTION, m_strDescription);
}

BOOL CPackGeneral::OnInitDialog() {
  m_strStatus = Tr(L"IDS_IDD2200_NoLoad");
  m_bWriting = true;
  CDialog::OnInitDialog();
  m_bWriting = false;
  g_LibTranslate.TranslateDialog(this, IDD_PACK_GENERAL, L"Tavrek_");
  EnableRecordFields(FALSE);
  m_VersionMajor.SetIntegerType(0, kVersionMax);
  m_VersionMinor.SetIntegerType(0, kVersionMax);
  m_Hardware.SetIntegerType();
  for (int id : {IDC_GENERAL_COMPILER, IDC_GENERAL_TESTER})
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(id))) edit->SetLimitText(kNameLimit);
  if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_GENERAL_DESCRIPTION))) edit->SetLimitText(kDescriptionLimit);
  m_CompileDate.SetFormat(L"yyyy-MM-dd");
  m_TestDate.SetFormat(L"yyyy-MM-dd");
  return TRUE;
}

BOOL CPackGeneral::PreTranslateMessage(MSG* msg) {
  // Enter and Escape stay in the page, so that they do not end the builder.
  if (msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CPackGeneral::EnableRecordFields(BOOL enable) {
  for (int id : kDetailFields)
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(enable);
}

void CPackGeneral::ShowHardwareSet(BOOL show) {
  for (int id : {IDC_GENERAL_HARDWARE, IDC_GENERAL_HARDWARE_LABEL})
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CPackGeneral::Refresh() {
  m_bWriting = true;
  UpdateData(FALSE);
  m_bWriting = false;
}

void CPackGeneral::ShowDate(CDateTimeCtrl& picker, const SPackDateTime& date) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(date.year + 2000);
  st.wMonth = date.month;
  st.wDay = date.day;
  picker.SetTime(&st);  // a date the picker refuses (all zero in a fresh row) leaves its own
}

void CPackGeneral::StoreDate(CDateTimeCtrl& picker, SPackDateTime& date) {
  SYSTEMTIME st{};
  if (picker.GetTime(&st) != GDT_VALID) return;
  date = SPackDateTime{static_cast<BYTE>(st.wYear - 2000), static_cast<BYTE>(st.wMonth), static_cast<BYTE>(st.wDay),
                       0, 0, 0};
}

void CPackGeneral::ShowRecord() {
  if (m_bReadOnly) {
    if (CWnd* load = GetDlgItem(IDC_GENERAL_LOAD)) load->ShowWindow(SW_HIDE);
    if (CWnd* status = GetDlgItem(IDC_GENERAL_STATUS)) status->EnableWindow(FALSE);
  }
  if (!m_pRecord) return;
  SFileInformation& row = *m_pRecord;
  if (row.path.IsEmpty()) {
    m_strStatus = Tr(L"IDS_IDD2200_NoLoad");
    row.versionMinor.Empty();
  } else if (row.path == kFwContainFile) {
    m_strStatus = Tr(L"IDS_IDD2200_ContainFile");
  } else if (row.path == kFwNotContainFile) {
    m_strStatus = Tr(L"IDS_IDD2200_NotContainFile");
  } else {
    m_strStatus = row.path;
  }
  EnableRecordFields(FALSE);
  m_strCompiler = row.compiler;
  m_strTester = row.tester;
  m_strHardware = row.hardware;
  m_strVersionMajor = row.versionMajor;
  m_strVersionMinor = row.versionMinor;
  m_strDescription = row.description;
  ShowDate(m_CompileDate, row.compileDate);
  ShowDate(m_TestDate, row.testDate);
  Refresh();
}

void CPackGeneral::StoreRecord() {
  if (!m_pRecord) return;
  UpdateData(TRUE);
  StoreDate(m_CompileDate, m_pRecord->compileDate);
  StoreDate(m_TestDate, m_pRecord->testDate);
  m_pRecord->compiler = m_strCompiler;
  m_pRecord->tester = m_strTester;
  m_pRecord->hardware = m_strHardware;
  m_pRecord->versionMajor = m_strVersionMajor;
  m_pRecord->versionMinor = m_strVersionMinor;
  m_pRecord->description = m_strDescription;
}

void CPackGeneral::OnBnClickedLoadFile() {
  if (!m_pRecord) return;
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_PATHMUSTEXIST | OFN_READONLY,
                     L"hex (*.hex);bin (*.bin)|*.hex;*.bin|All Files (*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  if (path.IsEmpty()) {
    m_strStatus = Tr(L"IDS_IDD2200_NoLoad");
  } else if (const EPackInput fault = CheckPackInputFile(path, false); fault != EPackInput::Ok) {
    MsgBox(this, PackInputMessage(fault, path), Tr(L"IDS_MsgBox_Title"), MB_ICONINFORMATION);
    return;
  } else if (!CanOpenForReading(path)) {
    MsgBox(this, Tr(L"IDS_IDD2200_LoadFailed"), Tr(L"IDS_MsgBox_Title"), MB_ICONINFORMATION);
    return;
  } else {
    m_strStatus = path;
    m_pRecord->path = path;
    UpdateData(TRUE);
    m_strStatus = path;
    if (m_strHardware.IsEmpty()) {
      m_strHardware = L"1";
      m_pRecord->hardware = m_strHardware;
    }
    EnableRecordFields(TRUE);
  }
  Refresh();
}

bool CPackGeneral::FillEmpty(CString& text, const wchar_t* fill) {
  if (!text.IsEmpty()) return false;
  text = fill;
  Refresh();
  return true;
}

#define PF_STORE_ON_CHANGE(handler, field, member) \
  void CPackGeneral::handler() {                   \
    if (m_bWriting || !m_pRecord) return;          \
    UpdateData(TRUE);                              \
    m_pRecord->field = member;                     \
  }
PF_STORE_ON_CHANGE(OnEnChangeCompiler, compiler, m_strCompiler)
PF_STORE_ON_CHANGE(OnEnChangeTester, tester, m_strTester)
PF_STORE_ON_CHANGE(OnEnChangeHardware, hardware, m_strHardware)
PF_STORE_ON_CHANGE(OnEnChangeDescription, description, m_strDescription)
PF_STORE_ON_CHANGE(OnEnChangeVersionMajor, versionMajor, m_strVersionMajor)
PF_STORE_ON_CHANGE(OnEnChangeVersionMinor, versionMinor, m_strVersionMinor)
#undef PF_STORE_ON_CHANGE

void CPackGeneral::OnCompileDateChange(NMHDR*, LRESULT* result) {
  if (m_pRecord) StoreDate(m_CompileDate, m_pRecord->compileDate);
  if (result) *result = 0;
}

void CPackGeneral::OnTestDateChange(NMHDR*, LRESULT* result) {
  if (m_pRecord) StoreDate(m_TestDate, m_pRecord->testDate);
  if (result) *result = 0;
}

LRESULT CPackGeneral::OnNumberEditChanged(WPARAM, LPARAM lParam) {
  if (m_bWriting || !m_pRecord) return 0;
  auto* edit = reinterpret_cast<CNumberEdit*>(lParam);
  if (!edit) return 0;
  CString text;
  edit->GetWindowText(text);
  if (edit == &m_VersionMajor) m_pRecord->versionMajor = text;
  else if (edit == &m_VersionMinor) m_pRecord->versionMinor = text;
  else if (edit == &m_Hardware) m_pRecord->hardware = text;
  return 0;
}

bool CPackGeneral::FillEmptyField(CString CPackGeneral::*text, CString SFileInformation::*field, const wchar_t* fill) {
  if (!m_pRecord) return false;
  UpdateData(TRUE);
  const bool filled = FillEmpty(this->*text, fill);
  m_pRecord->*field = this->*text;
  return filled;
}

void CPackGeneral::OnEnSetfocusHardware() {
  if (FillEmptyField(&CPackGeneral::m_strHardware, &SFileInformation::hardware, L"1")) SelectFilledText(&m_Hardware);
}

void CPackGeneral::OnEnKillfocusHardware() { FillEmptyField(&CPackGeneral::m_strHardware, &SFileInformation::hardware, L"0"); }

void CPackGeneral::OnEnSetfocusVersionMajor() {
  if (FillEmptyField(&CPackGeneral::m_strVersionMajor, &SFileInformation::versionMajor, L"0"))
    SelectFilledText(&m_VersionMajor);
}

void CPackGeneral::OnEnKillfocusVersionMajor() {
  FillEmptyField(&CPackGeneral::m_strVersionMajor, &SFileInformation::versionMajor, L"0");
}

void CPackGeneral::OnEnSetfocusVersionMinor() {
  if (FillEmptyField(&CPackGeneral::m_strVersionMinor, &SFileInformation::versionMinor, L"0"))
    SelectFilledText(&m_VersionMinor);
}

void CPackGeneral::OnEnKillfocusVersionMinor() {
  if (!m_pRecord) return;
  UpdateData(TRUE);
  const CString text = MinorVersionText(m_strVersionMinor);
  if (text != m_strVersionMinor) {
    m_strVersionMinor = text;
    Refresh();
  }
  m_pRecord->versionMinor = m_strVersionMinor;
}
