// The text of SETUPBAT.BAT: the code-page line, "@echo off", one SET line per path variable
// and then the product's commands, with the PAUSE lines of unattended runs left out and
// every line ending in CR LF. Plain functions over text; batch_run_win.h writes the bytes
// and starts the command interpreter on them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron {

inline constexpr char16_t kBatchFileName[] = u"SETUPBAT.BAT";
inline constexpr char16_t kBatchEchoOffLine[] = u"@echo off\r\n";
inline constexpr char16_t kBatchUtf8CodePageLine[] = u"@chcp 65001 >nul\r\n";
inline constexpr char16_t kBatchCp1252CodePageLine[] = u"@chcp 1252 >nul\r\n";

// UTF-8 batch files need the code-page switch that Windows 7 (6.1) brought to cmd.exe;
// older systems get code page 1252.
constexpr unsigned kUtf8BatchMinOsMajor = 6;
constexpr unsigned kUtf8BatchMinOsMinor = 1;

// The path variables a batch sees, by name without percent signs, in the order of their
// SET lines: first the quoted form SET "Name=value", then the unquoted SET Name=value.
// %Temp% and %WinDir% have no line (cmd.exe has TEMP and WINDIR of its own).
constexpr size_t kQuotedBatchVariableCount = 37;
constexpr size_t kUnquotedBatchVariableCount = 13;
extern const std::array<std::u16string_view, kQuotedBatchVariableCount> kQuotedBatchVariables;
extern const std::array<std::u16string_view, kUnquotedBatchVariableCount> kUnquotedBatchVariables;

// One path variable's value for the SET lines ("InstallDir", "C:\Program Files\App").
// The numeric ones (Portable, OS, OSMajor, OSMinor, OSServer) carry their decimal text.
struct BatchVariable {
  std::u16string name;
  std::u16string value;
};

// True when the commands hold nothing but spaces, tabs, carriage returns and line feeds:
// such a script starts no interpreter and leaves no trace.
bool isBlankScript(std::string_view commands);

// `text` for a place between double quotes in a batch line ('SET "Name=..."', 'del "..."'):
// cmd.exe expands %...% before it looks at quotes, so every "%" is doubled; "^", "&", "(",
// ")" and "!" are plain characters inside quotes (delayed expansion is off unless a script
// switches it on).
std::u16string batchQuotedText(std::u16string_view text);
// `text` for an unquoted batch argument ("SET Name=..."): "%" doubled as above, and each of
// "^", "&", "|", "<", ">", "(", ")" taken literally through a caret in front of it.
std::u16string batchBareText(std::u16string_view text);

// The form of a path for batch text: cmd.exe reads a batch file in the console's code page,
// which cannot hold every letter (Wine's reads the OEM code page whatever the code-page
// line says), so a path with letters outside ASCII goes in as its short 8.3 form when it
// has one made only of ASCII (`shortForm`, empty when there is none); otherwise as it is.
std::u16string batchPathText(std::u16string_view path, std::u16string_view shortForm);

// The SET lines for `variables`, in the fixed order above; a name missing from the list
// gets an empty value. Each value is escaped for its form of line (batchQuotedText,
// batchBareText), so that %InstallDir% expands to the folder exactly as it is.
std::u16string batchVariableLines(const std::vector<BatchVariable>& variables);

// Drops every line that is a PAUSE command (blanks around it and one leading "@" allowed,
// any letter case), so that an unattended run cannot wait for a key nobody presses. Lines
// end at CR LF, a lone LF or a lone CR (the line-end normalisation makes each of them a
// line of its own); every kept line keeps its text and its line end.
std::string withoutPauseLines(std::string_view commands);

// Every lone LF and lone CR becomes CR LF, and the text ends with CR LF.
std::u16string withCrLfLineEnds(std::u16string_view text);

enum class BatchEncoding { Cp1252, Utf8 };

// UTF-8 on Windows 6.1 and later when the text has a character of code 128 or above,
// otherwise code page 1252.
BatchEncoding chooseBatchEncoding(std::u16string_view text, unsigned osMajor, unsigned osMinor);

struct BatchScriptInput {
  std::string commands;  // the product's script, code page 1252
  std::vector<BatchVariable> variables;
  bool dropPauseLines = false;  // hidden, or a run without user interface
  unsigned osMajor = 0;
  unsigned osMinor = 0;
};

// The bytes of SETUPBAT.BAT: the code-page line, "@echo off", the SET lines and the
// commands, encoded as the code-page line says (code page 1252 turns what it cannot hold
// into "?"), every line ending in CR LF.
std::string buildBatchFile(const BatchScriptInput& input);

}  // namespace tessaron
