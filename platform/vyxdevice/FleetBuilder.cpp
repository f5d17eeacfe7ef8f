// Fluent construction of simulated fleets for tests and the default fleet.
#include "vyxdevice/SimFleet.h"

namespace vyx {

FleetBuilder& FleetBuilder::Options(int pollQuantumMs, uint32_t maxJobMs) {
  m_fleet.pollQuantumMs = pollQuantumMs;
  m_fleet.maxJobMs = maxJobMs;
  return *this;
}

FleetBuilder& FleetBuilder::SenderLink(int category, const std::string& address) {
  SimLink link;
  link.address = address;
  link.family = SimFamily::Sender;
  link.category = category;
  m_fleet.links.push_back(link);
  return *this;
}

FleetBuilder& FleetBuilder::ModularLink(const std::string& address) { return SenderLink(4, address); }

FleetBuilder& FleetBuilder::PlayBoxLink(const std::string& address, const std::string& model, const std::string& name) {
  SimLink link;
  link.address = address;
  link.family = SimFamily::PlayBox;
  link.category = 2;
  SimPlayBox box;
  box.model = model;
  box.name = name;
  box.ver = {1, 0, 0};
  link.playBox = box;
  m_fleet.links.push_back(link);
  return *this;
}

FleetBuilder& FleetBuilder::Sender(int modelId, uint32_t rateBytesPerSec) {
  if (m_fleet.links.empty()) SenderLink();
  SimSenderCard card;
  card.modelId = modelId;
  card.rateBytesPerSec = rateBytesPerSec;
  card.deviceText = "Sender-" + std::to_string(Link().devices.size() + 1);
  card.versionText = "Model " + std::to_string(modelId);
  Link().devices.push_back(card);
  return *this;
}

namespace {

SimProgram Entry(uint16_t kind, uint8_t sub, uint32_t size, uint32_t flashKiB, SimVersion ver, uint8_t hw) {
  SimProgram p;
  p.kind = kind;
  p.sub = sub;
  p.size = size;
  p.flashKiB = flashKiB;
  p.ver = ver;
  p.hw = hw;
  return p;
}

}  // namespace

FleetBuilder& FleetBuilder::Arm(uint16_t kind, uint8_t sub, uint32_t flashKiB, SimVersion ver, uint8_t hw) {
  Device().arm.push_back(Entry(kind, sub, 0, flashKiB, ver, hw));
  return *this;
}

FleetBuilder& FleetBuilder::Fpga(uint16_t kind, uint8_t sub, uint32_t size, uint32_t flashKiB, SimVersion ver,
                                 uint8_t hw) {
  Device().fpga.push_back(Entry(kind, sub, size, flashKiB, ver, hw));
  return *this;
}

FleetBuilder& FleetBuilder::Mstar(uint16_t kind, uint8_t sub, uint32_t size, uint32_t flashKiB, SimVersion ver) {
  Device().mstar.push_back(Entry(kind, sub, size, flashKiB, ver, SimProgram{}.hw));
  return *this;
}

FleetBuilder& FleetBuilder::Network(SimVersion ver) {
  Device().network = ver;
  return *this;
}

FleetBuilder& FleetBuilder::LegacySender(uint32_t deviceType, uint32_t rateBytesPerSec) {
  if (m_fleet.links.empty() || Link().category != 1 || Link().family != SimFamily::Sender) SenderLink(1);
  Sender(static_cast<int>(deviceType), rateBytesPerSec);
  Device().legacy.deviceType = deviceType;
  return *this;
}

FleetBuilder& FleetBuilder::LegacyVersions(SimVersion fpga, SimVersion arm, uint8_t hw) {
  Legacy().fpgaVer = fpga;
  Legacy().armVer = arm;
  Legacy().hw = hw;
  return *this;
}

FleetBuilder& FleetBuilder::LegacyFront(SimVersion ver) {
  Legacy().hasFront = true;
  Legacy().frontVer = ver;
  return *this;
}

FleetBuilder& FleetBuilder::LegacyFpga(uint32_t size, bool fixedAddress) {
  Legacy().fpgaSize = size;
  Legacy().fixedAddressFpga = fixedAddress;
  return *this;
}

FleetBuilder& FleetBuilder::Receiver(int port, uint8_t type, SimVersion ver, uint32_t sizeCode, uint32_t flashAddr,
                                     int family) {
  SimReceiverCard c;
  c.port = port;
  c.type = type;
  c.ver = ver;
  c.sizeCode = sizeCode;
  c.flashAddr = flashAddr;
  c.family = family;
  Device().receivers.push_back(c);
  return *this;
}

FleetBuilder& FleetBuilder::Modular(uint32_t modelId, const std::string& deviceText, uint32_t rateBytesPerSec) {
  if (m_fleet.links.empty() || Link().category != 4) ModularLink("127.0.0.21");
  SimModularDevice d;
  d.modelId = modelId;
  d.deviceText = deviceText.empty() ? "Proc-" + std::to_string(Link().modular.size() + 1) : deviceText;
  d.rateBytesPerSec = rateBytesPerSec;
  Link().modular.push_back(d);
  return *this;
}

FleetBuilder& FleetBuilder::Board(int category, int code, int slot) {
  SimModularBoard b;
  b.category = category;
  b.code = code;
  b.slot = slot;
  Processor().boards.push_back(b);
  return *this;
}

FleetBuilder& FleetBuilder::Program(int kind, int index, uint16_t regionKiB, uint32_t flash, SimVersion ver, int hw,
                                    uint32_t regionBytes) {
  SimModularProgram p;
  p.kind = kind;
  p.index = index;
  p.regionKiB = regionKiB;
  p.regionBytes = regionBytes;
  p.flash = flash;
  p.ver = ver;
  p.hw = hw;
  if (Processor().boards.empty()) Board(1, 240, 0);
  Processor().boards.back().programs.push_back(p);
  return *this;
}

SimLink& FleetBuilder::Link() {
  if (m_fleet.links.empty()) SenderLink();
  return m_fleet.links.back();
}

SimSenderCard& FleetBuilder::Device() {
  if (Link().devices.empty()) Sender(0);
  return Link().devices.back();
}

SimModularDevice& FleetBuilder::Processor() {
  if (Link().modular.empty()) Modular(0x20003);
  return Link().modular.back();
}

FleetBuilder& FleetBuilder::Receiver(int port, uint8_t type, uint32_t sizeCode, SimVersion ver) {
  return Receiver(port, type, ver, sizeCode);
}

SimLedModule LedModule(int connector, int index, SimVersion ver, int group, int position, bool fails) {
  SimLedModule m;
  m.connector = connector;
  m.index = index;
  m.ver = ver;
  m.group = group;
  m.position = position;
  m.fails = fails;
  return m;
}

FleetBuilder& FleetBuilder::Modules(SimModuleProgram program, std::vector<SimLedModule> modules) {
  if (Device().receivers.empty()) Receiver(0, 1, 0);
  Device().receivers.back().moduleProgram = program;
  Device().receivers.back().modules = std::move(modules);
  return *this;
}

}  // namespace vyx
