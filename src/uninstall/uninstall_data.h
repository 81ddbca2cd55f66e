// UninstallData: everything an installation created that the uninstaller must undo, and its
// file "Uninstall.DAT" in the uninstall data folder. The installer fills the record while it
// runs and writes it at the end; the uninstaller reads it, undoes what it lists and writes
// back what it could not undo.
//
// File layout: 8-bit text, lines ending in CR LF, no header, magic or version.
//
//   <item lines>                        one item a line, in the order recorded:
//                                         <path>       File
//                                         ~<path>      Folder
//                                         !<key>\<value name>   RegistryValue
//                                         ^<key>       RegistryKey (default view)
//                                         *<key>       RegistryKey64 (64-bit view)
//   CR LF CR LF [Strings] CR LF         always written
//     ~<id> CR LF <text> CR LF          for each id of kUninstallStringIds, in order;
//                                       the text in UTF-8, it may span several lines
//     ~999 CR LF <final-page text> CR LF
//   CR LF CR LF [AutoClose] CR LF       only with at least one rule
//     <class>,<title>,<program>,<closeMethod>   CSV, one rule a line
//   CR LF CR LF [Associations] CR LF    each text section only when its text is not empty,
//     <extension>~!~<progId>~!~<verb>~!~<icon>   the text as the installer built it
//   CR LF CR LF [Firewall] CR LF
//     <program path or port>;<name>;<protocols>;<kept>
//   CR LF CR LF [INF] CR LF
//     <driver INF path>
//   CR LF CR LF [MSI] CR LF
//     <package path>,<user-interface level>      CSV
//   CR LF CR LF [Registry2] CR LF       UTF-8, CSV
//     <key path>                        a key
//     <key>,<value name>,<a>,<b>,<kind> a value
//   CR LF CR LF [ConditionalDelete] CR LF   only with at least one order for uninstall time
//     <pattern>,<condition>,<value>,<applyMask>  CSV
//   CR LF CR LF [CreatedFolders] CR LF  only when the run created the installation folder
//     <folder path>                       or parents of it: one folder a line, deepest first
//   CR LF CR LF [PathAddition] CR LF    only when the run added a folder to the system PATH
//     <folder path>                       the entry exactly as added
//
// Files written before the last two sections existed read as a record without them: no
// folder counts as created and no PATH entry as added, so nothing is removed on a guess.
//
// Paths and names in the item lines and in [INF], [Firewall], [MSI], [ConditionalDelete],
// [CreatedFolders] and [PathAddition] are marked text (core/text.h): ASCII as it is, anything else "|" + UTF-8; unmarked text is
// read in the system ANSI code page. [Strings], record 999 and [Registry2] are plain UTF-8.
//
// Reading splits the text at LF, CR or CR LF and trims every line of blanks, tabs, CR and LF.
// A line equal to a section header switches the section. Malformed lines are skipped; reading
// never fails.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "format/install_project.h"

namespace tessaron {

inline constexpr char16_t kUninstallDataFileName[] = u"Uninstall.DAT";

// The section headers, in the order the writer puts them.
inline constexpr char kStringsSection[] = "[Strings]";
inline constexpr char kAutoCloseSection[] = "[AutoClose]";
inline constexpr char kAssociationsSection[] = "[Associations]";
inline constexpr char kFirewallSection[] = "[Firewall]";
inline constexpr char kDriverSection[] = "[INF]";
inline constexpr char kMsiSection[] = "[MSI]";
inline constexpr char kRegistryMergeSection[] = "[Registry2]";
inline constexpr char kConditionalDeleteSection[] = "[ConditionalDelete]";
inline constexpr char kCreatedFoldersSection[] = "[CreatedFolders]";
inline constexpr char kPathAdditionSection[] = "[PathAddition]";

// The message ids whose texts the uninstaller shows, written to [Strings] in this order.
inline constexpr std::array<int, 31> kUninstallStringIds = {
    10, 15, 20, 30, 34, 35, 49, 53, 55, 56, 57, 58, 59, 65, 67, 68,
    69, 70, 71, 74, 79, 80, 99, 100, 101, 104, 107, 108, 109, 110, 111};
// The [Strings] record that carries the final-page text instead of a message.
inline constexpr int kFinalPageStringId = 999;
// Record ids the reader accepts; others are skipped with their text.
inline constexpr int kLowestStringId = 1;
inline constexpr int kHighestStringId = 1000;

// The separator of the fields of an [Associations] line.
inline constexpr char kAssociationSeparator[] = "~!~";

// Conditional deletions with this bit in their apply mask act at uninstall time and are the
// only ones written.
inline constexpr uint8_t kApplyAtUninstall = 0x8;

enum class UninstallItemKind : int {
  File = 0,
  Folder = 1,
  RegistryValue = 2,
  RegistryKey = 3,
  RegistryKey64 = 4,
};

// The prefix character of an item line; empty for File and for values outside the enum.
std::string_view uninstallItemPrefix(UninstallItemKind kind);

// The item list with its recording rules.
class UninstallItems {
 public:
  // `ansi` decodes unmarked folder paths when the folder set compares them.
  explicit UninstallItems(AnsiDecoder ansi = cp1252ToUtf16) : ansi_(ansi) {}

