// Shared services of the library.
#include "SharedServices.h"
#include "win32/CodePage.h"
#include "win32/FileApi.h"
#include "win32/Handle.h"
#include "win32/Module.h"
#include "win32/ShellFolder.h"

#include <openssl/evp.h>

#include <memory>
#include <new>
#include <vector>

CScopedBuffer::CScopedBuffer(size_t size) : m_data(new (std::nothrow) BYTE[size]()), m_size(m_data ? size : 0) {}

CScopedBuffer::~CScopedBuffer() { Free(); }

void CScopedBuffer::Attach(BYTE* data, size_t size) {
  Free();
  m_data = data;
  m_size = data ? size : 0;
}

void CScopedBuffer::Free() {
  delete[] m_data;
  m_data = nullptr;
  m_size = 0;
}

CString GetModuleDirectory() {
  // A path longer than the old fixed buffer is read whole instead of cut to the wrong folder.
  for (DWORD size : {260u, 4096u, 32768u}) {
    std::vector<wchar_t> buf(size);
    DWORD n = GetModuleFileNameW(GetModuleHandleW(nullptr), buf.data(), size);
    if (n == 0) continue;
    std::wstring path(buf.data(), n);
    size_t cut = path.find_last_of(L'\\');
    return cut == std::wstring::npos ? CString() : CString(path.substr(0, cut + 1));
  }
  return CString();
}

std::string WideToNarrow(const std::wstring& text) { return pf::FromWide(text, CP_ACP); }

std::wstring NarrowToWide(const std::string& text) { return pf::ToWide(text, CP_ACP); }

std::string WideSzToNarrow(const wchar_t* text) { return text ? WideToNarrow(text) : std::string(); }

bool DirectoryExists(LPCWSTR path) {
  DWORD attrs = GetFileAttributesW(path);
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

bool EnsureDirectory(LPCWSTR path) {
  if (!path || !*path) return false;
  if (DirectoryExists(path)) return true;
  int r = SHCreateDirectoryExW(nullptr, path, nullptr);
  return r == 0 || r == static_cast<int>(ERROR_FILE_EXISTS) || r == static_cast<int>(ERROR_ALREADY_EXISTS);
}

bool EnsureDirectoryW(const CString& path) { return EnsureDirectory(path.GetString()); }

CString GetMyDocumentsShortPath() {
  wchar_t path[kShellPathChars] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, path) < 0) return CString();
  return CString(path);
}

bool ComputeFileMd5(const wchar_t* path, CString& out) {
  if (!path) return false;
  HANDLE file = CreateFileW(path, FILE_READ_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::unique_ptr<void, BOOL (*)(HANDLE)> fileGuard(file, CloseHandle);
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return false;
  // Large blocks, so that the hash and not the reading sets the pace, yet small enough to stay in the cache and to
  // come from memory the process has already touched.
  constexpr DWORD kBlock = 64u << 10;
  std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[kBlock]);
  if (!block) return false;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, block.get(), kBlock, &got, nullptr)) return false;
    if (got == 0) break;
    if (EVP_DigestUpdate(ctx.get(), block.get(), got) != 1) return false;
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &len) != 1 || len != 16) return false;
  static const wchar_t kHex[] = L"0123456789ABCDEF";
  std::wstring hex;
  for (unsigned int i = 0; i < len; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 15]);
  }
  out = CString(hex);
  return true;
}
