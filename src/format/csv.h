// Comma-separated records as the engine stores them in its data files (the uninstall data's
// [AutoClose], [MSI], [Registry2] and [ConditionalDelete] lines). Writer and reader are each
// other's inverse: readCsvRecord(writeCsvRecord(fields)) == fields for any fields.
//
// Rules:
// - Fields are separated by ",". A record ends at the end of its text; line breaks inside a
//   quoted field belong to the field.
// - The writer quotes a field that holds a comma, a double quote, CR or LF, or that begins
//   or ends with a blank or tab (the data files trim every line, so an outer blank would
//   otherwise be lost). Inside quotes a double quote is doubled. Other fields are written
//   as they are.
// - The reader takes a field that begins with a double quote as quoted: "" is one quote, a
//   single quote ends the quoted part, and anything between that quote and the next comma is
//   appended as it is. A quote that is never closed takes the rest of the record. A quote
//   inside an unquoted field is an ordinary character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessaron {

inline constexpr char kCsvSeparator = ',';
inline constexpr char kCsvQuote = '"';

// One record, without a line terminator.
std::string writeCsvRecord(const std::vector<std::string>& fields);

// Splits one record into its fields; an empty record is one empty field.
std::vector<std::string> readCsvRecord(std::string_view record);

// Follows the quoting of a record fed in pieces, so that a reader that meets the record one
// line at a time can tell whether a line break it has just passed lies inside a quoted field.
class CsvQuoteTracker {
 public:
  void feed(std::string_view text);
  // True while a quoted field is open: the record continues on the next line.
  bool insideQuotes() const { return state_ == State::Quoted; }

 private:
  enum class State { FieldStart, Unquoted, Quoted, QuoteSeen };
  State state_ = State::FieldStart;
};

}  // namespace tessaron
