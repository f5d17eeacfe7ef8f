// What the build-time generators share: program images with the simulator's version tag, written to files, and
// packs built from them with the tool's own pack classes.
#pragma once
#include "core/FileFwPack.h"
#include "core/PackFormat.h"
#include "packs/ModelFileFwPack.h"
#include "vyxdevice/VersionTag.h"
#include "win32/Module.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace pack_making {

namespace fs = std::filesystem;

// A fixed packing time keeps every build's files byte for byte the same.
inline constexpr SPackDateTime kPackTime{24, 6, 1, 0, 0, 0};

// A fixed pattern per salt with the simulator's version tag.
inline std::vector<BYTE> Image(uint32_t length, uint32_t salt, vyx::SimVersion version) {
  std::vector<BYTE> image(length);
  for (uint32_t i = 0; i < length; ++i) image[i] = static_cast<BYTE>((i * 31u + salt) ^ (i >> 9));
  vyx::WriteVersionTag(image.data(), image.size(), version);
  return image;
}

inline bool WriteFile(const fs::path& file, const std::vector<BYTE>& bytes) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The builder rows of one pack, owned.
struct SRows {
  std::vector<std::unique_ptr<SFileInformation>> owned;
  CFileInfoList list;
};

// Writes the image into `file` and adds its builder row.
inline bool AddImageRow(SRows& rows, int code, const fs::path& file, const std::vector<BYTE>& image, BYTE hardware,
                        vyx::SimVersion version, const CString& description) {
  if (!WriteFile(file, image)) return false;
  auto row = std::make_unique<SFileInformation>();
  row->id = code;
  row->path = pf::FromFsPath(file.string());
  row->compiler = L"Panflash";
  row->compileDate = kPackTime;
  row->tester = L"Panflash";
  row->testDate = kPackTime;
  row->hardware.Format(L"%d", hardware);
  row->versionMajor.Format(L"%d", version.major);
  row->versionMinor.Format(L"%d", version.minor);
  row->description = description;
  rows.list.AddTail(row.get());
  rows.owned.push_back(std::move(row));
  return true;
}

// Builds the pack from its rows, gives it the header of its product class and model and saves it.
inline bool BuildAndSave(CModelFileFwPack& pack, SRows& rows, BYTE productClass, BYTE model,
                         vyx::SimVersion version, const fs::path& file) {
  pack.BuildFromFiles(&rows.list);
  SPackHeader header;
  header.productClass = productClass;
  header.model = model;
  SetField(header.packer, CString(L"Panflash"));
  header.packTime = kPackTime;
  header.fileCount = static_cast<BYTE>(rows.owned.size());
  header.versionMajor = version.major;
  header.versionMinor = version.minor;
  for (size_t i = 0; i < rows.owned.size() && i < 5; ++i) {
    const int at = pack.PositionOfCode(rows.owned[i]->id);
    header.fileCrc[i] = at >= 0 ? pack.SectionHeader(at).crc : 0;
  }
  pack.SetHeader(header);
  return pack.Save(pf::FromFsPath(file.string()).c_str()) != FALSE;
}

}  // namespace pack_making
