// The pack builder's dialog: new-pack or view mode, component tabs and rows, the pack clock, the attached document
// and the template load.
#include "packbuilder/PackFirmware.h"

#include "core/LibTranslate.h"
#include "mfc/FileDialog.h"
#include "pages/AttachedDocument.h"
#include "packbuilder/PackKinds.h"
#include "packbuilder/PackTypeSel.h"
#include "packbuilder/resource.h"
#include "pages/FileRefusals.h"
#include "widgix/Widgix.h"
#include "win32/Clock.h"
#include "win32/Process.h"

namespace {

constexpr UINT_PTR kClockTimer = 1;
constexpr int kVersionMax = 256;
constexpr int kPackerLimit = 20;

CString Tr(const wchar_t* key) { return g_LibTranslate.TranslateString(key); }

CString TimeText(const SPackDateTime& t) {
  CString text;
  text.Format(L"%d-%.2d-%.2d %.2d:%.2d:%.2d", t.year + 2000, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

}  // namespace

CPackFirmware::CPackFirmware(CWnd*) : CDialog(IDD_PACK_FIRMWARE, nullptr) {}

CPackFirmware::~CPackFirmware() { ClearFileList(); }

BEGIN_MESSAGE_MAP(CPackFirmware, CDialog)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_BN_CLICKED(IDC_PACK_PACK, &CPackFirmware::OnBnClickedPack)
  ON_NOTIFY(TCN_SELCHANGE, IDC_PACK_TAB, &CPackFirmware::OnTcnSelchangeTab)
  ON_EN_CHANGE(IDC_PACK_PACKER, &CPackFirmware::OnEnChangePacker)
  ON_EN_CHANGE(IDC_PACK_ATTACHMENT, &CPackFirmware::OnEnChangeDescription)
  ON_BN_CLICKED(IDC_PACK_LOAD_ATTACHMENT, &CPackFirmware::OnBnClickedLoadAttachment)
  ON_BN_CLICKED(IDC_PACK_VIEW_ATTACHMENT, &CPackFirmware::OnBnClickedViewAttachment)
  ON_EN_SETFOCUS(IDC_PACK_VERSION_MAJOR, &CPackFirmware::OnEnSetfocusVersionMajor)
  ON_EN_SETFOCUS(IDC_PACK_VERSION_MINOR, &CPackFirmware::OnEnSetfocusVersionMinor)
  ON_EN_KILLFOCUS(IDC_PACK_VERSION_MINOR, &CPackFirmware::OnEnKillfocusVersionMinor)
  ON_BN_CLICKED(IDC_PACK_LOAD_TEMPLATE, &CPackFirmware::OnBnClickedLoadPack)
END_MESSAGE_MAP()

void CPackFirmware::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_PACK_TAB, m_TabCtrl);
  DDX_Control(dx, IDC_PACK_VERSION_MAJOR, m_VersionMajor);
  DDX_Control(dx, IDC_PACK_VERSION_MINOR, m_VersionMinor);
  DDX_Text(dx, IDC_PACK_PRODUCT, m_strProduct);
  DDX_Text(dx, IDC_PACK_MODEL, m_strModel);
  DDX_Text(dx, IDC_PACK_TIME, m_strPackTime);
  DDX_Text(dx, IDC_PACK_PACKER, m_strPacker);
  DDX_Text(dx, IDC_PACK_ATTACHMENT, m_strAttachment);
  DDX_Text(dx, IDC_PACK_VERSION_MAJOR, m_strVersionMajor);
  DDX_Text(dx, IDC_PACK_VERSION_MINOR, m_strVersionMinor);
}

// The members into the controls, without the change notices of the edits reading them back half-way.
void CPackFirmware::WriteFields() {
  m_bWriting = true;
  UpdateData(FALSE);
  m_bWriting = false;
}

void CPackFirmware::ReadFields() {
  if (!m_bWriting) UpdateData(TRUE);
}

void CPackFirmware::Message(const wchar_t* key) { MsgBox(this, Tr(key), Tr(L"IDS_MsgBox_Title"), MB_ICONINFORMATION); }

BOOL CPackFirmware::OpenPackFile(const CString& path, int mode) {
  m_strPackPath = path;
  m_nViewArgument = mode;
  if (!m_Pack.OpenPack(path)) {
    Message(L"IDS_IDD2100_UnknownType");
    return FALSE;
  }
  if (!m_Pack.Load(path)) {
    Message(L"IDS_IDD1100_OpenProgramFileFailed");
    return FALSE;
  }
  m_bViewMode = TRUE;
  return TRUE;
}

int CPackFirmware::OnCreate(LPCREATESTRUCT cs) {
  if (CDialog::OnCreate(cs) == -1) return -1;
  return m_PageGeneral.Create(IDD_PACK_GENERAL, this) ? 0 : -1;
}

