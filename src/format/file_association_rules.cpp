/*
 * Implements the association rules as pure functions over text: normalising the extension and the
 * verb list, choosing the ProgId, building the uninstaller's record line, and planning how a
 * default value is written and later undone. None of them touches the registry; callers pass in
 * the values they read and act on the returned decisions.
 */
#include "format/file_association_rules.h"

#include "core/path_text.h"
#include "core/text.h"

namespace tessaron {
namespace {

std::u16string trimmed(std::u16string_view text) {
  // Only spaces and tabs count as blanks; an all-blank text gives an empty result.
  size_t begin = text.find_first_not_of(u" \t");
  if (begin == std::u16string_view::npos) return {};
  size_t end = text.find_last_not_of(u" \t");
  return std::u16string(text.substr(begin, end - begin + 1));
}

}  // namespace

std::u16string associationExtension(std::u16string_view extension) {
  std::u16string text = trimmed(extension);
  // An empty or all-blank extension stays empty rather than becoming ".".
  if (!text.empty() && text[0] != u'.') text.insert(text.begin(), u'.');
  return text;
}

std::vector<std::u16string> associationVerbs(std::u16string_view verbs) {
  std::vector<std::u16string> list;
  size_t start = 0;
  // The <= lets the piece after the final comma be examined; for example, "open, edit," gives open
  // and edit, and the empty tail is dropped.
  while (start <= verbs.size()) {
    size_t comma = verbs.find(u',', start);
    if (comma == std::u16string_view::npos) comma = verbs.size();
    std::u16string verb = trimmed(verbs.substr(start, comma - start));
    if (!verb.empty()) list.push_back(verb);
    start = comma + 1;
  }
  return list;
}

bool isDerivedProgId(std::u16string_view progId) { return progId.empty() || progId[0] == u'!'; }

ProgIdDecision decideProgId(std::u16string_view progId, uint32_t mode, std::u16string_view current) {
  ProgIdDecision decision;
  bool openWithOnly = mode == kAssociationOpenWith;
  if (!isDerivedProgId(progId)) {
    decision.progId = std::u16string(progId);
    decision.writesExtensionDefault = !openWithOnly;
    return decision;
  }
  // Here progId is either empty or starts with "!", and bang tells the two apart.
  bool bang = !progId.empty();
  // In both derived forms an existing extension default wins; it is marked derived and
  // writesExtensionDefault stays false.
  if (!isBlank(current)) {
    decision.progId = std::u16string(current);
    decision.derived = true;
    return decision;
  }
  if (!bang) {
    decision.outcome = ProgIdOutcome::NoLabel;
    return decision;
  }
  // A lone "!" leaves an empty ProgId and so gives NoLabel.
  decision.progId = std::u16string(progId.substr(1));
  decision.writesExtensionDefault = !openWithOnly;
  if (decision.progId.empty()) decision.outcome = ProgIdOutcome::NoLabel;
  return decision;
}

bool listsInOpenWith(const ProgIdDecision& decision, uint32_t mode, std::u16string_view verb) {
  // An empty or derived ProgId is never listed.
  if (decision.progId.empty() || decision.derived) return false;
  return mode == kAssociationOpenWith || equalsIgnoreCase(verb, u"open");
}

std::u16string associationRecordLine(std::u16string_view extension, std::u16string_view progId,
                                     std::u16string_view verb, std::u16string_view icon) {
  std::u16string line(extension);
  for (std::u16string_view field : {progId, verb, icon}) {
    line += u"~!~";
    line += field;
  }
  return line + u"\r\n";
}

DefaultValueWrite planDefaultValueWrite(std::u16string_view current, std::u16string_view wanted, bool backupExists) {
  DefaultValueWrite plan;
  // A value that already matches needs neither a write nor a backup.
  if (current == wanted) return plan;
  plan.write = true;
  // When a backup already exists it is left as it is, so the plan's backup stays unset.
  if (!backupExists) plan.backup = std::u16string(current);
  return plan;
}

DefaultValueUndo planDefaultValueUndo(std::optional<std::u16string_view> backup, std::u16string_view current,
                                      std::optional<std::u16string_view> ownText) {
  if (!backup) return DefaultValueUndo::Leave;
  // This is checked before the backup's content: a current value that differs from ownText,
  // ignoring case, now belongs to another program.
  if (ownText && !equalsIgnoreCase(current, *ownText)) return DefaultValueUndo::DropBackupOnly;
  return isBlank(*backup) ? DefaultValueUndo::Delete : DefaultValueUndo::Restore;
}

}  // namespace tessaron
