// The sending-device page's LCD actions (logo, sender and receiving-card fonts), the read-back of a program
// image into a file, and the right click that opens the custom device name dialog.
#include "core/DeviceLock.h"
#include "core/SenderModel.h"
#include "core/SenderServices.h"
#include "core/SenderView.h"
#include "core/SharedServices.h"
#include "gdiplus/LogoImage.h"
#include "mfc/File.h"
#include "mfc/FileDialog.h"
#include "sender/PanflashSenderTab.h"
#include "sender/PanflashSenderTabActionGuard.h"
#include "sender/SenderCustomType.h"
#include "sender/SenderPageTables.h"
#include "sender/SenderText.h"
#include "sender/resource.h"
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/WriteRequests.h"
#include "win32/Clock.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kAllDevices = 255;
constexpr int kLogoStep = 84, kSenderFontStep = 85, kReceiverFontStep = 20, kReadBackStep = 87;
constexpr wchar_t kPictureFilter[] =
    L"Photo File(*.bmp;*.png;*.jpg;*.tiff;*.tga;*.pcx)|*.bmp;*.png;*.jpg;*.tiff;*.tga;*.pcx||";
constexpr wchar_t kReadBackFilter[] = L"(*.hex)|*.hex|";
constexpr uint32_t kReadBackBlock = 1024;

struct SSenderFacts {
  int category = 0;
  int model = 0;
};

SSenderFacts CurrentSender() {
  CDeviceLock lock;
  SSenderView view(lock);
  return SSenderFacts{view.Category(), view.ModelId()};
}

// The whole file, or false when it cannot be opened (*opened false) or reads short or empty (*opened true).
bool ReadWholeFile(const CString& path, std::vector<BYTE>* data, bool* opened) {
  CFile file;
  *opened = file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary) != FALSE;
  if (!*opened) return false;
  const ULONGLONG length = file.GetLength();
  if (length == 0 || length > 0x7FFFFFFFull) return false;
  data->assign(static_cast<size_t>(length), 0);
  return file.Read(data->data(), static_cast<UINT>(length)) == length;
}

// The length the device reports for its first FPGA program of kind 0, as a whole number of 1 KiB blocks; 0 when it
// has none.
uint32_t ReadBackLength(const SDeviceInfo& record) {
  const int count = record.u8(SDeviceInfo::kFpgaCount);
  for (int i = 0; i < count && i < SDeviceInfo::kMaxFpga; ++i) {
    const size_t entry = SDeviceInfo::FpgaEntry(i);
    if (record.u16(entry + SDeviceInfo::kEntryKind) != 0) continue;
    const int32_t length = static_cast<int32_t>(record.u32(entry + SDeviceInfo::kFpgaSize));
    return length > 0 ? static_cast<uint32_t>(length) / kReadBackBlock * kReadBackBlock : 0;
  }
  return 0;
}

// What the current sender's flash holds: no program it reports can be longer.
uint32_t SenderFlashBytes() {
  const SSenderModelRow* row = CurrentSenderModelRow();
  return row ? row->flashBytes : kSenderFlashBytes;
}

}  // namespace

SUpgradeProgress CPanflashSenderTab::ActionProgress(int category, int step, SProgressInfo* info,
                                                    SProgressInfoVS* infoVS) {
  if (category == DC_MODULAR) {
    infoVS->pWatcher = this;
    return SUpgradeProgress(infoVS);
  }
  info->nStep = step;
  info->pWatcher = this;
  return SUpgradeProgress(info);
}

bool CPanflashSenderTab::PrepareDeviceWrite(int* count) {
  IPageHost* main = GetMainWindow();
  if (main && main->SenderTypesDiffer()) {
    Message(Text(L"IDS_IDD1200_SenderTypeUnsame"));
    return false;
  }
  return PrepareUpgrade(static_cast<BYTE>(m_nTargetIndex), m_Records, count) >= 0;
}

void CPanflashSenderTab::BeginDeviceWrite() {
  SetDlgItemText(IDC_SENDER_TIP, L"");
  ShowItem(IDC_SENDER_DETAIL, false);
  SetIdle(false);
  m_bBusy = 1;
  ClearStateColumn();
}

