// Makes the sample programs of the devices that have no ready packs, in the program folder where the pages' file
// dialogs open: the play boxes' programs, the LED modules' program, function-card and fiber packs, and the
// receiving cards' add-on firmware and LCD files. Each fits the devices of the built-in fleet or a sample fleet.
// Usage: MakeSamplePrograms <program folder> <folder for the component images>
#include "PackMaking.h"
#include "packs/DeviceFwPacks.h"

#include <cstdio>
#include <functional>

namespace {

namespace fs = std::filesystem;
using namespace pack_making;

// A program of a pack: its code and length.
struct SProgram {
  int code;
  uint32_t length;
  const wchar_t* description;
};

struct SSamplePack {
  const char* file;
  std::function<std::unique_ptr<CModelFileFwPack>()> make;
  BYTE productClass;
  BYTE model;
  vyx::SimVersion version;
  std::vector<SProgram> programs;
};

constexpr BYTE kFunCardClass = 2, kFiberClass = 3, kPlayBoxClass = 5;
constexpr int kMainFpga = 1, kMainArm = 2, kSlot1 = 80, kSlot2 = 81, kSlot3 = 82, kSlot4 = 83;

// Function cards take an FPGA section of 256 bytes per length unit plus 4 per trailer count, and an ARM section
// of 51200 bytes (50176 with the parameter flag).
constexpr uint32_t kFunCardFpga = 768 * 256, kFunCardArm = 51200, kFunCardArmFlagged = 50176;
constexpr uint32_t kFiberImage = 65536;

std::vector<SSamplePack> SamplePacks() {
  auto pesko = [] { return std::make_unique<CPeskoFileFwPack>(); };
  auto fiber = [](int model) { return [model] { return std::make_unique<CDrumoMoxVayFileFwPack>(model); }; };
  const vyx::SimVersion funCard{1, 6, 0};
  return {
      // The network play box takes only a pack of exactly this name.
      {"PlayBox-RendoWub.fw", [] { return std::make_unique<CRendoWubFileFwPack>(); }, kPlayBoxClass, 0, {1, 5, 0},
       {{kMainFpga, 524288, L"Main-FPGA"}, {kMainArm, 65536, L"Main-ARM"}}},
      // Cards of the full record with trailer count 2; with the parameter flag; of the short record (trailer 0).
      {"FunCard_V1.06.fw", pesko, kFunCardClass, 0, funCard,
       {{kMainArm, kFunCardArm, L"Main-ARM"}, {kMainFpga, kFunCardFpga + 8, L"Main-FPGA"}}},
      {"FunCard-ParamFlag_V1.06.fw", pesko, kFunCardClass, 0, funCard,
       {{kMainArm, kFunCardArmFlagged, L"Main-ARM"}, {kMainFpga, kFunCardFpga + 8, L"Main-FPGA"}}},
      {"FunCard-Short_V1.06.fw", pesko, kFunCardClass, 0, funCard,
       {{kMainArm, kFunCardArm, L"Main-ARM"}, {kMainFpga, kFunCardFpga, L"Main-FPGA"}}},
      // Fiber transceivers of model 1 with two slot boards, and of model 2 with four.
      {"Fiber-DrumoMoxVay_V2.02.fw", fiber(1), kFiberClass, 1, {2, 2, 0},
       {{kMainFpga, kFiberImage, L"Main-FPGA"}, {kSlot1, kFiberImage, L"Slot1-FPGA"},
        {kSlot2, kFiberImage, L"Slot2-FPGA"}}},
      {"Fiber-DrumoLatZel_V3.03.fw", fiber(2), kFiberClass, 2, {3, 3, 0},
       {{kMainFpga, kFiberImage, L"Main-FPGA"}, {kSlot1, kFiberImage, L"Slot1-FPGA"},
        {kSlot2, kFiberImage, L"Slot2-FPGA"}, {kSlot3, kFiberImage, L"Slot3-FPGA"},
        {kSlot4, kFiberImage, L"Slot4-FPGA"}}},
  };
}

bool MakeSamplePack(const SSamplePack& sample, const fs::path& folder, const fs::path& images, uint32_t salt) {
  std::unique_ptr<CModelFileFwPack> pack = sample.make();
  SRows rows;
  for (const SProgram& p : sample.programs) {
    const fs::path file = images / (std::string(sample.file) + "_" + std::to_string(p.code) + ".bin");
    if (!AddImageRow(rows, p.code, file, Image(p.length, salt + static_cast<uint32_t>(p.code), sample.version), 1,
                     sample.version, p.description))
      return false;
  }
  return BuildAndSave(*pack, rows, sample.productClass, sample.model, sample.version, folder / sample.file);
}

// A plain program file: the pattern with the version tag, its first byte `first` when given.
struct SSampleFile {
  const char* file;
  uint32_t length;
  vyx::SimVersion version;
  int first;
};

constexpr int kAnyFirst = -1;

// The USB play box (model rendoTiv) takes a 1 MiB program that starts with 0xFF; the LED modules a 128 KiB image
// and the 12 trailer bytes of their card's entry (trailer count 3); the receiving cards' LCD panel a program of
// 10241..40959 bytes, a logo of at least 40960 bytes and a font of at most 10240 bytes.
constexpr SSampleFile kSampleFiles[] = {
    {"PlayBox-rendoTiv_V1.03.hex", 1048576, {1, 3, 0}, 0xFF},
    {"LedModule_V1.03.bin", 131072 + 12, {1, 3, 0}, kAnyFirst},
    {"RcvLcd-Program.bin", 20480, {1, 0, 0}, kAnyFirst},
    {"RcvLcd-Logo.bin", 40960, {1, 0, 0}, kAnyFirst},
    {"RcvLcd-Font.bin", 8192, {1, 0, 0}, kAnyFirst},
};

// An add-on firmware file of the receiving cards: its payload, then the kind marker, the trailer's length and the
// CRC-32 of everything before the CRC (most significant byte first).
struct SAddonFile {
  const char* file;
  BYTE marker;
};

constexpr SAddonFile kAddonFiles[] = {
    {"RcvAddon-Grivo.bin", 201},
    {"RcvAddon-DaskoLodRiaArm.bin", 202},
    {"RcvAddon-Marvane.bin", 203},
    {"RcvAddon-SecondArm.bin", 204},
    {"RcvAddon-DaskoFovArm.bin", 208},
};
constexpr uint32_t kAddonPayload = 16384;
constexpr BYTE kAddonTrailer = 6;

std::vector<BYTE> AddonFile(BYTE marker, uint32_t salt) {
  std::vector<BYTE> bytes = Image(kAddonPayload, salt, {1, 0, 0});
  bytes.push_back(marker);
  bytes.push_back(kAddonTrailer);
  const uint32_t crc = Crc32(bytes.data(), bytes.size());
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<BYTE>(crc >> shift));
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <program folder> <image folder>\n", argv[0]);
    return 2;
  }
  const fs::path folder = argv[1];
  const fs::path images = argv[2];
  int made = 0;
  uint32_t salt = 7;
  auto report = [&](bool ok, const char* file) {
    if (!ok) std::fprintf(stderr, "%s could not be written\n", file);
    made += ok ? 1 : 0;
    salt += 101;
    return ok;
  };
  bool ok = true;
  for (const SSamplePack& sample : SamplePacks())
    ok = report(MakeSamplePack(sample, folder, images, salt), sample.file) && ok;
  for (const SSampleFile& sample : kSampleFiles) {
    std::vector<BYTE> bytes = Image(sample.length, salt, sample.version);
    if (sample.first != kAnyFirst) bytes[0] = static_cast<BYTE>(sample.first);
    ok = report(WriteFile(folder / sample.file, bytes), sample.file) && ok;
  }
  for (const SAddonFile& addon : kAddonFiles)
    ok = report(WriteFile(folder / addon.file, AddonFile(addon.marker, salt)), addon.file) && ok;
  std::printf("%d sample programs in %s\n", made, folder.string().c_str());
  return ok ? 0 : 1;
}
