#include "scripting/batch_launch.h"

#include "core/path_text.h"
#include "core/text.h"

namespace tessaron {

std::u16string chooseCommandInterpreter(const InterpreterFacts& facts) {
  const std::u16string& comspec = facts.comspec;
  bool fullPath = (comspec.size() >= 3 && comspec[1] == u':' && comspec[2] == u'\\') ||
                  (comspec.size() >= 3 && comspec[0] == u'\\' && comspec[1] == u'\\');
  bool comspecUsable = facts.comspecExpanded && fullPath && !equalsIgnoreCase(comspec, kComspecReference);
  if (comspecUsable) return facts.comspec;
  if (facts.windows9x4) return joinPath(facts.windowsFolder, kCommandComFileName);
  return joinPath(facts.systemFolderX86, kCmdExeFileName);
}

std::u16string chooseBatchFolder(std::u16string_view installDir, bool installDirExists,
                                 std::u16string_view tempFolder) {
  if (!installDir.empty() && installDirExists) return std::u16string(installDir);
  return std::u16string(tempFolder);
}

namespace {

// The characters at which cmd.exe splits or ends an unquoted command: its delimiters
// (space, "=", ";", ","), the command separator "&", the escape "^" and the parentheses.
// "~" of a short name is left alone, so short paths stay unquoted.
bool needsQuotes(std::u16string_view path) {
  return path.find_first_of(u" &()^=;,") != std::u16string_view::npos;
}

std::u16string quotedIfNeeded(std::u16string_view path) {
  if (!needsQuotes(path)) return std::u16string(path);
  return std::u16string(u"\"").append(path).append(u"\"");
}

}  // namespace

std::u16string batchCommandLine(std::u16string_view interpreter, std::u16string_view batchPath,
                                std::u16string_view capturePath) {
  std::u16string command = quotedIfNeeded(batchPath);
  if (!capturePath.empty()) command.append(u" > ").append(quotedIfNeeded(capturePath));
  // cmd /c drops the first and the last quote of what follows it, so quoted paths get an
  // outer pair that it can drop.
  if (needsQuotes(batchPath) || needsQuotes(capturePath)) command = u"\"" + command + u"\"";
  return std::u16string(u"\"").append(interpreter).append(u"\" /c ").append(command);
}

std::u16string batchRunningLine(std::u16string_view name) {
  return std::u16string(u"\r\nRunning ").append(name).append(u"...\r\n");
}

std::u16string missingInterpreterLine(std::u16string_view interpreter) {
  return std::u16string(u"The CLI ").append(interpreter).append(u" does not exist!\r\n");
}

std::u16string captureFailedLine(std::u16string_view errorName) {
  return std::u16string(u"Failed to create batch output capture file.  ").append(errorName).append(u"\r\n");
}

std::u16string batchFileNotWrittenMessage(std::u16string_view batchPath, std::u16string_view errorText) {
  return std::u16string(u"Unable to create batch file \"")
      .append(batchPath)
      .append(u"\".\r\n\r\n")
      .append(errorText);
}

std::u16string batchNotLaunchedMessage(std::u16string_view batchPath, std::u16string_view errorText,
                                       std::u16string_view commandLine) {
  return std::u16string(u"Unable to launch batch file \"")
      .append(batchPath)
      .append(u"\".\r\n")
      .append(errorText)
      .append(u"\r\nCommand line: ")
      .append(commandLine);
}

std::string capturedOutputForLog(std::string_view output) {
  // Line ends count as white space here: cmd.exe ends its output with one, and the log
  // adds the empty line itself.
  constexpr std::string_view kWhiteSpace = " \t\r\n";
  size_t first = output.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  size_t last = output.find_last_not_of(kWhiteSpace);
  return std::string(output.substr(first, last - first + 1)).append("\r\n\r\n");
}

}  // namespace tessaron
