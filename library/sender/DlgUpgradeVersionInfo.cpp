// The version-info dialog: the programs of the listed devices with their current and pack versions, the bulk
// choices, the same-version question, and the board check on OK.
#include "sender/DlgUpgradeVersionInfo.h"

#include "core/DeviceLock.h"
#include "core/PackFormat.h"
#include "core/SenderServices.h"
#include "core/SenderView.h"
#include "packs/ModelFileFwPack.h"
#include "sender/SenderText.h"
#include "sender/VersionProgramRows.h"
#include "sender/resource.h"
#include "vyxdevice/DeviceLibrary.h"
#include "win32/Crt.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kSameVersion = 1e-6;
constexpr COLORREF kDifferentBack = RGB(255, 255, 200), kSameBack = RGB(255, 255, 255);
constexpr wchar_t kNoProgram[] = L"--";
constexpr int kPackColumn = 3, kCurrentColumn = 2;

bool IsChecked(UINT state) { return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2); }

bool AllDevices(uint16_t index) { return index == 0xFFFF || index == 255; }

}  // namespace

CString MergeVersionText(const CString& merged, const CString& device) {
  if (device.IsEmpty()) return merged;
  std::vector<std::wstring> entries;
  const std::wstring& m = merged.str();
  for (size_t at = 0; at <= m.size() && !m.empty();) {
    const size_t end = std::min(m.find(L';', at), m.size());
    entries.push_back(m.substr(at, end - at));
    at = end + 1;
  }
  CString out = merged;
  const std::wstring& d = device.str();
  for (size_t at = 0; at <= d.size();) {
    const size_t end = std::min(d.find(L';', at), d.size());
    const std::wstring entry = d.substr(at, end - at);
    at = end + 1;
    if (entry.empty() || std::find(entries.begin(), entries.end(), entry) != entries.end()) continue;
    entries.push_back(entry);
    out = out.IsEmpty() ? CString(entry.c_str()) : out + L";" + entry.c_str();
  }
  return out;
}

double LowestVersion(const CString& versions) {
  double lowest = std::numeric_limits<double>::max();
  const std::wstring& v = versions.str();
  for (size_t at = 0; at <= v.size();) {
    const size_t end = std::min(v.find(L';', at), v.size());
    const std::wstring entry = v.substr(at, end - at);
    if (entry.empty()) break;
    lowest = std::min(lowest, _wtof(entry.c_str()));
    at = end + 1;
  }
  return lowest == std::numeric_limits<double>::max() ? 0.0 : lowest;
}

BEGIN_MESSAGE_MAP(CDlgUpgradeVersionInfo, CDisplayRatioDlg)
ON_BN_CLICKED(IDC_PROGRAMS_SELECT_ALL, &CDlgUpgradeVersionInfo::OnBnClickedSelectAll)
ON_BN_CLICKED(IDC_PROGRAMS_SELECT_NONE, &CDlgUpgradeVersionInfo::OnBnClickedSelectNone)
ON_BN_CLICKED(IDC_PROGRAMS_SELECT_NEWER, &CDlgUpgradeVersionInfo::OnBnClickedSelectNewer)
ON_BN_CLICKED(IDC_PROGRAMS_SELECT_DIFFERENT, &CDlgUpgradeVersionInfo::OnBnClickedSelectDifferent)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_PROGRAMS_LIST, &CDlgUpgradeVersionInfo::OnNMCustomdrawList)
ON_NOTIFY(LVN_ITEMCHANGING, IDC_PROGRAMS_LIST, &CDlgUpgradeVersionInfo::OnLvnItemchangingList)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_PROGRAMS_LIST, &CDlgUpgradeVersionInfo::OnLvnItemchangedList)
END_MESSAGE_MAP()

CDlgUpgradeVersionInfo::CDlgUpgradeVersionInfo(CModelFileFwPack* modelPack, BYTE model, SUpgradeSelection* selection,
                                               uint16_t device, CWnd* parent)
    : CDisplayRatioDlg(IDD_UPGRADE_PROGRAM_LIST, parent),
      m_pSelection(selection),
      m_pModelPack(modelPack),
      m_nDeviceIndex(device),
      m_byModelId(model) {
  SetTemplateClass("CDlgUpgradeVersionInfo");
}

void CDlgUpgradeVersionInfo::DoDataExchange(CDataExchange* dx) {
  CDisplayRatioDlg::DoDataExchange(dx);
  DDX_Control(dx, IDC_PROGRAMS_LIST, m_listVersion);
}

