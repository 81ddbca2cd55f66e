// The sections about what the user sees: the background window, the wizard's pages and the
// summary page.
#include <climits>

#include "project_reading.h"

namespace tessaron::builder {

// ---- [appearance]

void readAppearanceSection(ProjectReading& reading, TableReader& table, ProjectDefinition& definition) {
  // Every key is optional. An absent key leaves the project's earlier value in place, except
  // bottom-color, which then copies the top color.
  InstallProject& project = definition.project;
  if (auto v = table.text("taskbar-text")) project.taskbarText = wideText(*v);
  if (auto v = table.text("uninstaller-text")) project.uninstallerText = wideText(*v);
  if (auto v = table.number("title-size", 0, 1000)) project.titleSize = *v;
  if (auto v = table.colour("title-color")) project.titleColor = *v;
  if (auto v = table.flag("title-shadow")) project.titleShadow = *v ? 1 : 0;
  if (auto v = table.integer("title-position", 0, 255)) project.titlePosition = static_cast<uint8_t>(*v);
  if (auto v = table.text("title-font")) project.titleFont = cp1252Text(table, "title-font", *v);
  if (auto v = table.colour("top-color")) project.topColor = *v;
  // Without bottom-color, the bottom color takes the top-color given here, or the project's
  // earlier top color when top-color is absent too.
  if (auto v = table.colour("bottom-color")) project.bottomColor = *v;
  else project.bottomColor = project.topColor;
  if (auto v = table.colour("header-text-color")) project.extra.headerTextColor = *v;
  if (auto v = table.text("picture")) {
    project.backgroundBitmap = reading.fileBytes(table, "picture", *v);
    const Bytes& bitmap = project.backgroundBitmap;
    // A Windows bitmap file begins with "BM" inside a 14-byte file header, so a file that is
    // shorter or starts with other bytes is refused.
    if (bitmap.size() < 14 || bitmap[0] != 'B' || bitmap[1] != 'M') {
      table.fail("picture", "is not a Windows bitmap (.bmp) file");
    }
  }
  if (auto v = table.integer("picture-size", 0, 100)) project.bitmapSize = static_cast<int32_t>(*v);
  if (auto v = table.integer("picture-stretch", 0, 3)) project.stretchMode = static_cast<int32_t>(*v);
  if (auto v = table.integer("picture-transparent-index", -1, 255)) {
    project.bitmapTpi = static_cast<int32_t>(*v);
  }
  // The check runs after both keys are read, so picture-size without a picture fails whatever
  // order the keys have in the file; a size of 0 needs no picture.
  if (project.backgroundBitmap.empty() && project.bitmapSize > 0) {
    table.fail("picture-size", "needs a picture");
  }
  if (auto v = table.text("copyright-text")) {
    project.copyrightText = wideText(*v);
    project.copyrightPos = 1;
  }
  if (auto v = table.integer("copyright-position", 1, 255)) project.copyrightPos = static_cast<uint8_t>(*v);
  if (auto v = table.colour("copyright-color")) project.copyrightColor = *v;
  if (auto v = table.number("copyright-size", 0, 1000)) project.copyrightSize = *v;
  if (auto v = table.text("copyright-font")) project.copyrightFont = wideText(*v);
  if (project.copyrightPos != 0 && project.copyrightText.empty()) {
    table.fail("copyright-position", "needs a copyright-text");
  }
  if (auto v = table.text("start-sound")) {
    project.startSound = reading.fileBytes(table, "start-sound", *v);
    const Bytes& sound = project.startSound;
    // A WAV file is a RIFF container, with "RIFF" in bytes 0 to 3, the chunk size after it, and
    // "WAVE" in bytes 8 to 11; at least 12 bytes are needed for both slices to be readable.
    if (sound.size() < 12 || std::string(sound.begin(), sound.begin() + 4) != "RIFF" ||
        std::string(sound.begin() + 8, sound.begin() + 12) != "WAVE") {
      table.fail("start-sound", "is not a WAV file");
    }
  }
  if (const toml::array* font = table.array("dialog-font")) {
    // The size is checked before the loop, so once this check passes, each of the four get calls
    // finds an element.
    if (font->size() != 4) table.fail("dialog-font", "expected four numbers 0 to 255");
    for (size_t i = 0; i < 4; ++i) {
      const toml::node& part = *font->get(i);
      if (!part.is_integer() || part.as_integer()->get() < 0 || part.as_integer()->get() > 255) {
        table.fail("dialog-font", "expected four numbers 0 to 255");
      }
      project.dialogFontInfo[i] = static_cast<uint8_t>(part.as_integer()->get());
    }
  }
}

// ---- [wizard]

void readWizardSection(TableReader& table, ProjectDefinition& definition) {
  InstallProject& project = definition.project;
  ExtraSettings& extra = project.extra;
  // Multi-line TOML text has bare LF line ends, and these texts are shown by the installer's
  // dialogs, so they are given CR LF first.
  if (auto v = table.text("text")) project.wizardDialogText = wideText(withCrLf(*v));
  if (auto v = table.text("link-text")) project.linkText = cp1252Text(table, "link-text", *v);
  if (auto v = table.text("final-page-text")) {
    project.finalPageText = cp1252Text(table, "final-page-text", withCrLf(*v));
  }
  if (const toml::array* raw = table.array("ui-options")) {
    // The array must have exactly as many entries as uiOptions holds, and each entry must fit in
    // int32_t; otherwise the whole key fails.
    if (raw->size() != project.uiOptions.size()) table.fail("ui-options", "expected ten integers");
    for (size_t i = 0; i < project.uiOptions.size(); ++i) {
      const toml::node& value = *raw->get(i);
      if (!value.is_integer() || value.as_integer()->get() < INT32_MIN ||
          value.as_integer()->get() > INT32_MAX) {
        table.fail("ui-options", "expected ten integers");
      }
      project.uiOptions[i] = static_cast<int32_t>(value.as_integer()->get());
    }
  }
  // Page styles: 0 plain, 1 picture strip, 2 header band, 3 picture strip on white.
  const std::pair<const char*, size_t> kStyles[] = {{"greeting-style", 2},
                                                    {"language-page-style", 3},
                                                    {"licence-page-style", 4},
                                                    {"readme-page-style", 5}};
  // These keys are read after ui-options, so a page style key overrides the array entry at its
  // index: greeting-style = 1 sets uiOptions[2] to 1 whatever ui-options held there.
  for (const auto& [key, index] : kStyles) {
    if (auto v = table.integer(key, 0, 3)) project.uiOptions[index] = static_cast<int32_t>(*v);
  }
  if (auto v = table.flag("show-disk-space")) extra.showDiskSpace = *v;
  if (auto v = table.flag("read-licence-to-end")) extra.readLicenceToEnd = *v;
  if (auto v = table.flag("button-images")) extra.buttonImages = *v;
  if (auto v = table.flag("show-progress")) extra.showProgressDialog = *v;
  if (auto v = table.flag("allow-cancel")) extra.cancelAllowed = *v;
  // The choice sets two flags: "summary" (0) clears both, "message-box" (1) sets only
  // plainFinalMessage, and "none" (2) sets only suppressFinalMessage.
  if (auto v = table.choice<int>("final-message", {{"summary", 0}, {"message-box", 1}, {"none", 2}})) {
    extra.plainFinalMessage = *v == 1;
    extra.suppressFinalMessage = *v == 2;
  }
}

// ---- [finish]

void readFinishSection(TableReader& table, ProjectDefinition& definition) {
  // Each exit action is a text plus a checked flag, and the two are read separately, so a flag
  // given without its text is still stored.
  ExtraSettings& extra = definition.project.extra;
  if (auto v = table.text("program")) extra.programOnExit = wideText(*v);
  if (auto v = table.flag("program-checked")) extra.startProgramChecked = *v;
  if (auto v = table.text("document")) extra.documentOnExit = wideText(*v);
  if (auto v = table.flag("document-checked")) extra.openDocumentChecked = *v;
  if (auto v = table.text("second-document")) extra.secondDocumentOnExit = wideText(*v);
  if (auto v = table.flag("second-document-checked")) extra.openSecondDocumentChecked = *v;
  if (auto v = table.text("launch")) extra.launchOnExitCommand = wideText(*v);
}

}  // namespace tessaron::builder
