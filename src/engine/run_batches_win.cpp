/*
 * Runs the product's batch scripts at their points of an installation. optionsOf maps a point to
 * the project's script, the session's extra commands, and whether the console window is hidden and
 * the output logged. runBatchPoint turns these into a request and runs it with a context built
 * from the run's current paths. runBatchesBeforeFiles sets the order of the points that run before
 * the files.
 */
#include "engine/run_batches_win.h"

#include "core/text.h"
#include "engine/install_run.h"
#include "format/option_bits.h"
#include "log/install_log_win.h"
#include "platform/file_system_win.h"
#include "platform/os_info_win.h"
#include "scripting/batch_run_win.h"
#include "scripting/path_variables_win.h"
#include "run/session.h"
#include "run/setup_archive_win.h"

namespace tessaron {
namespace {

// Which option bit hides a point's console window and which one puts its output in the log.
struct PointOptions {
  const std::u16string* script;
  const std::string* addition;
  bool hidden;
  bool logged;
};

constexpr uint32_t kFirstHidePreInstallBatch = 0x800000;
constexpr uint32_t kSecondHideUpgradeBatch = 0x10000000;
constexpr uint32_t kSecondHideReinstallBatch = 0x20000000;
constexpr uint32_t kFlags2LogPreInstallBatch = 0x40;
constexpr uint32_t kFlags2LogUpgradeBatch = 0x100;
constexpr uint32_t kFlags2LogReinstallBatch = 0x200;
constexpr uint32_t kFlags2ReinstallBatchOnlyOnReinstall = 0x1;

PointOptions optionsOf(BatchPoint point) {
  const InstallProject& p = currentProject();
  const RunSwitches& s = currentSession().switches;
  // Points without extra commands point at this empty string, so every returned pointer can be
  // dereferenced by the caller.
  static const std::string none;
  uint32_t first = p.firstOptionWord(), second = p.secondOptionWord(), flags2 = p.productFlags2;
  switch (point) {
    case BatchPoint::PreInstallation:
      return {&p.preInstallBatch, &s.extraPreBatch, (first & kFirstHidePreInstallBatch) != 0,
              (flags2 & kFlags2LogPreInstallBatch) != 0};
    case BatchPoint::Upgrade:
      // Upgrade and Reinstall take their hide bits from the second option word; the other points
      // take theirs from the first.
      return {&p.upgradeBatch, &none, (second & kSecondHideUpgradeBatch) != 0, (flags2 & kFlags2LogUpgradeBatch) != 0};
    case BatchPoint::Reinstall:
      return {&p.reinstallBatch, &none, (second & kSecondHideReinstallBatch) != 0,
              (flags2 & kFlags2LogReinstallBatch) != 0};
    case BatchPoint::PostInstallation:
      return {&p.postInstallBatch, &s.extraPostBatch, (first & kFirstHidePostInstallBatch) != 0,
              (flags2 & kFlags2PostBatchLabel) != 0};
    case BatchPoint::InstallationExit:
      // The exit batch has no log bit, and the two uninstall batches are never hidden or logged.
      return {&p.installExitBatch, &s.extraExitBatch, (first & kFirstHideInstallExitBatch) != 0, false};
    case BatchPoint::UninstallBatch1:
      return {&p.uninstallBatch1, &none, false, false};
    case BatchPoint::UninstallBatch2:
      return {&p.uninstallBatch2, &none, false, false};
  }
  // Reached only for a value outside the enumeration; it gives the pre-installation script with no
  // extras, not hidden and not logged.
  return {&p.preInstallBatch, &none, false, false};
}

// Built on each call, so variables such as the installation folder reflect the run at that moment.
BatchRunContext batchContext() {
  const OsVersionRecord& os = OperatingSystemInfo::get();
  const RunSwitches& s = currentSession().switches;
  BatchRunContext context;
  context.silentSwitch = s.silent;
  context.showsUserInterface = !s.silent;
  context.osPlatformId = os.platformId;
  context.osMajor = os.majorVersion;
  context.osMinor = os.minorVersion;
  context.installDir = currentRun().paths.installDir;
  context.tempFolder = temporaryFolder();
  for (auto& [name, value] : PathVariables(currentRun().paths).allValues()) {
    context.variables.push_back(BatchVariable{name, value});
  }
  context.log = batchLogFor(installLog());
  return context;
}

}  // namespace

void runBatchPoint(BatchPoint point) {
  PointOptions options = optionsOf(point);
  // A point runs when either its script or its extra commands are present.
  if (options.script->empty() && options.addition->empty()) return;
  BatchRequest request =
      batchRequestFor(point, utf16ToCp1252(*options.script), *options.addition, options.hidden, options.logged);
  RunBatch(request.commands, request.hidden, request.name, batchContext());
}

void runBatchesBeforeFiles() {
  const InstallRun& run = currentRun();
  runBatchPoint(BatchPoint::PreInstallation);
  if (run.isUpgrade()) runBatchPoint(BatchPoint::Upgrade);
  // With the flag off, the Reinstall batch runs over any existing installation, even during an
  // upgrade, so an upgrade may run both the Upgrade and the Reinstall batches.
  if (run.existingInstallation &&
      (run.isReinstall() || !(currentProject().productFlags2 & kFlags2ReinstallBatchOnlyOnReinstall))) {
    runBatchPoint(BatchPoint::Reinstall);
  }
}

}  // namespace tessaron
