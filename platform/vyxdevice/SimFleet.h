// The simulated fleet as plain data (devices.json, the default fleet, test builders) and the builder for tests.
#pragma once
#include "vyxdevice/VersionTag.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vyx {

// What a device keeps of a written image; the bytes live in memory only, CRC and length persist. The bytes are
// shared by every device that took the same image in one job: an image is replaced whole, never written into.
struct SimStoredImage {
  uint32_t crc = 0;
  uint32_t length = 0;
  std::shared_ptr<const std::vector<uint8_t>> bytes;

  // One copy of the bytes for every holder of the result.
  static SimStoredImage Of(const uint8_t* data, uint32_t length, uint32_t crc);
  const uint8_t* Data() const { return bytes ? bytes->data() : nullptr; }
  size_t Size() const { return bytes ? bytes->size() : 0; }
};

// One entry of a sending card's ARM, FPGA or Mstar table.
struct SimProgram {
  uint16_t kind = 0;
  uint8_t sub = 0;
  uint8_t hw = 1;
  SimVersion ver;
  uint32_t size = 0;      // FPGA: the expected image length
  uint32_t flashKiB = 0;
  bool confirmed = true;
  bool fpgaReady = true;  // FPGA entry flag bit 2
  int64_t readyAtMs = -1; // memory only: when a written FPGA reports ready again (SimSenderFlags::readyAfterMs)
};

struct SimPassword {
  bool on = false;
  bool second = false;
  std::string text;
};

struct SimCustomName {
  bool supported = true;
  bool shown = false;
  std::string name;  // ANSI, at most 16 bytes reach the record
};

struct SimSenderFlags {
  uint8_t fast = 0;
  uint8_t dpAtHdmi = 0;
  uint8_t altMainFpga2 = 0;
  uint8_t fpgaReadyWait = 0;   // record byte 20302: the device asks for the wait after a main-FPGA write
  uint32_t readyAfterMs = 0;   // with it, a written FPGA reports ready (bit 2) on the first re-read this late
  uint8_t fiber20250 = 0;
  uint8_t fiberBoardStart = 0;
  std::vector<uint8_t> boardKinds;  // up to 44
};

// What a write or commit to an older card addresses; the values are the commit's target byte
// (4 is the fixed-address FPGA; the FPGA written by device or section write is the same program).
enum class SimLegacyTarget : uint8_t { Arm = 0, FrontArm = 1, Picture = 2, Data = 3, Fpga = 4 };

// Category-1 fields of an older sending card.
struct SimLegacyCard {
  uint32_t deviceType = 11;
  SimVersion fpgaVer{1, 0, 0};
  SimVersion armVer{1, 0, 0};  // build goes to 305/306
  SimVersion frontVer;
  bool hasFront = false;
  uint32_t fpgaSize = 262144;  // split as part 1 + part 2 (< 65536)
  uint8_t hw = 1;
  bool fixedAddressFpga = false;
  bool sdramAllowed = false;
  bool ownSignalSource = false;  // carries its own video source (the cards that need one get it from the card)
  uint8_t byte268 = 0;
  uint8_t confirmBits = 0x0F;  // bit n: target n (ARM, front ARM, picture, data) accepted
  bool fpgaConfirmed = true;
  std::map<SimLegacyTarget, SimStoredImage> images;  // accepted images
  // Received by a job and waiting for the commit, with the flash address the job carried (memory only).
  struct Written {
    SimStoredImage image;
    uint32_t flash = 0;
  };
  std::map<SimLegacyTarget, Written> written;
};

// A multi-function card on an output port of a sending card. A full record carries ARM and FPGA versions and
// the write parameters; a short one only the FPGA version (its image is 768 units long, no trailer).
struct SimFunctionCard {
  int port = 0;
  bool full = true;
  SimVersion fpgaVer{1, 0, 0};
  SimVersion armVer{1, 0, 0};
  uint16_t lengthUnits = 768;  // FPGA image length in 256-byte units
  uint8_t trailer = 0;         // 4-byte words after the image in a pack section
  uint16_t paramWord = 0;
  bool paramFlag = false;      // ARM image of 50176 bytes instead of 51200
  // "read" (no answer), "fpgaWrite", "armWrite", "commit", "closing": that step fails.
  std::vector<std::string> faults;
  std::map<int, SimStoredImage> images;  // accepted: 0 FPGA, 1 ARM
  std::map<int, SimStoredImage> written; // memory only: received, waiting for the commit
};

