/*
 * Reads values out of one TOML table through TableReader and turns every wrong type, out-of-range
 * value or unknown key into a ProjectFileError that carries a position and a dotted key path. Each
 * accessor goes through lookup, which records the key in known_ before fetching it. That lets
 * finish(), called after all reads, report the earliest key that nobody asked for, while expect()
 * adds keys without reading them. fail, failTable and failType always throw, so no accessor
 * returns after an error. tablesOf applies the same checking to arrays of tables and names the
 * failing element by its index.
 */
#include "toml_reader.h"

#include <algorithm>
#include <cmath>

namespace tessaron::builder {

namespace {

// The noun phrase used in type-mismatch messages; a node type not listed here reads as "nothing".
const char* typeName(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string: return "a text";
    case toml::node_type::integer: return "an integer";
    case toml::node_type::floating_point: return "a number";
    case toml::node_type::boolean: return "true or false";
    case toml::node_type::date: return "a date";
    case toml::node_type::time: return "a time";
    case toml::node_type::date_time: return "a date and time";
    case toml::node_type::table: return "a table";
    case toml::node_type::array: return "an array";
    default: return "nothing";
  }
}

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

std::string formatProjectError(std::string_view fileName, SourceLocation location,
                               std::string_view keyPath, std::string_view message) {
  std::string text(fileName);
  if (location.line > 0) {
    text += ":" + std::to_string(location.line) + ":" + std::to_string(location.column);
  }
  text += ": ";
  if (!keyPath.empty()) {
    text += keyPath;
    text += ": ";
  }
  text += message;
  return text;
}

SourceLocation locationOf(const toml::node& node) {
  const toml::source_region& region = node.source();
  return {static_cast<int>(region.begin.line), static_cast<int>(region.begin.column)};
}

TableReader::TableReader(const toml::table& table, std::string path)
    : table_(table), path_(std::move(path)) {}

// Path "product" with key "name" gives "product.name"; the document table (empty path) gives just
// "name", and an empty key names the table itself.
std::string TableReader::keyPath(std::string_view key) const {
  if (path_.empty()) return std::string(key);
  if (key.empty()) return path_;
  return path_ + "." + std::string(key);
}

// When the key is absent the position falls back to the table's own start, so an error about a
// missing setting still points somewhere.
SourceLocation TableReader::location(std::string_view key) const {
  const toml::node* found = table_.get(key);
  return found ? locationOf(*found) : locationOf(table_);
}

void TableReader::fail(std::string_view key, const std::string& message) const {
  throw ProjectFileError(location(key), keyPath(key), message);
}

void TableReader::failTable(const std::string& message) const {
  throw ProjectFileError(locationOf(table_), path_, message);
}

void TableReader::failType(std::string_view key, const toml::node& node, const char* expected) const {
  fail(key, std::string("expected ") + expected + ", not " + typeName(node));
}

// The key is marked known even when it is absent, so merely asking for an optional key keeps
// finish() from rejecting it.
const toml::node* TableReader::lookup(std::string_view key) {
  known_.insert(std::string(key));
  return table_.get(key);
}

std::optional<std::string> TableReader::text(std::string_view key) {
  const toml::node* found = lookup(key);
  if (!found) return std::nullopt;
  if (!found->is_string()) failType(key, *found, "a text");
  return found->as_string()->get();
}

std::optional<bool> TableReader::flag(std::string_view key) {
  const toml::node* found = lookup(key);
  if (!found) return std::nullopt;
  if (!found->is_boolean()) failType(key, *found, "true or false");
  return found->as_boolean()->get();
}

// Both bounds are inclusive.
std::optional<int64_t> TableReader::integer(std::string_view key, int64_t min, int64_t max) {
  const toml::node* found = lookup(key);
  if (!found) return std::nullopt;
  if (!found->is_integer()) failType(key, *found, "an integer");
  int64_t value = found->as_integer()->get();
  if (value < min || value > max) {
    fail(key, std::to_string(value) + " is out of range; expected " + std::to_string(min) +
                  " to " + std::to_string(max));
  }
  return value;
}

std::optional<double> TableReader::number(std::string_view key, double min, double max) {
  const toml::node* found = lookup(key);
  if (!found) return std::nullopt;
  // failType never returns, so value is set on every path that reaches the range check.
  double value;
  if (found->is_integer()) value = static_cast<double>(found->as_integer()->get());
  else if (found->is_floating_point()) value = found->as_floating_point()->get();
  else failType(key, *found, "a number");
  // isfinite rejects infinity and NaN; NaN would otherwise pass both comparisons.
  if (!std::isfinite(value) || value < min || value > max) {
    fail(key, "the number is out of range; expected " + std::to_string(min) + " to " +
                  std::to_string(max));
  }
  return value;
}

std::optional<uint32_t> TableReader::colour(std::string_view key) {
  const toml::node* found = lookup(key);
  if (!found) return std::nullopt;
  // An integer is taken as already being in stored order and is only range-checked, with no byte
  // swap.
  if (found->is_integer()) {
    int64_t value = found->as_integer()->get();
    if (value < 0 || value > 0xFFFFFF) fail(key, "a colour number must be 0 to 0xFFFFFF");
    return static_cast<uint32_t>(value);
  }
  if (!found->is_string()) failType(key, *found, "a colour \"#RRGGBB\"");
  const std::string& text = found->as_string()->get();
  // Only '#' followed by exactly six hex digits passes, so stoul below cannot fail or overflow.
  if (text.size() != 7 || text[0] != '#' || !std::all_of(text.begin() + 1, text.end(), isHexDigit)) {
    fail(key, "expected a colour \"#RRGGBB\", not \"" + text + "\"");
  }
  // Example: "#FF8000" parses to 0xFF8000, and swapping the outer bytes gives 0x0080FF.
  uint32_t rgb = static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16));
  // Stored the Windows way: red in the low byte.
  return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

