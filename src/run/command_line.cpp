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

}  // namespace

std::u16string readCommandLineAtom(std::u16string_view commandLine, size_t& pos) {
  while (pos < commandLine.size() && isWhiteSpace(commandLine[pos])) ++pos;
  std::u16string atom;
  while (pos < commandLine.size()) {
    char16_t c = commandLine[pos];
    if (c == u'"') {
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
      }
    } else if (isWhiteSpace(c)) {
      break;
    } else {
      atom.push_back(c);
      ++pos;
    }
  }
  return atom;
}

std::vector<std::u16string> argumentAtoms(std::u16string_view commandLine) {
  size_t pos = 0;
  std::vector<std::u16string> atoms;
  atoms.push_back(readCommandLineAtom(commandLine, pos));  // the program path
  while (atoms.size() <= kMaxArgumentAtoms) {
    std::u16string atom = readCommandLineAtom(commandLine, pos);
    if (atom.empty()) break;
    atoms.push_back(std::move(atom));
  }
  return atoms;
}

CommandLineResult parseCommandLine(std::u16string_view commandLine, AnsiEncoder ansi) {
  CommandLineResult result;
  RunSwitches& s = result.switches;
  std::vector<std::u16string> atoms = argumentAtoms(commandLine);
  for (size_t i = 1; i < atoms.size(); ++i) {
    std::u16string_view atom = atoms[i];
    if (atom.front() != u'/' && atom.front() != u'-') {
      result.usageReason = u"Unexpected command line parameter:\r\n" + atoms[i];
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
