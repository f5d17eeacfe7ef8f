// The one job of the simulated library (task 17): start, progress on the layer clock, checks at completion.
#include "vyxdevice/DeviceErrors.h"
#include "vyxdevice/SimManager.h"
#include "vyxdevice/WriteRequests.h"
#include "win32/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace vyx::detail {

namespace {

// Runs one simulated write at a time against the fleet held in memory. A start call checks the
// current link, works out the targets and hands a Job to BeginJob, which settles the end time and
// any forced outcome in advance. Polling through IsTaskDone notices that the end time has passed
// and calls CompleteJob, which checks the bytes, stores them per target and commits the link. The
// caller's buffer is read at the start and again at completion, so it must stay valid until the
// job has ended.
constexpr int kTableArm = 0, kTableFpga = 1, kTableMstar = 2, kTablePicture = 3, kTableModular = 4, kTablePlayBox = 5;
// Places that no program entry needs to cover. CompleteSenderTarget accepts them for a picture
// job; other addresses without an entry end in ERR_ERASE.
constexpr uint32_t kPictureAddresses[] = {0x90000, 0x180000};
constexpr uint32_t kDataAddresses[] = {0x20000, 0x100000};

// A negative field in the rule is a wildcard, but a negative field of the job is not. A rule for
// device 2 therefore misses the start of a broadcast, whose device is -1, yet matches when that
// job completes on device 2.
bool Matches(const SimMatch& m, const SimMatch& job) {
  auto eq = [](int want, int have) { return want < 0 || want == have; };
  return eq(m.link, job.link) && eq(m.device, job.device) && eq(m.table, job.table) && eq(m.kind, job.kind) &&
         eq(m.sub, job.sub);
}

// The pointer leads into one of the card's program vectors, so it holds only while that vector
// keeps its elements. A null program means that no entry starts at the address.
struct EntryRef {
  int table = -1;
  SimProgram* program = nullptr;
};

// Entries keep their start in KiB: flashKiB 128 answers to 128 << 10 = 0x20000. Only the exact
// start matches, not an address inside a program, and ARM is searched before FPGA and Mstar.
EntryRef FindByAddress(SimSenderCard& card, uint32_t address) {
  auto scan = [&](std::vector<SimProgram>& v, int table) -> EntryRef {
    for (SimProgram& p : v)
      if ((p.flashKiB << 10) == address) return {table, &p};
    return {};
  };
  EntryRef r = scan(card.arm, kTableArm);
  if (!r.program) r = scan(card.fpga, kTableFpga);
  if (!r.program) r = scan(card.mstar, kTableMstar);
  return r;
}

bool IsFixedAddress(uint32_t address) {
  for (uint32_t a : kPictureAddresses) if (a == address) return true;
  for (uint32_t a : kDataAddresses) if (a == address) return true;
  return false;
}

// Room of a program: FPGA and Mstar entries their expected length, ARM entries up to the next program or the flash end.
uint32_t Capacity(const SimSenderCard& card, const EntryRef& e) {
  if (e.table != kTableArm && e.program->size > 0) return e.program->size;
  uint64_t start = static_cast<uint64_t>(e.program->flashKiB) << 10;
  uint64_t end = static_cast<uint64_t>(card.flashSizeKiB) << 10;
  for (const auto* v : {&card.arm, &card.fpga, &card.mstar})
    for (const SimProgram& p : *v) {
      // With programs at 0, 128 and 512 KiB in a 1024 KiB flash, the one at 128 has 384 KiB of
      // room and the one at 512 has 512 KiB.
      uint64_t a = static_cast<uint64_t>(p.flashKiB) << 10;
      if (a > start && a < end) end = a;
    }
  // A program that starts at or past the flash end has no room, so a write to it is turned down
  // for its length.
  return end > start ? static_cast<uint32_t>(std::min<uint64_t>(end - start, 0xFFFFFFFFu)) : 0;
}

}  // namespace