void CPackFirmware::OnPaint() {
  if (IsIconic()) {
    CPaintDC dc(this);
    RECT rect{};
    GetClientRect(&rect);
    const int x = (rect.right - rect.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (rect.bottom - rect.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    dc.DrawIcon(x, y, reinterpret_cast<HICON>(static_cast<uintptr_t>(IDI_PACK_FIRMWARE)));
    return;
  }
  CDialog::OnPaint();
}

BOOL CPackFirmware::OnInitDialog() {
  m_bWriting = true;
  CDialog::OnInitDialog();
  m_bWriting = false;
  g_LibTranslate.TranslateDialog(this, IDD_PACK_FIRMWARE, L"Tavrek_");
  HICON icon = reinterpret_cast<HICON>(static_cast<uintptr_t>(IDI_PACK_FIRMWARE));
  SetIcon(icon, TRUE);
  SetIcon(icon, FALSE);
  if (auto* packer = static_cast<CEdit*>(GetDlgItem(IDC_PACK_PACKER))) packer->SetLimitText(kPackerLimit);
  m_VersionMajor.SetIntegerType(0, kVersionMax);
  m_VersionMinor.SetIntegerType(0, kVersionMax);
  if (CWnd* frame = GetDlgItem(IDC_PACK_FRAME)) {
    RECT r{};
    frame->GetWindowRect(&r);
    ScreenToClient(&r);
    m_PageGeneral.MoveWindow(&r);
  }
  m_PageGeneral.ShowWindow(SW_SHOW);
  if (m_bViewMode) {
    for (int id : {IDC_PACK_ATTACHMENT, IDC_PACK_VERSION_MAJOR, IDC_PACK_VERSION_MINOR, IDC_PACK_PACKER,
                   IDC_PACK_PRODUCT, IDC_PACK_MODEL, IDC_PACK_TIME})
      if (CWnd* item = GetDlgItem(id)) item->EnableWindow(FALSE);
    for (int id : {IDC_PACK_LOAD_ATTACHMENT, IDC_PACK_LOAD_TEMPLATE, IDC_PACK_PACK})
      if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_HIDE);
    m_PageGeneral.SetReadOnly(TRUE);
    if (!ShowLoadedPack()) EndDialog(IDCANCEL);
  } else {
    SetWindowText(Tr(L"IDS_IDD2100_PackProgram"));
    if (CWnd* view = GetDlgItem(IDC_PACK_VIEW_ATTACHMENT)) view->ShowWindow(SW_HIDE);
    m_PageGeneral.SetReadOnly(FALSE);
    if (!SelectPackType()) {
      EndDialog(IDCANCEL);
      return TRUE;
    }
    SetTimer(kClockTimer, 1000);
  }
  return TRUE;
}

bool CPackFirmware::SelectPackType() {
  CPackTypeSel choice(this);
  if (choice.DoModal() != IDOK) return false;
  m_nProductKind = choice.m_nProductKind;
  m_byModel = choice.m_byModel;
  m_wSizeKB = choice.m_wSizeKB;
  m_wSizeExtra = choice.m_wSizeExtra;
  if (!m_Pack.CreateModelPack(static_cast<BYTE>(m_nProductKind), m_byModel, m_wSizeKB, m_wSizeExtra)) {
    Message(L"IDS_IDD2100_UnknownType");
    return false;
  }
  BuildComponentTabs(m_nProductKind);
  BuildFileList(m_nProductKind);
  for (int id : {IDC_PACK_ATTACHMENT, IDC_PACK_LOAD_ATTACHMENT})
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_SHOW);
  if (CWnd* view = GetDlgItem(IDC_PACK_VIEW_ATTACHMENT)) view->ShowWindow(SW_HIDE);
  return true;
}

void CPackFirmware::BuildComponentTabs(int kind) {
  m_TabCtrl.DeleteAllItems();
  m_Pack.GetModelName(&m_strModel);
  if (kind == kReceiverKind) {
    CString aux;
    m_Pack.GetAuxText(&aux);
    m_strModel += L" (" + aux + L")";
  }
  const SPackKind* row = PackKind(kind);
  if (row && !row->components.empty()) {
    int index = 0;
    for (const SFixedComponent& c : row->components) m_TabCtrl.InsertItem(index++, c.tab);
  } else {
    for (int index = 0;; ++index) {
      const BYTE type = m_Pack.GetProgramTypeByIndex(index);
      if (type == 0) break;
      CString name;
      m_Pack.GetProgramName(&name, type);
      m_TabCtrl.InsertItem(index, name);
    }
  }
  m_strProduct = row ? Tr(row->productKey) : CString();
  m_PageGeneral.ShowHardwareSet(kind != kReceiverKind);
  m_TabCtrl.SetCurSel(0);
  WriteFields();
}

