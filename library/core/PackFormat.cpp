// Header initialisation and copy rules, CRC-32, and the helpers between builder rows and section headers.
#include "core/PackFormat.h"

#include "core/Crc32Fold.h"
#include "core/PackFile.h"
#include "win32/Crt.h"

void SPackHeader::Init() {
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
  std::memcpy(magic, kPackMagic, sizeof(magic));
  version = 1;
}

SPackHeader& SPackHeader::operator=(const SPackHeader& other) {
  if (this == &other) return *this;
  std::memcpy(magic, other.magic, sizeof(magic));
  version = other.version;
  productClass = other.productClass;
  model = other.model;
  std::memcpy(packer, other.packer, sizeof(packer));
  packTime = other.packTime;
  fileCount = other.fileCount;
  versionMajor = other.versionMajor;
  versionMinor = other.versionMinor;
  std::memcpy(fileCrc, other.fileCrc, sizeof(fileCrc));
  sizeKB = other.sizeKB;
  sizeExtra = other.sizeExtra;
  return *this;
}

void SAttachFileHeader::Init() {
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
  type = kAttachSectionType;
  std::memcpy(magic, kPackMagic, sizeof(magic));
}

void SSectionHeader::Init() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

SSectionHeader& SSectionHeader::operator=(const SSectionHeader& other) {
  constexpr size_t from = offsetof(SSectionHeader, versionMajor);
  constexpr size_t to = offsetof(SSectionHeader, reservedWord) + sizeof(reservedWord);
  if (this != &other)
    std::memcpy(reinterpret_cast<BYTE*>(this) + from, reinterpret_cast<const BYTE*>(&other) + from, to - from);
  return *this;
}

uint32_t Crc32(const void* data, size_t length) { return Crc32Update(0, data, length); }

uint32_t Crc32Update(uint32_t crc, const void* data, size_t length) {
  return crcfold::Update(crc, static_cast<const uint8_t*>(data), length);
}

void BuildCrc32Table(uint32_t table[256]) {
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
}

CString FileNameOfPath(const CString& path) { return path.Mid(path.ReverseFind(L'\\') + 1); }

BOOL TargetRowToSectionHeader(SSectionHeader* header, const SFileInformation* row) {
  if (!header || !row || row->path == kFwContainFile) return FALSE;
  int hardware = _wtoi(row->hardware);
  header->hardware = static_cast<BYTE>(hardware);
  header->hardwareWord = static_cast<uint32_t>(hardware);
  header->versionMajor = static_cast<uint16_t>(_wtoi(row->versionMajor));
  header->versionMinor = static_cast<uint16_t>(_wtoi(row->versionMinor));
  header->componentId = static_cast<BYTE>(row->id);
  header->compileDate = row->compileDate;
  header->testDate = row->testDate;
  SetField(header->description, row->description);
  SetField(header->compiler, row->compiler);
  SetField(header->tester, row->tester);
  SetField(header->fileName, FileNameOfPath(row->path));
  return TRUE;
}

void MatchSectionToTargets(const SSectionHeader& header, CFileInfoList* rows) {
  if (!rows) return;
  for (POSITION pos = rows->GetHeadPosition(); pos;) {
    SFileInformation* row = rows->GetNext(pos);
    bool matched = row && row->id == header.componentId;
    if (matched) {
      row->path = GetField(header.fileName);
      row->compiler = GetField(header.compiler);
      row->tester = GetField(header.tester);
      row->description = GetField(header.description);
      row->compileDate = header.compileDate;
      row->testDate = header.testDate;
      row->hardware.Format(L"%d", header.hardware);
      row->versionMajor.Format(L"%d", header.versionMajor);
      row->versionMinor.Format(L"%d", header.versionMinor);
      if (row->versionMinor.GetLength() == 1 && row->versionMinor != L"0") row->versionMinor = L"0" + row->versionMinor;
    }
    if (row && row->path.IsEmpty()) row->path = matched ? kFwContainFile : kFwNotContainFile;
  }
}

void ComputeFileCrcs(CFileInfoList* rows, SPackHeader* header) {
  if (!rows || !header) return;
  int count = 0;
  for (POSITION pos = rows->GetHeadPosition(); pos;) {
    SFileInformation* row = rows->GetNext(pos);
    if (row && !row->path.IsEmpty()) ++count;
  }
  header->fileCount = static_cast<BYTE>(count);
  int slot = 0;
  for (POSITION pos = rows->GetHeadPosition(); pos && slot < 5;) {
    SFileInformation* row = rows->GetNext(pos);
    if (!row || row->path.IsEmpty()) continue;
    SFileBytes bytes;
    EFileRead read = ReadWholeFile(row->path, bytes);
    if (read == EFileRead::NoMemory) break;
    if (read == EFileRead::Ok) header->fileCrc[slot++] = Crc32(bytes.data.get(), bytes.size);
  }
}