// Both 255 and 0xFFFF address every device. A play box link counts as a single target with index
// 0, whatever its device list holds. An index out of range gives an empty list, which the start
// methods turn into E_FAIL.
std::vector<int> SimManager::TargetsOf(const SimLink& link, uint16_t device) const {
  std::vector<int> targets;
  size_t n = link.playBox ? 1 : link.devices.size();
  if (device == 0xFFFF || device == 255) {
    for (size_t i = 0; i < n; ++i) targets.push_back(static_cast<int>(i));
  } else if (device < n) {
    targets.push_back(device);
  }
  return targets;
}

// The first matching rule wins. A positive times is a countdown, 0 is used up and a negative value
// never runs out. With consume false the rule is only looked at, so one Withhold rule can apply to
// several targets. The pointer leads into m_faults.
const FaultRule* SimManager::TakeFault(FaultRule::Kind kind, const SimMatch& match, bool consume) {
  for (FaultRule& f : m_faults) {
    if (f.kind != kind || f.times == 0 || !Matches(f.match, match)) continue;
    if (consume && f.times > 0) --f.times;
    return &f;
  }
  return nullptr;
}

// Does not test for a running job; callers must do that first, since a successful start replaces
// m_job. It leaves exactly one new record at the back of m_jobs, refused or not, which lets
// callers add their own fields there afterwards.
HRESULT SimManager::BeginJob(Job job, uint32_t budgetMs, uint32_t rate, uint32_t setupMs, const SimMatch& match) {
  job.startMs = pf::NowMs();
  // Widened to 64 bits because length times 1000 can exceed 32. 2,000,000 bytes at 500,000 bytes
  // per second take 4000 ms, and a setup of 300 ms makes 4300. A rate of 0 leaves the setup time
  // alone.
  uint64_t transfer = rate == 0 ? 0 : static_cast<uint64_t>(job.length) * 1000 / rate;
  job.durationMs = static_cast<uint32_t>(std::min<uint64_t>(setupMs + transfer, 0xFFFFFFFFu));
  uint32_t budget = budgetMs ? budgetMs : m_fleet.maxJobMs;
  auto t0 = std::chrono::steady_clock::now();
  // Kept so that completion can tell whether the caller changed the buffer in the meantime.
  job.crcAtStart = job.data ? Crc32Of(job.data, job.length) : 0;
  m_simMicros += std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  SimJobRecord rec;
  rec.op = job.op;
  rec.link = job.link;
  rec.device = static_cast<uint16_t>(match.device < 0 ? 0xFFFF : match.device);
  rec.table = match.table;
  rec.kind = match.kind;
  rec.sub = match.sub;
  rec.address = job.address;
  rec.length = job.length;
  rec.requestCrc = job.crc;
  rec.budgetMs = budgetMs;
  rec.startMs = job.startMs;
  // A refused start is recorded as a job that ended at once without running.
  if (const FaultRule* f = TakeFault(FaultRule::Kind::Refuse, match, true)) {
    // m_job is left as it was, so polls after a refused start still see the previous job.
    // Confirmations that the start method has already cleared stay cleared.
    rec.result = f->code;
    rec.ended = true;
    rec.endMs = rec.startMs;
    m_jobs.push_back(rec);
    return f->code;
  }
  // Going offline does not end the job here. It runs its time, and the completion of each such
  // target then finds it offline and returns ERR_WRITE.
  if (TakeFault(FaultRule::Kind::Offline, match, true)) {
    if (SimLink* l = LinkAt(job.link)) {
      for (int t : job.targets) {
        if (t < static_cast<int>(l->devices.size())) l->devices[t].online = false;
        if (t < static_cast<int>(l->modular.size())) l->modular[t].online = false;
      }
      for (const auto& pair : job.pairs)
        if (pair.first < static_cast<int>(l->modular.size())) l->modular[pair.first].online = false;
    }
  }
  // A preset result makes CompleteJob skip the checks and store nothing. Hang is tried before
  // Fail, so a Fail rule is not used up when both match.
  if (TakeFault(FaultRule::Kind::Hang, match, true)) {
    job.hang = true;
    job.preset = SIM_E_TIMEOUT;
    job.endMs = job.startMs + budget;
  } else if (const FaultRule* f = TakeFault(FaultRule::Kind::Fail, match, true)) {
    job.preset = f->code;
    double at = std::clamp(f->atFraction, 0.0, 1.0);
    // A 4300 ms job with atFraction 0.25 fails 1075 ms after its start.
    job.endMs = job.startMs + static_cast<int64_t>(job.durationMs * at);
  } else if (job.durationMs > budget) {
    // A 4300 ms job with a budget of 3000 ms ends at 3000 ms with a timeout and without writing.
    job.preset = SIM_E_TIMEOUT;
    job.endMs = job.startMs + budget;
  } else {
    job.endMs = job.startMs + job.durationMs;
  }
  // Taken before the push, so it is the index of the record added next; CompleteJob finds its
  // record through it.
  job.logIndex = m_jobs.size();
  m_jobs.push_back(rec);
  m_job = std::move(job);
  return S_OK;
}

