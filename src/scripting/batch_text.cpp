/*
 * Builds the bytes of SETUPBAT.BAT. The file starts with an echo-off line, then has one SET line
 * per listed variable name, then the product's commands, optionally without their PAUSE lines.
 * Quoted SETs get their percent signs doubled, while bare SETs also get cmd.exe's special
 * characters escaped with "^". The encoding is then chosen from the OS version and the text, and
 * the matching code-page line is put in front. Finally all line ends become CR LF and the text is
 * encoded.
 */
#include "scripting/batch_text.h"

#include "core/text.h"

namespace tessaron {

// Each name here always gets a SET "name=value" line, empty when the run supplied no value for it.
const std::array<std::u16string_view, kQuotedBatchVariableCount> kQuotedBatchVariables = {
    u"InstallDir",       u"Bits",          u"UninstallDir",    u"SharedDir",
    u"InstallerFilepath", u"InstallerDir", u"InstallerFilename", u"InstallerDrive",
    u"SystemDir",        u"DeviceDir",     u"MediaDir",        u"FavoritesDir",
    u"FavoritesAllDir",  u"FontDir",       u"DesktopDir",      u"DesktopAllDir",
    u"DesktopShortcuts", u"DocumentDir",   u"DocumentAllDir",  u"ProductName",
    u"CompanyName",      u"ProgramsDir",   u"ProgramsDir32",   u"ProgramsDir64",
    u"StartMenuAllDir",  u"StartMenuChosen", u"StartMenuDir",  u"SMProgramsDir",
    u"SMProgramsAllDir", u"StartupDir",    u"StartupAllDir",   u"CommonDir",
    u"CommonDir32",      u"CommonDir64",   u"Inetpub",         u"AppDataDir",
    u"AppDataAllDir",
};

// These names are written as bare SET name=value lines, so their values are escaped with
// batchBareText.
const std::array<std::u16string_view, kUnquotedBatchVariableCount> kUnquotedBatchVariables = {
    u"InstallDrive", u"BootDrive",       u"Version",         u"OldVersion", u"Portable",
    u"OldVersionMajor", u"OldVersionMinor", u"OS",          u"OSMajor",    u"OSMinor",
    u"OSName",       u"OSDescription",   u"OSServer",
};

namespace {

// The first entry with an exactly matching name wins, the comparison being case-sensitive; a
// missing name yields an empty value.
std::u16string_view valueOf(const std::vector<BatchVariable>& variables, std::u16string_view name) {
  for (const BatchVariable& variable : variables) {
    if (variable.name == name) return variable.value;
  }
  return {};
}

bool isLineBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isLineBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isLineBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool isPauseCommand(std::string_view line) {
  line = trimBlanks(line);
  // One leading "@" is allowed, so "  @ pause " counts as a PAUSE line.
  if (!line.empty() && line.front() == '@') line = trimBlanks(line.substr(1));
  // The whole remaining line must be PAUSE in any letter case; "pause > nul" is kept.
  return equalsIgnoreCase(asciiToUtf16(line), u"PAUSE");
}

}  // namespace

bool isBlankScript(std::string_view commands) {
  return commands.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::u16string batchQuotedText(std::u16string_view text) {
  std::u16string escaped;
  escaped.reserve(text.size() + 4);
  for (char16_t c : text) {
    // Inside SET "..." only "%" needs escaping: "50%" becomes "50%%".
    if (c == u'%') escaped.push_back(u'%');
    escaped.push_back(c);
  }
  return escaped;
}

std::u16string batchBareText(std::u16string_view text) {
  std::u16string escaped;
  escaped.reserve(text.size() + 4);
  for (char16_t c : text) {
    if (c == u'%') {
      escaped.push_back(u'%');
    } else if (std::u16string_view(u"^&|<>()").find(c) != std::u16string_view::npos) {
      // Example: "A&B (x)" becomes "A^&B ^(x^)", and a "%" is doubled as in the quoted form.
      escaped.push_back(u'^');
    }
    escaped.push_back(c);
  }
  return escaped;
}

namespace {

bool isAscii(std::u16string_view text) {
  for (char16_t c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::u16string batchPathText(std::u16string_view path, std::u16string_view shortForm) {
  // The long path stays when it is already ASCII, or when there is no short form or the short form
  // is not ASCII.
  if (isAscii(path) || shortForm.empty() || !isAscii(shortForm)) return std::u16string(path);
  return std::u16string(shortForm);
}

std::u16string batchVariableLines(const std::vector<BatchVariable>& variables) {
  std::u16string lines;
  for (std::u16string_view name : kQuotedBatchVariables) {
    lines.append(u"SET \"").append(name).append(u"=").append(batchQuotedText(valueOf(variables, name))).append(u"\"\r\n");
  }
  for (std::u16string_view name : kUnquotedBatchVariables) {
    lines.append(u"SET ").append(name).append(u"=").append(batchBareText(valueOf(variables, name))).append(u"\r\n");
  }
  return lines;
}

std::string withoutPauseLines(std::string_view commands) {
  std::string kept;
  size_t start = 0;
  while (start < commands.size()) {
    // A line ends at CR, LF or CR LF, and each kept line keeps its own line end unchanged.
    size_t end = commands.find_first_of("\r\n", start);
    size_t next = commands.size();
    if (end == std::string_view::npos) {
      end = commands.size();
    } else {
      next = end + 1;
      // CR LF is consumed as one line end, so it does not yield an extra empty line.
      if (commands[end] == '\r' && next < commands.size() && commands[next] == '\n') ++next;
    }
    if (!isPauseCommand(commands.substr(start, end - start))) {
      kept.append(commands.substr(start, next - start));
    }
    start = next;
  }
  return kept;
}

std::u16string withCrLfLineEnds(std::u16string_view text) {
  std::u16string normalised;
  normalised.reserve(text.size() + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r') {
      normalised.append(u"\r\n");
      // A CR LF pair stays a single CR LF, and a lone CR or lone LF also becomes CR LF.
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (c == u'\n') {
      normalised.append(u"\r\n");
    } else {
      normalised.push_back(c);
    }
  }
  // The result always ends in CR LF; even empty text becomes "\r\n".
  if (normalised.size() < 2 || normalised.compare(normalised.size() - 2, 2, u"\r\n") != 0) {
    normalised.append(u"\r\n");
  }
  return normalised;
}

BatchEncoding chooseBatchEncoding(std::u16string_view text, unsigned osMajor, unsigned osMinor) {
  bool utf8Capable = osMajor > kUtf8BatchMinOsMajor ||
                     (osMajor == kUtf8BatchMinOsMajor && osMinor >= kUtf8BatchMinOsMinor);
  if (!utf8Capable) return BatchEncoding::Cp1252;
  for (char16_t c : text) {
    // UTF-8 is chosen only on capable systems and only when some character is at or above 0x80;
    // pure ASCII text stays code page 1252.
    if (c >= 0x80) return BatchEncoding::Utf8;
  }
  return BatchEncoding::Cp1252;
}

std::string buildBatchFile(const BatchScriptInput& input) {
  std::u16string text = kBatchEchoOffLine;
  text.append(batchVariableLines(input.variables));
  // The commands are turned from code page 1252 into UTF-16 first, so a byte such as 0xE9 becomes
  // U+00E9 and can cause UTF-8 to be chosen.
  text.append(cp1252ToUtf16(input.dropPauseLines ? withoutPauseLines(input.commands) : input.commands));

  // The encoding is chosen on the text without the code-page line, and the matching line is put in
  // front before the line ends are normalised.
  if (chooseBatchEncoding(text, input.osMajor, input.osMinor) == BatchEncoding::Utf8) {
    return utf16ToUtf8(withCrLfLineEnds(kBatchUtf8CodePageLine + text));
  }
  return utf16ToCp1252(withCrLfLineEnds(kBatchCp1252CodePageLine + text));
}

}  // namespace tessaron
