// Makes the ready packs of the default fleet and the controller fleet: one folder per sending-device model under <program folder>/UpgradePack,
// named after the model's display name, with its packs and their "packcfg.xml".
// Usage: MakeReadyPacks <program folder> <folder for the component images>
#include "PackMaking.h"
#include "core/SharedServices.h"
#include "sender/SenderPageTables.h"
#include "trovik/XMLHelper.h"
#include "vyxdevice/SimFleet.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;
using namespace pack_making;

// The version the ready packs bring; the default fleet reports 1.00.
constexpr vyx::SimVersion kPackVersion{1, 1, 0};
constexpr const wchar_t* kPackVersionText = L"V1.01";
constexpr uint32_t kArmImageLength = 65536;

// The folder of a model is named as the sending-device page looks it up.
std::wstring ModelName(int modelId) { return SenderTypeName(modelId).str(); }

// A pack program as a processor's board program needs it: its length and hardware set.
struct SProgramShape {
  uint32_t length = 0;
  BYTE hardware = 1;
};

// What a model's devices are like: the lengths their tables accept and the hardware sets they report.
struct SDeviceShape {
  int modelId = 0;
  uint32_t fpgaLength = 0;
  BYTE armHardware = 1;
  BYTE frontHardware = 1;
  BYTE fpgaHardware = 1;
  bool mstar = false;  // its devices carry the Mstar table
  // Modular processors: the programs their boards take, by pack program; the pack brings only these.
  bool modular = false;
  std::map<int, SProgramShape> programs;
};

// The product class of the model's packs.
BYTE PackClass(const SDeviceShape& shape) { return shape.modular ? 4 : 0; }

// The hardware set the page asks the list for: the one the facade reports from the ARM table (kind 0); a
// processor reports none, as no main-board program has the board code the page asks about.
BYTE ListedHardwareSet(const SDeviceShape& shape) { return shape.modular ? 0 : shape.armHardware; }

SDeviceShape ShapeOf(const vyx::SimLink& link, const vyx::SimSenderCard& card) {
  SDeviceShape s;
  s.modelId = card.modelId;
  if (link.category == 1) {
    s.fpgaLength = card.legacy.fpgaSize;
    s.armHardware = s.frontHardware = s.fpgaHardware = card.legacy.hw;
    return s;
  }
  for (const vyx::SimProgram& p : card.arm) {
    if (p.kind == 0) s.armHardware = p.hw;
    if (p.kind == 160) s.frontHardware = p.hw;
  }
  s.mstar = !card.mstar.empty();
  for (const vyx::SimProgram& p : card.fpga) {
    if (p.kind == 0 && p.sub == 0) {
      s.fpgaHardware = p.hw;
      s.fpgaLength = p.size;
    }
  }
  if (s.fpgaLength == 0 && !card.fpga.empty()) s.fpgaLength = card.fpga.front().size;
  return s;
}

// A processor's programs as its pack class's target rules place them: FPGA images fill their region exactly,
// ARM and RK images fit into theirs.
SDeviceShape ShapeOf(const vyx::SimModularDevice& device) {
  SDeviceShape s;
  s.modelId = static_cast<int>(device.modelId);
  s.modular = true;
  std::unique_ptr<CFileFwPack> made(NewModelPack(4, static_cast<BYTE>(device.modelId), 0, 0));
  auto* pack = dynamic_cast<CModelFileFwPack*>(made.get());
  if (!pack) return s;
  for (const vyx::SimModularBoard& board : device.boards)
    for (const vyx::SimModularProgram& p : board.programs)
      for (const STargetRule& rule : pack->Layout().targetRules) {
        if (rule.targetCode != board.code || (rule.kind != kAnyValue && rule.kind != p.kind) ||
            (rule.index != kAnyValue && rule.index != p.index))
          continue;
        const uint32_t region = uint32_t{p.regionKiB} * 1024 + p.regionBytes;
        s.programs[rule.code] = {p.kind == 1 ? region : std::min(region, kArmImageLength),
                                 static_cast<BYTE>(p.hw)};
        break;
      }
  return s;
}

