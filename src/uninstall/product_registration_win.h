// Writing the product registration record into the registry and finding an installed
// product by it. What the record holds is decided in uninstall/product_registration.h;
// this side writes the planned values, the product icon, the read-back check and the
// installation-folder value.
#pragma once

#include <string>

#include "uninstall/product_registration.h"
#include "uninstall/uninstall_data.h"

namespace tessaron {

struct ProductRegistrationOutcome {
  // The key was created and UninstallString read back as written.
  bool verified = false;
  // What the run's failure summary gets: one line per value that could not be written and,
  // unless verified, the notice that the uninstaller will not work.
  std::u16string failureText;
};

// Writes the record of `inputs` below HKEY_LOCAL_MACHINE in the process's default registry
// view, when the project keeps uninstall information (first option word 0x4; otherwise
// nothing is written and the outcome is verified). The product icon, when there is one, is
// written as product.ico in the uninstall folder first and recorded in `uninstallData`.
// Additional values have their path variables expanded by `expand`; one of an unknown kind
// is the corrupt-installer error 200, which ends the run before the key is touched. A
// failure never stops the installation: it is reported in the outcome.
ProductRegistrationOutcome writeProductRegistration(const ProductRegistrationInputs& inputs,
                                                    UninstallData& uninstallData, const PathExpander& expand);

// Whether `registrationName` is registered with an uninstall command (UninstallString or
// QuietUninstallString present). When the key can be opened, its InstallLocation and
// DisplayVersion (8-bit) are handed back through the pointers that are given; otherwise
// they are set empty.
bool isProductInstalled(const std::u16string& registrationName, std::u16string* installLocation = nullptr,
                        std::string* displayVersion = nullptr);

}  // namespace tessaron
