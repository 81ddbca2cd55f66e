/*
 * Writes and reads single comma-separated records and tracks quoting across pieces of a record.
 * The writer quotes only the fields that need it and doubles inner quotes. The reader walks the
 * record once, field by field. The tracker is a four-state machine, fed character by character,
 * that reports only whether a quoted field is still open.
 */
#include "format/csv.h"

namespace tessaron {
namespace {

bool isOuterBlank(char c) { return c == ' ' || c == '\t'; }

bool needsQuotes(std::string_view field) {
  // An empty field is written bare, and the reader turns the empty text back into one empty field.
  if (field.empty()) return false;
  if (isOuterBlank(field.front()) || isOuterBlank(field.back())) return true;
  return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

}  // namespace

std::string writeCsvRecord(const std::vector<std::string>& fields) {
  std::string record;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) record += kCsvSeparator;
    const std::string& field = fields[i];
    if (!needsQuotes(field)) {
      record += field;
      continue;
    }
    record += kCsvQuote;
    for (char c : field) {
      // Doubling each inner quote turns the field a"b into "a""b".
      if (c == kCsvQuote) record += kCsvQuote;
      record += c;
    }
    record += kCsvQuote;
  }
  return record;
}

std::vector<std::string> readCsvRecord(std::string_view record) {
  std::vector<std::string> fields;
  std::string field;
  size_t i = 0;
  while (true) {
    field.clear();
    if (i < record.size() && record[i] == kCsvQuote) {
      ++i;
      while (i < record.size()) {
        if (record[i] != kCsvQuote) {
          field += record[i++];
        } else if (i + 1 < record.size() && record[i + 1] == kCsvQuote) {
          field += kCsvQuote;
          i += 2;
        } else {
          ++i;  // the closing quote
          break;
        }
      }
    }
    while (i < record.size() && record[i] != kCsvSeparator) field += record[i++];
    fields.push_back(field);
    // Stopping only at the end of the record makes a,, give three fields.
    if (i >= record.size()) break;
    ++i;  // the separator; a record that ends with one has an empty last field
  }
  return fields;
}

void CsvQuoteTracker::feed(std::string_view text) {
  for (char c : text) {
    switch (state_) {
      case State::FieldStart:
        state_ = c == kCsvQuote ? State::Quoted : c == kCsvSeparator ? State::FieldStart
                                                                     : State::Unquoted;
        break;
      case State::Unquoted:
        if (c == kCsvSeparator) state_ = State::FieldStart;
        break;
      case State::Quoted:
        if (c == kCsvQuote) state_ = State::QuoteSeen;
        break;
      case State::QuoteSeen:
        // A second quote is an escaped one and the field stays open; anything else follows
        // the closed quoted part.
        state_ = c == kCsvQuote ? State::Quoted : c == kCsvSeparator ? State::FieldStart
                                                                     : State::Unquoted;
        break;
    }
  }
}

}  // namespace tessaron
