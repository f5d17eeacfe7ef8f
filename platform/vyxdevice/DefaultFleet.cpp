// The built-in fleet: one cascade per procedure family on the USB link (the first with function cards and a fiber
// transceiver), a processor of each modular model, a play box; and the fleet of one device of each multi-board
// controller model.
#include "vyxdevice/SimFleet.h"

#include <initializer_list>

namespace vyx {

namespace {

constexpr uint32_t kFpgaSize = 524288;
constexpr uint32_t kRate = 4 * 1048576;
constexpr uint32_t kMstarSize = 65536;

struct FpgaKey {
  uint16_t kind;
  uint8_t sub;
};

// Flash map shared by every device of one model: ARM kind 0 at 128 KiB, further ARM programs from 1024 KiB
// in 256 KiB steps, FPGA programs from 8 MiB in 512 KiB steps.
void AddCard(FleetBuilder& b, int modelId, std::initializer_list<uint16_t> armKinds,
             std::initializer_list<FpgaKey> fpgaKeys, const char* versionText) {
  b.Sender(modelId, kRate);
  b.Device().versionText = versionText;
  uint32_t armAt = 1024;
  for (uint16_t kind : armKinds) {
    uint32_t at = kind == 0 ? 128 : armAt;
    if (kind != 0) armAt += 256;
    b.Arm(kind, 0, at, {1, 0, 1}, 1);
  }
  uint32_t fpgaAt = 8192;
  for (FpgaKey k : fpgaKeys) {
    b.Fpga(k.kind, k.sub, kFpgaSize, fpgaAt, {1, 0, 0}, 2);
    fpgaAt += 512;
  }
}

void AddCascade(FleetBuilder& b, int count, int modelId, std::initializer_list<uint16_t> armKinds,
                std::initializer_list<FpgaKey> fpgaKeys, const char* versionText) {
  b.SenderLink(2, "usb");
  for (int i = 0; i < count; ++i) AddCard(b, modelId, armKinds, fpgaKeys, versionText);
}

// Behind the first sending card: two function cards on port 1 and a fiber transceiver with two slot boards that
// answers on links 1 and 2 at fiber-port address 1.
void AddAuxiliaryDevices(SimSenderCard& card) {
  SimFunctionCard fun;
  fun.fpgaVer = {1, 2, 0};
  fun.armVer = {1, 5, 0};
  fun.lengthUnits = 768;
  fun.trailer = 2;
  card.funCards = {fun, fun};
  card.fiberPorts = {{1, 1}};
  SimFiberTransceiver t;
  t.address = 1;
  t.links = {1, 2};
  t.model = 1;
  t.ver = {2, 1, 0};
  t.expectedLength = 65536;
  t.flashAddr = 0x100000;
  t.packets = 1000000;
  t.errors = 3;
  t.tempRaw = 480;
  t.ports = {{500000, 1, 400000, 0}, {250000, 0, 240000, 2}};
  for (uint8_t slot = 1; slot <= 2; ++slot) {
    SimFiberSubBoard sub;
    sub.slot = slot;
    sub.ver = {1, slot, 0};
    sub.flashAddr = 0x200000u * slot;
    t.subBoards.push_back(sub);
  }
  card.fiber = {t};
}

void AddFunctionCardForms(SimSenderCard& card) {
  SimFunctionCard full;
  full.fpgaVer = {1, 0, 0};
  full.armVer = {1, 1, 0};
  full.trailer = 2;
  SimFunctionCard flagged = full;
  flagged.paramFlag = true;
  flagged.paramWord = 0x0302;
  SimFunctionCard shortRecord;
  shortRecord.full = false;
  shortRecord.fpgaVer = {1, 3, 0};
  card.funCards = {full, flagged, shortRecord};
}

// Model 2 at each of two fiber-port addresses: its (P) board answers on link 1, its (R) board on link 2, each with
// its own version and counters.
void AddFiberPortMap(SimSenderCard& card) {
  card.fiberPorts = {{1, 1}, {2, 1}};
  for (uint8_t address = 1; address <= 2; ++address) {
    for (uint8_t link = 1; link <= 2; ++link) {
      const uint8_t n = static_cast<uint8_t>(2 * (address - 1) + link);
      SimFiberTransceiver t;
      t.address = address;
      t.links = {link};
      t.model = 2;
      t.prePost = 1;
      t.ver = {3, n, 0};
      t.flashAddr = 0x100000;
      t.packets = 2000000u * n;
      t.errors = n;
      t.tempRaw = 500;
      for (uint8_t slot = 1; slot <= 4; ++slot) {
        SimFiberSubBoard sub;
        sub.slot = slot;
        sub.flashAddr = 0x200000u * slot;
        t.subBoards.push_back(sub);
      }
      card.fiber.push_back(t);
    }
  }
}

constexpr uint32_t kRcvProgramAt = 0x100000;

SimReceiverCard RcvCard(int port, uint8_t type, int family, uint32_t sizeCode, bool sdram) {
  SimReceiverCard c;
  c.port = port;
  c.type = type;
  c.ver = {4, 6, 0};
  c.family = family;
  c.sizeCode = sizeCode;
  c.flashAddr = kRcvProgramAt;
  c.sdram = sdram;
  c.packets = 1000000;
  c.completeAfterMs = 1500;
  return c;
}

// Receiving cards behind the first cascade: the first device's cards (one family, an image with odd bytes) take
// the SDRAM path, the last card of its second port never confirms; the second device's cards (another family)
// are written straight to flash and carry add-on firmware.
void AddReceivers(SimLink& link) {
  constexpr uint32_t kOvriTekSize = 0xB003C;  // a preset size code, whole pages and odd bytes
  constexpr uint32_t kOvriBomSize = 0x110050;  // a preset size code
  SimSenderCard& first = link.devices.at(0);
  first.portCount = 2;
  for (int i = 0; i < 3; ++i) first.receivers.push_back(RcvCard(0, 25, 1, kOvriTekSize, true));
  first.receivers[1].errors = 12;
  for (int i = 0; i < 2; ++i) first.receivers.push_back(RcvCard(1, 25, 1, kOvriTekSize, true));
  first.receivers.back().completeAfterMs = -1;
  SimSenderCard& second = link.devices.at(1);
  for (int i = 0; i < 2; ++i) second.receivers.push_back(RcvCard(0, 27, 2, kOvriBomSize, false));
  second.receivers[0].fontFlag = true;
  second.receivers[0].addons.lcd = SimVersion{1, 2, 0};
  second.receivers[1].addons.arm = SimVersion{2, 5, 0};
  second.receivers[1].completeAfterMs = 4000;
}

// Receiving cards reached without a sending card: behind the play box's outputs, and on the PC's network card (a
// link of its own after every other one). A holder device carries each link's cards on port 0.
void AddDirectReceivers(SimFleet& fleet) {
  constexpr uint32_t kOvriTekSize = 0xB003C;  // a preset size code
  SimSenderCard holder;
  holder.modelId = 0;
  for (int i = 0; i < 2; ++i) holder.receivers.push_back(RcvCard(0, 25, 1, kOvriTekSize, true));
  for (SimReceiverCard& c : holder.receivers) c.fontFlag = true;
  for (SimLink& link : fleet.links)
    if (link.family == SimFamily::PlayBox && link.devices.empty()) link.devices.push_back(holder);
  SimLink nic;
  nic.address = "nic";
  nic.family = SimFamily::Nic;
  nic.category = 0;
  nic.devices.push_back(holder);
  fleet.links.push_back(nic);
}

}  // namespace

SimFleet ControllerFleet() {
  FleetBuilder b;
  // Every board its procedure writes; the 3IN1 card takes the slot of the 4IN1 card (16 FPGA entries at most).
  AddCascade(b, 1, 28, {0, 160},
             {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {32, 0}, {33, 0}, {34, 0}, {35, 0}, {128, 0}, {129, 0}, {144, 0},
              {145, 0}, {146, 0}, {147, 0}, {240, 0}},
             "TorbelNolOra V%v");
  b.Device().network = SimVersion{1, 0, 0};
  AddCascade(b, 1, 29, {0, 160, 16, 17, 48, 49},
             {{0, 0}, {0, 1}, {16, 0}, {17, 0}, {48, 0}, {49, 0}, {112, 0}, {113, 0}, {128, 0}, {129, 0}, {144, 0},
              {145, 0}, {146, 0}, {147, 0}, {240, 0}},
             "TorbelNolIlk V%v");
  b.Device().network = SimVersion{1, 0, 0};
  AddCascade(b, 1, 27, {0, 160, 16, 48},
             {{0, 0}, {0, 1}, {1, 0}, {16, 0}, {32, 0}, {33, 0}, {48, 0}, {112, 0}, {113, 0}, {128, 0}, {144, 0},
              {145, 0}, {146, 0}, {147, 0}, {240, 0}},
             "TorbelNol V%v");
  b.Device().network = SimVersion{1, 0, 0};
  AddCascade(b, 1, 26, {0, 160},
             {{0, 0}, {0, 1}, {1, 0}, {32, 0}, {33, 0}, {128, 0}, {129, 0}, {144, 0}, {145, 0}, {240, 0}},
             "TorbelGub V%v");
  b.Device().network = SimVersion{1, 0, 0};
  AddCascade(b, 1, 25, {0, 160, 16},
             {{0, 0}, {0, 1}, {1, 0}, {16, 0}, {144, 0}, {145, 0}, {146, 0}, {147, 0}, {240, 0}}, "OlvanRikKel V%v");
  AddCascade(b, 1, 17, {0, 160, 16, 48},
             {{0, 0}, {0, 1}, {1, 0}, {16, 0}, {32, 0}, {33, 0}, {48, 0}, {120, 0}, {121, 0}, {144, 0}, {145, 0},
              {146, 0}, {147, 0}, {240, 0}},
             "OlvanRik V%v");
  b.Device().network = SimVersion{1, 0, 0};
  // The controllers upgraded by the version dialog's choice: what 16 FPGA entries hold of their boards; their
  // further ARM programs lie above the 480 x 2000 picture (1.5 MiB to 3.5 MiB).
  auto clearOfPicture = [&b] {
    uint32_t at = 4096;
    for (SimProgram& p : b.Device().arm) {
      if (p.kind == 0) continue;
      p.flashKiB = at;
      at += 256;
    }
  };
  AddCascade(b, 1, 46, {0, 160, 16, 17, 48, 49},
             {{0, 0}, {0, 1}, {1, 0}, {16, 0}, {17, 0}, {48, 0}, {49, 0}, {96, 0}, {112, 0}, {120, 0}, {128, 0},
              {144, 0}, {145, 0}, {146, 0}, {147, 0}, {240, 0}},
             "TorbelNol Ace V%v");
  b.Device().network = SimVersion{1, 0, 0};
  clearOfPicture();
  for (int model : {35, 44, 68}) {
    AddCascade(b, 1, model, {0, 160, 16, 17, 18, 19, 48},
               {{0, 0}, {80, 0}, {1, 0}, {16, 0}, {17, 0}, {32, 0}, {48, 0}, {112, 0}, {128, 0}, {136, 0},
                {144, 0}, {145, 0}, {146, 0}, {147, 0}, {176, 0}, {240, 0}},
               model == 44 ? "Ulvex V%v" : model == 35 ? "OlvanRik Ace V%v" : "OlvanRik Ace_Duo V%v");
    b.Device().network = SimVersion{1, 0, 0};
    clearOfPicture();
  }
  return b.Build();
}

SimFleet DefaultFleet() {
  FleetBuilder b;
  // USB cascades; SimFleet::usbLink picks the one that answers (the first by default).
  AddCascade(b, 2, 38, {0, 160}, {{0, 0}, {144, 0}, {145, 0}}, "Dovra V%v");
  AddAuxiliaryDevices(b.Link().devices.front());
  AddCascade(b, 1, 23, {0, 160}, {{0, 0}, {144, 0}}, "BrellMotTov V%v");
  AddCascade(b, 1, 150, {0, 160}, {{0, 0}}, "Wyven V%v");
  AddCascade(b, 1, 55, {0, 160}, {{0, 0}, {0, 1}}, "Pallox V%v");
  AddCascade(b, 1, 42, {0, 160}, {{0, 0}}, "TorbelLis V%v");
  AddCascade(b, 1, 22, {0}, {{0, 0}}, "NewBrellPoz V%v");
  AddCascade(b, 1, 21, {0}, {{0, 0}}, "NewBrellPozZel V%v");
  b.Device().flags.fast = 1;
  AddCascade(b, 1, 50, {0, 160}, {{0, 0}, {192, 0}, {193, 0}}, "BrellVog V%v");
  b.Device().flags.fast = 1;
  AddCascade(b, 1, 51, {0, 160}, {{0, 0}, {0, 1}, {192, 0}, {193, 0}}, "TorbelWem V%v");
  b.Device().flags.fpgaReadyWait = 1;
  b.Device().flags.readyAfterMs = 3000;
  b.Device().network = SimVersion{1, 0, 0};
  // The multi-board controller.
  AddCascade(b, 1, 28, {0, 160},
             {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {32, 0}, {33, 0}, {34, 0}, {35, 0}, {128, 0}, {129, 0}, {144, 0},
              {145, 0}, {146, 0}, {147, 0}, {240, 0}},
             "TorbelNolOra V%v");
  b.Device().network = SimVersion{1, 0, 0};
  // Older (category 1) cards, one per procedure family; types 10 and 11 carry a front board, type 7 keeps
  // its FPGA at the fixed address.
  b.SenderLink(1, "usb").LegacySender(11, kRate).LegacyVersions({1, 0, 0}, {1, 0, 1}).LegacyFront({1, 0, 0});
  b.Device().versionText = "BrellMotZel V%v";
  b.SenderLink(1, "usb").LegacySender(10, kRate).LegacyVersions({1, 0, 0}, {1, 0, 1}).LegacyFront({1, 0, 0});
  b.Device().versionText = "Wembra V%v";
  b.SenderLink(1, "usb").LegacySender(6, kRate).LegacyVersions({1, 0, 0}, {1, 0, 1});
  b.Device().versionText = "BrellKav V%f ARM:%v";
  b.SenderLink(1, "usb").LegacySender(7, kRate).LegacyVersions({1, 0, 0}, {1, 0, 1}).LegacyFpga(262144, true);
  b.Device().versionText = "BrellMot V%f ARM:%v";

  // The modular processor on the network.
  b.Modular(0x20003, "Proc-1", kRate);
  b.Board(1, 240, 0).Program(0, 0, 2048, 0x000000, {1, 0, 2}).Program(1, 0, 2048, 0x200000, {1, 0, 0}, 2);
  b.Board(2, 241, 1).Program(1, 0, 2048, 0x400000, {1, 0, 0}, 1).Program(2, 0, 1024, 0x600000, {1, 0, 0});
  b.Board(6, 248, 2).Program(0, 0, 512, 0x700000, {1, 0, 1});
  b.Board(3, 16, 3).Program(1, 0, 2048, 0x800000, {1, 0, 0}).Program(0, 0, 512, 0xA00000, {1, 0, 0});
  b.Board(3, 17, 4).Program(1, 0, 2048, 0x800000, {1, 0, 0}).Program(0, 0, 512, 0xA00000, {1, 0, 0});
  // A processor of each further modular model, each on its own address; every board program is one the model's
  // packs serve.
  b.ModularLink("127.0.0.22").Modular(0x20002, "Mub-1", kRate);
  b.Board(1, 240, 0).Program(0, 0, 2048, 0x000000, {1, 0, 2});
  b.Board(2, 241, 1).Program(1, 0, 2048, 0x200000, {1, 0, 0});
  b.Board(6, 248, 2).Program(0, 0, 512, 0x400000, {1, 0, 1});
  b.Board(3, 17, 3).Program(1, 0, 2048, 0x600000, {1, 0, 0});
  b.Board(4, 128, 4).Program(1, 0, 2048, 0x800000, {1, 0, 0});
  b.ModularLink("127.0.0.23").Modular(0x20005, "Fal-1", kRate);
  b.Board(1, 240, 0).Program(1, 0, 2048, 0x000000, {1, 0, 0}).Program(1, 1, 2048, 0x200000, {1, 0, 0});
  b.Program(0, 0, 2048, 0x400000, {1, 0, 2}).Program(2, 0, 4096, 0x600000, {1, 0, 0});
  b.Program(2, 1, 4096, 0xA00000, {1, 0, 0});
  b.Board(6, 248, 1).Program(0, 0, 512, 0xE00000, {1, 0, 1});
  b.Board(4, 132, 2).Program(1, 0, 2048, 0x1000000, {1, 0, 0});
  b.ModularLink("127.0.0.24").Modular(0x20008, "Ombrel-1", kRate);
  b.Board(1, 240, 0).Program(0, 0, 2048, 0x000000, {1, 0, 2});
  b.Board(3, 18, 1).Program(1, 0, 2048, 0x200000, {1, 0, 0});
  b.Board(4, 129, 2).Program(1, 0, 2048, 0x400000, {1, 0, 0});

  // The USB play box at the fixed link address.
  b.PlayBoxLink("127.0.0.1", "rendoTiv", "Box");
  b.Link().playBox->flashRaw = 0;
  b.Link().playBox->ver = {1, 2, 0};

  // One more sending card of every further single-board model, each on its own USB link, after the links above.
  AddCascade(b, 1, 30, {0}, {{0, 0}}, "TorbelLis V%v");
  for (int model : {54, 60, 61, 64, 65}) AddCascade(b, 1, model, {0}, {{0, 0}}, "NewBrellPozZel V%v");
  for (int model : {45, 53, 62}) AddCascade(b, 1, model, {0}, {{0, 0}}, "NewBrellPoz V%v");
  AddCascade(b, 1, 59, {0, 160}, {{0, 0}}, "BrellVogZel V%v");
  b.Device().flags.fast = 1;
  for (int model : {56, 66, 69}) {
    if (model == 69) {
      AddCascade(b, 1, model, {0, 160}, {{0, 0}, {0, 1}, {192, 0}}, "TorbelWem V%v");
    } else {
      AddCascade(b, 1, model, {0, 160}, {{0, 0}, {0, 1}, {192, 0}, {193, 0}}, "TorbelWem V%v");
    }
    b.Device().flags.fpgaReadyWait = 1;
    b.Device().flags.readyAfterMs = 2000;
    b.Device().network = SimVersion{1, 0, 0};
  }
  AddCascade(b, 1, 19, {0, 160}, {{0, 0}}, "TorbelBek V%v");
  AddCascade(b, 1, 34, {0}, {{0, 0}}, "TorbelMun V%v");
  AddCascade(b, 1, 43, {0, 160}, {{0, 0}}, "TorbelMun V%v");
  AddCascade(b, 1, 24, {0, 160}, {{0, 0}, {144, 0}}, "TorbelDilNox V%v");
  AddCascade(b, 1, 31, {0, 160}, {{0, 0}, {144, 0}}, "OlvanTebZel V%v");
  for (int model : {16, 63}) {
    // Main-FPGA hardware 2 carries the SDI FPGA.
    AddCascade(b, 1, model, {0, 160}, {{0, 0}, {144, 0}, {32, 0}}, "OlvanTeb V%v");
    b.Device().network = SimVersion{1, 0, 0};
  }
  for (int model : {39, 40, 41}) AddCascade(b, 1, model, {0, 160}, {{0, 0}, {144, 0}, {145, 0}}, "TorbelKes V%v");
  AddCascade(b, 1, 49, {0, 160}, {{0, 0}, {144, 0}, {145, 0}, {146, 0}}, "TorbelHin V%v");
  AddCascade(b, 1, 20, {0, 160}, {{0, 0}}, "TorbelDil V%v");
  AddCascade(b, 1, 72, {0, 160}, {{0, 0}}, "TorbelDil V%v");
  b.Mstar(101, 0, kMstarSize, 16384);
  b.Device().flags.fast = 1;
  // The sending card that is itself an HDMI receiving card, with its receiving card on port 0.
  AddCascade(b, 1, 52, {0}, {{0, 0}}, "FendraMav V%v");
  b.Receiver(0, 1, kFpgaSize);

  // Function cards of every record form, and fiber transceivers of a model with slot boards at two fiber-port
  // addresses, each behind a sending card of their own.
  AddCascade(b, 1, 38, {0, 160}, {{0, 0}, {144, 0}, {145, 0}}, "Dovra V%v");
  AddFunctionCardForms(b.Device());
  AddCascade(b, 1, 38, {0, 160}, {{0, 0}, {144, 0}, {145, 0}}, "Dovra V%v");
  AddFiberPortMap(b.Device());
  AddReceivers(b.Fleet().links.front());
  AddDirectReceivers(b.Fleet());
  // LED modules behind two receiving cards of port 0: two connectors of two modules each, one module of the second
  // card without a program.
  AddCascade(b, 1, 38, {0, 160}, {{0, 0}, {144, 0}, {145, 0}}, "Dovra V%v");
  const SimModuleProgram modules{1, 0x10000, 131072, 3};
  b.Receiver(0, 1, kFpgaSize)
      .Modules(modules, {LedModule(0, 0, {1, 2}, 0, 0), LedModule(0, 1, {1, 2}, 0, 1), LedModule(1, 0, {1, 2}, 1, 0),
                         LedModule(1, 1, {1, 2}, 1, 1)});
  b.Receiver(0, 1, kFpgaSize).Modules(modules, {LedModule(0, 0, {1, 2}, 0, 0), LedModule(0, 1, {0, 0}, 0, 1)});
  return b.Build();
}

}  // namespace vyx
