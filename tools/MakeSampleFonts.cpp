// Makes the sample font packs of the default fleet in <program folder>/UpgradePack: the sender font packs of
// every series and the receiving-card font, each a fixed pattern so every build writes the same bytes.
// Usage: MakeSampleFonts <program folder>
#include "sender/SenderPageTables.h"
#include "win32/Module.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr size_t kFontLength = 65536;
constexpr size_t kHexRecord = 16;

std::vector<uint8_t> Pattern(size_t length, unsigned salt) {
  std::vector<uint8_t> bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>((i * 7u + salt) ^ (i >> 8));
  return bytes;
}

// Intel HEX text: data records of 16 bytes with extended linear addresses, then the end record.
std::string IntelHex(const std::vector<uint8_t>& data) {
  std::string text;
  char line[64];
  auto record = [&](unsigned count, unsigned address, unsigned type, const uint8_t* bytes) {
    unsigned sum = count + (address >> 8) + (address & 0xFF) + type;
    int at = std::snprintf(line, sizeof line, ":%02X%04X%02X", count, address & 0xFFFF, type);
    for (unsigned i = 0; i < count; ++i) {
      at += std::snprintf(line + at, sizeof line - static_cast<size_t>(at), "%02X", bytes[i]);
      sum += bytes[i];
    }
    std::snprintf(line + at, sizeof line - static_cast<size_t>(at), "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
    text += line;
  };
  for (size_t offset = 0; offset < data.size(); offset += kHexRecord) {
    if (offset % 0x10000 == 0) {
      const uint8_t upper[2] = {static_cast<uint8_t>(offset >> 24), static_cast<uint8_t>(offset >> 16)};
      record(2, 0, 4, upper);
    }
    const unsigned count = static_cast<unsigned>(std::min(kHexRecord, data.size() - offset));
    record(count, static_cast<unsigned>(offset & 0xFFFF), 0, data.data() + offset);
  }
  record(0, 0, 1, nullptr);
  return text;
}

bool Write(const fs::path& file, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

fs::path Below(const fs::path& folder, const wchar_t* relative) {
  std::wstring path = relative;
  for (wchar_t& c : path)
    if (c == L'\\') c = L'/';
  return folder / pf::ToFsPath(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
    return 2;
  }
  const fs::path folder = argv[1];
  // The model rows decide which of these files a model reads.
  const std::wstring senderFonts[] = {SenderFontFile(ESenderFont::Series1), SenderFontFile(ESenderFont::Series2),
                                      SenderFontFile(ESenderFont::Series3)};
  unsigned salt = 1;
  for (const std::wstring& file : senderFonts) {
    const std::vector<uint8_t> data = Pattern(kFontLength, salt++);
    const bool hex = file.size() > 4 && file.compare(file.size() - 4, 4, L".hex") == 0;
    const std::string bytes = hex ? IntelHex(data) : std::string(data.begin(), data.end());
    if (!Write(Below(folder, file.c_str()), bytes)) return 1;
  }
  const std::vector<uint8_t> receiver = Pattern(kFontLength, 99);
  if (!Write(Below(folder, SenderFontFile(ESenderFont::ReceiverFont)), std::string(receiver.begin(), receiver.end())))
    return 1;
  std::printf("%zu sample font files in %s\n", std::size(senderFonts) + 1, (folder / "UpgradePack").string().c_str());
  return 0;
}
