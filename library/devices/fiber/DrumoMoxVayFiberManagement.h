// CDrumoMoxVayFiberManagement: the model object of every fiber-transceiver model: detection by sender category
// and model, the transceiver table and its texts, and the FPGA upgrade of the main and slot boards.
#pragma once
#include "devices/fiber/FiberManagement.h"

struct IDeviceManager;
struct IFiberChannel;
struct IFiberTransfer;
class CDrumoMoxVayFileFwPack;

class CDrumoMoxVayFiberManagement : public CFiberManagement {
 public:
  // The link scan of models 6 and 8 ends here at the latest.
  static constexpr int kMaxLinks = 64;
  static constexpr int kLinkRetries = 10;
  static constexpr DWORD kLinkRetryMs = 10;

  explicit CDrumoMoxVayFiberManagement(BYTE model);

  HRESULT Detect(int sender, BYTE device) override;
  void FillFiberInfo(SFiberInfo& info, const SFiberTransceiverInfo& reply) override;
  int GetCount() override { return static_cast<int>(m_Infos.size()); }
  CString GetPacketCountText(int i) override;
  CString GetErrorCountText(int i) override;
  CString GetErrorRateText(int i) override;
  CString GetTemperatureText(int i) override;
  HRESULT GetCounterBlock(BYTE* destination, int i) override;
  CString GetVersionText(int i) override;
  CString GetFpgaVersionsText(int i) override;
  HRESULT Upgrade(int sender, BYTE device, SProgressInfo* progress, LPCWSTR packPath, BYTE value4,
                  BYTE targetNumber, STargetRecord* records, int count) override;
  void SetPortMap(const std::vector<SFiberTarget>& map) override { m_PortMap = map; }

  // Re-reads one transceiver into the single re-read entry.
  HRESULT RefreshOne(int sender, BYTE device, BYTE link);
  const SFiberInfo& Refreshed() const { return m_Refreshed; }
  const SFiberInfo& Info(int i) const { return m_Infos.at(static_cast<size_t>(i)); }
  BYTE GetPrePost() const { return m_PrePost; }

  // Time budget of a write of `length` bytes in ms.
  static uint32_t WriteBudgetMs(uint32_t length);

 private:
  struct SUpgradeRun;
  HRESULT DetectOverSender(IFiberChannel* channel, int sender, BYTE device);
  HRESULT DetectOverNetwork(IFiberChannel* channel, int sender, BYTE device);
  // Reads the transceiver (item 0) and its slot boards on one link into `info`.
  HRESULT ReadOne(IFiberChannel* channel, int sender, BYTE device, BYTE query, BYTE link, SFiberInfo& info);
  HRESULT ReadAndAppend(IFiberChannel* channel, int sender, BYTE device, BYTE query, BYTE link);
  HRESULT UpgradeMainFpga(SUpgradeRun& run, const CDrumoMoxVayFileFwPack& pack);
  HRESULT UpgradeSlotFpga(SUpgradeRun& run, const CDrumoMoxVayFileFwPack& pack, int slot);
  // The statuses after a write: per record the re-read check, 1 or 5.
  HRESULT VerifyRecords(SUpgradeRun& run, int slot);
  bool ValidIndex(int i) const { return i >= 0 && i < static_cast<int>(m_Infos.size()); }

  BYTE m_PrePost = 0;
  std::vector<SFiberInfo> m_Infos;
  SFiberInfo m_Refreshed;
};
