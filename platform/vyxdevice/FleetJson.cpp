// devices.json: the fleet description and the state written back after accepted writes.
#include "vyxdevice/SimManager.h"

#include <cstdio>
#include <iterator>
#include <sstream>

namespace vyx {
namespace detail {

namespace {

// Numbers may be written as JSON numbers or as "0x..." texts.
uint64_t Num(const Json::Value& v, uint64_t fallback = 0) {
  if (v.isUInt64()) return v.asUInt64();
  if (v.isInt64()) return static_cast<uint64_t>(v.asInt64());
  if (v.isDouble()) return static_cast<uint64_t>(v.asDouble());
  if (v.isBool()) return v.asBool() ? 1 : 0;
  if (v.isString()) {
    const std::string s = v.asString();
    char* end = nullptr;
    unsigned long long n = std::strtoull(s.c_str(), &end, 0);
    if (end && end != s.c_str() && *end == 0) return n;
  }
  return fallback;
}

int Int(const Json::Value& v, int fallback = 0) {
  if (v.isInt()) return v.asInt();
  return v.isNull() ? fallback : static_cast<int>(Num(v, static_cast<uint64_t>(fallback)));
}

bool Bool(const Json::Value& v, bool fallback = false) { return v.isNull() ? fallback : Num(v) != 0; }

std::string Str(const Json::Value& v, const std::string& fallback = "") { return v.isString() ? v.asString() : fallback; }

// "1.02" -> 1, 2; the build comes from its own field.
SimVersion Ver(const Json::Value& v, const Json::Value& build = Json::Value()) {
  SimVersion out;
  if (v.isString()) {
    unsigned major = 0, minor = 0;
    if (std::sscanf(v.asString().c_str(), "%u.%u", &major, &minor) >= 1) {
      out.major = static_cast<uint8_t>(major);
      out.minor = static_cast<uint8_t>(minor);
    }
  }
  out.build = static_cast<uint16_t>(Num(build));
  return out;
}

std::string VerText(SimVersion v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u.%02u", v.major, v.minor);
  return buf;
}

std::string Hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return buf;
}

SimProgram ProgramFrom(const Json::Value& j) {
  SimProgram p;
  p.kind = static_cast<uint16_t>(Num(j["kind"]));
  p.sub = static_cast<uint8_t>(Num(j["sub"]));
  p.hw = static_cast<uint8_t>(Num(j["hw"], 1));
  p.ver = Ver(j["ver"], j["build"]);
  p.size = static_cast<uint32_t>(Num(j["size"]));
  p.flashKiB = static_cast<uint32_t>(Num(j["flashKiB"]));
  p.confirmed = Bool(j["confirmed"], true);
  return p;
}

Json::Value ProgramTo(const SimProgram& p, bool fpga) {
  Json::Value j;
  j["kind"] = p.kind;
  j["sub"] = p.sub;
  j["hw"] = p.hw;
  j["ver"] = VerText(p.ver);
  j["build"] = p.ver.build;
  if (fpga) j["size"] = p.size;
  j["flashKiB"] = p.flashKiB;
  j["confirmed"] = p.confirmed;
  return j;
}

SimPassword PasswordFrom(const Json::Value& j) {
  SimPassword p;
  if (j.isString()) {
    p.text = j.asString();
    return p;
  }
  p.on = Bool(j["on"]);
  p.second = Bool(j["second"]);
  p.text = Str(j["text"]);
  return p;
}

Json::Value PasswordTo(const SimPassword& p) {
  Json::Value j;
  j["on"] = p.on;
  j["second"] = p.second;
  j["text"] = p.text;
  return j;
}

template <typename Key>
Json::Value ImagesTo(const std::map<Key, SimStoredImage>& images, bool withSlot) {
  Json::Value a(Json::arrayValue);
  for (const auto& [key, img] : images) {
    Json::Value j;
    if (withSlot) j["slot"] = static_cast<Json::UInt>(static_cast<uint64_t>(key) >> 32);
    j["address"] = Hex(static_cast<uint32_t>(key));
    j["crc"] = Hex(img.crc);
    j["length"] = img.length;
    a.append(j);
  }
  return a;
}

template <typename Key>
void ImagesFrom(const Json::Value& a, std::map<Key, SimStoredImage>& out, bool withSlot) {
  for (const Json::Value& j : a) {
    uint64_t key = Num(j["address"]) & 0xFFFFFFFFu;
    if (withSlot) key |= Num(j["slot"]) << 32;
    out[static_cast<Key>(key)] = SimStoredImage{static_cast<uint32_t>(Num(j["crc"])),
                                                static_cast<uint32_t>(Num(j["length"])), {}};
  }
}

constexpr const char* kLegacyTargets[] = {"ARM", "FrontARM", "Picture", "Data", "FPGA"};

Json::Value LegacyImagesTo(const std::map<SimLegacyTarget, SimStoredImage>& images) {
  Json::Value a(Json::arrayValue);
  for (const auto& [target, img] : images) {
    Json::Value j;
    j["target"] = kLegacyTargets[static_cast<size_t>(target)];
    j["crc"] = Hex(img.crc);
    j["length"] = img.length;
    a.append(j);
  }
  return a;
}

void LegacyImagesFrom(const Json::Value& a, std::map<SimLegacyTarget, SimStoredImage>& out) {
  for (const Json::Value& j : a) {
    std::string name = Str(j["target"]);
    for (size_t t = 0; t < std::size(kLegacyTargets); ++t)
      if (name == kLegacyTargets[t])
        out[static_cast<SimLegacyTarget>(t)] = SimStoredImage{static_cast<uint32_t>(Num(j["crc"])),
                                                              static_cast<uint32_t>(Num(j["length"])), {}};
  }
}

SimSenderCard CardFrom(const Json::Value& j) {
  SimSenderCard c;
  c.modelId = Int(j["modelId"]);
  c.online = Bool(j["online"], true);
  c.versionText = Str(j["versionText"]);
  c.deviceText = Str(j["deviceText"]);
  c.portCount = Int(j["portCount"], 1);
  c.rateBytesPerSec = static_cast<uint32_t>(Num(j["rateBytesPerSec"], 1048576));
  c.setupMs = static_cast<uint32_t>(Num(j["setupMs"]));
  c.flashSizeKiB = static_cast<uint32_t>(Num(j["flashSizeKiB"], 32768));
  for (const Json::Value& p : j["arm"]) c.arm.push_back(ProgramFrom(p));
  for (const Json::Value& p : j["fpga"]) c.fpga.push_back(ProgramFrom(p));
  for (const Json::Value& p : j["mstar"]) c.mstar.push_back(ProgramFrom(p));
  if (j["network"].isObject()) c.network = Ver(j["network"]["ver"], j["network"]["build"]);
  const Json::Value& f = j["flags"];
  c.flags.fast = static_cast<uint8_t>(Num(f["fast"]));
  c.flags.dpAtHdmi = static_cast<uint8_t>(Num(f["dpAtHdmi"]));
  c.flags.altMainFpga2 = static_cast<uint8_t>(Num(f["altMainFpga2"]));
  c.flags.fpgaReadyWait = static_cast<uint8_t>(Num(f["fpgaReadyWait"]));
  c.flags.readyAfterMs = static_cast<uint32_t>(Num(f["readyAfterMs"]));
  c.flags.fiber20250 = static_cast<uint8_t>(Num(f["fiber20250"]));
  c.flags.fiberBoardStart = static_cast<uint8_t>(Num(f["fiberBoardStart"]));
  for (const Json::Value& b : f["boardKinds"]) c.flags.boardKinds.push_back(static_cast<uint8_t>(Num(b)));
  c.boardMask = static_cast<uint32_t>(Num(j["boardMask"]));
  for (const Json::Value& b : j["rcvFontOutputs"]) c.rcvFontOutputs.push_back(Bool(b));
  const Json::Value& n = j["customName"];
  c.customName.supported = Bool(n["supported"], true);
  c.customName.shown = Bool(n["shown"]);
  c.customName.name = Str(n["name"]);
  c.password = PasswordFrom(j["password"]);
  for (const Json::Value& p : j["fiberPorts"])
    c.fiberPorts.emplace_back(static_cast<uint32_t>(Num(p["address"])), static_cast<uint32_t>(Num(p["answered"])));
  const Json::Value& l = j["legacy"];
  if (l.isObject()) {
    // An older card's model id is its device type; either may stand for both.
    c.legacy.deviceType = static_cast<uint32_t>(Num(l["deviceType"], c.modelId ? c.modelId : 11));
    if (j["modelId"].isNull()) c.modelId = static_cast<int>(c.legacy.deviceType);
    c.legacy.fpgaVer = Ver(l["fpgaVer"]);
    c.legacy.armVer = Ver(l["armVer"], l["build"]);
    c.legacy.hasFront = l["frontVer"].isString();
    c.legacy.frontVer = Ver(l["frontVer"]);
    c.legacy.fpgaSize = static_cast<uint32_t>(Num(l["fpgaSize"], 262144));
    c.legacy.hw = static_cast<uint8_t>(Num(l["hw"], 1));
    c.legacy.fixedAddressFpga = Bool(l["fixedAddressFpga"]);
    c.legacy.sdramAllowed = Bool(l["sdramAllowed"]);
    c.legacy.byte268 = static_cast<uint8_t>(Num(l["byte268"]));
    c.legacy.confirmBits = static_cast<uint8_t>(Num(l["confirmBits"], 0x0F));
    c.legacy.fpgaConfirmed = Bool(l["fpgaConfirmed"], true);
    LegacyImagesFrom(l["images"], c.legacy.images);
  }
  c.pictureStored = Bool(j["pictureStored"]);
  ImagesFrom(j["images"], c.images, false);
  return c;
}

Json::Value CardTo(const SimSenderCard& c) {
  Json::Value j;
  j["modelId"] = c.modelId;
  j["online"] = c.online;
  j["versionText"] = c.versionText;
  j["deviceText"] = c.deviceText;
  j["portCount"] = c.portCount;
  j["rateBytesPerSec"] = c.rateBytesPerSec;
  j["setupMs"] = c.setupMs;
  j["flashSizeKiB"] = c.flashSizeKiB;
  j["arm"] = Json::Value(Json::arrayValue);
  for (const auto& p : c.arm) j["arm"].append(ProgramTo(p, false));
  j["fpga"] = Json::Value(Json::arrayValue);
  for (const auto& p : c.fpga) j["fpga"].append(ProgramTo(p, true));
  j["mstar"] = Json::Value(Json::arrayValue);
  for (const auto& p : c.mstar) j["mstar"].append(ProgramTo(p, true));
  if (c.network) {
    j["network"]["ver"] = VerText(*c.network);
    j["network"]["build"] = c.network->build;
  }
  Json::Value& f = j["flags"];
  f["fast"] = c.flags.fast;
  f["dpAtHdmi"] = c.flags.dpAtHdmi;
  f["altMainFpga2"] = c.flags.altMainFpga2;
  f["fpgaReadyWait"] = c.flags.fpgaReadyWait;
  f["readyAfterMs"] = c.flags.readyAfterMs;
  f["fiber20250"] = c.flags.fiber20250;
  f["fiberBoardStart"] = c.flags.fiberBoardStart;
  f["boardKinds"] = Json::Value(Json::arrayValue);
  for (uint8_t b : c.flags.boardKinds) f["boardKinds"].append(b);
  j["boardMask"] = c.boardMask;
  j["rcvFontOutputs"] = Json::Value(Json::arrayValue);
  for (bool b : c.rcvFontOutputs) j["rcvFontOutputs"].append(b);
  j["customName"]["supported"] = c.customName.supported;
  j["customName"]["shown"] = c.customName.shown;
  j["customName"]["name"] = c.customName.name;
  j["password"] = PasswordTo(c.password);
  j["fiberPorts"] = Json::Value(Json::arrayValue);
  for (const auto& [address, answered] : c.fiberPorts) {
    Json::Value p;
    p["address"] = address;
    p["answered"] = answered;
    j["fiberPorts"].append(p);
  }
  Json::Value& l = j["legacy"];
  l["deviceType"] = c.legacy.deviceType;
  l["fpgaVer"] = VerText(c.legacy.fpgaVer);
  l["armVer"] = VerText(c.legacy.armVer);
  l["build"] = c.legacy.armVer.build;
  if (c.legacy.hasFront) l["frontVer"] = VerText(c.legacy.frontVer);
  l["fpgaSize"] = c.legacy.fpgaSize;
  l["hw"] = c.legacy.hw;
  l["fixedAddressFpga"] = c.legacy.fixedAddressFpga;
  l["sdramAllowed"] = c.legacy.sdramAllowed;
  l["byte268"] = c.legacy.byte268;
  l["confirmBits"] = c.legacy.confirmBits;
  l["fpgaConfirmed"] = c.legacy.fpgaConfirmed;
  l["images"] = LegacyImagesTo(c.legacy.images);
  j["pictureStored"] = c.pictureStored;
  j["images"] = ImagesTo(c.images, false);
  return j;
}

int ProgramKind(const Json::Value& v) {
  if (v.isString()) {
    std::string s = v.asString();
    if (s == "ARM") return 0;
    if (s == "FPGA") return 1;
    if (s == "RK") return 2;
  }
  return Int(v);
}

SimModularDevice ModularFrom(const Json::Value& j) {
  SimModularDevice d;
  const Json::Value& id = j["identity"];
  d.modelId = static_cast<uint32_t>(Num(id["modelId"], 0x20003));
  d.fiberPorts = static_cast<uint32_t>(Num(id["fiberPorts"]));
  d.flag212 = static_cast<uint8_t>(Num(id["flag212"]));
  d.password = PasswordFrom(id["password"]);
  d.deviceText = Str(id["deviceText"]);
  d.online = Bool(j["online"], true);
  d.rateBytesPerSec = static_cast<uint32_t>(Num(j["rateBytesPerSec"], 1048576));
  d.setupMs = static_cast<uint32_t>(Num(j["setupMs"]));
  for (const Json::Value& b : j["boards"]) {
    SimModularBoard board;
    board.category = Int(b["category"], 1);
    board.code = Int(b["code"]);
    board.slot = Int(b["slot"]);
    board.connected = Bool(b["connected"], true);
    for (const Json::Value& p : b["programs"]) {
      SimModularProgram prog;
      prog.kind = ProgramKind(p["kind"]);
      prog.index = Int(p["index"]);
      prog.forced = Int(p["forced"]);
      prog.hw = Int(p["hw"], 1);
      prog.regionKiB = static_cast<uint16_t>(Num(p["regionKiB"]));
      prog.regionBytes = static_cast<uint32_t>(Num(p["regionBytes"]));
      prog.flash = static_cast<uint32_t>(Num(p["flash"]));
      prog.ver = Ver(p["ver"], p["build"]);
      board.programs.push_back(prog);
    }
    d.boards.push_back(board);
  }
  ImagesFrom(j["images"], d.images, true);
  return d;
}

Json::Value ModularTo(const SimModularDevice& d) {
  static const char* kKinds[] = {"ARM", "FPGA", "RK"};
  Json::Value j;
  j["identity"]["modelId"] = Hex(d.modelId);
  j["identity"]["fiberPorts"] = d.fiberPorts;
  j["identity"]["flag212"] = d.flag212;
  j["identity"]["password"] = PasswordTo(d.password);
  j["identity"]["deviceText"] = d.deviceText;
  j["online"] = d.online;
  j["rateBytesPerSec"] = d.rateBytesPerSec;
  j["setupMs"] = d.setupMs;
  j["boards"] = Json::Value(Json::arrayValue);
  for (const auto& b : d.boards) {
    Json::Value board;
    board["category"] = b.category;
    board["code"] = b.code;
    board["slot"] = b.slot;
    board["connected"] = b.connected;
    board["programs"] = Json::Value(Json::arrayValue);
    for (const auto& p : b.programs) {
      Json::Value prog;
      if (p.kind >= 0 && p.kind <= 2) prog["kind"] = kKinds[p.kind];
      else prog["kind"] = p.kind;
      prog["index"] = p.index;
      prog["forced"] = p.forced;
      prog["hw"] = p.hw;
      prog["regionKiB"] = p.regionKiB;
      prog["regionBytes"] = p.regionBytes;
      prog["flash"] = Hex(p.flash);
      prog["ver"] = VerText(p.ver);
      prog["build"] = p.ver.build;
      board["programs"].append(prog);
    }
    j["boards"].append(board);
  }
  j["images"] = ImagesTo(d.images, true);
  return j;
}

}  // namespace

bool FleetFromJson(const Json::Value& doc, SimFleet& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!doc.isObject()) return fail("the fleet is not a JSON object");
  if (Int(doc["format"], 1) != 1) return fail("unknown fleet format");
  SimFleet f;
  f.pollQuantumMs = Int(doc["pollQuantumMs"], 20);
  f.maxJobMs = static_cast<uint32_t>(Num(doc["maxJobMs"], 600000));
  f.untaggedBumpMinor = Str(doc["untagged"], "keep") == "bumpMinor";
  f.liveRecords = Bool(doc["liveRecords"]);
  f.playBoxLinkAddress = Str(doc["playBoxLinkAddress"], "127.0.0.1");
  f.usbLink = Int(doc["usbLink"]);
  // The simulator only ever names loopback addresses.
  uint32_t boxIp = ParseIpv4(f.playBoxLinkAddress);
  if (!boxIp || !IsLoopback(boxIp)) return fail("playBoxLinkAddress must be a 127.0.0.0/8 address");
  for (const Json::Value& lj : doc["links"]) {
    SimLink l;
    l.address = Str(lj["address"], "usb");
    std::string family = Str(lj["family"], "sender");
    l.family = family == "playbox" ? SimFamily::PlayBox : family == "nic" ? SimFamily::Nic : SimFamily::Sender;
    if (l.address != "usb" && l.address != "nic") {
      uint32_t ip = ParseIpv4(l.address);
      if (!ip || !IsLoopback(ip)) return fail("link address " + l.address + " is not a 127.0.0.0/8 address");
    }
    l.category = Int(lj["category"], l.family == SimFamily::Nic ? 0 : 2);
    l.topologyModelId = Int(lj["topologyModelId"], -1);
    l.linkState = Int(lj["linkState"]);
    l.linkKind = Int(lj["linkKind"]);
    l.typesDiffer = Bool(lj["typesDiffer"]);
    l.portCount = Int(lj["portCount"], 1);
    for (const Json::Value& d : lj["devices"]) l.devices.push_back(CardFrom(d));
    for (const Json::Value& d : lj["modular"]) l.modular.push_back(ModularFrom(d));
    const Json::Value& b = lj["playBox"];
    if (b.isObject()) {
      SimPlayBox box;
      box.entries = Int(b["entries"], 1);
      box.present = Bool(b["present"], true);
      box.name = Str(b["name"]);
      box.model = Str(b["model"]);
      box.ver = Ver(b["ver"]);
      box.expectedLength = static_cast<uint32_t>(Num(b["expectedLength"], 1048576));
      box.flashRaw = static_cast<uint16_t>(Num(b["flashRaw"].isNull() ? b["flashKiB"] : b["flashRaw"]));
      box.confirmed = Bool(b["confirmed"], true);
      box.rateBytesPerSec = static_cast<uint32_t>(Num(b["rateBytesPerSec"], 1048576));
      ImagesFrom(b["images"], box.images, false);
      l.playBox = box;
      l.family = SimFamily::PlayBox;
    }
    f.links.push_back(std::move(l));
  }
  out = std::move(f);
  return true;
}

