/*
 * Checks the CSV record writer and reader against each other. Fields are quoted only when they
 * hold a comma, a quote, a line break or an outer blank, and whatever the writer makes reads back
 * to the same fields. Damaged or hand-written records still read without failing. A quote tracker
 * fed partial lines tells whether a line break falls inside a quoted field, so a record split over
 * several lines can be joined.
 */
#include <gtest/gtest.h>

#include "format/csv.h"

namespace tessaron {
namespace {

using Fields = std::vector<std::string>;

TEST(Csv, WritesQuotesOnlyWhereTheReaderNeedsThem) {
  struct Case {
    Fields fields;
    std::string record;
  };
  for (const Case& c : std::initializer_list<Case>{
           {{"Notepad", "Untitled - Notepad", "Editor", "2"}, "Notepad,Untitled - Notepad,Editor,2"},
           {{"a,b", "say \"hi\"", ""}, "\"a,b\",\"say \"\"hi\"\"\","},
           {{"two\r\nlines", "lf\nonly", "cr\ronly"}, "\"two\r\nlines\",\"lf\nonly\",\"cr\ronly\""},
           // Outer blanks are quoted: the data files trim every line they read.
           {{" lead", "trail\t", "in side"}, "\" lead\",\"trail\t\",in side"},
           {{""}, ""},
       }) {
    EXPECT_EQ(writeCsvRecord(c.fields), c.record);
    EXPECT_EQ(readCsvRecord(c.record), c.fields) << c.record;
  }
}

TEST(Csv, RoundTripsAwkwardFields) {
  const Fields awkward = {"",       ",",     "\"",       "\"\"",   "\"quoted\"", "a\"b",
                          "x,\"y\"", "\r\n",  " ",        "\t,\t",  "|C:\\Caf\xC3\xA9", ",,,",
                          "end\"",  "\"start", "multi\r\nline, with \"quotes\"\r\n"};
  EXPECT_EQ(readCsvRecord(writeCsvRecord(awkward)), awkward);
  for (const std::string& field : awkward) {
    EXPECT_EQ(readCsvRecord(writeCsvRecord({field})), Fields{field}) << field;
    EXPECT_EQ(readCsvRecord(writeCsvRecord({field, field})), (Fields{field, field})) << field;
  }
}

TEST(Csv, ReadsHandWrittenAndDamagedRecordsWithoutFailing) {
  struct Case {
    std::string record;
    Fields fields;
  };
  // Text after a closing quote is joined to the field, a quote inside an unquoted field is plain
  // text, and a lone quote opens a field that runs to the end of the record.
  for (const Case& c : std::initializer_list<Case>{
           {"a,,b,", {"a", "", "b", ""}},
           {",", {"", ""}},
           {"\"C:\\My Files\\setup.msi\",5", {"C:\\My Files\\setup.msi", "5"}},
           {"\"unclosed,still the field", {"unclosed,still the field"}},
           {"\"closed\"tail,next", {"closedtail", "next"}},
           {"in\"side,x", {"in\"side", "x"}},
           {"\"", {""}},
           {"\"\"\"", {"\""}},
       }) {
    EXPECT_EQ(readCsvRecord(c.record), c.fields) << c.record;
  }
}

TEST(Csv, QuoteTrackerTellsWhetherALineBreakIsInsideAField) {
  struct Case {
    std::string firstLine;
    bool open;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"a,b,c", false},
           {"a,\"b", true},
           {"a,\"b\"", false},
           {"a,\"b\"\"", true},       // an escaped quote keeps the field open
           {"a,\"b\"\"\"", false},
           {"in\"side", false},       // a quote inside an unquoted field is text
           {"\"x\"y,\"", true},
       }) {
    CsvQuoteTracker tracker;
    tracker.feed(c.firstLine);
    EXPECT_EQ(tracker.insideQuotes(), c.open) << c.firstLine;
  }

  // Fed in pieces, it follows a written record across its line breaks.
  std::string record = writeCsvRecord({"one\r\ntwo\"\r\n", "x"});
  CsvQuoteTracker tracker;
  // The cut is at the first CR, which lies inside the quoted first field, so the tracker must
  // still be open there; the rest of the record closes it.
  tracker.feed(record.substr(0, record.find('\r')));
  EXPECT_TRUE(tracker.insideQuotes());
  tracker.feed(record.substr(record.find('\r')));
  EXPECT_FALSE(tracker.insideQuotes());
}

}  // namespace
}  // namespace tessaron
