// The places of a run where the product's scripts run, and how each point turns the
// project's script, the command-line addition and its two flags into one batch request.
#pragma once

#include <string>
#include <string_view>

namespace tessaron {

enum class BatchPoint {
  PreInstallation,   // then the /b1 text
  Upgrade,
  Reinstall,
  PostInstallation,  // then the /b2 text
  InstallationExit,  // then the /b3 text
  UninstallBatch1,
  UninstallBatch2,
};

// One request for RunBatch.
struct BatchRequest {
  std::string commands;  // code page 1252
  bool hidden = false;
  std::u16string name;  // empty: not announced in the log, output not captured
};

// The name a point is logged under ("Pre-Installation Batch"); empty for the points that
// never log (the Installation-Exit point and the uninstall batches).
std::u16string_view batchLogName(BatchPoint point);

// The project's script with a command-line addition after it: the script first gets a
// final CR LF when it lacks one, so the addition starts on a line of its own. An empty
// addition leaves the script as it is.
std::string withCommandLineAddition(std::string script, std::string_view addition);

// The request of one point. `addition` is the /b1, /b2 or /b3 text of the points that take
// one (ignored elsewhere); `logOutput` names the request when the point can log at all.
BatchRequest batchRequestFor(BatchPoint point, std::string script, std::string_view addition,
                             bool hideFlag, bool logOutput);

}  // namespace tessaron
