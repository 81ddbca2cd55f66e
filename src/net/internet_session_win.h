// The system's HTTP stack (WinInet), loaded by name on first use so that a run without
// notifications never loads it.
#pragma once

#include <string>

namespace tessaron {

class InternetSession {
 public:
  InternetSession() = default;
  ~InternetSession();
  InternetSession(const InternetSession&) = delete;
  InternetSession& operator=(const InternetSession&) = delete;

  // Loads WinInet and opens the session with the agent name; false when either fails,
  // after which every request fails.
  bool open(const std::u16string& agent);
  // Requests the address for a fresh answer (no cache write, reload), with no user
  // interface and "Accept: */*", and returns once the answer's headers arrive, without
  // reading its body. True when an answer came, whatever its status.
  bool request(const std::u16string& address) const;

 private:
  void* library_ = nullptr;
  void* session_ = nullptr;
};

}  // namespace tessaron
