/*
 * Encodes ExtraSettings into the tagged list of field 46 and decodes it back. One visitor pairs
 * every tag with its member, so writing and reading walk the same list. The encodeValue and
 * decodeValue overloads, chosen by each member's type, turn a value into its stored bytes and
 * back. The writer encodes the given settings and a default-constructed set side by side and emits
 * only the entries whose bytes differ, putting the signature before the first one. The reader
 * starts from the defaults and overwrites the member of each known tag it meets.
 */
#include "format/extra_settings.h"

#include <cstring>
#include <utility>
#include <vector>

#include "format/stream_codec.h"

namespace tessaron {
namespace {

// The signature is compared and written as exactly four bytes, so the terminating zero of
// kExtraSettingsSignature is never stored.
constexpr size_t kSignatureLength = 4;

// One place that pairs each tag with its member, used by both directions.
template <typename Visitor>
void visitExtraSettings(ExtraSettings& s, Visitor&& visit) {
  // This order is the order entries are written in, and writeExtraSettings matches settings to
  // defaults by position, so both encodings must see the same list; a member left out here is
  // neither written nor read.
  visit(ExtraTag::RegistryEntriesText, s.registryEntriesText);
  visit(ExtraTag::FirewallText, s.firewallText);
  visit(ExtraTag::UninstallerFileName, s.uninstallerFileName);
  visit(ExtraTag::InstallDirRegistryValue, s.installDirRegistryValue);
  visit(ExtraTag::LaunchOnExitCommand, s.launchOnExitCommand);
  visit(ExtraTag::ProgramOnExit, s.programOnExit);
  visit(ExtraTag::DocumentOnExit, s.documentOnExit);
  visit(ExtraTag::SecondDocumentOnExit, s.secondDocumentOnExit);
  visit(ExtraTag::RootShortcutCommand, s.rootShortcutCommand);
  visit(ExtraTag::RootShortcutName, s.rootShortcutName);
  visit(ExtraTag::TaskbarPinCommand, s.taskbarPinCommand);
  visit(ExtraTag::TaskbarPinCaption, s.taskbarPinCaption);
  visit(ExtraTag::DesktopFolderIcon, s.desktopFolderIcon);
  visit(ExtraTag::HeaderTextColor, s.headerTextColor);
  visit(ExtraTag::LogAlways, s.logAlways);
  visit(ExtraTag::ShowInstallTypeLine, s.showInstallTypeLine);
  visit(ExtraTag::SuppressFinalMessage, s.suppressFinalMessage);
  visit(ExtraTag::PlainFinalMessage, s.plainFinalMessage);
  visit(ExtraTag::ShowProgressDialog, s.showProgressDialog);
  visit(ExtraTag::CancelAllowed, s.cancelAllowed);
  visit(ExtraTag::ReadLicenceToEnd, s.readLicenceToEnd);
  visit(ExtraTag::ShowDiskSpace, s.showDiskSpace);
  visit(ExtraTag::ButtonImages, s.buttonImages);
  visit(ExtraTag::StartProgramChecked, s.startProgramChecked);
  visit(ExtraTag::OpenDocumentChecked, s.openDocumentChecked);
  visit(ExtraTag::OpenSecondDocumentChecked, s.openSecondDocumentChecked);
  visit(ExtraTag::ShortcutAppIds, s.shortcutAppIds);
  visit(ExtraTag::ExitCodeStyle, s.exitCodeStyle);
  visit(ExtraTag::UninstallerImage, s.uninstallerImage);
}

std::string encodeValue(const std::u16string& text) { return utf16LeBytes(text); }
std::string encodeValue(const Bytes& data) { return std::string(data.begin(), data.end()); }
// A switch is stored as a single byte, 1 or 0.
std::string encodeValue(bool flag) { return std::string(1, flag ? '\1' : '\0'); }
std::string encodeValue(uint32_t value) {
  uint8_t b[4];
  writeU32Le(b, value);
  return std::string(reinterpret_cast<char*>(b), 4);
}

void decodeValue(const std::string& stored, std::u16string& text) { text = fromUtf16LeBytes(stored); }
void decodeValue(const std::string& stored, Bytes& data) { data.assign(stored.begin(), stored.end()); }
// An empty value reads as false; only the first byte counts, so any non-zero first byte is true.
void decodeValue(const std::string& stored, bool& flag) { flag = !stored.empty() && stored[0] != 0; }
void decodeValue(const std::string& stored, uint32_t& value) {
  uint8_t b[4] = {};
  // A value shorter than four bytes fills only the leading bytes and leaves the rest zero; bytes
  // past the fourth are ignored.
  std::memcpy(b, stored.data(), stored.size() < 4 ? stored.size() : 4);
  value = readU32Le(b);
}

// Every entry as tag and stored value, in tag order.
std::vector<std::pair<ExtraTag, std::string>> encodedEntries(ExtraSettings settings) {
  std::vector<std::pair<ExtraTag, std::string>> entries;
  visitExtraSettings(settings, [&](ExtraTag tag, auto& value) { entries.emplace_back(tag, encodeValue(value)); });
  return entries;
}

}  // namespace

std::string writeExtraSettings(const ExtraSettings& settings) {
  const auto entries = encodedEntries(settings);
  // Encoding a default-constructed ExtraSettings gives the reference bytes for each position. For
  // example, a switch that is false in both encodes to the same single zero byte, so it is
  // skipped.
  const auto defaults = encodedEntries(ExtraSettings());
  StreamWriter out;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].second == defaults[i].second) continue;
    // The signature is written only before the first emitted entry, so settings that are all
    // defaults give an empty field.
    if (out.bytes().empty()) out.raw(kExtraSettingsSignature, kSignatureLength);
    out.u16(static_cast<uint16_t>(entries[i].first));
    out.u32(static_cast<uint32_t>(entries[i].second.size()));
    out.raw(entries[i].second);
  }
  const std::vector<uint8_t>& bytes = out.bytes();
  return std::string(bytes.begin(), bytes.end());
}

ExtraSettings readExtraSettings(const std::string& field) {
  ExtraSettings settings;
  // A field shorter than the signature, or one that starts with other bytes, yields all defaults.
  if (field.size() < kSignatureLength ||
      std::memcmp(field.data(), kExtraSettingsSignature, kSignatureLength) != 0) {
    return settings;
  }
  StreamCursor cursor(reinterpret_cast<const uint8_t*>(field.data()) + kSignatureLength,
                      field.size() - kSignatureLength);
  // Six bytes is the size of an entry header (u16 tag and u32 length); fewer remaining bytes end
  // the list.
  while (cursor.remaining() >= 6) {
    auto tag = static_cast<ExtraTag>(cursor.u16());
    uint32_t length = cursor.u32();
    // An entry whose length runs past the field stops reading and keeps the entries read so far.
    if (length > cursor.remaining()) break;
    std::string value = cursor.bytes(length);
    // A tag that matches no member is skipped; when a tag repeats, the later value wins.
    visitExtraSettings(settings, [&](ExtraTag known, auto& member) {
      if (known == tag) decodeValue(value, member);
    });
  }
  return settings;
}

}  // namespace tessaron