// One sending-device model per entry, in fleet order.
std::vector<SDeviceShape> FleetModels(const vyx::SimFleet& fleet) {
  std::vector<SDeviceShape> models;
  std::set<int> seen;
  for (const vyx::SimLink& link : fleet.links) {
    if (link.family != vyx::SimFamily::Sender) continue;
    if (link.category == 4) {
      for (const vyx::SimModularDevice& device : link.modular)
        if (seen.insert(static_cast<int>(device.modelId)).second) models.push_back(ShapeOf(device));
      continue;
    }
    if (link.category != 1 && link.category != 2) continue;
    for (const vyx::SimSenderCard& card : link.devices)
      if (seen.insert(card.modelId).second) models.push_back(ShapeOf(link, card));
  }
  return models;
}

// FPGA images take the length of the device's FPGA entries; the output boards carry FPGA programs too, and so does
// the one program a layout leaves unnamed ("Unknown": TorbelNolIlk's DVIx2 row).
bool IsFpga(const CString& programName) {
  const std::wstring& name = programName.str();
  return name.find(L"FPGA") != std::wstring::npos || name.find(L"Output") != std::wstring::npos ||
         name == L"Unknown";
}
bool IsFront(const CString& programName) { return programName.str().find(L"Front") != std::wstring::npos; }

// A component image: a fixed pattern per model and program.
std::vector<BYTE> ComponentImage(uint32_t length, int modelId, int code) {
  return Image(length, static_cast<uint32_t>(modelId) * 131u + static_cast<uint32_t>(code) * 17u, kPackVersion);
}

// One builder row per program of the pack class, each with its image file written into the image folder. The
// programs come from the class's sections, not its builder rows: some classes hold a program (Dovra's front
// ARM) that the builder does not offer, and a ready pack brings every program its model's devices take (the
// Mstar program only to devices with the Mstar table: a device fails a program it cannot take).
bool MakeRows(CModelFileFwPack& pack, const SDeviceShape& shape, const fs::path& images, SRows& rows) {
  std::set<int> done;
  for (const SSectionSlot& slot : pack.Layout().sections) {
    const int code = slot.code;
    if (code == kNoCode || !done.insert(code).second) continue;
    CString name;
    pack.GetProgramName(&name, code);
    if (name == L"Mstar" && !shape.mstar) continue;
    const bool fpga = IsFpga(name);
    const auto program = shape.programs.find(code);
    if (shape.modular && program == shape.programs.end()) continue;
    const uint32_t length = shape.modular ? program->second.length : fpga ? shape.fpgaLength : kArmImageLength;
    if (length == 0) continue;
    const fs::path file = images / (std::to_string(shape.modelId) + "_" + std::to_string(code) + ".bin");
    const BYTE hardware = shape.modular  ? program->second.hardware
                          : fpga          ? shape.fpgaHardware
                          : IsFront(name) ? shape.frontHardware
                                          : shape.armHardware;
    if (!AddImageRow(rows, code, file, ComponentImage(length, shape.modelId, code), hardware, kPackVersion, name))
      return false;
  }
  return !rows.owned.empty();
}

// The start of a pack's file name: the model's folder name, with its model id where models share the folder. The
// processors' packs share the folder of unnamed models and take the model name their pack class gives instead
// (with the identity only when two processors share it).
std::wstring PackNameStem(CModelFileFwPack& pack, const SDeviceShape& shape, bool shared,
                          std::set<std::wstring>& taken) {
  const std::wstring id = L"_" + std::to_wstring(shape.modelId);
  if (!shape.modular) return ModelName(shape.modelId) + (shared ? id : std::wstring());
  CString model;
  pack.GetModelName(&model);
  return taken.insert(model.str()).second ? model.str() : model.str() + id;
}

