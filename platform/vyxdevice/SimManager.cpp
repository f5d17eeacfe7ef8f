// The simulated device manager: lock, link choice, the per-link objects and their record snapshots.
#include "vyxdevice/SimManager.h"

#include "vyxdevice/DeviceErrors.h"
#include "vyxdevice/SimOtherKinds.h"
#include "vyxdevice/SimPlayBox.h"
#include "vyxdevice/SimReceivers.h"
#include "vyxdevice/WriteRequests.h"
#include "win32/Clock.h"
#include "win32/CodePage.h"
#include "win32/FileApi.h"
#include "win32/Module.h"

#include <cstdio>
#include <zlib.h>

#include <arpa/inet.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vyx::detail {

// Presents the fleet in memory as a device manager with links, devices, info records and write
// engines. Callers reach one singleton, which picks the current link from link type, family and
// selected address and returns interface objects that belong to that link. Those objects read live
// state through the link index, while info records come from a per-link snapshot that RefreshLink
// fills. Changes go the other way: copy the link, modify it, mark the touched entries and commit,
// which restores the copy if saving fails. Install must run before anything else, and it
// invalidates all objects handed out earlier.
uint32_t ParseIpv4(const std::string& text) {
  in_addr a{};
  // Text that is not a dotted address, such as "usb", gives 0, so 0 doubles as "no address" in the
  // callers. The value stays in network byte order.
  if (inet_pton(AF_INET, text.c_str(), &a) != 1) return 0;
  return a.s_addr;
}

bool IsLoopback(uint32_t ipv4) { return (ntohl(ipv4) >> 24) == 127; }

