// Comparing version texts ("1.10" is above "1.8"; "2.0b" above "2.0a" above "2.0").
#pragma once

#include <string_view>

namespace tessaron {

// Product and engine versions: each text is cut into its runs of decimal digits, each a
// number, and the last ASCII letter met is the text's suffix; everything else only
// separates. The numbers are compared pair by pair and the first difference decides; a
// text whose numbers run out first is the smaller; when both run out together the suffix
// letters decide by character code, no suffix being the smallest. Numbers of any length
// compare exactly. Returns <0, 0 or >0.
int compareVersions(std::string_view a, std::string_view b);

// File version texts: as compareVersions, except that a "." met before any number counts
// as the number 0 (".5" reads as 0.5).
int compareFileVersions(std::string_view a, std::string_view b);

}  // namespace tessaron
