#include "net/notification_text.h"

#include <array>

#include "core/text.h"

namespace tessaron {
namespace {

// Folds only ASCII A to Z; every other unit, non-ASCII letters included, must match exactly.
char16_t asciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool startsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (asciiLower(text[i]) != asciiLower(prefix[i])) return false;
  }
  return true;
}

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Two upper-case hex digits from the high and low four bits: 0x20 gives "%20".
std::string percentByte(unsigned char c) { return {'%', kHexDigits[c >> 4], kHexDigits[c & 15]}; }

}  // namespace

// Works on the UTF-8 bytes, so "a é" becomes "a%20%C3%A9"; each output unit is an ASCII byte
// widened to char16_t.
std::u16string urlEncoded(std::u16string_view text) {
  std::u16string encoded;
  for (unsigned char c : utf16ToUtf8(text)) {
    if (isUnreserved(c)) {
      encoded += static_cast<char16_t>(c);
    } else {
      for (char e : percentByte(c)) encoded += static_cast<char16_t>(e);
    }
  }
  return encoded;
}

// Prepends one digit per four bits, lowest first; the do-while makes 0 give "0" rather than an
// empty string, and 255 gives "FF".
std::u16string sessionNumberText(uint64_t session) {
  std::u16string text;
  do {
    text.insert(text.begin(), static_cast<char16_t>(kHexDigits[session & 15]));
    session >>= 4;
  } while (session != 0);
  return text;
}

uint64_t sessionNumberFromSeed(uint64_t seed) {
  // splitmix64: every seed bit reaches every output bit, so close tick counts still give
  // unrelated numbers.
  uint64_t z = seed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // Clearing the top bit leaves 63 bits, and a result of 0 becomes 1, so 0 stays free to mean no
  // session.
  z &= 0x7FFFFFFFFFFFFFFFull;
  return z == 0 ? 1 : z;
}

// Every placeholder ends in '%', so "%OS%" never matches the start of "%OSMajor%" and the table
// order decides nothing.
std::u16string expandNotificationPlaceholders(std::u16string_view address, const NotificationFacts& facts) {
  auto number = [](uint64_t value) { return utf8ToUtf16(std::to_string(value)); };
  const std::array<std::pair<std::u16string_view, std::u16string>, 8> replacements = {{
      {u"%version%", urlEncoded(facts.version)},
      {u"%Session%", sessionNumberText(facts.session)},
      {u"%OS%", utf8ToUtf16(std::to_string(facts.osCode))},
      {u"%OSMajor%", number(facts.osMajor)},
      {u"%OSMinor%", number(facts.osMinor)},
      {u"%OSName%", urlEncoded(facts.osName)},
      {u"%OSDescription%", urlEncoded(facts.osDescription)},
      {u"%OSServer%", facts.server ? u"1" : u"0"},
  }};
  std::u16string expanded;
  size_t i = 0;
  // One left-to-right pass: in "%x%OS%" the first '%' and 'x' are copied as they are and then
  // "%OS%" matches; moving i past a match keeps replacement text from being searched.
  while (i < address.size()) {
    bool replaced = false;
    if (address[i] == u'%') {
      for (const auto& [placeholder, value] : replacements) {
        if (startsWithIgnoringCase(address.substr(i), placeholder)) {
          expanded += value;
          i += placeholder.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) expanded += address[i++];
  }
  return expanded;
}

bool isPlainHttpAddress(std::u16string_view address) { return startsWithIgnoringCase(address, u"http:"); }

std::optional<HttpTarget> parseHttpAddress(std::u16string_view address) {
  constexpr std::u16string_view kScheme = u"http://";
  if (!startsWithIgnoringCase(address, kScheme)) return std::nullopt;
  std::string rest = utf16ToUtf8(address.substr(kScheme.size()));
  if (size_t fragment = rest.find('#'); fragment != std::string::npos) rest.erase(fragment);
  // The split comes before any '@' is dropped, so an '@' in the path or query never cuts the
  // authority; path is never empty, being "/" or starting at '/' or '?'.
  size_t pathStart = rest.find_first_of("/?");
  std::string authority = rest.substr(0, pathStart);
  std::string path = pathStart == std::string::npos ? "/" : rest.substr(pathStart);
  if (path[0] == '?') path.insert(path.begin(), '/');
  if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);

  HttpTarget target;
  std::string portText;
  if (!authority.empty() && authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string::npos) return std::nullopt;
    target.host = authority.substr(1, close - 1);
    std::string after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return std::nullopt;
      portText = after.substr(1);
    }
  } else {
    // Unbracketed, the first colon starts the port, so a host from this branch never holds a
    // colon.
    size_t colon = authority.find(':');
    target.host = authority.substr(0, colon);
    if (colon != std::string::npos) portText = authority.substr(colon + 1);
  }
  if (target.host.empty()) return std::nullopt;
  for (unsigned char c : target.host) {
    if (c <= ' ' || c >= 0x7F) return std::nullopt;
  }
  // An empty port text ("host:") keeps 80; at most five digits keep the sum below 100000, inside
  // uint32_t, before 0 and values over 65535 are refused.
  if (!portText.empty()) {
    if (portText.size() > 5) return std::nullopt;
    uint32_t port = 0;
    for (char c : portText) {
      if (c < '0' || c > '9') return std::nullopt;
      port = port * 10 + static_cast<uint32_t>(c - '0');
    }
    if (port == 0 || port > 65535) return std::nullopt;
    target.port = static_cast<uint16_t>(port);
  }
  bool bracketed = target.host.find(':') != std::string::npos;
  target.hostHeader = bracketed ? "[" + target.host + "]" : target.host;
  if (target.port != 80) target.hostHeader += ":" + std::to_string(target.port);
  // '%' is not in the set, so escapes already in the address pass unchanged, while bytes of
  // non-ASCII characters each become %XX.
  for (unsigned char c : path) {
    if (c <= ' ' || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
        c == '{' || c == '|' || c == '}') {
      target.path += percentByte(c);
    } else {
      target.path += static_cast<char>(c);
    }
  }
  return target;
}

std::string httpGetRequest(const HttpTarget& target, std::string_view agent) {
  std::string request = "GET " + target.path + " HTTP/1.1\r\n";
  request += "Host: " + target.hostHeader + "\r\n";
  request += "User-Agent: " + std::string(agent) + "\r\n";
  request += "Accept: */*\r\n";
  // The blank line ends the headers; with "close" the server ends the connection after its answer.
  request += "Connection: close\r\n\r\n";
  return request;
}

}  // namespace tessaron
