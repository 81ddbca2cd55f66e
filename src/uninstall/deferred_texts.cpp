#include "uninstall/deferred_texts.h"

#include "core/format_text.h"
#include "core/path_text.h"
#include "core/version_compare.h"

namespace tessaron {

std::optional<std::string> withWininitEntry(const std::string& ini, const std::string& name,
                                            const std::string& value) {
  if (name.empty() || value.empty()) return std::nullopt;
  const std::string header = "[rename]";
  size_t at = ini.find(header);
  if (at == std::string::npos) return ini + header + "\r\n" + name + "=" + value;
  std::string updated = ini;
  updated.insert(at + header.size(), "\r\n" + name + "=" + value);
  return updated;
}

std::u16string selfDeleteScriptName(unsigned attempt) {
  if (attempt <= 1) return u"delunins.bat";
  std::u16string name = u"delunins";
  for (char c : std::to_string(attempt)) name += static_cast<char16_t>(c);
  return name + u".bat";
}

std::u16string selfDeleteScriptText(std::u16string_view uninstallerPath, std::u16string_view installLocation,
                                    std::u16string_view uninstallSubdir, std::u16string_view scriptPath) {
  std::u16string text = formatText(u":Repeat\r\ndel \"%s\"\r\nif exist \"%s\" goto Repeat\r\n",
                                   {uninstallerPath, uninstallerPath});
  text += u"CHOICE /T 3 /D Y\r\n";
  std::u16string subdir(uninstallSubdir);
  while (!subdir.empty() && subdir.back() == u'\\') subdir.pop_back();
  for (int lines = 0; !subdir.empty() && lines < 50; ++lines) {
    text += formatText(u"rd \"%s\"\r\n", {std::u16string(installLocation) + u"\\" + subdir});
    subdir = parentFolderOf(subdir);
  }
  text += formatText(u"rd \"%s\"\r\n", {installLocation});
  text += formatText(u"del \"%s\"\r\n", {scriptPath});
  return text;
}

bool isParsableDeletionVersion(std::string_view text) {
  bool expectDigit = true;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      expectDigit = false;
    } else if (c == '.' && !expectDigit) {
      expectDigit = true;
    } else {
      return false;
    }
  }
  return !expectDigit;
}

namespace {

std::optional<uint64_t> parseDecimal(const std::string& text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

}  // namespace

bool deletionConditionHolds(uint8_t condition, const std::string& conditionValue, const FileFacts& file) {
  switch (static_cast<DeletionCondition>(condition)) {
    case DeletionCondition::VersionEqual:
    case DeletionCondition::VersionAtLeast:
    case DeletionCondition::VersionAtMost: {
      if (!file.version) return false;
      int order = compareFileVersions(*file.version, conditionValue);
      if (condition == 1) return order == 0;
      return condition == 2 ? order >= 0 : order <= 0;
    }
    case DeletionCondition::SizeEqual:
    case DeletionCondition::SizeAtLeast:
    case DeletionCondition::SizeAtMost: {
      std::optional<uint64_t> limit = parseDecimal(conditionValue);
      if (!limit) return false;
      if (condition == 4) return file.size == *limit;
      return condition == 5 ? file.size >= *limit : file.size <= *limit;
    }
    default:
      return true;
  }
}

}  // namespace tessaron
