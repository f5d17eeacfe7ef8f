// Control and observation of the simulated fleet for tests and demonstrations.
#include "vyxdevice/SimControl.h"

#include "vyxdevice/SimManager.h"
#include "vyxdevice/SimOtherKinds.h"
#include "vyxdevice/SimPlayBox.h"
#include "vyxdevice/SimReceivers.h"
#include "win32/FileApi.h"
#include "win32/Module.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace vyx::sim {

using detail::FaultRule;
using detail::SimManager;

namespace {
// Gives tests and demonstrations plain functions over the one SimManager: they install a fleet,
// queue fault rules, change device state and hand out what the simulator recorded. The functions
// that inject faults or alter devices call EnsureLoaded first, so the start-up fleet is in place
// before the change; the log and stored-image readers do not. After a change to fleet state, Touch
// names the part concerned so that it can reach the fleet file. The text about an unusable
// start-up file is kept here, outside the manager, and a successful install clears it.
SimManager& M() { return SimManager::Instance(); }
std::string& StartupProblem() {
  static std::string text;
  return text;
}
}  // namespace

void InstallFleet(const SimFleet& fleet) {
  StartupProblem().clear();
  M().Install(fleet);
}

bool LoadFleetFile(const std::string& path, std::string* error) {
  detail::FleetFile file;
  SimFleet fleet;
  // Load fills local objects, so a file that fails returns before the manager is touched and the
  // fleet in use stays as it was.
  if (!file.Load(path, fleet, error)) return false;
  // Handing over the parsed file together with the fleet is what allows later write-back;
  // InstallFleet passes a fleet alone.
  M().Install(std::move(fleet), std::move(file));
  // The parsed document and the fleet before were many small blocks: their pages go back to the system.
  malloc_trim(0);
  StartupProblem().clear();
  pf::RemoveStaleTemporaries(path);
  return true;
}

void LoadStartupFleet() {
  StartupProblem().clear();
  std::filesystem::path file;
  // A variable that is set but empty counts as unset, and the search goes on to devices.json
  // beside the program.
  if (const char* chosen = std::getenv(kFleetFileVariable); chosen && *chosen) {
    file = chosen;
  } else {
    std::string exe = pf::ToFsPath(pf::ModuleFileName());
    std::error_code ec;
    // With the error code passed in, a failed lookup does not throw; it counts as "no file" and
    // leads to the default fleet.
    if (exe.empty() || !std::filesystem::exists(std::filesystem::path(exe).parent_path() / "devices.json", ec)) {
      InstallFleet(DefaultFleet());
      return;
    }
    file = std::filesystem::path(exe).parent_path() / "devices.json";
  }
  std::string error;
  if (LoadFleetFile(file.string(), &error)) return;
  // A fleet file that cannot be used leaves no devices; it is never written over.
  while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
  InstallFleet(SimFleet{});
  // Must come after InstallFleet, which clears this text; set earlier, the reason would be lost.
  StartupProblem() = file.string() + ": " + error;
  std::fprintf(stderr, "%s\n", StartupProblem().c_str());
}

const std::string& StartupFleetProblem() {
  // Without this, a caller asking before anything else had used the simulator would read an empty
  // text even if the file is bad.
  M().EnsureLoaded();
  return StartupProblem();
}

const SimFleet& Fleet() {
  M().EnsureLoaded();
  return M().FleetState();
}

void RefuseLock(int times) {
  M().EnsureLoaded();
  M().LockRefusals() = times;
}

// Adds a rule behind those already queued and replaces none, so two calls with the same match
// leave two rules.
void FailJob(const SimMatch& match, HRESULT code, double atFraction, int times) {
  M().EnsureLoaded();
  FaultRule f;
  f.kind = FaultRule::Kind::Fail;
  f.match = match;
  f.code = code;
  f.atFraction = atFraction;
  f.times = times;
  M().Faults().push_back(f);
}

