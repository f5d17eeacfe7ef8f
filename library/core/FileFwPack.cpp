// The pack container: forwarding slots, header check, the shared section walker and writer, and the document.
#include "core/FileFwPack.h"

#include <algorithm>
#include <new>

namespace {

uint32_t ReadLe32(const BYTE* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

CFileFwPack::CFileFwPack() = default;
CFileFwPack::~CFileFwPack() = default;

void CFileFwPack::Clear() {
  if (m_pModelPack) m_pModelPack->Clear();
}

void CFileFwPack::ResetLengths() {
  if (m_pModelPack) m_pModelPack->ResetLengths();
}

BOOL CFileFwPack::Save(LPCWSTR path) { return m_pModelPack ? m_pModelPack->Save(path) : FALSE; }

BOOL CFileFwPack::Load(LPCWSTR path) {
  if (!m_pModelPack) return FALSE;
  m_pModelPack->m_pOffered = &m_preRead;
  BOOL ok = m_pModelPack->Load(path);
  m_pModelPack->m_pOffered = nullptr;
  m_preRead = SPreRead();
  return ok;
}

void CFileFwPack::GetModelName(CString* out) {
  if (m_pModelPack)
    m_pModelPack->GetModelName(out);
  else if (out)
    *out = L"Unknown";
}

void CFileFwPack::GetAuxText(CString* out) {
  if (m_pModelPack)
    m_pModelPack->GetAuxText(out);
  else if (out)
    out->Empty();
}

void CFileFwPack::GetProgramName(CString* out, int programType) {
  if (m_pModelPack)
    m_pModelPack->GetProgramName(out, programType);
  else if (out)
    *out = L"Unknown";
}

BYTE CFileFwPack::GetProgramTypeByIndex(int index) {
  return m_pModelPack ? m_pModelPack->GetProgramTypeByIndex(index) : 0;
}

void CFileFwPack::MatchTargets(CFileInfoList* rows, CString text) {
  if (m_pModelPack) m_pModelPack->MatchTargets(rows, text);
}

void CFileFwPack::BuildFromFiles(CFileInfoList* rows) {
  if (m_pModelPack) m_pModelPack->BuildFromFiles(rows);
}

BOOL CFileFwPack::CheckMissingBoards(SVersionTable table, CString* message) {
  return m_pModelPack ? m_pModelPack->CheckMissingBoards(table, message) : FALSE;
}

BOOL CFileFwPack::CreateModelPack(BYTE productClass, BYTE model, WORD sizeKB, WORD sizeExtra) {
  m_pModelPack.reset();
  m_pModelPack.reset(NewModelPack(productClass, model, sizeKB, sizeExtra));
  if (!m_pModelPack) m_preRead = SPreRead();
  return m_pModelPack ? TRUE : FALSE;
}

bool CFileFwPack::ReadCheckedFile(LPCWSTR path, SFileBytes& bytes, SFileIdentity* identity,
                                  EPackStatus tinyStatus) {
  bytes.Reset();
  if (!path || !*path) {
    m_status = PS_EMPTYPATH;
    return false;
  }
  SFileIdentity id;
  SFileCrc crc{.tail = kPackTrailerSize};
  EFileRead read = ReadWholeFile(path, bytes, &id, &crc);
  if (read == EFileRead::OpenFailed || read == EFileRead::ReadFailed) {
    m_status = PS_OPENFAILED;
    return false;
  }
  m_path = path;
  m_status = PS_OK;
  if (read == EFileRead::NoMemory || bytes.size <= kPackTrailerSize) {
    if (read == EFileRead::Ok) m_status = tinyStatus;
    bytes.Reset();
    return false;
  }
  size_t body = bytes.size - kPackTrailerSize;
  if (crc.value != ReadLe32(bytes.data.get() + body)) {
    m_status = PS_CRCMISMATCH;
  } else if (bytes.size < kPackHeaderSize + kPackTrailerSize ||
             std::memcmp(bytes.data.get(), kPackMagic, sizeof(kPackMagic)) != 0) {
    m_status = PS_BADFORMAT;
  }
  if (m_status != PS_OK) {
    bytes.Reset();
    return false;
  }
  if (identity) *identity = id;
  return true;
}

BOOL CFileFwPack::ReadPackHeader(LPCWSTR path, int* productClass, BYTE* model, WORD* sizeKB, WORD* sizeExtra) {
  if (productClass) *productClass = 0;
  if (model) *model = 0;
  m_preRead = SPreRead();
  Clear();
  SPreRead read;
  // A file too short for a trailer chooses no class and reads as status 0 here.
  if (!ReadCheckedFile(path, read.bytes, &read.identity, PS_OK)) return FALSE;
  SPackHeader header;
  ReadRecord(header, read.bytes.data.get());
  if (productClass) *productClass = header.productClass;
  if (model) *model = header.model;
  if (sizeKB) *sizeKB = header.sizeKB;
  if (sizeExtra) *sizeExtra = header.sizeExtra;
  read.path = path;
  m_preRead = std::move(read);
  return TRUE;
}

BOOL CFileFwPack::OpenPack(CString path) {
  m_pModelPack.reset();
  int productClass = 0;
  BYTE model = 0;
  WORD sizeKB = 0, sizeExtra = 0;
  if (!ReadPackHeader(path, &productClass, &model, &sizeKB, &sizeExtra)) {
    productClass = 0;
    model = 0;
    sizeKB = sizeExtra = 0;
  }
  // Class 0 with model 0 names no pack, so an unreadable header chooses nothing.
  return CreateModelPack(static_cast<BYTE>(productClass), model, sizeKB, sizeExtra);
}

BOOL CFileFwPack::LoadSections(LPCWSTR path, IPackSectionSink& sink) {
  Clear();
  if (!path || !*path) {
    m_status = PS_EMPTYPATH;
    return FALSE;
  }
  SFileBytes bytes;
  SFileIdentity now;
  if (m_pOffered && m_pOffered->bytes.data && m_pOffered->path == path && GetFileIdentity(path, now) &&
      now == m_pOffered->identity) {
    bytes = std::move(m_pOffered->bytes);
    m_path = path;
    m_status = PS_OK;
  } else if (!ReadCheckedFile(path, bytes, nullptr, PS_BADFORMAT)) {
    Clear();
    return FALSE;
  }
  ReadRecord(m_header, bytes.data.get());
  m_loading = std::move(bytes);
  bool walked = WalkRecords(m_loading.data.get(), m_loading.size, sink);
  m_loading.Reset();  // what the sections keep of the file, they hold themselves
  if (!walked) {
    Clear();
    return FALSE;
  }
  return TRUE;
}

std::shared_ptr<const BYTE> CFileFwPack::LoadedView(const BYTE* at, size_t length) const {
  const uintptr_t begin = reinterpret_cast<uintptr_t>(m_loading.data.get());
  const uintptr_t from = reinterpret_cast<uintptr_t>(at);
  if (!begin || from < begin || from - begin > m_loading.size || length > m_loading.size - (from - begin))
    return nullptr;
  return ViewInto(m_loading.data, at, length);
}

bool CFileFwPack::WalkRecords(const BYTE* data, size_t size, IPackSectionSink& sink) {
  // Records may not reach into the trailer; every sum is done in 64 bits.
  const uint64_t end = size;
  const uint64_t payloadEnd = end - kPackTrailerSize;
  uint64_t pos = kPackHeaderSize;
  while (end - pos > 8) {
    const BYTE* record = data + pos;
    uint64_t sectionSize = ReadLe32(record);
    BYTE type = record[5];
    bool held = type == kAttachSectionType || sink.HoldsSectionType(type);
    if (sectionSize > end - pos && (held || !sink.SkipsForeignSizeWords())) {
      m_status = PS_BADFORMAT;
      return false;
    }
    if (type == kAttachSectionType) {
      if (pos + kAttachHeaderSize > payloadEnd) break;
      SAttachFileHeader header;
      ReadRecord(header, record);
      uint64_t length = header.length;
      if (pos + kAttachHeaderSize + length > payloadEnd) break;
      m_attachHeader = header;
      m_pAttachData = LoadedView(record + kAttachHeaderSize, static_cast<size_t>(length));
      pos += kAttachHeaderSize + length;
    } else if (held) {
      if (pos + kSectionHeaderSize > payloadEnd) break;
      SSectionHeader header;
      ReadRecord(header, record);
      uint64_t length = header.length;
      if (pos + kSectionHeaderSize + length > payloadEnd) break;
      if (!sink.StoreSection(type, header, record + kSectionHeaderSize)) return false;
      pos += kSectionHeaderSize + length;
    } else {
      pos += 8;
    }
  }
  if (end - pos > 8) {
    m_status = PS_BADFORMAT;
    return false;
  }
  return true;
}

bool CFileFwPack::ComposePack(std::span<const SSectionImage> sections, SFileBytes& image) {
  image.Reset();
  uint64_t total = kPackHeaderSize;
  bool withDocument = m_attachHeader.length != 0 && m_pAttachData;
  if (withDocument) {
    m_attachHeader.type = kAttachSectionType;
    m_attachHeader.sectionSize = m_attachHeader.length + kAttachHeaderSize;
    total += kAttachHeaderSize + m_attachHeader.length;
  }
  for (const SSectionImage& s : sections) {
    if (s.header->length == 0 || !s.data) continue;
    s.header->type = s.type;
    s.header->sectionSize = s.header->length + kSectionHeaderSize;
    total += kSectionHeaderSize + s.header->length + s.filler;
  }
  std::shared_ptr<BYTE> buffer;
  if (total + kPackTrailerSize <= SIZE_MAX)
    buffer.reset(new (std::nothrow) BYTE[total + kPackTrailerSize], std::default_delete<BYTE[]>());
  if (!buffer) return false;
  BYTE* out = buffer.get();
  WriteRecord(out, m_header);
  out += kPackHeaderSize;
  if (withDocument) {
    WriteRecord(out, m_attachHeader);
    std::memcpy(out + kAttachHeaderSize, m_pAttachData.get(), m_attachHeader.length);
    out += kAttachHeaderSize + m_attachHeader.length;
  }
  for (const SSectionImage& s : sections) {
    if (s.header->length == 0 || !s.data) continue;
    WriteRecord(out, *s.header);
    std::memcpy(out + kSectionHeaderSize, s.data, s.header->length);
    out += kSectionHeaderSize + s.header->length;
    std::memset(out, 0xFF, s.filler);
    out += s.filler;
  }
  uint32_t crc = Crc32(buffer.get(), static_cast<size_t>(total));
  for (int i = 0; i < 4; ++i) out[i] = static_cast<BYTE>(crc >> (8 * i));
  image.data = std::move(buffer);
  image.size = static_cast<size_t>(total + kPackTrailerSize);
  return true;
}

BOOL CFileFwPack::SavePack(LPCWSTR path, std::span<const SSectionImage> sections) {
  m_status = PS_OK;
  if (!path || !*path) {
    m_status = PS_EMPTYPATH;
    return FALSE;
  }
  SFileBytes image;
  if (!ComposePack(sections, image) || !WriteFileAtomically(path, image.data.get(), image.size)) {
    m_status = PS_CREATEFAILED;
    return FALSE;
  }
  return TRUE;
}

void CFileFwPack::LoadRawFile(CString path) {
  if (!m_pModelPack || path.IsEmpty()) return;
  SFileBytes bytes;
  SFileIdentity file;
  if (!GetFileIdentity(path, file) || file.size > kMaxDocumentLength) return;
  if (ReadWholeFile(path, bytes) != EFileRead::Ok || bytes.size > kMaxDocumentLength) return;
  SAttachFileHeader header;
  header.length = static_cast<uint32_t>(bytes.size);
  SetField(header.fileName, FileNameOfPath(path));
  m_pModelPack->SetRawSection(header, bytes.data.get(), static_cast<int>(bytes.size));
}

BOOL CFileFwPack::SetRawSection(SAttachFileHeader header, const BYTE* data, int length) {
  if (!data || length < 0 || static_cast<uint32_t>(length) != header.length) return FALSE;
  std::shared_ptr<const BYTE> copy = CopyOfBytes(data, static_cast<size_t>(length));
  if (length && !copy) return FALSE;
  constexpr size_t from = offsetof(SAttachFileHeader, magic);
  std::memcpy(reinterpret_cast<BYTE*>(&m_attachHeader) + from, reinterpret_cast<const BYTE*>(&header) + from,
              sizeof(header) - from);
  m_pAttachData = std::move(copy);
  return TRUE;
}

CString CFileFwPack::GetPackPath() { return m_pModelPack ? m_pModelPack->m_path : m_path; }

BOOL CFileFwPack::SetHeader(SPackHeader header) {
  (m_pModelPack ? m_pModelPack->m_header : m_header) = header;
  return TRUE;
}

void CFileFwPack::FormatTargetListSummary(CFileInfoList* rows, CString* text, int productClass) {
  if (!rows || !text) return;
  if (productClass == 1) {
    for (POSITION pos = rows->GetHeadPosition(); pos;) {
      SFileInformation* row = rows->GetNext(pos);
      if (row && !row->path.IsEmpty()) {
        // The file's stem: the name after the last separator of either kind, without its extension.
        const CString name = row->path.Mid(std::max(row->path.ReverseFind(L'\\'), row->path.ReverseFind(L'/')) + 1);
        const int dot = name.ReverseFind(L'.');
        *text = dot > 0 ? name.Left(dot) : name;
        return;
      }
    }
    return;
  }
  bool first = true;
  int index = 0;
  for (POSITION pos = rows->GetHeadPosition(); pos; ++index) {
    SFileInformation* row = rows->GetNext(pos);
    if (!row || row->path.IsEmpty()) continue;
    CString item;
    if (!row->versionMajor.IsEmpty() && !row->versionMinor.IsEmpty())
      item.Format(L" %s.%s", row->versionMajor, row->versionMinor);
    if (productClass == 0 || productClass == 3 || productClass == 4 || productClass == 7) {
      CString name;
      GetProgramName(&name, GetProgramTypeByIndex(index));
      item = name + item;
    } else if (productClass == 2 || productClass == 5) {
      item = (index == 0 ? CString(L"ARM") : CString(L"FPGA")) + item;
    }
    if (!first) *text += L", ";
    *text += item;
    first = false;
  }
  *text += L")";
}

CString CFileFwPack::PrefixZero(CString text) { return L"0" + text; }