void CPackFirmware::ClearFileList() {
  m_PageGeneral.SetRecord(nullptr);
  for (POSITION pos = m_FileList.GetHeadPosition(); pos;) delete m_FileList.GetNext(pos);
  m_FileList.RemoveAll();
}

void CPackFirmware::BuildFileList(int kind) {
  ClearFileList();
  auto add = [&](int id) {
    auto* row = new SFileInformation;
    row->id = id;
    m_FileList.AddTail(row);
  };
  const SPackKind* row = PackKind(kind);
  if (row && !row->components.empty()) {
    for (const SFixedComponent& c : row->components) add(c.id);
  } else {
    for (int index = 0;; ++index) {
      const BYTE type = m_Pack.GetProgramTypeByIndex(index);
      if (type == 0) break;
      add(type);
    }
  }
  m_PageGeneral.SetRecord(m_FileList.IsEmpty() ? nullptr : m_FileList.GetHead());
  m_PageGeneral.ShowRecord();
  m_PageGeneral.StoreRecord();
}

void CPackFirmware::SelectRowForCurrentTab() {
  const int type = m_Pack.GetProgramTypeByIndex(m_TabCtrl.GetCurSel());
  SFileInformation* chosen = nullptr;
  for (POSITION pos = m_FileList.GetHeadPosition(); pos;) {
    SFileInformation* row = m_FileList.GetNext(pos);
    chosen = row;
    if (row->id == type) break;
  }
  m_PageGeneral.SetRecord(chosen);
  m_PageGeneral.ShowRecord();
  m_PageGeneral.StoreRecord();
}

void CPackFirmware::OnTcnSelchangeTab(NMHDR*, LRESULT* result) {
  SelectRowForCurrentTab();
  if (result) *result = 0;
}

void CPackFirmware::OnTimer(UINT_PTR id) {
  if (id == kClockTimer) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    m_PackTime = {static_cast<BYTE>(now.wYear - 2000), static_cast<BYTE>(now.wMonth), static_cast<BYTE>(now.wDay),
                  static_cast<BYTE>(now.wHour), static_cast<BYTE>(now.wMinute), static_cast<BYTE>(now.wSecond)};
    m_strPackTime = TimeText({m_PackTime[0], m_PackTime[1], m_PackTime[2], m_PackTime[3], m_PackTime[4], m_PackTime[5]});
    SetDlgItemText(IDC_PACK_TIME, m_strPackTime);
  }
  CDialog::OnTimer(id);
}

void CPackFirmware::OnEnChangePacker() { ReadFields(); }

void CPackFirmware::OnEnChangeDescription() { ReadFields(); }

void CPackFirmware::FillEmptyVersion(CString& text, int id) {
  ReadFields();
  if (!text.IsEmpty()) return;
  text = L"0";
  WriteFields();
  SelectFilledText(GetDlgItem(id));
}

void CPackFirmware::OnEnSetfocusVersionMajor() { FillEmptyVersion(m_strVersionMajor, IDC_PACK_VERSION_MAJOR); }

void CPackFirmware::OnEnSetfocusVersionMinor() { FillEmptyVersion(m_strVersionMinor, IDC_PACK_VERSION_MINOR); }

void CPackFirmware::OnEnKillfocusVersionMinor() {
  ReadFields();
  const CString text = MinorVersionText(m_strVersionMinor);
  if (text == m_strVersionMinor) return;
  m_strVersionMinor = text;
  WriteFields();
}

void CPackFirmware::OnBnClickedLoadAttachment() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, L"All Files (*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  if (RefuseInput(CheckPackInputFile(path, true), path)) return;
  ReadFields();
  m_strAttachment = path;
  WriteFields();
}

void CPackFirmware::OnBnClickedViewAttachment() {
  ReadFields();
  if (m_strAttachment == Tr(L"IDS_IDD2100_NoIntroduceFile") || m_strDocumentFile.IsEmpty()) return;
  // The desktop's handler opens the document; it is never run as a program.
  const auto opened = reinterpret_cast<intptr_t>(
      ShellExecuteW(GetSafeHwnd(), L"open", m_strDocumentFile, nullptr, nullptr, SW_SHOWNORMAL));
  if (opened == SE_ERR_NOASSOC) {
    CString text;
    text.Format(Tr(L"IDS_IDD2100_NoSoftFor"), ShownPath(m_strDocumentFile).GetString());
    MsgBox(this, text, Tr(L"IDS_MsgBox_Title"), MB_ICONINFORMATION);
  }
}

void CPackFirmware::ShowRows() {
  m_Pack.MatchTargets(&m_FileList, kFwContainFile);
  SelectRowForCurrentTab();
}

