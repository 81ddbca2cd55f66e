/*
 * Turns each file declaration into InstallerFile records. The source pattern is expanded against
 * the project folder, and every match gets a copy of the declared entry with its own stored name,
 * its content reader and, optionally, a time and version taken from the file on disk. Every
 * failure is reported against the declaration's ".source" key, and the first bad match stops the
 * whole gathering.
 */
#include "file_plan.h"

#include "core/text.h"
#include "format/data_block.h"
#include "host_file_source.h"
#include "pe_version.h"
#include "project_reading.h"
#include "source_glob.h"
#include "source_time.h"

namespace tessaron::builder {
namespace fs = std::filesystem;

namespace {

// Kinds whose files go straight into a system folder that the installer does not create
// sub-folders in.
bool placedWithoutFolders(const FileEntry& entry) {
  // Any explicit destination exempts the entry, so only entries that rely on their kind's folder
  // are checked.
  if (!entry.destination.empty()) return false;
  // Files bound for the uninstall data folder are held to the same rule whatever their kind.
  if (entry.flags & kFileToUninstallDataFolder) return true;
  auto kind = static_cast<DestinationKind>(entry.destinationKind);
  return kind == DestinationKind::FontsFolder || kind == DestinationKind::SystemFolder ||
         kind == DestinationKind::SystemComServer || kind == DestinationKind::SystemTypeLibrary;
}

// A destination that names one file: a new name, or a path that does not end in "\".
bool namesOneFile(const std::u16string& destination) {
  // For example, "readme.txt" names one file and "docs\" names a folder, while an empty
  // destination names neither.
  return !destination.empty() && destination.back() != u'\\';
}

}  // namespace

std::string storedFileName(std::string_view relativeName) {
  return toMarkedText(replaceAll(utf8ToUtf16(relativeName), u"/", u"\\"));
}

Result<std::vector<InstallerFile>> gatherFiles(const ProjectDefinition& definition) {
  std::vector<InstallerFile> files;
  for (const FileDeclaration& declaration : definition.files) {
    auto fail = [&](const std::string& message) {
      return failure(formatProjectError(definition.fileName, declaration.sourceLocation,
                                        declaration.keyPath + ".source", message));
    };
    Result<std::vector<SourceMatch>> matches = expandSource(definition.folder, declaration.source, declaration.excludes);
    if (!matches) return fail(matches.reason());
    // This runs before any match is read, so a single-file destination with two matches fails
    // without opening either.
    if (matches->size() > 1 && namesOneFile(declaration.entry.destination)) {
      return fail("matches " + std::to_string(matches->size()) +
                  " files, but the destination names a single file; end it with \"\\\" to name a folder");
    }
    for (const SourceMatch& match : *matches) {
      InstallerFile file;
      FileEntry& entry = file.entry;
      entry = declaration.entry;
      entry.name = storedFileName(match.relativeName);
      // The check uses the relative name, which still has forward slashes at this point.
      if (placedWithoutFolders(entry) && match.relativeName.find('/') != std::string::npos) {
        return fail("\"" + match.relativeName +
                    "\" lies in a sub-folder, but files of this kind go straight into their folder");
      }
      std::optional<FileContent> content = FileContent::fromPath(match.path.string());
      if (!content) return fail("cannot read " + match.path.string());
      if (content->size > static_cast<uint64_t>(kMaxFileSize)) {
        return fail(match.path.string() + " is larger than the 1 GiB an installer holds per file");
      }
      file.content = std::move(*content);
      // Only a source-file time source overwrites modifiedTime; otherwise the declared entry's
      // value stays.
      if (declaration.timeSource == FileTimeSource::SourceFile) {
        Result<int64_t> modified = fileModifiedSeconds(match.path);
        if (!modified) return fail(modified.reason());
        entry.modifiedTime = storedTimeFromUnixSeconds(*modified);
      }
      if (declaration.versionFromFile) {
        // A file that cannot be opened keeps the declared label, and this is not an error.
        if (auto source = HostFileSource::open(match.path)) entry.label = peFileVersion(*source);
      }
      if (static_cast<DestinationKind>(entry.destinationKind) == DestinationKind::FontsFolder &&
          entry.label.empty()) {
        // The font's registry name; its file name is the best guess a project did not override.
        entry.label = match.path.stem().string();
      }
      files.push_back(std::move(file));
    }
  }
  return files;
}

}  // namespace tessaron::builder