std::optional<std::vector<std::string>> TableReader::textList(std::string_view key) {
  const toml::node* found = lookup(key);
  if (!found) return std::nullopt;
  // A single text is accepted as a one-element list.
  if (found->is_string()) return std::vector<std::string>{found->as_string()->get()};
  if (!found->is_array()) failType(key, *found, "a text or an array of texts");
  std::vector<std::string> texts;
  for (const toml::node& element : *found->as_array()) {
    if (!element.is_string()) {
      // The position is that of the offending element, while the key path names the array.
      throw ProjectFileError(locationOf(element), keyPath(key),
                             std::string("expected an array of texts, but it holds ") +
                                 typeName(element));
    }
    texts.push_back(element.as_string()->get());
  }
  return texts;
}

const toml::table* TableReader::table(std::string_view key) {
  const toml::node* found = lookup(key);
  if (!found) return nullptr;
  if (!found->is_table()) failType(key, *found, "a table");
  return found->as_table();
}

const toml::array* TableReader::array(std::string_view key) {
  const toml::node* found = lookup(key);
  if (!found) return nullptr;
  if (!found->is_array()) failType(key, *found, "an array");
  return found->as_array();
}

const toml::node* TableReader::node(std::string_view key) { return lookup(key); }

void TableReader::expect(std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) known_.insert(std::string(key));
}

// Among the unread keys, the earliest in the file is chosen by comparing source positions,
// whatever order the table iterates in.
void TableReader::finish() const {
  const toml::key* first = nullptr;
  for (const auto& [key, value] : table_) {
    if (known_.count(key.str())) continue;
    if (!first || key.source().begin < first->source().begin) first = &key;
  }
  if (!first) return;
  std::string expected;
  // The expected keys come from the sorted set known_, so they are listed alphabetically and
  // include keys marked by expect().
  for (const std::string& name : known_) {
    expected += expected.empty() ? "" : ", ";
    expected += name;
  }
  const toml::source_position& at = first->source().begin;
  throw ProjectFileError({static_cast<int>(at.line), static_cast<int>(at.column)},
                         keyPath(first->str()), "unknown key; expected one of " + expected);
}

// index counts elements so that the error names the exact one, for example "files[2]" for the
// third.
std::vector<const toml::table*> tablesOf(const TableReader& owner, std::string_view key,
                                         const toml::array& array) {
  std::vector<const toml::table*> tables;
  size_t index = 0;
  for (const toml::node& element : array) {
    if (!element.is_table()) {
      throw ProjectFileError(locationOf(element),
                             owner.keyPath(key) + "[" + std::to_string(index) + "]",
                             std::string("expected a table, not ") + typeName(element));
    }
    tables.push_back(element.as_table());
    ++index;
  }
  return tables;
}

}  // namespace tessaron::builder