void SimManager::CompleteIfDue() {
  if (JobRunning() && pf::NowMs() >= m_job->endMs) CompleteJob();
}

// Entry for jobs that are built elsewhere; such a job can bring its own complete function, which
// CompleteJob prefers to the built-in ones.
HRESULT SimManager::StartKindJob(Job job, uint32_t budgetMs, uint32_t rate, uint32_t setupMs, const SimMatch& match) {
  if (JobRunning()) return SIM_E_BUSY;
  return BeginJob(std::move(job), budgetMs, rate, setupMs, match);
}

// Fault matching, rate and setup time come from the first target, even for a broadcast. The other
// targets have their own entries looked up when confirmations are cleared and again at completion.
HRESULT SimManager::StartProgramWrite(uint16_t device, SProgramWriteRequest* r) {
  if (JobRunning()) return SIM_E_BUSY;
  int link = CurrentLink();
  SimLink* l = LinkAt(link);
  if (!r || !l || l->category != 2 || l->playBox) return E_FAIL;
  std::vector<int> targets = TargetsOf(*l, device);
  if (targets.empty()) return E_FAIL;
  Job job;
  job.op = SimJobOp::ProgramWrite;
  job.link = link;
  job.targets = targets;
  job.data = r->pData;
  job.length = r->nLength;
  job.hasCrc = true;
  job.crc = r->nCrc;
  job.framed = r->bFramed != 0;
  job.picture = r->bProgramCode == 3 && r->bPictureFlag == 1;
  job.address = r->nFlashAddress;
  SimSenderCard& first = l->devices[targets[0]];
  EntryRef e = FindByAddress(first, r->nFlashAddress);
  SimMatch match{link, device == 0xFFFF || device == 255 ? -1 : device, e.program ? e.table : kTablePicture,
                 e.program ? e.program->kind : -1, e.program ? e.program->sub : -1};
  // A write clears the confirmation of what it overwrites on every target.
  for (int t : targets) {
    SimSenderCard& card = l->devices[t];
    EntryRef te = FindByAddress(card, r->nFlashAddress);
    if (te.program) te.program->confirmed = false;
    else if (job.picture && IsFixedAddress(r->nFlashAddress)) card.pictureStored = false;
  }
  // With live records the cleared confirmation shows while the job is still running.
  if (m_fleet.liveRecords) RefreshLink(link);
  HRESULT hr = BeginJob(std::move(job), r->nBudgetMs, first.rateBytesPerSec, first.setupMs, match);
  SimJobRecord& rec = m_jobs.back();
  rec.programCode = r->bProgramCode;
  rec.leadByte = r->bLead;
  rec.framed = r->bFramed;
  rec.fastBytes[0] = r->bFast0;
  rec.fastBytes[1] = r->bFast1;
  rec.countField = r->nTargetCount;
  return hr;
}

