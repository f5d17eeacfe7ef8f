// The sending-device page's upgrade run: device and link checks, password, pack choice and checks, the facade's
// run at raised priority, results, log and re-detection.
#include "core/ErrorCodes.h"
#include "core/FileFwPack.h"
#include "core/LibTranslate.h"
#include "core/PackFile.h"
#include "core/PackFormat.h"
#include "core/SenderModel.h"
#include "core/SenderServices.h"
#include "core/SenderView.h"
#include "core/UpgradeLog.h"
#include "packs/ModelFileFwPack.h"
#include "pages/PageHelpers.h"
#include "sender/DlgPasswordEnter.h"
#include "sender/DlgProcessorUpgradeList.h"
#include "sender/DlgUpgradeVersionInfo.h"
#include "sender/PanflashSenderTab.h"
#include "sender/PanflashSenderTabActionGuard.h"
#include "sender/RaisedPriority.h"
#include "sender/SenderPageTables.h"
#include "sender/SenderText.h"
#include "sender/UpgradePackTreeNode.h"
#include "sender/resource.h"
#include "vyxdevice/DeviceLibrary.h"
#include "widgix/Widgix.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Link states on which sending devices can be upgraded from here.
constexpr int kUpgradableLinkStates[] = {0, 17, 33};
constexpr int kAllDevices = 255;

// The pack header's product class of each device family's packs (the page lets class 7 through unchecked).
constexpr int kSenderPackClass = 0;
constexpr int kModularPackClass = 4;
constexpr int kUncheckedPackClass = 7;

struct SCheckPackKey {
  int code;
  const wchar_t* key;
};
constexpr SCheckPackKey kCheckPackKeys[] = {
    {CP_NODEVICE, L"IDS_IDD1200_InvalidPcbVersion"},
    {CP_MAINHARDWARE, L"IDS_IDD1200_InvalidArmPcbVersion"},
    {CP_FRONTHARDWARE, L"IDS_IDD1200_InvalidLcdPcbVersion"},
    {CP_MSTARHARDWARE, L"IDS_IDD1200_InvalidMstarPcbVersion"},
};

// Why a pack did not open: a file that cannot be read, one that fails its trailer (or is too short to have one),
// else a pack of a type this page does not know.
const wchar_t* UnopenedPackKey(const CFileFwPack& pack, const CString& path) {
  switch (pack.GetStatus()) {
    case PS_OPENFAILED:
    case PS_EMPTYPATH: return L"IDS_IDD1100_OpenProgramFileFailed";
    case PS_CRCMISMATCH: return L"IDS_IDD1200_UpgradeFileInvalid";
    default: break;
  }
  SFileIdentity file;
  if (GetFileIdentity(path, file) && file.size <= kPackTrailerSize) return L"IDS_IDD1200_UpgradeFileInvalid";
  return L"IDS_IDD2100_UnknownType";
}

}  // namespace

HRESULT CPanflashSenderTab::CheckDevicePassword(BYTE index) {
  CString stored;
  int flags = 0;
  {
    CDeviceLock lock;
    SSenderView view(lock);
    if (view.DeviceCount() == 0) return E_FAIL;
    if (index == kAllDevices)
      ReadSenderPassword(view.DeviceCount(), &stored, &flags, 0);
    else
      ReadSenderPassword(1, &stored, &flags, index);
  }
  const bool on = (flags & PWF_ON) != 0, off = (flags & PWF_OFF) != 0;
  bool ask = false;
  if (index == kAllDevices) {
    if (flags == 0 || (off && !on)) {
      ask = false;
    } else if (on && off) {
      WipeText(stored);
      Message(Text(L"IDS_IDD1200_Differ_Card"));
      return E_FAIL;
    } else if (flags & PWF_DIFFERENT) {
      WipeText(stored);
      Message(Text(L"IDS_IDD1200_Password_Unsame"));
      return E_FAIL;
    } else {
      ask = true;
    }
  } else {
    ask = on;
  }
  if (!ask) {
    WipeText(stored);
    return S_OK;
  }
  CDlgPasswordEnter dialog(this);
  if (dialog.DoModal() != IDOK) {
    WipeText(stored);
    return E_FAIL;
  }
  CString typed = dialog.GetPassword();
  const bool matches = typed.str() == stored.str();
  WipeText(typed);
  WipeText(stored);
  if (matches) return S_OK;
  Message(Text(L"IDS_IDD1200_Error_Password"));
  return E_FAIL;
}

