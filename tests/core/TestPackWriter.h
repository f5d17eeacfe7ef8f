// Test-side .fw writer and reader that know the byte layout literally, independent of the pack classes.
#pragma once
#include "win32/Module.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testpack {

using Bytes = std::vector<uint8_t>;

inline constexpr uint8_t kMagic[16] = {0x75, 0xF5, 0x1B, 0xF8, 0xC2, 0xE8, 0x57, 0x45,
                                       0xAA, 0xD6, 0xB0, 0x01, 0xF3, 0x28, 0xCA, 0x6F};

inline void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline uint32_t Get32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
inline void PutText(Bytes& b, size_t at, const std::u16string& s) {
  for (size_t i = 0; i < s.size(); ++i) Put16(b, at + 2 * i, s[i]);
}
inline uint32_t ZCrc(const uint8_t* p, size_t n) { return static_cast<uint32_t>(crc32(0L, p, static_cast<uInt>(n))); }
inline uint32_t ZCrc(const Bytes& b) { return ZCrc(b.data(), b.size()); }

// A section record as it stands on disk; size word and length field default to what a writer puts there.
struct Section {
  uint8_t type = 0;
  Bytes image = {};
  uint8_t componentId = 0;
  uint16_t major = 0, minor = 0;
  uint8_t hardware = 0;
  std::u16string fileName = {};
  int64_t sizeWord = -1;     // -1: image length + 572
  int64_t lengthField = -1;  // -1: image length
};

class Writer {
 public:
  explicit Writer(uint8_t productClass = 0, uint8_t model = 0) : m_bytes(304, 0) {
    std::copy(std::begin(kMagic), std::end(kMagic), m_bytes.begin());
    Put32(m_bytes, 16, 1);
    m_bytes[20] = productClass;
    m_bytes[21] = model;
  }
  Writer& Magic(uint8_t first) {
    m_bytes[0] = first;
    return *this;
  }
  Writer& SizeWords(uint16_t kb, uint16_t extra) {
    Put16(m_bytes, 120, kb);
    Put16(m_bytes, 122, extra);
    return *this;
  }
  Writer& Document(const std::u16string& name, const Bytes& data) {
    Bytes r(268, 0);
    Put32(r, 0, static_cast<uint32_t>(data.size() + 268));
    r[5] = 2;
    std::copy(std::begin(kMagic), std::end(kMagic), r.begin() + 8);
    Put32(r, 24, static_cast<uint32_t>(data.size()));
    PutText(r, 28, name);
    r.insert(r.end(), data.begin(), data.end());
    return Raw(r);
  }
  Writer& Add(const Section& s) {
    Bytes r(572, 0);
    Put32(r, 0, static_cast<uint32_t>(s.sizeWord >= 0 ? s.sizeWord : static_cast<int64_t>(s.image.size() + 572)));
    r[5] = s.type;
    Put16(r, 8, s.major);
    Put16(r, 10, s.minor);
    r[12] = s.hardware;
    r[13] = s.componentId;
    Put32(r, 156, static_cast<uint32_t>(s.lengthField >= 0 ? s.lengthField : static_cast<int64_t>(s.image.size())));
    Put32(r, 416, ZCrc(s.image));
    PutText(r, 424, s.fileName);
    r.insert(r.end(), s.image.begin(), s.image.end());
    return Raw(r);
  }
  Writer& Add(uint8_t type, const Bytes& image) {
    Section s;
    s.type = type;
    s.image = image;
    return Add(s);
  }
  Writer& Raw(const Bytes& b) {
    m_bytes.insert(m_bytes.end(), b.begin(), b.end());
    return *this;
  }
  // The file: everything so far and its CRC-32 trailer.
  Bytes Finish() const {
    Bytes out = m_bytes;
    out.resize(out.size() + 4);
    Put32(out, m_bytes.size(), ZCrc(m_bytes));
    return out;
  }

 private:
  Bytes m_bytes;
};

// The section type bytes on disk in file order, walking by size words (the document shows as 2).
inline std::vector<int> TypesOnDisk(const Bytes& file) {
  std::vector<int> types;
  size_t pos = 304;
  while (file.size() - pos > 8) {
    types.push_back(file[pos + 5]);
    uint32_t size = Get32(file, pos);
    if (size == 0) break;
    pos += size;
  }
  return types;
}

inline Bytes Pattern(size_t n, uint8_t salt) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(salt * 31 + i * 7 + (i >> 8));
  return b;
}

inline Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}
inline void WriteFileBytes(const std::string& path, const Bytes& b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A fresh folder per test; paths are handed to the system's code in its own form ('\' separators).
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "packtest_XXXXXX").string();
    m_dir = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  std::string Fs(const std::string& name) const { return m_dir + "/" + name; }
  std::wstring Sys(const std::string& name) const { return pf::FromFsPath(Fs(name)); }
  const std::string& Dir() const { return m_dir; }

 private:
  std::string m_dir;
};

}  // namespace testpack
