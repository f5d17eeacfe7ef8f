// Requests the sending-side write engines of the device library take: programs, FPGA images, modular rows.
#pragma once
#include "win32/WinTypes.h"

#include <cstdint>
#include <cstring>

struct SProgressInfo;
struct SProgressInfoVS;
struct STargetRecord;

// ITransfer::StartProgramWrite; zero-filled before use.
struct SProgramWriteRequest {
  uint8_t bLead;               // 1 only in a few Main-ARM steps
  SProgressInfo* pProgress;    // may be null
  BYTE* pData;                 // owned by the caller until the job has ended
  uint32_t nLength;            // FPGA images: rounded down to a multiple of 1024
  uint32_t nFlashAddress;      // byte address
  uint32_t nCrc;               // CRC-32 of the bytes written
  STargetRecord* pTargets;
  int* pTargetCount;
  uint32_t nBudgetMs;
  uint8_t bProgramCode;        // 3 with pictures and data
  uint8_t bPictureFlag;        // 1 with pictures and data
  uint8_t bFast0;
  uint8_t bFast1;
  uint8_t bFramed;             // image sent as u32 length, image, u32 CRC
  int32_t nTargetCount;        // written together with the fast bytes
};

// ITransfer::StartFpgaWrite: FPGA images in 1 KiB units; no CRC and no budget.
struct SFpgaWriteRequest {
  uint32_t nReserved;
  SProgressInfo* pProgress;
  uint8_t bBoardCode;          // the FPGA kind of the program
  BYTE* pData;
  uint32_t nLength;            // low 10 bits cleared
  uint32_t nFlashAddress;
  STargetRecord* pTargets;
  int32_t nTargetCount;
};

// SModularWriteRequest::nWriteKind, also the kind the row-keyed progress reports.
enum EModularWriteKind : int32_t {
  MWK_PROGRAM = 1,
  MWK_DATA = 2,     // data and fonts
  MWK_PICTURE = 3,
};

// IModularTransfer::Start*: one program row of a modular processor, written to up to 64 (device, slot) pairs.
struct SModularWriteRequest {
  static constexpr int kMaxPairs = 64;
  struct SPair {
    int32_t nDevice;  // board word 2
    int32_t nSlot;    // board word 1
  };
  int32_t nReserved;
  SProgressInfoVS* pProgress;
  int32_t nPairCount;
  SPair pairs[kMaxPairs];
  int32_t nTargetCode;
  int32_t nProgramKind;        // first row key
  int32_t nProgramIndex;       // second row key
  int32_t nWriteKind;          // EModularWriteKind
  uint32_t nFlashAddress;
  uint32_t nCrc;
  int32_t nLength;
  BYTE* pData;

  // A fresh request: all pairs (-1, -1), count 0, every other field 0.
  static SModularWriteRequest Fresh() {
    SModularWriteRequest r;
    std::memset(&r, 0, sizeof r);
    for (SPair& p : r.pairs) p = {-1, -1};
    return r;
  }
};

// ITransfer::ReadProgram (synchronous read-back of the main FPGA image).
struct SProgramReadRequest {
  uint8_t bReserved;
  SProgressInfo* pProgress;
  uint32_t nReserved;
  BYTE* pBuffer;
  uint32_t nLength;
};

// ITransfer::SendFollowUp: the command after a confirmed ARM or front-board write.
struct SFollowUpCommand {
  SProgressInfo* pProgress;
  uint8_t bSubCode;
  uint32_t nValue;             // 0x8004000
  uint32_t nTotalMs;
  uint32_t nStartMs;
};
