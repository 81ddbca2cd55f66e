// The engine's own small HTTP/1.1 client over Winsock, for plain "http:" addresses when
// the system's HTTP stack is missing or fails: one GET, the answer read and discarded,
// every wait bounded.
#pragma once

#include <string>
#include <string_view>

namespace tessaron {

// True when the server accepted the request and answered (or closed) within the bounds.
bool httpGetAndDiscard(std::u16string_view address, std::string_view agent);

}  // namespace tessaron
