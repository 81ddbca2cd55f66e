// Times written into an installer. The installer stores calendar records that the target
// machine reads as its own local time; the builder fills them from UTC so that the same
// files give the same installer in every time zone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "format/stored_time.h"
#include "result.h"

namespace tessaron::builder {

// The UTC calendar record of a count of seconds since 1970-01-01 00:00:00 UTC.
StoredTime storedTimeFromUnixSeconds(int64_t seconds);

// A file's last modification time in whole seconds since 1970 (UTC), or why it is unknown.
Result<int64_t> fileModifiedSeconds(const std::filesystem::path& file);

// The build time a project may ask for: SOURCE_DATE_EPOCH when `sourceDateEpoch` (the
// variable's value, null when unset) is given, else `now`. A set but malformed value is
// an error rather than a silent fall-back to the clock, which would break a reproducible
// build without anyone noticing.
Result<int64_t> buildTimeSeconds(const char* sourceDateEpoch, int64_t now);

}  // namespace tessaron::builder
