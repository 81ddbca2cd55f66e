/*
 * Serialises the leading fields of a FileEntry record into bytes and reads them back through a
 * caller-supplied pull function. Writing and reading follow the same field order. Both skip
 * shortcutIcon unless flags & 3 is set, and msiUiLevel unless the kind is 11, so the two functions
 * must change together.
 */
#include "format/file_record.h"

#include "format/corrupt_codes.h"
#include "format/stream_codec.h"

namespace tessaron {
namespace {

// Reads typed values through a RecordPull. It holds only a reference, so the pull must outlive the
// cursor.
class PullCursor {
 public:
  explicit PullCursor(const RecordPull& pull) : pull_(pull) {}
  uint32_t u32() {
    uint8_t b[4];
    pull_(b, 4);
    return readU32Le(b);
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  // Reads bytes up to a zero, which is consumed but not kept. Because bytes past the record's end
  // arrive as zeros, a record that is cut short still ends the text.
  std::string zText() {
    std::string text;
    for (;;) {
      uint8_t c;
      pull_(&c, 1);
      if (c == 0) return text;
      text.push_back(static_cast<char>(c));
    }
  }
  std::u16string zWide() {
    std::u16string text;
    for (;;) {
      uint8_t b[2];
      pull_(b, 2);
      // Each UTF-16 unit comes from two bytes; a zero unit ends the text.
      char16_t c = readU16Le(b);
      if (c == 0) return text;
      text.push_back(c);
    }
  }

 private:
  const RecordPull& pull_;
};

}  // namespace

std::vector<uint8_t> writeFileEntryFields(const FileEntry& e) {
  StreamWriter out;
  out.zText(e.name);
  out.u32(e.destinationKind);
  out.u32(e.flags);
  out.u32(e.attributes);
  for (int32_t v : {e.modifiedTime.year, e.modifiedTime.month, e.modifiedTime.day,
                    e.modifiedTime.hour, e.modifiedTime.minute, e.modifiedTime.second}) {
    out.i32(v);
  }
  out.zText(e.label);
  if (hasShortcutIcon(e.flags)) out.zWide(e.shortcutIcon);
  out.zText(e.shortcutArguments);
  out.zWide(e.destination);
  out.zText(e.shortcutWorkingDir);
  if (e.destinationKind == kMsiPackageKind) out.u32(e.msiUiLevel);
  return out.take();
}

FileEntry readFileEntryFields(const RecordPull& pull) {
  PullCursor in(pull);
  FileEntry e;
  e.name = in.zText();
  // The name is the only field validated here; the kind and the other values are returned as read.
  if (e.name.empty()) throw CorruptInstaller(CorruptCode::EmptyFileName);
  e.destinationKind = in.u32();
  e.flags = in.u32();
  e.attributes = in.u32();
  e.modifiedTime.year = in.i32();
  e.modifiedTime.month = in.i32();
  e.modifiedTime.day = in.i32();
  e.modifiedTime.hour = in.i32();
  e.modifiedTime.minute = in.i32();
  e.modifiedTime.second = in.i32();
  e.label = in.zText();
  if (hasShortcutIcon(e.flags)) e.shortcutIcon = in.zWide();
  e.shortcutArguments = in.zText();
  e.destination = in.zWide();
  e.shortcutWorkingDir = in.zText();
  if (e.destinationKind == kMsiPackageKind) e.msiUiLevel = in.u32();
  return e;
}

}  // namespace tessaron