bool CPackFirmware::ShowLoadedPack() {
  CFileFwPack* model = m_Pack.GetModelPack();
  if (!model) return false;
  const SAttachFileHeader attach = model->GetAttachHeader();
  const BYTE* data = model->GetAttachData();
  m_strPacker.Empty();
  m_strAttachment.Empty();
  const SPackHeader header = m_Pack.GetHeader();
  ShowPackHeader(attach, data, header);
  ShowRows();
  if (CWnd* load = GetDlgItem(IDC_PACK_LOAD_ATTACHMENT)) load->ShowWindow(SW_HIDE);
  if (CWnd* view = GetDlgItem(IDC_PACK_VIEW_ATTACHMENT)) view->ShowWindow(SW_SHOW);
  return true;
}

void CPackFirmware::ShowPackHeader(const SAttachFileHeader& attach, const BYTE* data, const SPackHeader& header) {
  m_strDocumentFile.Empty();
  const CString name = AttachedDocumentName(GetField(attach.fileName));
  if (attach.length != 0 && data && !name.IsEmpty()) {
    m_strAttachment = name;
    m_strDocumentFile = WriteAttachedDocument(AttachedDocumentFolder(), name, data, attach.length);
    if (CWnd* view = GetDlgItem(IDC_PACK_VIEW_ATTACHMENT)) view->EnableWindow(!m_strDocumentFile.IsEmpty());
  } else {
    m_strAttachment = Tr(L"IDS_IDD2100_NoIntroduceFile");
    if (CWnd* view = GetDlgItem(IDC_PACK_VIEW_ATTACHMENT)) view->EnableWindow(FALSE);
  }
  m_strPackTime = TimeText(header.packTime);
  m_strVersionMajor.Format(L"%d", header.versionMajor);
  CString minor;
  minor.Format(L"%d", header.versionMinor);
  m_strVersionMinor = minor.GetLength() == 1 && minor != L"0" ? L"0" + minor : minor;
  m_nProductKind = header.productClass;
  m_byModel = header.model;
  m_wSizeKB = header.sizeKB;
  m_wSizeExtra = header.sizeExtra;
  m_strPacker = GetField(header.packer);
  BuildComponentTabs(header.productClass);
  BuildFileList(header.productClass);
}

void CPackFirmware::OnBnClickedLoadPack() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_PATHMUSTEXIST | OFN_READONLY, L"fw (*.fw)|*.fw||", this);
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  // The template opens beside the current pack, which stays when it does not open.
  CFileFwPack opened;
  if (!opened.OpenPack(path)) {
    Message(L"IDS_IDD2100_UnknownType");
    return;
  }
  if (!opened.Load(path)) {
    Message(L"IDS_IDD1100_OpenProgramFileFailed");
    return;
  }
  if (!TemplateMayReplaceEntries(opened, path)) return;
  m_Pack.SwapModelPack(opened);
  ShowTemplatePack();
}

bool CPackFirmware::TemplateMayReplaceEntries(CFileFwPack& opened, const CString& path) {
  ReadFields();
  const SPackHeader& header = opened.GetHeader();
  const bool sameModel = header.productClass == m_nProductKind && header.model == m_byModel &&
                         (m_nProductKind != kReceiverKind ||
                          (header.sizeKB == m_wSizeKB && header.sizeExtra == m_wSizeExtra));
  bool entered = !m_strPacker.IsEmpty() || !m_strAttachment.IsEmpty() || !m_strVersionMajor.IsEmpty() ||
                 !m_strVersionMinor.IsEmpty();
  for (POSITION pos = m_FileList.GetHeadPosition(); pos && !entered;) {
    const SFileInformation* row = m_FileList.GetNext(pos);
    entered = !row->path.IsEmpty() || !row->compiler.IsEmpty() || !row->tester.IsEmpty() ||
              !row->description.IsEmpty();
  }
  if (sameModel || !entered) return true;
  CString model;
  opened.GetModelName(&model);
  const SPackKind* kind = PackKind(header.productClass);
  CString text;
  text.Format(Tr(L"IDS_IDD2100_TemplateOtherModel"), FileNameOfPath(path).GetString(),
              (kind ? Tr(kind->productKey) : CString()).GetString(), model.GetString());
  return MsgBox(this, text, Tr(L"IDS_MsgBox_Title"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CPackFirmware::ShowTemplatePack() {
  ReadFields();
  const SPackHeader header = m_Pack.GetHeader();
  m_strPacker.Empty();
  ShowPackHeader(SAttachFileHeader(), nullptr, header);
  m_strAttachment.Empty();
  WriteFields();
  ShowRows();
  if (CWnd* load = GetDlgItem(IDC_PACK_LOAD_ATTACHMENT)) load->ShowWindow(SW_SHOW);
  if (CWnd* view = GetDlgItem(IDC_PACK_VIEW_ATTACHMENT)) view->ShowWindow(SW_HIDE);
}
