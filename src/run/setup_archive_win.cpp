/*
 * Opens the installer's own executable as its archive, reads the project, applies the command-line
 * overrides and installs the product's messages. It then serves the payload's files through the
 * same reader. openSetupArchive must run first, because it fills the process-wide state that every
 * other function here reads, including the reader they dereference. Reader failures of the three
 * known kinds become fatal messages through guarded.
 */
#include "run/setup_archive_win.h"

#include <windows.h>

#include <memory>
#include <string_view>

#include "core/fatal.h"
#include "core/text.h"
#include "format/project_defaults.h"
#include "platform/file_byte_source_win.h"
#include "platform/os_info_win.h"
#include "platform/win_text_win.h"
#include "run/fatal_reporting_win.h"
#include "run/localized_message.h"
#include "run/session.h"
#include "run/startup_texts.h"

namespace tessaron {
namespace {

// The version the engine opens the archive with must equal the one its builder writes, so a
// mismatch stops the build rather than a run.
static_assert(std::string_view(kEngineVersion) == std::string_view(kArchiveEngineVersion),
              "the engine checks the version its builder writes");

// The reader is built over both the file on disk and the loaded module and lives as long as the
// state; language indexes project.languages.
struct SetupArchiveState {
  FileByteSource ownFile;
  std::unique_ptr<MemoryByteSource> ownImage;
  std::unique_ptr<InstallerReader> reader;
  InstallProject project;
  size_t language = 0;
  EngineImage engineImage;
};

SetupArchiveState& state() {
  static SetupArchiveState instance;
  return instance;
}

// The own module as the loader mapped it, from its base to SizeOfImage.
std::unique_ptr<MemoryByteSource> mappedOwnImage() {
  auto* base = reinterpret_cast<const uint8_t*>(GetModuleHandleW(nullptr));
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  // e_lfanew is the offset of the NT headers, and SizeOfImage is the size of the whole module as
  // mapped.
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  return std::make_unique<MemoryByteSource>(base, nt->OptionalHeader.SizeOfImage);
}

// Runs a step of the reader; its failures end the run with their fatal message.
template <typename Step>
auto guarded(Step&& step) -> decltype(step()) {
  // A CorruptInstaller goes to reportCorruptInstaller, which does not return; the other two go to
  // fatalMessage. Exceptions of any other type pass to the caller.
  try {
    return step();
  } catch (const CorruptInstaller& corrupt) {
    reportCorruptInstaller(corrupt.code());
  } catch (const EngineVersionMismatch& mismatch) {
    fatalMessage(versionMismatchText(cp1252ToUtf16(mismatch.found())));
  } catch (const ArchiveReadFailed& failed) {
    fatalMessage(archiveReadFailedText(failed.size(), failed.position()));
  }
}

void installProductMessages(const SetupArchiveState& s) {
  PlaceholderValues placeholders;
  placeholders.product = s.project.displayName;
  placeholders.description = s.project.productDescription;
  placeholders.os = ansiToUtf16(OperatingSystemInfo::describe(0));
  // The lambda keeps a pointer into the static state and a copy of the language index, so a change
  // of language needs a new source, which selectLanguage installs.
  const MessageTable* messages = &s.project.messages;
  const size_t language = s.language;
  setMessageSource([messages, language](int number) { return messages->text(number, language); },
                   std::move(placeholders));
}

}  // namespace

bool openSetupArchive() {
  SetupArchiveState& s = state();
  std::u16string path = ownModulePath();
  // An own file that cannot be opened is fatal, shown with the system's error number and text.
  if (!s.ownFile.open(path)) {
    DWORD error = GetLastError();
    fatalMessage(cannotOpenSelfText(path, error, systemErrorText(error)));
  }
  s.ownImage = mappedOwnImage();
  s.reader = std::make_unique<InstallerReader>(s.ownFile, s.ownImage.get());
  // If open's result tests false, the function returns before the project is read, so the project
  // stays default-constructed.
  if (!guarded([&] { return s.reader->open(kEngineVersion); })) return false;

  RunSwitches& switches = currentSession().switches;
  s.project = s.reader->project();
  // The product-name override and the silent switch go over the project's values. The run mode
  // then decides automatic mode from the project's byte together with the switches.
  applyProjectDefaults(s.project, switches.productNameOverride, switches.silent);
  switches.automaticMode = automaticModeAfterRunMode(s.project.runMode, switches.automaticMode, switches.silent);
  s.language = initialLanguageIndex(s.project.languages);
  // The messages are installed only after the language is chosen, since the lookup holds its
  // index.
  installProductMessages(s);

  // The engine image is cut last, and a failure here is fatal in the same way as one in open.
  s.engineImage = guarded([&] { return s.reader->cutEngineImage(); });
  return true;
}

const InstallProject& currentProject() { return state().project; }
size_t currentLanguage() { return state().language; }
const EngineImage& currentEngineImage() { return state().engineImage; }
// This is valid only once openSetupArchive has created the reader.
const SetupArchiveHeader& currentArchiveHeader() { return state().reader->header(); }

void selectLanguage(size_t language) {
  SetupArchiveState& s = state();
  // An index outside the project's languages is ignored, which keeps the current language and
  // messages.
  if (language >= s.project.languages.size()) return;
  s.language = language;
  installProductMessages(s);
}

void preparePayload() {
  guarded([] { state().reader->preparePayload(); });
}

bool beginNextFile(FileEntry& entry) {
  return guarded([&] { return state().reader->beginFile(entry); });
}

// Unlike the other reader calls, this one is not wrapped in guarded.
int32_t nextFileContentSize() { return state().reader->fileContentSize(); }

void readNextFileContent(const ContentSink& sink) {
  guarded([&] { state().reader->readFileContent(sink); });
}

}  // namespace tessaron
