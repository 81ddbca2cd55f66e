// The rules of the folder and Start-menu pages: which installation folder is usable (by
// its text first, then by the facts the machine gives), the disk-space lines, and which
// Start-menu folder names are accepted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron {

// Both edit fields take at most this many characters.
constexpr size_t kMaxFolderTextLength = 259;

// The messages that report a folder the installation cannot use.
constexpr int kFolderMissingMessage = 14;
constexpr int kFolderNotAPathMessage = 16;
constexpr int kDriveUnavailableMessage = 17;
constexpr int kNotEnoughSpaceMessage = 18;
constexpr int kNotWritableMessage = 19;
constexpr int kSystemFolderMessage = 22;
constexpr int kPathTooLongMessage = 23;
constexpr int kCannotCreateMessage = 25;
constexpr int kFileInTheWayMessage = 30;
constexpr int kFolderUnusableMessage = 66;
constexpr int kDriveRootMessage = 73;
constexpr int kForbiddenCharactersMessage = 96;

// The folder as typed, without surrounding blanks and trailing backslashes; a drive root
// keeps its backslash ("C:\").
std::u16string tidyFolderText(std::u16string_view text);

// The checks that need only the (tidied) text, in this order: empty (14), too long (23),
// a character no file name may hold (96), not a full path with a drive letter or a
// \\server\share start (16), the root of a drive or share (73). 0 when it passes.
int folderTextProblem(std::u16string_view folder);

// "C:\" for a folder that begins with a drive letter, "\\server\share\" for a network
// path; empty for anything else.
std::u16string folderRoot(std::u16string_view folder);

// True when `folder` is `parent` or lies below it (case-insensitive, whole components).
bool isFolderWithin(std::u16string_view folder, std::u16string_view parent);

// What the machine says about a folder that passed the text checks.
struct FolderFacts {
  bool rootAvailable = true;                  // its drive or share exists
  bool fileInTheWay = false;                  // the folder or one of its parents is a file
  std::vector<std::u16string> systemFolders;  // folders that may not be the installation folder
  std::u16string windowsFolder;               // nothing may be installed below it
  std::optional<uint64_t> freeBytes;          // free space of its drive, when known
  uint64_t requiredBytes = 0;                 // the size of the files to install
  bool exists = false;
  bool writable = true;  // something can be created in it, or in its nearest existing parent
};

// The checks that need the machine, in this order: drive or share missing (17), a file in
// the way (30), a system folder itself (22), inside the Windows folder (66), too little
// free space (18), not writable (19 when the folder exists, 25 when it would have to be
// created). 0 when it passes.
int folderMachineProblem(std::u16string_view folder, const FolderFacts& facts);

// The text of the box that reports `problem`: its message, and for a folder that cannot be
// created the folder and the system's reason after it.
std::u16string folderProblemText(int problem, const std::u16string& message, const std::u16string& folder,
                                 const std::u16string& reason);

// A size as the disk-space lines show it: "512 bytes", "1.50 KB", "3.25 MB", "2.00 GB",
// "1.10 TB" (binary multiples).
std::u16string formatByteSize(uint64_t bytes);

// One disk-space line: the label (message 92 or 93), a blank and the size.
std::u16string diskSpaceLine(const std::u16string& label, uint64_t bytes);

// "C:\" when the text begins with a drive letter and a colon; empty otherwise (the
// available-space line is then left empty).
std::u16string driveRootOfText(std::u16string_view text);

// A Start-menu folder name the page accepts: none of / " < > | * ? : ; (a backslash
// separates sub-folders), no leading backslash and no two backslashes in a row. An empty
// name is accepted.
bool isAcceptableStartMenuName(std::u16string_view name);

}  // namespace tessaron
