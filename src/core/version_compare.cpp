/*
 * Compares version texts by first parsing each into its digit runs and its last ASCII letter, then
 * comparing the two parsed forms. The two public functions differ only in whether a dot before the
 * first number counts as a zero. Digit runs stay as views into the caller's text, so numbers of
 * any length are compared without conversion to integers.
 */
#include "core/version_compare.h"

#include <string>
#include <vector>

namespace tessaron {
namespace {

struct ParsedVersion {
  std::vector<std::string_view> numbers;  // digit runs without their leading zeros
  char suffix = 0;                        // 0: none
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

ParsedVersion parse(std::string_view text, bool leadingDotIsZero) {
  ParsedVersion parsed;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (isDigit(c)) {
      size_t start = i;
      while (i < text.size() && isDigit(text[i])) ++i;
      while (start + 1 < i && text[start] == '0') ++start;
      parsed.numbers.push_back(text.substr(start, i - start));
      continue;
    }
    // Only a dot met before the first number adds a zero, and only once, since the list is then no
    // longer empty: ".5" parses as 0 and 5.
    if (c == '.' && leadingDotIsZero && parsed.numbers.empty()) parsed.numbers.push_back("0");
    if (isAsciiLetter(c)) parsed.suffix = c;
    ++i;
  }
  return parsed;
}

// Digit runs without leading zeros: the longer is larger, equal lengths compare as text.
int compareNumbers(std::string_view a, std::string_view b) {
  // With leading zeros gone, more digits means a larger number ("10" above "9"); equal lengths
  // compare as text ("12" below "13").
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  int order = a.compare(b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int compareParsed(const ParsedVersion& a, const ParsedVersion& b) {
  size_t common = a.numbers.size() < b.numbers.size() ? a.numbers.size() : b.numbers.size();
  for (size_t i = 0; i < common; ++i) {
    int order = compareNumbers(a.numbers[i], b.numbers[i]);
    if (order != 0) return order;
  }
  // A text whose numbers run out first is smaller: "1.2" is below "1.2.0".
  if (a.numbers.size() != b.numbers.size()) return a.numbers.size() < b.numbers.size() ? -1 : 1;
  // Suffixes compare as unsigned character codes, and 0 (no suffix) is lowest, so "2.0" < "2.0a" <
  // "2.0b".
  unsigned char sa = static_cast<unsigned char>(a.suffix), sb = static_cast<unsigned char>(b.suffix);
  return sa < sb ? -1 : (sa > sb ? 1 : 0);
}

}  // namespace

int compareVersions(std::string_view a, std::string_view b) {
  return compareParsed(parse(a, false), parse(b, false));
}

int compareFileVersions(std::string_view a, std::string_view b) {
  return compareParsed(parse(a, true), parse(b, true));
}

}  // namespace tessaron
