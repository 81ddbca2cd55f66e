/*
 * Keeps the fixed word-to-value tables as function-local statics, built once on first use, and
 * maps stored values back to words by a linear search of the same tables, so reading and listing
 * share one spelling.
 */
#include "entry_names.h"

namespace tessaron::builder {

const NamedValues<DestinationKind>& kindNames() {
  using Kind = DestinationKind;
  static const NamedValues<Kind> kNames = {
      {"install-folder", Kind::InstallFolder},
      {"shared", Kind::SharedFolder},
      {"font", Kind::FontsFolder},
      {"startup", Kind::InstallFolderStartup},
      {"system", Kind::SystemFolder},
      {"com-server", Kind::SystemComServer},
      {"type-library", Kind::SystemTypeLibrary},
      {"versioned", Kind::InstallFolderVersioned},
      {"driver", Kind::DriverPackage},
      {"msi", Kind::MsiPackage},
      {"control-panel-applet", Kind::ControlPanelApplet},
  };
  return kNames;
}

const NamedValues<uint32_t>& overwriteModeNames() {
  static const NamedValues<uint32_t> kNames = {
      {"always", 0}, {"never", 1}, {"if-exists", 2}, {"if-missing", 3}, {"if-newer", 4}};
  return kNames;
}

// These are the Windows file attribute bits, the values of FILE_ATTRIBUTE_READONLY, _HIDDEN,
// _SYSTEM, _ARCHIVE, _TEMPORARY and _OFFLINE.
const NamedValues<uint32_t>& attributeNames() {
  static const NamedValues<uint32_t> kNames = {{"read-only", 0x1},   {"hidden", 0x2},
                                               {"system", 0x4},      {"archive", 0x20},
                                               {"temporary", 0x100}, {"offline", 0x1000}};
  return kNames;
}

std::string kindName(uint32_t kind) {
  for (const auto& [name, value] : kindNames()) {
    // The first name whose value matches is returned, so when two names share a value the earlier
    // one is shown.
    if (static_cast<uint32_t>(value) == kind) return name;
  }
  return "kind " + std::to_string(kind);
}

std::string overwriteModeName(uint32_t mode) {
  for (const auto& [name, value] : overwriteModeNames()) {
    if (value == mode) return name;
  }
  // Values without a word come back as the number, e.g. mode 5 gives "mode 5", so a listing still
  // shows something.
  return "mode " + std::to_string(mode);
}

}  // namespace tessaron::builder
