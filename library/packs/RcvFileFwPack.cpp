// The receiving-card pack: one FPGA program section, its plain writer and its conversion writer.
#include "packs/RcvFileFwPack.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr SSectionSlot kRcvSections[] = {{3, 1}};
constexpr SProgramName kRcvProgramNames[] = {{1, L"Main-FPGA"}};
constexpr BYTE kRcvCodes[] = {1};
constexpr SBuilderRows kRcvRows[] = {{kAnyModel, kRcvCodes}};
// A conversion copy's filler follows its program section and is stepped over on loading.
constexpr SPackLayout kRcv{
    .sections = kRcvSections, .programNames = kRcvProgramNames, .builderRows = kRcvRows, .stepsOverFiller = true};

// The markers of a copy of another type: 1, the type and the low byte of AppendLength, counted back from the
// end of the program's whole KiB.
constexpr int kMarkerOffset = 8;
constexpr int kMaxNameComponent = 64;

}  // namespace

CString SafeFileNameComponent(const CString& name) {
  std::wstring safe = name.str().substr(0, kMaxNameComponent);
  for (wchar_t& c : safe)
    if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F) c = L'_';
  if (safe == L"." || safe == L"..") safe = L"_";
  return CString(safe);
}

CRcvFileFwPack::CRcvFileFwPack(BYTE receiverType, int sizeKiB, int extraBytes) : CModelFileFwPack(kRcv) {
  m_header.model = receiverType;
  m_header.sizeKB = static_cast<uint16_t>(sizeKiB);
  m_header.sizeExtra = static_cast<uint16_t>(extraBytes);
  m_table.Load();
}

void CRcvFileFwPack::GetModelName(CString* out) {
  if (out && m_table.GetName(m_header.model, out) < 0) *out = L"Unknown";
}

void CRcvFileFwPack::GetAuxText(CString* out) {
  if (out) *out = SRcvLength{m_header.sizeKB, m_header.sizeExtra}.Format();
}

BOOL CRcvFileFwPack::Save(LPCWSTR path) {
  int count = 0;
  if (m_table.GetConvertCount(m_header.model, &count) >= 0 && count != 0) return SaveConversions(path, count);
  m_unwritten.Empty();
  if (CModelFileFwPack::Save(path)) return TRUE;
  if (m_status == PS_CREATEFAILED) m_unwritten = path;
  return FALSE;
}

BOOL CRcvFileFwPack::SaveConversions(LPCWSTR path, int count) {
  m_status = PS_OK;
  m_unwritten.Empty();
  if (!path || !*path) {
    m_status = PS_EMPTYPATH;
    return FALSE;
  }
  const BYTE ownType = m_header.model;
  const int extra = m_header.sizeExtra;
  const int length = SectionLength(0);
  std::vector<SConvertRcvInfo> entries;
  bool marked = false;
  for (int i = 0; i < count; ++i) {
    SConvertRcvInfo info;
    if (m_table.GetConvertInfo(ownType, i, &info) < 0) continue;
    marked = marked || info.Type != ownType;
    entries.push_back(info);
  }
  if (entries.empty()) {
    m_status = PS_CREATEFAILED;
    m_unwritten = path;
    return FALSE;
  }
  const int wholeKiBEnd = length - extra;
  const bool fillerFits = std::all_of(entries.begin(), entries.end(), [extra](const SConvertRcvInfo& e) {
    return e.AppendLength >= 0 && extra + e.AppendLength <= kMaxAppendLength;
  });
  if ((marked && wholeKiBEnd < kMarkerOffset) || !fillerFits) {
    m_status = PS_BADFORMAT;
    return FALSE;
  }
  std::unique_ptr<BYTE[]> program(new (std::nothrow) BYTE[length ? static_cast<size_t>(length) : 1]);
  if (!program) return FALSE;

  const CString base(path);
  const SPackHeader original = m_header;
  std::vector<CString> files;
  std::vector<SFileBytes> images;
  int own = -1;
  for (const SConvertRcvInfo& entry : entries) {
    const bool other = entry.Type != ownType;
    files.push_back(other ? base.Left(base.GetLength() - 3) + L"_" + SafeFileNameComponent(entry.Name) + L".fw"
                          : base);
    if (!other) own = static_cast<int>(files.size()) - 1;
    if (length) std::memcpy(program.get(), SectionData(0), static_cast<size_t>(length));
    if (other) {
      BYTE* marker = program.get() + wholeKiBEnd - kMarkerOffset;
      marker[0] = 1;
      marker[1] = entry.Type;
      marker[2] = static_cast<BYTE>(entry.AppendLength);
    }
    m_header.model = entry.Type;
    m_header.sizeExtra = static_cast<uint16_t>(extra + entry.AppendLength);
    SSectionHeader header = SectionHeader(0);
    SSectionImage image{&header, kRcvSections[0].type, program.get(),
                        other && entry.AppendLength > 0 ? static_cast<uint32_t>(entry.AppendLength) : 0u};
    images.emplace_back();
    if (!ComposePack({&image, 1}, images.back())) {
      m_header = original;
      m_unwritten = files.back();
      m_status = PS_CREATEFAILED;
      return FALSE;
    }
  }
  // The copies are renamed into place before the pack, and only when every one of them was written.
  std::vector<SFileWrite> writes;
  for (size_t i = 0; i < files.size(); ++i) writes.push_back({files[i].GetString(), images[i].data.get(), images[i].size});
  const int failed = WriteFilesTogether(writes, own);
  if (failed >= 0) {
    m_header = original;
    m_unwritten = files[static_cast<size_t>(failed)];
    m_status = PS_CREATEFAILED;
    return FALSE;
  }
  m_status = PS_OK;
  return TRUE;
}
