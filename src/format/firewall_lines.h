// The firewall text of the installer data: one exception a line, lines separated by CR, LF
// or CR LF (a last line without terminator counts, an empty line is no exception), each
// line "target;name;protocols;kept":
//   target     a port (decimal digits only) or a program path (path variables allowed,
//              relative to the installation folder)
//   name       the exception's display name; empty means the product name
//   protocols  for a port, the protocol bits as a decimal number: 1 TCP, 2 UDP
//   kept       beginning with "1": the exception stays at uninstallation
// A line with any other number of fields is a fault of the installer data; the builder
// refuses it and the engine stops with its corrupt-installer code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron {

inline constexpr size_t kFirewallFieldCount = 4;
inline constexpr uint32_t kFirewallTcpBit = 0x1;
inline constexpr uint32_t kFirewallUdpBit = 0x2;

struct FirewallLine {
  std::u16string text;  // the whole line as it stands, for the uninstall record
  std::u16string target;
  std::u16string name;
  std::u16string protocols;
  std::u16string kept;
  bool isPort() const;
  // The port number; values beyond 65535 come out as 65536 so that the firewall refuses them.
  uint32_t port() const;
  uint32_t protocolBits() const;
  bool isKept() const { return !kept.empty() && kept[0] == u'1'; }
};

// The non-empty lines of the text, without their terminators.
std::vector<std::u16string> firewallTextLines(std::u16string_view text);

// The fields of one line split at every ";".
std::vector<std::u16string> firewallLineFields(std::u16string_view line);

// The line with its four fields; nothing when it has another count.
std::optional<FirewallLine> readFirewallExceptionLine(std::u16string_view line);

struct MalformedFirewallLine {
  size_t lineNumber = 0;  // 1-based, counting every line of the text, empty ones too
  size_t fieldCount = 0;
};

// The line as the uninstall record keeps it: each field as marked text (core/text.h), so
// that a port stays digits even when the name beside it is not ASCII.
std::string firewallRecordLine(const FirewallLine& line);

// The first line that does not have four fields, if any.
std::optional<MalformedFirewallLine> findMalformedFirewallLine(std::u16string_view text);

}  // namespace tessaron
