// The installer data of the own executable: read and checked once at start (header,
// settings, engine image), kept for the run, and its payload read when installation
// begins. Every damaged item ends the run here with its numbered corrupt-installer code;
// the portable reader (format/installer_reader.h) does all the deciding.
#pragma once

#include <optional>

#include "format/engine_image.h"
#include "format/install_project.h"
#include "format/installer_reader.h"

namespace tessaron {

// Opens the own executable ("Error code 1" when it cannot), reads its installer data and
// the project, applies the run's switches to it (silent forcing, run mode, /n:), installs
// the product's messages in the initially selected language, and cuts the engine image.
// Returns false when the executable carries no installer data. Never returns after a
// failure: the run ends with the fatal message.
bool openSetupArchive();

// The project with its run defaults applied; valid after openSetupArchive().
const InstallProject& currentProject();
// The selected language, an index into currentProject().languages.
size_t currentLanguage();
// Makes `language` the run's language: localizedMessage answers in it from now on.
void selectLanguage(size_t language);
// The data block's header (file count and sizes among it).
const SetupArchiveHeader& currentArchiveHeader();
// The bare engine image for the uninstaller.
const EngineImage& currentEngineImage();

// Checks the payload as a whole (length, checksum); call once when installation begins.
void preparePayload();
// The next file item's fields; false after the last (once the payload has been checked
// to hold nothing more). Its content follows through readNextFileContent; a content not
// read is checked and skipped by the next call.
bool beginNextFile(FileEntry& entry);
// The size of the begun item's content.
int32_t nextFileContentSize();
// The begun item's content to `sink` in pieces; its checksum is checked after the last
// piece, and a mismatch ends the run with the corrupt-installer message.
void readNextFileContent(const ContentSink& sink);

}  // namespace tessaron
