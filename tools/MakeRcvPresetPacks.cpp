// Makes the preset receiving-card packs of the default fleet: for the preset kind of each receiving card, every
// pack of the kind's tree under <program folder>/UpgradePack/RcvUpgrade/<variant>/<group>/, with its Chinese
// and English descriptions; the first pack of each kind carries an attached document. The packs are built as
// the pack builder builds them, from program files written into the image folder.
// Usage: MakeRcvPresetPacks <program folder> <image folder>
#include "core/PackFormat.h"
#include "devices/receivers/RcvPageTables.h"
#include "packbuilder/PackAssembly.h"
#include "vyxdevice/SimFleet.h"
#include "vyxdevice/VersionTag.h"
#include "win32/CodePage.h"
#include "win32/Module.h"

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr SPackDateTime kPackTime{24, 6, 1, 0, 0, 0};
const char kDocument[] = "Preset receiving-card pack.\nPower the cards off and on after the upgrade.\n";

// "PWM-5.26" -> 5.26.
vyx::SimVersion VersionOf(const std::wstring& pack) {
  unsigned major = 1, minor = 0;
  const size_t dash = pack.find(L'-');
  if (dash != std::wstring::npos) std::swscanf(pack.c_str() + dash + 1, L"%u.%u", &major, &minor);
  return {static_cast<uint8_t>(major), static_cast<uint8_t>(minor), 0};
}

// A program of `size` bytes with its version tag and the CRC trailer at the end of its whole pages.
std::vector<BYTE> Program(uint32_t size, vyx::SimVersion version, unsigned salt) {
  std::vector<BYTE> img(size);
  for (size_t i = 0; i < size; ++i) img[i] = static_cast<BYTE>(i * 29 + salt);
  vyx::WriteVersionTag(img.data(), img.size(), version);
  const size_t base = size & ~0xFFu;
  img[base - 5] = 1;
  const uint32_t crc = Crc32(img.data(), base - 4);
  for (int i = 0; i < 4; ++i) img[base - 4 + i] = static_cast<BYTE>(crc >> (24 - 8 * i));
  return img;
}

bool WriteFile(const fs::path& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

bool WriteText(const fs::path& path, const std::string& text) { return WriteFile(path, text.data(), text.size()); }

CString SystemPath(const fs::path& path) { return CString(pf::FromFsPath(path.string())); }

bool MakePack(const fs::path& file, const fs::path& images, BYTE type, uint32_t size, const std::wstring& name,
              bool document, unsigned salt) {
  const vyx::SimVersion v = VersionOf(name);
  const std::vector<BYTE> image = Program(size, v, salt);
  const fs::path program = images / (pf::WideToUtf8(name) + ".bin");
  if (!WriteFile(program, image.data(), image.size())) return false;
  SFileInformation row;
  row.id = 1;
  row.path = SystemPath(program);
  row.compileDate = row.testDate = kPackTime;
  row.versionMajor.Format(L"%d", v.major);
  row.versionMinor.Format(L"%d", v.minor);
  CFileInfoList rows;
  rows.AddTail(&row);
  SPackDetails details;
  details.versionMajor = v.major;
  details.versionMinor = v.minor;
  details.time = kPackTime;
  if (document) {
    const fs::path notes = images / "ReleaseNotes.txt";
    if (!WriteText(notes, kDocument)) return false;
    details.document = SystemPath(notes);
  }
  CFileFwPack pack;
  const SPackIdentity identity{1, type, static_cast<WORD>(size / 1024), static_cast<WORD>(size % 1024)};
  return AssemblePack(pack, identity, &rows, details) && pack.Save(SystemPath(file)) != FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: MakeRcvPresetPacks <program folder> <image folder>\n");
    return 2;
  }
  const fs::path root = fs::path(argv[1]) / "UpgradePack" / "RcvUpgrade";
  const fs::path images = argv[2];
  fs::create_directories(images);
  // The pack-info table is read from the program folder.
  pf::SetModuleFileNameForTest(pf::FromFsPath((fs::path(argv[1]) / "Panflash").string()));
  std::map<int, BYTE> kinds;  // preset kind -> a receiver type of that kind
  for (const vyx::SimLink& link : vyx::DefaultFleet().links)
    for (const vyx::SimSenderCard& device : link.devices)
      for (const vyx::SimReceiverCard& card : device.receivers) {
        const int kind = RcvPresetKind(static_cast<int>(card.sizeCode));
        if (kind >= 0) kinds.emplace(kind, card.type);
      }
  unsigned salt = 1;
  for (const auto& [kind, type] : kinds) {
    const SRcvPresetKind tree = RcvPresetTree(kind);
    const uint32_t size = static_cast<uint32_t>(RcvPresetSizeCode(kind));
    bool first = true;
    for (const SRcvPresetGroup& group : tree.groups) {
      const fs::path folder = root / fs::path(tree.variant) / fs::path(group.name);
      fs::create_directories(folder);
      for (const std::wstring& pack : group.packs) {
        const std::string name = pf::WideToUtf8(pack);
        if (!MakePack(folder / (name + ".fw"), images, type, size, pack, first, salt++)) {
          std::fprintf(stderr, "MakeRcvPresetPacks: cannot write %s\n", (folder / (name + ".fw")).c_str());
          return 1;
        }
        first = false;
        const std::string kindName = pf::WideToUtf8(tree.variant) + " " + pf::WideToUtf8(group.name);
        WriteText(folder / (name + "_ch.txt"), kindName + " 接收卡程序 " + name + "。");
        WriteText(folder / (name + "_en.txt"), kindName + " receiving-card program " + name + ".");
      }
    }
  }
  return 0;
}
