// Writes a starting corpus for the fuzzers: one valid input per reader of the data block,
// and an Uninstall.DAT (in the sub-folder "uninstall-data"), made with the writers, so that
// the fuzzers start from inputs that pass the first checks.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "format/data_block.h"
#include "format/file_record.h"
#include "format/installer_writer.h"
#include "format/payload.h"
#include "format/settings_stream.h"
#include "format/stream_codec.h"
#include "format/xz_codec.h"
#include "uninstall/uninstall_data.h"

namespace tessaron {
namespace {

// Each seed starts with the target byte that data_block_fuzzer reduces modulo Target::kCount to
// pick its reader: 0 header, 1 settings, 2 stored records, 3 compressed records, 4 installer, 5
// xz.
void save(const std::string& folder, const std::string& name, uint8_t target, const std::vector<uint8_t>& bytes) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.put(char(target));
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Called for both the settings seed and the installer seed, giving equal values each time; each
// list it sets gets one entry, and there are two languages.
InstallProject seedProject() {
  InstallProject p;
  p.productFlags = combineOptionWords(0x4 | 0x10000 | 0x20, 0x1);
  p.displayName = u"Seed";
  p.backgroundBitmap = {'B', 'M'};
  p.copyrightPos = 1;
  p.conditionalDeletions = {{"*.tmp", 1, "x", 2}};
  p.fileAssociations = {{0, ".s", "S", "d", "open", "l", "c", u"", "i"}};
  p.shortcuts = {{u"t", u"c", u"i", u"a", "w", 1, 1, 0, "f", 0, 1}};
  p.registrationValues = {{"n", 1, u"v"}};
  p.autoCloseRules = {{"c", "t", "p", 0, 0}};
  p.extra.firewallText = u"1;2;3;4";
  p.languages = {u"English", u"Deutsch"};
  p.messages.texts = {{u"a", u"b"}};
  return p;
}

// A minimal PE image with four sections and room for more, like the engine's layout.
std::vector<uint8_t> seedImage() {
  // 0x400 bytes of headers followed by four zero-filled sections of 0x200 bytes each, 0xC00 bytes
  // in all.
  std::vector<uint8_t> image(0x400 + 4 * 0x200, 0);
  image[0] = 'M';
  image[1] = 'Z';
  // The offset stored at byte 60 sends the reader to the "PE" signature at 0x80.
  writeU32Le(&image[60], 0x80);
  uint8_t* pe = &image[0x80];
  pe[0] = 'P';
  pe[1] = 'E';
  writeU16Le(pe + 4, 0x14C);
  // Four sections, matching the loop below that builds the section table.
  writeU16Le(pe + 6, 4);
  writeU16Le(pe + 20, 0xE0);
  writeU16Le(pe + 24, 0x10B);
  writeU32Le(pe + 24 + 32, 0x1000);
  writeU32Le(pe + 24 + 36, 0x200);
  writeU32Le(pe + 24 + 56, 0x5000);
  writeU32Le(pe + 24 + 60, 0x400);
  for (int i = 0; i < 4; ++i) {
    // The section table follows the 24 bytes of signature and file header plus the 0xE0 bytes
    // recorded at pe+20; its entries are 40 bytes apart.
    uint8_t* header = pe + 24 + 0xE0 + 40 * i;
    header[0] = '.';
    header[1] = char('a' + i);
    writeU32Le(header + 8, 0x200);
    writeU32Le(header + 12, 0x1000 * (i + 1));
    writeU32Le(header + 16, 0x200);
    // Section i lies at file offset 0x400 + 0x200*i, so section 3 ends at 0xC00, the end of the
    // image.
    writeU32Le(header + 20, 0x400 + 0x200 * i);
  }
  return image;
}

}  // namespace
}  // namespace tessaron

