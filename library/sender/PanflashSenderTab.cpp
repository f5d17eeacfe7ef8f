// The sending-device page: lists, layout, detection, target selection, board versions and the hidden words.
#include "sender/PanflashSenderTab.h"

#include "core/LibTranslate.h"
#include "core/MessagePump.h"
#include "core/SenderServices.h"
#include "core/SenderView.h"
#include "pages/PageHelpers.h"
#include "sender/SenderPageTables.h"
#include "sender/SenderSettings.h"
#include "sender/SenderText.h"
#include "sender/resource.h"
#include "vyxdevice/DeviceLibrary.h"
#include "widgix/Widgix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <vector>

namespace {

constexpr int kButtons[] = {IDC_SENDER_DETECT,  IDC_SENDER_UPGRADE, IDC_SENDER_SELECT_ALL,
                            IDC_SENDER_LOGO,    IDC_SENDER_FONT,    IDC_SENDER_READ_BACK};
constexpr COLORREF kFailureText = 0x0000FF;

bool IsChecked(UINT state) { return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2); }

}  // namespace

BEGIN_MESSAGE_MAP(CPanflashSenderTab, CPanflashTab)
ON_BN_CLICKED(IDC_SENDER_DETECT, &CPanflashSenderTab::OnBnClickedDetect)
ON_BN_CLICKED(IDC_SENDER_UPGRADE, &CPanflashSenderTab::OnBnClickedUpgrade)
ON_BN_CLICKED(IDC_SENDER_SELECT_ALL, &CPanflashSenderTab::OnBnClickedSelectAll)
ON_BN_CLICKED(IDC_SENDER_LOGO, &CPanflashSenderTab::OnBnClickedLogo)
ON_BN_CLICKED(IDC_SENDER_FONT, &CPanflashSenderTab::OnBnClickedFont)
ON_BN_CLICKED(IDC_SENDER_READ_BACK, &CPanflashSenderTab::OnBnClickedReadback)
ON_NOTIFY(NM_RCLICK, IDC_SENDER_LIST, &CPanflashSenderTab::OnNMRClickList)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_SENDER_LIST, &CPanflashSenderTab::OnLvnItemchangedList)
ON_NOTIFY(LVN_ITEMCHANGING, IDC_SENDER_LIST, &CPanflashSenderTab::OnLvnItemchangingList)
ON_NOTIFY(NM_CLICK, IDC_SENDER_LIST, &CPanflashSenderTab::OnNMClickList)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_SENDER_LIST, &CPanflashSenderTab::OnNMCustomdrawList)
ON_MESSAGE(WM_SENDER_PROGRESS, &CPanflashSenderTab::OnProgressMessage)
END_MESSAGE_MAP()

CPanflashSenderTab::CPanflashSenderTab() : CPanflashTab(IDD_SENDER_TAB) {
  std::memset(m_Records, 0, sizeof m_Records);
  SetDeviceActions({IDC_SENDER_DETECT, IDC_SENDER_UPGRADE, IDC_SENDER_LOGO, IDC_SENDER_FONT, IDC_SENDER_READ_BACK});
  SetTipLine(IDC_SENDER_TIP);
}

void CPanflashSenderTab::DoDataExchange(CDataExchange* dx) {
  CPanflashTab::DoDataExchange(dx);
  DDX_Check(dx, IDC_SENDER_SELECT_ALL, m_bSelectAll);
}

