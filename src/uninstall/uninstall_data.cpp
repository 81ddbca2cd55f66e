// The record, its item rules and the writer. The reader is in uninstall_data_reader.cpp.
#include "uninstall/uninstall_data.h"

#include "core/path_text.h"
#include "format/csv.h"

namespace tessaron {
namespace {

// A path this short is at most a drive root ("C:\"), which no uninstallation may remove.
constexpr size_t kShortestRecordedPath = 4;

constexpr char kLineEnd[] = "\r\n";
// Each section begins with this break, so a blank line always separates a header from what comes
// before it.
constexpr char kSectionBreak[] = "\r\n\r\n";

std::u16string foldedToUpper(std::u16string text) {
  // Folded so that folder paths differing only in letter case compare equal in recordedFolders_.
  for (char16_t& c : text) c = foldToUpper(c);
  return text;
}

void appendSection(std::string& file, const char* header, std::string_view body) {
  // This break is also written when there are no items, so such a file begins with CR LF CR LF.
  file += kSectionBreak;
  file += header;
  file += kLineEnd;
  file += body;
}

void appendOptionalSection(std::string& file, const char* header, std::string_view body) {
  // Empty sections are left out entirely; only [Strings] is written unconditionally.
  if (!body.empty()) appendSection(file, header, body);
}

void appendStringRecord(std::string& file, int id, std::u16string_view text) {
  // For example, id 15 with text "Done" gives "~15\r\n" followed by "Done\r\n".
  file += "~" + std::to_string(id) + kLineEnd;
  file += utf16ToUtf8(text);
  file += kLineEnd;
}

}  // namespace

std::string_view uninstallItemPrefix(UninstallItemKind kind) {
  switch (kind) {
    // Files carry no prefix, so any line without a prefix character is a file.
    case UninstallItemKind::File: return "";
    case UninstallItemKind::Folder: return "~";
    case UninstallItemKind::RegistryValue: return "!";
    case UninstallItemKind::RegistryKey: return "^";
    case UninstallItemKind::RegistryKey64: return "*";
  }
  return "";
}

bool UninstallItems::recordItem(std::string_view path, UninstallItemKind kind) {
  // For example "C:\" has three characters and is refused, while "C:\a" has four and is kept.
  if (path.size() < kShortestRecordedPath) return false;
  if (path.find_first_of("\r\n") != std::string_view::npos) return false;
  if (kind == UninstallItemKind::Folder) {
    // Folders are compared after decoding the marked text and folding case, so "C:\App" and
    // "c:\app" are recorded once; other kinds may repeat.
    if (!recordedFolders_.insert(foldedToUpper(fromMarkedText(path, ansi_))).second) return false;
  }
  std::string line(uninstallItemPrefix(kind));
  line += path;
  lines_.push_back(std::move(line));
  return true;
}

bool UninstallItems::recordItemWide(std::u16string_view path, UninstallItemKind kind) {
  return recordItem(toMarkedText(path), kind);
}

void UninstallItems::appendLoadedLine(std::string line) { lines_.push_back(std::move(line)); }

std::vector<std::string> UninstallItems::takeLines() {
  std::vector<std::string> taken = std::move(lines_);
  // Cleared explicitly because a moved-from vector's contents are unspecified; the folder set is
  // reset too, so folders can be recorded again.
  lines_.clear();
  recordedFolders_.clear();
  return taken;
}

uint8_t autoClosePhaseMask(const AutoCloseRule& rule) {
  // Ask-user rules (method 2) go to the second pass (4), every other method to the first pass (2).
  return rule.closeMethod == kAutoCloseAskUser ? kAutoCloseSecondPass : kAutoCloseFirstPass;
}

std::u16string UninstallData::message(int id) const {
  // Negative ids, ids past the table and ids never set all give empty text.
  if (id < 0 || static_cast<size_t>(id) >= messages.size()) return {};
  return messages[static_cast<size_t>(id)];
}

void UninstallData::setMessage(int id, std::u16string text) {
  if (id < kLowestStringId || id > kHighestStringId) return;
  // The table grows to id + 1 entries so that the index equals the id.
  if (static_cast<size_t>(id) >= messages.size()) messages.resize(static_cast<size_t>(id) + 1);
  messages[static_cast<size_t>(id)] = std::move(text);
}

void UninstallData::takeMessages(const MessageTable& table, size_t language) {
  for (int id = kLowestStringId; id <= kHighestStringId; ++id) {
    // Stops at the end of the project's table; ids beyond it keep their present text.
    if (static_cast<size_t>(id) >= table.messageCount()) break;
    setMessage(id, table.text(id, language));
  }
}

void UninstallData::setRegistryMergeText(std::u16string_view text) {
  registryMergeText = utf16ToUtf8(text);
}

std::u16string uninstallDataPath(std::u16string_view installLocation,
                                 std::u16string_view uninstallSubdir) {
  return joinPath(joinPath(installLocation, uninstallSubdir), kUninstallDataFileName);
}

std::string writeUninstallData(const UninstallData& data) {
  std::string file;
  // Item lines come first, with no header, in the order they were recorded.
  for (const std::string& line : data.items.lines()) {
    file += line;
    file += kLineEnd;
  }

  std::string strings;
  // Every listed id is written even when its text is empty, so the reader always finds the same
  // records; record 999 follows.
  for (int id : kUninstallStringIds) appendStringRecord(strings, id, data.message(id));
  appendStringRecord(strings, kFinalPageStringId, data.finalPageText);
  appendSection(file, kStringsSection, strings);

  std::string autoClose;
  for (const AutoCloseRule& rule : data.autoCloseRules) {
    autoClose += writeCsvRecord({rule.windowClass, rule.windowTitle, rule.programName,
                                 std::to_string(rule.closeMethod)});
    autoClose += kLineEnd;
  }
  appendOptionalSection(file, kAutoCloseSection, autoClose);

  appendOptionalSection(file, kAssociationsSection, data.associationText);
  appendOptionalSection(file, kFirewallSection, data.firewallText);
  appendOptionalSection(file, kDriverSection, data.driverText);
  appendOptionalSection(file, kMsiSection, data.msiText);
  appendOptionalSection(file, kRegistryMergeSection, data.registryMergeText);

  std::string deletions;
  for (const ConditionalDeletion& order : data.conditionalDeletions) {
    // Only orders with the uninstall bit are written: phaseFlags 0x9 is kept, 0x1 is not.
    if ((order.phaseFlags & kApplyAtUninstall) == 0) continue;
    deletions += writeCsvRecord({order.pattern, std::to_string(order.kind), order.text,
                                 std::to_string(order.phaseFlags)});
    deletions += kLineEnd;
  }
  appendOptionalSection(file, kConditionalDeleteSection, deletions);

  std::string created;
  // One marked-text line per folder, in the vector's order.
  for (const std::u16string& folder : data.createdFolders) created += toMarkedText(folder) + kLineEnd;
  appendOptionalSection(file, kCreatedFoldersSection, created);
  appendOptionalSection(file, kPathAdditionSection,
                        data.pathAddition.empty() ? std::string() : toMarkedText(data.pathAddition) + kLineEnd);
  return file;
}

std::u16string uninstallDataWriteFailureText(std::u16string_view notice, std::u16string_view path,
                                             std::u16string_view systemError) {
  std::u16string text(notice);
  text += u' ';
  text += path;
  text += u"\r\n";
  text += systemError;
  // Ends in a blank line, which keeps consecutive failure entries apart in the summary.
  text += u"\r\n\r\n";
  return text;
}

}  // namespace tessaron