// Serves FPGA programs of sending cards and the play box. No request CRC is set, so completion
// relies on the CRC taken at the start. The budget of 0 selects the fleet's maxJobMs.
HRESULT SimManager::StartFpgaWrite(uint16_t device, SFpgaWriteRequest* r) {
  if (JobRunning()) return SIM_E_BUSY;
  int link = CurrentLink();
  SimLink* l = LinkAt(link);
  if (!r || !l || (l->category != 2 && !l->playBox)) return E_FAIL;
  std::vector<int> targets = TargetsOf(*l, device);
  if (targets.empty()) return E_FAIL;
  Job job;
  job.op = l->playBox ? SimJobOp::PlayBoxWrite : SimJobOp::FpgaWrite;
  job.link = link;
  job.targets = targets;
  job.data = r->pData;
  job.length = r->nLength;
  job.address = r->nFlashAddress;
  job.boardCode = r->bBoardCode;
  SimMatch match{link, device == 0xFFFF || device == 255 ? -1 : device, l->playBox ? kTablePlayBox : kTableFpga,
                 r->bBoardCode, -1};
  uint32_t rate = 0, setup = 0;
  if (l->playBox) {
    l->playBox->confirmed = false;
    rate = l->playBox->rateBytesPerSec;
  } else {
    SimSenderCard& first = l->devices[targets[0]];
    rate = first.rateBytesPerSec;
    setup = first.setupMs;
    for (int t : targets) {
      EntryRef te = FindByAddress(l->devices[t], r->nFlashAddress);
      // An entry of another board code keeps its confirmation, because completion refuses that
      // write with ERR_ERASE.
      if (te.program && te.table == kTableFpga && te.program->kind == r->bBoardCode) {
        te.program->confirmed = false;
        match.sub = te.program->sub;
      }
    }
  }
  if (m_fleet.liveRecords) RefreshLink(link);
  return BeginJob(std::move(job), 0, rate, setup, match);
}

// A negative device takes every usable pair of the request, otherwise only the pairs of that
// device are kept. The pair count is checked before the loop because it bounds the reads from the
// fixed array.
HRESULT SimManager::StartModularWrite(SimJobOp op, int device, SModularWriteRequest* r) {
  if (JobRunning()) return SIM_E_BUSY;
  int link = CurrentLink();
  SimLink* l = LinkAt(link);
  if (!r || !l || l->category != 4) return E_FAIL;
  if (r->nPairCount <= 0 || r->nPairCount > SModularWriteRequest::kMaxPairs) return E_FAIL;
  Job job;
  job.op = op;
  job.link = link;
  for (int i = 0; i < r->nPairCount; ++i) {
    const auto& p = r->pairs[i];
    if (p.nDevice < 0) continue;
    if (device >= 0 && p.nDevice != device) continue;
    job.pairs.emplace_back(p.nDevice, p.nSlot);
  }
  if (job.pairs.empty()) return E_FAIL;
  job.data = r->pData;
  job.length = r->nLength > 0 ? static_cast<uint32_t>(r->nLength) : 0;
  job.writeKind = r->nWriteKind;
  job.hasCrc = r->nWriteKind == MWK_PROGRAM;
  job.crc = r->nCrc;
  job.address = r->nFlashAddress;
  job.targetCode = r->nTargetCode;
  job.programKind = r->nProgramKind;
  job.programIndex = r->nProgramIndex;
  int firstDevice = job.pairs[0].first;
  uint32_t rate = 0, setup = 0;
  // For an unknown device, rate and setup stay 0, so the job is due at once and its completion
  // reports ERR_WRITE.
  if (firstDevice < static_cast<int>(l->modular.size())) {
    rate = l->modular[firstDevice].rateBytesPerSec;
    setup = l->modular[firstDevice].setupMs;
  }
  SimMatch match{link, device, kTableModular, r->nTargetCode, r->nProgramIndex};
  HRESULT hr = BeginJob(std::move(job), 0, rate, setup, match);
  m_jobs.back().pairCount = r->nPairCount;
  m_jobs.back().writeKind = r->nWriteKind;
  return hr;
}

