// CAsyncSocket for datagrams: create, send to a dotted IPv4 address, close. No event notifications.
#pragma once
#include "CString.h"
#include "win32/WinTypes.h"

#include <sys/socket.h>

using SOCKET = intptr_t;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;
constexpr long FD_READ = 0x01;
constexpr long FD_WRITE = 0x02;
constexpr long FD_OOB = 0x04;
constexpr long FD_ACCEPT = 0x08;
constexpr long FD_CONNECT = 0x10;
constexpr long FD_CLOSE = 0x20;

// Socket start-up of the original platform: nothing to do.
BOOL AfxSocketInit();

class CAsyncSocket {
 public:
  CAsyncSocket() = default;
  virtual ~CAsyncSocket();
  CAsyncSocket(const CAsyncSocket&) = delete;
  CAsyncSocket& operator=(const CAsyncSocket&) = delete;

  // A socket of `type` (SOCK_DGRAM or SOCK_STREAM) bound to `port` on `address` (any when null) when either is
  // given. The event mask is not used.
  BOOL Create(UINT port = 0, int type = SOCK_STREAM,
              long events = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE, LPCWSTR address = nullptr);
  // Sends to the dotted IPv4 address and port given: the bytes sent, or SOCKET_ERROR (also for any other text).
  int SendTo(const void* buffer, int length, UINT port, LPCWSTR address, int flags = 0);
  virtual void Close();

  SOCKET m_hSocket = INVALID_SOCKET;
};