Json::Value FleetToJsonValue(const SimFleet& f) {
  Json::Value doc;
  doc["format"] = 1;
  doc["pollQuantumMs"] = f.pollQuantumMs;
  doc["maxJobMs"] = f.maxJobMs;
  doc["untagged"] = f.untaggedBumpMinor ? "bumpMinor" : "keep";
  doc["liveRecords"] = f.liveRecords;
  doc["playBoxLinkAddress"] = f.playBoxLinkAddress;
  doc["usbLink"] = f.usbLink;
  doc["links"] = Json::Value(Json::arrayValue);
  for (const SimLink& l : f.links) {
    Json::Value lj;
    lj["address"] = l.address;
    lj["family"] = l.family == SimFamily::PlayBox ? "playbox" : l.family == SimFamily::Nic ? "nic" : "sender";
    lj["category"] = l.category;
    lj["topologyModelId"] = l.topologyModelId;
    lj["linkState"] = l.linkState;
    lj["linkKind"] = l.linkKind;
    lj["typesDiffer"] = l.typesDiffer;
    lj["portCount"] = l.portCount;
    if (!l.devices.empty()) {
      lj["devices"] = Json::Value(Json::arrayValue);
      for (const auto& d : l.devices) lj["devices"].append(CardTo(d));
    }
    if (!l.modular.empty()) {
      lj["modular"] = Json::Value(Json::arrayValue);
      for (const auto& d : l.modular) lj["modular"].append(ModularTo(d));
    }
    if (l.playBox) {
      const SimPlayBox& b = *l.playBox;
      Json::Value& bj = lj["playBox"];
      bj["entries"] = b.entries;
      bj["present"] = b.present;
      bj["name"] = b.name;
      bj["model"] = b.model;
      bj["ver"] = VerText(b.ver);
      bj["expectedLength"] = b.expectedLength;
      bj["flashRaw"] = b.flashRaw;
      bj["confirmed"] = b.confirmed;
      bj["rateBytesPerSec"] = b.rateBytesPerSec;
      bj["images"] = ImagesTo(b.images, false);
    }
    doc["links"].append(lj);
  }
  return doc;
}

