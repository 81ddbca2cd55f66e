#include "test_installers.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include "core/text.h"
#include "engine_process.h"
#include "format/option_bits.h"
#include "platform/win_text_win.h"
#include "uninstall/uninstall_start_texts.h"

namespace tessaron::testing {

InstallProject testProject(const std::u16string& name, const std::u16string& version, const std::u16string& folder) {
  InstallProject project;
  project.productFlags = combineOptionWords(kFirstCreateUninstaller, kSecondCompareVersions);
  project.displayName = name;
  project.uninstallName = name;
  project.publisher = u"Tessaron Tests";
  project.displayVersion = version;
  project.defaultInstallDir = folder;
  project.uninstallSubdir = u"uninstall";
  project.languages = {u"English"};
  std::vector<std::u16string> texts(120);
  texts[0] = name + u" Setup";
  texts[20] = u"Question";
  texts[25] = u"Unable to create the folder";
  texts[37] = u"Restart Windows now to finish the installation?";
  texts[31] = u"Unable to write";
  texts[54] = u"Installing files...";
  texts[106] = u"This product may not replace version %s.";
  for (const std::u16string& text : texts) project.messages.texts.push_back({text});
  return project;
}

InstallerFile testFile(const std::string& name, const std::string& content, const StoredTime& time) {
  InstallerFile file;
  file.entry.name = name;
  file.entry.modifiedTime = time;
  file.content = FileContent::fromBytes(std::vector<uint8_t>(content.begin(), content.end()));
  return file;
}

bool writeTestInstaller(const std::u16string& path, const InstallProject& project, const std::vector<InstallerFile>& files) {
  std::vector<unsigned char> engine = readWholeFile(enginePath());
  std::vector<uint8_t> installer;
  WriterOptions options;
  options.xzPreset = 1;
  options.chunkSize = 64 * 1024;
  WriteOutcome outcome = writeInstallerToMemory(engine, project, files, options, installer);
  EXPECT_TRUE(outcome.ok) << outcome.error;
  if (!outcome.ok) return false;
  writeWholeFile(path, installer);
  return true;
}

std::string fileText(const std::u16string& path) {
  if (GetFileAttributesW(wide(path)) == INVALID_FILE_ATTRIBUTES) return "<missing>";
  std::vector<unsigned char> bytes = readWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

StoredTime fileTime(const std::u16string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  GetFileAttributesExW(wide(path), GetFileExInfoStandard, &data);
  FILETIME local;
  SYSTEMTIME time = {};
  FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
  FileTimeToSystemTime(&local, &time);
  return StoredTime{time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
}

void removeTree(const std::u16string& folder) {
  std::u16string from = folder + u'\0';
  SHFILEOPSTRUCTW operation = {};
  operation.wFunc = FO_DELETE;
  operation.pFrom = wide(from);
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
  SHFileOperationW(&operation);
}

void forgetProduct(const std::u16string& name) {
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, wide(uninstallKeyPath(name)));
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, wide(uninstallKeyPath(name)));
}

}  // namespace tessaron::testing
