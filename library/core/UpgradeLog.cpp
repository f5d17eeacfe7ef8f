// Writes the upgrade log in the Chinese code page with CRLF line ends, one block per run.
#include "core/UpgradeLog.h"

#include "core/LibraryText.h"
#include "core/SharedServices.h"
#include "win32/Clock.h"
#include "win32/CodePage.h"
#include "widgix/Widgix.h"
#include "win32/Module.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

CString T(LPCWSTR key) { return TranslateLibraryText(key); }

std::string ToCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

void WriteUpgradeLog(SUpgradeLogInfo info, BYTE mode, BYTE kind) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  CString folder = GetModuleDirectory() + L"UpvantaLog\\";
  EnsureDirectoryW(folder);
  CString file;
  file.Format(L"%sUpvanta%04d%02d%02d.log", folder, now.wYear, now.wMonth, now.wDay);
  std::string fsFile = pf::ToFsPath(file.str());

  CString text;
  std::error_code ec;
  if (!std::filesystem::exists(fsFile, ec)) text = L"Upvanta " + T(L"VERSION") + L"\n";
  text.AppendFormat(L"%04d-%02d-%02d %02d:%02d:%02d\n", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                    now.wSecond);

  CString label;
  if (kind == ULK_RECEIVERS)
    label = L" " + T(L"Tavrek_UpvantaLog_Receiver");
  else if (kind == ULK_FUNCARDS)
    label = L" " + T(L"Tavrek_UpvantaLog_FunCard");
  if (!label.IsEmpty()) {
    CString countLine;
    if (mode == 0)
      countLine.Format(T(L"Tavrek_UpvantaLog_SenderMode_RcvCount"), info.deviceIndex + 1, info.portText, info.count);
    else if (mode == 1)
      countLine.Format(T(L"Tavrek_UpvantaLog_NetMode_RcvCount"), info.count);
    else if (mode == 2)
      countLine.Format(T(L"Tavrek_UpvantaLog_BoxMode_RcvCount"), info.portText, info.count);
    text += countLine + label + L"\n";
  }

  const bool byDevice = mode == 1 || kind == ULK_SENDERS || kind == ULK_PLAYBOX;
  const CString to = T(L"Tavrek_UpvantaLog_To");
  const CString success = T(L"Tavrek_UpvantaLog_Success");
  const CString fail = T(L"Tavrek_UpvantaLog_Fail");
  for (int i = 0; info.records && i < info.count; ++i) {
    const STargetRecord& r = info.records[i];
    CString index;
    if (byDevice)
      index.Format(T(L"Tavrek_UpvantaLog_SenderMode_Index"), r.index + 1);
    else
      index.Format(T(L"Tavrek_UpvantaLog_NetMode_Index"), r.index + 1, r.port + 1);
    text += index + GetField(r.fromText) + L" " + to + L" " + GetField(r.toText) + L" " +
            (IsSuccessStatus(r.status) ? success : fail) + L"\n";
  }
  text += L"\n";

  std::string bytes = ToCrLf(pf::FromWide(text.str(), CP_GBK));
  bool written = false;
  if (FILE* f = std::fopen(fsFile.c_str(), "ab")) {
    written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    written = std::fclose(f) == 0 && written;
  }
  // A log that cannot be written is told once per run of the program, naming the file.
  static bool told = false;
  if (!written && !told) {
    told = true;
    CString message;
    message.Format(T(L"IDS_Log_WriteFailed"), pf::Utf8ToWide(fsFile).c_str());
    MsgBox(nullptr, message, T(L"IDS_MsgBox_Title"), 64, 0, 5, nullptr, nullptr);
  }
}
