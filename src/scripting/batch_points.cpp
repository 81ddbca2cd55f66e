/*
 * Maps each BatchPoint to its log name and turns a point's script into a BatchRequest. Only the
 * Pre-Installation, Post-Installation and Installation-Exit points get the command-line addition
 * appended. A request is named only when logging is asked for and the point has a log name.
 */
#include "scripting/batch_points.h"

#include <utility>

namespace tessaron {

namespace {

bool takesCommandLineAddition(BatchPoint point) {
  return point == BatchPoint::PreInstallation || point == BatchPoint::PostInstallation ||
         point == BatchPoint::InstallationExit;
}

}  // namespace

std::u16string_view batchLogName(BatchPoint point) {
  switch (point) {
    case BatchPoint::PreInstallation: return u"Pre-Installation Batch";
    case BatchPoint::Upgrade: return u"Upgrade Batch";
    case BatchPoint::Reinstall: return u"Reinstall Batch";
    case BatchPoint::PostInstallation: return u"Post-Installation Batch";
    case BatchPoint::InstallationExit:
    case BatchPoint::UninstallBatch1:
    case BatchPoint::UninstallBatch2: return {};
  }
  // Reached only for a value outside the listed enumerators, which then gets no log name.
  return {};
}

std::string withCommandLineAddition(std::string script, std::string_view addition) {
  if (addition.empty()) return script;
  // Example: "echo a" becomes "echo a\r\n" followed by the addition; a script already ending in CR
  // LF is left as it is, and an empty script becomes CR LF plus the addition.
  if (script.size() < 2 || script.compare(script.size() - 2, 2, "\r\n") != 0) script.append("\r\n");
  script.append(addition);
  return script;
}

BatchRequest batchRequestFor(BatchPoint point, std::string script, std::string_view addition,
                             bool hideFlag, bool logOutput) {
  BatchRequest request;
  request.commands = takesCommandLineAddition(point) ? withCommandLineAddition(std::move(script), addition)
                                                     : std::move(script);
  request.hidden = hideFlag;
  // The Installation-Exit and uninstall points give an empty name even with logOutput set, so
  // their runs are neither announced nor captured.
  if (logOutput) request.name = std::u16string(batchLogName(point));
  return request;
}

}  // namespace tessaron
