// The .fw pack file format: pack, document and section headers, status words, CRC-32 and the builder-row helpers.
#pragma once
#include "core/Utf16Field.h"
#include "mfc/CString.h"
#include "mfc/Collections.h"
#include "win32/WinTypes.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "pack records are stored in memory as on disk");

// The pack GUID {F81BF575-E8C2-4557-AAD6-B001F328CA6F} in its binary form.
inline constexpr BYTE kPackMagic[16] = {0x75, 0xF5, 0x1B, 0xF8, 0xC2, 0xE8, 0x57, 0x45,
                                        0xAA, 0xD6, 0xB0, 0x01, 0xF3, 0x28, 0xCA, 0x6F};

constexpr size_t kPackHeaderSize = 304;
constexpr size_t kAttachHeaderSize = 268;
constexpr size_t kSectionHeaderSize = 572;
constexpr size_t kPackTrailerSize = 4;
constexpr BYTE kAttachSectionType = 2;
// The largest program a section holds and the largest attached document: a record's size stays within 31 bits.
constexpr size_t kMaxSectionLength = 0x7FFFFFFF - kSectionHeaderSize;
constexpr size_t kMaxDocumentLength = 0x7FFFFFFF - kAttachHeaderSize;

enum EPackStatus : int {
  PS_OK = 0,
  PS_OPENFAILED = 1,
  PS_CREATEFAILED = 3,
  PS_BADFORMAT = 4,
  PS_CRCMISMATCH = 5,
  PS_EMPTYPATH = 6,
};

// The key of the name of each product kind of the pack header, by kind.
inline constexpr const wchar_t* kProductKindKeys[] = {
    L"IDS_IDD2000_Sender",     L"IDS_IDD2000_Rcv",    L"IDS_IDD2000_FunCard",
    L"IDS_IDD1000_Fiber",      L"IDS_IDD1000_Video_Processor", L"IDS_IDD1000_PlayBox",
    L"IDS_IDD1000_Controller", L"IDS_IDD1000_BluetoothController",
};

// Year minus 2000, month, day, hour, minute, second.
struct SPackDateTime {
  BYTE year, month, day, hour, minute, second;
};
static_assert(sizeof(SPackDateTime) == 6);

struct SPackHeader {
  BYTE magic[16];
  uint32_t version;
  BYTE productClass;
  BYTE model;
  char16_t packer[32];
  SPackDateTime packTime;
  BYTE fileCount;
  BYTE pad93;
  uint16_t versionMajor;
  uint16_t versionMinor;
  BYTE pad98[2];
  uint32_t fileCrc[5];
  uint16_t sizeKB;
  uint16_t sizeExtra;
  BYTE reserved[179];
  BYTE pad303;

  SPackHeader() { Init(); }
  SPackHeader(const SPackHeader&) = default;
  // Copies every field but the reserved bytes, which stay as they are.
  SPackHeader& operator=(const SPackHeader& other);
  // Magic, version 1, everything else 0.
  void Init();
};
static_assert(sizeof(SPackHeader) == kPackHeaderSize);
static_assert(offsetof(SPackHeader, version) == 16 && offsetof(SPackHeader, productClass) == 20 &&
              offsetof(SPackHeader, model) == 21 && offsetof(SPackHeader, packer) == 22 &&
              offsetof(SPackHeader, packTime) == 86 && offsetof(SPackHeader, fileCount) == 92 &&
              offsetof(SPackHeader, versionMajor) == 94 && offsetof(SPackHeader, versionMinor) == 96 &&
              offsetof(SPackHeader, fileCrc) == 100 && offsetof(SPackHeader, sizeKB) == 120 &&
              offsetof(SPackHeader, sizeExtra) == 122 && offsetof(SPackHeader, reserved) == 124);

struct SAttachFileHeader {
  uint32_t sectionSize;
  BYTE zero4;
  BYTE type;
  BYTE pad6[2];
  BYTE magic[16];
  uint32_t length;
  char16_t fileName[64];
  BYTE reserved[112];

  SAttachFileHeader() { Init(); }
  // Type 2, the magic, length 0, no name.
  void Init();
};
static_assert(sizeof(SAttachFileHeader) == kAttachHeaderSize);
static_assert(offsetof(SAttachFileHeader, type) == 5 && offsetof(SAttachFileHeader, magic) == 8 &&
              offsetof(SAttachFileHeader, length) == 24 && offsetof(SAttachFileHeader, fileName) == 28 &&
              offsetof(SAttachFileHeader, reserved) == 156);

