// Records of the device library: pointer-free records as fixed byte buffers, request records in field order.
#pragma once
#include "win32/CodePage.h"
#include "win32/WinTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct SProgressInfo;
struct SProgressInfoVS;
struct STargetRecord;

namespace record_detail {
// Bounds-checked little-endian access to a byte buffer; out-of-range offsets read 0 and write nothing.
inline uint32_t Get(const uint8_t* p, size_t size, size_t off, int width) {
  if (off > size || size - off < static_cast<size_t>(width)) return 0;
  uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = v << 8 | p[off + i];
  return v;
}
inline void Put(uint8_t* p, size_t size, size_t off, int width, uint32_t v) {
  if (off > size || size - off < static_cast<size_t>(width)) return;
  for (int i = 0; i < width; ++i) p[off + i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace record_detail

// A fixed-size little-endian byte record with typed accessors.
template <size_t N>
struct TByteRecord {
  static constexpr size_t kSize = N;
  std::array<uint8_t, N> bytes{};

  uint8_t u8(size_t off) const { return static_cast<uint8_t>(record_detail::Get(bytes.data(), N, off, 1)); }
  uint16_t u16(size_t off) const { return static_cast<uint16_t>(record_detail::Get(bytes.data(), N, off, 2)); }
  uint32_t u32(size_t off) const { return record_detail::Get(bytes.data(), N, off, 4); }
  uint16_t u16be(size_t off) const {
    uint16_t v = u16(off);
    return static_cast<uint16_t>(v >> 8 | v << 8);
  }
  void set8(size_t off, uint8_t v) { record_detail::Put(bytes.data(), N, off, 1, v); }
  void set16(size_t off, uint16_t v) { record_detail::Put(bytes.data(), N, off, 2, v); }
  void set32(size_t off, uint32_t v) { record_detail::Put(bytes.data(), N, off, 4, v); }
  void set16be(size_t off, uint16_t v) { set16(off, static_cast<uint16_t>(v >> 8 | v << 8)); }
  // Text in the ANSI code page (UTF-8 here), zero-padded, not terminated when it fills the field; a longer text is
  // cut before the character that does not fit.
  void setText(size_t off, size_t width, const char* text) {
    if (off > N || N - off < width) return;
    std::memset(bytes.data() + off, 0, width);
    if (text) std::memcpy(bytes.data() + off, text, pf::Utf8CutLength(text, width));
  }
  void clear() { bytes.fill(0); }
};

// One category-2 sending device or controller (also record 0 of a play box); long enough for a network box's
// 255 pack entries of 16 bytes from 18972.
struct SDeviceInfo : TByteRecord<23056> {
  static constexpr size_t kModelId = 4;           // u32
  static constexpr size_t kArmCount = 10;
  static constexpr size_t kFpgaCount = 11;
  static constexpr size_t kNetworkPresent = 12;
  static constexpr size_t kMstarCount = 13;
  static constexpr int kMaxArm = 16;
  static constexpr int kMaxFpga = 16;
  static constexpr int kMaxMstar = 16;
  static constexpr size_t kArmBase = 14, kArmStride = 16;
  static constexpr size_t kFpgaBase = 272, kFpgaStride = 20;
  static constexpr size_t kMstarBase = 656;       // FPGA layout
  // Entry field offsets relative to the entry start.
  static constexpr size_t kEntryFlags = 0, kEntryKind = 2, kEntrySub = 4, kEntryHw = 5, kEntryMajor = 6,
                          kEntryMinor = 7, kEntryBuild = 8;
  static constexpr size_t kArmFlashKiB = 14;
  static constexpr size_t kFpgaSize = 12, kFpgaFlashKiB = 16;
  static constexpr uint8_t kFlagConfirmed = 0x01, kFlagFpgaReady = 0x04;
  static constexpr size_t kNetMajor = 592, kNetMinor = 593, kNetBuild = 594;
  static constexpr size_t kNameShown = 1072, kNameSupported = 1073, kName = 1074, kNameWidth = 16;
  static constexpr size_t kPassword = 1100, kPasswordWidth = 16, kPasswordOn = 1116, kPasswordSecond = 1117;
  static constexpr size_t kBoardMask = 1120;
  static constexpr size_t kFiberBoardStart = 1272, kBoardKinds = 1275, kBoardKindCount = 44;
  static constexpr size_t kOutputCount = 1762, kOutputBase = 1785, kOutputStride = 28;
  static constexpr size_t kBoxErrorState = 17937, kBoxUploadAddress = 17938, kBoxUploadWidth = 256;
  static constexpr size_t kBoxRunning = 18194, kBoxProgressCount = 18195, kBoxKey = 18196, kBoxProgressBase = 18200;
  static constexpr size_t kBoxPackCount = 18968, kBoxPackBase = 18972, kBoxPackStride = 16;
  static constexpr size_t kFiberFlag = 20250, kPictureStored = 20257, kDpAtHdmi = 20271, kAltMainFpga2 = 20273;
  static constexpr size_t kNetworkPlayBox = 20292, kFastMode = 20301, kFpgaReadyWait = 20302;
  // A processor's output settings: device count and mode, two output sizes, two ratios (floats), two values and a
  // flag word (u32 each).
  static constexpr size_t kProcDeviceCount = 20304, kProcMode = 20308;
  static constexpr size_t kProcWidth1 = 20312, kProcHeight1 = 20316, kProcWidth2 = 20320, kProcHeight2 = 20324;
  static constexpr size_t kProcRatio1 = 20328, kProcRatio2 = 20332, kProcValue1 = 20336, kProcValue2 = 20340;
  static constexpr size_t kProcFlags = 20344;

  static constexpr size_t ArmEntry(int i) { return kArmBase + kArmStride * static_cast<size_t>(i); }
  static constexpr size_t FpgaEntry(int i) { return kFpgaBase + kFpgaStride * static_cast<size_t>(i); }
  static constexpr size_t MstarEntry(int i) { return kMstarBase + kFpgaStride * static_cast<size_t>(i); }
};
static_assert(sizeof(SDeviceInfo) == 23056);
static_assert(SDeviceInfo::kBoxPackBase + 255 * 16 <= SDeviceInfo::kSize);
static_assert(SDeviceInfo::kBoxProgressBase + 255 * 12 <= SDeviceInfo::kSize);
static_assert(SDeviceInfo::ArmEntry(0) + SDeviceInfo::kEntryKind == 16);
static_assert(SDeviceInfo::ArmEntry(0) + SDeviceInfo::kArmFlashKiB == 28);
static_assert(SDeviceInfo::FpgaEntry(0) + SDeviceInfo::kEntryKind == 274);
static_assert(SDeviceInfo::FpgaEntry(0) + SDeviceInfo::kFpgaSize == 284);
static_assert(SDeviceInfo::FpgaEntry(0) + SDeviceInfo::kFpgaFlashKiB == 288);
static_assert(SDeviceInfo::ArmEntry(SDeviceInfo::kMaxArm) <= SDeviceInfo::FpgaEntry(0));
static_assert(SDeviceInfo::FpgaEntry(SDeviceInfo::kMaxFpga) <= SDeviceInfo::kNetMajor);

// One category-1 (older) sending card or category-1 play box.
struct SLegacyDeviceInfo : TByteRecord<516> {
  static constexpr size_t kDeviceType = 8;                      // u32
  static constexpr size_t kFpgaMajor = 16, kFpgaMinor = 20;     // u32 each
  static constexpr size_t kArmMajor = 24, kArmMinor = 28;       // u32 each
  static constexpr size_t kRcvFontByte = 268;
  static constexpr size_t kFpgaSize1 = 276;                     // u32
  static constexpr size_t kFpgaSize2 = 280;                     // u16; 282 stays 0
  static constexpr size_t kFpgaConfirmed = 283;
  static constexpr size_t kRcvFlags = 292;
  static constexpr uint8_t kOwnSource = 0x04, kSdramAllowed = 0x20;  // of kRcvFlags: own video source; SDRAM path
  static constexpr size_t kConfirmBits = 300;                   // 0 ARM, 1 front ARM, 2 picture, 3 data
  static constexpr size_t kBuildHigh = 305, kBuildLow = 306, kHw = 307;
  static constexpr size_t kFrontMajor = 308, kFrontMinor = 309, kHasFront = 312;
  static constexpr size_t kPassword = 400, kPasswordWidth = 16, kPasswordOn = 416, kPasswordSecond = 417;
  static constexpr size_t kFixedAddressFpga = 512;
};
static_assert(sizeof(SLegacyDeviceInfo) == 516);
// Size part 2 is read as u16: a u32 read would take in the confirmed byte.
static_assert(SLegacyDeviceInfo::kFpgaSize2 + 3 == SLegacyDeviceInfo::kFpgaConfirmed);

// Category 4: identity of one modular processor.
struct SModularIdentity : TByteRecord<320> {
  static constexpr size_t kModelId = 0, kFiberPorts = 48, kFlag = 212;
  static constexpr size_t kPassword = 216, kPasswordWidth = 16;  // 15 characters and a NUL
  static constexpr size_t kPasswordOn = 232, kPasswordSecond = 233;
  static constexpr size_t kDeviceText = 240, kDeviceTextWidth = 64;
};
static_assert(sizeof(SModularIdentity) == 320);

// Category 4: one board of a modular processor.
struct SModularBoardInfo : TByteRecord<32> {
  static constexpr size_t kCategory = 0, kCode = 4, kSlot = 8, kDevice = 16;
  static constexpr size_t kArmCount = 20, kFpgaCount = 24, kRkCount = 28;
};
static_assert(sizeof(SModularBoardInfo) == 32);

// Category 4: one program of a board.
struct SModularProgramInfo {
  uint32_t nKind;        // 0 ARM, 1 FPGA, 2 RK
  uint32_t nIndex;
  uint32_t nForced;
  uint32_t nHardware;
  uint16_t nRegionKiB;
  uint32_t nRegionBytes;
  uint32_t nFlashAddress;
  uint8_t bMajor;
  uint8_t bMinor;
  uint16_t nBuild;
};
static_assert(sizeof(SModularProgramInfo) == 32);

// Target of the custom-name commands.
struct STargetEntry60 : TByteRecord<60> {
  static constexpr size_t kDevice = 0;
};
static_assert(sizeof(STargetEntry60) == 60);

// IDeviceManager::EnumNetDevices: 64 entries, pre-set by the caller; the library fills the address at +32.
struct SNetDeviceEntry : TByteRecord<40> {
  static constexpr size_t kKind = 20, kAddress = 32;  // IPv4 in network byte order
};
static_assert(sizeof(SNetDeviceEntry) == 40);

// Receiving-card record (IReceiverTable, card information replies).
struct SReceiverCardInfo : TByteRecord<256> {
  static constexpr size_t kPort = 4, kPortAlt = 8, kType = 16, kMajor = 20, kMinor = 24, kPlus = 36;
  static constexpr size_t kFamily1 = 45, kFamily2 = 46, kFamily3 = 47;
  static constexpr size_t kPackets = 152, kErrors = 156, kComplete = 188;
  static constexpr size_t kFontFlags = 204, kSdramPath = 206, kUpgradable = 207;
  static constexpr size_t kAddons = 216, kGrivoVer = 217, kLcdVer = 219, kArmVer = 221, kMarvaneVer = 223;
};
static_assert(sizeof(SReceiverCardInfo) == 256);

// IReceiverTransfer::ReadPortCards entry.
struct SPortCardEntry : TByteRecord<28> {
  static constexpr size_t kValid = 12, kProgramKind = 14, kSdram = 15, kBackup = 16, kBackupFlag = 18,
                          kBackupAddr = 19, kFlash = 20 /* BE /256 */, kLength = 22 /* BE /256 */, kOddQuads = 24,
                          kOddRest = 25;
};
static_assert(sizeof(SPortCardEntry) == 28);

struct SPortCardListRequest {
  uint16_t nKind;          // 0; 3 from the module page
  SPortCardEntry* pEntries;
  uint32_t nCount;         // capacity in, entries out
};

// 4112 bytes, zero-filled; with a 64-bit reply pointer the count lies at 4108.
struct SCardInfoRequest {
  uint8_t bKind;           // 1 card information refresh, 5 play-box / single-card information
  const uint8_t* pReply;   // kind 5: card information in the card-record layout
  uint8_t reserved[4092];
  uint32_t nCount;         // 1024 in, entries out
};
static_assert(sizeof(SCardInfoRequest) == 4112 && offsetof(SCardInfoRequest, nCount) == 4108);

struct SReceiverCommand {
  uint8_t bKind;           // card code
  uint32_t nValue;         // CRC-32
  uint8_t flags[4];        // not interpreted
  const uint32_t* pPayload;  // {w0, w1}
};

struct SRcvSdramWriteJob {
  SProgressInfo* pProgress; int nFlags; uint8_t bPortCount; BYTE* pData; int nLength; uint8_t bAllCards;
  uint8_t bBackupReady; int nTargetCount; int nBudgetMs; STargetRecord* pTargets;
};
struct SRcvFlashWriteJob {
  SProgressInfo* pProgress; int nFlags; uint8_t bProgramKind; uint32_t nAddress; BYTE* pData; int nLength;
  uint8_t bAllCards; int nTargetCount; int nBudgetMs; STargetRecord* pTargets;
};
struct SCardBoxWriteRequest {
  SProgressInfo* pProgress; uint32_t nReserved; uint8_t bCardCode; uint32_t nFlash; BYTE* pData; uint32_t nLength;
  uint8_t bReserved; int nOne; uint32_t nBudgetMs; STargetRecord* pTargets;
};
struct SRcvReadJob { SProgressInfo* pProgress; BYTE* pBuffer; int nLength; uint32_t nAddress; };
struct SRcvFlashReadJob { SProgressInfo* pProgress; BYTE* pBuffer; int nLength; uint32_t nAddress; uint8_t bProgramKind; };
struct SRcvFileJob { BYTE* pData; int nLength; int nCount; STargetRecord* pTargets; SProgressInfo* pProgress; };
struct SRcvSmallFileJob {
  SProgressInfo* pProgress; BYTE* pData; int nLength; uint32_t nAddress; int nStage; int nCount; STargetRecord* pTargets;
};
struct SRcvSizedFileJob { SProgressInfo* pProgress; BYTE* pData; int nLength; int nCount; STargetRecord* pTargets; int nMode; };

// LED modules behind receiving cards.
struct SModuleInfoRequest {
  uint8_t bKind;           // 1 list cards with modules, 2 commit
  void* cards[1024];
  uint32_t nCount;         // kind 1: count; kind 2: done word
};
struct SModuleEntry : TByteRecord<39> {
  static constexpr size_t kPresent = 1, kConnector = 2, kIndex = 3, kMajor = 20, kMinor = 21;
};
static_assert(sizeof(SModuleEntry) == 39);
// A card of the kind-1 module list: its modules, each counting when byte 2 is non-zero.
struct SModuleListEntry : TByteRecord<4> { static constexpr size_t kPresent = 2; };
struct SModuleCardObject { uint32_t reserved[7]; SModuleListEntry** begin; SModuleListEntry** end; };
struct SModuleCardTable { uint32_t reserved[2]; uint32_t nCard; SModuleEntry* pEntries; uint32_t nCount; };
struct SModuleResult : TByteRecord<8> { static constexpr size_t kGroup = 0, kPosition = 1, kOk1 = 3, kOk2 = 4; };
static_assert(sizeof(SModuleResult) == 8);
struct SModuleResultArray { SModuleResult** begin; SModuleResult** end; SModuleResult** capacity; };
struct SModuleResultTable { SModuleResultArray positions[8]; };
struct SModuleWriteRequest { SProgressInfo* pProgress; BYTE* pData; int nLength; uint32_t nFlash; uint8_t bCardCode; };
struct SModuleCommand { uint8_t bCardCode; uint8_t b1; uint8_t b2; uint8_t b3; const uint32_t* pPayload; uint32_t nCrc; };

// Function cards.
struct SFunctionCardInfo : TByteRecord<320> {
  static constexpr size_t kShortFpgaMajor = 5, kShortFpgaMinor = 6, kFpgaMajor = 304, kFpgaMinor = 305,
                          kArmMajor = 306, kArmMinor = 307, kParamWord = 308, kLengthUnits = 310, kTrailer = 312,
                          kParamFlag = 314, kFullRecord = 315;
};
static_assert(sizeof(SFunctionCardInfo) == 320);
struct SFunctionCardWriteRequest {
  BYTE* pData; uint32_t nLength; uint32_t nMode; uint32_t nParam0; uint32_t nParam1; uint8_t bOne;
  SProgressInfo* pProgress; float fWeight;
};

// Fiber transceivers.
struct SFiberTransceiverInfo : TByteRecord<292> {
  static constexpr size_t kBoardKind = 0, kModel = 1, kSubBoards = 2, kMajor = 5, kMinor = 6, kBoardValue = 8,
                          kExpectedLength = 12, kFlash = 16, kStatus0 = 20, kStatus1 = 21, kCheck = 22, kPrePost = 23,
                          kCounters = 24, kTemperature = 288;
};
static_assert(sizeof(SFiberTransceiverInfo) == 292);
struct SFiberReadRequest { uint32_t nItem; uint8_t bQuery; uint8_t bLink; SFiberTransceiverInfo* pReply; };
struct SFiberClearRequest { uint32_t nZero; uint8_t bOne; uint8_t bAll; };
static_assert(sizeof(SFiberClearRequest) == 8);
struct SFiberTarget { uint32_t nAddress; uint32_t nAnswered; };
static_assert(sizeof(SFiberTarget) == 8);
struct SFiberWriteJob {
  uint32_t nBoardKind; uint8_t bValue4; uint8_t bTargetNumber; uint16_t nZero; BYTE* pData; uint32_t nFlash;
  SFiberTarget* pTargets; uint32_t nCount; uint32_t nBoardValue; uint32_t nBudgetMs; STargetRecord* pRecords;
  SProgressInfo* pProgress;
};
struct SFiberCommand { uint8_t bCommand; uint8_t bValue4; uint8_t bTargetNumber; uint8_t bZero; SFiberTarget* pTargets; uint32_t nCount; };

// Play boxes.
struct SPlayBoxProgressEntry : TByteRecord<12> {
  static constexpr size_t kIndexLo = 0, kIndexHi = 1, kKind = 3, kStatus = 5, kProgress = 6;
};
static_assert(sizeof(SPlayBoxProgressEntry) == 12);
struct SUpgradeTargetInfo { int nSelected; uint16_t nIndex; uint8_t bKind; uint8_t bZero; };
static_assert(sizeof(SUpgradeTargetInfo) == 8);
struct SPlayBoxUpgradeCommand { uint8_t bCommand; SUpgradeTargetInfo* begin; SUpgradeTargetInfo* end; SUpgradeTargetInfo* capacity; };
struct SPlayBoxWriteRequest { BYTE* pData; uint32_t nLength; STargetRecord* pTargets; int nCount; uint32_t nZero; SProgressInfo* pProgress; };

// Older sending cards (category 1).
struct SLegacyJob { uint32_t nFlash; BYTE* pData; uint32_t nLength; uint16_t nTargetWord; uint8_t reserved[12]; SProgressInfo* pProgress; };
struct SLegacySectionWrite { BYTE* pData; uint32_t nLength; STargetRecord* pTargets; uint32_t nCount; uint32_t nZero; SProgressInfo* pProgress; };
struct SLegacyCommit { uint8_t bTarget; uint32_t nCrc; uint32_t nFlash; uint32_t nLength; };
static_assert(sizeof(SLegacyCommit) == 16);
struct SLegacyFinal { uint32_t n0; uint32_t n1; };
struct SLegacyVerify { uint32_t n64; uint32_t reserved[2]; uint16_t nWord; uint8_t tail[18]; };
// The three records without pointers keep their byte layout on every platform.
static_assert(sizeof(SLegacyCommit) == 16 && offsetof(SLegacyCommit, nCrc) == 4 &&
              offsetof(SLegacyCommit, nFlash) == 8 && offsetof(SLegacyCommit, nLength) == 12);
static_assert(sizeof(SLegacyFinal) == 8);
static_assert(sizeof(SLegacyVerify) == 32 && offsetof(SLegacyVerify, nWord) == 12);
