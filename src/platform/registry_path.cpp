/*
 * Turns registry path text into a root plus a trimmed sub-path, and builds the text that names a
 * key. parseRegistryPath strips one optional leading backslash. It tries the all-users name only
 * in that marked form, then each kRoots entry in order, long name before short, through
 * afterRootName. trimmedSubPath cleans whatever follows the root name. splitAtLastBackslash and
 * registryKeyPathText are separate text helpers for callers that need a value name or a message.
 */
#include "platform/registry_path.h"

#include "core/text.h"

namespace tessaron {
namespace {

// Search order for parseRegistryPath. A name must be followed by a backslash or the end of the
// text, so a short name such as "HKU" cannot match inside a longer one.
constexpr std::array<RegistryRootNames, 6> kRoots = {{
    {RegistryRoot::LocalMachine, u"HKEY_LOCAL_MACHINE", u"HKLM"},
    {RegistryRoot::CurrentUser, u"HKEY_CURRENT_USER", u"HKCU"},
    {RegistryRoot::ClassesRoot, u"HKEY_CLASSES_ROOT", u"HKCR"},
    {RegistryRoot::Users, u"HKEY_USERS", u"HKU"},
    {RegistryRoot::CurrentConfig, u"HKEY_CURRENT_CONFIG", u"HKCC"},
    {RegistryRoot::DynData, u"HKEY_DYN_DATA", u"HKDD"},
}};

// When `text` begins with `name` followed by "\" or its end, the rest after that "\".
std::optional<std::u16string_view> afterRootName(std::u16string_view text, std::u16string_view name) {
  if (!startsWithIgnoreCase(text, name)) return std::nullopt;
  std::u16string_view rest = text.substr(name.size());
  if (rest.empty()) return rest;
  // Rejects a longer word that merely shares the prefix: "HKLMX\Soft" checked against "HKLM"
  // leaves "X\Soft", so there is no match.
  if (rest.front() != u'\\') return std::nullopt;
  return rest.substr(1);
}

// Removes every leading and trailing backslash, not just one. For example, "\\Software\App\\"
// becomes "Software\App", while doubled backslashes inside the path stay.
std::u16string trimmedSubPath(std::u16string_view rest) {
  while (!rest.empty() && rest.front() == u'\\') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == u'\\') rest.remove_suffix(1);
  return std::u16string(rest);
}

}  // namespace

const std::array<RegistryRootNames, 6>& registryRoots() { return kRoots; }

std::u16string_view registryRootLongName(RegistryRoot root) {
  // AllUsers has no row in the table, so it borrows the Users row and its long name.
  if (root == RegistryRoot::AllUsers) root = RegistryRoot::Users;
  for (const RegistryRootNames& names : kRoots) {
    if (names.root == root) return names.longName;
  }
  // An empty view for a root value not found in the table.
  return {};
}

std::optional<RegistryPath> parseRegistryPath(std::u16string_view path) {
  bool marked = !path.empty() && path.front() == u'\\';
  std::u16string_view text = marked ? path.substr(1) : path;
  if (marked) {
    // Only the marked form reaches this check. A bare "HKAU\..." matches no kRoots entry and
    // yields nothing.
    if (auto rest = afterRootName(text, kAllUsersShortName)) {
      return RegistryPath{RegistryRoot::AllUsers, trimmedSubPath(*rest)};
    }
  }
  for (const RegistryRootNames& names : kRoots) {
    for (std::u16string_view name : {names.longName, names.shortName}) {
      if (auto rest = afterRootName(text, name)) return RegistryPath{names.root, trimmedSubPath(*rest)};
    }
  }
  return std::nullopt;
}

std::optional<PathTail> splitAtLastBackslash(std::u16string_view path) {
  size_t slash = path.rfind(u'\\');
  if (slash == std::u16string_view::npos) return std::nullopt;
  return PathTail{std::u16string(path.substr(0, slash)), std::u16string(path.substr(slash + 1))};
}

std::u16string registryKeyPathText(std::u16string_view rootLongName, std::u16string_view subPath) {
  std::u16string text(rootLongName);
  text.push_back(u'\\');
  if (!subPath.empty()) {
    text.append(subPath);
    text.push_back(u'\\');
  }
  return text;
}

}  // namespace tessaron
