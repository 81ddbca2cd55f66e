/*
 * Reads the "Path" value of the system environment key, hands its text to the pure edits of
 * path_environment.h and writes the result back as expandable text only when the edit reports
 * Changed. Both entry points open the key for querying and setting and read the whole value. They
 * stop without a word when the key does not open or the value is missing, of another type or
 * empty. UpdateSystemPath resolves the folder from the setting, checks that it exists before
 * adding, logs through the context and reports a written addition through `added`.
 */
#include "scripting/path_environment_win.h"

#include <windows.h>

#include <limits>
#include <optional>

#include "platform/file_system_win.h"
#include "platform/registry_key_win.h"
#include "platform/registry_options.h"
#include "platform/registry_value.h"
#include "scripting/path_environment.h"

namespace tessaron {

namespace {

bool openEnvironmentKey(RegKey& key) {
  // Every open result other than Failed counts as opened.
  return key.open(HKEY_LOCAL_MACHINE, std::u16string(kSystemEnvironmentKey), kRegOpenOnly,
                  KEY_QUERY_VALUE | KEY_SET_VALUE) != RegOpenResult::Failed;
}

// The whole value: editing a cut copy and writing it back would lose the folders after
// the cut.
std::optional<std::u16string> readSearchPath(RegKey& key) {
  std::optional<RegistryValue> stored = key.readValue(kSearchPathValueName);
  std::optional<std::u16string> value;
  // A value of any other registry type is treated like a missing one.
  if (stored && (stored->type == kRegTypeSz || stored->type == kRegTypeExpandSz)) {
    value = registryValueWideText(*stored, false, std::numeric_limits<size_t>::max());
  }
  // An empty Path is left alone, so neither function ever writes a value that was empty.
  if (!value || value->empty()) return std::nullopt;
  return value;
}

}  // namespace

void RemoveSystemPathEntry(std::u16string_view folder) {
  RegKey key;
  if (!openEnvironmentKey(key)) return;
  std::optional<std::u16string> value = readSearchPath(key);
  if (!value) return;
  SearchPathResult result = removeFromSearchPath(*value, folder);
  // Unchanged, when the folder is not a whole entry, writes nothing.
  if (result.edit == SearchPathEdit::Changed) key.writeWideText(kSearchPathValueName, result.value, kRegWriteExpand);
}

std::u16string UpdateSystemPath(bool add, std::u16string_view subfolderSetting, const SystemPathContext& context) {
  RegKey key;
  if (!openEnvironmentKey(key)) return {};
  std::optional<std::u16string> value = readSearchPath(key);
  if (!value) return {};

  std::u16string folder = searchPathFolder(subfolderSetting, context.installDir);
  auto log = [&](const std::u16string& line) {
    if (context.log) context.log(line);
  };
  // The existence test applies to adding only; removal still works for a folder already deleted.
  if (add && !folderExists(folder)) {
    log(missingSearchPathFolderLine(folder));
    return {};
  }

  SearchPathResult result = add ? addToSearchPath(*value, folder) : removeFromSearchPath(*value, folder);
  // TooLong is logged and nothing is written.
  if (result.edit == SearchPathEdit::TooLong) log(searchPathTooLongLine(folder));
  if (result.edit == SearchPathEdit::Changed) {
    bool written = key.writeWideText(kSearchPathValueName, result.value, kRegWriteExpand);
    // `added` hears of the folder only after a successful write, never when it was already an
    // entry.
    if (written && add && context.added) context.added(folder);
  }
  return {};
}

}  // namespace tessaron
