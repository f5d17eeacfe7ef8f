// Internal: the simulated device manager, its per-link objects, record snapshots and the one job.
#pragma once
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/FleetFile.h"
#include "vyxdevice/SimControl.h"

#include <json/json.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vyx::detail {

class SimManager;

// Snapshots handed out to callers; refreshed in place by the re-reads, so pointers stay valid.
struct ModularBoardSnapshot {
  int boardIndex = 0;
  SModularBoardInfo info;
  std::vector<SModularProgramInfo> programs[3];  // ARM, FPGA, RK
};

struct LinkSnapshot {
  bool filled = false;  // records are filled when the link is first used after a re-read, not for every link
  std::vector<std::unique_ptr<SDeviceInfo>> info;
  std::vector<std::unique_ptr<SLegacyDeviceInfo>> legacy;
  std::vector<std::unique_ptr<SModularIdentity>> identity;
  std::vector<std::vector<ModularBoardSnapshot>> boards[7];  // [category][device]
};

struct LinkObjects;

// One device job (task 17).
struct Job {
  SimJobOp op = SimJobOp::ProgramWrite;
  int link = -1;
  std::vector<int> targets;                      // device indexes (modular: index into pairs)
  std::vector<std::pair<int, int>> pairs;        // modular (device, slot)
  const BYTE* data = nullptr;
  uint32_t length = 0;
  bool hasCrc = false;
  bool framed = false;
  bool picture = false;
  uint32_t crc = 0;
  uint32_t crcAtStart = 0;
  uint32_t address = 0;
  uint8_t boardCode = 0;
  int targetCode = 0, programKind = 0, programIndex = 0, writeKind = 1;
  std::optional<SimLegacyTarget> legacyTarget;   // older cards; none: the address names no place
  int64_t startMs = 0, endMs = 0;
  uint32_t durationMs = 0;
  bool hang = false;
  std::optional<HRESULT> preset;                 // fault or time-out decided at start
  size_t logIndex = 0;
  bool ended = false;
  HRESULT result = 0;
  // The share of the run the job's progress stands for (the library scales its progress by it).
  float progressShare = 1.0f;
  // Set by the device kinds of their own files: what completing the job does to the devices.
  std::function<HRESULT(Job&, SimLink&)> complete;
  // The fleet entries that starting or completing the job may change.
  std::vector<FleetEntry> changes;
  // The job's bytes as the devices keep them: made once, shared by every target that takes them.
  const SimStoredImage& Image(uint32_t crc) {
    if (!image) image = SimStoredImage::Of(data, length, crc);
    return *image;
  }
  std::optional<SimStoredImage> image;
};

struct FaultRule {
  enum class Kind { Fail, Hang, Withhold, NextVersion, Refuse, Offline } kind = Kind::Fail;
  SimMatch match;
  HRESULT code = 0;
  double atFraction = 1.0;
  int times = 1;
  SimVersion version;
};

class SimManager final : public IDeviceManager {
 public:
  SimManager();
  ~SimManager();

  static SimManager& Instance();

  // IDeviceManager
  bool Lock() override;
  void Unlock() override;
  HRESULT Rescan(int flags) override;
  void SetLinkType(int type) override;
  void SetDeviceFamily(int family) override;
  HRESULT SelectDevice(uint32_t ipv4) override;
  int EnumNetDevices(SNetDeviceEntry entries[64]) override;
  uint32_t GetSelectedDevice() override;
  ISenderDevice* GetSender() override;
  IDeviceList* GetLinkDeviceList() override;
  IDeviceInfoTable* GetInfoTable() override;
  IModularDeviceList* GetModularDeviceList() override;
  ILegacyTransfer* GetLegacyTransfer() override;
  ITransfer* GetTransfer() override;
  IModularTransfer* GetModularTransfer() override;
  IReceiverTransfer* GetReceiverTransfer() override;
  float GetTaskProgress(int task) override;
  bool IsTaskDone(int task) override;
  HRESULT GetTaskResult(int task) override;
  ILegacyInfoTable* GetLegacyInfoTable() override;
  IReceiverTable* GetReceiverTable() override;
  IReceiverChannel* GetModuleChannel() override;
  IPlayBoxStatus* GetPlayBoxStatus() override;
  IPlayBoxChannel* GetPlayBoxChannel() override;
  IFiberChannel* GetFiberChannel() override;
  IFiberTransfer* GetFiberTransfer() override;
  IFunctionCardTable* GetFunctionCardTable() override;
  IFunctionCardTransfer* GetFunctionCardTransfer() override;

  // Control. A fleet from a file writes accepted writes back to it; the built-in one lives in memory only.
  void Install(SimFleet fleet, FleetFile file = {});
  void EnsureLoaded();
  SimFleet& FleetState() { return m_fleet; }
  std::vector<FaultRule>& Faults() { return m_faults; }
  std::vector<SimJobRecord>& JobLog() { return m_jobs; }
  std::vector<SimFollowUp>& FollowUpLog() { return m_followUps; }
  std::vector<SimLegacyCommand>& LegacyCommandLog() { return m_legacyCommands; }
  SimLockStats& LockStatistics() { return m_lockStats; }
  bool Locked() const { return m_locked; }
  int& LockRefusals() { return m_refuseLock; }
  bool& WriteEngineRemoved() { return m_noTransfer; }
  bool JobRunning() const { return m_job && !m_job->ended; }
  int64_t& SimMicros() { return m_simMicros; }