// Answers at once, without a job. A broadcast index reads device 0, and the program read is the
// first FPGA entry of kind 0. Images are keyed by byte address, the same key a completed write
// uses.
HRESULT SimManager::ReadProgram(uint16_t device, SProgramReadRequest* r) {
  int link = CurrentLink();
  SimLink* l = LinkAt(link);
  if (!r || !r->pBuffer || !l || l->category != 2 || l->playBox) return E_FAIL;
  uint16_t d = device == 0xFFFF || device == 255 ? 0 : device;
  if (d >= l->devices.size() || !l->devices[d].online) return E_FAIL;
  SimSenderCard& card = l->devices[d];
  auto it = std::find_if(card.fpga.begin(), card.fpga.end(), [](const SimProgram& p) { return p.kind == 0; });
  if (it == card.fpga.end()) return E_FAIL;
  // Unwritten flash reads as erased.
  std::memset(r->pBuffer, 0xFF, r->nLength);
  auto img = card.images.find(it->flashKiB << 10);
  if (img != card.images.end() && img->second.Size() > 0)
    std::memcpy(r->pBuffer, img->second.Data(), std::min<size_t>(r->nLength, img->second.Size()));
  return S_OK;
}

// Sources in order of precedence: an injected version, a tag found in the data, then the minor
// bump if the fleet asks for it. With none of them the old version is returned and changed is
// false.
SimVersion SimManager::NextVersion(const SimMatch& match, SimVersion old, const BYTE* data, uint32_t length,
                                   bool* changed) {
  *changed = true;
  if (const FaultRule* f = TakeFault(FaultRule::Kind::NextVersion, match, true)) return f->version;
  if (auto tag = FindVersionTag(data, length)) return *tag;
  if (m_fleet.untaggedBumpMinor) return SimVersion{old.major, static_cast<uint8_t>(old.minor + 1), old.build};
  *changed = false;
  return old;
}

HRESULT SimManager::CompleteSenderTarget(Job& job, SimLink& l, int device) {
  if (device >= static_cast<int>(l.devices.size()) || !l.devices[device].online) return ERR_WRITE;
  SimSenderCard& card = l.devices[device];
  if (!job.data || job.length == 0) return E_FAIL;
  uint32_t received = Crc32Of(job.data, job.length);
  // The request CRC is tested before the comparison with the start CRC, so a buffer altered during
  // the job usually reports ERR_CRCVERIFY here. In a framed job of 1008 bytes, the 1000 bytes from
  // offset 4 are summed.
  if (job.hasCrc) {
    // A framed image travels as u32 length, image, u32 CRC; its request CRC is the image's.
    uint32_t crc = job.framed && job.length >= 8 ? Crc32Of(job.data + 4, job.length - 8) : received;
    if (crc != job.crc) return ERR_CRCVERIFY;
  }
  // Bytes that changed while the job ran did not reach the device as the caller meant them.
  if (received != job.crcAtStart) return ERR_WRITE;
  EntryRef e = FindByAddress(card, job.address);
  if (job.op == SimJobOp::FpgaWrite && (!e.program || e.table != kTableFpga || e.program->kind != job.boardCode))
    return ERR_ERASE;
  SimMatch match{job.link, device, e.program ? e.table : kTablePicture, e.program ? e.program->kind : -1,
                 e.program ? e.program->sub : -1};
  if (!e.program) {
    if (!job.picture || !IsFixedAddress(job.address)) return ERR_ERASE;
    card.images[job.address] = job.Image(received);
    card.pictureStored = !TakeFault(FaultRule::Kind::Withhold, match, false);
    return S_OK;
  }
  // The whole transfer counts against the room, including the 8 frame bytes of a framed image.
  if (job.length > Capacity(card, e)) return E_FAIL;
  card.images[job.address] = job.Image(received);
  bool changed = false;
  SimVersion v = NextVersion(match, e.program->ver, job.data, job.length, &changed);
  e.program->ver.major = v.major;
  e.program->ver.minor = v.minor;
  if (changed) e.program->ver.build = v.build;
  e.program->confirmed = !TakeFault(FaultRule::Kind::Withhold, match, false);
  if (e.table != kTableArm && card.flags.fpgaReadyWait) {
    // With a delay of 0 the program is ready immediately and readyAtMs is -1, meaning nothing is
    // pending. Otherwise the time is stored for a later refresh to compare with the clock.
    e.program->fpgaReady = card.flags.readyAfterMs == 0;
    e.program->readyAtMs = e.program->fpgaReady ? -1 : pf::NowMs() + card.flags.readyAfterMs;
  }
  return S_OK;
}