struct SSectionHeader {
  uint32_t sectionSize;
  BYTE zero4;
  BYTE type;
  BYTE pad6[2];
  uint16_t versionMajor;
  uint16_t versionMinor;
  BYTE hardware;
  BYTE componentId;
  char16_t compiler[32];
  SPackDateTime compileDate;
  char16_t tester[32];
  SPackDateTime testDate;
  BYTE pad154[2];
  uint32_t length;
  char16_t description[128];
  uint32_t crc;
  uint32_t hardwareWord;
  char16_t fileName[64];
  uint32_t target;
  uint16_t reservedWord;
  BYTE reserved[12];
  BYTE pad570[2];

  SSectionHeader() { Init(); }
  SSectionHeader(const SSectionHeader&) = default;
  // Copies the fields from the version to the reserved word; size word and type byte stay as they are.
  SSectionHeader& operator=(const SSectionHeader& other);
  void Init();
};
static_assert(sizeof(SSectionHeader) == kSectionHeaderSize);
static_assert(offsetof(SSectionHeader, type) == 5 && offsetof(SSectionHeader, versionMajor) == 8 &&
              offsetof(SSectionHeader, versionMinor) == 10 && offsetof(SSectionHeader, hardware) == 12 &&
              offsetof(SSectionHeader, componentId) == 13 && offsetof(SSectionHeader, compiler) == 14 &&
              offsetof(SSectionHeader, compileDate) == 78 && offsetof(SSectionHeader, tester) == 84 &&
              offsetof(SSectionHeader, testDate) == 148 && offsetof(SSectionHeader, length) == 156 &&
              offsetof(SSectionHeader, description) == 160 && offsetof(SSectionHeader, crc) == 416 &&
              offsetof(SSectionHeader, hardwareWord) == 420 && offsetof(SSectionHeader, fileName) == 424 &&
              offsetof(SSectionHeader, target) == 552 && offsetof(SSectionHeader, reservedWord) == 556 &&
              offsetof(SSectionHeader, reserved) == 558);
static_assert(std::is_standard_layout_v<SPackHeader> && std::is_standard_layout_v<SAttachFileHeader> &&
              std::is_standard_layout_v<SSectionHeader>);

// Raw byte access to a fixed-layout record (the records are their own on-disk image).
template <typename T>
void ReadRecord(T& record, const BYTE* bytes) {
  std::memcpy(static_cast<void*>(&record), bytes, sizeof(T));
}
template <typename T>
void WriteRecord(BYTE* bytes, const T& record) {
  std::memcpy(bytes, static_cast<const void*>(&record), sizeof(T));
}

// The IEEE CRC-32 (reflected 0xEDB88320, initial and final complement), as zlib computes it.
uint32_t Crc32(const void* data, size_t length);
// Continues a CRC-32 over the next bytes: Crc32Update(Crc32(a), b) is the CRC of a followed by b.
uint32_t Crc32Update(uint32_t crc, const void* data, size_t length);
void BuildCrc32Table(uint32_t table[256]);

// One component row of the pack builder.
struct SFileInformation {
  int id = -1;
  CString path = {};
  CString compiler = {};
  SPackDateTime compileDate{};
  CString tester = {};
  SPackDateTime testDate{};
  CString hardware = {};
  CString versionMajor = {};
  CString versionMinor = {};
  CString description = {};
};
using CFileInfoList = CList<SFileInformation*>;

inline constexpr const wchar_t* kFwContainFile = L"fw contain file";
inline constexpr const wchar_t* kFwNotContainFile = L"fw not contain file";

// The part of a path after its last backslash.
CString FileNameOfPath(const CString& path);

// Fills a section header from a builder row (all but length and CRC); FALSE for null arguments or a row that
// only names a section of a loaded pack.
BOOL TargetRowToSectionHeader(SSectionHeader* header, const SFileInformation* row);
// Fills the rows of the header's component id from the header and marks every row still without a path.
void MatchSectionToTargets(const SSectionHeader& header, CFileInfoList* rows);
// File count and the CRCs of the rows' files (five at most) into the pack header.
void ComputeFileCrcs(CFileInfoList* rows, SPackHeader* header);