BOOL CDlgUpgradeVersionInfo::OnInitDialog() {
  CDisplayRatioDlg::OnInitDialog();
  g_LibTranslate.TranslateDialog(this, IDD_UPGRADE_PROGRAM_LIST, L"Tavrek_");
  ReadDeviceVersions();
  InitListColumns();
  FillRows();
  return TRUE;
}

void CDlgUpgradeVersionInfo::ReadDeviceVersions() {
  m_pDeviceVersions.clear();
  m_nDeviceCount = 0;
  int count = 0;
  {
    CDeviceLock lock;
    SSenderView view(lock);
    if (!view.devices) return;
    count = view.DeviceCount();
  }
  if (count <= 0) return;
  std::vector<int> listed;
  if (AllDevices(m_nDeviceIndex))
    for (int d = 0; d < count; ++d) listed.push_back(d);
  else
    listed.push_back(m_nDeviceIndex);
  for (int device : listed) {
    SVersionTable table;
    FormatSenderVersions(static_cast<BYTE>(device), &table, nullptr);
    m_pDeviceVersions.push_back(table);
  }
  m_nDeviceCount = static_cast<int>(m_pDeviceVersions.size());
  m_versionsMerged = SVersionTable();
  for (const SVersionTable& table : m_pDeviceVersions)
    for (int e = 0; e < SVersionTable::kSlots; ++e) m_versionsMerged[e] = MergeVersionText(m_versionsMerged[e], table[e]);
}

