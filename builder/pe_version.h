// The version text of a Windows program or library, read from its version resource the way
// the installer reads the version of a file already on the target machine, so that the two
// texts the installer compares come from the same place.
#pragma once

#include <string>
#include <string_view>

#include "format/byte_source.h"

namespace tessaron::builder {

// The "FileVersion" string of the first string table of the file's version resource;
// when there is none, the numeric file version of its fixed part as "a.b.c.d". Empty when
// the file is not a PE file or has no version resource; a damaged file gives an empty text,
// never a read outside it. The text is normalised like the installer's own reading: every
// "," becomes "." and blanks, CR, LF and tabs are removed.
std::string peFileVersion(ByteSource& file);

// The installer's normalisation of a version text (see peFileVersion).
std::string normalizeVersionText(std::string_view text);

}  // namespace tessaron::builder
