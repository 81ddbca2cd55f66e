// The product the wizard tests install: two languages whose every message names its
// number and language ("en 82", "de 82"), so a page's texts can be checked against the
// table of the language that was chosen.
#pragma once

#include <string>
#include <vector>

#include "format/install_project.h"
#include "format/installer_writer.h"

namespace tessaron::testing {

constexpr size_t kEnglish = 0;
constexpr size_t kGerman = 1;

// Message `number` of the wizard product in `language`.
std::u16string wizardMessage(int number, size_t language);

// Installs into `folder` with the folder and Start-menu pages, a licence and a readme,
// and a greeting with a link; every page in style `style` (0 to 3).
InstallProject wizardProject(const std::u16string& name, const std::u16string& folder, int style);

// Three small files in two folders.
std::vector<InstallerFile> wizardFiles();

// Writes the installer into a scratch folder of its own; its path.
std::u16string writeWizardInstaller(const std::u16string& scratch, const InstallProject& project);

}  // namespace tessaron::testing
