// The rules of keeping Uninstall.DAT on disk that are not file-system calls: the size the
// loader accepts, the name the writer fills before it replaces the file, and the text the
// uninstaller shows when the file cannot be loaded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_errors.h"

namespace tessaron {

// The file is read whole into memory; one of 2 GiB or more is refused as too large.
constexpr uint64_t kLargestLoadableFileBytes = 0x7FFFFFFF;

// The error of loading a file of `size` bytes before anything is read: TooLargeToLoad for
// 2 GiB and more, otherwise Success.
FileError loadableSizeError(uint64_t size);

// The new content is written to this file beside the target and then moved over it, so a
// write that fails half way leaves the old file as it was.
std::u16string replacementFilePath(std::u16string_view targetPath);

// "The uninstall information for <product> could not be loaded." with the path, the error
// code and its text.
std::u16string uninstallDataLoadFailureText(std::u16string_view productName, std::u16string_view path,
                                            FileError error);

}  // namespace tessaron
