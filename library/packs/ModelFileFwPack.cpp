// The table-driven model pack engine: sections by position, load by type byte, save in the class's order.
#include "packs/ModelFileFwPack.h"

#include "core/LibraryText.h"

#include <new>

CModelFileFwPack::CModelFileFwPack(const SPackLayout& layout, int model)
    : m_layout(layout), m_model(model), m_sections(layout.sections.size()), m_data(layout.sections.size()) {
  ResetLengths();
}

template <typename F>
void CModelFileFwPack::ForEachInOrder(std::span<const int> order, F&& visit) const {
  if (order.empty()) {
    for (int p = 0; p < GetSectionCount(); ++p) visit(p);
  } else {
    for (int p : order)
      if (ValidPosition(p)) visit(p);
  }
}

void CModelFileFwPack::Clear() {
  for (auto& data : m_data) data.reset();
  if (!m_layout.keepsDocumentOnClear) FreeAttachData();
  ResetLengths();
}

void CModelFileFwPack::ResetLengths() {
  for (SSectionHeader& h : m_sections) h.length = 0;
  if (!m_layout.keepsDocumentOnClear) m_attachHeader.length = 0;
}

BOOL CModelFileFwPack::Save(LPCWSTR path) {
  std::vector<SSectionImage> images;
  images.reserve(m_sections.size());
  ForEachInOrder(m_layout.writeOrder, [&](int p) {
    images.push_back({&m_sections[p], m_layout.sections[p].type, m_data[p].get()});
  });
  return SavePack(path, images);
}

BOOL CModelFileFwPack::Load(LPCWSTR path) {
  // A pack that keeps its document on Clear still never carries an old file's document into a new one.
  if (m_layout.keepsDocumentOnClear) {
    FreeAttachData();
    m_attachHeader.length = 0;
  }
  BOOL ok = LoadSections(path, *this);
  if (!ok && m_layout.keepsDocumentOnClear) {
    FreeAttachData();
    m_attachHeader.length = 0;
  }
  return ok;
}

bool CModelFileFwPack::HoldsSectionType(BYTE type) const { return PositionOfType(type) >= 0; }

bool CModelFileFwPack::StoreSection(BYTE type, const SSectionHeader& header, const BYTE* image) {
  int p = PositionOfType(type);
  if (p < 0) return false;
  std::shared_ptr<const BYTE> view = LoadedView(image, header.length);
  if (header.length && !view) return false;
  WriteRecord(reinterpret_cast<BYTE*>(&m_sections[p]), header);
  m_data[p] = std::move(view);
  return true;
}

void CModelFileFwPack::GetModelName(CString* out) {
  if (!out) return;
  for (const SModelText& t : m_layout.modelNames) {
    if (t.model == kAnyModel || t.model == m_model) {
      *out = t.text;
      return;
    }
  }
  *out = L"Unknown";
}

void CModelFileFwPack::GetAuxText(CString* out) {
  if (out) out->Empty();
}

void CModelFileFwPack::GetProgramName(CString* out, int programType) {
  if (!out) return;
  int code = programType & 0xFF;
  for (const SProgramName& n : m_layout.programNames) {
    if (n.code == code && (n.model == kAnyModel || n.model == m_model)) {
      *out = n.name;
      return;
    }
  }
  *out = L"Unknown";
}

BYTE CModelFileFwPack::GetProgramTypeByIndex(int index) {
  for (const SBuilderRows& rows : m_layout.builderRows) {
    if (rows.model == kAnyModel || rows.model == m_model)
      return static_cast<unsigned>(index) < rows.codes.size() ? rows.codes[static_cast<size_t>(index)] : 0;
  }
  return 0;
}

void CModelFileFwPack::MatchTargets(CFileInfoList* rows, CString) {
  if (!rows) return;
  ForEachInOrder(m_layout.matchOrder, [&](int p) {
    if (m_sections[p].length == 0) return;
    // A section built with a fixed component id (the play box's 255) belongs to the row of its position's code.
    const SSectionSlot& slot = m_layout.sections[p];
    SSectionHeader shown = m_sections[p];
    if (slot.builtId != kRowId && slot.code != kNoCode) shown.componentId = static_cast<BYTE>(slot.code);
    MatchSectionToTargets(shown, rows);
  });
}