  // Adds the line for `path` (8-bit marked text) and returns true, or refuses it (false):
  // a path of three characters or fewer (a bare drive root); a Folder already recorded in
  // any letter case (ASCII and Latin-1); a path holding CR or LF, which would read back as
  // several items, the later ones of the installer's choosing.
  bool recordItem(std::string_view path, UninstallItemKind kind);
  // recordItem for a wide path, stored as marked text.
  bool recordItemWide(std::u16string_view path, UninstallItemKind kind);

  // Appends a line as read from a file (prefix included), without the recording rules.
  void appendLoadedLine(std::string line);

  // The item lines, prefix included, without their CR LF.
  const std::vector<std::string>& lines() const { return lines_; }
  // Hands the lines over and starts the list empty again (the uninstaller then records
  // only what it could not undo).
  std::vector<std::string> takeLines();

 private:
  AnsiDecoder ansi_;
  std::vector<std::string> lines_;
  std::set<std::u16string> recordedFolders_;  // folded to upper case
};

// One [Associations] line as read.
struct AssociationRecord {
  std::string extension;  // "." and the extension
  std::string progId;
  std::string verb;
  std::string icon;
  bool operator==(const AssociationRecord& o) const {
    return extension == o.extension && progId == o.progId && verb == o.verb && icon == o.icon;
  }
};

// The pass of the uninstaller that applies an auto-close rule. It is not stored: a rule that
// asks the user (close method 2) waits for the second pass, after the confirmation.
inline constexpr uint8_t kAutoCloseFirstPass = 2;
inline constexpr uint8_t kAutoCloseSecondPass = 4;
inline constexpr uint8_t kAutoCloseAskUser = 2;
uint8_t autoClosePhaseMask(const AutoCloseRule& rule);

struct UninstallData {
  explicit UninstallData(AnsiDecoder ansi = cp1252ToUtf16) : items(ansi) {}

  UninstallItems items;
  // Message texts by id (1..1000) of the run's language; missing ids are empty.
  std::vector<std::u16string> messages;
  std::u16string finalPageText;
  // Only the class, title, program name and close method are stored.
  std::vector<AutoCloseRule> autoCloseRules;

  // Section texts as the installation phases build them, CR LF lines, written as they are.
  // The uninstaller starts with them empty; it appends to msiText the MSI lines it failed
  // to remove.
  std::string associationText;
  std::string firewallText;
  std::string driverText;
  std::string msiText;
  // UTF-8. The reader appends the [Registry2] lines here, so a rewrite carries them on.
  std::string registryMergeText;
  // All orders; only those with kApplyAtUninstall are written.
  std::vector<ConditionalDeletion> conditionalDeletions;
  // The folders that did not exist before the installation and that it created for its
  // installation folder: that folder itself and the parents above it, deepest first. Only
  // these may be removed whole, or above the installation folder.
  std::vector<std::u16string> createdFolders;
  // The folder this installation added to the system search path; empty when it added
  // none (the entry was there already, or the product adds none).
  std::u16string pathAddition;

  // Sections as read, for the uninstaller.
  std::vector<AssociationRecord> associations;
  std::vector<std::string> firewallLines;
  std::vector<std::string> driverLines;
  std::vector<std::string> msiLines;

  // The message text of `id`, empty when none was set.
  std::u16string message(int id) const;
  // Sets the text of `id` (1..1000), growing the table as needed; other ids are ignored.
  void setMessage(int id, std::u16string text);
  // Takes the texts of ids 1..1000 of `language` from the project's table.
  void takeMessages(const MessageTable& table, size_t language);
  // Stores the registry-merge text (wide) in its UTF-8 form.
  void setRegistryMergeText(std::u16string_view text);
};

// The file's full path: InstallLocation, UninstallSubdir (may be empty) and the file name,
// joined with single backslashes.
std::u16string uninstallDataPath(std::u16string_view installLocation,
                                 std::u16string_view uninstallSubdir);

// The whole file text, laid out as above.
std::string writeUninstallData(const UninstallData& data);

// Distributes the lines of a file text into a record whose unmarked paths will be decoded
// with `ansi`. Malformed lines are skipped as the layout above says.
UninstallData readUninstallData(std::string_view fileText, AnsiDecoder ansi = cp1252ToUtf16);

// The failure-summary line of an installer that could not write the file:
// "<notice> <path>\r\n<system error>\r\n\r\n".
std::u16string uninstallDataWriteFailureText(std::u16string_view notice, std::u16string_view path,
                                             std::u16string_view systemError);

}  // namespace tessaron
