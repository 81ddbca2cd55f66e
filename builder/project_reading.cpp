/*
 * Carries out the reading steps that the section readers share: paths are taken against the
 * project's folder, named files are read whole, the build time comes from SOURCE_DATE_EPOCH or the
 * environment's clock, and UTF-8 text is converted into the forms the installer stores. Each
 * failure goes to the TableReader at the key being read, so that the user sees the position of the
 * setting in the project file.
 */
#include "project_reading.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "core/text.h"
#include "source_time.h"

namespace tessaron::builder {
namespace fs = std::filesystem;

fs::path ProjectReading::resolve(std::string_view path) const {
  fs::path given{std::string(path)};
  // An absolute path is used unchanged, while "img/logo.bmp" becomes the project folder joined
  // with img/logo.bmp.
  return given.is_absolute() ? given : folder_ / given;
}

std::vector<uint8_t> ProjectReading::fileBytes(const TableReader& table, std::string_view key,
                                               const std::string& path) const {
  fs::path file = resolve(path);
  std::error_code error;
  if (!fs::is_regular_file(file, error)) table.fail(key, "file not found: " + file.string());
  std::ifstream stream(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  // Only bad() counts as a read failure, because reaching the end of the file is the normal way
  // the read stops.
  if (stream.bad()) table.fail(key, "cannot read " + file.string());
  return bytes;
}

int64_t ProjectReading::buildTimeSeconds(const TableReader& table, std::string_view key) const {
  Result<int64_t> seconds = builder::buildTimeSeconds(
      environment_.sourceDateEpoch ? environment_.sourceDateEpoch->c_str() : nullptr,
      environment_.now);
  if (!seconds) table.fail(key, seconds.reason());
  return *seconds;
}

StoredTime ProjectReading::buildTime(const TableReader& table, std::string_view key) const {
  return storedTimeFromUnixSeconds(buildTimeSeconds(table, key));
}

std::optional<StoredTime> ProjectReading::timeSetting(TableReader& table, std::string_view key) const {
  const toml::node* value = table.node(key);
  if (!value) return std::nullopt;
  // Only the date and clock fields are copied, so an offset and any fraction of a second are
  // dropped: 12:00:00.5+02:00 is stored as 12:00:00.
  if (value->is_date_time()) {
    const toml::date_time& moment = value->as_date_time()->get();
    StoredTime time;
    time.year = moment.date.year;
    time.month = moment.date.month;
    time.day = moment.date.day;
    time.hour = moment.time.hour;
    time.minute = moment.time.minute;
    time.second = moment.time.second;
    return time;
  }
  if (value->is_string()) {
    const std::string& word = value->as_string()->get();
    if (word == "build") return buildTime(table, key);
    // "none" gives a default StoredTime rather than std::nullopt, which keeps it apart from an
    // absent key.
    if (word == "none") return StoredTime{};
  }
  table.fail(key, "expected a date and time (2024-05-01T12:00:00), \"build\" or \"none\"");
}

std::u16string wideText(std::string_view utf8) { return utf8ToUtf16(utf8); }

std::string cp1252Text(const TableReader& table, std::string_view key, std::string_view utf8) {
  std::u16string wide = utf8ToUtf16(utf8);
  std::string narrow = utf16ToCp1252(wide);
  // The text is converted back to check the round trip: a character that has no code page 1252
  // byte, such as "Ω", does not come back from the 8-bit text, so the two texts differ.
  if (cp1252ToUtf16(narrow) != wide) {
    table.fail(key, "holds characters that this setting cannot store (it is kept in code page 1252)");
  }
  return narrow;
}

std::string markedText(std::string_view utf8) { return toMarkedText(utf8ToUtf16(utf8)); }

std::string withCrLf(std::string_view text) {
  std::string converted;
  converted.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // CR is added only before an LF that lacks one, so "a\nb\r\nc" becomes "a\r\nb\r\nc", and text
    // that already has CR LF stays the same.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) converted += '\r';
    converted += text[i];
  }
  return converted;
}

}  // namespace tessaron::builder
