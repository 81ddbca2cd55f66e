/*
 * Text rules the path variables' values rest on: drive letters, the folder and file parts of a
 * path, version parts, the trimming of registry folder values and the derivation of %DeviceDir%
 * and %Inetpub%. Each takes and returns plain text without reading the machine. Letters are tested
 * and upper-cased in ASCII only, so a non-ASCII first character never counts as a drive.
 */
#include "scripting/path_variable_rules.h"

#include "core/text.h"

namespace tessaron {
namespace {

bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

char16_t upperAsciiLetter(char16_t c) { return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c; }

bool startsWithDrive(std::u16string_view path) {
  return path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == u':';
}

}  // namespace

std::u16string driveLetterOf(std::u16string_view path) {
  if (!startsWithDrive(path)) return {};
  return std::u16string{upperAsciiLetter(path[0]), u':'};
}

std::u16string folderOfFile(std::u16string_view path) {
  size_t slash = path.rfind(u'\\');
  if (slash == std::u16string_view::npos) return {};
  // "C:\setup.exe" gives "C:\", "C:\Tools\setup.exe" gives "C:\Tools", and "\\srv\setup.exe" gives
  // "\\srv".
  bool afterDriveColon = slash > 0 && path[slash - 1] == u':';
  return std::u16string(path.substr(0, afterDriveColon ? slash + 1 : slash));
}

std::u16string fileNameOfPath(std::u16string_view path) {
  size_t slash = path.rfind(u'\\');
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::u16string versionMajorPart(std::u16string_view version) {
  // Without a dot find returns npos and the whole text is kept: "12" gives "12", "12.3.4" gives
  // "12".
  return std::u16string(version.substr(0, version.find(u'.')));
}

std::u16string versionMinorPart(std::u16string_view version) {
  size_t firstDot = version.find(u'.');
  if (firstDot == std::u16string_view::npos) return {};
  std::u16string_view rest = version.substr(firstDot + 1);
  // "12.3.4" and "12.3" both give "3"; "12." gives an empty text.
  return std::u16string(rest.substr(0, rest.find(u'.')));
}

std::u16string flagText(bool value) { return value ? u"1" : u"0"; }

std::u16string bootDriveFromBootDir(std::u16string_view bootDir) {
  // "d:\" gives "D:"; an empty value or "\\srv" gives "C:".
  char16_t letter = startsWithDrive(bootDir) ? upperAsciiLetter(bootDir[0]) : kDefaultBootDriveLetter;
  return std::u16string{letter, u':'};
}

std::u16string trimRegistryFolder(std::u16string value) {
  // The length bound keeps a three-character root such as "D:\" whole, while "C:\A\" becomes
  // "C:\A".
  if (value.size() >= 4 && value.back() == u'\\') value.pop_back();
  return value;
}

std::u16string withoutTrailingBackslash(std::u16string path) {
  if (!path.empty() && path.back() == u'\\') path.pop_back();
  return path;
}

bool isMachineShellFolder(std::u16string_view valueName) {
  // substr copes with names shorter than six characters; the comparison is case-sensitive.
  return valueName.substr(0, 6) == u"Common";
}

std::u16string withoutLastComponents(std::u16string_view path, int count) {
  for (int i = 0; i < count; ++i) {
    size_t slash = path.rfind(u'\\');
    // Running out of backslashes part way gives an empty text, not a partly cut path: "C:\X" less
    // two gives "".
    if (slash == std::u16string_view::npos) return {};
    path = path.substr(0, slash);
  }
  return std::u16string(path);
}

std::u16string withoutX86Suffix(std::u16string path) {
  static constexpr std::u16string_view kX86 = u" (x86)";
  size_t at = path.find(kX86);
  if (at != std::u16string::npos) path.erase(at, kX86.size());
  return path;
}

std::u16string deviceFolderFromDevicePath(std::u16string_view devicePath, std::u16string_view systemRoot) {
  static constexpr std::u16string_view kSystemRootToken = u"%SystemRoot%";
  // Without a ";" find gives npos and the whole value is used.
  std::u16string_view first = devicePath.substr(0, devicePath.find(u';'));
  // An empty systemRoot leaves every token in place.
  if (systemRoot.empty()) return std::u16string(first);
  std::u16string folder;
  size_t copied = 0;
  for (size_t at = 0; at + kSystemRootToken.size() <= first.size(); ++at) {
    if (equalsIgnoreCase(first.substr(at, kSystemRootToken.size()), kSystemRootToken)) {
      folder.append(first.substr(copied, at - copied));
      folder.append(systemRoot);
      // Together with the loop's ++at this jumps past the token; `copied` marks the first
      // character not yet appended. "%SystemRoot%\inf" with "C:\Windows" gives "C:\Windows\inf".
      at += kSystemRootToken.size() - 1;
      copied = at + 1;
    }
  }
  folder.append(first.substr(copied));
  return folder;
}

std::u16string inetpubFromWebRoot(std::u16string_view webRoot) {
  std::u16string root = withoutTrailingBackslash(std::u16string(webRoot.empty() ? kDefaultWebRoot : webRoot));
  size_t slash = root.rfind(u'\\');
  // "C:\Inetpub\wwwroot\" becomes "C:\Inetpub\wwwroot", then "C:\Inetpub\" and finally
  // "C:\Inetpub"; a root without a backslash becomes empty.
  root.erase(slash == std::u16string::npos ? 0 : slash + 1);
  return withoutTrailingBackslash(std::move(root));
}

}  // namespace tessaron
