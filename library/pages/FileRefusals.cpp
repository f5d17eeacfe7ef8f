// The texts of the pages' file refusals.
#include "pages/FileRefusals.h"

#include "core/FileFwPack.h"
#include "core/LibTranslate.h"
#include "core/PackFormat.h"
#include "win32/CodePage.h"
#include "win32/Module.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

CString Text(const wchar_t* key) { return g_LibTranslate.TranslateString(key); }

CString KindName(int kind) {
  if (kind >= 0 && kind < static_cast<int>(std::size(kProductKindKeys))) return Text(kProductKindKeys[kind]);
  CString number;
  number.Format(L"%d", kind);
  return number;
}

// The file's name without its folder, whichever separator the path uses.
CString NameOf(const CString& path) {
  const int slash = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
  return path.Mid(slash + 1);
}

// The translated text of the key with the arguments put in.
template <typename... Args>
CString Formatted(const wchar_t* key, Args... args) {
  CString text;
  text.Format(Text(key), args...);
  return text;
}

CString Count(uint64_t n) {
  CString text;
  text.Format(L"%llu", static_cast<unsigned long long>(n));
  return text;
}

}  // namespace

CString ShownPath(const CString& path) { return CString(pf::Utf8ToWide(pf::ToFsPath(path.str()))); }

CString FileUnreadableText(const CString& path) {
  return Formatted(L"IDS_File_CannotRead", NameOf(path).GetString());
}

CString PackLoadRefusal(const CString& path, int packStatus) {
  // Every other status is a file that was read but holds no intact pack (a file too short for one reads as 0).
  if (packStatus == PS_OPENFAILED || packStatus == PS_EMPTYPATH) return FileUnreadableText(path);
  return Formatted(L"IDS_File_Damaged", NameOf(path).GetString());
}

CString PackHeaderRefusal(const CString& path, int pageKind) {
  CFileFwPack probe;
  int kind = -1;
  BYTE model = 0;
  WORD sizeKB = 0, sizeExtra = 0;
  if (!probe.ReadPackHeader(path, &kind, &model, &sizeKB, &sizeExtra)) return PackLoadRefusal(path, probe.GetStatus());
  return kind == pageKind ? CString() : PackOtherKindText(path, kind, pageKind);
}

CString PackWithoutProgramText(const CString& path) {
  return Formatted(L"IDS_File_NoProgram", NameOf(path).GetString());
}

CString PackOtherKindText(const CString& path, int packKind, int pageKind) {
  return Formatted(L"IDS_File_OtherKind", NameOf(path).GetString(), KindName(packKind).GetString(),
                   KindName(pageKind).GetString());
}

CString PackOtherModelText(const CString& path, const CString& packModel, const CString& deviceModel) {
  return Formatted(L"IDS_File_OtherModel", NameOf(path).GetString(), packModel.GetString(), deviceModel.GetString());
}

CString ProgramLengthText(const CString& path, uint64_t length, uint64_t expected) {
  return Formatted(L"IDS_File_WrongLength", NameOf(path).GetString(), Count(length).GetString(),
                   Count(expected).GetString());
}

CString FileNotSavedText(const CString& path, DWORD error) {
  static constexpr std::pair<DWORD, const wchar_t*> kReasons[] = {
      {ERROR_ACCESS_DENIED, L"IDS_File_NotSaved_Denied"},
      {ERROR_WRITE_PROTECT, L"IDS_File_NotSaved_ReadOnly"},
      {ERROR_FILENAME_EXCED_RANGE, L"IDS_File_NotSaved_NameTooLong"},
      {ERROR_FILE_NOT_FOUND, L"IDS_File_NotSaved_NoFolder"},
      {ERROR_PATH_NOT_FOUND, L"IDS_File_NotSaved_NoFolder"},
      {ERROR_DISK_FULL, L"IDS_File_NotSaved_DiskFull"},
  };
  const auto* reason = std::find_if(std::begin(kReasons), std::end(kReasons),
                                    [error](const auto& r) { return r.first == error; });
  const CString why = reason != std::end(kReasons) ? Text(reason->second)
                                                   : Formatted(L"IDS_File_NotSaved_Other", static_cast<unsigned>(error));
  return Formatted(L"IDS_File_NotSaved", ShownPath(path).GetString(), why.GetString());
}
