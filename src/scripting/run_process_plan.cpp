/*
 * Turns RunProcess flag bits into a launch plan and holds its pure decisions: finding the
 * program's folder in a command line, picking the working directory and building the failure text.
 * Nothing here touches the system, so whether a folder exists is passed in by the caller.
 */
#include "scripting/run_process_plan.h"

namespace tessaron {

ProcessLaunchPlan planProcessLaunch(uint32_t flags) {
  ProcessLaunchPlan plan;
  // Example: flags 0x060 (maximised and minimised) give Maximized; flags with none of the three
  // keep ProgramsChoice.
  if (flags & kRunMaximized) {
    plan.window = RunWindow::Maximized;
  } else if (flags & kRunMinimized) {
    plan.window = RunWindow::Minimized;
  } else if (flags & kRunHidden) {
    plan.window = RunWindow::Hidden;
  }
  if (flags & kRunHighPriority) {
    plan.priority = RunPriority::High;
  } else if (flags & kRunIdlePriority) {
    plan.priority = RunPriority::Idle;
  }
  plan.newConsole = (flags & kRunNewConsole) != 0;
  plan.inheritHandles = (flags & kRunInheritHandles) != 0;
  plan.wait = (flags & kRunWait) != 0;
  plan.pumpMessages = (flags & kRunPumpMessages) != 0;
  plan.boxOnFailure = (flags & kRunBoxOnFailure) != 0;
  plan.programFolderAsDefault = (flags & kRunInProgramFolder) != 0;
  return plan;
}

std::u16string programFolderOf(std::u16string_view commandLine) {
  size_t start = commandLine.find_first_not_of(u" \t");
  if (start == std::u16string_view::npos) return {};
  std::u16string program;
  bool quoted = false;
  // Quotes only toggle whether a blank ends the atom, and they are dropped; a quoted C:\Program
  // Files\a.exe followed by /x yields C:\Program Files\a.exe.
  for (size_t i = start; i < commandLine.size(); ++i) {
    char16_t c = commandLine[i];
    if (c == u'"') {
      quoted = !quoted;
    } else if (!quoted && (c == u' ' || c == u'\t')) {
      break;
    } else {
      program.push_back(c);
    }
  }
  size_t slash = program.rfind(u'\\');
  if (slash == std::u16string::npos) return {};
  bool afterDriveColon = slash > 0 && program[slash - 1] == u':';
  // C:\a.exe keeps its backslash and gives C:\, while C:\Tools\a.exe gives C:\Tools.
  program.resize(afterDriveColon ? slash + 1 : slash);
  return program;
}

std::u16string chooseWorkingDirectory(std::u16string_view requested, bool programFolderAsDefault,
                                      std::u16string_view programFolder, bool programFolderExists) {
  // A requested directory is returned even when it does not exist.
  if (!requested.empty()) return std::u16string(requested);
  if (programFolderAsDefault && !programFolder.empty() && programFolderExists) {
    return std::u16string(programFolder);
  }
  return {};
}

std::u16string processStartFailedMessage(std::u16string_view commandLine, std::u16string_view errorText) {
  return std::u16string(u"Unable to create process:\r\n").append(commandLine).append(u"\r\n\r\n").append(errorText);
}

}  // namespace tessaron
