/*
 * Turns the run's result and its settings into a ClosingPlan, and builds the closing texts by
 * plain concatenation.
 */
#include "uninstall/uninstall_closing.h"

namespace tessaron {

ClosingPlan planClosing(bool failed, bool silent, const UninstallSettings& settings, bool hasRunAfterProgram) {
  ClosingPlan plan;
  // A failed run never restarts and never starts the /r program; it only gets the failure box, and
  // not even that when silent.
  if (failed) {
    plan.failureBox = !silent;
    return plan;
  }
  plan.completionMessage = !silent && (settings.productFlags2 & kUninstallCompletionMessage);
  // A silent run restarts at once instead of asking.
  if (settings.has(kUninstallRebootAfter)) plan.reboot = silent ? RebootChoice::Now : RebootChoice::Ask;
  plan.runAfterwards = hasRunAfterProgram;
  return plan;
}

std::u16string failureBoxText(std::u16string_view introduction, std::u16string_view failures) {
  return std::u16string(introduction) + std::u16string(failures);
}

std::u16string undeletedFileText(std::u16string_view cannotDelete, std::u16string_view path) {
  return std::u16string(cannotDelete) + u" " + std::u16string(path) + u"\r\n";
}

std::u16string removalQuestionText(std::u16string_view before, std::u16string_view name, std::u16string_view after) {
  // The blank lines set the name apart as its own paragraph between the two texts.
  return std::u16string(before) + u"\r\n\r\n" + std::u16string(name) + u"\r\n\r\n" + std::u16string(after);
}

}  // namespace tessaron
