// Datagram sockets over POSIX sockets.
#include "AsyncSocket.h"
#include "win32/CodePage.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool ToAddress(LPCWSTR text, UINT port, sockaddr_in& addr) {
  addr = {};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (!text || !*text) {
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    return true;
  }
  return port <= 0xFFFF && inet_pton(AF_INET, pf::WideToUtf8(text).c_str(), &addr.sin_addr) == 1;
}

}  // namespace

BOOL AfxSocketInit() { return TRUE; }

CAsyncSocket::~CAsyncSocket() { Close(); }

BOOL CAsyncSocket::Create(UINT port, int type, long, LPCWSTR address) {
  Close();
  int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return FALSE;
  if (port != 0 || (address && *address)) {
    sockaddr_in addr{};
    if (!ToAddress(address, port, addr) || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd);
      return FALSE;
    }
  }
  m_hSocket = fd;
  return TRUE;
}

int CAsyncSocket::SendTo(const void* buffer, int length, UINT port, LPCWSTR address, int flags) {
  sockaddr_in addr{};
  if (m_hSocket == INVALID_SOCKET || !buffer || length < 0 || !address || !*address || !ToAddress(address, port, addr))
    return SOCKET_ERROR;
  ssize_t n;
  do {
    n = sendto(static_cast<int>(m_hSocket), buffer, static_cast<size_t>(length), flags | MSG_NOSIGNAL,
               reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? SOCKET_ERROR : static_cast<int>(n);
}

void CAsyncSocket::Close() {
  if (m_hSocket != INVALID_SOCKET) close(static_cast<int>(m_hSocket));
  m_hSocket = INVALID_SOCKET;
}
