// devices.json: the fleet description and the state written back after accepted writes. Each record has one
// field table, read and written through the same entries; every value is checked for its kind and range.
#include "vyxdevice/SimManager.h"

#include "vyxdevice/FleetFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vyx {
namespace detail {

namespace {

// Where the reader is in the document, for the message of the first bad value.
class ReadContext {
 public:
  bool Fail(const std::string& why) {
    if (m_error.empty()) m_error = (m_path.empty() ? std::string("fleet") : m_path) + ": " + why;
    return false;
  }
  const std::string& Error() const { return m_error; }

  // Adds a key or an array index to the path while it lives.
  class Step {
   public:
    Step(ReadContext& c, const std::string& part) : m_c(c), m_size(c.m_path.size()) {
      if (!part.empty() && part[0] != '[' && !c.m_path.empty()) c.m_path += '.';
      c.m_path += part;
    }
    ~Step() { m_c.m_path.resize(m_size); }

   private:
    ReadContext& m_c;
    size_t m_size;
  };

 private:
  std::string m_path;
  std::string m_error;
};

template <class R>
struct Field {
  const char* name;
  // Called for a present, non-null value.
  std::function<bool(const Json::Value&, R&, ReadContext&)> read;
  // A null value leaves the key out.
  std::function<Json::Value(const R&)> write;
};
template <class R>
using Table = std::vector<Field<R>>;

// Keys a reader or writer passes over (the entries a fleet or link holds, written back one by one).
using Skipped = std::initializer_list<std::string_view>;

bool IsSkipped(Skipped skip, const char* name) { return std::find(skip.begin(), skip.end(), name) != skip.end(); }

template <class R>
bool ReadRecord(const Json::Value& v, R& r, const Table<R>& table, ReadContext& c, Skipped skip = {}) {
  if (!v.isObject()) return c.Fail("expected an object");
  for (const Field<R>& f : table) {
    if (IsSkipped(skip, f.name)) continue;
    const Json::Value* m = v.find(f.name, f.name + std::strlen(f.name));
    if (!m || m->isNull()) continue;
    ReadContext::Step step(c, f.name);
    if (!f.read(*m, r, c)) return false;
  }
  return true;
}

template <class R>
Json::Value WriteRecord(const R& r, const Table<R>& table, Skipped skip = {}) {
  Json::Value j(Json::objectValue);
  for (const Field<R>& f : table) {
    if (IsSkipped(skip, f.name)) continue;
    Json::Value v = f.write(r);
    if (!v.isNull()) j[f.name] = std::move(v);
  }
  return j;
}

// An integer: a JSON number without a fraction, or a decimal or "0x..." text.
bool ReadInteger(const Json::Value& v, int64_t lo, int64_t hi, int64_t& out, ReadContext& c) {
  auto range = [&] { return "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi); };
  bool ok = false;
  if (v.isInt64()) {
    out = v.asInt64();
    ok = true;
  } else if (v.isString()) {
    const std::string s = v.asString();
    if (!s.empty() && (s[0] == '-' || (s[0] >= '0' && s[0] <= '9')) && s.find('\0') == std::string::npos) {
      char* end = nullptr;
      errno = 0;
      long long n = std::strtoll(s.c_str(), &end, 0);
      ok = errno == 0 && end && *end == 0;
      out = n;
    }
  }
  if (!ok || out < lo || out > hi) return c.Fail(range());
  return true;
}

// A truth value: true/false, or 0/1.
bool ReadBool(const Json::Value& v, bool& out, ReadContext& c) {
  if (v.isBool()) {
    out = v.asBool();
    return true;
  }
  if (v.isInt64() && (v.asInt64() == 0 || v.asInt64() == 1)) {
    out = v.asInt64() == 1;
    return true;
  }
  return c.Fail("expected true or false");
}

// A NUL would end the text early wherever it is read as a C string (an address "127.0.0.21\u0000.5").
bool ReadText(const Json::Value& v, std::string& out, ReadContext& c) {
  if (!v.isString()) return c.Fail("expected a text");
  std::string text = v.asString();
  if (text.find('\0') != std::string::npos) return c.Fail("expected a text without NUL characters");
  out = std::move(text);
  return true;
}

// "1.02" -> 1, 2 ("1" -> 1, 0); the build comes from its own field.
bool ReadVersionText(const Json::Value& v, SimVersion& out, ReadContext& c) {
  auto bad = [&] { return c.Fail("expected a version text \"major.minor\" of numbers up to 255"); };
  if (!v.isString()) return bad();
  const std::string s = v.asString();
  unsigned parts[2] = {0, 0};
  size_t i = 0;
  for (int p = 0; p < 2; ++p) {
    size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 4) parts[p] = parts[p] * 10 + (s[i++] - '0');
    if (i == start || parts[p] > 255 || (i < s.size() && s[i] >= '0' && s[i] <= '9')) return bad();
    if (i == s.size()) break;
    if (p == 1 || s[i] != '.') return bad();
    ++i;
    if (i == s.size()) return bad();
  }
  out.major = static_cast<uint8_t>(parts[0]);
  out.minor = static_cast<uint8_t>(parts[1]);
  return true;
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

// The member a field reads and writes.
#define AT(member) [](auto& r) -> auto& { return r.member; }

template <class T>
using Member = std::remove_cvref_t<T>;

enum class Style { Number, HexText };

template <class R, class Get>
Field<R> Int(const char* name, Get get, int64_t lo, int64_t hi, Style style = Style::Number) {
  using T = Member<decltype(get(std::declval<R&>()))>;
  return {name,
          [get, lo, hi](const Json::Value& v, R& r, ReadContext& c) {
            int64_t n = 0;
            if (!ReadInteger(v, lo, hi, n, c)) return false;
            get(r) = static_cast<T>(n);
            return true;
          },
          [get, style](const R& r) {
            auto n = get(r);
            return style == Style::HexText ? Json::Value(Hex(static_cast<uint64_t>(n)))
                                           : Json::Value(static_cast<Json::Int64>(n));
          }};
}

// An integer over the whole range of its member.
template <class R, class Get>
Field<R> Int(const char* name, Get get, Style style = Style::Number) {
  using T = Member<decltype(get(std::declval<R&>()))>;
  return Int<R>(name, get, static_cast<int64_t>(std::numeric_limits<T>::min()),
                static_cast<int64_t>(std::numeric_limits<T>::max()), style);
}

template <class R, class Get>
Field<R> Bool(const char* name, Get get) {
  return {name, [get](const Json::Value& v, R& r, ReadContext& c) { return ReadBool(v, get(r), c); },
          [get](const R& r) { return Json::Value(static_cast<bool>(get(r))); }};
}

template <class R, class Get>
Field<R> Text(const char* name, Get get) {
  return {name, [get](const Json::Value& v, R& r, ReadContext& c) { return ReadText(v, get(r), c); },
          [get](const R& r) { return Json::Value(get(r)); }};
}

// The major.minor part of a version; its build is a field of its own.
template <class R, class Get>
Field<R> Version(const char* name, Get get) {
  return {name, [get](const Json::Value& v, R& r, ReadContext& c) { return ReadVersionText(v, get(r), c); },
          [get](const R& r) { return Json::Value(VerText(get(r))); }};
}

// A nested object of its own record.
template <class R, class Get, class E = Member<decltype(std::declval<Get>()(std::declval<R&>()))>>
Field<R> Object(const char* name, Get get, const Table<E>& table) {
  return {name, [get, &table](const Json::Value& v, R& r, ReadContext& c) { return ReadRecord(v, get(r), table, c); },
          [get, &table](const R& r) { return WriteRecord(get(r), table); }};
}

// A nested object whose keys are more fields of the same record.
template <class R>
Field<R> Group(const char* name, const Table<R>& table) {
  return {name, [&table](const Json::Value& v, R& r, ReadContext& c) { return ReadRecord(v, r, table, c); },
          [&table](const R& r) { return WriteRecord(r, table); }};
}

template <class E>
using ElementRead = std::function<bool(const Json::Value&, E&, ReadContext&)>;
template <class E>
using ElementWrite = std::function<Json::Value(const E&)>;

template <class E>
ElementRead<E> RecordReader(const Table<E>& table) {
  return [&table](const Json::Value& v, E& e, ReadContext& c) { return ReadRecord(v, e, table, c); };
}
template <class E>
ElementWrite<E> RecordWriter(const Table<E>& table) {
  return [&table](const E& e) { return WriteRecord(e, table); };
}

// An array; `omitEmpty` leaves an empty list out of the file.
template <class R, class Get, class E = typename Member<decltype(std::declval<Get>()(std::declval<R&>()))>::value_type>
Field<R> List(const char* name, Get get, ElementRead<E> read, ElementWrite<E> write, bool omitEmpty = false) {
  return {name,
          [get, read](const Json::Value& v, R& r, ReadContext& c) {
            if (!v.isArray()) return c.Fail("expected an array");
            auto& out = get(r);
            out.clear();
            for (Json::ArrayIndex i = 0; i < v.size(); ++i) {
              ReadContext::Step step(c, "[" + std::to_string(i) + "]");
              E e{};
              if (!read(v[i], e, c)) return false;
              out.push_back(std::move(e));
            }
            return true;
          },
          [get, write, omitEmpty](const R& r) {
            const auto& items = get(r);
            if (omitEmpty && items.empty()) return Json::Value();
            Json::Value a(Json::arrayValue);
            for (const auto& e : items) a.append(write(e));
            return a;
          }};
}

template <class R, class Get, class E = typename Member<decltype(std::declval<Get>()(std::declval<R&>()))>::value_type>
Field<R> List(const char* name, Get get, const Table<E>& table, bool omitEmpty = false) {
  return List<R>(name, get, RecordReader(table), RecordWriter(table), omitEmpty);
}

// One of a fixed set of texts standing for values.
template <class R, class Get, class T = Member<decltype(std::declval<Get>()(std::declval<R&>()))>>
Field<R> Choice(const char* name, Get get, std::vector<std::pair<const char*, T>> choices) {
  return {name,
          [get, choices](const Json::Value& v, R& r, ReadContext& c) {
            std::string names;
            for (const auto& [text, value] : choices) {
              if (v.isString() && v.asString() == text) {
                get(r) = value;
                return true;
              }
              names += std::string(names.empty() ? "\"" : ", \"") + text + "\"";
            }
            return c.Fail("expected one of " + names);
          },
          [get, choices](const R& r) {
            for (const auto& [text, value] : choices)
              if (get(r) == value) return Json::Value(text);
            return Json::Value(choices.front().first);
          }};
}

// Read only: an older key that stands for another field (the written file uses the other one).
template <class R>
Field<R> Alias(const char* name, Field<R> field) {
  field.name = name;
  field.write = [](const R&) { return Json::Value(); };
  return field;
}

constexpr int64_t kIntMax = std::numeric_limits<int>::max();

// --- Passwords: a text, or an object with the switches.

const Table<SimPassword>& PasswordTable() {
  static const Table<SimPassword> t = {
      Bool<SimPassword>("on", AT(on)),
      Bool<SimPassword>("second", AT(second)),
      Text<SimPassword>("text", AT(text)),
  };
  return t;
}

template <class R, class Get>
Field<R> Password(const char* name, Get get) {
  return {name,
          [get](const Json::Value& v, R& r, ReadContext& c) {
            if (v.isString()) {
              get(r) = SimPassword{};
              return ReadText(v, get(r).text, c);
            }
            return ReadRecord(v, get(r), PasswordTable(), c);
          },
          [get](const R& r) { return WriteRecord(get(r), PasswordTable()); }};
}

// --- Stored images: CRC and length by flash address (and slot for the modular processor).

struct ImageEntry {
  uint32_t slot = 0;
  uint32_t address = 0;
  uint32_t crc = 0;
  uint32_t length = 0;
};

const Table<ImageEntry>& ImageTable(bool withSlot) {
  static const Table<ImageEntry> plain = {
      Int<ImageEntry>("address", AT(address), Style::HexText),
      Int<ImageEntry>("crc", AT(crc), Style::HexText),
      Int<ImageEntry>("length", AT(length)),
  };
  static const Table<ImageEntry> slotted = [] {
    Table<ImageEntry> t = plain;
    t.insert(t.begin(), Int<ImageEntry>("slot", AT(slot)));
    return t;
  }();
  return withSlot ? slotted : plain;
}

template <class R, class Get>
Field<R> Images(const char* name, Get get, bool withSlot) {
  using Map = Member<decltype(get(std::declval<R&>()))>;
  using Key = typename Map::key_type;
  return {name,
          [get, withSlot](const Json::Value& v, R& r, ReadContext& c) {
            if (!v.isArray()) return c.Fail("expected an array");
            Map& out = get(r);
            out.clear();
            for (Json::ArrayIndex i = 0; i < v.size(); ++i) {
              ReadContext::Step step(c, "[" + std::to_string(i) + "]");
              ImageEntry e;
              if (!ReadRecord(v[i], e, ImageTable(withSlot), c)) return false;
              uint64_t key = withSlot ? (static_cast<uint64_t>(e.slot) << 32 | e.address) : e.address;
              out[static_cast<Key>(key)] = SimStoredImage{e.crc, e.length, {}};
            }
            return true;
          },
          [get, withSlot](const R& r) {
            Json::Value a(Json::arrayValue);
            for (const auto& [key, img] : get(r)) {
              uint64_t k = static_cast<uint64_t>(key);
              ImageEntry e{static_cast<uint32_t>(k >> 32), static_cast<uint32_t>(k), img.crc, img.length};
              a.append(WriteRecord(e, ImageTable(withSlot)));
            }
            return a;
          }};
}

// --- Sending cards.

const Table<SimProgram>& ProgramTable(bool withSize) {
  static const Table<SimProgram> arm = {
      Int<SimProgram>("kind", AT(kind)),
      Int<SimProgram>("sub", AT(sub)),
      Int<SimProgram>("hw", AT(hw)),
      Version<SimProgram>("ver", AT(ver)),
      Int<SimProgram>("build", AT(ver.build)),
      Int<SimProgram>("flashKiB", AT(flashKiB), 0, 65535),
      Bool<SimProgram>("confirmed", AT(confirmed)),
  };
  static const Table<SimProgram> fpga = [] {
    Table<SimProgram> t = arm;
    t.push_back(Int<SimProgram>("size", AT(size)));
    return t;
  }();
  return withSize ? fpga : arm;
}

const Table<SimSenderFlags>& FlagsTable() {
  static const Table<SimSenderFlags> t = {
      Int<SimSenderFlags>("fast", AT(fast)),
      Int<SimSenderFlags>("dpAtHdmi", AT(dpAtHdmi)),
      Int<SimSenderFlags>("altMainFpga2", AT(altMainFpga2)),
      Int<SimSenderFlags>("fpgaReadyWait", AT(fpgaReadyWait)),
      Int<SimSenderFlags>("readyAfterMs", AT(readyAfterMs)),
      Int<SimSenderFlags>("fiber20250", AT(fiber20250)),
      Int<SimSenderFlags>("fiberBoardStart", AT(fiberBoardStart)),
      List<SimSenderFlags>(
          "boardKinds", AT(boardKinds),
          ElementRead<uint8_t>([](const Json::Value& v, uint8_t& b, ReadContext& c) {
            int64_t n = 0;
            if (!ReadInteger(v, 0, 255, n, c)) return false;
            b = static_cast<uint8_t>(n);
            return true;
          }),
          ElementWrite<uint8_t>([](const uint8_t& b) { return Json::Value(b); })),
  };
  return t;
}

const Table<SimCustomName>& CustomNameTable() {
  static const Table<SimCustomName> t = {
      Bool<SimCustomName>("supported", AT(supported)),
      Bool<SimCustomName>("shown", AT(shown)),
      Text<SimCustomName>("name", AT(name)),
  };
  return t;
}

using FiberPort = std::pair<uint32_t, uint32_t>;
const Table<FiberPort>& FiberPortTable() {
  static const Table<FiberPort> t = {
      Int<FiberPort>("address", AT(first)),
      Int<FiberPort>("answered", AT(second)),
  };
  return t;
}

constexpr const char* kLegacyTargets[] = {"ARM", "FrontARM", "Picture", "Data", "FPGA"};

Field<SimLegacyCard> LegacyImages() {
  return {"images",
          [](const Json::Value& v, SimLegacyCard& r, ReadContext& c) {
            if (!v.isArray()) return c.Fail("expected an array");
            r.images.clear();
            for (Json::ArrayIndex i = 0; i < v.size(); ++i) {
              ReadContext::Step step(c, "[" + std::to_string(i) + "]");
              struct Entry {
                std::string target;
                uint32_t crc = 0;
                uint32_t length = 0;
              } e;
              static const Table<Entry> table = {
                  Text<Entry>("target", AT(target)),
                  Int<Entry>("crc", AT(crc), Style::HexText),
                  Int<Entry>("length", AT(length)),
              };
              if (!ReadRecord(v[i], e, table, c)) return false;
              size_t t = 0;
              while (t < std::size(kLegacyTargets) && e.target != kLegacyTargets[t]) ++t;
              if (t == std::size(kLegacyTargets)) {
                ReadContext::Step at(c, "target");
                return c.Fail("expected ARM, FrontARM, Picture, Data or FPGA");
              }
              r.images[static_cast<SimLegacyTarget>(t)] = SimStoredImage{e.crc, e.length, {}};
            }
            return true;
          },
          [](const SimLegacyCard& r) {
            Json::Value a(Json::arrayValue);
            for (const auto& [target, img] : r.images) {
              Json::Value j;
              j["target"] = kLegacyTargets[static_cast<size_t>(target)];
              j["crc"] = Hex(img.crc);
              j["length"] = img.length;
              a.append(j);
            }
            return a;
          }};
}

const Table<SimLegacyCard>& LegacyTable() {
  static const Table<SimLegacyCard> t = {
      Int<SimLegacyCard>("deviceType", AT(deviceType), 0, kIntMax),
      Version<SimLegacyCard>("fpgaVer", AT(fpgaVer)),
      Version<SimLegacyCard>("armVer", AT(armVer)),
      Int<SimLegacyCard>("build", AT(armVer.build)),
      // Present only on a card with a front board.
      {"frontVer",
       [](const Json::Value& v, SimLegacyCard& r, ReadContext& c) {
         r.hasFront = true;
         return ReadVersionText(v, r.frontVer, c);
       },
       [](const SimLegacyCard& r) { return r.hasFront ? Json::Value(VerText(r.frontVer)) : Json::Value(); }},
      Int<SimLegacyCard>("fpgaSize", AT(fpgaSize)),
      Int<SimLegacyCard>("hw", AT(hw)),
      Bool<SimLegacyCard>("fixedAddressFpga", AT(fixedAddressFpga)),
      Bool<SimLegacyCard>("sdramAllowed", AT(sdramAllowed)),
      Bool<SimLegacyCard>("ownSignalSource", AT(ownSignalSource)),
      Int<SimLegacyCard>("byte268", AT(byte268)),
      Int<SimLegacyCard>("confirmBits", AT(confirmBits)),
      Bool<SimLegacyCard>("fpgaConfirmed", AT(fpgaConfirmed)),
      LegacyImages(),
  };
  return t;
}

// A stored image of an LED module: its CRC and length, left out while it has none.
template <class R, class Get>
Field<R> StoredImage(const char* name, Get get) {
  static const Table<SimStoredImage> table = {
      Int<SimStoredImage>("crc", AT(crc), Style::HexText),
      Int<SimStoredImage>("length", AT(length)),
  };
  return {name, [get](const Json::Value& v, R& r, ReadContext& c) { return ReadRecord(v, get(r), table, c); },
          [get](const R& r) { return get(r).length ? WriteRecord(get(r), table) : Json::Value(); }};
}

const Table<SimLedModule>& LedModuleTable() {
  static const Table<SimLedModule> t = {
      Int<SimLedModule>("connector", AT(connector), 0, 254),
      Int<SimLedModule>("index", AT(index), 0, 254),
      Version<SimLedModule>("ver", AT(ver)),
      Int<SimLedModule>("group", AT(group), 0, 31),
      Int<SimLedModule>("position", AT(position), 0, 7),
      Bool<SimLedModule>("fails", AT(fails)),
      StoredImage<SimLedModule>("image", AT(image)),
  };
  return t;
}

// The module file is the image (whole 256-byte units below 16 MiB) and the trailer.
const Table<SimModuleProgram>& ModuleProgramTable() {
  static const Table<SimModuleProgram> t = {
      Int<SimModuleProgram>("code", AT(code)),
      {"flash",
       [](const Json::Value& v, SimModuleProgram& r, ReadContext& c) {
         int64_t n = 0;
         if (!ReadInteger(v, 0, 0xFFFF00, n, c)) return false;
         if (n % 256) return c.Fail("expected a multiple of 256");
         r.flash = static_cast<uint32_t>(n);
         return true;
       },
       [](const SimModuleProgram& r) { return Json::Value(r.flash); }},
      {"imageLength",
       [](const Json::Value& v, SimModuleProgram& r, ReadContext& c) {
         int64_t n = 0;
         if (!ReadInteger(v, 0, 0xFFFF00, n, c)) return false;
         if (n % 256) return c.Fail("expected a multiple of 256");
         r.imageLength = static_cast<uint32_t>(n);
         return true;
       },
       [](const SimModuleProgram& r) { return Json::Value(r.imageLength); }},
      Int<SimModuleProgram>("trailer", AT(trailer)),
  };
  return t;
}

// Left out while the card has no module program.
Field<SimReceiverCard> ModuleProgramField() {
  Field<SimReceiverCard> f = Object<SimReceiverCard>("moduleProgram", AT(moduleProgram), ModuleProgramTable());
  f.write = [](const SimReceiverCard& r) {
    return r.moduleProgram.imageLength ? WriteRecord(r.moduleProgram, ModuleProgramTable()) : Json::Value();
  };
  return f;
}

// --- Function cards and fiber transceivers of a sending card.

// The "faults" texts of a function card or a fiber transceiver; left out when empty.
template <class R>
Field<R> Faults() {
  return List<R>(
      "faults", AT(faults),
      ElementRead<std::string>([](const Json::Value& v, std::string& t, ReadContext& c) { return ReadText(v, t, c); }),
      ElementWrite<std::string>([](const std::string& t) { return Json::Value(t); }), true);
}

const Table<SimFunctionCard>& FunCardTable() {
  static const Table<SimFunctionCard> t = {
      Int<SimFunctionCard>("port", AT(port), 0, 255),
      Bool<SimFunctionCard>("full", AT(full)),
      Version<SimFunctionCard>("fpgaVer", AT(fpgaVer)),
      Version<SimFunctionCard>("armVer", AT(armVer)),
      Int<SimFunctionCard>("lengthUnits", AT(lengthUnits)),
      Int<SimFunctionCard>("trailer", AT(trailer)),
      Int<SimFunctionCard>("paramWord", AT(paramWord)),
      Bool<SimFunctionCard>("paramFlag", AT(paramFlag)),
      Faults<SimFunctionCard>(),
  };
  return t;
}

const Table<SimFiberSubBoard>& FiberSubBoardTable() {
  static const Table<SimFiberSubBoard> t = {
      Int<SimFiberSubBoard>("slot", AT(slot), 1, 4),
      Version<SimFiberSubBoard>("ver", AT(ver)),
      Int<SimFiberSubBoard>("boardValue", AT(boardValue)),
      Int<SimFiberSubBoard>("expectedLength", AT(expectedLength)),
      Int<SimFiberSubBoard>("flashAddr", AT(flashAddr), Style::HexText),
      Bool<SimFiberSubBoard>("checkAfterWrite", AT(checkAfterWrite)),
      Int<SimFiberSubBoard>("check", AT(check)),
  };
  return t;
}

const Table<SimFiberPortCounters>& FiberPortCounterTable() {
  static const Table<SimFiberPortCounters> t = {
      Int<SimFiberPortCounters>("down", AT(down)),
      Int<SimFiberPortCounters>("downErr", AT(downErr)),
      Int<SimFiberPortCounters>("up", AT(up)),
      Int<SimFiberPortCounters>("upErr", AT(upErr)),
  };
  return t;
}

const Table<SimFiberTransceiver>& FiberCounterTable() {
  static const Table<SimFiberTransceiver> t = {
      Int<SimFiberTransceiver>("packets", AT(packets)),
      Int<SimFiberTransceiver>("errors", AT(errors)),
      List<SimFiberTransceiver>("ports", AT(ports), FiberPortCounterTable()),
  };
  return t;
}

const Table<SimFiberTransceiver>& FiberTable() {
  static const Table<SimFiberTransceiver> t = {
      Int<SimFiberTransceiver>("address", AT(address), 0, 255),
      List<SimFiberTransceiver>("links", AT(links),
                                ElementRead<uint8_t>([](const Json::Value& v, uint8_t& n, ReadContext& c) {
                                  int64_t x = 0;
                                  if (!ReadInteger(v, 1, 255, x, c)) return false;
                                  n = static_cast<uint8_t>(x);
                                  return true;
                                }),
                                ElementWrite<uint8_t>([](const uint8_t& n) { return Json::Value(n); })),
      Int<SimFiberTransceiver>("model", AT(model), 0, 255),
      Int<SimFiberTransceiver>("boardKind", AT(boardKind), 0, 4),
      Version<SimFiberTransceiver>("ver", AT(ver)),
      Int<SimFiberTransceiver>("boardValue", AT(boardValue)),
      Int<SimFiberTransceiver>("expectedLength", AT(expectedLength)),
      Int<SimFiberTransceiver>("flashAddr", AT(flashAddr), Style::HexText),
      Int<SimFiberTransceiver>("status20", AT(status20)),
      Int<SimFiberTransceiver>("status21", AT(status21)),
      Bool<SimFiberTransceiver>("checkAfterWrite", AT(checkAfterWrite)),
      Int<SimFiberTransceiver>("check", AT(check)),
      Int<SimFiberTransceiver>("prePost", AT(prePost)),
      Group<SimFiberTransceiver>("counters", FiberCounterTable()),
      Int<SimFiberTransceiver>("tempRaw", AT(tempRaw)),
      List<SimFiberTransceiver>("subBoards", AT(subBoards), FiberSubBoardTable()),
      Images<SimFiberTransceiver>("images", AT(images), false),
      Faults<SimFiberTransceiver>(),
  };
  return t;
}

// --- Receiving cards behind the ports.

template <class R, class Get>
Field<R> OptionalVersion(const char* name, Get get) {
  return {name,
          [get](const Json::Value& v, R& r, ReadContext& c) {
            SimVersion ver;
            if (!ReadVersionText(v, ver, c)) return false;
            get(r) = ver;
            return true;
          },
          [get](const R& r) { return get(r) ? Json::Value(VerText(*get(r))) : Json::Value(); }};
}

const Table<SimReceiverAddons>& AddonTable() {
  static const Table<SimReceiverAddons> t = {
      OptionalVersion<SimReceiverAddons>("grivo", AT(grivo)),
      OptionalVersion<SimReceiverAddons>("lcd", AT(lcd)),
      OptionalVersion<SimReceiverAddons>("arm", AT(arm)),
      OptionalVersion<SimReceiverAddons>("marvane", AT(marvane)),
      OptionalVersion<SimReceiverAddons>("arm2", AT(arm2)),
  };
  return t;
}

struct SideFileEntry {
  int kind = 0;
  uint32_t crc = 0;
  uint32_t length = 0;
};

Field<SimReceiverCard> SideFiles() {
  static const Table<SideFileEntry> table = {
      Int<SideFileEntry>("kind", AT(kind), 0, 255),
      Int<SideFileEntry>("crc", AT(crc), Style::HexText),
      Int<SideFileEntry>("length", AT(length)),
  };
  return {"sideFiles",
          [](const Json::Value& v, SimReceiverCard& r, ReadContext& c) {
            if (!v.isArray()) return c.Fail("expected an array");
            r.sideFiles.clear();
            for (Json::ArrayIndex i = 0; i < v.size(); ++i) {
              ReadContext::Step step(c, "[" + std::to_string(i) + "]");
              SideFileEntry e;
              if (!ReadRecord(v[i], e, table, c)) return false;
              r.sideFiles[e.kind] = SimStoredImage{e.crc, e.length, {}};
            }
            return true;
          },
          [](const SimReceiverCard& r) {
            if (r.sideFiles.empty()) return Json::Value();
            Json::Value a(Json::arrayValue);
            for (const auto& [kind, img] : r.sideFiles) a.append(WriteRecord(SideFileEntry{kind, img.crc, img.length}, table));
            return a;
          }};
}

// Read only: a stored image as {"crc", "length"}; what the newer list holds for the same place wins.
Field<SimReceiverCard> OldImage(const char* name, std::function<void(SimReceiverCard&, const SimStoredImage&)> slot) {
  static const Table<SimStoredImage> table = {
      Int<SimStoredImage>("crc", AT(crc), Style::HexText),
      Int<SimStoredImage>("length", AT(length)),
  };
  return {name,
          [slot](const Json::Value& v, SimReceiverCard& r, ReadContext& c) {
            SimStoredImage img;
            if (!ReadRecord(v, img, table, c)) return false;
            if (img.length) slot(r, img);
            return true;
          },
          [](const SimReceiverCard&) { return Json::Value(); }};
}

constexpr int kFontSideFile = 20;

const Table<SimReceiverCard>& ReceiverTable() {
  static const Table<SimReceiverCard> t = {
      Int<SimReceiverCard>("port", AT(port), 0, 254),
      Int<SimReceiverCard>("type", AT(type)),
      Version<SimReceiverCard>("ver", AT(ver)),
      Int<SimReceiverCard>("build", AT(ver.build)),
      Bool<SimReceiverCard>("plusVariant", AT(plusVariant)),
      Int<SimReceiverCard>("family", AT(family), 1, 3),
      // The older key of the size, in units of 4 bytes ("sizeCode", read after it, wins).
      {"programSize",
       [](const Json::Value& v, SimReceiverCard& r, ReadContext& c) {
         int64_t n = 0;
         if (!ReadInteger(v, 0, 0xFFFFFC, n, c)) return false;
         if (n % 4) return c.Fail("expected a multiple of 4");
         r.sizeCode = static_cast<uint32_t>(n);
         return true;
       },
       [](const SimReceiverCard&) { return Json::Value(); }},
      Int<SimReceiverCard>("sizeCode", AT(sizeCode), 0, 0xFFFFFF),
      Int<SimReceiverCard>("flashAddr", AT(flashAddr), 0, 0xFFFF00, Style::HexText),
      Int<SimReceiverCard>("programKind", AT(programKind)),
      Bool<SimReceiverCard>("sdram", AT(sdram)),
      Bool<SimReceiverCard>("backup", AT(backup)),
      Int<SimReceiverCard>("backupFlag", AT(backupFlag)),
      Int<SimReceiverCard>("backupAddr", AT(backupAddr)),
      Bool<SimReceiverCard>("valid", AT(valid)),
      Bool<SimReceiverCard>("upgradable", AT(upgradable)),
      Bool<SimReceiverCard>("fontFlag", AT(fontFlag)),
      Int<SimReceiverCard>("packets", AT(packets)),
      Int<SimReceiverCard>("errors", AT(errors)),
      Object<SimReceiverCard>("addons", AT(addons), AddonTable()),
      Int<SimReceiverCard>("completeAfterMs", AT(completeAfterMs), -1, kIntMax),
      Int<SimReceiverCard>("resetMs", AT(resetMs), 0, 600000),
      Bool<SimReceiverCard>("confirmed", AT(confirmed)),
      Images<SimReceiverCard>("images", AT(images), false),
      SideFiles(),
      // Older keys (the newer ones win): the one program image (at the card's flash address) and the font.
      OldImage("image", [](SimReceiverCard& r, const SimStoredImage& img) { r.images.try_emplace(r.flashAddr, img); }),
      OldImage("font",
               [](SimReceiverCard& r, const SimStoredImage& img) { r.sideFiles.try_emplace(kFontSideFile, img); }),
      ModuleProgramField(),
      List<SimReceiverCard>("modules", AT(modules), LedModuleTable(), true),
  };
  return t;
}

const Table<SimVersion>& NetworkTable() {
  static const Table<SimVersion> t = {
      {"ver", [](const Json::Value& v, SimVersion& r, ReadContext& c) { return ReadVersionText(v, r, c); },
       [](const SimVersion& r) { return Json::Value(VerText(r)); }},
      Int<SimVersion>("build", AT(build)),
  };
  return t;
}

const Table<SimSenderCard>& CardTable() {
  static const Table<SimSenderCard> t = {
      Int<SimSenderCard>("modelId", AT(modelId), 0, kIntMax),
      Bool<SimSenderCard>("online", AT(online)),
      Text<SimSenderCard>("versionText", AT(versionText)),
      Text<SimSenderCard>("deviceText", AT(deviceText)),
      Int<SimSenderCard>("portCount", AT(portCount), 0, 255),
      Int<SimSenderCard>("rateBytesPerSec", AT(rateBytesPerSec)),
      Int<SimSenderCard>("setupMs", AT(setupMs)),
      Int<SimSenderCard>("flashSizeKiB", AT(flashSizeKiB)),
      List<SimSenderCard>("arm", AT(arm), ProgramTable(false)),
      List<SimSenderCard>("fpga", AT(fpga), ProgramTable(true)),
      List<SimSenderCard>("mstar", AT(mstar), ProgramTable(true)),
      {"network",
       [](const Json::Value& v, SimSenderCard& r, ReadContext& c) {
         SimVersion ver;
         if (!ReadRecord(v, ver, NetworkTable(), c)) return false;
         r.network = ver;
         return true;
       },
       [](const SimSenderCard& r) { return r.network ? WriteRecord(*r.network, NetworkTable()) : Json::Value(); }},
      Object<SimSenderCard>("flags", AT(flags), FlagsTable()),
      Int<SimSenderCard>("boardMask", AT(boardMask)),
      List<SimSenderCard>("rcvFontOutputs", AT(rcvFontOutputs),
                          ElementRead<bool>([](const Json::Value& v, bool& b, ReadContext& c) {
                            return ReadBool(v, b, c);
                          }),
                          ElementWrite<bool>([](const bool& b) { return Json::Value(b); })),
      Object<SimSenderCard>("customName", AT(customName), CustomNameTable()),
      Password<SimSenderCard>("password", AT(password)),
      List<SimSenderCard>("fiberPorts", AT(fiberPorts), FiberPortTable()),
      List<SimSenderCard>("funCards", AT(funCards), FunCardTable(), true),
      List<SimSenderCard>("fiber", AT(fiber), FiberTable(), true),
      Object<SimSenderCard>("legacy", AT(legacy), LegacyTable()),
      List<SimSenderCard>("receivers", AT(receivers), ReceiverTable(), true),
      Bool<SimSenderCard>("pictureStored", AT(pictureStored)),
      Images<SimSenderCard>("images", AT(images), false),
  };
  return t;
}

bool ReadCard(const Json::Value& v, SimSenderCard& card, ReadContext& c) {
  if (!ReadRecord(v, card, CardTable(), c)) return false;
  // An older card's model id is its device type; either may stand for both.
  const Json::Value* legacy = v.find("legacy", "legacy" + 6);
  if (legacy && legacy->isObject()) {
    if (!legacy->isMember("deviceType") && card.modelId) card.legacy.deviceType = static_cast<uint32_t>(card.modelId);
    if (!v.isMember("modelId")) card.modelId = static_cast<int>(card.legacy.deviceType);
  }
  return true;
}

// --- The modular processor.

const Table<SimModularProgram>& ModularProgramTable() {
  static const Table<SimModularProgram> t = {
      {"kind",
       [](const Json::Value& v, SimModularProgram& r, ReadContext& c) {
         static const char* kKinds[] = {"ARM", "FPGA", "RK"};
         for (int k = 0; k < 3; ++k)
           if (v.isString() && v.asString() == kKinds[k]) {
             r.kind = k;
             return true;
           }
         int64_t n = 0;
         if (v.isString() && !v.asString().empty() && (v.asString()[0] < '0' || v.asString()[0] > '9'))
           return c.Fail("expected ARM, FPGA, RK or a number");
         if (!ReadInteger(v, 0, 255, n, c)) return false;
         r.kind = static_cast<int>(n);
         return true;
       },
       [](const SimModularProgram& r) {
         static const char* kKinds[] = {"ARM", "FPGA", "RK"};
         return r.kind >= 0 && r.kind <= 2 ? Json::Value(kKinds[r.kind]) : Json::Value(r.kind);
       }},
      Int<SimModularProgram>("index", AT(index), 0, kIntMax),
      Int<SimModularProgram>("forced", AT(forced), 0, kIntMax),
      Int<SimModularProgram>("hw", AT(hw), 0, kIntMax),
      Int<SimModularProgram>("regionKiB", AT(regionKiB)),
      Int<SimModularProgram>("regionBytes", AT(regionBytes)),
      Int<SimModularProgram>("flash", AT(flash), Style::HexText),
      Version<SimModularProgram>("ver", AT(ver)),
      Int<SimModularProgram>("build", AT(ver.build)),
  };
  return t;
}

const Table<SimModularBoard>& BoardTable() {
  static const Table<SimModularBoard> t = {
      Int<SimModularBoard>("category", AT(category), 1, 6),
      Int<SimModularBoard>("code", AT(code), 0, kIntMax),
      Int<SimModularBoard>("slot", AT(slot), 0, kIntMax),
      Bool<SimModularBoard>("connected", AT(connected)),
      List<SimModularBoard>("programs", AT(programs), ModularProgramTable()),
  };
  return t;
}

const Table<SimModularDevice>& IdentityTable() {
  static const Table<SimModularDevice> t = {
      Int<SimModularDevice>("modelId", AT(modelId), Style::HexText),
      Int<SimModularDevice>("fiberPorts", AT(fiberPorts)),
      Int<SimModularDevice>("flag212", AT(flag212)),
      Password<SimModularDevice>("password", AT(password)),
      Text<SimModularDevice>("deviceText", AT(deviceText)),
  };
  return t;
}

const Table<SimModularDevice>& ModularTable() {
  static const Table<SimModularDevice> t = {
      Group<SimModularDevice>("identity", IdentityTable()),
      Bool<SimModularDevice>("online", AT(online)),
      Int<SimModularDevice>("rateBytesPerSec", AT(rateBytesPerSec)),
      Int<SimModularDevice>("setupMs", AT(setupMs)),
      List<SimModularDevice>("boards", AT(boards), BoardTable()),
      Images<SimModularDevice>("images", AT(images), true),
  };
  return t;
}

// --- The play box.

const Table<SimBoxProgram>& BoxProgramTable() {
  static const Table<SimBoxProgram> t = {
      Int<SimBoxProgram>("kind", AT(kind), 0, 1),
      Int<SimBoxProgram>("index", AT(index), 0, 65535),
      Int<SimBoxProgram>("durationMs", AT(durationMs)),
      Int<SimBoxProgram>("failStatus", AT(failStatus), 0, 3),
  };
  return t;
}

const Table<SimBoxPackEntry>& BoxPackEntryTable() {
  static const Table<SimBoxPackEntry> t = {
      Int<SimBoxPackEntry>("type", AT(type), 0, 255),
      Version<SimBoxPackEntry>("ver", AT(ver)),
  };
  return t;
}

const Table<SimNetworkBox>& NetworkBoxTable() {
  static const Table<SimNetworkBox> t = {
      Text<SimNetworkBox>("uploadAddress", AT(uploadAddress)),
      List<SimNetworkBox>("packEntries", AT(packEntries), BoxPackEntryTable()),
      Int<SimNetworkBox>("errorState", AT(errorState), 0, 255),
      List<SimNetworkBox>("programs", AT(programs), BoxProgramTable()),
      Bool<SimNetworkBox>("runAfterCommand", AT(runAfterCommand)),
      Bool<SimNetworkBox>("wholeSetKey", AT(wholeSetKey)),
  };
  return t;
}

const Table<SimPlayBox>& PlayBoxTable() {
  static const Table<SimPlayBox> t = {
      Int<SimPlayBox>("entries", AT(entries), 0, 64),
      Bool<SimPlayBox>("present", AT(present)),
      Text<SimPlayBox>("name", AT(name)),
      Text<SimPlayBox>("model", AT(model)),
      Version<SimPlayBox>("ver", AT(ver)),
      Int<SimPlayBox>("expectedLength", AT(expectedLength)),
      Alias<SimPlayBox>("flashKiB", Int<SimPlayBox>("", AT(flashRaw))),
      Int<SimPlayBox>("flashRaw", AT(flashRaw)),
      Bool<SimPlayBox>("confirmed", AT(confirmed)),
      Int<SimPlayBox>("rateBytesPerSec", AT(rateBytesPerSec)),
      Images<SimPlayBox>("images", AT(images), false),
      {"network",
       [](const Json::Value& v, SimPlayBox& r, ReadContext& c) {
         SimNetworkBox n;
         if (!ReadRecord(v, n, NetworkBoxTable(), c)) return false;
         r.network = std::move(n);
         return true;
       },
       [](const SimPlayBox& r) { return r.network ? WriteRecord(*r.network, NetworkBoxTable()) : Json::Value(); }},
  };
  return t;
}

// --- Links and the fleet.

const Table<SimLink>& LinkTable() {
  static const Table<SimLink> t = {
      Text<SimLink>("address", AT(address)),
      Choice<SimLink>("family", AT(family),
                      {{"sender", SimFamily::Sender}, {"playbox", SimFamily::PlayBox}, {"nic", SimFamily::Nic}}),
      {"category",
       [](const Json::Value& v, SimLink& r, ReadContext& c) {
         int64_t n = 0;
         if (!ReadInteger(v, 0, 4, n, c)) return false;
         if (n == 3) return c.Fail("expected 0, 1, 2 or 4");
         r.category = static_cast<int>(n);
         return true;
       },
       [](const SimLink& r) { return Json::Value(r.category); }},
      Int<SimLink>("topologyModelId", AT(topologyModelId), -1, kIntMax),
      Int<SimLink>("linkState", AT(linkState)),
      Int<SimLink>("linkKind", AT(linkKind)),
      Bool<SimLink>("typesDiffer", AT(typesDiffer)),
      Int<SimLink>("portCount", AT(portCount), 0, 255),
      List<SimLink>("devices", AT(devices), ElementRead<SimSenderCard>(ReadCard), RecordWriter(CardTable()), true),
      List<SimLink>("modular", AT(modular), ModularTable(), true),
      {"playBox",
       [](const Json::Value& v, SimLink& r, ReadContext& c) {
         SimPlayBox box;
         if (!ReadRecord(v, box, PlayBoxTable(), c)) return false;
         r.playBox = std::move(box);
         return true;
       },
       [](const SimLink& r) { return r.playBox ? WriteRecord(*r.playBox, PlayBoxTable()) : Json::Value(); }},
  };
  return t;
}

bool ReadLink(const Json::Value& v, SimLink& l, ReadContext& c, Skipped skip) {
  if (!ReadRecord(v, l, LinkTable(), c, skip)) return false;
  if (l.playBox) l.family = SimFamily::PlayBox;
  if (l.family == SimFamily::Nic && (!v.isObject() || !v.isMember("category"))) l.category = 0;
  if (l.address != "usb" && l.address != "nic") {
    uint32_t ip = ParseIpv4(l.address);
    ReadContext::Step step(c, "address");
    if (!ip || !IsLoopback(ip)) return c.Fail("\"" + l.address + "\" is not \"usb\", \"nic\" or a 127.0.0.0/8 address");
  }
  return true;
}

const Table<SimFleet>& FleetTable() {
  static const Table<SimFleet> t = {
      {"format",
       [](const Json::Value& v, SimFleet&, ReadContext& c) {
         int64_t n = 0;
         return ReadInteger(v, 1, 1, n, c);
       },
       [](const SimFleet&) { return Json::Value(1); }},
      Int<SimFleet>("pollQuantumMs", AT(pollQuantumMs), 0, 60000),
      Int<SimFleet>("maxJobMs", AT(maxJobMs)),
      Choice<SimFleet>("untagged", AT(untaggedBumpMinor), {{"keep", false}, {"bumpMinor", true}}),
      Bool<SimFleet>("liveRecords", AT(liveRecords)),
      Text<SimFleet>("playBoxLinkAddress", AT(playBoxLinkAddress)),
      Int<SimFleet>("usbLink", AT(usbLink), 0, kIntMax),
      List<SimFleet>("links", AT(links),
                     ElementRead<SimLink>([](const Json::Value& v, SimLink& l, ReadContext& c) {
                       return ReadLink(v, l, c, {});
                     }),
                     RecordWriter(LinkTable())),
  };
  return t;
}

#undef AT

}  // namespace

bool FleetFromJson(const Json::Value& doc, SimFleet& out, std::string* error) {
  ReadContext c;
  SimFleet f;
  bool ok = ReadRecord(doc, f, FleetTable(), c);
  if (ok) {
    // The simulator only ever names loopback addresses.
    uint32_t boxIp = ParseIpv4(f.playBoxLinkAddress);
    ReadContext::Step step(c, "playBoxLinkAddress");
    if (!boxIp || !IsLoopback(boxIp)) ok = c.Fail("must be a 127.0.0.0/8 address");
  }
  if (!ok) {
    if (error) *error = c.Error();
    return false;
  }
  out = std::move(f);
  return true;
}

Json::Value FleetToJsonValue(const SimFleet& f) { return WriteRecord(f, FleetTable()); }

namespace {
// What the fleet's and a link's own fields leave to the entries they hold.
const Skipped kFleetEntries = {"links"};
const Skipped kLinkEntries = {"devices", "modular", "playBox"};
}  // namespace

bool EntryFromFile(FleetPart part, const Json::Value& value, Json::Value& out) {
  ReadContext c;
  switch (part) {
    case FleetPart::Fleet: {
      SimFleet f;
      if (!ReadRecord(value, f, FleetTable(), c, kFleetEntries)) return false;
      out = WriteRecord(f, FleetTable(), kFleetEntries);
      return true;
    }
    case FleetPart::Link: {
      // The play box stays in the reading: it makes the link a play-box link.
      SimLink l;
      if (!ReadLink(value, l, c, {"devices", "modular"})) return false;
      out = WriteRecord(l, LinkTable(), kLinkEntries);
      return true;
    }
    case FleetPart::Device: {
      SimSenderCard d;
      if (!ReadCard(value, d, c)) return false;
      out = WriteRecord(d, CardTable());
      return true;
    }
    case FleetPart::Modular: {
      SimModularDevice d;
      if (!ReadRecord(value, d, ModularTable(), c)) return false;
      out = WriteRecord(d, ModularTable());
      return true;
    }
    case FleetPart::PlayBox: {
      SimPlayBox b;
      if (!ReadRecord(value, b, PlayBoxTable(), c)) return false;
      out = WriteRecord(b, PlayBoxTable());
      return true;
    }
  }
  return false;
}

Json::Value EntryOf(const SimFleet& fleet, const FleetEntry& e) {
  if (e.part == FleetPart::Fleet) return WriteRecord(fleet, FleetTable(), kFleetEntries);
  const SimLink& l = fleet.links.at(static_cast<size_t>(e.link));
  switch (e.part) {
    case FleetPart::Link: return WriteRecord(l, LinkTable(), kLinkEntries);
    case FleetPart::Device: return WriteRecord(l.devices.at(static_cast<size_t>(e.index)), CardTable());
    case FleetPart::Modular: return WriteRecord(l.modular.at(static_cast<size_t>(e.index)), ModularTable());
    case FleetPart::PlayBox: return l.playBox ? WriteRecord(*l.playBox, PlayBoxTable()) : Json::Value();
    default: return Json::Value();
  }
}

bool ParseFleetDocument(const std::string& text, Json::Value& doc, std::string* error) {
  Json::CharReaderBuilder rb;
  rb["collectComments"] = false;
  rb["failIfExtra"] = true;
  std::string errs;
  std::unique_ptr<Json::CharReader> reader(rb.newCharReader());
  bool ok = false;
  try {
    ok = reader->parse(text.data(), text.data() + text.size(), &doc, &errs);
  } catch (const std::exception& e) {  // the reader throws when nesting is too deep
    errs = e.what();
  }
  if (!ok && error) *error = errs;
  return ok;
}

std::string FleetDocumentText(const Json::Value& doc) {
  Json::StreamWriterBuilder w;
  w["indentation"] = "  ";
  w["emitUTF8"] = true;
  return Json::writeString(w, doc);
}

}  // namespace detail

bool ParseFleetJson(const std::string& text, SimFleet& out, std::string* error) {
  Json::Value doc;
  return detail::ParseFleetDocument(text, doc, error) && detail::FleetFromJson(doc, out, error);
}

std::string FleetToJson(const SimFleet& fleet) { return detail::FleetDocumentText(detail::FleetToJsonValue(fleet)); }

}  // namespace vyx
