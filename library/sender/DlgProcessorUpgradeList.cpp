// The processor upgrade list: rows from the procedure's version list, the selection rules, the run with its
// row states and time texts, and the log.
#include "sender/DlgProcessorUpgradeList.h"

#include "core/FileFwPack.h"
#include "core/MessagePump.h"
#include "core/UpgradeLog.h"
#include "pages/PageHelpers.h"
#include "sender/RaisedPriority.h"
#include "sender/SenderPageTables.h"
#include "sender/SenderText.h"
#include "sender/resource.h"

#include <cstring>

namespace {

constexpr int kStateColumn = 4;
constexpr COLORREF kSameBack = 0xFFFFFF, kOtherBack = 0xC8FFFF;
constexpr int kSelectButtons[] = {IDC_PROGRAMS_SELECT_ALL, IDC_PROGRAMS_SELECT_NONE, IDC_PROGRAMS_SELECT_NEWER,
                                  IDC_PROGRAMS_SELECT_DIFFERENT};
constexpr int kRowEnded = 7;

struct SResultKey {
  HRESULT hr;
  const wchar_t* key;
};
constexpr SResultKey kItemEndKeys[] = {
    {static_cast<HRESULT>(0xE0830600), L"IDS_Progress_solidify_failed"},
    {static_cast<HRESULT>(0xE0830601), L"IDS_Progress_ereas_failed"},
    {static_cast<HRESULT>(0xE0830602), L"IDS_Progress_write_failed"},
    {static_cast<HRESULT>(0xE0830603), L"IDS_Progress_crc_verify_failed"},
    {static_cast<HRESULT>(0xE0830605), L"IDS_Progress_write_ddr_failed"},
    {static_cast<HRESULT>(0xE0830606), L"IDS_Program_Error_Unconnect_Board"},
};

bool IsChecked(UINT state) { return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2); }

}  // namespace

BEGIN_MESSAGE_MAP(CDlgProcessorUpgradeList, CDisplayRatioDlg)
ON_BN_CLICKED(IDC_PROGRAMS_SELECT_ALL, &CDlgProcessorUpgradeList::OnBnClickedSelectAll)
ON_BN_CLICKED(IDC_PROGRAMS_SELECT_NONE, &CDlgProcessorUpgradeList::OnBnClickedSelectNone)
ON_BN_CLICKED(IDC_PROGRAMS_SELECT_NEWER, &CDlgProcessorUpgradeList::OnBnClickedSelectNewer)
ON_BN_CLICKED(IDC_PROGRAMS_SELECT_DIFFERENT, &CDlgProcessorUpgradeList::OnBnClickedSelectDifferent)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_PROGRAMS_LIST, &CDlgProcessorUpgradeList::OnNMCustomdrawList)
ON_NOTIFY(LVN_ITEMCHANGING, IDC_PROGRAMS_LIST, &CDlgProcessorUpgradeList::OnLvnItemchangingList)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_PROGRAMS_LIST, &CDlgProcessorUpgradeList::OnLvnItemchangedList)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgProcessorUpgradeList::CDlgProcessorUpgradeList(CFileFwPack* modelPack, const CString& versionText,
                                                   CSenderManagement* procedure, int targetIndex, CWnd* parent)
    : CDisplayRatioDlg(IDD_UPGRADE_PROGRAM_LIST, parent),
      m_pProcedure(procedure),
      m_pModelPack(modelPack),
      m_strVersionText(versionText),
      m_nTargetIndex(targetIndex) {
  SetTemplateClass("CDlgProcessorUpgradeList");
}

void CDlgProcessorUpgradeList::DoDataExchange(CDataExchange* dx) {
  CDisplayRatioDlg::DoDataExchange(dx);
  DDX_Control(dx, IDC_PROGRAMS_LIST, m_List);
}

BOOL CDlgProcessorUpgradeList::OnInitDialog() {
  CDisplayRatioDlg::OnInitDialog();
  g_LibTranslate.TranslateDialog(this, IDD_UPGRADE_PROGRAM_LIST, L"Tavrek_");
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->ShowWindow(SW_HIDE);
  m_pProcedure->SelectDifferentVersions();
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT |
                          LVS_EX_DOUBLEBUFFER);
  const struct {
    const wchar_t* key;
    int width;
  } columns[] = {{L"IDS_Index", 60},       {L"IDS_Program_Type", 160}, {L"IDS_Current_Version", 120},
                 {L"IDS_Pack_Version", 120}, {L"IDS_IDD1200_UpgradeState", 200}};
  int at = 0;
  for (const auto& c : columns) m_List.InsertColumn(at++, Text(c.key), LVCFMT_LEFT, ScaleByRatio(c.width));
  m_List.SetColumnWidth(kStateColumn, LVSCW_AUTOSIZE_USEHEADER);
  const CVersionUpgradeArray& rows = m_pProcedure->VersionList();
  ++m_bSettingRows;
  for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
    CString number;
    number.Format(L"%d", static_cast<int>(i + 1));
    const int item = m_List.InsertItem(static_cast<int>(i), number);
    m_List.SetItemText(item, 1, rows[i].strName);
    m_List.SetItemText(item, 2, rows[i].strCurrent);
    m_List.SetItemText(item, 3, rows[i].strPack);
  }
  --m_bSettingRows;
  RefreshRows();
  m_pProcedure->EstimateUpgradeTime(&m_nTotalMs, &m_nProgramCount, m_pModelPack ? m_pModelPack->GetPackPath() : CString());
  SetDlgItemText(IDC_PROGRAMS_TIP, TimeText(L"IDS_Tip_wait_upgrade_time", m_nTotalMs));
  m_bInitialised = true;
  return TRUE;
}

