// The program rows of modular processors, their choice and grouping into board jobs, and the program selection.
#pragma once
#include "mfc/CString.h"
#include "mfc/Collections.h"
#include "win32/WinTypes.h"

#include <array>
#include <cstdint>
#include <vector>

// One upgrade-this-program flag per program code (non-zero = chosen); owned by every procedure object.
struct SUpgradeSelection {
  static constexpr int kEntries = 63;
  std::array<int32_t, kEntries> flags{};

  // The entry of a program code, -1 for a code without one.
  static int EntryOfProgram(int programCode);
  bool IsChosen(int programCode) const;
};
static_assert(sizeof(SUpgradeSelection) == 252);

enum ERowState : int {
  RS_NONE = 0,
  RS_UPTODATE = 1,
  RS_WAITING = 2,
  RS_UPGRADING = 3,
  RS_ERROR = 4,
  RS_DONE = 5,
  RS_MESSAGE = 6,
};

enum EProgramClass : int {
  PC_FPGA = 0,  // FPGA-type estimate
  PC_ARM = 1,   // ARM-type estimate
  PC_OTHER = 2, // RK programs: no estimate
};

// One program of one board of a modular processor.
struct SVersionUpgradeList {
  int nTargetCode = 0;    // board code: 240 main, 241 back, 248 front, 16.. inputs, 128.. fiber/network, 160.. output
  int nSubIndex = 0;      // board word 1 (the slot)
  int nDevice = 0;        // board word 2 (the device on the link)
  int nBoardKind = 0;     // board category 1..6; 3 takes pictures and data
  int nProgramKind = 0;   // 0 ARM, 1 FPGA, 2 RK
  int nProgramIndex = 0;
  int nProgramClass = 0;  // EProgramClass
  // Further values of the device's program entry, carried to the board job.
  int nForced = 0;
  int nHardware = 0;
  int nRegionKiB = 0;
  int nRegionBytes = 0;
  uint32_t nFlashAddress = 0;
  CString strName;
  CString strCurrent;
  int nCurMajor = 0;
  int nCurMinor = 0;
  CString strPack;
  int nPackMajor = 0;
  int nPackMinor = 0;
  int bChecked = 0;
  int bAvailable = 0;
  uint8_t bFlag = 0;
  int nState = RS_NONE;
  int nValue = 0;
  CString strMessage;

  // Zeroes every number and empties the message; the names and version texts stay.
  void Reset();
  bool SameKey(const SVersionUpgradeList& o) const {
    return nTargetCode == o.nTargetCode && nProgramKind == o.nProgramKind && nProgramIndex == o.nProgramIndex;
  }
};

struct SVersionUpgradeResult {
  int nState = 0;
  int nValue = 0;
  CString strMessage;
};

// One write job of a modular procedure: the (device, slot) pairs of every row with the same key.
struct SBoardUpgradeGroup {
  struct SPair {
    int nDevice;
    int nSlot;
  };
  std::vector<SPair> pairs;
  int nTargetCode = 0;
  int nProgramKind = 0;
  int nProgramIndex = 0;
  int bForced = 0;
  uint32_t nFlashAddress = 0;
};

// A program already counted by the estimate.
struct SRecordUpgradeInfo {
  int nTargetCode;
  int nProgramKind;
  int nProgramIndex;
  bool operator==(const SRecordUpgradeInfo&) const = default;
};

// One board of a modular processor as the board list shows it.
struct SVersionInfoList {
  CString strName;
  CArray<CString> fpgaVersions;
  CArray<CString> armVersions;
  CArray<CString> armBuilds;  // "(%d)" beside each ARM version
};

using CVersionUpgradeArray = CArray<SVersionUpgradeList>;

// The rows of every FPGA, ARM and RK program of the device's boards (categories 1..6); device -1 = every device.
// Empties the list first; leaves it empty without a modular sending device.
void BuildModularProgramList(int device, CVersionUpgradeArray* list);

// Replaces the pack lookup of a modular identity's image lengths in the estimate (tests); null restores it.
using ModularImageLength = int (*)(const CString& packPath, const SVersionUpgradeList& row);
void SetModularImageLength(int identity, ModularImageLength length);
