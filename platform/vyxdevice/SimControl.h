// Control and observation of the simulated fleet: installing fleets, injecting faults, reading what reached devices.
#pragma once
#include "vyxdevice/SimFleet.h"
#include "win32/WinTypes.h"

#include <string>
#include <vector>

namespace vyx {

// Which job a fault or setting applies to; -1 (or empty) fields match anything.
struct SimMatch {
  int link = -1;      // index into SimFleet::links
  int device = -1;    // device index on the link (modular: device word 2)
  int table = -1;     // 0 ARM, 1 FPGA, 2 Mstar, 3 picture/data, 4 modular, 5 play box, 6 older card
  int kind = -1;      // program kind (modular: target code; older card: SimLegacyTarget)
  int sub = -1;       // sub-index (modular: program index)
};

// Table of SimMatch for older (category 1) cards.
constexpr int SIM_TABLE_LEGACY = 6;
// Table of SimMatch for the receiving cards; its kind is the operation (device: the sending card's index, sub: the
// port). An injected failure makes the call itself fail with the code; the write, side-file and SDRAM read calls
// start jobs, which the job faults (refused start, hang, device gone, withheld confirmation) reach as well.
constexpr int SIM_TABLE_RECEIVER = 7;
enum class SimReceiverOp : int { ReadPortCards = 0, SdramWrite = 1, Broadcast = 2, Send = 3, FileSend = 4,
                                 ReadCardInfo = 5, FlashWrite = 6, SdramRead = 7, FlashRead = 8, SmallFileSend = 9,
                                 SizedFileSend = 10, Select = 11, Reset = 12 };
// Tables of SimMatch for function cards (kind: 0 FPGA, 1 ARM, 2 closing block; device: the card, -1 all) and
// fiber transceivers (kind: board kind or slot; device: the sending card).
constexpr int SIM_TABLE_FUNCARD = 8;
constexpr int SIM_TABLE_FIBER = 9;
// Table of SimMatch for the LED modules (kind: SimModuleOp; device: the sending card).
constexpr int SIM_TABLE_MODULE = 10;
enum class SimModuleOp : int { Write = 0, Prepare = 1, Send = 2, Commit = 3, List = 4 };
// A module call on the receiver channel or transfer, as it reached the library.
struct SimModuleCall {
  SimModuleOp op = SimModuleOp::Write;
  int sender = 0;
  int port = 0;
  int card = 0;          // 0xFFFF: every card
  uint32_t length = 0;   // write: the data length; prepare/send: the image length of the command
  uint32_t flash = 0;
  uint32_t crc = 0;      // write: of the data; prepare/send: the command's
  uint8_t code = 0;
  HRESULT result = 0;
};

enum class SimJobOp {
  ProgramWrite, FpgaWrite, ModularWrite, ModularForcedWrite, ModularDataWrite, PlayBoxWrite,
  LegacyWrite, LegacyDeviceWrite, LegacySectionWrite,
  FunCardFpgaWrite, FunCardArmWrite, FiberWrite, FiberWriteAlt, ModuleWrite,
  ReceiverWrite, ReceiverFileWrite, ReceiverRead
};

// One job as it reached the library.
struct SimJobRecord {
  SimJobOp op = SimJobOp::ProgramWrite;
  int link = -1;
  uint16_t device = 0;
  int table = -1;
  int kind = -1;
  int sub = -1;
  uint32_t address = 0;
  uint32_t length = 0;
  uint32_t requestCrc = 0;
  uint32_t receivedCrc = 0;
  uint32_t budgetMs = 0;
  uint8_t programCode = 0;
  uint8_t leadByte = 0;
  uint8_t framed = 0;
  uint8_t fastBytes[2] = {0, 0};  // bytes 38 and 39 of the 48-byte request
  int32_t countField = 0;         // its target count at 44
  uint16_t targetWord = 0;  // older cards' job record
  int pairCount = 0;        // modular jobs: the (device, slot) pairs of the request
  int writeKind = 0;        // modular jobs: 1 program, 2 data, 3 picture
  int64_t startMs = 0;
  int64_t endMs = 0;
  HRESULT result = 0;
  bool ended = false;
};

// A card-information read on the receiver channel, as it reached the library.
struct SimCardInfoRead {
  int sender = 0;
  int port = 0;
  uint8_t kind = 0;
  uint32_t count = 0;
};

// A command a network play box received (ITransfer::SendParameters).
struct SimPlayBoxCommand {
  struct Entry {
    int selected = 0;
    int index = 0;
    int kind = 0;
  };
  uint8_t command = 0;
  std::vector<Entry> entries;
};

// A receiver transfer or channel call as it reached the library.
struct SimReceiverCall {
  SimReceiverOp op = SimReceiverOp::ReadPortCards;
  int sender = 0;
  int port = 0;
  int card = 0;
  uint8_t kind = 0;       // commands: the card code
  uint32_t crc = 0;       // commands: the CRC; jobs: the CRC of the data
  uint32_t length = 0;    // commands: the length in the payload; jobs: the data length
  int count = 0;          // jobs: the target count
  uint32_t address = 0;   // commands: the address in the payload; jobs: the address they carry
  uint32_t budgetMs = 0;  // write jobs: their time budget
  std::vector<uint8_t> bitmap{};  // selections: the 256 bytes
  int64_t atMs = 0;
  HRESULT result = 0;
};

struct SimLockStats {
  int takes = 0;
  int refusedHeld = 0;     // Lock while already held (nested)
  int refusedInjected = 0;
  int unlocks = 0;
  int unlockWithoutLock = 0;
};

struct SimFollowUp {
  BYTE target = 0;
  uint8_t subCode = 0;
  uint32_t value = 0;
  uint32_t totalMs = 0;
  uint32_t startMs = 0;
};

// A synchronous command to an older card (ILegacyTransfer::SendCommand, SendFinalCommand, Verify).
struct SimLegacyCommand {
  enum class Kind { Commit, Final, Verify } kind = Kind::Commit;
  int link = -1;
  BYTE index = 0;
  uint8_t target = 0;     // commit
  uint32_t crc = 0;       // commit
  uint32_t flash = 0;     // commit
  uint32_t length = 0;    // commit
  uint32_t value = 0;     // verify: word at +0
  uint16_t word = 0;      // verify: word at +12
  int64_t atMs = 0;
  HRESULT result = 0;
};

// A synchronous function-card commit as it reached the library.
struct SimFunCardCommit {
  int sender = 0;
  int port = 0;
  int card = 0;   // -1 all
  uint32_t mode = 0;
  HRESULT result = 0;
};

// A fiber command (10 before, 11 after an upgrade) or a counter clear (command 0).
struct SimFiberCommand {
  int sender = 0;
  uint8_t command = 0;
  uint8_t targetNumber = 0;
  std::vector<uint32_t> addresses;
  HRESULT result = 0;
};

// A read of a fiber transceiver's record: the address asked, the item (0 the transceiver, i + 1 its sub-board i),
// the query flag and the link.
struct SimFiberRead {
  int sender = 0;
  uint8_t device = 0;
  uint32_t item = 0;
  uint8_t query = 0;
  uint8_t link = 0;
};

// Busy and time-out codes of the library's jobs.
constexpr HRESULT SIM_E_BUSY = static_cast<HRESULT>(0x800700AAu);
constexpr HRESULT SIM_E_TIMEOUT = static_cast<HRESULT>(0x800705B4u);

namespace sim {

// Replaces the fleet (kept in memory only); resets faults, statistics and the running job.
void InstallFleet(const SimFleet& fleet);
// Loads a fleet file; accepted writes are then written back to it. False (fleet unchanged) when unreadable.
bool LoadFleetFile(const std::string& path, std::string* error = nullptr);
// The fleet file named by this environment variable, else devices.json beside the program when present, else the
// default fleet. Done once on first use. A named or present file that cannot be used gives an empty fleet.
constexpr const char* kFleetFileVariable = "PANFLASH_DEVICES";
void LoadStartupFleet();
// Why the start-up fleet file could not be used ("<file>: <reason>", the parser's line and column included), or
// empty.
const std::string& StartupFleetProblem();
// The live state of the fleet (versions, names, images after writes).
const SimFleet& Fleet();

// Faults. `times` < 0 means every time.
void RefuseLock(int times = -1);
void FailJob(const SimMatch& match, HRESULT code, double atFraction = 1.0, int times = 1);
void HangJob(const SimMatch& match, int times = 1);  // progress stops; only the budget ends the job
// The start of a matching job answers `code` and nothing runs (the job is recorded as ended with that result).
void RefuseStart(const SimMatch& match, HRESULT code, int times = 1);
// The targets of a matching job go offline as it starts (the job then fails on them).
void GoOfflineAtJob(const SimMatch& match, int times = 1);
void WithholdConfirm(const SimMatch& match, bool withhold = true);
void SetNextVersion(const SimMatch& match, SimVersion version);
void SetOffline(int link, int device, bool offline = true);
void SetBoardConnected(int link, int device, int board, bool connected);
void SetTypesDiffer(int link, bool differ);
void RemoveWriteEngine(bool removed = true);  // GetTransfer answers null
void SetRate(int link, int device, uint32_t bytesPerSec, uint32_t setupMs = 0);
void PlugUsbLink(int usbIndex);  // which "usb" link answers in sender-card mode
void ClearFaults();
// The play-box channel's commands (44, 45) fail `times` times after `after` more have succeeded.
void FailPlayBoxChannel(int times = 1, int after = 0);

// Observation.
const std::vector<SimJobRecord>& Jobs();
const std::vector<SimFollowUp>& FollowUps();
const std::vector<SimLegacyCommand>& LegacyCommands();
// Card-information reads on the receiver channel since the fleet was installed.
const std::vector<SimCardInfoRead>& CardInfoReads();
// Commands network play boxes received since the fleet was installed, and the play-box channel's command numbers.
const std::vector<SimPlayBoxCommand>& PlayBoxCommands();
const std::vector<int>& PlayBoxChannelCommands();
// Receiver transfer and channel calls since the fleet was installed.
const std::vector<SimReceiverCall>& ReceiverCalls();
// The live receiving card `index` behind `port` of a sending device, or null.
const SimReceiverCard* ReceiverCard(int link, int device, int port, int index);
// Makes a card answer the card-information read with this state from now on (tests of mid-run changes).
SimReceiverCard* MutableReceiverCard(int link, int device, int port, int index);
SimLockStats LockStats();
bool IsLocked();
bool IsJobRunning();
// Image last stored at a flash byte address of a device (modular: pass the board slot), or null.
const SimStoredImage* StoredImage(int link, int device, uint32_t address, int slot = -1);
// Image an older card accepted for a target, or null.
const SimStoredImage* StoredLegacyImage(int link, int device, SimLegacyTarget target);
// Function-card commits, fiber commands and reads since the fleet was installed.
const std::vector<SimFunCardCommit>& FunCardCommits();
const std::vector<SimFiberCommand>& FiberCommands();
const std::vector<SimFiberRead>& FiberReads();
const std::vector<SimModuleCall>& ModuleCalls();
// Microseconds spent inside the simulator's job completion (CRC, checks, storing), summed since install.
int64_t SimulatorMicros();

}  // namespace sim
}  // namespace vyx
