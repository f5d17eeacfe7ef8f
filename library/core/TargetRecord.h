// The per-target record of one upgrade run, its statuses, and the per-device version table.
#pragma once
#include "core/Utf16Field.h"
#include "mfc/CString.h"

#include <array>
#include <cstddef>

enum ETargetStatus : uint16_t {
  TS_NOTUPGRADED = 0,
  TS_SUCCESS = 1,
  TS_WRITEFAILED = 2,
  TS_ERASEFAILED = 3,
  TS_TRANSFERFAILED = 4,
  TS_VERIFYFAILED = 5,  // also: written, not yet confirmed
  TS_NOTFOUND = 6,
  TS_UNSUPPORTED = 7,
  TS_MIXEDTYPES = 8,
  TS_NODEVICEINFO = 9,
  TS_INVALIDFILE = 10,
  TS_PARTLYFAILED = 11,
  TS_WRITTEN = 12,  // logo or data upload; counts as success
  TS_FILEDAMAGED = 13,
  TS_ADDONDONE = 14,
  TS_LOADFAILED = 15,
  TS_LOADSUCCEEDED = 16,
};

inline constexpr bool IsSuccessStatus(uint16_t status) { return status == TS_SUCCESS || status == TS_WRITTEN; }

enum EComponentIndex : int {
  CI_HDMI_ARM = 0,
  CI_HDMI_FPGA = 1,
  CI_DVI_FPGA = 2,
  CI_NETWORK = 3,
  CI_BACK_FPGA = 4,
  CI_MAIN_FPGA2 = 5,
  CI_MAIN_FPGA1 = 6,
  CI_FRONT_ARM = 7,
  CI_MAIN_ARM = 8,
  CI_COUNT = 9,
};

#pragma pack(push, 1)
struct STargetRecord {
  uint16_t index;
  uint8_t port;
  uint8_t reserved;
  uint16_t cardNumber;
  uint16_t status;
  uint16_t componentStatus[CI_COUNT];
  char16_t fromText[50];
  char16_t toText[200];
};
#pragma pack(pop)

static_assert(sizeof(STargetRecord) == 526);
static_assert(offsetof(STargetRecord, status) == 6);
static_assert(offsetof(STargetRecord, componentStatus) == 8);
static_assert(offsetof(STargetRecord, fromText) == 26);
static_assert(offsetof(STargetRecord, toText) == 126);

// Version texts of one sending device by board slot; an empty text means the board is absent.
class SVersionTable {
 public:
  static constexpr int kSlots = 66;
  CString& operator[](int i) { return m_texts.at(static_cast<size_t>(i)); }
  const CString& operator[](int i) const { return m_texts.at(static_cast<size_t>(i)); }

 private:
  std::array<CString, kSlots> m_texts;
};
