// CFiberManagement: the fiber-transceiver facade the fiber page owns. It finds which transceiver model answers,
// creates the model object and forwards every operation to it.
#pragma once
#include "core/ProgressInfo.h"
#include "core/TargetRecord.h"
#include "mfc/CString.h"
#include "vyxdevice/DeviceRecords.h"

#include <array>
#include <memory>
#include <vector>

struct SFiberSubBoardInfo {
  BYTE slot = 0;
  BYTE major = 0, minor = 0;
  uint32_t boardValue = 0, expectedLength = 0, flash = 0;
  uint32_t status20 = 0, status21 = 0, check = 0;
};

constexpr int kFiberCounterBlockSize = 264;

struct SFiberInfo {
  CString modelName;
  BYTE model = 0;
  BYTE boardKind = 0;
  BYTE major = 0, minor = 0;
  uint32_t boardValue = 0, expectedLength = 0, flash = 0;
  uint32_t status20 = 0, status21 = 0, check = 0;
  int subBoardCount = 0;
  std::vector<SFiberSubBoardInfo> subBoards;
  std::array<BYTE, kFiberCounterBlockSize> counters{};
  uint16_t tempRaw = 0;
};

// Big-endian 32-bit value of a counter block; 0 outside it.
uint32_t FiberCounter(const BYTE* block, int offset);
// " %.2f/1000,000" of errors per million packets (0 without packets).
CString FiberErrorRateText(uint32_t packets, uint32_t errors);
// The model name of a transceiver model number 1..8; empty for any other.
const wchar_t* FiberModelName(int model);
// Whether the sending device has fiber ports (decides the query flag and link of the reads).
bool SenderPortHasFiber(int sender);

class CFiberManagement {
 public:
  CFiberManagement() = default;
  virtual ~CFiberManagement();
  CFiberManagement(const CFiberManagement&) = delete;
  CFiberManagement& operator=(const CFiberManagement&) = delete;

  // device: a transceiver address, or 0xFF for every address of the port map.
  virtual HRESULT Detect(int sender, BYTE device);
  virtual void FillFiberInfo(SFiberInfo& info, const SFiberTransceiverInfo& reply);
  virtual int GetCount();
  virtual CString GetPacketCountText(int i);
  virtual CString GetErrorCountText(int i);
  virtual CString GetErrorRateText(int i);
  virtual CString GetTemperatureText(int i);
  // Copies the 264-byte counter block of transceiver i; E_INVALIDARG for an index outside the table.
  virtual HRESULT GetCounterBlock(BYTE* destination, int i);
  virtual CString GetAuxText1(int i);
  virtual CString GetAuxText2(int i);
  virtual CString GetAuxText3(int i);
  virtual void SetAuxValue(int i, int value);
  virtual CString GetVersionText(int i);
  virtual CString GetFpgaVersionsText(int i);
  virtual HRESULT Upgrade(int sender, BYTE device, SProgressInfo* progress, LPCWSTR packPath, BYTE value4,
                          BYTE targetNumber, STargetRecord* records, int count);
  virtual void SetPortMap(const std::vector<SFiberTarget>& map);

  // The model number of the last detection (0: none answered).
  BYTE GetModel() const { return m_Model; }

 protected:
  BYTE m_Model = 0;
  std::vector<SFiberTarget> m_PortMap;

 private:
  std::unique_ptr<CFiberManagement> m_pModel;
};