int main(int argc, char** argv) {
  using namespace tessaron;
  // A wrong argument count ends with exit code 2, a failed installer write with 1.
  if (argc != 2) {
    std::fprintf(stderr, "usage: tessaron-fuzz-seeds <corpus folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::vector<uint8_t> settings = writeSettingsStream(seedProject());
  save(folder, "settings", 1, settings);

  std::vector<InstallerFile> files(2);
  files[0].entry.name = "a.txt";
  files[0].entry.flags = 1;
  files[0].content = FileContent::fromBytes({'a', 'b', 'c'});
  files[1].entry.name = "b.msi";
  files[1].entry.destinationKind = 11;
  files[1].content = FileContent::fromBytes(std::vector<uint8_t>(100, 'x'));
  WriterOptions options;
  options.chunkSize = 64;
  std::vector<uint8_t> installer;
  // The settings seed is already saved here; on failure none of the later seeds are written.
  if (!writeInstallerToMemory(seedImage(), seedProject(), files, options, installer).ok) return 1;
  save(folder, "installer", 4, installer);

  SetupArchiveHeader header;
  header.engineVersion = kArchiveEngineVersion;
  header.settingsLength = 100;
  header.fileCount = 2;
  // The sizes match the two files' contents, 3 and 100 bytes.
  header.fileSizes = {3, 100};
  save(folder, "header", 0, writeArchiveHeader(header));

  // Records: the file size, then one stored chunk holding two records.
  std::vector<uint8_t> records;
  for (const InstallerFile& file : files) {
    std::vector<uint8_t> fields = writeFileEntryFields(file.entry);
    StreamWriter record;
    // The length counts the fields, the three content bytes and the four zero bytes after them;
    // readRecords reads the fields, then needs fileSize + 4 = 7 bytes left and skips them.
    record.u32(uint32_t(fields.size() + 3 + 4));
    record.raw(fields.data(), fields.size());
    record.raw("abc", 3);
    record.u32(0);
    records.insert(records.end(), record.bytes().begin(), record.bytes().end());
  }
  // The leading little-endian 3 is the fileSize readRecords takes; masked with 0x7FFFF it stays 3,
  // and both records carry "abc", so one size fits both.
  std::vector<uint8_t> stored = {3, 0, 0, 0};
  std::vector<uint8_t> chunk = chunkHeader(records);
  stored.insert(stored.end(), chunk.begin(), chunk.end());
  stored.insert(stored.end(), records.begin(), records.end());
  save(folder, "stored-records", 2, stored);

  std::vector<uint8_t> packed = {3, 0, 0, 0};
  // The same records, xz-encoded behind their own chunk header, feed the compressed-records
  // reader.
  std::vector<uint8_t> xz = *encodeXz(records.data(), records.size(), 0);
  chunk = chunkHeader(xz);
  packed.insert(packed.end(), chunk.begin(), chunk.end());
  packed.insert(packed.end(), xz.begin(), xz.end());
  save(folder, "compressed-records", 3, packed);
  // The xz seed encodes the settings stream.
  save(folder, "xz", 5, *encodeXz(settings.data(), settings.size(), 1));

  UninstallData record;
  // A file with a non-ASCII name goes through the wide recorder, beside a folder and a registry
  // key.
  record.items.recordItemWide(u"C:\\Apps\\Q\\caf\u00E9.exe", UninstallItemKind::File);
  record.items.recordItem("C:\\Apps\\Q\\Docs", UninstallItemKind::Folder);
  record.items.recordItem("HKLM\\Software\\Vendor\\Q", UninstallItemKind::RegistryKey);
  record.setMessage(53, u"Remove Q?");
  record.autoCloseRules = {{"c", "t, \"q\"", "p", 2, 0}};
  record.firewallText = "%InstallDir%\\q.exe;Q;3;0\r\n8080;Q;1;0\r\n";
  record.msiText = "\"C:\\q.msi\",2\r\n";
  record.setRegistryMergeText(u"HKCU\\Software\\Q\r\nHKCU\\Software\\Q,v,a,b,2\r\n");
  record.conditionalDeletions = {{"old*.dll", 2, "2.0", 8}};
  record.createdFolders = {u"C:\\Apps\\Q", u"C:\\Apps"};
  record.pathAddition = u"C:\\Apps\\Q\\bin";
  // The sub-folder is created first, because the ofstream below does not create folders.
  std::filesystem::create_directories(folder + "/uninstall-data");
  std::string text = writeUninstallData(record);
  std::ofstream(folder + "/uninstall-data/seed", std::ios::binary).write(text.data(), std::streamsize(text.size()));
  // An empty project sub-folder is created; nothing is written into it.
  std::filesystem::create_directories(folder + "/project");
  return 0;
}