struct SimFiberSubBoard {
  uint8_t slot = 1;
  SimVersion ver{1, 0, 0};
  uint32_t boardValue = 0;
  uint32_t expectedLength = 65536;
  uint32_t flashAddr = 0;
  bool checkAfterWrite = true;  // check flag after a write
  uint8_t check = 1;            // the check flag as it reads now
};

struct SimFiberPortCounters {
  uint32_t down = 0, downErr = 0, up = 0, upErr = 0;
};

// A fiber transceiver behind a sending card, at a port-map address, answering on some link numbers.
struct SimFiberTransceiver {
  uint32_t address = 0xFF;           // 0xFF: answers whatever address is asked
  std::vector<uint8_t> links{1};     // link numbers that answer
  uint8_t model = 1;                 // 1..8
  uint8_t boardKind = 0;
  SimVersion ver{1, 0, 0};
  uint32_t boardValue = 0;
  uint32_t expectedLength = 65536;
  uint32_t flashAddr = 0;
  uint8_t status20 = 0, status21 = 0;
  bool checkAfterWrite = true;
  uint8_t check = 1;
  uint8_t prePost = 0;
  uint32_t packets = 0, errors = 0;
  std::vector<SimFiberPortCounters> ports;  // port 1 first, up to 15
  uint16_t tempRaw = 0;
  std::vector<SimFiberSubBoard> subBoards;
  // "read" (no answer), "write" (jobs fail), "command" (commands 10/11 refused), "clear" (counters kept).
  std::vector<std::string> faults;
  std::map<uint32_t, SimStoredImage> images;  // by flash address
};

// An LED module behind a receiving card.
struct SimLedModule {
  int connector = 0;            // 0-based connector of the card
  int index = 0;                // 0-based module of the connector
  SimVersion ver;               // 0.00 = no program
  int group = 0;                // result group 0..31
  int position = 0;             // result position 0..7
  bool fails = false;           // refuses every write
  SimStoredImage image;         // the program it took
};

SimLedModule LedModule(int connector, int index, SimVersion ver, int group, int position, bool fails = false);

// What the modules behind a receiving card take (the module page's port-card entry).
struct SimModuleProgram {
  uint8_t code = 1;             // card code (entry byte 14)
  uint32_t flash = 0;           // flash address, a multiple of 256
  uint32_t imageLength = 0;     // a multiple of 256; 0 = the card has no module program
  uint8_t trailer = 0;          // trailer count (entry byte 24): the file is imageLength + ((trailer << 2) & 0xFF)
};

// Add-on firmware a receiving card carries; absent ones have no version.
struct SimReceiverAddons {
  std::optional<SimVersion> grivo, lcd, arm, marvane, arm2;
};

// One receiving card behind a port of a sending device. The port-card entry and the card record are built from
// these fields; `sizeCode` is the program length in bytes (whole 256-byte pages and odd bytes).
struct SimReceiverCard {
  int port = 0;
  uint8_t type = 0;
  SimVersion ver{1, 0, 0};
  bool plusVariant = false;
  int family = 1;               // 1..3: which of the record's family bytes is set
  uint32_t sizeCode = 0;
  uint32_t flashAddr = 0;       // multiple of 256
  uint8_t programKind = 1;      // entry byte 14, the card code its commands carry
  bool sdram = true;            // entry byte 15 and record byte 206
  bool backup = false;          // entry byte 16
  uint8_t backupFlag = 0;       // entry byte 18
  uint8_t backupAddr = 0;       // entry byte 19
  bool valid = true;            // entry byte 12
  bool upgradable = true;       // record byte 207 bit 0
  bool fontFlag = false;        // record byte 204 bit 4
  uint32_t packets = 0, errors = 0;
  SimReceiverAddons addons;
  int32_t completeAfterMs = 0;  // after the commit that burns what it received; -1: the card never confirms
  uint32_t resetMs = 8000;         // card information cannot be read this long after a reset
  bool confirmed = true;           // record byte 188 bit 0: it reports its last write taken
  std::map<uint32_t, SimStoredImage> images;  // flash, by byte address
  std::map<int, SimStoredImage> sideFiles;    // by job kind: 20 font, 101 LCD program, 200 logo, 201 LCD font, add-on K
  // Memory only: what the last write job brought (`staged` once a broadcast's CRC and length matched it), what
  // the last commit burns, whether its confirmation is withheld, and the pending confirmation and reboot.
  std::optional<SimStoredImage> received;
  uint32_t receivedAddress = 0;
  bool receivedInSdram = false;
  bool staged = false;
  std::optional<SimStoredImage> burning;
  bool withheld = false;        // the job that brought `received` withholds its confirmation
  int64_t completeAtMs = -1;
  int64_t rebootUntilMs = -1;
  SimModuleProgram moduleProgram;
  std::vector<SimLedModule> modules;
  // The module file of the last module write and how far its commands got (1 prepared, 2 sent); memory only.
  SimStoredImage modulePending;
  int moduleStage = 0;
  // Per module of the last commit: {group, position, taken}; memory only.
  std::vector<std::array<uint8_t, 3>> moduleResults;
};

