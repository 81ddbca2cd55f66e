// The text rules behind the path variables' values: drive letters, the installer's own
// path, version parts, and the way registry values of the special folders are trimmed
// and cut. Plain functions over text; the Win32 side feeds them what it read.
#pragma once

#include <string>
#include <string_view>

namespace tessaron {

// Fixed last resorts of the folder chains.
inline constexpr char16_t kDefaultDocumentsFolder[] = u"c:\\My Documents";
inline constexpr char16_t kDefaultProgramFilesFolder[] = u"c:\\Program Files";
inline constexpr char16_t kDefaultWebRoot[] = u"c:\\Inetpub\\wwwroot";
inline constexpr char16_t kDefaultBootDriveLetter = u'C';

// "C:" for a path that begins with a drive letter and a colon (the letter upper-cased);
// empty otherwise, as for a network path.
std::u16string driveLetterOf(std::u16string_view path);

// The folder of a file path: up to the last backslash, keeping that backslash only when it
// follows a drive colon ("C:\"). Empty when the path has no backslash.
std::u16string folderOfFile(std::u16string_view path);

// The text after the last backslash (the whole path when it has none).
std::u16string fileNameOfPath(std::u16string_view path);

// The parts of a dotted version: major is the text up to the first "." (all of it without
// one); minor is the text between the first and second "." (to the end without a second),
// empty without any ".".
std::u16string versionMajorPart(std::u16string_view version);
std::u16string versionMinorPart(std::u16string_view version);

// "1" or "0".
std::u16string flagText(bool value);

// %BootDrive%: the upper-cased first letter of the setup's BootDir value when it reads
// like "X:...", else "C"; always followed by ":".
std::u16string bootDriveFromBootDir(std::u16string_view bootDir);

// A special folder read from the registry: a value of four characters or more loses one
// trailing backslash; a drive root such as "D:\" keeps it.
std::u16string trimRegistryFolder(std::u16string value);

// Removes one trailing backslash, whatever the length.
std::u16string withoutTrailingBackslash(std::u16string path);

// Shell Folders values whose names begin with "Common" live under HKEY_LOCAL_MACHINE, the
// others under HKEY_CURRENT_USER.
bool isMachineShellFolder(std::u16string_view valueName);

// Drops the last `count` components of a folder path together with the backslash before
// each ("...\Start Menu\Programs\StartUp" less two is "...\Start Menu"). Empty when the
// path has fewer backslashes than that.
std::u16string withoutLastComponents(std::u16string_view path, int count);

// The 64-bit twin of an "(x86)" folder: the first " (x86)" (exact case) removed.
std::u16string withoutX86Suffix(std::u16string path);

// %DeviceDir% from the DevicePath value: the text before its first ";", with each
// "%SystemRoot%" (any case) replaced by `systemRoot` when that is not empty. Empty when
// nothing is left, and the caller falls back to the Windows INF folder.
std::u16string deviceFolderFromDevicePath(std::u16string_view devicePath, std::u16string_view systemRoot);

// %Inetpub%: the parent folder of the web server's root (environment variables already
// expanded; empty gives the default root): one trailing backslash, the last component
// and one more trailing backslash are removed.
std::u16string inetpubFromWebRoot(std::u16string_view webRoot);

}  // namespace tessaron
