// The text rules of event notifications: the placeholders a product's address may carry,
// URL encoding, the run's session number, and the plain HTTP/1.1 request of the engine's
// own client.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaron {

// What the placeholders of an address are replaced with.
struct NotificationFacts {
  std::u16string version;        // %version%, URL-encoded
  uint64_t session = 0;          // %Session%, hexadecimal
  int osCode = 0;                // %OS%
  uint32_t osMajor = 0;          // %OSMajor%
  uint32_t osMinor = 0;          // %OSMinor%
  std::u16string osName;         // %OSName%, URL-encoded
  std::u16string osDescription;  // %OSDescription%, URL-encoded
  bool server = false;           // %OSServer%: "1" or "0"
};

// Replaces every placeholder wherever it occurs, whatever the case of its letters; the
// replacements are not searched again.
std::u16string expandNotificationPlaceholders(std::u16string_view address, const NotificationFacts& facts);

// UTF-8 with every byte other than the unreserved ASCII letters, digits and "-._~" as %XX.
std::u16string urlEncoded(std::u16string_view text);

// The session number in its stored and sent form: upper-case hexadecimal, no leading zeros.
std::u16string sessionNumberText(uint64_t session);

// A 63-bit session number from a seed (top bit clear, never 0, so that 0 can mean "none").
uint64_t sessionNumberFromSeed(uint64_t seed);

// True when the address begins with "http:" (any case): only those are retried through
// the engine's own client when the system's request fails.
bool isPlainHttpAddress(std::u16string_view address);

// An "http://host[:port][/path][?query]" address as the engine's own client sends it.
struct HttpTarget {
  std::string host;  // without the brackets of an IPv6 literal
  uint16_t port = 80;
  std::string hostHeader;  // host, with ":port" when it is not 80
  std::string path;        // from the first "/" on, query included, fragment removed
};

// Nothing for another scheme, an empty or non-ASCII host, or a bad port. Characters of the
// path that may not travel in a request line (controls, blanks, non-ASCII) are
// percent-encoded as UTF-8; what is already encoded stays.
std::optional<HttpTarget> parseHttpAddress(std::u16string_view address);

// "GET <path> HTTP/1.1" with Host, User-Agent, Accept and "Connection: close".
std::string httpGetRequest(const HttpTarget& target, std::string_view agent);

}  // namespace tessaron