// Builds and saves the model's pack; its file name, or empty when the model has no sender pack class.
std::wstring MakePack(const SDeviceShape& shape, const fs::path& folder, const fs::path& images, bool shared,
                      std::set<std::wstring>& taken) {
  std::unique_ptr<CFileFwPack> made(NewModelPack(PackClass(shape), static_cast<BYTE>(shape.modelId), 0, 0));
  auto* pack = dynamic_cast<CModelFileFwPack*>(made.get());
  if (!pack) return {};
  SRows rows;
  if (!MakeRows(*pack, shape, images, rows)) return {};
  const std::wstring fileName = PackNameStem(*pack, shape, shared, taken) + L"_" + kPackVersionText + L".fw";
  if (!BuildAndSave(*pack, rows, PackClass(shape), static_cast<BYTE>(shape.modelId), kPackVersion,
                    folder / pf::ToFsPath(fileName)))
    return {};
  return fileName;
}

struct SListedPack {
  std::wstring name;
  BYTE hardwareSet;
};

bool WriteList(const fs::path& folder, const std::vector<SListedPack>& packs) {
  CXMLHelper xml;
  CXmlNode* root = nullptr;
  bool ok = xml.CreateXmlDom(nullptr, L"UpgradePack", &root) >= 0;
  for (const SListedPack& pack : packs) {
    const std::wstring packPath = pf::FromFsPath((folder / pf::ToFsPath(pack.name)).string());
    CString md5;
    CXmlNode* item = nullptr;
    ok = ok && ComputeFileMd5(packPath.c_str(), md5) && xml.InsertChildNode(root, L"Item", nullptr, L"", &item) >= 0 &&
         xml.InsertChildNode(item, L"Name", nullptr, pack.name.c_str(), nullptr) >= 0 &&
         xml.InsertChildNode(item, L"Md5", nullptr, md5, nullptr) >= 0 &&
         xml.InsertChildNode(item, L"HardwareSetNumber", nullptr, static_cast<int>(pack.hardwareSet), nullptr) >= 0 &&
         xml.EndAddChild(item) >= 0;
    ReleaseComPtr(item);
  }
  ok = ok && xml.Save(pf::FromFsPath((folder / "packcfg.xml").string()).c_str()) >= 0;
  ReleaseComPtr(root);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <program folder> <image folder>\n", argv[0]);
    return 2;
  }
  const fs::path tree = fs::path(argv[1]) / "UpgradePack";
  const fs::path images = argv[2];
  std::error_code ec;
  fs::create_directories(images, ec);
  // Models that share a display name share its folder and its list.
  std::map<std::wstring, std::vector<SDeviceShape>> folders;
  std::set<int> models;
  for (const vyx::SimFleet& fleet : {vyx::DefaultFleet(), vyx::ControllerFleet()})
    for (const SDeviceShape& shape : FleetModels(fleet))
      if (models.insert(shape.modelId).second) folders[ModelName(shape.modelId)].push_back(shape);
  int made = 0;
  for (const auto& [name, shapes] : folders) {
    const fs::path folder = tree / pf::ToFsPath(name);
    fs::create_directories(folder, ec);
    std::vector<SListedPack> listed;
    std::set<std::wstring> taken;
    for (const SDeviceShape& shape : shapes) {
      const std::wstring pack = MakePack(shape, folder, images, shapes.size() > 1, taken);
      if (pack.empty()) {
        std::fprintf(stderr, "model %d: no sender pack class, no ready pack\n", shape.modelId);
        continue;
      }
      listed.push_back({pack, ListedHardwareSet(shape)});
      ++made;
    }
    if (!listed.empty() && !WriteList(folder, listed)) {
      std::fprintf(stderr, "%s: the pack list could not be written\n", folder.string().c_str());
      return 1;
    }
  }
  std::printf("%d ready packs in %s\n", made, tree.string().c_str());
  return made > 0 ? 0 : 1;
}