bool CPanflashSenderTab::CheckLcdSupport() {
  const SSenderFacts facts = CurrentSender();
  std::vector<int> devices;
  if (m_nTargetIndex == kAllDevices) {
    for (int d = 0, n = GetSenderCount(); d < n; ++d) devices.push_back(d);
  } else {
    devices.push_back(m_nTargetIndex);
  }
  int lacking = -1;
  for (int device : devices) {
    if (facts.category == DC_LEGACY || facts.category == DC_SENDER) {
      SVersionTable versions;
      if (FormatSenderVersions(static_cast<BYTE>(device), &versions, nullptr) && versions[5].IsEmpty()) lacking = device;
    } else if (facts.category == DC_MODULAR) {
      CVersionUpgradeArray programs;
      BuildModularProgramList(device, &programs);
      bool logoBoard = false;
      for (const SVersionUpgradeList& row : programs) logoBoard = logoBoard || row.nBoardKind == 3;
      if (!logoBoard) lacking = device;
    }
    if (lacking >= 0) break;
  }
  if (lacking < 0) return false;
  Message(Formatted(L"IDS_IDD1200_NoLCD", lacking + 1));
  m_bBusy = 0;
  return true;
}

namespace {

// Gives the buttons back as the action leaves them, on every way out of it.
struct SButtonsBack {
  CPanflashSenderTab& page;
  ~SButtonsBack() { page.RestoreButtonsAfterAction(); }
};

}  // namespace

void CPanflashSenderTab::OnBnClickedLogo() {
  SButtonsBack back{*this};
  WriteLogo();
}

void CPanflashSenderTab::OnBnClickedFont() {
  SButtonsBack back{*this};
  WriteFont();
}

void CPanflashSenderTab::RestoreButtonsAfterAction() {
  // A write refused for want of a ticked target leaves the page in its no-target state.
  if (IsTargetTicked())
    EnableButtons(true);
  else
    ShowNoTarget();
}

void CPanflashSenderTab::WriteFont() {
  const SSenderFacts facts = CurrentSender();
  if (SenderFontOf(facts.category, facts.model) == ESenderFont::ReceiverFont)
    WriteReceiverFont();
  else
    WriteSenderFont();
}

void CPanflashSenderTab::WriteLogo() {
  if (m_nTargetIndex < 0) return;
  CActionGuard guard(*this);
  for (STargetRecord& r : m_Records) r.status = TS_NOTUPGRADED;
  int count = 0;
  if (!PrepareDeviceWrite(&count)) return;
  EnableButtons(false);
  if (CheckLcdSupport()) return;
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kPictureFilter, this);
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  const SSenderFacts facts = CurrentSender();
  if (!path.IsEmpty() && count > 0) {
    UINT width = 0, height = 0;
    GetPictureSize(path, &width, &height);
    const SLogoLimit limit = LogoLimitOf(facts.category, facts.model);
    if (!limit.Accepts(static_cast<int>(width), static_cast<int>(height))) {
      CString text;
      if (limit.exactWidth)
        text.Format(Text(LogoRefusalKey(limit)), limit.maxHeight);
      else
        text.Format(Text(LogoRefusalKey(limit)), limit.width, limit.maxHeight);
      Message(text);
      return;
    }
  }
  EnableItem(IDC_SENDER_DETECT, false);
  BeginDeviceWrite();
  SProgressInfo info;
  SProgressInfoVS infoVS;
  const SUpgradeProgress progress = ActionProgress(facts.category, kLogoStep, &info, &infoVS);
  const HRESULT hr = m_Management.UploadLogo(progress, static_cast<BYTE>(m_nTargetIndex), path, m_Records, count);
  ShowResults(m_Records, count, hr);
}

void CPanflashSenderTab::WriteReceiverFont() {
  if (m_nTargetIndex < 0) return;
  CActionGuard guard(*this);
  int count = 0;
  if (PrepareUpgrade(static_cast<BYTE>(m_nTargetIndex), m_Records, &count) < 0) return;
  if (count <= 0) {
    Message(Text(L"IDS_IDD1200_NoSender"));
    return;
  }
  EnableButtons(false);
  SProgressInfo info;
  info.nStep = kReceiverFontStep;
  info.pWatcher = this;
  std::vector<BYTE> data;
  bool opened = false;
  if (!ReadWholeFile(GetModuleDirectory() + SenderFontFile(ESenderFont::ReceiverFont), &data, &opened)) {
    Message(Text(opened ? L"IDS_IDD1100_ReadFileError" : L"IDS_IDD1100_OpenProgramFileFailed"));
    return;
  }
  BeginDeviceWrite();
  const HRESULT hr = m_Management.UploadRcvFont(static_cast<BYTE>(m_nTargetIndex), 0, data.data(),
                                                static_cast<int>(data.size()), count, m_Records, &info);
  // The send writes no status of its own: each row tells what the send did.
  for (int i = 0; i < count; ++i) m_Records[i].status = hr >= 0 ? TS_WRITTEN : TS_TRANSFERFAILED;
  ShowResults(m_Records, count, hr);
}