HRESULT CPanflashSenderTab::PrepareUpgrade(BYTE index, STargetRecord* records, int* count) {
  // Every write goes to what the user ticked; a detection since may have taken the marks away.
  if (!IsTargetTicked()) {
    ShowNoTarget();
    return E_FAIL;
  }
  m_bBusy = 1;
  std::memset(records, 0, sizeof(STargetRecord) * 255);
  *count = 0;
  const int selectAll = m_bSelectAll;
  if (IPageHost* main = GetMainWindow()) main->DetectAll();
  m_bSelectAll = selectAll;
  HRESULT hr = CheckDevicePassword(index);
  if (hr < 0) {
    // The detection above took the check marks away; what is no longer ticked is no target.
    if (!IsTargetTicked()) ShowNoTarget();
    return hr;
  }
  hr = m_Management.EnumTargets(index, records, count);
  UpdateData(FALSE);
  CheckTargetRows();
  if (hr < 0) {
    if (hr == ERR_MODELMISMATCH) Message(Text(L"IDS_IDD1200_SenderTypeUnsame"));
    if (*count != 0) return hr;
    const SSenderModelRow* row = CurrentSenderModelRow();
    if (row && !HasSenderProcedure(*row))
      Message(Text(L"IDS_IDD1200_ModelNotUpgradable"));
    else if (index >= 1 && index <= 254)
      Message(Formatted(L"IDS_IDD1200_NoDetectIndex", index + 1));
    else
      Message(Text(L"IDS_IDD1200_NoSenderDetect"));
    EnableItem(IDC_SENDER_UPGRADE, false);
    if (GetRowCount() < 2) {
      EnableItem(IDC_SENDER_SELECT_ALL, false);
      ShowItem(IDC_SENDER_SELECT_ALL, false);
    }
    return hr;
  }
  if (index == kAllDevices && *count < GetRowCount()) {
    Message(Formatted(L"IDS_IDD1200_NoDetectIndex", *count + 1));
    return E_FAIL;
  }
  return hr;
}

bool CPanflashSenderTab::ValidateUpgradeFile(CFileFwPack* pack, const CString& path, BYTE model, BYTE hardwareSet) {
  if (!pack->OpenPack(path)) {
    Message(Text(UnopenedPackKey(*pack, path)));
    return false;
  }
  if (!pack->Load(path)) {
    Message(Text(L"IDS_IDD1100_OpenProgramFileFailed"));
    return false;
  }
  const SPackHeader& header = pack->GetHeader();
  if (header.fileCount == 0) {
    Message(Text(L"IDS_IDD1100_InvalidFile"));
    return false;
  }
  const int kind = header.productClass;
  const BYTE packModel = header.model;
  int category = 0;
  const SSenderModelRow* sender = nullptr;
  {
    CDeviceLock lock;
    SSenderView view(lock);
    category = view.Category();
    sender = FindSenderModel(category, view.ModelId());
  }
  if (kind != kUncheckedPackClass && !(sender && sender->anyPackClass)) {
    if ((category == DC_MODULAR && kind != kModularPackClass) ||
        ((category == DC_LEGACY || category == DC_SENDER) && kind != kSenderPackClass)) {
      Message(Text(L"IDS_IDD1100_InvalidFile"));
      return false;
    }
  }
  // The device's own model byte, or one its row accepts besides.
  const SSenderModelRow* device = FindSenderModel(DC_SENDER, model);
  const std::span<const BYTE> extra = device ? device->extraPackModels : std::span<const BYTE>();
  const bool modelFits = packModel == model || std::find(extra.begin(), extra.end(), packModel) != extra.end();
  if (!modelFits) {
    Message(Text(L"IDS_IDD1200_InvalidType"));
    return false;
  }
  const int fit = m_Management.CheckPack(path, static_cast<BYTE>(m_nTargetIndex), hardwareSet);
  for (const SCheckPackKey& c : kCheckPackKeys) {
    if (fit == c.code) {
      Message(Text(c.key));
      return false;
    }
  }
  return true;
}

