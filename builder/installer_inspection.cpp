/*
 * Reads a finished installer back with the engine's own reader, for listing or unpacking it.
 * readWholeInstaller drives the reader and calls two optional callbacks per file: one when content
 * begins, returning where the bytes go, and one after the file is read. inspectInstaller passes
 * neither and only collects entries and sizes, which describeInstaller turns into text.
 * extractInstaller uses both to write each file to a .partial path and rename it into place.
 * Reader exceptions become failure messages in one place.
 */
#include "installer_inspection.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <system_error>

#include "builder_version.h"
#include "core/text.h"
#include "entry_names.h"
#include "format/installer_reader.h"
#include "option_names.h"
#include "progress_bar.h"

namespace tessaron::builder {
namespace fs = std::filesystem;

namespace {

std::string utf8(const std::u16string& text) { return utf16ToUtf8(text); }

// Always eight upper-case hex digits after 0x, e.g. 0x00000400; 16 bytes hold that and the
// terminator.
std::string hex32(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// An absent time prints as "-"; otherwise the fields are zero-padded as YYYY-MM-DD HH:MM:SS.
std::string formatTime(const StoredTime& time) {
  if (time.isAbsent()) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day,
                time.hour, time.minute, time.second);
  return text;
}

// Reads everything through the engine's reader; `onFile` receives each entry before its
// content and returns the sink for that content; `afterFile` runs once its checksum passed.
using FileStart = std::function<ContentSink(const FileEntry& entry, size_t index)>;
using FileEnd = std::function<Status(const FileEntry& entry, size_t index)>;

// The reader steps keep this order: open, header and project, the engine image cut, payload
// preparation, then nextFile until it returns false. A failing afterFile stops the loop, and its
// reason becomes the result.
Result<InstallerContents> readWholeInstaller(ByteSource& installer, const FileStart& onFile,
                                             const FileEnd& afterFile) {
  InstallerContents contents;
  contents.installerSize = installer.size();
  try {
    InstallerReader reader(installer);
    if (!reader.open(kBuilderVersion)) return failure("not an installer: it has no .setup section");
    contents.header = reader.header();
    contents.project = reader.project();
    reader.cutEngineImage();  // checks the image checksum when the installer does
    reader.preparePayload();
    for (size_t index = 0;; ++index) {
      FileEntry entry;
      uint64_t size = 0;
      ContentSink pass;
      bool started = false;
      // The sink is built before nextFile reads the entry into `entry`, so onFile is deferred to
      // the first content bytes. For that reason `entry`, `size` and `pass` are captured by
      // reference. When onFile returns no sink, the bytes are dropped but still counted in `size`.
      ContentSink sink = [&](const uint8_t* data, size_t length) {
        if (!started) {
          started = true;
          if (onFile) pass = onFile(entry, index);
        }
        size += length;
        if (pass) pass(data, length);
      };
      if (!reader.nextFile(entry, sink)) break;
      if (!started && onFile) pass = onFile(entry, index);  // an empty file
      if (afterFile) {
        Status status = afterFile(entry, index);
        if (!status) return failure(status.reason());
      }
      contents.files.push_back({entry, size});
    }
  } catch (const CorruptInstaller& corrupt) {
    return failure("damaged installer: " + describeCorruptCode(corrupt.code()) + " (error code " +
                   std::to_string(corrupt.number()) + ")");
  } catch (const EngineVersionMismatch& mismatch) {
    return failure("the installer was made for engine version " + mismatch.found() + ", not " +
                   kBuilderVersion);
  } catch (const ArchiveReadFailed& failed) {
    return failure("failed to read the payload: " + std::to_string(failed.size()) + " bytes at " +
                   std::to_string(failed.position()));
  }
  return contents;
}

}  // namespace

std::string describeCorruptCode(CorruptCode code) {
  switch (code) {
    case CorruptCode::NegativeWriteLength: return "a negative length to write";
    case CorruptCode::SectionRawOffsetZero: return "the .setup section has no data in the file";
    case CorruptCode::SectionSeekFailed: return "the .setup section lies beyond the end of the file";
    case CorruptCode::StatusDelayTooLarge: return "the status message delay exceeds 9999 ms";
    case CorruptCode::BadMagic: return "the data block signature is wrong";
    case CorruptCode::SettingsLengthOutOfRange: return "the settings length is out of range";
    case CorruptCode::LicenceCountOutOfRange: return "more than 20 licence texts";
    case CorruptCode::SettingsChecksumMismatch: return "the settings checksum does not match";
    case CorruptCode::ReadmeCountOutOfRange: return "more than 20 readme texts";
    case CorruptCode::NegativeFileCount: return "a negative file count";
    case CorruptCode::FileSizeOutOfRange: return "a file size in the header is out of range";
    case CorruptCode::NegativePayloadLength: return "a negative payload length";
    case CorruptCode::LanguageCountOutOfRange: return "the language count is not 1 to 200";
    case CorruptCode::MessageCountOutOfRange: return "the message count is not 1 to 10000";
    case CorruptCode::MissingEndMark: return "the settings do not end with their end mark";
    case CorruptCode::ImageReadFailed: return "the engine image cannot be read";
    case CorruptCode::AssociationCountOutOfRange: return "more than 1000 file associations";
    case CorruptCode::RegistrationValueCountOutOfRange: return "more than 1000 registration values";
    case CorruptCode::ConditionalDeleteListTooLong: return "more than 1000 conditional deletions";
    case CorruptCode::PercentageOutOfRange: return "the background picture size is not 0 to 100";
    case CorruptCode::ImageChecksumMismatch: return "the engine image checksum does not match";
    case CorruptCode::AutoCloseListTooLong: return "more than 1000 auto-close rules";
    case CorruptCode::TrailingBytesReadFailed: return "the bytes after the .setup section cannot be read";
    case CorruptCode::BadPeHeaderOffset: return "the PE header offset is out of range";
    case CorruptCode::BadSectionCount: return "the PE section count is out of range";
    case CorruptCode::NegativeDataLength: return "a negative data length";
    case CorruptCode::PayloadLengthMismatch: return "the payload length does not match";
    case CorruptCode::SettingsDecompressFailed: return "the settings cannot be decompressed";
    case CorruptCode::ShortcutCountOutOfRange: return "more than 1000 shortcuts";
    case CorruptCode::PayloadChecksumMismatch: return "the payload checksum does not match";
    case CorruptCode::ChunkDecompressFailed: return "a payload chunk cannot be decompressed";
    case CorruptCode::ChunkLengthNotPositive: return "a payload chunk length is not positive";
    case CorruptCode::ChunkChecksumMismatch: return "a payload chunk checksum does not match";
    case CorruptCode::ChunkLengthTooLarge: return "a payload chunk runs past the payload";
    case CorruptCode::ConditionNotEvaluable: return "a condition cannot be evaluated";
    case CorruptCode::EmptyFileName: return "a file entry has an empty name";
    case CorruptCode::NegativeFileSize: return "a file entry has a negative size";
    case CorruptCode::FileSizeTooLarge: return "a file entry is larger than 1 GiB";
    case CorruptCode::EmptyAppletName: return "a control-panel applet has no name";
    case CorruptCode::EmptyComponentName: return "a component has no name";
    case CorruptCode::PayloadBytesRemain: return "payload bytes remain after the last file";
    case CorruptCode::DecodedBytesRemain: return "decoded bytes remain after the last file";
    case CorruptCode::BadFirewallEntry: return "a firewall entry is malformed";
    case CorruptCode::FileChecksumMismatch: return "a file's content checksum does not match";
    case CorruptCode::UnknownDestinationKind: return "a file entry has an unknown kind";
    case CorruptCode::BadRegistrationValueKind: return "a registration value has an unknown kind";
  }
  // Reached for a value outside the named enumerators, since the switch has no default.
  return "an inconsistency";
}

Result<InstallerContents> inspectInstaller(ByteSource& installer) {
  return readWholeInstaller(installer, nullptr, nullptr);
}

std::string describeInstaller(const InstallerContents& contents) {
  const InstallProject& project = contents.project;
  std::ostringstream out;
  out << "Installer: " << formatByteCount(contents.installerSize) << ", engine "
      << contents.header.engineVersion << "; header, settings, payload and "
      << contents.files.size() << " file(s) checked\n";
  out << "Product: " << utf8(project.displayName);
  if (!project.displayVersion.empty()) out << " " << utf8(project.displayVersion);
  if (!project.publisher.empty()) out << " (" << utf8(project.publisher) << ")";
  out << "\n";
  if (!project.productDescription.empty()) out << "Description: " << utf8(project.productDescription) << "\n";
  out << "Install folder: " << utf8(project.defaultInstallDir) << "\n";
  if (!project.productStartMenu.empty()) out << "Start menu folder: " << utf8(project.productStartMenu) << "\n";
  out << "Languages:";
  for (const std::u16string& language : project.languages) out << " " << utf8(language);
  out << " (" << project.messages.messageCount() << " messages each)\n";

  // Gathers the three option words so the named-option table can be tested bit by bit; the header
  // word is the project's productFlags2.
  OptionWords words{project.firstOptionWord(), project.secondOptionWord(), project.productFlags2};
  std::string named;
  for (const OptionName& option : optionNames()) {
    uint32_t word = words.word(option.word);
    // Names are joined with ", " in table order. A set bit that the table does not name shows only
    // in the hex words printed below.
    if (word & option.bit) named += (named.empty() ? "" : ", ") + std::string(option.name);
  }
  out << "Options: " << (named.empty() ? "none" : named) << "\n";
  out << "Option words: first " << hex32(words.first) << ", second " << hex32(words.second)
      << ", header " << hex32(words.header) << "\n";
  // The compressed-chunks bit of the first word picks "xz-compressed" or "stored". payloadInFile
  // picks the placement, and a nonzero cipher key adds "enciphered".
  out << "Payload: " << contents.header.payloadLength << " bytes, "
      << ((words.first & kFirstCompressedChunks) ? "xz-compressed" : "stored") << ", "
      << (project.payloadInFile ? "after the .setup section" : "in the .setup section")
      << (contents.header.cipherKey ? ", enciphered" : "") << "\n";
  if (!project.extra.uninstallerImage.empty()) {
    out << "Uninstaller: prepared by the builder, " << project.extra.uninstallerImage.size()
        << " bytes, written as it is\n";
  }
  out << "Items: " << project.shortcuts.size() << " shortcut(s), " << project.fileAssociations.size()
      << " association(s), " << project.registrationValues.size() << " registration value(s), "
      << project.conditionalDeletions.size() << " conditional deletion(s), "
      << project.autoCloseRules.size() << " auto-close rule(s)\n";

  // The total adds the byte counts the sink saw, not sizes stored in the entries.
  uint64_t total = 0;
  for (const InspectedFile& file : contents.files) total += file.size;
  out << "Files: " << contents.files.size() << ", " << formatByteCount(total) << "\n";
  for (const InspectedFile& file : contents.files) {
    const FileEntry& entry = file.entry;
    out << "  " << utf8(fromMarkedText(entry.name)) << "  " << file.size << " B  "
        << kindName(entry.destinationKind) << "  " << formatTime(entry.modifiedTime);
    if (!entry.destination.empty()) out << "  -> " << utf8(entry.destination);
    // Details start with the overwrite mode and add one phrase per set flag. Attributes are
    // printed only when they differ from kKeepWrittenAttributes.
    std::string details = overwriteModeName(overwriteMode(entry.flags));
    if (entry.flags & kFileDesktopShortcut) details += ", desktop shortcut";
    if (entry.flags & kFileStartMenuShortcut) details += ", start-menu shortcut";
    if (entry.flags & kFileKeepOnUninstall) details += ", kept on uninstall";
    if (entry.flags & kFileToUninstallDataFolder) details += ", to the uninstall folder";
    if (!entry.label.empty()) details += ", label \"" + entry.label + "\"";
    if (entry.attributes != kKeepWrittenAttributes) details += ", attributes " + hex32(entry.attributes);
    out << "  [" << details << "]\n";
  }
  return out.str();
}

// Rejects an empty name, a leading backslash or slash, any colon (this covers drive letters) and
// any embedded null. It then requires every component to be non-empty and neither "." nor "..".
std::optional<fs::path> safeRelativePath(const std::string& storedName) {
  std::string name = utf16ToUtf8(fromMarkedText(storedName));
  if (name.empty() || name.front() == '\\' || name.front() == '/') return std::nullopt;
  if (name.find(':') != std::string::npos || name.find('\0') != std::string::npos) return std::nullopt;
  fs::path relative;
  size_t start = 0;
  // The loop runs while start <= size, so a trailing separator yields an empty last part.
  // "sub\a.txt" gives "sub" (start 0, end 3) and "a.txt" (start 4, end 9), then stops at start 10.
  // "sub\" fails at start 4 == size, and "a//b" fails on its empty middle part.
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    relative /= part;
    start = end + 1;
  }
  return relative;
}