void MergeJson(Json::Value& doc, const Json::Value& state) {
  if (doc.isObject() && state.isObject()) {
    for (const std::string& key : state.getMemberNames()) MergeJson(doc[key], state[key]);
    return;
  }
  if (doc.isArray() && state.isArray()) {
    Json::ArrayIndex n = state.size();
    for (Json::ArrayIndex i = 0; i < n; ++i) {
      if (i < doc.size()) MergeJson(doc[i], state[i]);
      else doc.append(state[i]);
    }
    Json::Value removed;
    while (doc.size() > n) doc.removeIndex(doc.size() - 1, &removed);
    return;
  }
  doc = state;
}

}  // namespace detail

bool ParseFleetJson(const std::string& text, SimFleet& out, std::string* error) {
  Json::CharReaderBuilder rb;
  Json::Value doc;
  std::string errs;
  std::istringstream is(text);
  if (!Json::parseFromStream(rb, is, &doc, &errs)) {
    if (error) *error = errs;
    return false;
  }
  return detail::FleetFromJson(doc, out, error);
}

std::string FleetToJson(const SimFleet& fleet) {
  Json::StreamWriterBuilder w;
  w["indentation"] = "  ";
  return Json::writeString(w, detail::FleetToJsonValue(fleet));
}

}  // namespace vyx