  // Used by the per-link objects.
  int CurrentLink() const;
  SimLink* LinkAt(int link);
  // The link's records, filled now when they were not since the last re-read.
  LinkSnapshot& Snapshot(int link);
  void RefreshLink(int link);
  // A re-read of every link: the current one now, the others when they are next used.
  void RefreshAll();
  // Live state changed: persist (file fleets) and refresh when records are live. False when the fleet file
  // could not be written.
  bool Changed(int link);
  bool Persist();
  // An entry of the fleet that a change reaches: the next write-back looks at it.
  void Touch(FleetPart part, int link, int index = -1);
  // The same for the entries of a job.
  void Touch(const std::vector<FleetEntry>& entries);
  // What a change of `link` may have to be undone to (nothing for a fleet kept in memory).
  std::optional<SimLink> Before(int link);
  // Persists a change of `link`; when the fleet file cannot be written the device has not taken it: the link
  // goes back to `before` and a successful `result` becomes the write-failure code.
  HRESULT Commit(int link, std::optional<SimLink> before, HRESULT result);

  // The first live rule of this kind matching `match`; `consume` counts one use.
  const FaultRule* TakeFault(FaultRule::Kind kind, const SimMatch& match, bool consume);

  // Jobs (SimJobs.cpp).
  HRESULT StartProgramWrite(uint16_t device, SProgramWriteRequest* request);
  HRESULT StartFpgaWrite(uint16_t device, SFpgaWriteRequest* request);
  HRESULT StartModularWrite(SimJobOp op, int device, SModularWriteRequest* request);
  HRESULT ReadProgram(uint16_t device, SProgramReadRequest* request);
  // A job of a device kind with its own completion (Job::complete), started as every other job.
  HRESULT StartKindJob(Job job, uint32_t budgetMs, uint32_t rate, uint32_t setupMs, const SimMatch& match);
  // Completes the running job when its end is due by now: a job of no duration that no fault holds up ends as it
  // starts, so that callers who do not poll find it done and nothing running.
  void CompleteIfDue();
  // Older cards (SimLegacy.cpp).
  HRESULT StartLegacyWrite(SimJobOp op, BYTE index, const BYTE* data, uint32_t length, uint32_t flash, uint16_t word);
  HRESULT LegacyCommit(BYTE index, const SLegacyCommit* commit);
  HRESULT LegacyCommand(SimLegacyCommand::Kind kind, BYTE index, const void* record, const SLegacyVerify* verify);
  // Category-1 play boxes (SimPlayBox.cpp).
  HRESULT StartLegacyPlayBoxWrite(int index, SPlayBoxWriteRequest* request);

 private:
  void BuildObjects();
  float JobFraction() const;  // 0..1 of the running job
  HRESULT BeginJob(Job job, uint32_t budgetMs, uint32_t rate, uint32_t setupMs, const SimMatch& match);
  void CompleteJob();
  HRESULT CompleteSenderTarget(Job& job, SimLink& link, int device);
  HRESULT CompleteModularPair(Job& job, SimLink& link, int device, int slot);
  HRESULT CompletePlayBox(Job& job, SimLink& link);
  HRESULT CompleteLegacyTarget(Job& job, SimLink& link, int device);
  void AcceptLegacy(int link, int device, SimLegacyTarget target, SimStoredImage image);
  SimVersion NextVersion(const SimMatch& match, SimVersion old, const BYTE* data, uint32_t length, bool* changed);
  std::vector<int> TargetsOf(const SimLink& link, uint16_t device) const;

  SimFleet m_fleet;
  FleetFile m_file;
  bool m_loaded = false;
  int m_linkType = 0;
  int m_family = 1;
  uint32_t m_selected = 0;
  bool m_locked = false;
  int m_refuseLock = 0;
  bool m_noTransfer = false;
  SimLockStats m_lockStats;
  std::vector<std::unique_ptr<LinkObjects>> m_links;
  std::vector<FaultRule> m_faults;
  std::vector<SimJobRecord> m_jobs;
  std::vector<SimFollowUp> m_followUps;
  std::vector<SimLegacyCommand> m_legacyCommands;
  std::optional<Job> m_job;
  int64_t m_simMicros = 0;

  struct Engines;
  std::unique_ptr<Engines> m_engines;
};

// Dotted IPv4 text <-> network byte order value; 0 when the text is no IPv4 address.
uint32_t ParseIpv4(const std::string& text);
bool IsLoopback(uint32_t ipv4);
uint32_t Crc32Of(const BYTE* data, size_t length);
// Record builders of the snapshots.
void FillDeviceInfo(const SimSenderCard& card, SDeviceInfo& out);
void FillPlayBoxInfo(const SimPlayBox& box, SDeviceInfo& out);
void FillLegacyInfo(const SimSenderCard& card, SLegacyDeviceInfo& out);
void FillIdentity(const SimModularDevice& dev, SModularIdentity& out);
// Fleet file document <-> fleet (FleetJson.cpp). The parser's message gives line, column and reason.
bool ParseFleetDocument(const std::string& text, Json::Value& doc, std::string* error);
// The file's text of a fleet document: two-blank indentation, texts in UTF-8.
std::string FleetDocumentText(const Json::Value& doc);
bool FleetFromJson(const Json::Value& doc, SimFleet& out, std::string* error);
Json::Value FleetToJsonValue(const SimFleet& fleet);

}  // namespace vyx::detail
