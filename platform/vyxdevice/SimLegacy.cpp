// Older (category 1) sending cards: their write jobs, the commit that accepts a written program, final and verify.
#include "vyxdevice/DeviceErrors.h"
#include "vyxdevice/SimManager.h"
#include "win32/Clock.h"

namespace vyx::detail {

namespace {

constexpr uint32_t kFixedFpgaAddress = 0x2C0000;

// The card's flash places. Address 0 is "the program's own place" (ARM and front ARM, told apart by the
// job's target word); room 0 means the card's FPGA size.
struct LegacyPlace {
  SimLegacyTarget target;
  uint32_t address;
  uint32_t room;
};
constexpr LegacyPlace kPlaces[] = {
    {SimLegacyTarget::Arm, 0, 0x80000},
    {SimLegacyTarget::FrontArm, 0, 0x80000},
    {SimLegacyTarget::Data, 0x20000, 0x70000},    // up to the picture
    {SimLegacyTarget::Picture, 0x90000, 0x10000},
    {SimLegacyTarget::Fpga, kFixedFpgaAddress, 0},
};
constexpr uint16_t kFrontWord = 0x0101;

std::optional<SimLegacyTarget> TargetOfWrite(uint32_t flash, uint16_t word) {
  if (flash == 0) return word == kFrontWord ? SimLegacyTarget::FrontArm : SimLegacyTarget::Arm;
  for (const LegacyPlace& p : kPlaces)
    if (p.address != 0 && p.address == flash) return p.target;
  return std::nullopt;
}

uint32_t RoomOf(const SimLegacyCard& card, SimLegacyTarget target) {
  for (const LegacyPlace& p : kPlaces)
    if (p.target == target) return p.room ? p.room : card.fpgaSize;
  return 0;
}

uint8_t ConfirmBit(SimLegacyTarget target) { return static_cast<uint8_t>(1u << static_cast<unsigned>(target)); }

void SetConfirmed(SimLegacyCard& card, SimLegacyTarget target, bool confirmed) {
  if (target == SimLegacyTarget::Fpga) {
    card.fpgaConfirmed = confirmed;
  } else if (confirmed) {
    card.confirmBits = static_cast<uint8_t>(card.confirmBits | ConfirmBit(target));
  } else {
    card.confirmBits = static_cast<uint8_t>(card.confirmBits & ~ConfirmBit(target));
  }
}

}  // namespace

HRESULT SimManager::StartLegacyWrite(SimJobOp op, BYTE index, const BYTE* data, uint32_t length, uint32_t flash,
                                     uint16_t word) {
  if (JobRunning()) return SIM_E_BUSY;
  int link = CurrentLink();
  SimLink* l = LinkAt(link);
  if (!l || l->category != 1 || l->playBox) return E_FAIL;
  std::vector<int> targets = TargetsOf(*l, index);
  if (targets.empty()) return E_FAIL;
  Job job;
  job.op = op;
  job.link = link;
  job.targets = targets;
  job.data = data;
  job.length = length;
  job.address = flash;
  job.legacyTarget = op == SimJobOp::LegacyWrite ? TargetOfWrite(flash, word) : SimLegacyTarget::Fpga;
  SimMatch match{link, index == 255 ? -1 : index, SIM_TABLE_LEGACY,
                 job.legacyTarget ? static_cast<int>(*job.legacyTarget) : -1, -1};
  // A write clears the confirmation of what it overwrites and drops an image still waiting for its commit.
  if (job.legacyTarget) {
    for (int t : targets) {
      SimLegacyCard& card = l->devices[t].legacy;
      card.written.erase(*job.legacyTarget);
      SetConfirmed(card, *job.legacyTarget, false);
    }
  }
  if (m_fleet.liveRecords) RefreshLink(link);
  const SimSenderCard& first = l->devices[targets[0]];
  HRESULT hr = BeginJob(std::move(job), 0, first.rateBytesPerSec, first.setupMs, match);
  m_jobs.back().targetWord = word;
  return hr;
}

HRESULT SimManager::CompleteLegacyTarget(Job& job, SimLink& l, int device) {
  if (device >= static_cast<int>(l.devices.size()) || !l.devices[device].online) return ERR_WRITE;
  SimLegacyCard& card = l.devices[device].legacy;
  if (!job.data || job.length == 0) return E_FAIL;
  uint32_t received = Crc32Of(job.data, job.length);
  // Bytes that changed while the job ran did not reach the device as the caller meant them.
  if (received != job.crcAtStart) return ERR_WRITE;
  if (!job.legacyTarget) return ERR_ERASE;
  SimLegacyTarget target = *job.legacyTarget;
  if (target == SimLegacyTarget::FrontArm && !card.hasFront) return ERR_WRITE;  // no front board answers
  if (target == SimLegacyTarget::Fpga) {
    // Address 0 is the FPGA's own place; the fixed address exists only on cards built so.
    if (job.address != 0 && !(job.address == kFixedFpgaAddress && card.fixedAddressFpga)) return ERR_ERASE;
  }
  if (job.length > RoomOf(card, target)) return E_FAIL;
  SimStoredImage image = job.Image(received);
  // StartWrite's programs wait for the commit; device and section writes are accepted at the end of the job.
  if (job.op == SimJobOp::LegacyWrite) {
    card.written[target] = SimLegacyCard::Written{std::move(image), job.address};
    return S_OK;
  }
  AcceptLegacy(job.link, device, target, std::move(image));
  return S_OK;
}

void SimManager::AcceptLegacy(int link, int device, SimLegacyTarget target, SimStoredImage image) {
  SimLegacyCard& card = m_fleet.links[link].devices[device].legacy;
  SimMatch match{link, device, SIM_TABLE_LEGACY, static_cast<int>(target), -1};
  SimVersion* version = target == SimLegacyTarget::Arm        ? &card.armVer
                        : target == SimLegacyTarget::FrontArm ? &card.frontVer
                        : target == SimLegacyTarget::Fpga     ? &card.fpgaVer
                                                              : nullptr;  // picture and data carry none
  if (version) {
    bool changed = false;
    SimVersion v = NextVersion(match, *version, image.Data(), static_cast<uint32_t>(image.Size()), &changed);
    version->major = v.major;
    version->minor = v.minor;
    if (changed) version->build = v.build;
  }
  card.images[target] = std::move(image);
  SetConfirmed(card, target, !TakeFault(FaultRule::Kind::Withhold, match, false));
}

HRESULT SimManager::LegacyCommit(BYTE index, const SLegacyCommit* c) {
  SimLegacyCommand rec;
  rec.kind = SimLegacyCommand::Kind::Commit;
  rec.link = CurrentLink();
  rec.index = index;
  rec.atMs = pf::NowMs();
  auto done = [&](HRESULT hr) {
    rec.result = hr;
    m_legacyCommands.push_back(rec);
    return hr;
  };
  if (!c) return done(E_FAIL);
  rec.target = c->bTarget;
  rec.crc = c->nCrc;
  rec.flash = c->nFlash;
  rec.length = c->nLength;
  if (JobRunning()) return done(SIM_E_BUSY);
  SimLink* l = LinkAt(rec.link);
  if (!l || l->category != 1 || l->playBox) return done(E_FAIL);
  std::vector<int> targets = TargetsOf(*l, index);
  if (targets.empty() || c->bTarget > static_cast<uint8_t>(SimLegacyTarget::Fpga)) return done(E_FAIL);
  auto target = static_cast<SimLegacyTarget>(c->bTarget);
  std::optional<SimLink> before = Before(rec.link);
  HRESULT result = S_OK;
  auto fail = [&](HRESULT hr) {
    if (result >= 0) result = hr;
  };
  for (int t : targets) {
    SimSenderCard& dev = l->devices[t];
    if (!dev.online) {
      fail(ERR_WRITE);
      continue;
    }
    auto it = dev.legacy.written.find(target);
    if (it == dev.legacy.written.end()) {
      fail(E_FAIL);  // nothing written for this target, or the job failed
      continue;
    }
    // The device takes the program only as it was written; a refused commit drops the image.
    SimLegacyCard::Written written = std::move(it->second);
    dev.legacy.written.erase(it);
    if (written.image.crc != c->nCrc) {
      fail(ERR_CRCVERIFY);
    } else if (written.image.length != c->nLength || written.flash != c->nFlash) {
      fail(E_FAIL);
    } else {
      AcceptLegacy(rec.link, t, target, std::move(written.image));
    }
    Touch(FleetPart::Device, rec.link, t);
  }
  return done(Commit(rec.link, std::move(before), result));
}

HRESULT SimManager::LegacyCommand(SimLegacyCommand::Kind kind, BYTE index, const void* record,
                                  const SLegacyVerify* verify) {
  SimLegacyCommand rec;
  rec.kind = kind;
  rec.link = CurrentLink();
  rec.index = index;
  rec.atMs = pf::NowMs();
  if (verify) {
    rec.value = verify->n64;
    rec.word = verify->nWord;
  }
  SimLink* l = LinkAt(rec.link);
  HRESULT hr = S_OK;
  if (!record || !l || l->category != 1 || l->playBox || TargetsOf(*l, index).empty()) hr = E_FAIL;
  else if (JobRunning()) hr = SIM_E_BUSY;
  rec.result = hr;
  m_legacyCommands.push_back(rec);
  return hr;
}

}  // namespace vyx::detail
