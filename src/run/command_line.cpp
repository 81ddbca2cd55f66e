#include "run/command_line.h"

namespace tessaron {
namespace {

bool isWhiteSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// One pair of enclosing double quotes is removed when the value both begins and ends with one.
std::u16string withoutEnclosingQuotes(std::u16string_view value) {
  if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') {
    return std::u16string(value.substr(1, value.size() - 2));
  }
  return std::u16string(value);
}

std::u16string_view withoutTrailingQuote(std::u16string_view value) {
  if (!value.empty() && value.back() == u'"') value.remove_suffix(1);
  return value;
}

// The text of /b1:"..", /b2:"..", /b3:"..": ANSI, trailing quote dropped, ` -> ", ~~ -> CR LF.
std::string batchCommands(std::u16string_view rest, AnsiEncoder ansi) {
  std::string text = ansi(rest);
  if (!text.empty() && text.back() == '"') text.pop_back();
  for (char& c : text) {
    if (c == '`') c = '"';
  }
  return replaceAll(std::move(text), "~~", "\r\n");
}

// Reads one atom and tells whether it was a single quoted section from its first character
// to its last (what programs that build a command line from an argument list produce for
// an argument with spaces).
std::u16string readAtom(std::u16string_view commandLine, size_t& pos, bool& wholeQuoted) {
  while (pos < commandLine.size() && isWhiteSpace(commandLine[pos])) ++pos;
  std::u16string atom;
  size_t start = pos;
  size_t sections = 0;
  bool closed = false;
  wholeQuoted = false;
  while (pos < commandLine.size()) {
    char16_t c = commandLine[pos];
    if (c == u'"') {
      if (pos != start) sections = 2;  // text before the quote: not wholly enclosed
      ++sections;
      closed = false;
      atom.push_back(u'"');
      ++pos;
      while (pos < commandLine.size()) {
        if (commandLine[pos] == u'"') {
          if (pos + 1 < commandLine.size() && commandLine[pos + 1] == u'"') {
            atom.push_back(u'"');
            pos += 2;
            continue;
          }
          break;
        }
        atom.push_back(commandLine[pos++]);
      }
      if (pos < commandLine.size()) {
        atom.push_back(u'"');
        ++pos;
        closed = true;
      }
    } else if (isWhiteSpace(c)) {
      break;
    } else {
      atom.push_back(c);
      ++pos;
      sections = 2;  // text outside a quoted section
    }
  }
  wholeQuoted = sections == 1 && closed;
  return atom;
}

// The switch inside an atom wholly enclosed in double quotes, such as "/u:My Product";
// empty when the atom is not one. The closing quote of such an atom follows the argument-
// list convention for backslashes: a run of 2n backslashes just before it stands for n
// ("/d:C:\My Folder\\" names the folder C:\My Folder\).
std::u16string quotedSwitch(const std::u16string& atom, bool wholeQuoted) {
  if (!wholeQuoted || atom.size() < 3 || (atom[1] != u'/' && atom[1] != u'-')) return {};
  std::u16string inner = atom.substr(1, atom.size() - 2);
  size_t backslashes = 0;
  while (backslashes < inner.size() && inner[inner.size() - 1 - backslashes] == u'\\') ++backslashes;
  if (backslashes % 2 == 0) inner.resize(inner.size() - backslashes / 2);
  return inner;
}

struct ArgumentAtom {
  std::u16string text;
  bool wholeQuoted = false;
};

std::vector<ArgumentAtom> readArguments(std::u16string_view commandLine) {
  size_t pos = 0;
  bool wholeQuoted = false;
  std::vector<ArgumentAtom> atoms;
  atoms.push_back({readAtom(commandLine, pos, wholeQuoted), wholeQuoted});  // the program path
  while (atoms.size() <= kMaxArgumentAtoms) {
    std::u16string atom = readAtom(commandLine, pos, wholeQuoted);
    if (atom.empty()) break;
    atoms.push_back({std::move(atom), wholeQuoted});
  }
  return atoms;
}

}  // namespace

std::u16string readCommandLineAtom(std::u16string_view commandLine, size_t& pos) {
  bool wholeQuoted = false;
  return readAtom(commandLine, pos, wholeQuoted);
}

std::vector<std::u16string> argumentAtoms(std::u16string_view commandLine) {
  std::vector<std::u16string> atoms;
  for (ArgumentAtom& atom : readArguments(commandLine)) atoms.push_back(std::move(atom.text));
  return atoms;
}

CommandLineResult parseCommandLine(std::u16string_view commandLine, AnsiEncoder ansi) {
  CommandLineResult result;
  RunSwitches& s = result.switches;
  std::vector<ArgumentAtom> atoms = readArguments(commandLine);
  for (size_t i = 1; i < atoms.size(); ++i) {
    std::u16string unquoted = quotedSwitch(atoms[i].text, atoms[i].wholeQuoted);
    std::u16string_view atom = unquoted.empty() ? std::u16string_view(atoms[i].text) : std::u16string_view(unquoted);
    if (atom.front() != u'/' && atom.front() != u'-') {
      result.usageReason = u"Unexpected command line parameter:\r\n" + atoms[i].text;
      return result;
    }
    std::u16string_view rest = atom.substr(1);
    if (equalsIgnoreCase(rest, u"A")) {
      s.automaticMode = true;
    } else if (startsWithIgnoreCase(rest, u"D:")) {
      s.installDirOverride = withoutEnclosingQuotes(rest.substr(2));
      s.installDirOverrideAnsi = ansi(s.installDirOverride);
    } else if (startsWithIgnoreCase(rest, u"N:")) {
      s.productNameOverride = withoutEnclosingQuotes(rest.substr(2));
    } else if (startsWithIgnoreCase(rest, u"U")) {
      s.uninstallRequested = true;
      if (rest.size() > 1 && rest[1] == u':') {
        s.uninstallProductName = withoutEnclosingQuotes(rest.substr(2));
      }
    } else if (startsWithIgnoreCase(rest, u"R:\"")) {
      s.runAfterInstall = std::u16string(withoutTrailingQuote(rest.substr(3)));
      for (char16_t& c : s.runAfterInstall) {
        if (c == u'`') c = u'"';
      }
    } else if (startsWithIgnoreCase(rest, u"B1:\"")) {
      s.extraPreBatch = batchCommands(rest.substr(4), ansi);
    } else if (startsWithIgnoreCase(rest, u"B2:\"")) {
      s.extraPostBatch = batchCommands(rest.substr(4), ansi);
    } else if (startsWithIgnoreCase(rest, u"B3:\"")) {
      s.extraExitBatch = batchCommands(rest.substr(4), ansi);
    } else if (equalsIgnoreCase(rest, u"Silent")) {
      s.automaticMode = true;
      s.silent = true;
    } else if (equalsIgnoreCase(rest, u"MIN")) {
      s.backgroundMinimized = true;
    } else {
      result.usageReason = u"Illegal command line atom:\r\n" + std::u16string(rest);
      return result;
    }
  }
  return result;
}

}  // namespace tessaron
