// The pack builder's assembly: input checks, the pack built from rows and header, and the name that fits.
#include "packbuilder/PackAssembly.h"

#include "core/LibTranslate.h"
#include "packbuilder/PackKinds.h"
#include "win32/CodePage.h"
#include "win32/Module.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

constexpr size_t kFileNameBytes = 255;

}  // namespace

EPackInput CheckPackInputFile(const CString& path, bool document) {
  struct stat st {};
  if (path.IsEmpty() || ::stat(pf::ToFsPath(path.str()).c_str(), &st) != 0) return EPackInput::Ok;
  if (!S_ISREG(st.st_mode)) return EPackInput::NotRegular;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size == 0 && !document) return EPackInput::Empty;
  if (size > (document ? kMaxDocumentLength : kMaxSectionLength)) return EPackInput::TooLarge;
  return EPackInput::Ok;
}

SPackInputFault CheckPackInputs(CFileInfoList* rows, const CString& document) {
  bool program = false;
  if (rows) {
    for (POSITION pos = rows->GetHeadPosition(); pos;) {
      const SFileInformation* row = rows->GetNext(pos);
      if (!row || row->path.IsEmpty()) continue;
      if (const EPackInput fault = CheckPackInputFile(row->path, false); fault != EPackInput::Ok)
        return {fault, row->path};
      program = program || ::access(pf::ToFsPath(row->path.str()).c_str(), R_OK) == 0;
    }
  }
  if (const EPackInput fault = CheckPackInputFile(document, true); fault != EPackInput::Ok) return {fault, document};
  return program ? SPackInputFault{} : SPackInputFault{EPackInput::NoProgram, {}};
}

std::optional<SProgramLength> FindProgramOfOtherLength(CFileInfoList* rows, uint64_t expected) {
  for (POSITION pos = rows ? rows->GetHeadPosition() : nullptr; pos;) {
    const SFileInformation* row = rows->GetNext(pos);
    struct stat st {};
    if (!row || row->path.IsEmpty() || ::stat(pf::ToFsPath(row->path.str()).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      continue;
    const auto length = static_cast<uint64_t>(st.st_size);
    if (length != expected) return SProgramLength{row->path, length};
  }
  return std::nullopt;
}

CString PackInputMessage(EPackInput fault, const CString& file) {
  const wchar_t* key = fault == EPackInput::NotRegular ? L"IDS_IDD2100_NotRegularFile"
                       : fault == EPackInput::Empty    ? L"IDS_IDD2100_EmptyFile"
                       : fault == EPackInput::TooLarge ? L"IDS_IDD2100_FileTooLarge"
                                                       : L"IDS_IDD2100_NoProgram";
  CString text;
  text.Format(g_LibTranslate.TranslateString(key), file.GetString());
  return text;
}

BOOL AssemblePack(CFileFwPack& pack, const SPackIdentity& identity, CFileInfoList* rows, const SPackDetails& details) {
  if (!pack.CreateModelPack(static_cast<BYTE>(identity.kind), identity.model, identity.sizeKB, identity.sizeExtra))
    return FALSE;
  pack.BuildFromFiles(rows);
  SPackHeader header;
  header.Init();
  ComputeFileCrcs(rows, &header);
  header.packTime = details.time;
  header.versionMajor = details.versionMajor;
  header.versionMinor = details.versionMinor;
  header.productClass = static_cast<BYTE>(identity.kind);
  header.model = identity.model;
  header.sizeKB = identity.kind == kReceiverKind ? identity.sizeKB : 0;
  header.sizeExtra = identity.kind == kReceiverKind ? identity.sizeExtra : 0;
  SetField(header.packer, details.packer);
  pack.SetHeader(header);
  pack.LoadRawFile(details.document);
  return TRUE;
}

CString FitFileName(const CString& stem, const CString& extension) {
  const size_t room = kFileNameBytes - std::min(kFileNameBytes, pf::WideToUtf8(extension.str()).size());
  std::wstring kept;
  size_t bytes = 0;
  for (wchar_t c : stem.str()) {
    const size_t size = pf::WideToUtf8(std::wstring_view(&c, 1)).size();
    if (bytes + size > room) break;
    bytes += size;
    kept += c;
  }
  return CString(kept) + extension;
}
