// The simulated play boxes. A USB box refreshes its record on a status query and takes a program through the
// FPGA write (category 2) or the older play-box write (category 1). A network box upgrades itself after a command:
// its chosen programs run one after the other, each for its duration on the layer's clock, and the upgrade state
// of its record follows on every command 44.
#include "vyxdevice/SimPlayBox.h"

#include "vyxdevice/SimManager.h"
#include "win32/Clock.h"

#include <algorithm>

namespace vyx::detail {

namespace {

constexpr size_t kProgressStride = SPlayBoxProgressEntry::kSize;
constexpr size_t kPackStride = SDeviceInfo::kBoxPackStride;
constexpr int kMaxProgressEntries = 64;
constexpr int kMaxPackEntries = 255;
// A program's key stays in the record this long after it ended, so that a watcher sees how it ended.
constexpr int64_t kKeyLingerMs = 100;

struct BoxState {
  std::vector<SimPlayBoxCommand> commands;
  std::vector<int> channel;
  int failTimes = 0;
  int failAfter = 0;
};

BoxState& State() {
  static BoxState s;
  return s;
}

SimLink* CurrentBoxLink(int* index = nullptr) {
  SimManager& m = SimManager::Instance();
  int link = m.CurrentLink();
  if (index) *index = link;
  SimLink* l = m.LinkAt(link);
  return l && l->playBox ? l : nullptr;
}

// The start and end of chosen program i of a running upgrade.
int64_t StartOf(const SimNetworkBox& n, size_t i) {
  int64_t t = n.startMs;
  for (size_t k = 0; k < i && k < n.chosen.size(); ++k) t += n.programs[n.chosen[k]].durationMs;
  return t;
}

// The pack's version for a program kind (FPGA: type 1; ARM: type 0).
const SimBoxPackEntry* PackEntryFor(const SimNetworkBox& n, int kind) {
  for (const SimBoxPackEntry& e : n.packEntries)
    if (e.type == (kind == 1 ? 1 : 0)) return &e;
  return nullptr;
}

// Whether the box's running upgrade has ended by `now`: every chosen program has run.
bool UpgradeEnds(const SimPlayBox& box, int64_t now) {
  return box.network && box.network->running && now >= StartOf(*box.network, box.network->chosen.size()) + kKeyLingerMs;
}

// Ends the box's upgrade when its programs have run. What they gave the box is kept only when the fleet file keeps
// it; else the box stays as it was and its FPGA programs report failure.
void EndNetworkUpgrade(SimManager& m, int link) {
  SimLink* l = m.LinkAt(link);
  if (!l || !l->playBox || !UpgradeEnds(*l->playBox, pf::NowMs())) return;
  std::optional<SimLink> before = m.Before(link);
  AdvanceNetworkBox(*l->playBox, pf::NowMs());
  m.Touch(FleetPart::PlayBox, link);
  if (m.Commit(link, std::move(before), S_OK) >= 0) return;
  l->playBox->network->running = false;
  l->playBox->network->unkept = true;
}

struct PlayBoxStatusImpl final : IPlayBoxStatus {
  HRESULT Query(int) override {
    SimManager& m = SimManager::Instance();
    int link = -1;
    SimLink* l = CurrentBoxLink(&link);
    if (!l || !l->playBox->present) return E_FAIL;
    m.RefreshLink(link);
    return S_OK;
  }
};

struct PlayBoxChannelImpl final : IPlayBoxChannel {
  HRESULT SendCommand(int, int command) override {
    SimManager& m = SimManager::Instance();
    // The monitor loops without sleeping, so time moves here as it does in IsTaskDone.
    if (pf::IsVirtualTime()) pf::AdvanceTime(m.FleetState().pollQuantumMs);
    BoxState& s = State();
    s.channel.push_back(command);
    if (s.failAfter > 0) {
      --s.failAfter;
    } else if (s.failTimes != 0) {
      if (s.failTimes > 0) --s.failTimes;
      return E_FAIL;
    }
    int link = -1;
    SimLink* l = CurrentBoxLink(&link);
    if (!l || !l->playBox->present || !l->playBox->network || (command != 44 && command != 45)) return E_FAIL;
    EndNetworkUpgrade(m, link);
    m.RefreshLink(link);
    return S_OK;
  }
};

PlayBoxStatusImpl g_status;
PlayBoxChannelImpl g_channel;

}  // namespace

IPlayBoxStatus* PlayBoxStatusObject() { return &g_status; }
IPlayBoxChannel* PlayBoxChannelObject() { return &g_channel; }

HRESULT SendPlayBoxParameters(uint16_t, SPlayBoxUpgradeCommand* c) {
  SimManager& m = SimManager::Instance();
  int link = -1;
  SimLink* l = CurrentBoxLink(&link);
  if (!c || !l || !l->playBox->present || !l->playBox->network) return E_FAIL;
  SimPlayBoxCommand record;
  record.command = c->bCommand;
  for (const SUpgradeTargetInfo* e = c->begin; e && e != c->end; ++e)
    record.entries.push_back({e->nSelected, e->nIndex, e->bKind});
  State().commands.push_back(record);
  SimNetworkBox& n = *l->playBox->network;
  EndNetworkUpgrade(m, link);
  if (c->bCommand == 2) {
    n.running = false;
    n.chosen.clear();
  } else if (n.runAfterCommand) {
    n.chosen.clear();
    for (size_t i = 0; i < n.programs.size(); ++i) {
      bool take = c->bCommand != 0;
      for (const auto& e : record.entries)
        if (e.selected && e.kind == n.programs[i].kind) take = true;
      if (take) n.chosen.push_back(static_cast<int>(i));
    }
    n.running = !n.chosen.empty();
    n.unkept = false;
    n.wholeSet = c->bCommand == 255 && n.wholeSetKey;
    n.startMs = pf::NowMs();
  }
  m.RefreshLink(link);
  return S_OK;
}

bool AdvanceNetworkBox(SimPlayBox& box, int64_t now) {
  if (!UpgradeEnds(box, now)) return false;
  SimNetworkBox& n = *box.network;
  // Every chosen program has ended: the successful ones are what the box runs now.
  for (int i : n.chosen) {
    const SimBoxProgram& p = n.programs[i];
    if (p.failStatus != 0 || p.kind != 1) continue;
    if (const SimBoxPackEntry* e = PackEntryFor(n, p.kind)) box.ver = e->ver;
  }
  n.running = false;
  return true;
}

void FillNetworkBoxInfo(const SimPlayBox& box, SDeviceInfo& r) {
  if (!box.network) return;
  const SimNetworkBox& n = *box.network;
  r.set8(SDeviceInfo::kNetworkPlayBox, 1);
  r.setText(SDeviceInfo::kBoxUploadAddress, SDeviceInfo::kBoxUploadWidth, n.uploadAddress.c_str());
  r.set8(SDeviceInfo::kBoxErrorState, static_cast<uint8_t>(n.errorState));
  int packs = std::min<int>(static_cast<int>(n.packEntries.size()), kMaxPackEntries);
  r.set8(SDeviceInfo::kBoxPackCount, static_cast<uint8_t>(packs));
  for (int i = 0; i < packs; ++i) {
    size_t at = SDeviceInfo::kBoxPackBase + kPackStride * static_cast<size_t>(i);
    r.set8(at, static_cast<uint8_t>(n.packEntries[i].type));
    r.set8(at + 2, static_cast<uint8_t>(n.packEntries[i].ver.major));
    r.set8(at + 3, static_cast<uint8_t>(n.packEntries[i].ver.minor));
  }
  r.set8(SDeviceInfo::kBoxRunning, n.running ? 1 : 0);
  int count = std::min<int>(static_cast<int>(n.chosen.size()), kMaxProgressEntries);
  r.set8(SDeviceInfo::kBoxProgressCount, static_cast<uint8_t>(count));
  int64_t now = pf::NowMs();
  int current = -1;
  for (int i = 0; i < count; ++i) {
    const SimBoxProgram& p = n.programs[n.chosen[i]];
    const int failStatus = p.failStatus ? p.failStatus : n.unkept && p.kind == 1 ? 1 : 0;
    int64_t start = StartOf(n, i), end = start + p.durationMs;
    size_t at = SDeviceInfo::kBoxProgressBase + kProgressStride * static_cast<size_t>(i);
    r.set8(at + SPlayBoxProgressEntry::kIndexLo, static_cast<uint8_t>(p.index & 0xFF));
    r.set8(at + SPlayBoxProgressEntry::kIndexHi, static_cast<uint8_t>(p.index >> 8));
    r.set8(at + SPlayBoxProgressEntry::kKind, static_cast<uint8_t>(p.kind));
    uint16_t progress = 0;
    if (now >= end) {
      progress = 10000;
      if (failStatus) r.set8(at + SPlayBoxProgressEntry::kStatus, static_cast<uint8_t>(failStatus));
    } else if (now > start) {
      progress = static_cast<uint16_t>((now - start) * 10000 / std::max<int64_t>(1, p.durationMs));
    }
    if (failStatus && now >= end) progress = 0;
    r.set16(at + SPlayBoxProgressEntry::kProgress, progress);
    if (current < 0 && now < end + kKeyLingerMs) current = i;
  }
  if (n.wholeSet) {
    r.set32(SDeviceInfo::kBoxKey, 0xFFFFFFFFu);
  } else if (count > 0) {
    const SimBoxProgram& p = n.programs[n.chosen[current < 0 ? count - 1 : current]];
    r.set8(SDeviceInfo::kBoxKey, static_cast<uint8_t>(p.index & 0xFF));
    r.set8(SDeviceInfo::kBoxKey + 1, static_cast<uint8_t>(p.index >> 8));
    r.set8(SDeviceInfo::kBoxKey + 2, static_cast<uint8_t>(p.kind));
  }
}

void FillPlayBoxLegacyInfo(const SimPlayBox& box, SLegacyDeviceInfo& r) {
  r.clear();
  r.set32(SLegacyDeviceInfo::kFpgaMajor, box.ver.major);
  r.set32(SLegacyDeviceInfo::kFpgaMinor, box.ver.minor);
  // The expected length is the u32 at 276 plus the u16 at 280.
  r.set32(SLegacyDeviceInfo::kFpgaSize1, box.expectedLength);
  r.set8(SLegacyDeviceInfo::kFpgaConfirmed, box.confirmed ? 1 : 0);
}

void ResetPlayBoxState() { State() = BoxState{}; }
std::vector<SimPlayBoxCommand>& PlayBoxCommandLog() { return State().commands; }
std::vector<int>& PlayBoxChannelLog() { return State().channel; }
void SetPlayBoxChannelFault(int times, int after) {
  State().failTimes = times;
  State().failAfter = after;
}

HRESULT SimManager::StartLegacyPlayBoxWrite(int, SPlayBoxWriteRequest* r) {
  if (JobRunning()) return SIM_E_BUSY;
  int link = CurrentLink();
  SimLink* l = LinkAt(link);
  if (!r || !l || !l->playBox || l->category != 1) return E_FAIL;
  Job job;
  job.op = SimJobOp::PlayBoxWrite;
  job.link = link;
  job.targets = {0};
  job.data = r->pData;
  job.length = r->nLength;
  job.address = l->playBox->flashRaw;  // the box writes its one program place
  l->playBox->confirmed = false;
  if (m_fleet.liveRecords) RefreshLink(link);
  return BeginJob(std::move(job), 0, l->playBox->rateBytesPerSec, 0, SimMatch{link, 0, 5, 0, -1});
}

}  // namespace vyx::detail
