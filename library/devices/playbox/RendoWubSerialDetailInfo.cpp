// The network play box's program choice.
#include "devices/playbox/RendoWubSerialDetailInfo.h"

#include "core/DeviceLock.h"
#include "core/LibTranslate.h"
#include "devices/playbox/resource.h"
#include "vyxdevice/DeviceLibrary.h"
#include "widgix/Widgix.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

constexpr int kCodeArm = 34, kCodeFpga = 36;
constexpr double kEpsilon = 1e-6;
constexpr int kPackEntries = 255;
constexpr COLORREF kDifferent = 0xC8FFFF, kSame = 0xFFFFFF;
constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION;

CString Text(const wchar_t* key) { return g_LibTranslate.TranslateString(key); }

int Ask(CWnd* parent, const CString& text, UINT style) {
  return MsgBox(parent, text, Text(L"IDS_MsgBox_Title"), style, 0, 5, nullptr, nullptr);
}

CString Version(int major, int minor) {
  CString t;
  t.Format(L"%d.%02d", major, minor);
  return t;
}

}  // namespace

double VersionNumber(const CString& text) { return std::wcstod(text.GetString(), nullptr); }

double SmallestVersion(const CString& text) {
  const std::wstring& t = text.str();
  double smallest = VersionNumber(text);
  for (size_t at = t.find(L';'); at != std::wstring::npos; at = t.find(L';', at + 1)) {
    if (at + 1 >= t.size()) break;
    smallest = std::min(smallest, std::wcstod(t.c_str() + at + 1, nullptr));
  }
  return smallest;
}

BEGIN_MESSAGE_MAP(CRendoWubSerialDetailInfo, CDisplayRatioDlg)
ON_BN_CLICKED(IDOK, &CRendoWubSerialDetailInfo::OnBnClickedOk)
ON_BN_CLICKED(IDC_RWB_CANCEL, &CRendoWubSerialDetailInfo::OnBnClickedCancel)
ON_BN_CLICKED(IDC_RWB_SELECT_ALL, &CRendoWubSerialDetailInfo::OnBnClickedSelectAll)
ON_BN_CLICKED(IDC_RWB_SELECT_NONE, &CRendoWubSerialDetailInfo::OnBnClickedSelectNone)
ON_BN_CLICKED(IDC_RWB_SELECT_NEWEST, &CRendoWubSerialDetailInfo::OnBnClickedSelectNewest)
ON_NOTIFY(LVN_ITEMCHANGING, IDC_RWB_LIST, &CRendoWubSerialDetailInfo::OnLvnItemchangingList)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_RWB_LIST, &CRendoWubSerialDetailInfo::OnLvnItemchangedList)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_RWB_LIST, &CRendoWubSerialDetailInfo::OnNMCustomdrawList)
END_MESSAGE_MAP()

CRendoWubSerialDetailInfo::CRendoWubSerialDetailInfo(CWnd* parent)
    : CDisplayRatioDlg(IDD_RENDOWUB_PROGRAMS, parent) {}

BOOL CRendoWubSerialDetailInfo::OnInitDialog() {
  CDisplayRatioDlg::OnInitDialog();
  g_LibTranslate.TranslateDialog(this, IDD_RENDOWUB_PROGRAMS, L"Tavrek_");
  m_List.SubclassDlgItem(IDC_RWB_LIST, this);
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT |
                          LVS_EX_CHECKBOXES | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
  int i = 0;
  for (auto [key, width] : {std::pair{L"IDS_Index", 80}, std::pair{L"IDS_Program_Type", 120},
                            std::pair{L"IDS_Current_Version", 300}, std::pair{L"IDS_Pack_Version", 80}})
    m_List.InsertColumn(i++, Text(key), LVCFMT_LEFT, ScaleByRatio(width));
  m_List.SetColumnWidth(3, LVSCW_AUTOSIZE_USEHEADER);
  ReadVersions();
  FillRows();
  return TRUE;
}

