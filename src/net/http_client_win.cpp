/*
 * Sends one HTTP GET over a raw Winsock TCP connection and throws the answer away.
 * httpGetAndDiscard parses the address and starts Winsock once per process. It connects to the
 * first resolved address that accepts, sends the request, and reads until the server closes, an
 * error occurs or the deadline passes. Socket and AddressList close the socket and free the
 * resolver list on every return path. Each wait goes through select with a deadline, so no single
 * wait blocks past its bound.
 */
#include "net/http_client_win.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <string>

#include "net/notification_text.h"

namespace tessaron {
namespace {

// Each address tried gets its own connect bound, so a host with several addresses may take that
// long for each one. Sending and reading share one transfer bound.
constexpr std::chrono::milliseconds kConnectTimeout{10000};
constexpr std::chrono::milliseconds kTransferTimeout{10000};

using Clock = std::chrono::steady_clock;

class Socket {
 public:
  explicit Socket(SOCKET handle) : handle_(handle) {}
  ~Socket() {
    if (handle_ != INVALID_SOCKET) closesocket(handle_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  SOCKET get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_SOCKET; }

 private:
  SOCKET handle_;
};

class AddressList {
 public:
  AddressList(const std::string& host, uint16_t port) {
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    // A failed lookup leaves an empty list, so connectTo tries nothing and returns INVALID_SOCKET.
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list_) != 0) list_ = nullptr;
  }
  ~AddressList() {
    if (list_) freeaddrinfo(list_);
  }
  AddressList(const AddressList&) = delete;
  AddressList& operator=(const AddressList&) = delete;
  const addrinfo* first() const { return list_; }

 private:
  addrinfo* list_ = nullptr;
};

bool startWinsock() {
  // Started once and never cleaned up: the process ends soon after its last notification.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

// Waits until the socket can be written (`write`) or read, up to `deadline`.
bool waitFor(SOCKET socket, bool write, Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // A deadline already passed fails without calling select.
  if (left.count() <= 0) return false;
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  fd_set failed;
  FD_ZERO(&failed);
  FD_SET(socket, &failed);
  // The remaining milliseconds are split into seconds and microseconds, e.g. 2500 ms gives 2 s and
  // 500000 µs.
  timeval timeout = {static_cast<long>(left.count() / 1000), static_cast<long>((left.count() % 1000) * 1000)};
  // The socket also goes in the exception set, where Winsock reports a failed non-blocking
  // connect. Success needs the socket in the read or write set, so a failure or a timeout returns
  // false.
  int ready = select(0, write ? nullptr : &set, write ? &set : nullptr, &failed, &timeout);
  return ready > 0 && FD_ISSET(socket, &set);
}

// A connected non-blocking socket to one of the host's addresses.
SOCKET connectTo(const HttpTarget& target) {
  AddressList addresses(target.host, target.port);
  for (const addrinfo* a = addresses.first(); a; a = a->ai_next) {
    SOCKET handle = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (handle == INVALID_SOCKET) continue;
    u_long nonBlocking = 1;
    // In non-blocking mode connect returns at once with WSAEWOULDBLOCK, which lets select bound
    // the wait.
    ioctlsocket(handle, FIONBIO, &nonBlocking);
    bool connected = connect(handle, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0;
    if (!connected && WSAGetLastError() == WSAEWOULDBLOCK && waitFor(handle, true, Clock::now() + kConnectTimeout)) {
      int error = 0;
      int size = sizeof error;
      // A writable socket does not prove the connect succeeded; SO_ERROR holds the connect's
      // result, and 0 means connected.
      connected = getsockopt(handle, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0 && error == 0;
    }
    if (connected) return handle;
    // A failed address closes its socket, and the loop goes on to the next address.
    closesocket(handle);
  }
  return INVALID_SOCKET;
}

}  // namespace

bool httpGetAndDiscard(std::u16string_view address, std::string_view agent) {
  std::optional<HttpTarget> target = parseHttpAddress(address);
  if (!target || !startWinsock()) return false;
  Socket connection(connectTo(*target));
  if (!connection.valid()) return false;
  // One deadline covers both sending and reading, counted from after the connection is made.
  const Clock::time_point deadline = Clock::now() + kTransferTimeout;
  const std::string request = httpGetRequest(*target, agent);
  size_t sent = 0;
  while (sent < request.size()) {
    if (!waitFor(connection.get(), true, deadline)) return false;
    int count = send(connection.get(), request.data() + sent, static_cast<int>(request.size() - sent), 0);
    // send may take only part of the request, so the loop sends the rest; 0 or SOCKET_ERROR ends
    // with false.
    if (count <= 0) return false;
    sent += static_cast<size_t>(count);
  }
  // The answer is read only so that the server sees an orderly close; its bytes are dropped.
  char discarded[4096];
  bool answered = false;
  while (waitFor(connection.get(), false, deadline)) {
    int count = recv(connection.get(), discarded, sizeof discarded, 0);
    // recv returns 0 when the server closed the connection, which counts as success even if
    // nothing came. An error after some bytes still counts as answered, while an error before any
    // bytes fails.
    if (count <= 0) return answered || count == 0;
    answered = true;
  }
  // When the deadline passes, the result is true only if some bytes arrived.
  return answered;
}

}  // namespace tessaron
