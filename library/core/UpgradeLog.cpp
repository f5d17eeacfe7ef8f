// Writes the upgrade log in the Chinese code page with CRLF line ends, one block per run.
#include "core/UpgradeLog.h"

#include "core/LibraryText.h"
#include "core/SharedServices.h"
#include "win32/Clock.h"
#include "win32/CodePage.h"
#include "win32/FileApi.h"
#include "widgix/Widgix.h"
#include "win32/Module.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cwchar>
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

// A device's or a pack's text as one piece of one line: control characters (a line break would start a forged
// line) are written as \xNN.
CString LogText(const CString& text) {
  std::wstring out;
  for (wchar_t c : text.str()) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      wchar_t escaped[8];
      std::swprintf(escaped, 8, L"\\x%02X", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return CString(out);
}

// Appends the block whole or not at all: after a short write (a full disk) the file is cut back to where the block
// began, so no later block follows torn text. A link under the log's name is replaced by a regular file, never
// written through. The version line heads a file that is empty.
bool AppendBlock(const std::string& fsFile, const CString& versionLine, const CString& block) {
  struct stat st {};
  if (::lstat(fsFile.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(fsFile.c_str());
  const int fd = pf::OpenRegularFile(fsFile, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW);
  if (fd < 0) return false;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  const std::string bytes = ToCrLf(pf::FromWide((st.st_size == 0 ? versionLine + block : block).str(), CP_GBK));
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  if (!ok && ::ftruncate(fd, st.st_size) != 0) ok = false;
  return ::close(fd) == 0 && ok;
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
      countLine.Format(T(L"Tavrek_UpvantaLog_SenderMode_RcvCount"), info.deviceIndex + 1, LogText(info.portText),
                       info.count);
    else if (mode == 1)
      countLine.Format(T(L"Tavrek_UpvantaLog_NetMode_RcvCount"), info.count);
    else if (mode == 2)
      countLine.Format(T(L"Tavrek_UpvantaLog_BoxMode_RcvCount"), LogText(info.portText), info.count);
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
    text += index + LogText(GetField(r.fromText)) + L" " + to + L" " + LogText(GetField(r.toText)) + L" " +
            (IsSuccessStatus(r.status) ? success : fail) + L"\n";
  }
  text += L"\n";

  const bool written = AppendBlock(fsFile, L"Upvanta " + T(L"VERSION") + L"\n", text);
  // A log that cannot be written is told once per run of the program, naming the file.
  static bool told = false;
  if (!written && !told) {
    told = true;
    CString message;
    message.Format(T(L"IDS_Log_WriteFailed"), pf::Utf8ToWide(fsFile).c_str());
    MsgBox(nullptr, message, T(L"IDS_MsgBox_Title"), 64, 0, 5, nullptr, nullptr);
  }
}