bool CPanflashSenderTab::ChooseProgramsToUpgrade(CFileFwPack* pack, BYTE model) {
  int category = 0, identity = 0;
  {
    CDeviceLock lock;
    SSenderView view(lock);
    if (!view.sender) return false;
    category = view.Category();
    identity = view.ModelId();
  }
  // Modular processors are known by their identity, the others by the model byte of the checked device.
  const SSenderModelRow* row = category == DC_MODULAR ? FindSenderModel(category, identity)
                               : category == DC_SENDER ? FindSenderModel(category, model)
                                                       : nullptr;
  if (!row) return true;
  CSenderManagement* procedure = m_Management.GetInner();
  switch (row->programChoice) {
    case EProgramChoice::ProcessorList: {
      if (!pack->GetModelPack() || !procedure) return true;
      const bool one = m_nTargetIndex >= 0 && m_nTargetIndex != kAllDevices && m_nTargetIndex != 0xFFFF;
      const int listRow = one ? std::max(RowOfDevice(m_nTargetIndex), 0) : 0;
      CDlgProcessorUpgradeList dialog(pack->GetModelPack(),
                                      GetRowCount() > 0 ? m_List.GetItemText(listRow, 1) : CString(), procedure,
                                      m_nTargetIndex, this);
      dialog.SetIdleHandler([this](bool idle) { SetIdle(idle); });
      const bool ok = dialog.DoModal() == IDOK;
      // The dialog writes the devices itself; the page's rows must not keep the versions from before, and they show
      // how its last run ended, as after any run.
      if (dialog.HasRun()) {
        DetectKeepingTargets();
        int count = 0;
        for (int device = 0; device < GetSenderCount() && count < 255; ++device) {
          if (one && device != m_nTargetIndex) continue;
          m_Records[count] = dialog.LastRecord();
          m_Records[count++].index = static_cast<uint16_t>(device);
        }
        ShowResults(m_Records, count, dialog.LastResult());
      }
      return ok;
    }
    case EProgramChoice::VersionInfo: {
      auto* modelPack = dynamic_cast<CModelFileFwPack*>(pack->GetModelPack());
      if (!modelPack) return true;
      SUpgradeSelection selection{};
      CDlgUpgradeVersionInfo dialog(modelPack, model, &selection, static_cast<uint16_t>(m_nTargetIndex), this);
      if (dialog.DoModal() != IDOK) return false;
      // The choice belongs to the procedure that runs the upgrade, not to the facade in front of it.
      if (procedure) procedure->GetSelection() = selection;
      return true;
    }
    case EProgramChoice::None: break;
  }
  return true;
}

void CPanflashSenderTab::DetectKeepingTargets() {
  const int selectAll = m_bSelectAll;
  if (IPageHost* main = GetMainWindow()) main->DetectAll();
  m_bSelectAll = selectAll;
  UpdateData(FALSE);
  CheckTargetRows();
}

bool CPanflashSenderTab::PrecheckUpgrade() {
  if (m_nTargetIndex != kAllDevices) return false;
  const SSenderModelRow* row = CurrentSenderModelRow();
  if (!row || !row->boardsMustMatch) return false;
  const int count = GetSenderCount();
  CArray<CString> first;
  int firstCount = 0;
  for (int device = 0; device < count; ++device) {
    SVersionTable versions;
    FormatSenderVersions(static_cast<BYTE>(device), &versions, nullptr);
    CArray<CString> rows;
    int rowCount = 0;
    FillBoardVersions(device, &rows, &rowCount, versions);
    if (device == 0) {
      first.Copy(rows);
      firstCount = rowCount;
      continue;
    }
    if (rowCount != firstCount) return true;
    for (int i = 0; i < rowCount; ++i)
      if (rows[3 * i] != first[3 * i]) return true;
  }
  return false;
}

bool CPanflashSenderTab::ConfirmMultiSender(CFileFwPack* pack, int count) {
  CString text, firstModules;
  for (int i = 0; i < count; ++i) {
    const int device = m_Records[i].index;
    SVersionTable versions;
    FormatSenderVersions(static_cast<BYTE>(device), &versions, nullptr);
    CString missing;
    pack->CheckMissingBoards(versions, &missing);
    if (!missing.IsEmpty()) text += Formatted(L"IDS_IDD1200_SenderIndex", device + 1) + missing;
    if (m_nTargetIndex == kAllDevices) {
      if (i == 0)
        firstModules = missing;
      else if (missing != firstModules)
        text += Text(L"IDS_IDD1200_ModuleUnsame");
    }
  }
  if (text.IsEmpty()) return true;
  text += Text(L"IDS_IDD1200_ContinueUpgrade");
  if (MsgBox(this, text, Text(L"IDS_MsgBox_Title"), 4, 0, 5, nullptr, nullptr) == IDYES) return true;
  for (int i = 0; i < count; ++i) m_Records[i].status = TS_NOTUPGRADED;
  ShowResults(m_Records, count);
  return false;
}

CString CPanflashSenderTab::ChoosePackPath(BYTE model, BYTE hardwareSet) {
  return ChooseUpgradePack(this, GetDlgItem(IDC_SENDER_UPGRADE), GetSenderTypeName(model), hardwareSet);
}

CString CPanflashSenderTab::VersionTextOfDevice(int device) const {
  const int row = RowOfDevice(device);
  return row >= 0 ? m_List.GetItemText(row, 1) : CString();
}

