// CAsyncSocket datagrams on the loopback address only.
#include "mfc/AsyncSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

// Sends one datagram through CAsyncSocket to a plain receiving socket and then checks that a
// malformed address, a null address and a closed socket each give SOCKET_ERROR.
TEST(AsyncSocket, SendsADatagramWhereTheCallerSays) {
  int rx = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(rx, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(rx, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  // Binding to port 0 lets the system choose a free port, which is read back here.
  getsockname(rx, reinterpret_cast<sockaddr*>(&addr), &len);
  UINT port = ntohs(addr.sin_port);

  CAsyncSocket s;
  ASSERT_TRUE(s.Create(0, SOCK_DGRAM, 0));
  const char msg[] = "{\"mType\":75}\n";
  // The 13 bytes leave out the terminator; the zeroed buffer supplies it for the comparison.
  EXPECT_EQ(s.SendTo(msg, 13, port, L"127.0.0.1"), 13);
  char buf[64] = {};
  EXPECT_EQ(recv(rx, buf, sizeof buf, 0), 13);
  EXPECT_STREQ(buf, msg);

  EXPECT_EQ(s.SendTo(msg, 13, port, L"not-an-address"), SOCKET_ERROR);
  EXPECT_EQ(s.SendTo(msg, 13, port, nullptr), SOCKET_ERROR);
  s.Close();
  EXPECT_EQ(s.SendTo(msg, 13, port, L"127.0.0.1"), SOCKET_ERROR);
  close(rx);
}
