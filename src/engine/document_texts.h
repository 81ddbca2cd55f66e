// The licence and readme texts as the wizard shows them: which of the project's texts a
// run shows, and their "<product>", "<description>" and "<os>" placeholders replaced in
// the text's own encoding. A stored text is UTF-8 behind EF BB BF, UTF-16 behind FF FE
// (little-endian) or FE FF (big-endian), and code page 1252 without a mark; RTF goes to
// the page untouched.
#pragma once

#include <string>
#include <vector>

#include "run/startup_texts.h"

namespace tessaron {

// The builder stores one text per language when it has one for each: then the chosen
// language's text alone is shown. Any other count is a list of documents that are all
// shown, in order.
std::vector<std::string> documentTextsForLanguage(const std::vector<std::string>& texts, size_t languageCount,
                                                  size_t languageIndex);

// The text with its placeholders replaced, in a form the viewer reads: UTF-8 stays UTF-8
// with its mark, UTF-16 of either order becomes little-endian behind FF FE, and code page
// 1252 stays so unless a replaced value has letters it cannot hold (then UTF-8 with the
// mark). RTF, marked or not, comes back as it was.
std::string replaceDocumentPlaceholders(const std::string& stored, const PlaceholderValues& values);

}  // namespace tessaron