void CRendoWubSerialDetailInfo::ReadVersions() {
  CDeviceLock lock;
  IDeviceManager* m = lock.GetManager();
  IPlayBoxChannel* channel = m ? m->GetPlayBoxChannel() : nullptr;
  if (!channel || channel->SendCommand(0, 45) < 0) return;
  IDeviceInfoTable* table = m->GetInfoTable();
  const SDeviceInfo* r = table ? table->GetRecord(0) : nullptr;
  if (!r) return;
  const int fpgas = std::min<int>(r->u8(SDeviceInfo::kFpgaCount), SDeviceInfo::kMaxFpga);
  for (int i = 0; i < fpgas; ++i) {
    size_t at = SDeviceInfo::FpgaEntry(i);
    if (r->u16(at + SDeviceInfo::kEntryKind) == 0)
      m_Current[1] = Version(r->u8(at + SDeviceInfo::kEntryMajor), r->u8(at + SDeviceInfo::kEntryMinor));
  }
  const int packs = std::min<int>(r->u8(SDeviceInfo::kBoxPackCount), kPackEntries);
  for (int i = 0; i < packs; ++i) {
    size_t at = SDeviceInfo::kBoxPackBase + SDeviceInfo::kBoxPackStride * static_cast<size_t>(i);
    if (r->u8(at) == 1) m_Pack[1] = Version(r->u8(at + 2), r->u8(at + 3));
  }
}

void CRendoWubSerialDetailInfo::FillRows() {
  m_List.DeleteAllItems();
  if (!m_Current[0].IsEmpty()) AddProgramRow(L"Main-ARM", kCodeArm, m_Current[0], m_Pack[0]);
  if (!m_Current[1].IsEmpty()) AddProgramRow(L"Main-FPGA", kCodeFpga, m_Current[1], m_Pack[1]);
}

void CRendoWubSerialDetailInfo::AddProgramRow(const wchar_t* name, int code, const CString& current,
                                              const CString& pack) {
  int row = m_List.GetItemCount();
  CString number;
  number.Format(L"%d", row + 1);
  m_bProgrammatic = true;
  m_List.InsertItem(row, number);
  m_List.SetItemText(row, 1, name);
  m_List.SetItemText(row, 2, current);
  m_List.SetItemText(row, 3, pack.IsEmpty() ? CString(L"--") : pack);
  m_List.SetItemData(row, static_cast<DWORD_PTR>(code));
  bool check = !pack.IsEmpty() &&
               (current.Find(L';') >= 0 || std::fabs(VersionNumber(pack) - VersionNumber(current)) >= kEpsilon);
  m_List.SetCheck(row, check);
  m_bProgrammatic = false;
}

bool CRendoWubSerialDetailInfo::Differs(int row) const {
  CString current = m_List.GetItemText(row, 2), pack = m_List.GetItemText(row, 3);
  if (pack == L"--") return false;
  return current.Find(L';') >= 0 || std::fabs(VersionNumber(pack) - VersionNumber(current)) >= kEpsilon;
}

void CRendoWubSerialDetailInfo::OnBnClickedSelectAll() {
  if (CWnd* b = GetDlgItem(IDC_RWB_SELECT_ALL)) b->EnableWindow(FALSE);
  m_bSelectAll = true;
  m_bNewest = false;
  m_bProgrammatic = true;
  for (int row = 0; row < m_List.GetItemCount(); ++row) m_List.SetCheck(row, m_List.GetItemText(row, 3) != L"--");
  m_bProgrammatic = false;
  if (CWnd* b = GetDlgItem(IDC_RWB_SELECT_ALL)) {
    b->EnableWindow(TRUE);
    b->SetFocus();
  }
}

void CRendoWubSerialDetailInfo::OnBnClickedSelectNone() {
  m_bSelectAll = m_bNewest = false;
  m_bProgrammatic = true;
  for (int row = 0; row < m_List.GetItemCount(); ++row) m_List.SetCheck(row, FALSE);
  m_bProgrammatic = false;
  if (CWnd* b = GetDlgItem(IDC_RWB_SELECT_NONE)) {
    b->EnableWindow(TRUE);
    b->SetFocus();
  }
}

void CRendoWubSerialDetailInfo::OnBnClickedSelectNewest() {
  if (CWnd* b = GetDlgItem(IDC_RWB_SELECT_NEWEST)) b->EnableWindow(FALSE);
  m_bNewest = true;
  m_bSelectAll = false;
  m_bProgrammatic = true;
  for (int row = 0; row < m_List.GetItemCount(); ++row) {
    CString pack = m_List.GetItemText(row, 3);
    bool newer = pack != L"--" && VersionNumber(pack) - SmallestVersion(m_List.GetItemText(row, 2)) > kEpsilon;
    m_List.SetCheck(row, newer);
  }
  m_bProgrammatic = false;
  if (CWnd* b = GetDlgItem(IDC_RWB_SELECT_NEWEST)) {
    b->EnableWindow(TRUE);
    b->SetFocus();
  }
}

