// A small HTTP server on 127.0.0.1 for the play-box upload: it takes each request whole (PUT bodies by length or in
// chunks, after a "100 Continue" when asked), keeps its method, path and bytes, and answers with a status (and a
// redirect target) of the caller's choosing.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
 public:
  struct SRequest {
    std::string method;
    std::string target;  // the path as sent
    std::string body;    // the bytes received
    bool whole = false;  // the body arrived to its announced end
  };

  // Listens on a free port of 127.0.0.1; Port() is 0 when that failed.
  explicit LoopbackHttpServer(int status = 201, std::string location = {})
      : m_status(status), m_location(std::move(location)) {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen, 8) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        ::pipe2(m_stop, O_CLOEXEC) != 0)
      return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
  }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;
  ~LoopbackHttpServer() {
    if (m_thread.joinable()) {
      const char stop = 0;
      (void)!::write(m_stop[1], &stop, 1);
      m_thread.join();
    }
    for (int fd : {m_listen, m_stop[0], m_stop[1]})
      if (fd >= 0) ::close(fd);
  }

  uint16_t Port() const { return m_port; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
  // Every request answered so far, in order.
  std::vector<SRequest> Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
  }

 private:
  void Serve() {
    for (;;) {
      pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents) return;
      const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      {
        // Kept before the answer goes out: the client may end as soon as it has it.
        SRequest request = Read(client);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(std::move(request));
      }
      std::string answer = "HTTP/1.1 " + std::to_string(m_status) + " Answer\r\nContent-Length: 0\r\n";
      if (!m_location.empty()) answer += "Location: " + m_location + "\r\n";
      answer += "Connection: close\r\n\r\n";
      Send(client, answer);
      ::close(client);
    }
  }

  static void Send(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

  // Reads until `buffer` holds at least `size` bytes; false when the peer closed first.
  static bool Fill(int fd, std::string& buffer, size_t size) {
    char chunk[65536];
    while (buffer.size() < size) {
      const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buffer.append(chunk, static_cast<size_t>(n));
    }
    return true;
  }

  static std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
  }

  static SRequest Read(int fd) {
    SRequest request;
    std::string buffer;
    size_t end = std::string::npos;
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos)
      if (!Fill(fd, buffer, buffer.size() + 1)) return request;
    const std::string head = buffer.substr(0, end + 2);
    buffer.erase(0, end + 4);
    const size_t space = head.find(' '), second = head.find(' ', space + 1);
    request.method = head.substr(0, space);
    request.target = head.substr(space + 1, second - space - 1);
    const std::string headers = Lower(head);
    auto header = [&](const std::string& name) -> std::string {
      const size_t at = headers.find("\r\n" + name + ":");
      if (at == std::string::npos) return {};
      const size_t from = headers.find_first_not_of(' ', at + name.size() + 3);
      return headers.substr(from, headers.find("\r\n", from) - from);
    };
    if (header("expect") == "100-continue") Send(fd, "HTTP/1.1 100 Continue\r\n\r\n");
    if (header("transfer-encoding") == "chunked") {
      for (;;) {
        size_t line;
        while ((line = buffer.find("\r\n")) == std::string::npos)
          if (!Fill(fd, buffer, buffer.size() + 1)) return request;
        const size_t size = std::strtoul(buffer.substr(0, line).c_str(), nullptr, 16);
        buffer.erase(0, line + 2);
        if (!Fill(fd, buffer, size + 2)) return request;
        if (size == 0) break;
        request.body += buffer.substr(0, size);
        buffer.erase(0, size + 2);
      }
      request.whole = true;
    } else {
      const size_t length = std::strtoul(header("content-length").c_str(), nullptr, 10);
      request.whole = Fill(fd, buffer, length);
      request.body = buffer.substr(0, std::min(length, buffer.size()));
    }
    return request;
  }

  int m_status;
  std::string m_location;
  int m_listen = -1;
  int m_stop[2] = {-1, -1};
  uint16_t m_port = 0;
  std::thread m_thread;
  mutable std::mutex m_mutex;
  std::vector<SRequest> m_requests;
};