namespace {

// Shared by the job faults that need no fraction; code stays 0 except for a refused start, which
// passes its own.
void AddJobFault(FaultRule::Kind kind, const SimMatch& match, int times, HRESULT code = 0) {
  M().EnsureLoaded();
  FaultRule f;
  f.kind = kind;
  f.match = match;
  f.code = code;
  f.times = times;
  M().Faults().push_back(f);
}

}  // namespace

void HangJob(const SimMatch& match, int times) { AddJobFault(FaultRule::Kind::Hang, match, times); }

void RefuseStart(const SimMatch& match, HRESULT code, int times) {
  AddJobFault(FaultRule::Kind::Refuse, match, times, code);
}

void GoOfflineAtJob(const SimMatch& match, int times) { AddJobFault(FaultRule::Kind::Offline, match, times); }

void WithholdConfirm(const SimMatch& match, bool withhold) {
  M().EnsureLoaded();
  auto& faults = M().Faults();
  // The fields are compared as plain values here, so -1 equals only -1 and is no wildcard: a rule
  // set for link 0 is not lifted by a default SimMatch. Erasing before adding keeps at most one
  // such rule per match, so a single call with withhold false lifts it however often it was set.
  std::erase_if(faults, [&](const FaultRule& f) {
    return f.kind == FaultRule::Kind::Withhold && f.match.link == match.link && f.match.device == match.device &&
           f.match.table == match.table && f.match.kind == match.kind && f.match.sub == match.sub;
  });
  if (!withhold) return;
  FaultRule f;
  f.kind = FaultRule::Kind::Withhold;
  f.match = match;
  // Negative means the rule is not used up; it stays until lifted here or removed by ClearFaults.
  f.times = -1;
  faults.push_back(f);
}

void SetNextVersion(const SimMatch& match, SimVersion version) {
  M().EnsureLoaded();
  FaultRule f;
  f.kind = FaultRule::Kind::NextVersion;
  f.match = match;
  f.version = version;
  f.times = 1;
  M().Faults().push_back(f);
}

// The same index is tried against the plain and the modular devices, each with its own bounds
// check; a play box counts as device 0.
void SetOffline(int link, int device, bool offline) {
  M().EnsureLoaded();
  SimLink* l = M().LinkAt(link);
  if (!l || device < 0) return;
  if (device < static_cast<int>(l->devices.size())) l->devices[device].online = !offline;
  if (device < static_cast<int>(l->modular.size())) l->modular[device].online = !offline;
  if (l->playBox && device == 0) l->playBox->present = !offline;
  // Kept in the fleet file at its next write-back.
  M().Touch(detail::FleetPart::Device, link, device);
  M().Touch(detail::FleetPart::Modular, link, device);
  if (device == 0) M().Touch(detail::FleetPart::PlayBox, link);
}

void SetBoardConnected(int link, int device, int board, bool connected) {
  M().EnsureLoaded();
  SimLink* l = M().LinkAt(link);
  if (!l || device < 0 || device >= static_cast<int>(l->modular.size())) return;
  auto& boards = l->modular[device].boards;
  if (board >= 0 && board < static_cast<int>(boards.size())) boards[board].connected = connected;
  M().Touch(detail::FleetPart::Modular, link, device);
}

void SetTypesDiffer(int link, bool differ) {
  M().EnsureLoaded();
  if (SimLink* l = M().LinkAt(link)) l->typesDiffer = differ;
  M().Touch(detail::FleetPart::Link, link);
}

// A negative device sets every device of the link. A play box takes the rate but no setup time.
void SetRate(int link, int device, uint32_t bytesPerSec, uint32_t setupMs) {
  M().EnsureLoaded();
  SimLink* l = M().LinkAt(link);
  if (!l) return;
  for (int i = 0; i < static_cast<int>(l->devices.size()); ++i)
    if (device < 0 || device == i) {
      l->devices[i].rateBytesPerSec = bytesPerSec, l->devices[i].setupMs = setupMs;
      M().Touch(detail::FleetPart::Device, link, i);
    }
  for (int i = 0; i < static_cast<int>(l->modular.size()); ++i)
    if (device < 0 || device == i) {
      l->modular[i].rateBytesPerSec = bytesPerSec, l->modular[i].setupMs = setupMs;
      M().Touch(detail::FleetPart::Modular, link, i);
    }
  if (l->playBox) {
    l->playBox->rateBytesPerSec = bytesPerSec;
    M().Touch(detail::FleetPart::PlayBox, link);
  }
}