BOOL CPanflashSenderTab::OnInitDialog() {
  CPanflashTab::OnInitDialog();
  ShowItem(IDC_SENDER_DETAIL, false);
  ShowItem(IDC_SENDER_SELECT_ALL, false);
  SetDlgItemText(IDC_SENDER_DETAIL, g_LibTranslate.TranslateString(L"Tavrek_IDD1200_1220"));
  EnableButtons(false);
  EnableItem(IDC_SENDER_DETECT, true);
  SetDlgItemText(IDC_SENDER_TIP, L"");

  m_List.SubclassDlgItem(IDC_SENDER_LIST, this);
  m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT |
                          LVS_EX_CHECKBOXES | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
  SetColumns(m_List, {{L"IDS_IDD1200_Index", 100}, {L"IDS_IDD1200_Version", 200}, {L"IDS_IDD1200_UpgradeState", 360}});
  m_List.SetColumnWidth(2, LVSCW_AUTOSIZE_USEHEADER);
  m_Boards.SubclassDlgItem(IDC_SENDER_BOARDS, this);
  m_Boards.SetExtendedStyle(m_Boards.GetExtendedStyle() | LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT |
                            LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
  SetColumns(m_Boards, {{L"IDS_Sender_Board_Type", 140}, {L"ARM(SVN)", 320}, {L"FPGA", 200}});
  m_Boards.SetColumnWidth(2, LVSCW_AUTOSIZE_USEHEADER);
  if (CHeaderCtrl* header = m_Boards.GetHeaderCtrl()) header->EnableWindow(FALSE);

  m_List.GetWindowRect(&m_rcList);
  ScreenToClient(&m_rcList);
  m_Boards.GetWindowRect(&m_rcBoards);
  ScreenToClient(&m_rcBoards);

  CDeviceLock lock;
  SSenderView view(lock);
  if (!(view.sender && view.sender->GetLinkState() != 0)) RefreshSenderList();
  return TRUE;
}

int CPanflashSenderTab::RowOfDevice(int device) const {
  for (int row = 0; row < GetRowCount(); ++row)
    if (static_cast<int>(m_List.GetItemData(row)) == device) return row;
  return -1;
}

void CPanflashSenderTab::EnableButtons(bool enable) {
  for (int id : kButtons) EnableItem(id, enable);
}

void CPanflashSenderTab::SetIdle(bool idle) {
  IPageHost* main = GetMainWindow();
  if (!main) return;
  main->SetIdle(idle);
  main->EnableNetworkDeviceChoice(idle);
}

int CPanflashSenderTab::GetSenderCount() {
  CDeviceLock lock;
  SSenderView view(lock);
  if (!view.sender) return E_FAIL;
  return view.DeviceCount();
}

void CPanflashSenderTab::SetStateText(const CString& text) {
  if (m_nTargetIndex == 255) {
    for (int row = 0; row < GetRowCount(); ++row) m_List.SetItemText(row, 2, text);
  } else if (int row = RowOfDevice(m_nTargetIndex); row >= 0) {
    m_List.SetItemText(row, 2, text);
  }
}

void CPanflashSenderTab::ClearStateColumn() {
  for (int row = 0; row < GetRowCount(); ++row) m_List.SetItemText(row, 2, L"");
}

CString CPanflashSenderTab::GetSenderTypeName(int typeCode) { return SenderTypeName(typeCode); }

CString CPanflashSenderTab::GetSenderStepText(int step) const {
  const wchar_t* key = SenderStepKey(step);
  return key ? g_LibTranslate.TranslateString(key) : CString();
}

void CPanflashSenderTab::Message(const CString& text) { SenderMessage(this, text); }

void CPanflashSenderTab::ResetView() {
  if (!GetSafeHwnd()) return;
  m_List.DeleteAllItems();
  m_List.RedrawWindow();
  m_Boards.DeleteAllItems();
  SetDlgItemText(IDC_SENDER_TIP, L"");
  m_bSelectAll = 0;
  UpdateData(FALSE);
}

void CPanflashSenderTab::AddSenderRow(int device, const CString& version) {
  CString index;
  index.Format(L"%d", device + 1);
  const int row = m_List.InsertItem(m_List.GetItemCount(), index);
  m_List.SetItemText(row, 1, version);
  m_List.SetItemData(row, static_cast<DWORD_PTR>(device));
  if (!m_bBusy) m_List.EnsureVisible(row, FALSE);
}

void CPanflashSenderTab::RefreshSenderList() {
  ResetView();
  if (!GetSafeHwnd()) return;
  CDeviceLock lock;
  SSenderView view(lock);
  m_nSenderCount = view.DeviceCount();
  for (int device = 0; device < m_nSenderCount; ++device) {
    CString version;
    GetSenderProgramVersion(&version, device);
    // A device without a version text gets no row; the rows keep their device index as item data.
    if (version.IsEmpty()) continue;
    AddSenderRow(device, version);
    // A listed device that does not answer says so before anyone tries to upgrade it.
    if (view.devices && !view.devices->IsOnline(device))
      m_List.SetItemText(m_List.GetItemCount() - 1, 2, Text(L"IDS_IDD1200_DeviceNotAnswering"));
  }
  const bool selectAll = GetRowCount() >= 2 && (view.Category() == DC_LEGACY || view.Category() == DC_SENDER);
  EnableItem(IDC_SENDER_SELECT_ALL, selectAll);
  ShowItem(IDC_SENDER_SELECT_ALL, selectAll);
  ShowLcdButtons();
  LayoutLists();
  ReadVersions(m_bDetailedVersions);
  SetBoardColumns();
}

void CPanflashSenderTab::ShowLcdButtons() {
  for (int id : {IDC_SENDER_LCD_GROUP, IDC_SENDER_LOGO, IDC_SENDER_FONT}) ShowItem(id, false);
  CDeviceLock lock;
  SSenderView view(lock);
  if (view.Category() == DC_MODULAR) {
    // Only a processor whose procedure writes the panel gets its buttons (an enabled button does its work).
    const bool panel = LcdButtonsOfModel(view.ModelId(), DC_MODULAR) == ELcdButtons::All;
    for (int id : {IDC_SENDER_LCD_GROUP, IDC_SENDER_LOGO, IDC_SENDER_FONT}) ShowItem(id, panel);
    return;
  }
  if (!view.devices) return;
  for (int device = 0; device < view.devices->GetCount(); ++device) {
    if (!view.devices->IsOnline(device)) continue;
    switch (LcdButtonsOfModel(view.ModelId())) {
      case ELcdButtons::FontOnly: ShowItem(IDC_SENDER_FONT, true); return;
      case ELcdButtons::All:
        for (int id : {IDC_SENDER_LCD_GROUP, IDC_SENDER_LOGO, IDC_SENDER_FONT}) ShowItem(id, true);
        return;
      case ELcdButtons::None: break;
    }
  }
}

void CPanflashSenderTab::LayoutLists() {
  int category = 0, model = 0;
  {
    CDeviceLock lock;
    SSenderView view(lock);
    category = view.Category();
    model = view.ModelId();
  }
  switch (ListLayoutOf(category, model)) {
    case EListLayout::Split: {
      const int middle = (m_rcList.top + m_rcBoards.bottom) / 2;
      RECT list = m_rcList, boards = m_rcBoards;
      list.bottom = middle;
      boards.top = middle;
      m_List.MoveWindow(&list);
      m_Boards.MoveWindow(&boards);
      m_Boards.ShowWindow(SW_SHOW);
      break;
    }
    case EListLayout::Recorded:
      m_List.MoveWindow(&m_rcList);
      m_Boards.MoveWindow(&m_rcBoards);
      m_Boards.ShowWindow(SW_SHOW);
      break;
    case EListLayout::SenderOnly: {
      RECT list = m_rcList;
      list.bottom = m_rcBoards.bottom;
      m_List.MoveWindow(&list);
      m_Boards.ShowWindow(SW_HIDE);
      break;
    }
    case EListLayout::Unchanged: break;
  }
  if (GetRowCount() > 0) {
    if (m_nCurrentRow < 0 || m_nCurrentRow >= GetRowCount()) m_nCurrentRow = 0;
    ++m_bSuppressItemChange;
    m_List.SetItemState(m_nCurrentRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    --m_bSuppressItemChange;
  } else {
    m_nCurrentRow = -1;
  }
}

void CPanflashSenderTab::SetBoardColumns() {
  if (!m_Boards.GetSafeHwnd()) return;
  const bool scrolls = (m_Boards.GetStyle() & WS_VSCROLL) != 0;
  m_Boards.SetColumnWidth(0, ScaleByRatio(140));
  m_Boards.SetColumnWidth(1, ScaleByRatio(scrolls ? 295 : 320));
  m_Boards.SetColumnWidth(2, ScaleByRatio(200));
  m_Boards.SetColumnWidth(2, LVSCW_AUTOSIZE_USEHEADER);
}

void CPanflashSenderTab::FillBoardVersions(int row, CArray<CString>* out, int* count, SVersionTable versions) {
  EHdmiRows hdmi = EHdmiRows::Hdmi;
  {
    CDeviceLock lock;
    SSenderView view(lock);
    if (view.Category() == DC_SENDER) {
      IDeviceInfoTable* info = view.InfoTable();
      const SDeviceInfo* record = info ? info->GetRecord(static_cast<uint16_t>(row)) : nullptr;
      if (!info)
        hdmi = EHdmiRows::CutHere;
      else if (record && record->u8(SDeviceInfo::kDpAtHdmi))
        hdmi = EHdmiRows::HdmiDp;
    }
  }
  std::vector<SBoardRow> rows;
  AppendBoardRows(versions, hdmi, &rows);
  for (const SBoardRow& r : rows) {
    if (out) {
      out->Add(r.name);
      out->Add(r.arm);
      out->Add(r.fpga);
    }
    if (count) ++*count;
  }
}

namespace {

// The board names that are words, shown in the window's language; the interface names (HDMI1, SDI2 ...) stay.
struct SBoardWord {
  const wchar_t* name;
  const wchar_t* key;
};
constexpr SBoardWord kBoardWords[] = {
    {L"Main", L"IDS_Board_Main"},          {L"Front", L"IDS_Board_Front"},
    {L"Back", L"IDS_Board_Back"},          {L"Network", L"IDS_Board_Network"},
    {L"Receiver", L"IDS_Board_Receiver"},  {L"Fiber1", L"IDS_Board_Fiber1"},
    {L"Fiber2", L"IDS_Board_Fiber2"},      {L"OutputBoard1", L"IDS_Board_Output1"},
    {L"OutputBoard2", L"IDS_Board_Output2"}, {L"OutputBoard3", L"IDS_Board_Output3"},
    {L"OutputBoard4", L"IDS_Board_Output4"},
};

CString ShownBoardName(const CString& name) {
  CString shown;
  for (const SBoardWord& w : kBoardWords)
    if (name == w.name && g_LibTranslate.Lookup(w.key, shown)) return shown;
  return name;
}

}  // namespace

void CPanflashSenderTab::ShowBoardRows(const CArray<CString>& texts, int count) {
  m_Boards.DeleteAllItems();
  for (int i = 0; i < count && 3 * i + 2 < texts.GetSize(); ++i) {
    const int row = m_Boards.InsertItem(i, ShownBoardName(texts[3 * i]));
    m_Boards.SetItemText(row, 1, texts[3 * i + 1]);
    m_Boards.SetItemText(row, 2, texts[3 * i + 2]);
  }
}

void CPanflashSenderTab::ReadVersions(int detailed) {
  if (m_nCurrentRow < 0 || m_nCurrentRow >= GetRowCount()) return;
  const int device = static_cast<int>(m_List.GetItemData(m_nCurrentRow));
  int category = 0;
  {
    CDeviceLock lock;
    category = SSenderView(lock).Category();
  }
  if (category == DC_LEGACY || category == DC_SENDER) {
    SVersionTable versions;
    CString hardware;
    if (!FormatSenderVersions(static_cast<BYTE>(device), &versions, detailed ? &hardware : nullptr)) return;
    CArray<CString> texts;
    int count = 0;
    FillBoardVersions(device, &texts, &count, versions);
    ShowBoardRows(texts, count);
  } else if (category == DC_MODULAR) {
    CArray<SVersionInfoList> boards;
    CollectBoardVersions(static_cast<BYTE>(device), &boards, detailed);
    INT_PTR armCount = 0, fpgaCount = 0;
    for (const SVersionInfoList& b : boards) {
      armCount = std::max(armCount, b.armVersions.GetSize());
      fpgaCount = std::max(fpgaCount, b.fpgaVersions.GetSize());
    }
    CArray<CString> texts;
    auto joined = [](CString text) {
      if (text.GetLength() && text[text.GetLength() - 1] == L'/') text = text.Left(text.GetLength() - 1);
      return text.IsEmpty() ? CString(L"NA") : text;
    };
    for (const SVersionInfoList& b : boards) {
      CString arm, fpga;
      for (INT_PTR i = 0; i < armCount; ++i) {
        if (i >= b.armVersions.GetSize()) continue;
        arm += b.armVersions[i] + (i < b.armBuilds.GetSize() ? b.armBuilds[i] : CString()) + L"/";
      }
      for (INT_PTR j = 0; j < fpgaCount; ++j)
        if (j < b.fpgaVersions.GetSize()) fpga += b.fpgaVersions[j] + L"/";
      texts.Add(b.strName);
      texts.Add(joined(arm));
      texts.Add(joined(fpga));
    }
    ShowBoardRows(texts, static_cast<int>(boards.GetSize()));
  }
}

void CPanflashSenderTab::CheckTargetRows() {
  m_nSenderCount = GetSenderCount();
  ++m_bSuppressItemChange;
  for (int row = 0; row < GetRowCount(); ++row) {
    const bool target = m_nTargetIndex == 255 || static_cast<int>(m_List.GetItemData(row)) == m_nTargetIndex;
    if (target) m_List.SetCheck(row, TRUE);
  }
  --m_bSuppressItemChange;
}

bool CPanflashSenderTab::IsTargetTicked() const {
  if (m_nTargetIndex < 0) return false;
  if (m_nTargetIndex == 255) {
    for (int row = 0; row < GetRowCount(); ++row)
      if (!m_List.GetCheck(row)) return false;
    return GetRowCount() > 0;
  }
  const int row = RowOfDevice(m_nTargetIndex);
  return row >= 0 && m_List.GetCheck(row);
}

void CPanflashSenderTab::ShowNoTarget() {
  m_nTargetIndex = -1;
  m_bSelectAll = 0;
  UpdateData(FALSE);
  ++m_bSuppressItemChange;
  for (int row = 0; row < GetRowCount(); ++row) m_List.SetCheck(row, FALSE);
  --m_bSuppressItemChange;
  EnableButtons(false);
  EnableItem(IDC_SENDER_DETECT, true);
  EnableItem(IDC_SENDER_SELECT_ALL, true);
}

void CPanflashSenderTab::OnBnClickedDetect() {
  EnableButtons(false);
  m_List.DeleteAllItems();
  m_Boards.DeleteAllItems();
  SetDlgItemText(IDC_SENDER_TIP, L"");
  ShowItem(IDC_SENDER_DETAIL, false);
  if (IPageHost* main = GetMainWindow()) {
    main->ResetFunCardAndFiberPages();
    main->DetectAll();
  }
  m_nSenderCount = GetSenderCount();
  m_bSelectAll = 0;
  m_nTargetIndex = -1;
  EnableItem(IDC_SENDER_DETECT, true);
  UpdateData(FALSE);
}

void CPanflashSenderTab::OnBnClickedSelectAll() {
  UpdateData(TRUE);
  m_nSenderCount = GetSenderCount();
  m_nTargetIndex = -1;
  ++m_bSuppressItemChange;
  for (int row = 0; row < GetRowCount(); ++row) m_List.SetCheck(row, m_bSelectAll ? TRUE : FALSE);
  --m_bSuppressItemChange;
  if (m_bSelectAll) {
    m_nTargetIndex = 255;
    if (m_nSenderCount > 0) EnableButtons(true);
  } else {
    for (int id : {IDC_SENDER_UPGRADE, IDC_SENDER_LOGO, IDC_SENDER_FONT, IDC_SENDER_READ_BACK}) EnableItem(id, false);
    EnableItem(IDC_SENDER_DETECT, true);
    EnableItem(IDC_SENDER_SELECT_ALL, true);
  }
}

void CPanflashSenderTab::OnLvnItemchangedList(NMHDR* hdr, LRESULT* result) {
  *result = 0;
  if (m_bSuppressItemChange) return;
  auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
  m_nCurrentRow = std::max(nm->iItem, 0);
  ReadVersions(m_bDetailedVersions);
  if (m_bBusy || m_bSelectAll) return;
  const bool checkChanged = IsChecked(nm->uNewState) != IsChecked(nm->uOldState);
  if (checkChanged && IsChecked(nm->uNewState)) {
    ++m_bSuppressItemChange;
    CheckOnlyRow(&m_List, nm->iItem);
    --m_bSuppressItemChange;
    m_nTargetIndex = static_cast<int>(m_List.GetItemData(nm->iItem));
  }
  bool anyChecked = false;
  for (int row = 0; row < GetRowCount() && !anyChecked; ++row) anyChecked = m_List.GetCheck(row) != FALSE;
  if (anyChecked) {
    EnableButtons(true);
  } else {
    m_nTargetIndex = -1;
    EnableButtons(false);
    EnableItem(IDC_SENDER_DETECT, true);
    EnableItem(IDC_SENDER_SELECT_ALL, true);
  }
}

void CPanflashSenderTab::OnLvnItemchangingList(NMHDR* hdr, LRESULT* result) {
  *result = 0;
  if (m_bSuppressItemChange) return;
  auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
  const bool checkChanges = IsChecked(nm->uNewState) != IsChecked(nm->uOldState);
  if (checkChanges && (m_bBusy || m_nTargetIndex == 255)) *result = 1;
}

void CPanflashSenderTab::OnNMClickList(NMHDR* hdr, LRESULT* result) {
  *result = 0;
  auto* nm = reinterpret_cast<NMITEMACTIVATE*>(hdr);
  if (GetRowCount() == 0) return;
  m_nCurrentRow = std::min(std::max(nm->iItem, 0), GetRowCount() - 1);
  ++m_bSuppressItemChange;
  m_List.SetItemState(m_nCurrentRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  --m_bSuppressItemChange;
  ReadVersions(m_bDetailedVersions);
}

void CPanflashSenderTab::OnNMCustomdrawList(NMHDR* hdr, LRESULT* result) {
  auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
  *result = CDRF_DODEFAULT;
  switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; break;
    case CDDS_ITEMPREPAINT: *result = CDRF_NOTIFYSUBITEMDRAW; break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      if (cd->iSubItem != 2) break;
      const CString state = m_List.GetItemText(static_cast<int>(cd->nmcd.dwItemSpec), 2);
      const bool failed = state.Find(L"失败") >= 0 || state.Find(L"failed") >= 0 ||
                          state == g_LibTranslate.TranslateString(L"IDS_IDD1100_InvalidFile");
      cd->clrText = failed ? kFailureText : 0;
      *result = CDRF_NEWFONT;
      break;
    }
    default: break;
  }
}

BOOL CPanflashSenderTab::PreTranslateMessage(MSG* msg) {
  switch (msg->message) {
    case WM_KEYDOWN:
      if (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) return TRUE;
      break;
    case WM_CHAR:
      m_strTypedKeys += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(msg->wParam)));
      if (m_strTypedKeys == kSenderUnlockWords.customName) {
        m_bCustomNameUnlocked = 1;
        return TRUE;
      }
      if (m_strTypedKeys == kSenderUnlockWords.detailedVersions) {
        m_bDetailedVersions = !m_bDetailedVersions;
        ReadVersions(m_bDetailedVersions);
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN: m_strTypedKeys.Empty(); break;
    default: break;
  }
  return CPanflashTab::PreTranslateMessage(msg);
}
