/*
 * The rules behind the uninstall data file that make no file-system calls: the size check against
 * kLargestLoadableFileBytes, the ".new" sibling name and the load failure message.
 */
#include "uninstall/uninstall_file_rules.h"

#include "core/format_text.h"

namespace tessaron {

FileError loadableSizeError(uint64_t size) {
  return size > kLargestLoadableFileBytes ? FileError::TooLargeToLoad : FileError::Success;
}

std::u16string replacementFilePath(std::u16string_view targetPath) {
  return std::u16string(targetPath) + u".new";
}

std::u16string uninstallDataLoadFailureText(std::u16string_view productName, std::u16string_view path,
                                            FileError error) {
  // The message shows the FileError's numeric value after "Code", followed by its text.
  return formatText(u"The uninstall information for %s could not be loaded.\r\n\r\nFilepath: %s\r\nCode %d: %s",
                    {productName, path, static_cast<int>(error), fileErrorText(error)});
}

}  // namespace tessaron
