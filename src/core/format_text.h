// printf-style formatting that is safe for format texts coming from installer data:
// a translated message with a stray "%s" or too few arguments prints the directive as
// written instead of reading a missing argument.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tessaron {

// One argument of formatText: a wide or 8-bit (code page 1252) text, or a number.
class FormatArg {
 public:
  FormatArg(std::u16string_view text) : kind_(Kind::Text), text_(text) {}
  FormatArg(const std::u16string& text) : kind_(Kind::Text), text_(text) {}
  FormatArg(const char16_t* text) : kind_(Kind::Text), text_(text) {}
  FormatArg(int value) : kind_(Kind::Signed), number_(value) {}
  FormatArg(long value) : kind_(Kind::Signed), number_(value) {}
  FormatArg(long long value) : kind_(Kind::Signed), number_(value) {}
  FormatArg(unsigned value) : kind_(Kind::Unsigned), number_(static_cast<int64_t>(value)) {}
  FormatArg(unsigned long value) : kind_(Kind::Unsigned), number_(static_cast<int64_t>(value)) {}
  FormatArg(unsigned long long value) : kind_(Kind::Unsigned), number_(static_cast<int64_t>(value)) {}

  bool isText() const { return kind_ == Kind::Text; }
  std::u16string_view text() const { return text_; }
  int64_t number() const { return number_; }
  bool isUnsigned() const { return kind_ == Kind::Unsigned; }

 private:
  enum class Kind { Text, Signed, Unsigned };
  Kind kind_;
  std::u16string_view text_;
  int64_t number_ = 0;
};

// Formats `format` with the directives %s, %d, %i, %u, %x, %X (each optionally with an "l"
// or "ll" size, which is ignored) and "%%". A directive whose argument is missing or of
// the other kind (a number for %s, a text for %d) is copied unchanged; any other
// directive is copied unchanged. The result is cut to `maxLength` characters.
std::u16string formatText(std::u16string_view format, std::initializer_list<FormatArg> args,
                          size_t maxLength = 4096);

}  // namespace tessaron
