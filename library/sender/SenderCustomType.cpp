// The custom device name dialog: reads the name and its flags from the device record, writes them through the
// sender protocol.
#include "sender/SenderCustomType.h"

#include "core/DeviceLock.h"
#include "core/SenderView.h"
#include "mfc/Controls.h"
#include "mfc/WinApp.h"
#include "pages/PageHelpers.h"
#include "sender/SenderText.h"
#include "sender/resource.h"
#include "vyxdevice/DeviceLibrary.h"
#include "win32/CodePage.h"

#include <string>

namespace {

constexpr COLORREF kTipColour = RGB(255, 0, 0);
constexpr int kNameChars = 16;

const SDeviceInfo* Record(const SSenderView& view, int index) {
  IDeviceInfoTable* info = view.InfoTable();
  return info ? info->GetRecord(static_cast<uint16_t>(index)) : nullptr;
}

ISenderProtocol* Protocol(ISenderDevice* sender) {
  IProtocolSet* set = sender ? sender->GetProtocols() : nullptr;
  IProtocolSelector* selector = set ? set->GetSenderProtocols() : nullptr;
  return selector ? selector->GetSenderProtocol() : nullptr;
}

CString NameOf(const SDeviceInfo& record) {
  return AnsiToCString(reinterpret_cast<const char*>(record.bytes.data() + SDeviceInfo::kName),
                       static_cast<int>(SDeviceInfo::kNameWidth));
}

// The one target entry of both writes: the dialog's index as given, the rest zero.
STargetEntry60 TargetEntry(int device) {
  STargetEntry60 entry;
  entry.set32(STargetEntry60::kDevice, static_cast<uint32_t>(device));
  return entry;
}

}  // namespace

CSenderCustomType::NameBuffer AnsiNameBuffer(const CString& name) {
  CSenderCustomType::NameBuffer buffer{};
  size_t used = 0;
  for (wchar_t c : name.str()) {
    const std::string bytes = pf::FromWide(std::wstring(1, c), CP_ACP);
    if (used + bytes.size() > buffer.size()) break;
    for (char b : bytes) buffer[used++] = static_cast<BYTE>(b);
  }
  return buffer;
}

BEGIN_MESSAGE_MAP(CSenderCustomType, CDialog)
ON_BN_CLICKED(IDC_CUSTOM_SHOW, &CSenderCustomType::OnBnClickedShow)
ON_BN_CLICKED(IDC_CUSTOM_MODIFY, &CSenderCustomType::OnBnClickedModify)
ON_BN_CLICKED(IDC_CUSTOM_OK, &CSenderCustomType::OnBnClickedOk)
ON_EN_CHANGE(IDC_CUSTOM_NAME, &CSenderCustomType::OnEnChangeName)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSenderCustomType::CSenderCustomType(int device, CWnd* parent)
    : CDialog(IDD_SENDER_CUSTOM_TYPE, parent), m_nDevice(device) {}

BOOL CSenderCustomType::OnInitDialog() {
  CDialog::OnInitDialog();
  g_LibTranslate.TranslateDialog(this, IDD_SENDER_CUSTOM_TYPE, L"Tavrek_");
  SetWindowText(Text(L"Tavrek_IDD28008_Title"));
  InitFromDevice();
  return TRUE;
}

int CSenderCustomType::RecordIndex() const { return m_nDevice == 255 || m_nDevice == 0xFFFF ? 0 : m_nDevice; }

void CSenderCustomType::ShowTip(bool show) {
  if (CWnd* tip = GetDlgItem(IDC_CUSTOM_TIP)) {
    if (show) tip->SetWindowText(Text(L"Tavrek_IDD28008_Unsupport_Tip"));
    tip->ShowWindow(show ? SW_SHOW : SW_HIDE);
  }
}

// This dialog's messages carry the application's name as their caption.
void CSenderCustomType::Message(const wchar_t* key) {
  MsgBox(this, Text(key), AfxGetAppName(), MB_ICONINFORMATION, 0, 5, nullptr, nullptr);
}