void PlugUsbLink(int usbIndex) {
  M().EnsureLoaded();
  M().FleetState().usbLink = usbIndex;
  // The USB choice belongs to the fleet as a whole, hence -1 in place of a link index.
  M().Touch(detail::FleetPart::Fleet, -1);
}

void RemoveWriteEngine(bool removed) {
  M().EnsureLoaded();
  M().WriteEngineRemoved() = removed;
}

// Devices set offline, disconnected boards and changed rates are fleet state, not rules, and stay
// as they are.
void ClearFaults() {
  M().EnsureLoaded();
  M().Faults().clear();
  M().LockRefusals() = 0;
  M().WriteEngineRemoved() = false;
}

// These are references to live logs: a kept reference shows later entries, but a pointer to one
// entry can dangle once the vector grows.
const std::vector<SimJobRecord>& Jobs() { return M().JobLog(); }
const std::vector<SimFollowUp>& FollowUps() { return M().FollowUpLog(); }
const std::vector<SimLegacyCommand>& LegacyCommands() { return M().LegacyCommandLog(); }
const std::vector<SimPlayBoxCommand>& PlayBoxCommands() { return detail::PlayBoxCommandLog(); }
const std::vector<int>& PlayBoxChannelCommands() { return detail::PlayBoxChannelLog(); }
void FailPlayBoxChannel(int times, int after) {
  M().EnsureLoaded();
  detail::SetPlayBoxChannelFault(times, after);
}
const std::vector<SimCardInfoRead>& CardInfoReads() { return detail::Receivers().CardInfoReads(); }
const std::vector<SimFunCardCommit>& FunCardCommits() { return detail::OtherKinds().FunCardCommits(); }
const std::vector<SimFiberCommand>& FiberCommands() { return detail::OtherKinds().FiberCommands(); }
const std::vector<SimFiberRead>& FiberReads() { return detail::OtherKinds().FiberReads(); }
SimLockStats LockStats() { return M().LockStatistics(); }
bool IsLocked() { return M().Locked(); }
bool IsJobRunning() { return M().JobRunning(); }
int64_t SimulatorMicros() { return M().SimMicros(); }

// Answers null for an unknown link, device or target. The pointer leads into the live fleet, so do
// not keep it across an install.
const SimStoredImage* StoredLegacyImage(int link, int device, SimLegacyTarget target) {
  SimLink* l = M().LinkAt(link);
  if (!l || device < 0 || device >= static_cast<int>(l->devices.size())) return nullptr;
  auto& images = l->devices[device].legacy.images;
  auto it = images.find(target);
  return it == images.end() ? nullptr : &it->second;
}

const SimStoredImage* StoredImage(int link, int device, uint32_t address, int slot) {
  SimLink* l = M().LinkAt(link);
  if (!l || device < 0) return nullptr;
  // On a play-box link the address alone selects the image; the slot is ignored.
  if (l->playBox) {
    auto it = l->playBox->images.find(address);
    return it == l->playBox->images.end() ? nullptr : &it->second;
  }
  if (l->category == 4) {
    if (device >= static_cast<int>(l->modular.size())) return nullptr;
    auto& images = l->modular[device].images;
    // The key holds the slot in its upper 32 bits and the address in the lower: slot 2 with
    // address 0x1000 gives 0x200001000. The default slot -1 becomes 0xFFFFFFFF in the upper half.
    auto it = images.find(static_cast<uint64_t>(static_cast<uint32_t>(slot)) << 32 | address);
    return it == images.end() ? nullptr : &it->second;
  }
  if (device >= static_cast<int>(l->devices.size())) return nullptr;
  auto& images = l->devices[device].images;
  auto it = images.find(address);
  return it == images.end() ? nullptr : &it->second;
}

}  // namespace vyx::sim
