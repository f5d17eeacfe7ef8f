// The play-box engine. Every routine that talks to the device holds the device lock; the cancel command does not,
// so that it can be sent while a watched network upgrade holds it.
#include "devices/playbox/PlayBoxManagement.h"

#include "core/DeviceLock.h"
#include "core/JobProtocol.h"
#include "core/MessagePump.h"
#include "core/PackFormat.h"
#include "core/ProgressInfo.h"
#include "core/SharedServices.h"
#include "core/StepCode.h"
#include "core/TargetRecord.h"
#include "mfc/AsyncSocket.h"
#include "pages/PageHelpers.h"
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/WriteRequests.h"
#include "win32/Clock.h"
#include "win32/CodePage.h"
#include "win32/Handle.h"
#include "win32/Module.h"
#include "win32/Process.h"

#include <json/json.h>

#include <arpa/inet.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <new>

namespace {

constexpr int kMaxNetDevices = 64;
constexpr int kNameBytes = 256;
constexpr int kModelBytes = 16;
constexpr int kNoticeTries = 3;
constexpr int kCommandStateRefresh = 44;
constexpr size_t kMaxUploadAddress = SDeviceInfo::kBoxUploadWidth;
constexpr size_t kMaxUploadPath = 4096;
// Progress entries that fit the record from their base.
constexpr int kMaxProgressEntries =
    static_cast<int>((SDeviceInfo::kSize - SDeviceInfo::kBoxProgressBase) / SPlayBoxProgressEntry::kSize);

// The schemes an upload may take: network transfers the tool can upload with.
const wchar_t* const kUploadSchemes[] = {L"http", L"https", L"ftp", L"ftps", L"sftp", L"scp", L"tftp"};

// "=http,https,...": the tool's protocol list of exactly those schemes.
std::wstring UploadProtocolList() {
  std::wstring list = L"=";
  for (const wchar_t* scheme : kUploadSchemes) list += std::wstring(list.size() > 1 ? L"," : L"") + scheme;
  return list;
}

const wchar_t* const kGroupA[] = {L"rendoTiv", L"rendoSav", L"rendoPov", L"rendoRuk",
                                  L"tulmaHovAce", L"tulmaGulAce", L"tulmaFeyAce"};

uint32_t LinkAddressValue() {
  return inet_addr(pf::WideToUtf8(PlayBoxSettings().linkAddress.str()).c_str());
}

// 64 entries pre-set as the library expects them; the count it filled, kept within the array.
int EnumerateNetDevices(IDeviceManager* m, std::array<SNetDeviceEntry, kMaxNetDevices>& entries) {
  for (SNetDeviceEntry& e : entries) {
    e.clear();
    e.set32(SNetDeviceEntry::kKind, 2);
  }
  return std::clamp(m->EnumNetDevices(entries.data()), 0, kMaxNetDevices);
}

CString VersionText(int major, int minor) {
  CString text;
  text.Format(L" %d.%02d", major, minor);
  return text;
}

// The whole file from its start; false when it cannot be read or the memory cannot be had.
bool ReadWholeFile(FILE* file, std::vector<BYTE>& out) {
  if (!file || std::fseek(file, 0, SEEK_END) != 0) return false;
  long length = std::ftell(file);
  if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) return false;
  try {
    out.assign(static_cast<size_t>(length), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return std::fread(out.data(), 1, out.size(), file) == out.size();
}

// `first` notices whose results are ignored, then up to three more until one is sent.
void SendNotices(int ignored) {
  for (int i = 0; i < ignored; ++i) SendPlayBoxCommand();
  for (int i = 0; i < kNoticeTries; ++i)
    if (SendPlayBoxCommand() >= 0) break;
}

void SetStatus(STargetRecord* record, uint16_t status) {
  if (record) record->status = status;
}

CString DefaultTransferTool() {
  CString local = GetModuleDirectory() + L"curl";
  struct stat st {};
  if (stat(pf::ToFsPath(local.GetString()).c_str(), &st) == 0) return local;
  return L"/usr/bin/curl";
}

}  // namespace

SPlayBoxSettings& PlayBoxSettings() {
  static SPlayBoxSettings settings;
  return settings;
}

bool IsPlayBoxGroupA(const CString& model) {
  return std::any_of(std::begin(kGroupA), std::end(kGroupA), [&](const wchar_t* m) { return model == m; });
}
bool IsPlayBoxGroupB(const CString& model) { return model == L"tulmaBix" || model == L"rendoMek"; }
bool CPlayBoxManagement::IsModelGroupA() const { return IsPlayBoxGroupA(m_strModel); }
bool CPlayBoxManagement::IsModelGroupB() const { return IsPlayBoxGroupB(m_strModel); }

HRESULT CPlayBoxManagement::FindPlayBox() {
  m_strName.Empty();
  m_strVersion.Empty();
  m_nExpectedLength = 0;
  CDeviceLock lock;
  IDeviceManager* m = lock.GetManager();
  if (!m) return E_FAIL;
  m->Rescan(0);
  std::array<SNetDeviceEntry, kMaxNetDevices> entries;
  int n = EnumerateNetDevices(m, entries);
  uint32_t link = LinkAddressValue();
  m_nCount = static_cast<int>(std::count_if(entries.begin(), entries.begin() + n, [&](const SNetDeviceEntry& e) {
    return e.u32(SNetDeviceEntry::kAddress) == link;
  }));
  return ReadDeviceInfo();
}

HRESULT CPlayBoxManagement::ReadDeviceInfo() {
  CDeviceLock lock;
  IDeviceManager* m = lock.GetManager();
  ISenderDevice* sender = m ? m->GetSender() : nullptr;
  if (!sender || !sender->GetTopology()) return E_FAIL;
  std::array<SNetDeviceEntry, kMaxNetDevices> entries;
  int n = EnumerateNetDevices(m, entries);
  if (m_nCount <= 0) return E_FAIL;
  // The count comes from the first enumeration: walk no further than this one filled.
  IDeviceList* list = nullptr;
  for (int i = 0; i < std::min(m_nCount, n); ++i) {
    m->SelectDevice(entries[i].u32(SNetDeviceEntry::kAddress));
    IDeviceList* l = m->GetLinkDeviceList();
    if (!l) return E_FAIL;
    if (l->IsPresent()) {
      list = l;
      break;
    }
  }
  if (!list) return E_FAIL;
  std::array<char, kNameBytes> name{};
  std::array<char, kModelBytes> model{};
  list->GetName(name.data(), kNameBytes);
  list->GetModelText(model.data(), kModelBytes);
  name.back() = 0;
  model.back() = 0;
  CString nameText = Utf8FieldToCString(name.data(), kNameBytes);
  CString modelText = Utf8FieldToCString(model.data(), kModelBytes);
  IPlayBoxStatus* status = m->GetPlayBoxStatus();
  if (!status) return E_FAIL;
  HRESULT result = IsPlayBoxGroupB(modelText) ? ReadPlayBoxInfo() : status->Query(0);
  m_strName = nameText;
  m_strModel = modelText;
  if (IsPlayBoxGroupB(modelText)) {
    IReceiverTable* table = m->GetReceiverTable();
    if (!table) return E_FAIL;
    if (const BYTE* card = table->GetCardAt(0, 0, 0)) {
      SReceiverCardInfo info;
      std::memcpy(info.bytes.data(), card, info.bytes.size());
      m_strVersion = VersionText(static_cast<int>(info.u32(SReceiverCardInfo::kMajor)),
                                 static_cast<int>(info.u32(SReceiverCardInfo::kMinor)));
    }
    return result;
  }
  switch (sender->GetCategory()) {
    case DC_SENDER: {
      IDeviceInfoTable* table = m->GetInfoTable();
      if (!table) return E_FAIL;
      if (const SDeviceInfo* r = table->GetRecord(0)) {
        size_t at = SDeviceInfo::FpgaEntry(0);
        m_strVersion = VersionText(r->u8(at + SDeviceInfo::kEntryMajor), r->u8(at + SDeviceInfo::kEntryMinor));
        m_nExpectedLength = static_cast<int>(r->u32(at + SDeviceInfo::kFpgaSize));
      }
      break;
    }
    case DC_LEGACY: {
      ILegacyInfoTable* table = m->GetLegacyInfoTable();
      if (!table) return E_FAIL;
      if (const SLegacyDeviceInfo* r = table->GetRecord(0)) {
        m_strVersion = VersionText(static_cast<int>(r->u32(SLegacyDeviceInfo::kFpgaMajor)),
                                   static_cast<int>(r->u32(SLegacyDeviceInfo::kFpgaMinor)));
        m_nExpectedLength =
            static_cast<int>(r->u32(SLegacyDeviceInfo::kFpgaSize1) + r->u16(SLegacyDeviceInfo::kFpgaSize2));
      }
      break;
    }
    default: break;
  }
  return result;
}

HRESULT CPlayBoxManagement::UpgradeUsbBox(SProgressInfo* progress, FILE* file, STargetRecord* record) {
  CDeviceLock lock;
  IDeviceManager* m = lock.GetManager();
  if (!m || !m->GetSender()) return E_FAIL;
  SendNotices(1);
  std::vector<BYTE> data;
  if (!ReadWholeFile(file, data)) return E_FAIL;
  HRESULT hr = E_FAIL;
  if (IsModelGroupA()) {
    IDeviceInfoTable* table = m->GetInfoTable();
    const SDeviceInfo* r = table ? table->GetRecord(0) : nullptr;
    ITransfer* transfer = m->GetTransfer();
    if (!r || !transfer) return E_FAIL;
    SProgressInfo::Start(progress, STEP_SINGLEFPGA);
    SFpgaWriteRequest request{};
    request.pProgress = progress;
    request.bBoardCode = 0;
    request.pData = data.data();
    request.nLength = static_cast<uint32_t>(data.size());
    request.nFlashAddress = r->u16(SDeviceInfo::FpgaEntry(0) + SDeviceInfo::kFpgaFlashKiB);  // raw, as the box wants
    request.pTargets = record;
    request.nTargetCount = 1;
    hr = transfer->StartFpgaWrite(0xFFFF, &request);
  } else {
    ILegacyTransfer* transfer = m->GetLegacyTransfer();
    if (!transfer) return E_FAIL;
    SProgressInfo::Start(progress, STEP_SINGLEFPGA);
    SPlayBoxWriteRequest request{data.data(), static_cast<uint32_t>(data.size()), record, 1, 0, progress};
    hr = transfer->StartPlayBoxWrite(-1, &request);
  }
  if (hr >= 0) hr = WaitDeviceJob(m, progress);
  SProgressInfo::End(progress, hr);
  if (hr < 0) return hr;
  SetStatus(record, TS_VERIFYFAILED);
  HRESULT read = ReadDeviceInfo();
  if (read < 0) return read;
  bool confirmed = false;
  ISenderDevice* sender = m->GetSender();
  if (sender && sender->GetCategory() == DC_SENDER) {
    IDeviceInfoTable* table = m->GetInfoTable();
    const SDeviceInfo* r = table ? table->GetRecord(0) : nullptr;
    confirmed = r && (r->u8(SDeviceInfo::FpgaEntry(0) + SDeviceInfo::kEntryFlags) & SDeviceInfo::kFlagConfirmed);
  } else {
    ILegacyInfoTable* table = m->GetLegacyInfoTable();
    const SLegacyDeviceInfo* r = table ? table->GetRecord(0) : nullptr;
    confirmed = r && r->u8(SLegacyDeviceInfo::kFpgaConfirmed) != 0;
  }
  if (!confirmed) return E_FAIL;
  SetStatus(record, TS_SUCCESS);
  return S_OK;
}

// --- Card boxes: the receiver path.

HRESULT ReadPlayBoxInfo() {
  CDeviceLock lock;
  IDeviceManager* m = lock.GetManager();
  IReceiverChannel* channel = m ? m->GetModuleChannel() : nullptr;
  if (!channel) return E_FAIL;
  auto request = std::make_unique<SCardInfoRequest>();
  std::memset(request.get(), 0, sizeof(SCardInfoRequest));
  request->bKind = 5;
  request->nCount = 1024;
  return channel->ReadCardInfo(0, 0, request.get());
}

HRESULT VerifyCardBox(STargetRecord* record) {
  SetStatus(record, TS_VERIFYFAILED);
  HRESULT hr = ReadPlayBoxInfo();
  if (hr < 0) return hr;
  CDeviceLock lock;
  IDeviceManager* m = lock.GetManager();
  IReceiverTable* table = m ? m->GetReceiverTable() : nullptr;
  const BYTE* card = table ? table->GetCardAt(0, 0, 0) : nullptr;
  if (!card) return E_FAIL;
  if (card[188] != 0) SetStatus(record, TS_SUCCESS);
  return S_OK;
}

HRESULT CommitCardBoxImage(const BYTE* data, uint32_t imageLength, BYTE cardCode, STargetRecord* record,
                           SProgressInfo* progress, int baseMs, int totalMs) {
  CDeviceLock lock;
  IDeviceManager* m = lock.GetManager();
  ISenderDevice* sender = m ? m->GetSender() : nullptr;
  IProtocolSet* protocols = sender ? sender->GetProtocols() : nullptr;
  IReceiverChannel* channel = protocols ? protocols->GetReceiverChannel() : nullptr;
  if (!channel) return E_FAIL;
  uint32_t payload[2] = {0, imageLength};
  SReceiverCommand command{};  // broadcast form: bytes 9 and 10 set
  command.bKind = cardCode;
  command.nValue = Crc32(data, imageLength);
  command.flags[1] = 1;
  command.flags[2] = 1;
  command.pPayload = payload;
  if (channel->BroadcastCommand(0, 0, 0, &command) < 0) channel->BroadcastCommand(0, 0, 0, &command);
  int t = baseMs;
  for (int i = 0; i < 10; ++i) {
    SProgressInfo::Progress(progress, totalMs > 0 ? static_cast<float>(t) / static_cast<float>(totalMs) : 1.0f);
    Sleep(300);
    PumpMessages();
    t += 300;
  }
  SReceiverCommand single{};  // single-card form: bytes 8 and 9 set
  single.bKind = cardCode;
  single.nValue = Crc32(data, imageLength);
  single.flags[0] = 1;
  single.flags[1] = 1;
  single.pPayload = payload;
  HRESULT hr = channel->SendCommand(0, 0, 0, &single);
  if (hr < 0) hr = channel->SendCommand(0, 0, 0, &single);
  SetStatus(record, hr < 0 ? TS_VERIFYFAILED : TS_SUCCESS);
  SProgressInfo::End(progress, hr);
  return hr;
}

HRESULT UpgradeCardBox(SProgressInfo* progress, FILE* file, STargetRecord* record) {
  CDeviceLock lock;
  IDeviceManager* m = lock.GetManager();
  ISenderDevice* sender = m ? m->GetSender() : nullptr;
  IReceiverTransfer* transfer = m ? m->GetReceiverTransfer() : nullptr;
  IProtocolSet* protocols = sender ? sender->GetProtocols() : nullptr;
  IReceiverChannel* channel = protocols ? protocols->GetReceiverChannel() : nullptr;
  if (!sender || !transfer || !channel) return E_FAIL;
  std::array<BYTE, 256> bitmap{};
  channel->SelectCards(0, 0, bitmap.data());
  Sleep(20);
  std::vector<BYTE> data;
  if (!ReadWholeFile(file, data)) return E_FAIL;
  SPortCardEntry entry;
  SPortCardListRequest request{};
  for (int i = 0; i < 3; ++i) {
    entry.clear();
    request = SPortCardListRequest{};
    request.pEntries = &entry;
    request.nCount = 1;
    if (transfer->ReadPortCards(0, 0, &request) >= 0 && request.nCount > 0) break;
  }
  if (request.nCount <= 0) {
    SetStatus(record, TS_NOTFOUND);
    return E_FAIL;
  }
  const uint32_t image = ((static_cast<uint32_t>(entry.u8(22)) << 8) | entry.u8(23)) << 8;
  const uint32_t flash = ((static_cast<uint32_t>(entry.u8(20)) << 8) | entry.u8(21)) << 8;
  if (data.size() != (image | ((static_cast<uint32_t>(entry.u8(24)) << 2) & 0xFF)) || image > data.size()) {
    SetStatus(record, TS_INVALIDFILE);
    return E_FAIL;
  }
  SendNotices(0);
  bitmap[0] = 1;
  channel->SelectCards(0, 0, bitmap.data());
  Sleep(20);
  const uint64_t length = data.size();
  const int base = static_cast<int>(15 * ((length + 255) / 256) + 3000 * ((length + 65535) / 65536) + 2000);
  SProgressInfo::Start(progress, STEP_UPGRADE);
  SCardBoxWriteRequest write{};
  write.pProgress = progress;
  write.bCardCode = entry.u8(14);
  write.nFlash = flash;
  write.pData = data.data();
  write.nLength = image;  // the trailer bytes of the length rule stay in the buffer
  write.nOne = 1;
  write.nBudgetMs = static_cast<uint32_t>(base + 3000);
  write.pTargets = record;
  HRESULT hr = transfer->StartFlashWrite(0, 0, 0, &write);
  if (hr >= 0 && progress && progress->pWatcher) hr = WaitDeviceJob(m, progress);
  if (hr < 0) {
    SetStatus(record, TS_TRANSFERFAILED);
    return E_FAIL;
  }
  CommitCardBoxImage(data.data(), image, entry.u8(14), record, progress, base, base + 3000);
  channel->SelectCards(0, 0, bitmap.data());
  Sleep(2000);
  hr = VerifyCardBox(record);
  SProgressInfo::End(progress, hr);
  return hr;
}

// --- The network box.

void BuildPlayBoxCommandJson(char buffer[1024], int* length) {
  Json::Value value(Json::objectValue);
  value["mType"] = 75;
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  std::string text = Json::writeString(builder, value) + "\n";  // the compact writer's closing newline
  std::memset(buffer, 0, 1024);
  size_t n = std::min<size_t>(text.size(), 1024);
  std::memcpy(buffer, text.data(), n);
  if (length) *length = static_cast<int>(n);
}

HRESULT SendPlayBoxCommand() {
  CAsyncSocket socket;
  if (!socket.Create(0, SOCK_DGRAM, FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE))
    return ERR_SOCKET;
  char buffer[1024];
  int length = 0;
  BuildPlayBoxCommandJson(buffer, &length);
  const SPlayBoxSettings& s = PlayBoxSettings();
  int sent = socket.SendTo(buffer, length, s.noticePort, s.linkAddress);
  socket.Close();
  return sent <= 0 ? E_FAIL : S_OK;
}

HRESULT SendNetworkUpgradeCommand(BYTE command, const std::vector<SUpgradeTargetInfo>& list) {
  IDeviceManager* m = GetHwDeviceManager();
  ITransfer* transfer = m ? m->GetTransfer() : nullptr;
  if (!transfer) return E_FAIL;
  if (command != 2) SendNotices(2);
  std::vector<SUpgradeTargetInfo> copy(list);
  SPlayBoxUpgradeCommand record{command, copy.data(), copy.data() + copy.size(), copy.data() + copy.size()};
  return transfer->SendParameters(0xFFFF, &record);
}

HRESULT MonitorNetworkUpgrade(SProgressInfo* progress, STargetRecord* record,
                              const std::vector<SUpgradeTargetInfo>& list, const bool* cancelled) {
  // The ARM and FPGA results; each program is counted once, when it first reports its end.
  HRESULT res[2] = {E_FAIL, E_FAIL};
  bool finished[2] = {false, false};
  int done = 0;
  bool anyFailed = false;
  CDeviceLock lock;
  IDeviceManager* m = lock.GetManager();
  IDeviceInfoTable* table = m ? m->GetInfoTable() : nullptr;
  IPlayBoxChannel* channel = m ? m->GetPlayBoxChannel() : nullptr;
  if (!table || !channel) return E_FAIL;
  if (channel->SendCommand(0, kCommandStateRefresh) < 0 && channel->SendCommand(0, kCommandStateRefresh) < 0)
    return E_FAIL;
  const SDeviceInfo* r = table->GetRecord(0);
  if (!r) return E_FAIL;
  uint8_t error = r->u8(SDeviceInfo::kBoxErrorState);
  if (error != 0 && error != 0xFF) {
    SetStatus(record, TS_FILEDAMAGED);
    return E_FAIL;
  }
  if (r->u8(SDeviceInfo::kBoxRunning) == 0) {
    SetStatus(record, TS_NOTUPGRADED);
    return E_FAIL;
  }
  const int wanted = static_cast<int>(std::count_if(list.begin(), list.end(), [](const SUpgradeTargetInfo& e) {
    return e.nSelected != 0;
  }));
  int compared = wanted;
  const ULONGLONG deadline = GetTickCount64() + PlayBoxSettings().monitorLimitMs;
  bool ended = false;
  // Every round pumps the window's messages, reads the box again and reports what it tells; the loop ends when
  // the box stops running, does not answer, the user cancels or the time limit is reached.
  while (wanted > 0) {
    PumpMessages();
    if ((cancelled && *cancelled) || GetTickCount64() >= deadline) break;
    if (channel->SendCommand(0, kCommandStateRefresh) < 0) {
      compared = done;
      break;
    }
    r = table->GetRecord(0);
    if (!r) continue;
    const bool wholeSet = r->u32(SDeviceInfo::kBoxKey) == 0xFFFFFFFFu;
    const uint8_t key[4] = {r->u8(SDeviceInfo::kBoxKey), r->u8(SDeviceInfo::kBoxKey + 1),
                            r->u8(SDeviceInfo::kBoxKey + 2), r->u8(SDeviceInfo::kBoxKey + 3)};
    const int count = std::min<int>(r->u8(SDeviceInfo::kBoxProgressCount), kMaxProgressEntries);
    for (int i = 0; i < count; ++i) {
      const size_t at = SDeviceInfo::kBoxProgressBase + SPlayBoxProgressEntry::kSize * static_cast<size_t>(i);
      const uint8_t kind = r->u8(at + SPlayBoxProgressEntry::kKind);
      // The whole set reports every program; otherwise the key names the one being upgraded.
      if (kind > 1 || (!wholeSet && (r->u8(at) != key[0] || r->u8(at + 1) != key[1] || kind != key[2] ||
                                     r->u8(at + 4) != key[3])))
        continue;
      if (finished[kind]) continue;
      if (progress) progress->nStep = kind == 0 ? STEP_MAINARM : STEP_MAINFPGA;
      const uint8_t status = r->u8(at + SPlayBoxProgressEntry::kStatus);
      const uint16_t permyriad = r->u16(at + SPlayBoxProgressEntry::kProgress);
      if (status >= 1 && status <= 3) {
        res[kind] = E_FAIL;
        anyFailed = true;
      } else {
        SProgressInfo::Progress(progress, std::min(1.0f, static_cast<float>(permyriad) / 10000.0f));
        if (permyriad < 10000) continue;
        res[kind] = S_OK;
      }
      finished[kind] = true;
      ++done;
    }
    if (r->u8(SDeviceInfo::kBoxRunning) == 0) {
      ended = true;
      break;
    }
  }
  if (ended) SProgressInfo::End(progress, S_OK);
  const int ok = (res[0] >= 0) + (res[1] >= 0);
  if (ok == 0) return E_FAIL;
  // Upgraded only when every wanted program reported its success.
  SetStatus(record, ok < compared || anyFailed ? TS_PARTLYFAILED : TS_SUCCESS);
  return S_OK;
}

// --- The pack upload.

const wchar_t* CheckUploadAddress(const CString& address) {
  const std::wstring& a = address.str();
  if (a.empty()) return L"empty";
  if (a.size() > kMaxUploadAddress) return L"too long";
  if (a.front() == L'-') return L"starts with a dash";
  for (wchar_t c : a) {
    if (std::iswspace(static_cast<wint_t>(c)) || std::iswcntrl(static_cast<wint_t>(c)) || c < 0x20 || c == 0x7F)
      return L"holds a blank or control character";
    if (c == L'"' || c == L'\'' || c == L'`') return L"holds a quote";
  }
  // The address comes from the device: only a network transfer may reach the tool, never a local file.
  const size_t colon = a.find(L"://");
  std::wstring scheme = colon == std::wstring::npos ? std::wstring() : a.substr(0, colon);
  for (wchar_t& c : scheme) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  if (std::find(std::begin(kUploadSchemes), std::end(kUploadSchemes), scheme) == std::end(kUploadSchemes))
    return L"names no network scheme";
  return nullptr;
}

int RunCurlUpload(const CString& address, const CString& path) {
  if (CheckUploadAddress(address) || path.IsEmpty() || path.str().size() > kMaxUploadPath) return -1;
  const SPlayBoxSettings& s = PlayBoxSettings();
  CString tool = s.transferTool.IsEmpty() ? DefaultTransferTool() : s.transferTool;
  PROCESS_INFORMATION info;
  const std::wstring file = pf::Utf8ToWide(pf::ToFsPath(path.str()));
  // The tool takes the same schemes, also for a redirect it follows; brackets and braces in the path or the
  // address are letters, not its patterns; an answer of the server that refuses the upload fails it.
  const std::wstring protocols = UploadProtocolList();
  if (!pf::CreateProcessArgs(tool.str(),
                             {L"--globoff", L"--fail", L"--location", L"--proto", protocols, L"--proto-redir",
                              protocols, address.str(), L"-T", file},
                             false, &info))
    return -1;
  int code = -1;
  if (WaitForSingleObject(info.hProcess, s.transferLimitMs) == WAIT_OBJECT_0) {
    DWORD exit = 0;
    if (GetExitCodeProcess(info.hProcess, &exit)) code = static_cast<int>(exit);
  } else {
    TerminateProcess(info.hProcess, 1);
    WaitForSingleObject(info.hProcess, INFINITE);
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return code;
}