HRESULT SimManager::CompleteModularPair(Job& job, SimLink& l, int device, int slot) {
  if (device < 0 || device >= static_cast<int>(l.modular.size()) || !l.modular[device].online) return ERR_WRITE;
  SimModularDevice& dev = l.modular[device];
  auto board = std::find_if(dev.boards.begin(), dev.boards.end(),
                            [&](const SimModularBoard& b) { return b.slot == slot && b.code == job.targetCode; });
  if (board == dev.boards.end() || !board->connected) return ERR_BOARDNOTCONNECTED;
  if (!job.data || job.length == 0) return E_FAIL;
  uint32_t received = Crc32Of(job.data, job.length);
  if (received != job.crcAtStart) return ERR_WRITE;
  // Slot in the upper 32 bits, address in the lower, so equal addresses on different slots keep
  // separate images. Slot 2 with 0x300000 gives 0x200300000.
  uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(slot)) << 32 | job.address;
  if (job.writeKind != 1) {
    if (job.address != 0x300000 && job.address != 0x00100000) return ERR_ERASE;
    dev.images[key] = job.Image(received);
    return S_OK;
  }
  auto prog = std::find_if(board->programs.begin(), board->programs.end(), [&](const SimModularProgram& p) {
    return p.kind == job.programKind && p.index == job.programIndex;
  });
  if (prog == board->programs.end()) return E_FAIL;
  if (job.crc != received) return ERR_CRCVERIFY;
  if (prog->flash != job.address) return ERR_ERASE;
  // A region of 64 KiB plus 512 bytes takes up to 66048 bytes; the sum is made in 64 bits so that
  // it cannot wrap.
  if (job.length > static_cast<uint64_t>(prog->regionKiB) * 1024 + prog->regionBytes) return E_FAIL;
  dev.images[key] = job.Image(received);
  bool changed = false;
  SimMatch match{job.link, device, kTableModular, job.targetCode, job.programIndex};
  SimVersion v = NextVersion(match, prog->ver, job.data, job.length, &changed);
  if (changed) prog->ver = v;
  return S_OK;
}

// The address must equal the box's flashRaw as it stands, without the KiB conversion used for
// sending cards.
HRESULT SimManager::CompletePlayBox(Job& job, SimLink& l) {
  SimPlayBox& box = *l.playBox;
  if (!box.present) return ERR_WRITE;
  if (!job.data || job.length == 0) return E_FAIL;
  uint32_t received = Crc32Of(job.data, job.length);
  if (received != job.crcAtStart) return ERR_WRITE;
  if (job.address != box.flashRaw) return ERR_ERASE;
  if (job.length > box.expectedLength) return E_FAIL;
  box.images[job.address] = job.Image(received);
  bool changed = false;
  SimMatch match{job.link, 0, kTablePlayBox, 0, -1};
  box.ver = NextVersion(match, box.ver, job.data, job.length, &changed);
  box.confirmed = !TakeFault(FaultRule::Kind::Withhold, match, false);
  return S_OK;
}