CString CDlgProcessorUpgradeList::TimeText(const wchar_t* key, int ms) {
  CString text;
  text.Format(Text(key), ms / 3600000, ms / 60000 % 60, ms / 1000 % 60);
  return text;
}

CString CDlgProcessorUpgradeList::StateText(const SVersionUpgradeList& row) const {
  switch (row.nState) {
    case RS_NONE:
    case RS_UPTODATE: return Text(L"IDS_Progress_unneeded");
    case RS_WAITING: return Text(L"IDS_Progress_upgrade_waiting");
    case RS_UPGRADING: return Formatted(L"IDS_Progress_upgrading", row.nValue);
    case RS_DONE: return Text(L"IDS_Progress_upgrade_successful");
    default: return row.strMessage;  // errors, messages and the end of a row carry their own text
  }
}

void CDlgProcessorUpgradeList::RefreshRows() {
  const CVersionUpgradeArray& rows = m_pProcedure->VersionList();
  bool anyChecked = false;
  ++m_bSettingRows;
  for (int i = 0; i < m_List.GetItemCount() && i < rows.GetSize(); ++i) {
    m_List.SetCheck(i, rows[i].bChecked ? TRUE : FALSE);
    m_List.SetItemText(i, kStateColumn, StateText(rows[i]));
    anyChecked = anyChecked || rows[i].bChecked;
  }
  --m_bSettingRows;
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(anyChecked && !m_bRunning);
}

void CDlgProcessorUpgradeList::OnBnClickedSelectAll() {
  m_pProcedure->SelectAll(1);
  RefreshRows();
}

void CDlgProcessorUpgradeList::OnBnClickedSelectNone() {
  m_pProcedure->SelectAll(0);
  RefreshRows();
}

void CDlgProcessorUpgradeList::OnBnClickedSelectNewer() {
  m_pProcedure->SelectNewerVersions();
  RefreshRows();
}

void CDlgProcessorUpgradeList::OnBnClickedSelectDifferent() {
  m_pProcedure->SelectDifferentVersions();
  RefreshRows();
}

void CDlgProcessorUpgradeList::OnNMCustomdrawList(NMHDR* hdr, LRESULT* result) {
  auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
  *result = CDRF_DODEFAULT;
  if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
    *result = CDRF_NOTIFYITEMDRAW;
  } else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
    const int row = static_cast<int>(cd->nmcd.dwItemSpec);
    const CVersionUpgradeArray& rows = m_pProcedure->VersionList();
    const bool same = row >= 0 && row < rows.GetSize() && rows[row].bAvailable && m_pProcedure->IsSameVersionText(row);
    cd->clrTextBk = same ? kSameBack : kOtherBack;
  }
}

void CDlgProcessorUpgradeList::OnLvnItemchangingList(NMHDR*, LRESULT* result) { *result = m_bRunning ? 1 : 0; }

void CDlgProcessorUpgradeList::OnLvnItemchangedList(NMHDR* hdr, LRESULT* result) {
  *result = 0;
  if (m_bSettingRows || !m_bInitialised) return;
  auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
  const CVersionUpgradeArray& rows = m_pProcedure->VersionList();
  if (nm->iItem < 0 || nm->iItem >= rows.GetSize() || IsChecked(nm->uNewState) == IsChecked(nm->uOldState)) return;
  const bool checked = IsChecked(nm->uNewState);
  int value = checked ? 1 : 0;
  if (!rows[nm->iItem].bAvailable) {
    value = 0;
  } else if (checked && m_pProcedure->IsSameVersionText(nm->iItem) &&
             SenderMessage(this, Text(L"IDS_Program_Version_Same"), MB_YESNO | MB_ICONQUESTION) != IDYES) {
    value = 0;
  }
  m_pProcedure->SetSelected(nm->iItem, value);
  RefreshRows();
}

void CDlgProcessorUpgradeList::EnableControls(bool enable) {
  for (int id : kSelectButtons)
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(enable);
  m_List.EnableWindow(enable);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(enable);
}

void CDlgProcessorUpgradeList::ShowRemainingTime() {
  const int remaining = std::max(0, m_nTotalMs - m_nDoneMs - m_nRowMs);
  SetDlgItemText(IDC_PROGRAMS_TIP, TimeText(m_bRunning ? L"IDS_Tip_upgrading_time" : L"IDS_Tip_wait_upgrade_time",
                                            remaining));
}