// The lambdas share target, partial, stream and problem. onFile opens the .partial for the current
// entry, the sink writes into stream, and afterFile closes, checks and renames it before the next
// entry starts.
Result<std::vector<ExtractedFile>> extractInstaller(ByteSource& installer, const fs::path& folder) {
  std::vector<ExtractedFile> extracted;
  std::set<std::string> taken;  // lower-cased: the files will meet a case-insensitive system
  fs::path target, partial;
  std::ofstream stream;
  std::string problem;

  // Returning no sink leaves the bytes unwritten. afterFile then returns the recorded problem,
  // which stops the extraction.
  auto onFile = [&](const FileEntry& entry, size_t index) -> ContentSink {
    std::optional<fs::path> relative = safeRelativePath(entry.name);
    if (!relative) {
      problem = "file " + std::to_string(index) + " has an unsafe name \"" +
                utf16ToUtf8(fromMarkedText(entry.name)) + "\"; it would be written outside " +
                folder.string();
      return nullptr;
    }
    // The duplicate key is the stored name lower-cased, with backslashes turned into slashes, so
    // "Sub\A.txt" and "sub/a.txt" count as one file.
    std::string key = utf16ToUtf8(fromMarkedText(entry.name));
    for (char& c : key) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Example: a second "sub\a.txt" at index 5 is written as "sub/a (entry 5).txt".
    if (!taken.insert(key).second) {
      relative->replace_filename(relative->stem().string() + " (entry " + std::to_string(index) + ")" +
                                 relative->extension().string());
    }
    target = folder / *relative;
    partial = target;
    partial += ".partial";
    std::error_code error;
    // A folder that cannot be created is not reported here. Opening the .partial inside it then
    // fails, and that is reported instead.
    fs::create_directories(target.parent_path(), error);
    stream = std::ofstream(partial, std::ios::binary | std::ios::trunc);
    if (!stream) {
      problem = "cannot write " + partial.string();
      return nullptr;
    }
    // Write errors are not checked per call; afterFile sees them when it tests the stream after
    // closing it.
    return [&](const uint8_t* data, size_t length) {
      stream.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
    };
  };
  // A problem left by onFile is returned before the stream is touched. Otherwise the .partial is
  // closed, and a write, close or rename failure removes the .partial and fails.
  auto afterFile = [&](const FileEntry& entry, size_t) -> Status {
    if (!problem.empty()) return failure(problem);
    stream.close();
    std::error_code error;
    if (!stream) problem = "cannot write " + partial.string();
    else fs::rename(partial, target, error);
    if (error) problem = "cannot write " + target.string() + ": " + error.message();
    if (!problem.empty()) {
      fs::remove(partial, error);
      return failure(problem);
    }
    extracted.push_back({utf16ToUtf8(fromMarkedText(entry.name)), target});
    return done();
  };

  Result<InstallerContents> contents = readWholeInstaller(installer, onFile, afterFile);
  if (!contents) {
    // A file whose checksum failed stays a .partial, never under its real name.
    std::error_code error;
    if (!partial.empty()) fs::remove(partial, error);
    // The callbacks' problem is preferred over the reader's message, since a problem from onFile
    // may be followed by a reader failure on the same file.
    return failure(!problem.empty() ? problem : contents.reason());
  }
  return extracted;
}

}  // namespace tessaron::builder