// A sending card or controller (category 1 or 2).
struct SimSenderCard {
  int modelId = 0;
  bool online = true;
  // The device's own version text; "%v" stands for the main ARM version and "%f" for the main FPGA version as they
  // are now ("%d.%02d"), so the text follows the programs written into the device.
  std::string versionText;
  std::string deviceText;
  int portCount = 1;
  uint32_t rateBytesPerSec = 1048576;  // 0 = unlimited
  uint32_t setupMs = 0;
  uint32_t flashSizeKiB = 32768;
  std::vector<SimProgram> arm, fpga, mstar;
  std::optional<SimVersion> network;
  SimSenderFlags flags;
  uint32_t boardMask = 0;
  std::vector<bool> rcvFontOutputs;
  SimCustomName customName;
  SimPassword password;
  std::vector<std::pair<uint32_t, uint32_t>> fiberPorts;  // {address, answered}
  std::vector<SimFunctionCard> funCards;
  std::vector<SimFiberTransceiver> fiber;
  SimLegacyCard legacy;
  bool pictureStored = false;
  std::map<uint32_t, SimStoredImage> images;  // by flash byte address
  std::vector<SimReceiverCard> receivers;     // in port order as the card chain answers
};

struct SimModularProgram {
  int kind = 0;  // 0 ARM, 1 FPGA, 2 RK
  int index = 0;
  int forced = 0;
  int hw = 1;
  uint16_t regionKiB = 0;
  uint32_t regionBytes = 0;
  uint32_t flash = 0;
  SimVersion ver;
};

struct SimModularBoard {
  int category = 1;  // 1..6; 3 takes pictures and data
  int code = 240;    // target code
  int slot = 0;      // board word 1
  bool connected = true;
  std::vector<SimModularProgram> programs;
};

struct SimModularDevice {
  uint32_t modelId = 0x20003;
  uint32_t fiberPorts = 0;
  uint8_t flag212 = 0;
  SimPassword password;
  std::string deviceText;
  bool online = true;
  uint32_t rateBytesPerSec = 1048576;
  uint32_t setupMs = 0;
  std::vector<SimModularBoard> boards;
  std::map<uint64_t, SimStoredImage> images;  // by (slot << 32 | flash)
};

// One program a network play box upgrades by itself after a command.
struct SimBoxProgram {
  int kind = 1;                // 0 ARM, 1 FPGA
  int index = 0;
  uint32_t durationMs = 2000;  // from its start to progress 10000
  int failStatus = 0;          // 1..3: the program ends failed with this status
};

// A program inside the pack the network box holds (type 1: its FPGA program).
struct SimBoxPackEntry {
  int type = 1;
  SimVersion ver;
};

// The network side of a play box: its pack, its self-upgrade and what it was told.
struct SimNetworkBox {
  std::string uploadAddress;
  std::vector<SimBoxPackEntry> packEntries;
  int errorState = 0;              // 0 or 0xFF: none
  std::vector<SimBoxProgram> programs;
  bool runAfterCommand = true;     // false: a command starts nothing (the box is not running)
  bool wholeSetKey = false;        // command 255 shows the whole-set key (0xFF x 4) instead of each program's
  // Live state of a running upgrade; `unkept`: what the last one gave could not be kept in the fleet file (its FPGA
  // programs then report failure).
  bool running = false;
  bool unkept = false;
  bool wholeSet = false;           // command 255: the key is the whole set
  int64_t startMs = 0;
  std::vector<int> chosen;         // indexes into programs, in upgrade order
};

struct SimPlayBox {
  int entries = 1;  // how many enumerated network devices carry the link address
  bool present = true;
  std::string name;
  std::string model;
  SimVersion ver;
  uint32_t expectedLength = 1048576;
  uint16_t flashRaw = 0;  // raw u16 at record 288, used as the byte address unchanged
  bool confirmed = true;
  uint32_t rateBytesPerSec = 1048576;
  std::map<uint32_t, SimStoredImage> images;
  std::optional<SimNetworkBox> network;  // a network play box
};

enum class SimFamily { Sender, PlayBox, Nic };