uint32_t Crc32Of(const BYTE* data, size_t length) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (length > 0) {
    uInt chunk = length > (1u << 30) ? (1u << 30) : static_cast<uInt>(length);
    crc = crc32(crc, data, chunk);
    data += chunk;
    length -= chunk;
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace vyx::detail

namespace vyx {

// The bytes are copied once into a shared constant vector, so copies of the image, and of a whole
// link, share them. The CRC is taken from the caller and not computed. Null data gives an empty
// vector.
SimStoredImage SimStoredImage::Of(const uint8_t* data, uint32_t length, uint32_t crc) {
  return SimStoredImage{crc, length,
                        std::make_shared<const std::vector<uint8_t>>(data, data + (data ? length : 0))};
}

}  // namespace vyx

namespace vyx::detail {

namespace {

// The version text a card reports now: its stored text with "%v" and "%f" filled from its programs.
std::string CurrentVersionText(const SimSenderCard& c, bool legacy) {
  // The minor number has at least two digits, so version 3.7 reads "3.07".
  auto text = [](const SimVersion& v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d.%02d", v.major, v.minor);
    return std::string(buf);
  };
  SimVersion arm = legacy ? c.legacy.armVer : SimVersion{};
  SimVersion fpga = legacy ? c.legacy.fpgaVer : SimVersion{};
  if (!legacy) {
    // The main ARM version is that of the first program of kind 0, wherever it stands in the list;
    // the FPGA version is simply that of the first entry.
    for (const SimProgram& p : c.arm)
      if (p.kind == 0) { arm = p.ver; break; }
    if (!c.fpga.empty()) fpga = c.fpga.front().ver;
  }
  std::string out;
  for (size_t i = 0; i < c.versionText.size(); ++i) {
    // With ARM 3.7 and FPGA 1.12, "A%v F%f" becomes "A3.07 F1.12". A percent sign at the end or
    // before another letter is copied unchanged.
    if (c.versionText[i] == '%' && i + 1 < c.versionText.size() && (c.versionText[i + 1] == 'v' || c.versionText[i + 1] == 'f')) {
      out += text(c.versionText[i + 1] == 'v' ? arm : fpga);
      ++i;
    } else {
      out += c.versionText[i];
    }
  }
  return out;
}

// The argument at is the byte offset of the entry within the record. Both layouts share the
// leading fields, then differ: FPGA entries carry a size and no build number, ARM entries a build
// number and no size.
void FillEntry(SDeviceInfo& r, size_t at, const SimProgram& p, bool fpga) {
  uint8_t flags = p.confirmed ? SDeviceInfo::kFlagConfirmed : 0;
  if (fpga && p.fpgaReady) flags |= SDeviceInfo::kFlagFpgaReady;
  r.set8(at + SDeviceInfo::kEntryFlags, flags);
  r.set16(at + SDeviceInfo::kEntryKind, p.kind);
  r.set8(at + SDeviceInfo::kEntrySub, p.sub);
  r.set8(at + SDeviceInfo::kEntryHw, p.hw);
  r.set8(at + SDeviceInfo::kEntryMajor, p.ver.major);
  r.set8(at + SDeviceInfo::kEntryMinor, p.ver.minor);
  if (fpga) {
    r.set32(at + SDeviceInfo::kFpgaSize, p.size);
    r.set16(at + SDeviceInfo::kFpgaFlashKiB, static_cast<uint16_t>(p.flashKiB));
  } else {
    r.set16(at + SDeviceInfo::kEntryBuild, p.ver.build);
    r.set16(at + SDeviceInfo::kArmFlashKiB, static_cast<uint16_t>(p.flashKiB));
  }
}

// The lists of the record are filled for at most 16 entries; programs beyond that are left out of
// both the count and the data.
int Clamp16(size_t n) { return n > 16 ? 16 : static_cast<int>(n); }

}  // namespace

// Rebuilds the whole record from the card. The clear comes first because absent parts, such as a
// missing network program, are not written and must read as zero. Mstar entries use the FPGA
// layout.
void FillDeviceInfo(const SimSenderCard& c, SDeviceInfo& r) {
  r.clear();
  r.set32(SDeviceInfo::kModelId, static_cast<uint32_t>(c.modelId));
  int nArm = Clamp16(c.arm.size()), nFpga = Clamp16(c.fpga.size()), nMstar = Clamp16(c.mstar.size());
  r.set8(SDeviceInfo::kArmCount, static_cast<uint8_t>(nArm));
  r.set8(SDeviceInfo::kFpgaCount, static_cast<uint8_t>(nFpga));
  r.set8(SDeviceInfo::kMstarCount, static_cast<uint8_t>(nMstar));
  for (int i = 0; i < nArm; ++i) FillEntry(r, SDeviceInfo::ArmEntry(i), c.arm[i], false);
  for (int i = 0; i < nFpga; ++i) FillEntry(r, SDeviceInfo::FpgaEntry(i), c.fpga[i], true);
  for (int i = 0; i < nMstar; ++i) FillEntry(r, SDeviceInfo::MstarEntry(i), c.mstar[i], true);
  if (c.network) {
    r.set8(SDeviceInfo::kNetworkPresent, 1);
    r.set8(SDeviceInfo::kNetMajor, c.network->major);
    r.set8(SDeviceInfo::kNetMinor, c.network->minor);
    r.set16(SDeviceInfo::kNetBuild, c.network->build);
  }
  r.set8(SDeviceInfo::kNameShown, c.customName.shown ? 1 : 0);
  r.set8(SDeviceInfo::kNameSupported, c.customName.supported ? 1 : 0);
  r.setText(SDeviceInfo::kName, SDeviceInfo::kNameWidth, c.customName.name.c_str());
  r.setText(SDeviceInfo::kPassword, SDeviceInfo::kPasswordWidth, c.password.text.c_str());
  r.set8(SDeviceInfo::kPasswordOn, c.password.on ? 1 : 0);
  r.set8(SDeviceInfo::kPasswordSecond, c.password.second ? 1 : 0);
  r.set32(SDeviceInfo::kBoardMask, c.boardMask);
  r.set8(SDeviceInfo::kFiberBoardStart, c.flags.fiberBoardStart);
  // Bounded by both the configured list and the room in the record.
  for (size_t i = 0; i < c.flags.boardKinds.size() && i < SDeviceInfo::kBoardKindCount; ++i)
    r.set8(SDeviceInfo::kBoardKinds + i, c.flags.boardKinds[i]);
  size_t outputs = c.rcvFontOutputs.size() > 16 ? 16 : c.rcvFontOutputs.size();
  r.set8(SDeviceInfo::kOutputCount, static_cast<uint8_t>(outputs));
  for (size_t i = 0; i < outputs; ++i)
    r.set8(SDeviceInfo::kOutputBase + SDeviceInfo::kOutputStride * i, c.rcvFontOutputs[i] ? 1 : 0);
  r.set8(SDeviceInfo::kFiberFlag, c.flags.fiber20250);
  r.set8(SDeviceInfo::kPictureStored, c.pictureStored ? 1 : 0);
  r.set8(SDeviceInfo::kDpAtHdmi, c.flags.dpAtHdmi);
  r.set8(SDeviceInfo::kAltMainFpga2, c.flags.altMainFpga2);
  r.set8(SDeviceInfo::kFastMode, c.flags.fast);
  r.set8(SDeviceInfo::kFpgaReadyWait, c.flags.fpgaReadyWait);
}

// Shows the box as a device with a single FPGA program, built as a temporary entry so that
// FillEntry can be reused.
void FillPlayBoxInfo(const SimPlayBox& box, SDeviceInfo& r) {
  r.clear();
  r.set8(SDeviceInfo::kFpgaCount, 1);
  SimProgram p;
  p.ver = box.ver;
  p.size = box.expectedLength;
  p.confirmed = box.confirmed;
  FillEntry(r, SDeviceInfo::FpgaEntry(0), p, true);
  // Must follow FillEntry, which has just written this field from the temporary entry. The raw
  // value goes in because CompletePlayBox compares a write's address with it directly.
  r.set16(SDeviceInfo::FpgaEntry(0) + SDeviceInfo::kFpgaFlashKiB, box.flashRaw);
  FillNetworkBoxInfo(box, r);
}

void FillLegacyInfo(const SimSenderCard& c, SLegacyDeviceInfo& r) {
  const SimLegacyCard& l = c.legacy;
  r.clear();
  r.set32(SLegacyDeviceInfo::kDeviceType, l.deviceType);
  r.set32(SLegacyDeviceInfo::kFpgaMajor, l.fpgaVer.major);
  r.set32(SLegacyDeviceInfo::kFpgaMinor, l.fpgaVer.minor);
  r.set32(SLegacyDeviceInfo::kArmMajor, l.armVer.major);
  r.set32(SLegacyDeviceInfo::kArmMinor, l.armVer.minor);
  r.set8(SLegacyDeviceInfo::kRcvFontByte, l.byte268);
  // Part 2 stays below 65536 so that byte 282 is 0 and 283 is the FPGA-confirmed byte.
  uint32_t part2 = l.fpgaSize % 65536;
  // The two parts add up to the size. For 180515 bytes, part 2 is 49443 and part 1 is 131072.
  r.set32(SLegacyDeviceInfo::kFpgaSize1, l.fpgaSize - part2);
  r.set16(SLegacyDeviceInfo::kFpgaSize2, static_cast<uint16_t>(part2));
  r.set8(SLegacyDeviceInfo::kFpgaConfirmed, l.fpgaConfirmed ? 1 : 0);
  r.set8(SLegacyDeviceInfo::kRcvFlags, static_cast<uint8_t>((l.sdramAllowed ? SLegacyDeviceInfo::kSdramAllowed : 0) |
                                                             (l.ownSignalSource ? SLegacyDeviceInfo::kOwnSource : 0)));
  r.set8(SLegacyDeviceInfo::kConfirmBits, l.confirmBits);
  // The build number is split into two bytes: 1234 is stored as 4 and 210, since 4 * 256 + 210 =
  // 1234.
  r.set8(SLegacyDeviceInfo::kBuildHigh, static_cast<uint8_t>(l.armVer.build >> 8));
  r.set8(SLegacyDeviceInfo::kBuildLow, static_cast<uint8_t>(l.armVer.build));
  r.set8(SLegacyDeviceInfo::kHw, l.hw);
  r.set8(SLegacyDeviceInfo::kFrontMajor, l.frontVer.major);
  r.set8(SLegacyDeviceInfo::kFrontMinor, l.frontVer.minor);
  r.set8(SLegacyDeviceInfo::kHasFront, l.hasFront ? 1 : 0);
  r.setText(SLegacyDeviceInfo::kPassword, SLegacyDeviceInfo::kPasswordWidth, c.password.text.c_str());
  r.set8(SLegacyDeviceInfo::kPasswordOn, c.password.on ? 1 : 0);
  r.set8(SLegacyDeviceInfo::kPasswordSecond, c.password.second ? 1 : 0);
  r.set8(SLegacyDeviceInfo::kFixedAddressFpga, l.fixedAddressFpga ? 1 : 0);
}

// Fills the identity of a modular device; its boards and programs are kept apart, in the
// snapshot's board lists.
void FillIdentity(const SimModularDevice& d, SModularIdentity& r) {
  r.clear();
  r.set32(SModularIdentity::kModelId, d.modelId);
  r.set32(SModularIdentity::kFiberPorts, d.fiberPorts);
  r.set8(SModularIdentity::kFlag, d.flag212);
  // 15 characters and a terminator.
  r.setText(SModularIdentity::kPassword, SModularIdentity::kPasswordWidth - 1, d.password.text.c_str());
  r.set8(SModularIdentity::kPasswordOn, d.password.on ? 1 : 0);
  r.set8(SModularIdentity::kPasswordSecond, d.password.second ? 1 : 0);
  r.setText(SModularIdentity::kDeviceText, SModularIdentity::kDeviceTextWidth - 1, d.deviceText.c_str());
}

namespace {

// Texts are UTF-8; a text longer than the buffer is cut before the character that does not fit.
void CopyText(const std::string& text, char* buf, int size) {
  // The size test also protects the subtraction below, which would turn a size of 0 into a huge
  // length.
  if (!buf || size <= 0) return;
  // Zeroing the whole buffer supplies the terminator, as at most size - 1 bytes are copied over
  // it.
  std::memset(buf, 0, static_cast<size_t>(size));
  std::memcpy(buf, text.data(), pf::Utf8CutLength(text, static_cast<size_t>(size - 1)));
}

}  // namespace

// The objects of one link; each holds its link index and asks the manager for live state and snapshots.
struct LinkObjects {
  SimManager& m;
  int link;

  // Looked up on each call instead of being stored, so the objects see the link as it is now; null
  // if the index is not in the fleet.
  SimLink* L() { return m.LinkAt(link); }
  // A play box is one device, whatever its category and device lists say.
  int Count() {
    SimLink* l = L();
    if (!l) return 0;
    if (l->playBox) return 1;
    return static_cast<int>(l->category == 4 ? l->modular.size() : l->devices.size());
  }
  // The snapshot is refreshed before the comparison, so the records are current even when the call
  // returns ERR_SENDERTYPESDIFFER. Each device is compared with the first, which lets a link with
  // one device or none pass unless typesDiffer is set.
  HRESULT ReadInfo() {
    SimLink* l = L();
    if (!l) return E_FAIL;
    m.RefreshLink(link);
    if (l->typesDiffer) return ERR_SENDERTYPESDIFFER;
    for (size_t i = 1; i < l->devices.size(); ++i) {
      if (l->devices[i].modelId != l->devices[0].modelId) return ERR_SENDERTYPESDIFFER;
      // Older cards must agree in their legacy device type as well as in the model.
      if (l->category == 1 && l->devices[i].legacy.deviceType != l->devices[0].legacy.deviceType)
        return ERR_SENDERTYPESDIFFER;
    }
    for (size_t i = 1; i < l->modular.size(); ++i)
      if (l->modular[i].modelId != l->modular[0].modelId) return ERR_SENDERTYPESDIFFER;
    return S_OK;
  }

  struct Sender final : ISenderDevice {
    LinkObjects& o;
    explicit Sender(LinkObjects& owner) : o(owner) {}
    int Reserved0() override { return 0; }
    int GetLinkState() override { return o.L() ? o.L()->linkState : 0; }
    // A network card link reports category 0 whatever its configured category, and so does a
    // missing link.
    int GetCategory() override {
      SimLink* l = o.L();
      return !l ? 0 : l->family == SimFamily::Nic ? 0 : l->category;
    }
    int Reserved3() override { return 0; }
    int GetModelId() override {
      SimLink* l = o.L();
      if (!l) return 0;
      if (l->category == 4) return l->modular.empty() ? 0 : static_cast<int>(l->modular[0].modelId);
      return l->devices.empty() ? 0 : l->devices[0].modelId;
    }
    IDeviceTopology* GetTopology() override { return &o.topology; }
    IProtocolSet* GetProtocols() override { return &o.protocols; }
    int GetLinkKind() override { return o.L() ? o.L()->linkKind : 0; }
  } sender{*this};

  struct Topology final : IDeviceTopology {
    LinkObjects& o;
    explicit Topology(LinkObjects& owner) : o(owner) {}
    IDeviceList* GetDeviceList() override { return &o.list; }
    int GetCategory() override { return o.sender.GetCategory(); }
    // A fleet can give the topology a model of its own; a negative topologyModelId means that the
    // sender's model is used.
    int GetModelId() override {
      SimLink* l = o.L();
      if (l && l->topologyModelId >= 0) return l->topologyModelId;
      return o.sender.GetModelId();
    }
    IReceiverTable* GetReceiverTable() override { return Receivers().ReceiverTable(); }
  } topology{*this};

  struct List final : IDeviceList {
    LinkObjects& o;
    explicit List(LinkObjects& owner) : o(owner) {}
    int GetCount() override { return o.Count(); }
    // A null result tells the caller that this kind of record does not apply to the link. A play
    // box qualifies through category 2 or through its network part, an ordinary link only through
    // category 2.
    IDeviceInfoTable* GetInfoTable() override {
      SimLink* l = o.L();
      if (l && l->playBox) return l->category == 2 || l->playBox->network ? &o.info : nullptr;
      return l && l->category == 2 ? &o.info : nullptr;
    }
    // The network part of a play box takes it out of this table, so such a box is served by the
    // info table alone.
    ILegacyInfoTable* GetLegacyInfoTable() override {
      SimLink* l = o.L();
      return l && l->category == 1 && !(l->playBox && l->playBox->network) ? &o.legacy : nullptr;
    }
    IModularDeviceList* GetModularDeviceList() override {
      SimLink* l = o.L();
      return l && l->category == 4 ? &o.modular : nullptr;
    }
    bool IsOnline(int device) override {
      SimLink* l = o.L();
      if (!l || device < 0) return false;
      if (l->category == 4) return device < static_cast<int>(l->modular.size()) && l->modular[device].online;
      return device < static_cast<int>(l->devices.size()) && l->devices[device].online;
    }
    bool HasCard(int sender, int port) override { return Receivers().HasCard(o.link, sender, port); }
    // A play box can be configured as absent although the link exists; other links are present as
    // soon as they have a device.
    bool IsPresent() override {
      SimLink* l = o.L();
      if (!l) return false;
      if (l->playBox) return l->playBox->present;
      return o.Count() > 0;
    }
    void GetName(char* buf, int size) override {
      SimLink* l = o.L();
      CopyText(l && l->playBox ? l->playBox->name : std::string(), buf, size);
    }
    void GetModelText(char* buf, int size) override {
      SimLink* l = o.L();
      CopyText(l && l->playBox ? l->playBox->model : std::string(), buf, size);
    }
    // An index without a device leaves the text empty, and the buffer is still cleared.
    void GetDeviceText(int device, char* buf, int size) override {
      SimLink* l = o.L();
      std::string text;
      if (l && device >= 0) {
        if (l->category == 4 && device < static_cast<int>(l->modular.size())) text = l->modular[device].deviceText;
        else if (device < static_cast<int>(l->devices.size())) text = l->devices[device].deviceText;
      }
      CopyText(text, buf, size);
    }
    // An index without a sending card falls back to the link's own port count, which is also what
    // links without such cards report.
    int GetPortCount(int device) override {
      SimLink* l = o.L();
      if (!l) return 0;
      if (device >= 0 && device < static_cast<int>(l->devices.size())) return l->devices[device].portCount;
      return l->portCount;
    }
    // Returns the number of entries written, not the number that exist: with 6 ports and a
    // capacity of 4 the answer is 4. A null buffer gives 0.
    int GetFiberPorts(int device, SFiberTarget* out, int capacity) override {
      SimLink* l = o.L();
      if (!l || device < 0 || device >= static_cast<int>(l->devices.size())) return 0;
      const auto& ports = l->devices[device].fiberPorts;
      int n = 0;
      for (const auto& p : ports) {
        if (n >= capacity || !out) break;
        out[n++] = SFiberTarget{p.first, p.second};
      }
      return n;
    }
  } list{*this};

  struct InfoTable final : IDeviceInfoTable {
    LinkObjects& o;
    explicit InfoTable(LinkObjects& owner) : o(owner) {}
    // Records are allocated one by one, so a returned pointer survives refreshes and sees their
    // new contents. Between refreshes the record can lag behind the live link.
    const SDeviceInfo* GetRecord(uint16_t device) override {
      auto& snap = o.m.Snapshot(o.link).info;
      return device < snap.size() ? snap[device].get() : nullptr;
    }
    int GetCount() override { return o.Count(); }
    // Built from the live card rather than from the snapshot. The text is cut to size - 1
    // characters and terminated; an unknown device leaves an empty string.
    void GetVersionText(uint16_t device, wchar_t* buf, int size) override {
      if (!buf || size <= 0) return;
      buf[0] = 0;
      SimLink* l = o.L();
      if (!l || device >= l->devices.size()) return;
      const std::wstring t = pf::Utf8ToWide(CurrentVersionText(l->devices[device], false));
      size_t n = std::min(t.size(), static_cast<size_t>(size - 1));
      std::wmemcpy(buf, t.data(), n);
      buf[n] = 0;
    }
    // One shared bit on one device is enough: a card mask of 6 supports a program mask of 4 but
    // not one of 1.
    bool SupportsProgram(uint32_t boardMask) override {
      SimLink* l = o.L();
      if (!l) return false;
      for (const auto& d : l->devices)
        if (d.boardMask & boardMask) return true;
      return false;
    }
  } info{*this};

  struct LegacyTable final : ILegacyInfoTable {
    LinkObjects& o;
    explicit LegacyTable(LinkObjects& owner) : o(owner) {}
    const SLegacyDeviceInfo* GetRecord(uint16_t device) override {
      auto& snap = o.m.Snapshot(o.link).legacy;
      return device < snap.size() ? snap[device].get() : nullptr;
    }
    void GetVersionText(uint16_t device, char* buf, int size) override {
      SimLink* l = o.L();
      CopyText(l && device < l->devices.size() ? CurrentVersionText(l->devices[device], true) : std::string(), buf, size);
    }
  } legacy{*this};

  struct ModularList final : IModularDeviceList {
    LinkObjects& o;
    explicit ModularList(LinkObjects& owner) : o(owner) {}
    int GetCount() override { return o.Count(); }
    const SModularIdentity* GetIdentity(int device) override {
      auto& snap = o.m.Snapshot(o.link).identity;
      return device >= 0 && device < static_cast<int>(snap.size()) ? snap[device].get() : nullptr;
    }
    void GetDeviceText(int device, char* buf, int size) override { o.list.GetDeviceText(device, buf, size); }
    // Common gate for the board queries. Categories 1 to 6 index the snapshot's array directly, so
    // they are checked before the access. Null stands for a bad category or device, an empty list
    // for a device without such boards.
    const std::vector<ModularBoardSnapshot>* Boards(int device, int category) {
      if (category < 1 || category > 6) return nullptr;
      auto& byDevice = o.m.Snapshot(o.link).boards[category];
      return device >= 0 && device < static_cast<int>(byDevice.size()) ? &byDevice[device] : nullptr;
    }
    int GetBoardCount(int device, int category) override {
      auto* b = Boards(device, category);
      return b ? static_cast<int>(b->size()) : 0;
    }
    const SModularBoardInfo* GetBoard(int device, int category, int i) override {
      auto* b = Boards(device, category);
      return b && i >= 0 && i < static_cast<int>(b->size()) ? &(*b)[i].info : nullptr;
    }
    // The indexes are positions in the filtered lists, board within its category and program
    // within its kind, and not positions in the fleet's own lists.
    const SModularProgramInfo* GetProgram(int device, int category, int board, int kind, int i) override {
      auto* b = Boards(device, category);
      if (!b || board < 0 || board >= static_cast<int>(b->size()) || kind < 0 || kind > 2) return nullptr;
      auto& progs = (*b)[board].programs[kind];
      return i >= 0 && i < static_cast<int>(progs.size()) ? &progs[i] : nullptr;
    }
  } modular{*this};

  struct LegacyProtocol final : ILegacySenderProtocol {
    LinkObjects& o;
    explicit LegacyProtocol(LinkObjects& owner) : o(owner) {}
    HRESULT ReadDeviceInfo() override { return o.ReadInfo(); }
    // Only checks that the index exists; no selection is stored.
    HRESULT SelectSender(int index) override { return index >= 0 && index < o.Count() ? S_OK : E_FAIL; }
  } legacyProtocol{*this};

  struct SenderProtocol final : ISenderProtocol {
    LinkObjects& o;
    explicit SenderProtocol(LinkObjects& owner) : o(owner) {}
    HRESULT ReadDeviceInfo() override { return o.ReadInfo(); }
    HRESULT SelectSender(int index, uint16_t* status) override {
      if (status) *status = 0;
      return index >= 0 && index < o.Count() ? S_OK : E_FAIL;
    }
    // Applies one change to the listed senders and saves it. An entry with device 255 or 0xFFFF
    // reaches every sender of the link. The copy of the link is made before the first change, and
    // each changed device is marked so that Commit can write it.
    template <typename Apply>
    HRESULT ForTargets(STargetEntry60* targets, int count, Apply apply) {
      SimLink* l = o.L();
      if (!l || !targets || count <= 0) return E_FAIL;
      std::optional<SimLink> before = o.m.Before(o.link);
      for (int t = 0; t < count; ++t) {
        uint32_t dev = targets[t].u32(STargetEntry60::kDevice);
        bool all = dev == 255 || dev == 0xFFFF;
        if (!all && dev >= l->devices.size()) return E_FAIL;
        for (size_t i = 0; i < l->devices.size(); ++i)
          if (all || i == dev) {
            if (!l->devices[i].online) return ERR_WRITE;
            apply(l->devices[i]);
            o.m.Touch(FleetPart::Device, o.link, static_cast<int>(i));
          }
      }
      return o.m.Commit(o.link, std::move(before), S_OK);
    }
    HRESULT SetCustomName(STargetEntry60* targets, int count, const BYTE name[16]) override {
      if (!name) return E_FAIL;
      // The field holds 16 bytes and may lack a terminator when the name fills it, so the length
      // search stops at 16.
      std::string text(reinterpret_cast<const char*>(name), strnlen(reinterpret_cast<const char*>(name), 16));
      return ForTargets(targets, count, [&](SimSenderCard& d) { d.customName.name = text; });
    }
    HRESULT SetNameVisible(STargetEntry60* targets, int count, const BYTE* flag) override {
      if (!flag) return E_FAIL;
      bool shown = *flag != 0;
      return ForTargets(targets, count, [&](SimSenderCard& d) { d.customName.shown = shown; });
    }
  } senderProtocol{*this};

  struct NetworkProtocol final : INetworkProtocol {
    LinkObjects& o;
    explicit NetworkProtocol(LinkObjects& owner) : o(owner) {}
    HRESULT ReadDeviceInfo(int, int) override { return o.ReadInfo(); }
    HRESULT SelectSender(int index, const int*) override { return index >= 0 && index < o.Count() ? S_OK : E_FAIL; }
  } networkProtocol{*this};

  // Exactly one protocol, by the link's category (the NIC link speaks the sender protocol).
  struct Selector final : IProtocolSelector {
    LinkObjects& o;
    explicit Selector(LinkObjects& owner) : o(owner) {}
    ILegacySenderProtocol* GetLegacyProtocol() override {
      SimLink* l = o.L();
      return l && l->category == 1 && l->family != SimFamily::Nic ? &o.legacyProtocol : nullptr;
    }
    // The family test must admit the network card link on its own, since its category need not be
    // 2. The two other getters exclude that family for the same reason.
    ISenderProtocol* GetSenderProtocol() override {
      SimLink* l = o.L();
      return l && (l->family == SimFamily::Nic || l->category == 2) ? &o.senderProtocol : nullptr;
    }
    INetworkProtocol* GetNetworkProtocol() override {
      SimLink* l = o.L();
      return l && l->category == 4 && l->family != SimFamily::Nic ? &o.networkProtocol : nullptr;
    }
  } selector{*this};

  struct Protocols final : IProtocolSet {
    LinkObjects& o;
    explicit Protocols(LinkObjects& owner) : o(owner) {}
    IProtocolSelector* GetSenderProtocols() override { return &o.selector; }
    IReceiverChannel* GetReceiverChannel() override { return Receivers().ReceiverChannel(); }
    IFiberChannel* GetFiberChannel() override { return OtherKinds().FiberChannel(); }
    IFunctionCardChannel* GetFunctionCardChannel() override { return OtherKinds().FunctionCardChannel(); }
  } protocols{*this};

  // Lives and dies with the link's objects, so record pointers taken from it end with the next
  // Install.
  LinkSnapshot snapshot;
  LinkObjects(SimManager& manager, int index) : m(manager), link(index) {}
};

// The write engines act on the current link.
struct SimManager::Engines {
  // The engines hold the manager and no link: each start call asks for the current link at that
  // moment, so one set serves the whole fleet.
  SimManager& m;

  struct Transfer final : ITransfer {
    SimManager& m;
    explicit Transfer(SimManager& manager) : m(manager) {}
    HRESULT StartProgramWrite(uint16_t device, SProgramWriteRequest* r) override { return m.StartProgramWrite(device, r); }
    HRESULT StartFpgaWrite(uint16_t device, SFpgaWriteRequest* r) override { return m.StartFpgaWrite(device, r); }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT ReadProgram(uint16_t device, SProgramReadRequest* r) override { return m.ReadProgram(device, r); }
    // Nothing on the device changes; the command is only added to the log.
    HRESULT SendFollowUp(BYTE target, SFollowUpCommand* c) override {
      if (!c) return E_FAIL;
      m.FollowUpLog().push_back(SimFollowUp{target, c->bSubCode, c->nValue, c->nTotalMs, c->nStartMs});
      return S_OK;
    }
    HRESULT SendParameters(uint16_t device, SPlayBoxUpgradeCommand* c) override {
      return SendPlayBoxParameters(device, c);
    }
  } transfer{m};

  struct ModularTransfer final : IModularTransfer {
    SimManager& m;
    explicit ModularTransfer(SimManager& manager) : m(manager) {}
    HRESULT StartProgramWrite(int d, SModularWriteRequest* r) override {
      return m.StartModularWrite(SimJobOp::ModularWrite, d, r);
    }
    HRESULT StartForcedProgramWrite(int d, SModularWriteRequest* r) override {
      return m.StartModularWrite(SimJobOp::ModularForcedWrite, d, r);
    }
    HRESULT StartDataWrite(int d, SModularWriteRequest* r) override {
      return m.StartModularWrite(SimJobOp::ModularDataWrite, d, r);
    }
  } modularTransfer{m};

  struct LegacyTransfer final : ILegacyTransfer {
    SimManager& m;
    explicit LegacyTransfer(SimManager& manager) : m(manager) {}
    HRESULT StartWrite(BYTE index, SLegacyJob* j) override {
      if (!j) return E_FAIL;
      return m.StartLegacyWrite(SimJobOp::LegacyWrite, index, j->pData, j->nLength, j->nFlash, j->nTargetWord);
    }
    HRESULT StartDeviceWrite(BYTE index, SLegacyJob* j) override {
      if (!j) return E_FAIL;
      return m.StartLegacyWrite(SimJobOp::LegacyDeviceWrite, index, j->pData, j->nLength, j->nFlash, j->nTargetWord);
    }
    // A section write carries neither address nor target word, so both are passed as 0.
    // StartLegacyWrite takes the operation itself as the sign that the FPGA is meant.
    HRESULT StartSectionWrite(BYTE index, SLegacySectionWrite* j) override {
      if (!j) return E_FAIL;
      return m.StartLegacyWrite(SimJobOp::LegacySectionWrite, index, j->pData, j->nLength, 0, 0);
    }
    HRESULT SendCommand(BYTE index, SLegacyCommit* c) override { return m.LegacyCommit(index, c); }
    // The record is passed only to be tested for null, and without a verify part no values are
    // logged from it.
    HRESULT SendFinalCommand(BYTE index, SLegacyFinal* f) override {
      return m.LegacyCommand(SimLegacyCommand::Kind::Final, index, f, nullptr);
    }
    HRESULT Verify(BYTE index, SLegacyVerify* v) override {
      // Passed twice: once as the record that must not be null, once as the source of the logged
      // values.
      return m.LegacyCommand(SimLegacyCommand::Kind::Verify, index, v, v);
    }
    HRESULT StartPlayBoxWrite(int index, SPlayBoxWriteRequest* r) override {
      return m.StartLegacyPlayBoxWrite(index, r);
    }
  } legacyTransfer{m};
};

// Moving the temporary Engines into place is harmless because its parts refer to the manager and
// not to the Engines object around them.
SimManager::SimManager() : m_engines(std::make_unique<Engines>(Engines{*this})) {}
// Defined here, where Engines and LinkObjects are complete types, so that their owners can destroy
// them.
SimManager::~SimManager() = default;

SimManager& SimManager::Instance() {
  static SimManager manager;
  return manager;
}

// The flag is set by Install, not here. Entry points call this first, so the startup fleet is
// loaded on first use unless one was installed before.
void SimManager::EnsureLoaded() {
  if (!m_loaded) sim::LoadStartupFleet();
}

// Replaces the fleet and returns the manager to its initial state, including lock, faults, logs
// and counters. A running job is dropped without completion. Pointers to link objects and records
// from before the call are no longer valid.
void SimManager::Install(SimFleet fleet, FleetFile file) {
  m_loaded = true;
  m_fleet = std::move(fleet);
  m_file = std::move(file);
  m_faults.clear();
  m_jobs.clear();
  m_followUps.clear();
  m_legacyCommands.clear();
  ResetPlayBoxState();
  m_job.reset();
  m_locked = false;
  m_refuseLock = 0;
  m_noTransfer = false;
  m_lockStats = {};
  m_simMicros = 0;
  Receivers().Reset();
  // The choice of link must be reset before RefreshAll, which uses it to find the current link.
  // BuildObjects must come before RefreshAll too, because a refresh writes into the objects'
  // snapshots.
  m_linkType = 0;
  m_family = 1;
  m_selected = 0;
  OtherKinds().ResetFunctionCards();
  OtherKinds().ResetFiber();
  BuildObjects();
  RefreshAll();
}

void SimManager::BuildObjects() {
  m_links.clear();
  // Created directly on the heap and never moved: the nested objects keep references to their
  // LinkObjects, which would dangle if it were relocated.
  for (size_t i = 0; i < m_fleet.links.size(); ++i) m_links.push_back(std::make_unique<LinkObjects>(*this, static_cast<int>(i)));
}

SimLink* SimManager::LinkAt(int link) {
  return link >= 0 && link < static_cast<int>(m_fleet.links.size()) ? &m_fleet.links[link] : nullptr;
}

// Fills the snapshot on first use after it was marked stale. The index must be valid; at() throws
// otherwise.
LinkSnapshot& SimManager::Snapshot(int link) {
  LinkSnapshot& s = m_links.at(static_cast<size_t>(link))->snapshot;
  if (!s.filled) RefreshLink(link);
  return s;
}

namespace {

// Grows the list but never shrinks it, so its size can exceed the number of devices. Growing moves
// the owning pointers, while the records themselves stay at their addresses.
template <typename T>
void Resize(std::vector<std::unique_ptr<T>>& v, size_t n) {
  while (v.size() < n) v.push_back(std::make_unique<T>());
  // Records of devices that vanished stay allocated (callers may still hold them) but read as zero.
  for (size_t i = n; i < v.size(); ++i) v[i]->clear();
}

}  // namespace

// Rewrites the snapshot of one link from its live state. The play box is tested first because it
// is shown the same way whatever its category, with one record in each of the two tables.
void SimManager::RefreshLink(int index) {
  SimLink* l = LinkAt(index);
  if (!l) return;
  LinkSnapshot& s = m_links.at(static_cast<size_t>(index))->snapshot;
  s.filled = true;
  if (l->playBox) {
    Resize(s.info, 1);
    FillPlayBoxInfo(*l->playBox, *s.info[0]);
    Resize(s.legacy, 1);
    FillPlayBoxLegacyInfo(*l->playBox, *s.legacy[0]);
    return;
  }
  if (l->category == 4) {
    Resize(s.identity, l->modular.size());
    for (int c = 1; c <= 6; ++c) s.boards[c].resize(l->modular.size());
    for (size_t d = 0; d < l->modular.size(); ++d) {
      const SimModularDevice& dev = l->modular[d];
      FillIdentity(dev, *s.identity[d]);
      for (int c = 1; c <= 6; ++c) {
        std::vector<ModularBoardSnapshot> boards;
        for (size_t b = 0; b < dev.boards.size(); ++b) {
          const SimModularBoard& board = dev.boards[b];
          if (board.category != c) continue;
          ModularBoardSnapshot snap;
          // Position in the device's full board list, kept because filtering by category loses it.
          snap.boardIndex = static_cast<int>(b);
          snap.info.set32(SModularBoardInfo::kCategory, static_cast<uint32_t>(board.category));
          snap.info.set32(SModularBoardInfo::kCode, static_cast<uint32_t>(board.code));
          snap.info.set32(SModularBoardInfo::kSlot, static_cast<uint32_t>(board.slot));
          snap.info.set32(SModularBoardInfo::kDevice, static_cast<uint32_t>(d));
          for (const SimModularProgram& p : board.programs) {
            // Kinds outside 0 to 2 would index past the three program lists.
            if (p.kind < 0 || p.kind > 2) continue;
            SModularProgramInfo info{static_cast<uint32_t>(p.kind), static_cast<uint32_t>(p.index),
                                     static_cast<uint32_t>(p.forced), static_cast<uint32_t>(p.hw), p.regionKiB,
                                     p.regionBytes, p.flash, p.ver.major, p.ver.minor, p.ver.build};
            snap.programs[p.kind].push_back(info);
          }
          // Counted from the filtered lists, so the counts agree with what GetProgram can return.
          snap.info.set32(SModularBoardInfo::kArmCount, static_cast<uint32_t>(snap.programs[0].size()));
          snap.info.set32(SModularBoardInfo::kFpgaCount, static_cast<uint32_t>(snap.programs[1].size()));
          snap.info.set32(SModularBoardInfo::kRkCount, static_cast<uint32_t>(snap.programs[2].size()));
          boards.push_back(std::move(snap));
        }
        // Refresh in place when the board structure is unchanged, so handed-out pointers stay valid.
        auto& slot = s.boards[c][d];
        if (slot.size() == boards.size()) {
          for (size_t i = 0; i < boards.size(); ++i) {
            slot[i].info = boards[i].info;
            for (int k = 0; k < 3; ++k) {
              // Equal counts are copied into the existing elements; a changed count may
              // reallocate, and pointers to that board's programs then no longer hold.
              if (slot[i].programs[k].size() == boards[i].programs[k].size()) {
                std::copy(boards[i].programs[k].begin(), boards[i].programs[k].end(), slot[i].programs[k].begin());
              } else {
                slot[i].programs[k] = boards[i].programs[k];
              }
            }
          }
        } else {
          slot = std::move(boards);
        }
      }
    }
    return;
  }
  Resize(s.info, l->devices.size());
  // Both lists get one record per device, and the one that does not fit the category is cleared,
  // so a lookup there reads zeros and not old data.
  Resize(s.legacy, l->devices.size());
  for (size_t d = 0; d < l->devices.size(); ++d) {
    if (l->category == 1) {
      FillLegacyInfo(l->devices[d], *s.legacy[d]);
      s.info[d]->clear();
    } else {
      // A written FPGA that waits for its board reports ready on the first re-read after its time.
      for (SimProgram& p : l->devices[d].fpga)
        if (!p.fpgaReady && p.readyAtMs >= 0 && pf::NowMs() >= p.readyAtMs) p.fpgaReady = true;
      // Comes after the ready check so that the record shows its outcome. With a job that ended at
      // 10000 ms and a delay of 3000, a refresh at 12999 still reports waiting and one at 13000
      // reports ready.
      FillDeviceInfo(l->devices[d], *s.info[d]);
      s.legacy[d]->clear();
    }
  }
}

// Marks every snapshot as stale but refills only the current one; the others are filled when they
// are next asked for.
void SimManager::RefreshAll() {
  for (auto& link : m_links) link->snapshot.filled = false;
  if (int link = CurrentLink(); link >= 0) RefreshLink(link);
}

// With live records the snapshot follows the change at once; otherwise it waits for the next
// refresh. The return value tells whether the fleet was saved.
bool SimManager::Changed(int link) {
  if (m_fleet.liveRecords) RefreshLink(link);
  return Persist();
}

// Atomic replacement: a process killed at any moment leaves either the old or the new file, never half of one.
bool SimManager::Persist() { return m_file.WriteBack(m_fleet); }

void SimManager::Touch(FleetPart part, int link, int index) { m_file.Touch(FleetEntry{part, link, index}); }

void SimManager::Touch(const std::vector<FleetEntry>& entries) {
  for (const FleetEntry& e : entries) m_file.Touch(e);
}

// Copying a link is worth it only if saving can fail, so nothing is returned when the file is not
// kept. Commit then has nothing to restore.
std::optional<SimLink> SimManager::Before(int link) {
  SimLink* l = LinkAt(link);
  if (!m_file.Kept() || !l) return std::nullopt;
  return *l;
}

// A successful save returns the given result unchanged, even an error. If the save fails, the link
// goes back to its earlier state, live records are refreshed to match, and the caller gets its own
// error or, in place of a success, ERR_WRITE.
HRESULT SimManager::Commit(int link, std::optional<SimLink> before, HRESULT result) {
  if (Changed(link)) return result;
  if (SimLink* l = LinkAt(link); l && before) *l = std::move(*before);
  if (m_fleet.liveRecords) RefreshLink(link);
  return result < 0 ? result : ERR_WRITE;
}

// Link type 3 overrides the rest and means the network card. Otherwise family 2 looks for a play
// box by address, and other values look for a sender: the selected address first, then the chosen
// USB link, then a loopback address. The result is -1 if nothing fits.
int SimManager::CurrentLink() const {
  const auto& links = m_fleet.links;
  if (m_linkType == 3) {
    for (size_t i = 0; i < links.size(); ++i)
      if (links[i].family == SimFamily::Nic) return static_cast<int>(i);
    return -1;
  }
  if (m_family == 2) {
    uint32_t want = m_selected ? m_selected : ParseIpv4(m_fleet.playBoxLinkAddress);
    for (size_t i = 0; i < links.size(); ++i)
      if (links[i].family == SimFamily::PlayBox && ParseIpv4(links[i].address) == want) return static_cast<int>(i);
    return -1;
  }
  // A selected address that no sender has does not end the search; the USB link can still answer,
  // which is why SelectDevice compares the address afterwards.
  if (m_selected) {
    for (size_t i = 0; i < links.size(); ++i)
      if (links[i].family == SimFamily::Sender && ParseIpv4(links[i].address) == m_selected) return static_cast<int>(i);
  }
  int usb = 0;
  for (size_t i = 0; i < links.size(); ++i) {
    if (links[i].family != SimFamily::Sender || links[i].address != "usb") continue;
    if (usb++ == m_fleet.usbLink) return static_cast<int>(i);
  }
  // Without a USB link at all, the first sending device on the network answers, as long as none is chosen.
  if (usb == 0)
    for (size_t i = 0; i < links.size(); ++i)
      if (links[i].family == SimFamily::Sender && IsLoopback(ParseIpv4(links[i].address))) return static_cast<int>(i);
  return -1;
}

// Never waits, and is not recursive: a second Lock by the holder is refused as well. A positive
// m_refuseLock refuses that many calls, a negative one refuses without end. The two kinds of
// refusal are counted separately.
bool SimManager::Lock() {
  EnsureLoaded();
  if (m_refuseLock != 0) {
    if (m_refuseLock > 0) --m_refuseLock;
    ++m_lockStats.refusedInjected;
    return false;
  }
  if (m_locked) {
    ++m_lockStats.refusedHeld;
    return false;
  }
  m_locked = true;
  ++m_lockStats.takes;
  return true;
}

// An Unlock without a lock changes nothing except its counter.
void SimManager::Unlock() {
  if (!m_locked) {
    ++m_lockStats.unlockWithoutLock;
    return;
  }
  m_locked = false;
  ++m_lockStats.unlocks;
}

HRESULT SimManager::Rescan(int) {
  EnsureLoaded();
  RefreshAll();
  return S_OK;
}

void SimManager::SetLinkType(int type) {
  EnsureLoaded();
  m_linkType = type;
}

void SimManager::SetDeviceFamily(int family) {
  EnsureLoaded();
  // A selected address belongs to the old family's links, so it is dropped on a real change;
  // setting the same family again keeps it.
  if (family != m_family) m_selected = 0;
  m_family = family;
}

// The address is stored even when the call fails. Zero removes the selection and succeeds if some
// link answers by default. For any other address the comparison catches the case where CurrentLink
// fell back to a different link.
HRESULT SimManager::SelectDevice(uint32_t ipv4) {
  EnsureLoaded();
  m_selected = ipv4;
  int link = CurrentLink();
  if (link < 0 || (ipv4 && ParseIpv4(m_fleet.links[link].address) != ipv4)) return E_FAIL;
  RefreshLink(link);
  return S_OK;
}

// Lists loopback links of the current family, at most 64 entries. USB links drop out because their
// address parses to 0.
int SimManager::EnumNetDevices(SNetDeviceEntry entries[64]) {
  EnsureLoaded();
  if (!entries) return 0;
  int n = 0;
  for (const SimLink& l : m_fleet.links) {
    uint32_t ip = ParseIpv4(l.address);
    if (!ip || !IsLoopback(ip)) continue;
    int copies = 0;
    // A play box with entries set to 3 appears three times with the same address, so callers can
    // meet duplicates.
    if (m_family == 2 && l.family == SimFamily::PlayBox && l.playBox) copies = l.playBox->entries;
    if (m_family != 2 && l.family == SimFamily::Sender) copies = 1;
    for (int c = 0; c < copies && n < 64; ++c) entries[n++].set32(SNetDeviceEntry::kAddress, ip);
  }
  return n;
}

uint32_t SimManager::GetSelectedDevice() {
  EnsureLoaded();
  return m_selected;
}

// Null means that no link matches the current choice. The object belongs to the manager and stays
// tied to its link, even if another link is chosen later.
ISenderDevice* SimManager::GetSender() {
  EnsureLoaded();
  int link = CurrentLink();
  return link < 0 ? nullptr : &m_links[link]->sender;
}

IDeviceList* SimManager::GetLinkDeviceList() {
  EnsureLoaded();
  int link = CurrentLink();
  return link < 0 ? nullptr : &m_links[link]->list;
}

// Null has two causes, no current link or a link whose kind has no such table, and the caller
// cannot tell them apart here.
IDeviceInfoTable* SimManager::GetInfoTable() {
  IDeviceList* list = GetLinkDeviceList();
  return list ? list->GetInfoTable() : nullptr;
}

IModularDeviceList* SimManager::GetModularDeviceList() {
  IDeviceList* list = GetLinkDeviceList();
  return list ? list->GetModularDeviceList() : nullptr;
}

ILegacyInfoTable* SimManager::GetLegacyInfoTable() {
  IDeviceList* list = GetLinkDeviceList();
  return list ? list->GetLegacyInfoTable() : nullptr;
}

ILegacyTransfer* SimManager::GetLegacyTransfer() {
  EnsureLoaded();
  return &m_engines->legacyTransfer;
}

ITransfer* SimManager::GetTransfer() {
  EnsureLoaded();
  // Callers have to expect null here, since m_noTransfer can switch this engine off.
  return m_noTransfer ? nullptr : &m_engines->transfer;
}

IModularTransfer* SimManager::GetModularTransfer() {
  EnsureLoaded();
  return &m_engines->modularTransfer;
}

IReceiverTransfer* SimManager::GetReceiverTransfer() {
  EnsureLoaded();
  return Receivers().ReceiverTransfer();
}
IReceiverTable* SimManager::GetReceiverTable() {
  EnsureLoaded();
  return Receivers().ReceiverTable();
}
IReceiverChannel* SimManager::GetModuleChannel() {
  EnsureLoaded();
  return Receivers().ReceiverChannel();
}
IPlayBoxStatus* SimManager::GetPlayBoxStatus() { return PlayBoxStatusObject(); }
IPlayBoxChannel* SimManager::GetPlayBoxChannel() { return PlayBoxChannelObject(); }
IFiberChannel* SimManager::GetFiberChannel() { return OtherKinds().FiberChannel(); }
IFiberTransfer* SimManager::GetFiberTransfer() { return OtherKinds().FiberTransfer(); }
IFunctionCardTable* SimManager::GetFunctionCardTable() { return OtherKinds().FunctionCardTable(); }
IFunctionCardTransfer* SimManager::GetFunctionCardTransfer() { return OtherKinds().FunctionCardTransfer(); }

}  // namespace vyx::detail

// The unmangled name is the entry point for callers. It loads the fleet before returning and hands
// out the shared instance, which the caller must not delete.
extern "C" IDeviceManager* GetHwDeviceManager() {
  auto& m = vyx::detail::SimManager::Instance();
  m.EnsureLoaded();
  return &m;
}
