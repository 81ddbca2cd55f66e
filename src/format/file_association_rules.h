// The decisions of installing a file association, as plain text rules: the extension's
// spelling, the verbs of a record, which ProgId the association uses and whether the
// extension's default value is written, the line kept for the uninstaller, and when a
// default value is overwritten with its old text kept beside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron {

inline constexpr uint32_t kAssociationTakeOver = 0;
inline constexpr uint32_t kAssociationDefaultVerb = 1;
inline constexpr uint32_t kAssociationOpenWith = 2;

// "txt" and ".txt" both give ".txt"; blanks around it are dropped.
std::u16string associationExtension(std::u16string_view extension);

// The comma-separated verbs, trimmed, empty ones left out.
std::vector<std::u16string> associationVerbs(std::u16string_view verbs);

// A ProgId that is empty or begins with "!" is derived from the extension's own.
bool isDerivedProgId(std::u16string_view progId);

// What the association does with the extension's default value and which ProgId it uses.
enum class ProgIdOutcome {
  Use,      // go on with `progId`
  NoLabel,  // a derived ProgId without "!" and an extension without one: nothing to add to
};
struct ProgIdDecision {
  ProgIdOutcome outcome = ProgIdOutcome::Use;
  std::u16string progId;
  bool derived = false;               // the ProgId was the extension's own: its description stays
  bool writesExtensionDefault = false;
};
// `current` is the extension's default value (empty when it has none). Mode 2 never writes
// the default; a derived ProgId takes the current one when there is one, else the text after
// "!" (as a ProgId of the product's own).
ProgIdDecision decideProgId(std::u16string_view progId, uint32_t mode, std::u16string_view current);

// The extension lists the ProgId under "OpenWithProgids": for the product's own ProgId in
// mode 2 or for the verb "open". The extension's own ProgId is its default already.
bool listsInOpenWith(const ProgIdDecision& decision, uint32_t mode, std::u16string_view verb);

// The line kept for the uninstaller: "<extension>~!~<progId>~!~<verb>~!~<icon>" and CR LF.
std::u16string associationRecordLine(std::u16string_view extension, std::u16string_view progId,
                                     std::u16string_view verb, std::u16string_view icon);

// How a default value is overwritten. The old text is kept in the backup value the first
// time the product changes it (an empty text too: the uninstaller then knows the value was
// the product's and removes it); a value that already holds the new text is left alone and
// so is a backup kept by an earlier installation of the product, which holds the
// pre-product text.
struct DefaultValueWrite {
  bool write = false;
  std::optional<std::u16string> backup;  // the text for the backup value, when one is written
};
DefaultValueWrite planDefaultValueWrite(std::u16string_view current, std::u16string_view wanted,
                                        bool backupExists);

// How the uninstaller puts a default value back: the backup's text when it holds one, else
// the value is deleted (the product made it). Without a backup value the product never
// changed it and it stays. `ownText` guards a value the product can name (the extension's
// ProgId): when another program has taken it over since, its text stays and only the backup
// goes.
enum class DefaultValueUndo { Leave, Restore, Delete, DropBackupOnly };
DefaultValueUndo planDefaultValueUndo(std::optional<std::u16string_view> backup, std::u16string_view current,
                                      std::optional<std::u16string_view> ownText);

}  // namespace tessaron