struct SimLink {
  std::string address = "usb";  // "usb", "nic" or a loopback IPv4 address
  SimFamily family = SimFamily::Sender;
  int category = 2;             // 1, 2 or 4 (0 for the NIC link)
  int topologyModelId = -1;     // -1: the first device's model id
  int linkState = 0;
  int linkKind = 0;
  bool typesDiffer = false;     // ReadDeviceInfo answers ERR_SENDERTYPESDIFFER
  int portCount = 1;
  std::vector<SimSenderCard> devices;     // categories 1 and 2
  std::vector<SimModularDevice> modular;  // category 4
  std::optional<SimPlayBox> playBox;
};

struct SimFleet {
  int pollQuantumMs = 20;
  uint32_t maxJobMs = 600000;
  bool untaggedBumpMinor = false;  // file: "untagged": "keep" | "bumpMinor"
  bool liveRecords = false;        // records follow every change without a re-read
  std::string playBoxLinkAddress = "127.0.0.1";
  int usbLink = 0;                 // which of the "usb" links is plugged in
  std::vector<SimLink> links;
};

// Builds fleets in code. Each call adds to the last link / device / board added.
class FleetBuilder {
 public:
  FleetBuilder& Options(int pollQuantumMs, uint32_t maxJobMs = 600000);
  FleetBuilder& SenderLink(int category = 2, const std::string& address = "usb");
  FleetBuilder& ModularLink(const std::string& address);
  FleetBuilder& PlayBoxLink(const std::string& address, const std::string& model, const std::string& name);
  FleetBuilder& Sender(int modelId, uint32_t rateBytesPerSec = 0);
  FleetBuilder& Arm(uint16_t kind, uint8_t sub, uint32_t flashKiB, SimVersion ver = {1, 0, 0}, uint8_t hw = 1);
  FleetBuilder& Fpga(uint16_t kind, uint8_t sub, uint32_t size, uint32_t flashKiB, SimVersion ver = {1, 0, 0},
                     uint8_t hw = 1);
  FleetBuilder& Mstar(uint16_t kind, uint8_t sub, uint32_t size, uint32_t flashKiB, SimVersion ver = {1, 0, 0});
  FleetBuilder& Network(SimVersion ver);
  // An older (category 1) card on the last category-1 link (one is added when the last link is another kind);
  // its model id is the device type.
  FleetBuilder& LegacySender(uint32_t deviceType, uint32_t rateBytesPerSec = 0);
  FleetBuilder& LegacyVersions(SimVersion fpga, SimVersion arm, uint8_t hw = 1);
  FleetBuilder& LegacyFront(SimVersion ver);
  FleetBuilder& LegacyFpga(uint32_t size, bool fixedAddress = false);
  // A receiving card behind `port` of the last sending device.
  FleetBuilder& Receiver(int port, uint8_t type, SimVersion ver, uint32_t sizeCode, uint32_t flashAddr = 0,
                         int family = 1);
  // The same with the whole program as size and flash at 0 (the HDMI receiving card's form).
  FleetBuilder& Receiver(int port, uint8_t type, uint32_t sizeCode, SimVersion ver = {1, 0, 0});
  SimReceiverCard& Card() { return Device().receivers.back(); }
  // LED modules behind the last receiving card, and the program they take.
  FleetBuilder& Modules(SimModuleProgram program, std::vector<SimLedModule> modules);
  FleetBuilder& Modular(uint32_t modelId, const std::string& deviceText = "", uint32_t rateBytesPerSec = 0);
  FleetBuilder& Board(int category, int code, int slot);
  FleetBuilder& Program(int kind, int index, uint16_t regionKiB, uint32_t flash, SimVersion ver = {1, 0, 0},
                        int hw = 1, uint32_t regionBytes = 0);
  // Direct access for the fields without a shorthand.
  SimLink& Link();
  SimSenderCard& Device();
  SimModularDevice& Processor();
  SimLegacyCard& Legacy() { return Device().legacy; }
  SimFleet& Fleet() { return m_fleet; }
  SimFleet Build() const { return m_fleet; }

 private:
  SimFleet m_fleet;
};

// The built-in fleet used when no devices.json lies beside the program.
SimFleet DefaultFleet();
// One device of each multi-board controller model, each on its own USB link, every board of its procedure.
SimFleet ControllerFleet();

// devices.json: parse / write the fleet description; `error` tells why a parse failed.
bool ParseFleetJson(const std::string& text, SimFleet& out, std::string* error = nullptr);
std::string FleetToJson(const SimFleet& fleet);

}  // namespace vyx
