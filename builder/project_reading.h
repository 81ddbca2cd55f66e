// The state shared by the readers of a project file's sections: where the file is, what the
// environment says, and the conversions from the file's UTF-8 into the texts the installer
// stores, each failing with the key's position when a text cannot be stored as asked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "format/stored_time.h"
#include "project_definition.h"
#include "toml_reader.h"

namespace tessaron::builder {

class ProjectReading {
 public:
  ProjectReading(std::filesystem::path folder, const BuildEnvironment& environment)
      : folder_(std::move(folder)), environment_(environment) {}

  const std::filesystem::path& folder() const { return folder_; }

  // A path from the project file, taken against the project's folder when relative.
  std::filesystem::path resolve(std::string_view path) const;

  // The bytes of the file a setting names; an error naming the file's path otherwise.
  std::vector<uint8_t> fileBytes(const TableReader& table, std::string_view key,
                                 const std::string& path) const;

  // The build time as a calendar record (SOURCE_DATE_EPOCH, else the clock).
  StoredTime buildTime(const TableReader& table, std::string_view key) const;

  // The build time in seconds since 1970.
  int64_t buildTimeSeconds(const TableReader& table, std::string_view key) const;

  // A date and time setting: a TOML local date-time ("2024-05-01T12:00:00"), an offset
  // date-time (its clock time as written), "build" or "none". Nothing when absent.
  std::optional<StoredTime> timeSetting(TableReader& table, std::string_view key) const;

 private:
  std::filesystem::path folder_;
  const BuildEnvironment& environment_;
};

// Text conversions for stored fields; a failing one reports at `key`.
std::u16string wideText(std::string_view utf8);
// Code page 1252, the installer's 8-bit text; fails for characters it cannot hold.
std::string cp1252Text(const TableReader& table, std::string_view key, std::string_view utf8);
// Marked text: ASCII as it is, anything else as "|" and UTF-8.
std::string markedText(std::string_view utf8);
// Line ends as CR LF, which batch files, edit controls and message boxes all expect; a
// multi-line TOML text has bare LF.
std::string withCrLf(std::string_view text);

// Fails at the line and column of the first registry entry of `utf8` (the text of `key`)
// that the installer would not carry out as meant.
void checkRegistryEntries(TableReader& table, std::string_view key, std::string_view utf8);

// Readers of the sections, each filling its part of the definition.
void readProductSection(ProjectReading& reading, TableReader& table, ProjectDefinition& definition);
void readInstallSection(ProjectReading& reading, TableReader& table, ProjectDefinition& definition);
void readOptionsSection(TableReader& table, ProjectDefinition& definition);
void readAppearanceSection(ProjectReading& reading, TableReader& table, ProjectDefinition& definition);
void readWizardSection(TableReader& table, ProjectDefinition& definition);
void readFinishSection(TableReader& table, ProjectDefinition& definition);
void readSigningSection(ProjectReading& reading, TableReader& table, ProjectDefinition& definition);
void readBatchSection(TableReader& table, ProjectDefinition& definition);
void readNotificationsSection(TableReader& table, ProjectDefinition& definition);
void readBuildSection(TableReader& table, ProjectDefinition& definition);
void readLanguages(ProjectReading& reading, TableReader& document, ProjectDefinition& definition);
void readFileSpecs(ProjectReading& reading, TableReader& document, ProjectDefinition& definition);
void readProjectItems(TableReader& document, ProjectDefinition& definition);

}  // namespace tessaron::builder