void CPanflashSenderTab::WriteRunLog(const CString& packPath, int count) {
  const CString name = PackFileTitle(packPath);
  for (int i = 0; i < count; ++i) {
    SetField(m_Records[i].fromText, VersionTextOfDevice(m_Records[i].index));
    SetField(m_Records[i].toText, name);
  }
  SUpgradeLogInfo info;
  info.deviceIndex = static_cast<BYTE>(m_nTargetIndex);
  info.records = m_Records;
  info.count = count;
  WriteUpgradeLog(info, 0, ULK_SENDERS);
}

void CPanflashSenderTab::OnBnClickedUpgrade() {
  if (m_nTargetIndex < 0) return;
  if (!IsTargetTicked()) {
    ShowNoTarget();
    return;
  }
  CActionGuard guard(*this);
  using EButtons = CActionGuard::EButtons;
  int category = 0;
  {
    CDeviceLock lock;
    SSenderView view(lock);
    ISenderDevice* sender = view.sender;
    if (!sender || !view.topology) return;
    const int link = sender->GetLinkState();
    if (std::find(std::begin(kUpgradableLinkStates), std::end(kUpgradableLinkStates), link) ==
        std::end(kUpgradableLinkStates)) {
      Message(Text(L"IDS_IDD1200_UseUSBUpgrade"));
      return;
    }
    category = view.Category();
    const SSenderModelRow* row = FindSenderModel(view.ModelId());
    ClearStateColumn();
    m_Results.RemoveAll();
    if (row && row->usesUDisk) {
      Message(Text(L"IDS_IDD1200_UseUDiskUpgrade"));
      return;
    }
    for (STargetRecord& r : m_Records) r.status = TS_NOTUPGRADED;
    if (category == DC_SENDER) {
      IDeviceInfoTable* info = view.InfoTable();
      const int first = m_nTargetIndex == kAllDevices ? 0 : m_nTargetIndex;
      if (!info || !info->GetRecord(static_cast<uint16_t>(first))) return;
    }
  }
  IPageHost* main = GetMainWindow();
  if (main && main->SenderTypesDiffer()) {
    Message(Text(L"IDS_IDD1200_SenderTypeUnsame"));
    return;
  }
  if (PrecheckUpgrade()) {
    Message(Text(L"IDS_Sender_Board_Differ"));
    return;
  }
  int count = 0;
  if (PrepareUpgrade(static_cast<BYTE>(m_nTargetIndex), m_Records, &count) < 0) {
    guard.EndWith(EButtons::DetectOnly);
    return;
  }
  EnableButtons(false);
  m_bBusy = 1;
  guard.EndWith(EButtons::All);
  const BYTE target = static_cast<BYTE>(m_nTargetIndex);
  BYTE deviceModel = 0, hardwareSet = 0;
  if (!m_Management.CheckProgramVersion(target, m_nSenderCount, 1, 0, 0, &deviceModel, &hardwareSet)) {
    Message(Text(L"IDS_IDD1200_TypeUnSame"));
    return;
  }
  m_Management.CheckProgramVersion(target, m_nSenderCount, 0, 0, 0, &deviceModel, &hardwareSet);

  const CString path = ChoosePackPath(deviceModel, hardwareSet);
  if (path.IsEmpty()) return;
  CFileFwPack pack;
  if (!ValidateUpgradeFile(&pack, path, deviceModel, hardwareSet)) return;
  if (!ChooseProgramsToUpgrade(&pack, deviceModel)) return;

  SetIdle(false);
  if ((category == DC_LEGACY || category == DC_SENDER) && !ConfirmMultiSender(&pack, count)) return;

  ShowItem(IDC_SENDER_DETAIL, false);
  SetDlgItemText(IDC_SENDER_TIP, Text(L"IDS_IDD1200_UpgradingTip"));
  HRESULT hr = E_FAIL;
  {
    CRaisedPriority priority;
    SProgressInfo info;
    SProgressInfoVS infoVS;
    SUpgradeProgress progress;
    if (category == DC_MODULAR) {
      infoVS.pWatcher = this;
      progress = SUpgradeProgress(&infoVS);
    } else {
      info.pWatcher = this;
      progress = SUpgradeProgress(&info);
    }
    hr = m_Management.UpgradeAll(progress, path, target, m_Records, count);
  }
  WriteRunLog(path, count);

  if (hr < 0 && GetSenderCount() <= 0) {
    Message(Text(L"IDS_IDD1200_NoSender"));
    ResetView();
    guard.EndWith(EButtons::DetectSelectAll);
    return;
  }
  // The results stay on their rows.
  DetectKeepingTargets();
  ShowResults(m_Records, count, hr);
}