void CSenderCustomType::InitFromDevice() {
  CDeviceLock lock;
  SSenderView view(lock);
  ISenderDevice* sender = view.sender;
  if (!sender) return;
  for (int id : {IDC_CUSTOM_SHOW, IDC_CUSTOM_NAME, IDC_CUSTOM_MODIFY}) GetDlgItem(id)->EnableWindow(FALSE);
  auto* show = static_cast<CButton*>(GetDlgItem(IDC_CUSTOM_SHOW));
  const int category = sender->GetCategory();
  if (category == DC_LEGACY) {
    ShowTip(true);
    show->SetCheck(BST_UNCHECKED);
    SetDlgItemText(IDC_CUSTOM_NAME, L"");
    return;
  }
  if (category != DC_SENDER) return;
  const SDeviceInfo* record = Record(view, RecordIndex());
  if (!record) return;
  const bool supported = record->u8(SDeviceInfo::kNameSupported) != 0;
  show->EnableWindow(supported);
  GetDlgItem(IDC_CUSTOM_MODIFY)->EnableWindow(supported);
  if (!supported) {
    SetDlgItemText(IDC_CUSTOM_NAME, L"");
    ShowTip(true);
    return;
  }
  ShowTip(false);
  const bool shown = record->u8(SDeviceInfo::kNameShown) != 0;
  GetDlgItem(IDC_CUSTOM_NAME)->EnableWindow(shown);
  GetDlgItem(IDC_CUSTOM_MODIFY)->EnableWindow(shown);
  SetDlgItemText(IDC_CUSTOM_NAME, NameOf(*record));
  show->SetCheck(shown ? BST_CHECKED : BST_UNCHECKED);
}

void CSenderCustomType::OnBnClickedShow() {
  CDeviceLock lock;
  SSenderView view(lock);
  ISenderDevice* sender = view.sender;
  if (!sender) return;
  const bool checked = static_cast<CButton*>(GetDlgItem(IDC_CUSTOM_SHOW))->GetCheck() == BST_CHECKED;
  GetDlgItem(IDC_CUSTOM_MODIFY)->EnableWindow(checked);
  GetDlgItem(IDC_CUSTOM_NAME)->EnableWindow(checked);
  if (!checked || sender->GetCategory() != DC_SENDER) return;
  if (const SDeviceInfo* record = Record(view, m_nDevice)) SetDlgItemText(IDC_CUSTOM_NAME, NameOf(*record));
}

void CSenderCustomType::OnBnClickedModify() {
  CWnd* modify = GetDlgItem(IDC_CUSTOM_MODIFY);
  modify->EnableWindow(FALSE);
  CString name;
  GetDlgItemText(IDC_CUSTOM_NAME, name);
  if (name.IsEmpty()) {
    Message(L"Tavrek_IDD28008_Name_Not_Null");
    modify->EnableWindow(TRUE);
    return;
  }
  const NameBuffer buffer = AnsiNameBuffer(name);
  const CString written = AnsiToCString(reinterpret_cast<const char*>(buffer.data()), kNameBytes);
  const BYTE shown = static_cast<CButton*>(GetDlgItem(IDC_CUSTOM_SHOW))->GetCheck() == BST_CHECKED ? 1 : 0;
  bool ok = false;
  {
    CDeviceLock lock;
    ISenderProtocol* protocol = Protocol(SSenderView(lock).sender);
    STargetEntry60 entry = TargetEntry(m_nDevice);
    ok = protocol && protocol->SetCustomName(&entry, 1, buffer.data()) >= 0 &&
         protocol->SetNameVisible(&entry, 1, &shown) >= 0;
  }
  if (ok) {
    Message(L"Tavrek_IDD28008_Success");
    SetDlgItemText(IDC_CUSTOM_NAME, written);
  } else {
    Message(L"Tavrek_IDD28008_Failed");
  }
  modify->EnableWindow(TRUE);
}

void CSenderCustomType::OnBnClickedOk() {
  CString name;
  GetDlgItemText(IDC_CUSTOM_NAME, name);
  const BYTE shown = static_cast<CButton*>(GetDlgItem(IDC_CUSTOM_SHOW))->GetCheck() == BST_CHECKED ? 1 : 0;
  if (shown && name.IsEmpty()) {
    Message(L"Tavrek_IDD28008_Name_Not_Null");
    EndDialog(IDOK);
    return;
  }
  bool written = false;
  {
    CDeviceLock lock;
    if (ISenderProtocol* protocol = Protocol(SSenderView(lock).sender)) {
      STargetEntry60 entry = TargetEntry(m_nDevice);
      protocol->SetNameVisible(&entry, 1, &shown);
      written = true;
    }
  }
  if (written)
    EndDialog(IDOK);
  else
    Message(L"Tavrek_IDD28008_Failed");
}

void CSenderCustomType::OnEnChangeName() {
  CString name;
  GetDlgItemText(IDC_CUSTOM_NAME, name);
  if (name.GetLength() > kNameChars) SetDlgItemText(IDC_CUSTOM_NAME, name.Left(kNameChars));
}

HBRUSH CSenderCustomType::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  HBRUSH brush = CDialog::OnCtlColor(dc, wnd, ctlColor);
  if (wnd && wnd->GetDlgCtrlID() == IDC_CUSTOM_TIP && dc) dc->SetTextColor(kTipColour);
  return brush;
}
