// Writes a pack's attached document into the tool's documents folder under a name that cannot leave it.
#include "pages/AttachedDocument.h"

#include "core/PackFile.h"
#include "core/SharedServices.h"
#include "win32/Module.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr int kMaxCopies = 100;

// Only a regular file (not a link to one) of exactly these bytes is taken as the document written before.
bool SameBytes(const CString& path, const BYTE* data, size_t length) {
  struct stat st {};
  if (::lstat(pf::ToFsPath(path.str()).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  SFileBytes bytes;
  if (ReadWholeFile(path, bytes) != EFileRead::Ok || bytes.size != length) return false;
  return length == 0 || std::memcmp(bytes.data.get(), data, length) == 0;
}

// 1: written, 0: the name is taken, -1: failed.
int WriteNew(const CString& path, const BYTE* data, size_t length) {
  const std::string fs = pf::ToFsPath(path.str());
  int fd = ::open(fs.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return errno == EEXIST ? 0 : -1;
  size_t done = 0;
  while (done < length) {
    ssize_t n = ::write(fd, data + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool ok = done == length && ::close(fd) == 0;
  if (!ok) ::unlink(fs.c_str());
  return ok ? 1 : -1;
}

}  // namespace

CString AttachedDocumentName(const CString& stored) {
  const int slash = std::max(stored.ReverseFind(L'\\'), stored.ReverseFind(L'/'));
  std::wstring name = stored.Mid(slash + 1).str();
  std::erase_if(name, [](wchar_t c) { return c < 0x20 || c == 0x7F || c == L':'; });
  if (name.size() > static_cast<size_t>(kDocumentNameLimit)) name.resize(kDocumentNameLimit);
  if (name == L"." || name == L"..") return CString();
  return CString(name);
}

CString AttachedDocumentFolder() {
  const CString documents = GetMyDocumentsShortPath();
  return documents.IsEmpty() ? CString() : documents + L"\\Panflash Documents";
}

CString WriteAttachedDocument(const CString& folder, const CString& name, const BYTE* data, size_t length) {
  if (folder.IsEmpty() || name.IsEmpty() || (!data && length) || !EnsureDirectoryW(folder)) return CString();
  const int dot = name.ReverseFind(L'.');
  const CString stem = dot > 0 ? name.Left(dot) : name;
  const CString extension = dot > 0 ? name.Mid(dot) : CString();
  for (int copy = 1; copy <= kMaxCopies; ++copy) {
    CString file = name;
    if (copy > 1) file.Format(L"%s (%d)%s", stem.GetString(), copy, extension.GetString());
    const CString path = folder + L"\\" + file;
    const int written = WriteNew(path, data, length);
    if (written > 0) return path;
    if (written < 0) return CString();
    if (SameBytes(path, data, length)) return path;
  }
  return CString();
}
