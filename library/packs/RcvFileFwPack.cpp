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
  return CModelFileFwPack::Save(path);
}

BOOL CRcvFileFwPack::SaveConversions(LPCWSTR path, int count) {
  m_status = PS_OK;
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
  SPackHeader lastWritten = m_header;
  int written = 0;
  for (const SConvertRcvInfo& entry : entries) {
    const bool other = entry.Type != ownType;
    const CString file =
        other ? base.Left(base.GetLength() - 3) + L"_" + SafeFileNameComponent(entry.Name) + L".fw" : base;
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
    if (SavePack(file, {&image, 1})) {
      lastWritten = m_header;
      ++written;
    }
  }
  m_header = lastWritten;
  if (written == 0) {
    m_status = PS_CREATEFAILED;
    return FALSE;
  }
  m_status = PS_OK;
  return TRUE;
}