void CDlgProcessorUpgradeList::SetRowResult(int key0, int key1, int key2, int state, int value,
                                            const CString& message) {
  SVersionUpgradeResult result;
  result.nState = state;
  result.nValue = value;
  result.strMessage = message;
  m_pProcedure->SetResultByKey(key0, key1, key2, result);
  RefreshRows();
}

void CDlgProcessorUpgradeList::OnOK() {
  if (m_bRunning) return;
  m_bRunning = true;
  m_bHasRun = true;
  EnableControls(false);
  if (m_onIdle) m_onIdle(false);
  STargetRecord record;
  std::memset(&record, 0, sizeof record);
  const CString packPath = m_pModelPack ? m_pModelPack->GetPackPath() : CString();
  HRESULT hr = E_FAIL;
  {
    CRaisedPriority priority;
    m_pProcedure->ResetSelectedState();
    m_pProcedure->EstimateUpgradeTime(&m_nTotalMs, &m_nProgramCount, packPath);
    m_nDoneMs = 0;
    m_nRowMs = 0;
    RefreshRows();
    ShowRemainingTime();
    SProgressInfoVS progress;
    progress.pWatcher = this;
    hr = m_pProcedure->UpgradeAll(SUpgradeProgress(&progress), packPath, static_cast<BYTE>(m_nTargetIndex), &record, 1);
    const wchar_t* tip = hr < 0 ? L"IDS_Upgrade_Failed"
                         : record.status == TS_PARTLYFAILED ? L"IDS_IDD1200_NotAllSuccess"
                                                            : L"IDS_Tip_upgrade_end";
    SetDlgItemText(IDC_PROGRAMS_TIP, Text(tip));
  }
  SetField(record.fromText, m_strVersionText);
  SetField(record.toText, PackFileTitle(packPath));
  SUpgradeLogInfo log;
  log.deviceIndex = static_cast<BYTE>(m_nTargetIndex);
  log.records = &record;
  log.count = 1;
  WriteUpgradeLog(log, 0, ULK_SENDERS);
  m_LastRecord = record;
  m_LastResult = hr;
  m_bRunning = false;
  EnableControls(true);
  RefreshRows();
  if (m_onIdle) m_onIdle(true);
}

void CDlgProcessorUpgradeList::OnCancel() {
  if (m_bRunning) {
    // Told without a loop of its own: the run goes on while the notice is open.
    MsgNotice(this, Text(L"IDS_Upgrade_Execing"), Text(L"IDS_MsgBox_Title"), MB_ICONINFORMATION);
    return;
  }
  CDisplayRatioDlg::OnCancel();
}

void CDlgProcessorUpgradeList::OnClose() { OnCancel(); }

int CDlgProcessorUpgradeList::OnItemStart(int key0, int key1, int key2, int) {
  m_nRowMs = 0;
  SetRowResult(key0, key1, key2, RS_UPGRADING, 0, CString());
  return 0;
}

int CDlgProcessorUpgradeList::OnItemProgress(int key0, int key1, int key2, float fraction, int) {
  SetRowResult(key0, key1, key2, RS_UPGRADING, static_cast<int>(fraction * 100), CString());
  PumpMessages();
  return 0;
}

int CDlgProcessorUpgradeList::OnItemEnd(int key0, int key1, int key2, HRESULT result, int) {
  if (result >= 0) {
    SetRowResult(key0, key1, key2, kRowEnded, 0, Text(L"IDS_Tip_upgrade_end"));
  } else {
    // A job that ended with a code of no text of its own (timed out, refused, hung) still failed its write.
    const wchar_t* key = L"IDS_Progress_write_failed";
    for (const SResultKey& k : kItemEndKeys)
      if (k.hr == result) key = k.key;
    SetRowResult(key0, key1, key2, RS_MESSAGE, 0, Text(key));
  }
  // Without a reported row time the row counts with the estimate's average per program.
  const int rowMs = m_nRowMs > 0 ? m_nRowMs : (m_nProgramCount > 0 ? m_nTotalMs / m_nProgramCount : 0);
  m_nRowMs = 0;
  m_nDoneMs += rowMs;
  ShowRemainingTime();
  PumpMessages();
  return 0;
}

int CDlgProcessorUpgradeList::OnItemResult(int key0, int key1, int key2, int, HRESULT result, int) {
  SVersionUpgradeResult row;
  if (result == static_cast<HRESULT>(0xE0830603)) {
    row.nState = RS_MESSAGE;
    row.strMessage = Text(L"IDS_Progress_crc_verify_failed");
  } else if (result == 0) {
    row.nState = RS_DONE;
    row.strMessage = Text(L"IDS_Upgrade_Successed");
  } else {
    return 0;
  }
  m_pProcedure->SetResultByFullKey(m_nTargetIndex, key0, key1, key2, row);
  RefreshRows();
  return 0;
}

int CDlgProcessorUpgradeList::SetItemTime(int ms) {
  m_nRowMs = ms;
  ShowRemainingTime();
  return 0;
}
