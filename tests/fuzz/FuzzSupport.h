// Shared pieces of the fuzz targets: a private scratch folder per process and the keys of the model factory.
#pragma once
#include "core/FileFwPack.h"
#include "win32/Module.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fuzz {

// A folder of this process under /dev/shm (else /tmp), removed at exit.
struct SScratch {
  std::string path;
  SScratch() {
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    path = base + "/pf-fuzz-XXXXXX";
    if (!mkdtemp(path.data())) std::abort();
  }
  ~SScratch() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

inline const std::string& ScratchFolder() {
  static const SScratch scratch;
  return scratch.path;
}

// Writes bytes into the scratch folder; the path as the system's code writes paths ('\' separators).
inline std::wstring WriteScratch(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
  return pf::FromFsPath(path);
}

inline std::wstring ScratchPath(const std::string& name) { return pf::FromFsPath(ScratchFolder() + "/" + name); }

// One key of the model factory; model -1 stands for a class that takes every model byte.
struct SPackKey {
  BYTE productClass;
  int model;
};

// Every pair the factory makes a pack for, found by asking it, so packs added later are reached too.
inline const std::vector<SPackKey>& PackKeys() {
  static const std::vector<SPackKey> keys = [] {
    std::vector<SPackKey> found;
    for (int c = 0; c < 256; ++c) {
      std::vector<int> models;
      for (int m = 0; m < 256; ++m) {
        std::unique_ptr<CFileFwPack> pack(NewModelPack(static_cast<BYTE>(c), static_cast<BYTE>(m), 0, 0));
        if (pack) models.push_back(m);
      }
      if (models.size() == 256) {
        found.push_back({static_cast<BYTE>(c), -1});
      } else {
        for (int m : models) found.push_back({static_cast<BYTE>(c), m});
      }
    }
    return found;
  }();
  return keys;
}

// How an input of the pack target is read: byte 0 picks the key, byte 1 holds these flags, the rest is the file.
enum EPackInputFlags : uint8_t {
  kKeepMagic = 1,    // the magic stays as in the input
  kKeepTrailer = 2,  // the input's last 4 bytes are the trailer; no CRC is appended
  kKeepKey = 4,      // class and model bytes stay as in the input
};

}  // namespace fuzz
