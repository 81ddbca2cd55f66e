// The installation's pages as the wizard's dialogs: the InstallerPages the sequence asks
// for, each page in the style the product chose for it. A silent run shows none of them.
#pragma once

#include "engine/installer_pages.h"

namespace tessaron {

class WizardPages : public InstallerPages {
 public:
  PageResult chooseLanguage(size_t& languageIndex) override;
  PageResult greeting() override;
  PageResult password(const std::u16string& password) override;
  PageResult licence(const std::string& text) override;
  PageResult readme(const std::string& text) override;
  PageResult mustUninstall() override;
  PageResult installFolder(std::u16string& folder) override;
  PageResult startMenuFolder(std::u16string& folder) override;
  void summary(const SummaryChoices& offered, SummaryChoices& choices) override;
};

// Registers the wizard's pages with the installation sequence and has the run's message
// boxes translated. Call once the product's installer data has been read.
void useWizardPages();

}  // namespace tessaron
