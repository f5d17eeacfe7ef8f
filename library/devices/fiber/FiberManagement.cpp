// The fiber facade: model detection and forwarding; the shared counter, rate and fiber-port helpers.
#include "devices/fiber/FiberManagement.h"

#include "core/DeviceLock.h"
#include "core/ErrorCodes.h"
#include "devices/fiber/DrumoMoxVayFiberManagement.h"
#include "vyxdevice/DeviceLibrary.h"

namespace {

constexpr const wchar_t* kModelNames[] = {L"DrumoMoxVay", L"DrumoLatZel", L"DrumoFen", L"DrumoMoxKorZam",
                                          L"DrumoMoxKor", L"DrumoFenSel", L"DrumoMoxKorZamTor", L"Quesa"};
// Sending-card models whose fiber ports the record does not tell: always, or by the fiber flag byte.
constexpr int kAlwaysFiber[] = {68, 35, 31, 59};
constexpr int kFlaggedFiber[] = {51, 56};

template <typename T, size_t N>
bool Contains(const T (&list)[N], int v) {
  for (T x : list)
    if (static_cast<int>(x) == v) return true;
  return false;
}

}  // namespace

uint32_t FiberCounter(const BYTE* block, int offset) {
  if (!block || offset < 0 || offset + 4 > kFiberCounterBlockSize) return 0;
  return static_cast<uint32_t>(block[offset]) << 24 | static_cast<uint32_t>(block[offset + 1]) << 16 |
         static_cast<uint32_t>(block[offset + 2]) << 8 | block[offset + 3];
}

CString FiberErrorRateText(uint32_t packets, uint32_t errors) {
  double rate = packets > 0.5 ? static_cast<double>(errors) * 1000000.0 / packets : 0.0;
  CString text;
  text.Format(L" %.2f/1000,000", rate);
  return text;
}

const wchar_t* FiberModelName(int model) { return model >= 1 && model <= 8 ? kModelNames[model - 1] : L""; }

bool SenderPortHasFiber(int sender) {
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  ISenderDevice* device = manager ? manager->GetSender() : nullptr;
  if (!device) return false;
  switch (device->GetCategory()) {
    case DC_SENDER: {
      IDeviceInfoTable* table = manager->GetInfoTable();
      const SDeviceInfo* r = table ? table->GetRecord(static_cast<uint16_t>(sender)) : nullptr;
      if (!r) return false;
      const int model = static_cast<int>(r->u32(SDeviceInfo::kModelId));
      if (Contains(kAlwaysFiber, model)) return true;
      if (Contains(kFlaggedFiber, model)) return r->u8(SDeviceInfo::kFiberFlag) != 0;
      for (size_t i = r->u8(SDeviceInfo::kFiberBoardStart); i < SDeviceInfo::kBoardKindCount; ++i)
        if (r->u8(SDeviceInfo::kBoardKinds + i) == 1) return true;
      return false;
    }
    case DC_MODULAR: {
      IModularDeviceList* list = manager->GetModularDeviceList();
      const SModularIdentity* id = list ? list->GetIdentity(sender) : nullptr;
      return id && static_cast<int32_t>(id->u32(SModularIdentity::kFiberPorts)) > 0;
    }
    default: return false;
  }
}

CFiberManagement::~CFiberManagement() = default;

HRESULT CFiberManagement::Detect(int sender, BYTE device) {
  // A detection replaces what the last one found, also when nothing answers.
  m_pModel.reset();
  m_Model = 0;
  const bool fiberPorts = SenderPortHasFiber(sender);
  CDeviceLock lock;
  IDeviceManager* manager = lock.GetManager();
  ISenderDevice* dev = manager ? manager->GetSender() : nullptr;
  IProtocolSet* protocols = dev ? dev->GetProtocols() : nullptr;
  IFiberChannel* channel = protocols ? protocols->GetFiberChannel() : nullptr;
  if (!channel) return E_FAIL;
  SFiberTransceiverInfo reply;
  SFiberReadRequest request{0, static_cast<uint8_t>(fiberPorts ? 1 : 0), static_cast<uint8_t>(fiberPorts ? 2 : 1),
                            &reply};
  HRESULT hr = E_FAIL;
  if (fiberPorts && device == 0xFF) {
    if (m_PortMap.empty()) return E_FAIL;
    for (const SFiberTarget& t : m_PortMap) {
      reply.set8(0, 0);
      hr = channel->ReadTransceivers(sender, static_cast<BYTE>(t.nAddress & 0xFF), &request);
      if (hr >= 0) break;
    }
  } else {
    reply.set8(0, 0);
    hr = channel->ReadTransceivers(sender, device, &request);
  }
  if (hr < 0) return hr;
  if (!request.pReply) return ERR_NODEVICEINFO;
  m_Model = reply.u8(SFiberTransceiverInfo::kModel);
  if (m_Model >= 1 && m_Model <= 8) {
    m_pModel = std::make_unique<CDrumoMoxVayFiberManagement>(m_Model);
    m_pModel->SetPortMap(m_PortMap);
    m_pModel->Detect(sender, device);
  }
  return hr;
}

void CFiberManagement::FillFiberInfo(SFiberInfo&, const SFiberTransceiverInfo&) {}
int CFiberManagement::GetCount() { return m_pModel ? m_pModel->GetCount() : 0; }
CString CFiberManagement::GetPacketCountText(int i) { return m_pModel ? m_pModel->GetPacketCountText(i) : CString(); }
CString CFiberManagement::GetErrorCountText(int i) { return m_pModel ? m_pModel->GetErrorCountText(i) : CString(); }
CString CFiberManagement::GetErrorRateText(int i) { return m_pModel ? m_pModel->GetErrorRateText(i) : CString(); }
CString CFiberManagement::GetTemperatureText(int i) { return m_pModel ? m_pModel->GetTemperatureText(i) : CString(); }
HRESULT CFiberManagement::GetCounterBlock(BYTE* destination, int i) {
  return m_pModel ? m_pModel->GetCounterBlock(destination, i) : E_INVALIDARG;
}
CString CFiberManagement::GetAuxText1(int i) { return m_pModel ? m_pModel->GetAuxText1(i) : CString(); }
CString CFiberManagement::GetAuxText2(int i) { return m_pModel ? m_pModel->GetAuxText2(i) : CString(); }
CString CFiberManagement::GetAuxText3(int i) { return m_pModel ? m_pModel->GetAuxText3(i) : CString(); }
void CFiberManagement::SetAuxValue(int i, int value) {
  if (m_pModel) m_pModel->SetAuxValue(i, value);
}
CString CFiberManagement::GetVersionText(int i) { return m_pModel ? m_pModel->GetVersionText(i) : CString(); }
CString CFiberManagement::GetFpgaVersionsText(int i) {
  return m_pModel ? m_pModel->GetFpgaVersionsText(i) : CString();
}
HRESULT CFiberManagement::Upgrade(int sender, BYTE device, SProgressInfo* progress, LPCWSTR packPath, BYTE value4,
                                  BYTE targetNumber, STargetRecord* records, int count) {
  return m_pModel ? m_pModel->Upgrade(sender, device, progress, packPath, value4, targetNumber, records, count)
                  : E_FAIL;
}
void CFiberManagement::SetPortMap(const std::vector<SFiberTarget>& map) { m_PortMap = map; }
