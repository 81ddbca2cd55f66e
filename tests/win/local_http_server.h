// A small HTTP server inside the test process, on 127.0.0.1 with a port the system picks:
// it records the head of every request it receives and either answers at once or keeps the
// connection open without a word, as a hung server would.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tessaron::testing {

class LocalHttpServer {
 public:
  enum class Behaviour { Answer, NeverAnswer };

  explicit LocalHttpServer(Behaviour behaviour = Behaviour::Answer);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>"
  std::u16string base() const;

  // The heads received so far (request line and headers), in arrival order; a connection
  // that sent no complete head within a few seconds leaves "" (a TLS greeting, say).
  std::vector<std::string> heads() const;
  size_t connections() const;
  // Waits up to `timeoutMs` until `count` heads have arrived; true when they did.
  bool waitForHeads(size_t count, unsigned timeoutMs) const;

 private:
  void serve();
  // Sockets are kept as their integer value, so this header needs no Winsock header.
  using Socket = uintptr_t;
  void handle(Socket connection);

  Behaviour behaviour_;
  Socket listener_ = ~Socket(0);
  uint16_t port_ = 0;
  mutable std::mutex lock_;
  std::vector<std::string> heads_;
  size_t connections_ = 0;
  std::vector<Socket> held_;
  bool stopping_ = false;
  std::thread thread_;
};

// The path and query of a request head's first line ("GET /a?b HTTP/1.1" gives "/a?b").
std::string requestTarget(const std::string& head);

}  // namespace tessaron::testing
