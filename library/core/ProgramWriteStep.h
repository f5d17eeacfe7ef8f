// The common program write step: one image to one program of a sending device through the library's job.
#pragma once
#include "win32/WinTypes.h"

#include <cstdint>

struct SProgressInfo;
struct STargetRecord;

enum EWriteRequest : int {
  WR_PROGRAM48 = 0,  // SProgramWriteRequest, ITransfer::StartProgramWrite
  WR_FPGA32 = 1,     // SFpgaWriteRequest, ITransfer::StartFpgaWrite
};

enum EFinishKind : int {
  FK_NONE = 0,
  FK_FPGA = 1,
  FK_ARM = 2,
  FK_FRONTARM = 3,
  FK_PICTURE = 4,
  FK_DATA = 5,
  FK_SECONDSOC = 6,  // the Mstar program
};

// Which rates a step's budget takes.
enum EStepRates : BYTE {
  SR_FLAG = 0,    // fast rates when bFast is set
  SR_NORMAL = 1,  // the normal rates whatever bFast says
  SR_FAST = 2,    // the fast rates whatever bFast says
};

// budget (ms) = a * ceil(L / 256) + b * ceil(L / 65536) + c * count + d; fast rates replace the two rate terms.
struct SBudgetClass {
  int a, b, c, d;
};
inline constexpr SBudgetClass BUDGET_NONE{0, 0, 0, 0};
inline constexpr SBudgetClass BUDGET_MAINARM{20, 1000, 1500, 6000};
inline constexpr SBudgetClass BUDGET_FRONT50{50, 1550, 1500, 6000};
inline constexpr SBudgetClass BUDGET_FRONT150{150, 1550, 1500, 6000};
inline constexpr SBudgetClass BUDGET_FPGA{20, 1000, 0, 6000};
inline constexpr SBudgetClass BUDGET_PICTUREDATA{9, 1550, 0, 6000};

uint32_t ComputeBudgetMs(const SBudgetClass& budget, uint32_t length, int count, bool fast);

// The constants of one step, as the model tables give them.
struct SProgramWriteStep {
  int nStepCode = 0;             // EStepCode
  BOOL bFpgaTable = FALSE;       // table of the program entry: FPGA (also the length check) or ARM
  BYTE bKind = 0;                // program kind of the entry
  BYTE bSubIndex = 0;
  EWriteRequest eRequest = WR_PROGRAM48;
  BYTE bProgramCode = 1;         // offset 36 of the 48-byte request
  BYTE bLeadByte = 0;
  bool bLengthCheck = false;     // FPGA programs
  int nPreMark = -1;             // EComponentIndex set to 2 in every record before the write; -1 none
  bool bFailureMark = false;     // a failed job sets status 2 on every record
  SBudgetClass budget = BUDGET_NONE;
  int nFinishKind = FK_NONE;
  bool bFramed = false;          // image sent as u32 length, image, u32 CRC; length and budget on L + 8
  bool bWriteFastBytes = false;  // the class has a fast-mode flag: offsets 38, 39 and 44
  bool bFast = false;
  EStepRates eRates = SR_FLAG;
  bool bWholeLength = false;     // an FPGA image sent, checked and budgeted on its whole length, not rounded
  int nFinishStartCut = -1;      // the ARM finish starts at the budget less this; -1: less 1500 per target
};

// The model's FinishUpgrade, which confirms the program on the targets and sends the follow-up commands, and
// the two places where a model may change the step.
struct IUpgradeFinisher {
  virtual HRESULT FinishUpgrade(int kind, BYTE device, int programKind, int subIndex, STargetRecord* records,
                                int count, SProgressInfo* progress, int startMs, int totalMs) = 0;
  // The flash byte address of the step's program; negative when there is none. Default: the device record's
  // ARM or FPGA table.
  virtual int ProgramAddress(uint16_t device, const SProgramWriteStep& step);
  // Runs after a job that did not fail, before the step's finish; its result becomes the job's result.
  virtual HRESULT AfterJob(const SProgramWriteStep& /*step*/, uint16_t /*device*/, HRESULT hr,
                           STargetRecord* /*records*/, int /*count*/, SProgressInfo* /*progress*/,
                           uint32_t /*budgetMs*/) {
    return hr;
  }

 protected:
  ~IUpgradeFinisher() = default;
};

// Writes `image` (the pack section) as the step says; the library reads the image itself while the job runs, so it
// must stay as it is until the call returns. `count` is the caller's target count; the library gets its address. Every exit after OnStepStart goes through OnStepEnd; the device lock is held for the whole step.
HRESULT RunProgramWriteStep(const SProgramWriteStep& step, uint16_t device, const BYTE* image, uint32_t length,
                            SProgressInfo* progress, STargetRecord* records, int& count, IUpgradeFinisher* finisher);

// A picture or data block sent whole to a fixed flash address (program code 3 with the picture flag).
struct SBufferWriteStep {
  uint32_t nAddress = 0;
  uint32_t nBudgetMs = 0;
  int nFinishKind = FK_PICTURE;  // FK_PICTURE or FK_DATA; confirmed on program kind 160
  bool bWriteFastBytes = false;
  bool bFast = false;
};

// Sends `data` as it is; the step code is the one already in the context. The buffer is the caller's and must
// live until the call returns.
HRESULT RunBufferWriteStep(const SBufferWriteStep& step, uint16_t device, BYTE* data, uint32_t length,
                           SProgressInfo* progress, STargetRecord* records, int& count, IUpgradeFinisher* finisher);
