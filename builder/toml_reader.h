// Reading one table of a project file with the errors a user can act on: every error names
// the file, line, column and key ("project.toml:12:5: files[3].kind: unknown kind ..."),
// and a key the builder does not know is an error rather than a setting silently ignored.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <toml++/toml.h>

namespace tessaron::builder {

struct SourceLocation {
  int line = 0;
  int column = 0;
};

// A project-file error on its way to the loader's boundary, where it becomes the one-line
// reason of a failed Result.
class ProjectFileError : public std::runtime_error {
 public:
  ProjectFileError(SourceLocation location, std::string keyPath, std::string message)
      : std::runtime_error(message), location_(location), keyPath_(std::move(keyPath)) {}
  SourceLocation location() const { return location_; }
  const std::string& keyPath() const { return keyPath_; }

 private:
  SourceLocation location_;
  std::string keyPath_;
};

// "file:line:column: key: message"; the key part is left out when empty, the position when
// the line is 0.
std::string formatProjectError(std::string_view fileName, SourceLocation location,
                               std::string_view keyPath, std::string_view message);

SourceLocation locationOf(const toml::node& node);

// A choice of words for one setting, each with the value it stands for.
template <typename T>
using Choices = std::vector<std::pair<const char*, T>>;

class TableReader {
 public:
  // `path` names the table in errors: "" for the document, "product", "files[3]".
  TableReader(const toml::table& table, std::string path);

  // Each accessor marks `key` as known and returns nothing when the key is absent. A value
  // of the wrong type, or out of range, is an error at the value's position.
  std::optional<std::string> text(std::string_view key);
  std::optional<bool> flag(std::string_view key);
  std::optional<int64_t> integer(std::string_view key, int64_t min, int64_t max);
  std::optional<double> number(std::string_view key, double min, double max);
  // A colour: "#RRGGBB" or an integer in the stored 0x00BBGGRR order.
  std::optional<uint32_t> colour(std::string_view key);
  // One text or an array of texts.
  std::optional<std::vector<std::string>> textList(std::string_view key);
  const toml::table* table(std::string_view key);
  const toml::array* array(std::string_view key);
  const toml::node* node(std::string_view key);

  template <typename T>
  std::optional<T> choice(std::string_view key, const Choices<T>& choices) {
    std::optional<std::string> word = text(key);
    if (!word) return std::nullopt;
    for (const auto& [name, value] : choices) {
      if (*word == name) return value;
    }
    std::string expected;
    for (const auto& choice : choices) {
      expected += expected.empty() ? "" : ", ";
      expected += choice.first;
    }
    fail(key, "unknown " + std::string(choiceNoun_.empty() ? "value" : choiceNoun_) + " \"" +
                  *word + "\"; expected one of " + expected);
  }

  // The word used in "unknown <noun> ..." by the next choice() errors ("kind", "mode").
  TableReader& noun(std::string noun) {
    choiceNoun_ = std::move(noun);
    return *this;
  }

  // Errors at the key's value (or at the table when the key is absent).
  [[noreturn]] void fail(std::string_view key, const std::string& message) const;
  [[noreturn]] void failTable(const std::string& message) const;

  // Marks keys as known without reading them, so that finish() can run before they are
  // read (a misspelt section is then reported as such, not as a missing setting).
  void expect(std::initializer_list<std::string_view> keys);

  // Fails on the first key (in file order) that no accessor asked for.
  void finish() const;

  std::string keyPath(std::string_view key) const;
  const std::string& path() const { return path_; }
  SourceLocation location(std::string_view key) const;
  SourceLocation tableLocation() const { return locationOf(table_); }

 private:
  const toml::node* lookup(std::string_view key);
  [[noreturn]] void failType(std::string_view key, const toml::node& node,
                             const char* expected) const;

  const toml::table& table_;
  std::string path_;
  std::set<std::string, std::less<>> known_;
  std::string choiceNoun_;
};

// The tables of an array of tables ("[[files]]"), failing on an element that is not a table.
std::vector<const toml::table*> tablesOf(const TableReader& owner, std::string_view key,
                                         const toml::array& array);

}  // namespace tessaron::builder