void CDlgUpgradeVersionInfo::InitListColumns() {
  m_listVersion.SetExtendedStyle(m_listVersion.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES |
                                 LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  const struct {
    const wchar_t* key;
    int width;
  } columns[] = {{L"IDS_Index", 80}, {L"IDS_Program_Type", 120}, {L"IDS_Current_Version", 300}, {L"IDS_Pack_Version", 80}};
  int at = 0;
  for (const auto& c : columns) m_listVersion.InsertColumn(at++, Text(c.key), LVCFMT_LEFT, ScaleByRatio(c.width));
  m_listVersion.SetColumnWidth(kPackColumn, LVSCW_AUTOSIZE_USEHEADER);
}

void CDlgUpgradeVersionInfo::FillRows() {
  bool combined = false;
  {
    CDeviceLock lock;
    SSenderView view(lock);
    IDeviceInfoTable* info = view.InfoTable();
    uint32_t mask = 0;
    if (info && view.Category() == DC_SENDER) {
      const int count = view.DeviceCount();
      for (int d = 0; d < count; ++d) {
        if (!AllDevices(m_nDeviceIndex) && d != m_nDeviceIndex) continue;
        if (const SDeviceInfo* record = info->GetRecord(static_cast<uint16_t>(d)))
          mask |= record->u32(SDeviceInfo::kBoardMask);
      }
    }
    combined = info && info->SupportsProgram(mask);
  }
  m_listVersion.DeleteAllItems();
  static const SSectionHeader kEmptySection;
  for (const SVersionProgramRow& row : VersionProgramRowsOf(m_byModelId)) {
    const CString& current = m_versionsMerged[row.versionEntry];
    const int position = row.SectionFor(combined);
    const SSectionHeader& section = m_pModelPack ? m_pModelPack->SectionHeader(position) : kEmptySection;
    AddRow(current.IsEmpty() ? CString() : CString(row.NameFor(combined)), current, row.code, section);
  }
}

void CDlgUpgradeVersionInfo::AddRow(const CString& name, const CString& current, int code,
                                    const SSectionHeader& section) {
  if (name.IsEmpty()) return;
  CString pack = kNoProgram;
  if (section.length > 0) pack.Format(L"%d.%02d", section.versionMajor, section.versionMinor);
  CString number;
  number.Format(L"%d", m_listVersion.GetItemCount() + 1);
  const int item = m_listVersion.InsertItem(m_listVersion.GetItemCount(), number);
  m_listVersion.SetItemText(item, 1, name);
  m_listVersion.SetItemText(item, kCurrentColumn, current);
  m_listVersion.SetItemText(item, kPackColumn, pack);
  m_listVersion.SetItemData(item, static_cast<DWORD_PTR>(code));
  m_listVersion.SetCheck(item, VersionsDiffer(item) ? TRUE : FALSE);
}

bool CDlgUpgradeVersionInfo::PackHasProgram(int row) const {
  return m_listVersion.GetItemText(row, kPackColumn) != kNoProgram;
}

bool CDlgUpgradeVersionInfo::VersionsDiffer(int row) const {
  const CString current = m_listVersion.GetItemText(row, kCurrentColumn);
  if (current.Find(L';') >= 0) return true;
  const double gap = _wtof(current) - _wtof(m_listVersion.GetItemText(row, kPackColumn));
  return std::fabs(gap) >= kSameVersion;
}

template <typename Rule>
void CDlgUpgradeVersionInfo::BulkChoice(int button, bool quiet, Rule rule) {
  CWnd* control = GetDlgItem(button);
  if (control) control->EnableWindow(FALSE);
  if (quiet) m_bBulkUpdate = TRUE;
  for (int row = 0; row < m_listVersion.GetItemCount(); ++row)
    m_listVersion.SetCheck(row, PackHasProgram(row) && rule(row) ? TRUE : FALSE);
  m_bBulkUpdate = FALSE;
  if (control) {
    control->EnableWindow(TRUE);
    control->SetFocus();
  }
}

void CDlgUpgradeVersionInfo::OnBnClickedSelectAll() {
  BulkChoice(IDC_PROGRAMS_SELECT_ALL, true, [](int) { return true; });
}

void CDlgUpgradeVersionInfo::OnBnClickedSelectNone() {
  BulkChoice(IDC_PROGRAMS_SELECT_NONE, false, [](int) { return false; });
}

void CDlgUpgradeVersionInfo::OnBnClickedSelectNewer() {
  BulkChoice(IDC_PROGRAMS_SELECT_NEWER, true, [this](int row) {
    const double pack = _wtof(m_listVersion.GetItemText(row, kPackColumn));
    return pack - LowestVersion(m_listVersion.GetItemText(row, kCurrentColumn)) > kSameVersion;
  });
}

void CDlgUpgradeVersionInfo::OnBnClickedSelectDifferent() {
  BulkChoice(IDC_PROGRAMS_SELECT_DIFFERENT, true, [this](int row) { return VersionsDiffer(row); });
}

void CDlgUpgradeVersionInfo::OnLvnItemchangingList(NMHDR* hdr, LRESULT* result) {
  auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
  m_bWasChecked = nm->iItem >= 0 && m_listVersion.GetCheck(nm->iItem);
  *result = 0;
}

void CDlgUpgradeVersionInfo::OnLvnItemchangedList(NMHDR* hdr, LRESULT* result) {
  *result = 0;
  if (m_bBulkUpdate) return;
  auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
  if (nm->iItem < 0 || !IsChecked(nm->uNewState) || m_bWasChecked) return;
  if (!PackHasProgram(nm->iItem)) {
    m_listVersion.SetCheck(nm->iItem, FALSE);
    return;
  }
  if (VersionsDiffer(nm->iItem)) return;
  if (SenderMessage(this, Text(L"IDS_Program_Version_Same"), MB_YESNO | MB_ICONQUESTION) != IDYES)
    m_listVersion.SetCheck(nm->iItem, FALSE);
}

void CDlgUpgradeVersionInfo::OnNMCustomdrawList(NMHDR* hdr, LRESULT* result) {
  auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
  *result = CDRF_DODEFAULT;
  if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
    *result = CDRF_NOTIFYITEMDRAW;
  } else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
    const int row = static_cast<int>(cd->nmcd.dwItemSpec);
    cd->clrTextBk = PackHasProgram(row) && VersionsDiffer(row) ? kDifferentBack : kSameBack;
    *result = CDRF_NOTIFYSUBITEMDRAW;
  }
}

void CDlgUpgradeVersionInfo::OnOK() {
  bool anyChecked = false;
  for (int row = 0; row < m_listVersion.GetItemCount(); ++row) {
    const BOOL checked = m_listVersion.GetCheck(row);
    SetProgramSelected(m_pSelection, static_cast<int>(m_listVersion.GetItemData(row)), checked ? 1 : 0);
    anyChecked = anyChecked || checked;
  }
  CWnd* ok = GetDlgItem(IDOK);
  if (!anyChecked) {
    SenderMessage(this, Text(L"IDS_Uuselect_Program"));
    if (ok) ok->SetFocus();
    return;
  }
  if (m_nDeviceCount > 1) {
    for (int row = 0; row < m_listVersion.GetItemCount(); ++row) {
      if (!m_listVersion.GetCheck(row)) continue;
      const int entry = VersionEntryOfProgram(static_cast<int>(m_listVersion.GetItemData(row)));
      if (entry < 0) continue;
      for (const SVersionTable& table : m_pDeviceVersions) {
        if (!table[entry].IsEmpty()) continue;
        SenderMessage(this, Text(L"IDS_Sender_Board_Differ"));
        if (ok) ok->SetFocus();
        return;
      }
    }
  }
  EndDialog(IDOK);
}
