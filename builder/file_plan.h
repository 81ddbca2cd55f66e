// Gathering the product's files: every [[files]] entry's pattern resolved to files on disk,
// each with its complete record (stored name, time, version) and a reader for its content,
// in the order the installer will install them.
#pragma once

#include <vector>

#include "format/installer_writer.h"
#include "project_definition.h"
#include "result.h"

namespace tessaron::builder {

// The stored name of a file found at `relativeName` ("sub/a.txt" -> "sub\a.txt", as marked
// text).
std::string storedFileName(std::string_view relativeName);

// Entries in project order, the files of one pattern in name order. Fails with the entry's
// position for a missing file, a pattern that matches nothing, a destination that renames
// several files, or a sub-folder where the installer creates none.
Result<std::vector<InstallerFile>> gatherFiles(const ProjectDefinition& definition);

}  // namespace tessaron::builder
