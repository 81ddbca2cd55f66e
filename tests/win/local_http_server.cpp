/*
 * Runs a small HTTP server on the loopback address for tests, on a background thread. The
 * constructor binds to port 0, reads back the port the system chose and only then starts `serve`.
 * `serve` wakes every 100 ms to check `stopping_` under `lock_`, and handles accepted connections
 * one after another. For each connection, `handle` collects the request head within `kHeadWaitMs`,
 * records it in `heads_`, and then either answers and closes or parks the socket in `held_`. The
 * destructor sets `stopping_`, joins the thread, and then closes the listener and every held
 * socket; the accessors return copies taken under `lock_`.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "local_http_server.h"

#include <chrono>

namespace tessaron::testing {
namespace {

// How long a connection may take to send its complete head before it is recorded as "".
constexpr DWORD kHeadWaitMs = 3000;

// Winsock ignores the first argument of `select`. The wait is split into seconds and microseconds:
// 3500 ms gives {3, 500000}. The result is true when the socket has data or, for the listener, a
// pending connection.
bool readable(SOCKET socket, DWORD waitMs) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  timeval timeout = {static_cast<long>(waitMs / 1000), static_cast<long>((waitMs % 1000) * 1000)};
  return select(0, &set, nullptr, nullptr, &timeout) > 0;
}

}  // namespace

LocalHttpServer::LocalHttpServer(Behaviour behaviour) : behaviour_(behaviour) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; `getsockname` below reads back which one it chose.
  address.sin_port = 0;
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener_, 16);
  int size = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  // The thread starts last, so `serve` sees a listening socket and a known port.
  thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // `serve` notices the flag within about 100 ms, when its `select` wait runs out, so the join
    // below does not block for long.
    stopping_ = true;
  }
  thread_.join();
  closesocket(listener_);
  // Connections held by `NeverAnswer` are closed only here, so their clients hang until the server
  // object is destroyed.
  for (Socket s : held_) closesocket(s);
  WSACleanup();
}

std::u16string LocalHttpServer::base() const {
  std::string text = "http://127.0.0.1:" + std::to_string(port_);
  // Widening each byte on its own is enough because the text is plain ASCII.
  return std::u16string(text.begin(), text.end());
}

std::vector<std::string> LocalHttpServer::heads() const {
  std::lock_guard<std::mutex> guard(lock_);
  return heads_;
}

size_t LocalHttpServer::connections() const {
  std::lock_guard<std::mutex> guard(lock_);
  return connections_;
}

// Polls every 50 ms and checks once more after the deadline, so heads arriving during the last
// sleep still count.
bool LocalHttpServer::waitForHeads(size_t count, unsigned timeoutMs) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (heads().size() >= count) return true;
    Sleep(50);
  }
  return heads().size() >= count;
}

void LocalHttpServer::serve() {
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (stopping_) return;
    }
    // The 100 ms wait keeps `accept` from blocking forever; without it, `stopping_` would go
    // unread and the destructor's join could hang.
    if (!readable(listener_, 100)) continue;
    SOCKET accepted = accept(listener_, nullptr, nullptr);
    if (accepted == INVALID_SOCKET) continue;
    Socket connection = accepted;
    {
      std::lock_guard<std::mutex> guard(lock_);
      // Counts every accepted connection, including those that never send a complete head.
      ++connections_;
    }
    handle(connection);
  }
}

// One connection at a time is enough: the engine sends its notifications one by one.
void LocalHttpServer::handle(Socket connection) {
  std::string received;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHeadWaitMs);
  // Reading stops at the blank line that ends the head, at the deadline, or when `recv` reports a
  // close or an error; any bytes of a body are ignored.
  while (received.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < end) {
    if (!readable(connection, 100)) continue;
    char bytes[2048];
    int count = recv(connection, bytes, sizeof bytes, 0);
    if (count <= 0) break;
    received.append(bytes, static_cast<size_t>(count));
  }
  size_t headEnd = received.find("\r\n\r\n");
  // The head keeps the CRLF of its last line. For "GET / HTTP/1.1\r\n\r\n", `headEnd` is 14, and
  // the head is "GET / HTTP/1.1\r\n".
  std::string head = headEnd == std::string::npos ? std::string() : received.substr(0, headEnd + 2);
  {
    std::lock_guard<std::mutex> guard(lock_);
    heads_.push_back(head);
  }
  // Only a connection that sent a complete head is held; one that sent no complete head falls
  // through and is closed.
  if (behaviour_ == Behaviour::NeverAnswer && !head.empty()) {
    std::lock_guard<std::mutex> guard(lock_);
    held_.push_back(connection);
    return;
  }
  if (!head.empty()) {
    const char answer[] = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    // `sizeof answer - 1` leaves out the terminating NUL.
    send(connection, answer, sizeof answer - 1, 0);
  }
  shutdown(connection, SD_BOTH);
  closesocket(connection);
}

std::string requestTarget(const std::string& head) {
  size_t start = head.find(' ');
  // A head without a space gives ""; without a second space, everything after the first space is
  // returned.
  if (start == std::string::npos) return {};
  size_t end = head.find(' ', start + 1);
  return head.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

}  // namespace tessaron::testing