void CModelFileFwPack::BuildFromFiles(CFileInfoList* rows) {
  if (!rows) return;
  for (POSITION pos = rows->GetHeadPosition(); pos;) {
    SFileInformation* row = rows->GetNext(pos);
    if (!row || row->path.IsEmpty()) continue;
    // A file too large for a section is left out without being read.
    SFileIdentity identity;
    if (GetFileIdentity(row->path, identity) && identity.size > kMaxSectionLength) continue;
    SFileBytes file;
    EFileRead read = ReadWholeFile(row->path, file);
    if (read == EFileRead::NoMemory) return;
    if (read != EFileRead::Ok || file.size > kMaxSectionLength) continue;
    uint32_t crc = Crc32(file.data.get(), file.size);
    for (int p = 0; p < GetSectionCount(); ++p) {
      const SSectionSlot& slot = m_layout.sections[p];
      if (slot.code == kNoCode || slot.code != row->id) continue;
      SSectionHeader header;
      header.length = static_cast<uint32_t>(file.size);
      header.crc = crc;
      if (!TargetRowToSectionHeader(&header, row)) break;
      header.target = slot.target;
      if (slot.builtId != kRowId) header.componentId = static_cast<BYTE>(slot.builtId);
      SetSectionAt(p, header, file.data.get(), static_cast<int>(file.size));
    }
  }
}

BOOL CModelFileFwPack::CheckMissingBoards(SVersionTable table, CString* message) {
  BOOL appended = FALSE;
  for (const SMissingBoardTest& test : m_layout.missingBoards) {
    if (test.model != kAnyModel && test.model != m_model) continue;
    if (SectionLength(test.position) == 0) continue;
    bool missing = false;
    for (int slot = test.firstSlot; slot <= test.lastSlot; ++slot) missing = missing || table[slot].IsEmpty();
    if (!missing) continue;
    if (message) *message += TranslateLibraryText(test.key);
    appended = TRUE;
  }
  return appended;
}

BOOL CModelFileFwPack::SetSectionAt(int position, SSectionHeader header, const BYTE* data, int length) {
  if (!ValidPosition(position) || !data || length < 0 || static_cast<uint32_t>(length) != header.length) return FALSE;
  std::shared_ptr<const BYTE> copy = CopyOfBytes(data, static_cast<size_t>(length));
  if (length && !copy) return FALSE;
  m_sections[position] = header;
  m_data[position] = std::move(copy);
  return TRUE;
}

const SSectionHeader& CModelFileFwPack::SectionHeader(int position) const {
  static const SSectionHeader empty;
  return ValidPosition(position) ? m_sections[position] : empty;
}

const BYTE* CModelFileFwPack::SectionData(int position) const {
  return ValidPosition(position) ? m_data[position].get() : nullptr;
}

int CModelFileFwPack::SectionLength(int position) const {
  return ValidPosition(position) ? static_cast<int>(m_sections[position].length) : 0;
}

int CModelFileFwPack::PositionOfType(BYTE type) const {
  for (int p = 0; p < GetSectionCount(); ++p)
    if (m_layout.sections[p].type == type) return p;
  return -1;
}

int CModelFileFwPack::PositionOfCode(int code) const {
  if (code == kNoCode) return -1;
  for (int p = 0; p < GetSectionCount(); ++p)
    if (m_layout.sections[p].code == code) return p;
  return -1;
}

int CModelFileFwPack::SectionLengthOfCode(int code) const { return SectionLength(PositionOfCode(code)); }

BOOL CModelFileFwPack::CopySectionOfCode(int code, BYTE** holder, int length) const {
  if (!holder || !*holder) return FALSE;
  int p = PositionOfCode(code);
  int available = SectionLength(p);
  if (available == 0 || !SectionData(p) || length < 0 || length > available) return FALSE;
  std::memcpy(*holder, SectionData(p), static_cast<size_t>(length));
  return TRUE;
}

BOOL CModelFileFwPack::SectionVersionOfCode(int code, BYTE* hardware, WORD* major, WORD* minor) const {
  int p = PositionOfCode(code);
  if (!hardware || !major || !minor || p < 0) return FALSE;
  bool present = SectionLength(p) != 0;
  const SSectionHeader& h = m_sections[p];
  *hardware = present ? h.hardware : 0;
  *major = present ? h.versionMajor : 0;
  *minor = present ? h.versionMinor : 0;
  return TRUE;
}

const STargetRule* CModelFileFwPack::RuleOfTarget(int targetCode, int kind, int index) const {
  for (const STargetRule& r : m_layout.targetRules) {
    if (r.targetCode == targetCode && (r.kind == kAnyValue || r.kind == kind) &&
        (r.index == kAnyValue || r.index == index))
      return &r;
  }
  return nullptr;
}

int CModelFileFwPack::ImageLengthOfTarget(int targetCode, int kind, int index) const {
  const STargetRule* rule = RuleOfTarget(targetCode, kind, index);
  if (!rule) return 0;
  int length = SectionLengthOfCode(rule->code);
  return rule->rounded ? length & ~0xFFFF : length;
}

BOOL CModelFileFwPack::CopyImageOfTarget(int targetCode, int kind, int index, BYTE** holder, int length,
                                         DWORD* crc) const {
  const STargetRule* rule = RuleOfTarget(targetCode, kind, index);
  if (!rule || !crc || !CopySectionOfCode(rule->code, holder, length)) return FALSE;
  *crc = Crc32(*holder, static_cast<size_t>(length));
  return TRUE;
}