void CPanflashSenderTab::WriteSenderFont() {
  if (m_nTargetIndex < 0) return;
  CActionGuard guard(*this);
  int count = 0;
  if (!PrepareDeviceWrite(&count)) return;
  if (count <= 0) {
    Message(Text(L"IDS_IDD1200_NoSender"));
    return;
  }
  if (CheckLcdSupport()) return;
  const SSenderFacts facts = CurrentSender();
  std::vector<BYTE> data;
  bool opened = false;
  if (!ReadWholeFile(GetModuleDirectory() + SenderFontFile(SenderFontOf(facts.category, facts.model)), &data,
                     &opened)) {
    Message(Text(opened ? L"IDS_IDD1100_ReadFileError" : L"IDS_IDD1100_OpenProgramFileFailed"));
    return;
  }
  EnableButtons(false);
  BeginDeviceWrite();
  SProgressInfo info;
  SProgressInfoVS infoVS;
  const SUpgradeProgress progress = ActionProgress(facts.category, kSenderFontStep, &info, &infoVS);
  const HRESULT hr = m_Management.UploadData(progress, static_cast<BYTE>(m_nTargetIndex), data.data(),
                                             static_cast<int>(data.size()), m_Records, count, 0);
  ShowResults(m_Records, count, hr);
}

void CPanflashSenderTab::OnBnClickedReadback() {
  if (m_nTargetIndex < 0) return;
  CheckTargetRows();
  if (m_nTargetIndex == kAllDevices) {
    Message(Text(L"IDS_IDD1200_MoreThanOneCard"));
    return;
  }
  uint32_t length = 0;
  {
    CDeviceLock lock;
    IDeviceInfoTable* info = SSenderView(lock).InfoTable();
    const SDeviceInfo* record = info ? info->GetRecord(static_cast<uint16_t>(m_nTargetIndex)) : nullptr;
    if (record) length = ReadBackLength(*record);
    if (!record) {
      Message(Text(L"IDS_IDD1200_NoSender"));
      ResetView();
      return;
    }
  }
  SYSTEMTIME today{};
  GetLocalTime(&today);
  CString name;
  name.Format(L"%s-%4d-%02d-%02d Readback", GetSenderTypeName(CurrentSender().model).GetString(), today.wYear,
              today.wMonth, today.wDay);
  // A save dialog: the file is new, so it need not exist; a name typed without extension becomes a .hex file.
  CFileDialog dialog(FALSE, L"hex", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kReadBackFilter, this);
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();

  CActionGuard guard(*this);
  guard.EndWith(CActionGuard::EButtons::All);
  SetDlgItemText(IDC_SENDER_TIP, L"");
  EnableButtons(false);
  SetIdle(false);
  m_bBusy = 1;
  if (length == 0) {
    // Nothing readable on the device: say so rather than end without a word.
    SetStateText(Text(L"IDS_ReadFail"));
    return;
  }
  // The length is the device's word: one its model cannot hold is refused before anything is allocated.
  if (const uint32_t flash = SenderFlashBytes(); length > flash) {
    SetStateText(Text(L"IDS_ReadFail"));
    CString text;
    text.Format(Text(L"IDS_IDD1200_ReadBackTooLong"), m_nTargetIndex + 1, length, flash);
    Message(text);
    return;
  }

  std::vector<BYTE> image(length, 0);
  SProgressInfo info;
  info.nStep = kReadBackStep;
  info.pWatcher = this;
  SProgramReadRequest request{0, &info, 0, image.data(), length};
  HRESULT hr = E_FAIL;
  {
    CDeviceLock lock;
    ITransfer* transfer = lock.GetManager() ? lock.GetManager()->GetTransfer() : nullptr;
    if (transfer) hr = transfer->ReadProgram(static_cast<uint16_t>(m_nTargetIndex), &request);
  }
  if (hr < 0) {
    SetStateText(Text(L"IDS_ReadFail"));
    return;
  }
  CFile file;
  const bool saved = file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary) &&
                     file.Write(image.data(), length);
  if (file.IsOpen()) file.Close();
  if (!saved) {
    SetStateText(Text(L"IDS_ReadFail"));
    Message(Text(L"IDS_IDD1100_OpenProgramFileFailed"));
    return;
  }
  SetStateText(Text(L"IDS_ReadOK"));
}

void CPanflashSenderTab::OnNMRClickList(NMHDR*, LRESULT* result) {
  *result = 0;
  if (m_bBusy || !m_bCustomNameUnlocked || m_nTargetIndex < 0) return;
  CSenderCustomType dialog(m_nTargetIndex, this);
  dialog.DoModal();
  if (IPageHost* main = GetMainWindow()) main->DetectAll();
}
