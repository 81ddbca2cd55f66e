/*
 * Splits the firewall text into lines and fields and interprets the fields of an exception line.
 * allLines keeps empty lines so that findMalformedFirewallLine reports editor line numbers, while
 * firewallTextLines drops them for the lines that are installed. Both paths split fields at every
 * semicolon and expect exactly four.
 */
#include "format/firewall_lines.h"

#include "core/text.h"

namespace tessaron {
namespace {

constexpr uint32_t kPortBeyondRange = 65536;

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Every line of the text, empty ones included, so that line numbers match an editor's.
std::vector<std::u16string> allLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // CR LF counts as one terminator, and a lone CR or LF also ends a line; for example,
    // "a\r\n\nb" gives a, an empty line, and b.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // A final line without a terminator is kept; a trailing terminator adds no empty line.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace

bool FirewallLine::isPort() const {
  // An empty target is not a port.
  if (target.empty()) return false;
  for (char16_t c : target) {
    if (!isDigit(c)) return false;
  }
  return true;
}

uint32_t FirewallLine::port() const {
  uint32_t value = 0;
  for (char16_t c : target) {
    if (!isDigit(c)) break;
    value = value * 10 + static_cast<uint32_t>(c - u'0');
    // Stops as soon as the value reaches 65536, so a long run of digits cannot overflow. For
    // example, "70000" returns 65536 at its fifth digit, and "80x" gives 80.
    if (value >= kPortBeyondRange) return kPortBeyondRange;
  }
  return value;
}

uint32_t FirewallLine::protocolBits() const {
  uint32_t value = 0;
  for (char16_t c : protocols) {
    // Parsing stops at the first non-digit, so an empty protocols field gives 0.
    if (!isDigit(c)) break;
    value = value * 10 + static_cast<uint32_t>(c - u'0');
    if (value > 0xFFFF) break;  // only the two low bits mean anything
  }
  return value;
}

std::vector<std::u16string> firewallTextLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  for (std::u16string& line : allLines(text)) {
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::u16string> firewallLineFields(std::u16string_view line) {
  std::vector<std::u16string> fields;
  size_t start = 0;
  for (;;) {
    size_t end = line.find(u';', start);
    if (end == std::u16string_view::npos) {
      // A line without ";" gives one field, and "a;;b" gives three with the middle one empty.
      fields.emplace_back(line.substr(start));
      return fields;
    }
    fields.emplace_back(line.substr(start, end - start));
    start = end + 1;
  }
}

std::optional<FirewallLine> readFirewallExceptionLine(std::u16string_view line) {
  std::vector<std::u16string> fields = firewallLineFields(line);
  // Fields are not trimmed, and a name containing ";" changes the count, so that line is refused.
  if (fields.size() != kFirewallFieldCount) return std::nullopt;
  return FirewallLine{std::u16string(line), fields[0], fields[1], fields[2], fields[3]};
}

std::string firewallRecordLine(const FirewallLine& line) {
  return toMarkedText(line.target) + ";" + toMarkedText(line.name) + ";" + toMarkedText(line.protocols) + ";" +
         toMarkedText(line.kept);
}

std::optional<MalformedFirewallLine> findMalformedFirewallLine(std::u16string_view text) {
  std::vector<std::u16string> lines = allLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    size_t count = firewallLineFields(lines[i]).size();
    // The index i is 0-based, so the reported line number is i + 1.
    if (count != kFirewallFieldCount) return MalformedFirewallLine{i + 1, count};
  }
  return std::nullopt;
}

}  // namespace tessaron
