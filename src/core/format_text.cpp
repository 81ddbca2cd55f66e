/*
 * A small printf-like formatter for UTF-16 text: %s takes a text argument, %d, %i, %u, %x and %X
 * take a number, %% gives a percent sign, and any 'l' length letters are skipped. Arguments are
 * consumed in order, and a directive whose argument is missing or of the wrong kind is copied
 * literally. Output stops growing once it reaches maxLength and is cut to that length at the end.
 */
#include "core/format_text.h"

#include <vector>

namespace tessaron {
namespace {

// Digits are gathered least significant first and pushed in reverse; 24 slots cover the 20 decimal
// digits of a 64-bit value.
void appendNumber(std::u16string& out, uint64_t magnitude, unsigned base, bool upper, bool negative) {
  char16_t digits[24];
  int count = 0;
  do {
    unsigned digit = static_cast<unsigned>(magnitude % base);
    digits[count++] = static_cast<char16_t>(digit < 10 ? u'0' + digit : (upper ? u'A' : u'a') + digit - 10);
    magnitude /= base;
  } while (magnitude != 0);
  if (negative) out.push_back(u'-');
  while (count > 0) out.push_back(digits[--count]);
}

}  // namespace

std::u16string formatText(std::u16string_view format, std::initializer_list<FormatArg> args,
                          size_t maxLength) {
  std::u16string out;
  std::vector<FormatArg> arguments(args);
  size_t next = 0;
  size_t i = 0;
  while (i < format.size() && out.size() < maxLength) {
    char16_t c = format[i];
    if (c != u'%') {
      out.push_back(c);
      ++i;
      continue;
    }
    size_t start = i++;
    if (i < format.size() && format[i] == u'%') {
      out.push_back(u'%');
      ++i;
      continue;
    }
    while (i < format.size() && format[i] == u'l') ++i;
    char16_t conversion = i < format.size() ? format[i] : 0;
    bool wantsText = conversion == u's';
    bool wantsNumber = conversion == u'd' || conversion == u'i' || conversion == u'u' ||
                       conversion == u'x' || conversion == u'X';
    bool usable = (wantsText || wantsNumber) && next < arguments.size() &&
                  arguments[next].isText() == wantsText;
    // Example: "%d" met while the next argument is a text is copied as "%d", and that text is then
    // used by the next %s.
    if (!usable) {
      // Copy the directive as written; a following argument stays for the next directive.
      out.append(format.substr(start, (conversion ? i + 1 : i) - start));
      if (conversion) ++i;
      continue;
    }
    const FormatArg& arg = arguments[next++];
    ++i;
    if (wantsText) {
      out.append(arg.text());
    } else if (conversion == u'x' || conversion == u'X') {
      // Hex uses only the low 32 bits, so -1 prints as ffffffff.
      appendNumber(out, static_cast<uint32_t>(arg.number()), 16, conversion == u'X', false);
    } else if (conversion == u'u') {
      // A signed argument is cut to 32 bits for %u, so -1 prints 4294967295; an unsigned one keeps
      // all 64 bits.
      uint64_t value = arg.isUnsigned() ? static_cast<uint64_t>(arg.number())
                                        : static_cast<uint32_t>(arg.number());
      appendNumber(out, value, 10, false, false);
    } else {
      int64_t value = arg.number();
      bool negative = value < 0 && !arg.isUnsigned();
      // Negating in unsigned arithmetic also handles INT64_MIN, whose magnitude does not fit in
      // int64_t.
      uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
      appendNumber(out, magnitude, 10, false, negative);
    }
  }
  // A single append can overshoot the limit, so the result is trimmed here.
  if (out.size() > maxLength) out.resize(maxLength);
  return out;
}

}  // namespace tessaron