void SimManager::CompleteJob() {
  auto t0 = std::chrono::steady_clock::now();
  Job& job = *m_job;
  job.ended = true;
  SimLink* l = LinkAt(job.link);
  // The copy must be made before any target is changed, because Commit puts it back if the fleet
  // cannot be saved.
  std::optional<SimLink> before = Before(job.link);
  HRESULT result = S_OK;
  if (job.preset) {
    result = *job.preset;
  } else if (!l) {
    result = ERR_WRITE;
  } else if (job.complete) {
    result = job.complete(job, *l);
  } else if (job.op == SimJobOp::PlayBoxWrite) {
    result = CompletePlayBox(job, *l);
  } else if (job.op == SimJobOp::ProgramWrite || job.op == SimJobOp::FpgaWrite) {
    for (int t : job.targets) {
      HRESULT hr = CompleteSenderTarget(job, *l, t);
      // The first failure is kept, but the loop goes on: in a broadcast the remaining devices
      // still receive the program.
      if (hr < 0 && result >= 0) result = hr;
    }
  } else if (job.op == SimJobOp::LegacyWrite || job.op == SimJobOp::LegacyDeviceWrite ||
             job.op == SimJobOp::LegacySectionWrite) {
    for (int t : job.targets) {
      HRESULT hr = CompleteLegacyTarget(job, *l, t);
      if (hr < 0 && result >= 0) result = hr;
    }
  } else {
    for (auto [device, slot] : job.pairs) {
      HRESULT hr = CompleteModularPair(job, *l, device, slot);
      if (hr < 0 && result >= 0) result = hr;
    }
  }
  if (l) {
    // What the job reached, whatever its result (a write clears confirmations as it starts).
    if (job.op == SimJobOp::PlayBoxWrite) {
      Touch(FleetPart::PlayBox, job.link);
    } else if (!job.pairs.empty()) {
      for (const auto& pair : job.pairs) Touch(FleetPart::Modular, job.link, pair.first);
    } else {
      for (int t : job.targets) Touch(FleetPart::Device, job.link, t);
    }
    Touch(job.changes);
    // Touch comes before Commit so that the file knows which entries to write. Commit can turn a
    // success into ERR_WRITE, hence the record is filled in afterwards.
    result = Commit(job.link, std::move(before), result);
  }
  job.result = result;
  SimJobRecord& rec = m_jobs[job.logIndex];
  rec.receivedCrc = job.data ? Crc32Of(job.data, job.length) : 0;
  rec.endMs = pf::NowMs();
  rec.result = result;
  rec.ended = true;
  // What the job needed from the caller's buffer has been taken; drop the pointer and what its completion held.
  job.data = nullptr;
  job.complete = nullptr;
  m_simMicros += std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
}

float SimManager::GetTaskProgress(int task) {
  if (task != DEVICE_TASK_ID || !m_job) return 0.0f;
  return JobFraction() * m_job->progressShare;
}

// Requires m_job. It returns 1 only for an ended job: a running one stops at 0.999, a hanging one
// at 0.5.
float SimManager::JobFraction() const {
  if (m_job->ended) return 1.0f;
  int64_t now = pf::NowMs();
  if (m_job->hang) {
    float f = m_job->durationMs ? static_cast<float>(now - m_job->startMs) / m_job->durationMs : 0.5f;
    return std::min(f, 0.5f);
  }
  int64_t span = m_job->endMs - m_job->startMs;
  if (span <= 0) return 0.0f;
  // Measured against the full duration, not the planned end, so a job set to fail at 0.25 climbs
  // to about 0.25 and not to nearly 1.
  float f = static_cast<float>(now - m_job->startMs) / static_cast<float>(m_job->durationMs ? m_job->durationMs : span);
  return std::clamp(f, 0.0f, 0.999f);
}

// This poll is what finishes a job, since no thread or timer does. An unknown task or no job
// counts as done, so a waiting loop cannot get stuck on it.
bool SimManager::IsTaskDone(int task) {
  if (task != DEVICE_TASK_ID || !m_job || m_job->ended) return true;
  if (pf::NowMs() >= m_job->endMs) {
    CompleteJob();
    return true;
  }
  // Polling loops never sleep: on virtual time each unfinished poll moves the clock on.
  if (pf::IsVirtualTime()) pf::AdvanceTime(m_fleet.pollQuantumMs > 0 ? m_fleet.pollQuantumMs : 1);
  return false;
}

// Does not complete a due job itself. Until a poll has done so, the answer is SIM_E_BUSY.
HRESULT SimManager::GetTaskResult(int task) {
  if (task != DEVICE_TASK_ID) return E_INVALIDARG;
  if (!m_job) return S_OK;
  if (!m_job->ended) return SIM_E_BUSY;
  return m_job->result;
}

}  // namespace vyx::detail