void CRendoWubSerialDetailInfo::OnLvnItemchangingList(NMHDR* hdr, LRESULT* result) {
  auto* item = reinterpret_cast<NMLISTVIEW*>(hdr);
  *result = 0;
  if (item->iItem >= 0) m_bOldCheck = m_List.GetCheck(item->iItem) != 0;
}

void CRendoWubSerialDetailInfo::OnLvnItemchangedList(NMHDR* hdr, LRESULT* result) {
  auto* item = reinterpret_cast<NMLISTVIEW*>(hdr);
  *result = 0;
  if (m_bProgrammatic || item->iItem < 0 || !(item->uChanged & LVIF_STATE)) return;
  if ((item->uOldState & LVIS_STATEIMAGEMASK) == (item->uNewState & LVIS_STATEIMAGEMASK)) return;
  const int row = item->iItem;
  const bool checked = m_List.GetCheck(row) != 0;
  m_bSelectAll = m_bNewest = false;
  if (!checked || m_bOldCheck) return;
  CString current = m_List.GetItemText(row, 2), pack = m_List.GetItemText(row, 3);
  bool uncheck = false;
  if (pack == L"--") {
    uncheck = true;  // a program that is not in the pack cannot be chosen
  } else if (current.Find(L';') < 0 && std::fabs(VersionNumber(pack) - VersionNumber(current)) < kEpsilon) {
    uncheck = Ask(this, Text(L"IDS_Program_Version_Same"), kQuestion) != IDYES;
  }
  if (uncheck) {
    m_bProgrammatic = true;
    m_List.SetCheck(row, FALSE);
    m_bProgrammatic = false;
  }
}

void CRendoWubSerialDetailInfo::OnNMCustomdrawList(NMHDR* hdr, LRESULT* result) {
  auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
  *result = CDRF_DODEFAULT;
  switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; break;
    case CDDS_ITEMPREPAINT:
      cd->clrTextBk = Differs(static_cast<int>(cd->nmcd.dwItemSpec)) ? kDifferent : kSame;
      *result = CDRF_NEWFONT;
      break;
    default: break;
  }
}

void CRendoWubSerialDetailInfo::BuildTargetList() {
  m_Targets.clear();
  for (int row = 0; row < m_List.GetItemCount(); ++row) {
    int code = static_cast<int>(m_List.GetItemData(row));
    if (code != kCodeArm && code != kCodeFpga) continue;
    m_Targets.push_back({m_List.GetCheck(row) ? 1 : 0, 0, static_cast<uint8_t>(code == kCodeArm ? 0 : 1), 0});
  }
}

void CRendoWubSerialDetailInfo::OnBnClickedOk() {
  BuildTargetList();
  const bool any = std::any_of(m_Targets.begin(), m_Targets.end(), [](const auto& e) { return e.nSelected != 0; });
  if (!any) {
    Ask(this, Text(L"IDS_Uuselect_Program"), MB_ICONINFORMATION);
    if (CWnd* ok = GetDlgItem(IDOK)) ok->SetFocus();
    return;
  }
  // Downgrades compare the numbers, as the checks do.
  auto older = [&](int i) {
    return !m_Pack[i].IsEmpty() && VersionNumber(m_Current[i]) - VersionNumber(m_Pack[i]) > kEpsilon;
  };
  bool arm = false, fpga = false;
  for (const SUpgradeTargetInfo& e : m_Targets) {
    if (!e.nSelected) continue;
    if (e.bKind == 0 && older(0)) arm = true;
    if (e.bKind == 1 && older(1)) fpga = true;
  }
  if (arm || fpga) {
    const wchar_t* key = arm && fpga ? L"IDS_RendoWub_SENDER_PLAY_UPGRADE_FILE_ALL_TIP"
                         : arm       ? L"IDS_RendoWub_SENDER_PLAY_UPGRADE_FILE_ARM_TIP"
                                     : L"IDS_RendoWub_SENDER_PLAY_UPGRADE_FILE_FPGA_TIP";
    if (Ask(this, Text(key), kQuestion) != IDYES) return;
  }
  m_bCommand = m_bSelectAll ? 255 : m_bNewest ? 1 : 0;
  if (std::all_of(m_Targets.begin(), m_Targets.end(), [](const auto& e) { return e.nSelected != 0; }))
    m_bCommand = 255;
  EndDialog(IDOK);
}

void CRendoWubSerialDetailInfo::OnBnClickedCancel() { EndDialog(IDCANCEL); }
