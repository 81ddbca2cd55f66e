// Path-variable expansion on the running machine: each row's value from the session, the
// special folders, the installer's own path and the operating-system record, then the
// process environment.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "scripting/path_variables.h"

namespace tessaron {

class PathVariables {
 public:
  // Reads `session` at every expansion, so later changes (the chosen folders) show.
  explicit PathVariables(const PathVariableSession& session) : session_(session) {}

  // Replaces every table variable in `text`, then expands the environment variables of the
  // process (the result cut to kExpandedTextLimit characters; when that call fails the
  // text stays as the table left it). Never fails: a value that cannot be found is empty
  // or its fallback.
  void expand(std::u16string& text) const;

  // One row's value, looked up now.
  std::u16string valueOf(PathVariable variable) const;

  // Every row by name without percent signs, in table order (the batch environment).
  std::vector<std::pair<std::u16string, std::u16string>> allValues() const;

 private:
  std::u16string machineValue(PathVariable variable) const;

  const PathVariableSession& session_;
};

}  // namespace tessaron
