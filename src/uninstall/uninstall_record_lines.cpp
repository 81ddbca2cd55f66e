/*
 * Turns the texts the uninstaller reads back into plain structures: item lines, the SharedFiles,
 * ProductFonts and [Registry2] texts, firewall and MSI lines. It also maps a shared-file count and
 * a package result to a decision. Each reader depends only on its input and on the AnsiDecoder it
 * is given for 8-bit text, and paths go through fromMarkedText. The helpers trimmed, listEntries
 * and leadingNumber are shared by several readers, and no state is kept between calls.
 */
#include "uninstall/uninstall_record_lines.h"

#include <limits>

#include "format/csv.h"

namespace tessaron {
namespace {

constexpr char kBlanks[] = " \t\r\n";

// Returns a view into `text`, not a copy, so the result lives only as long as the text it views;
// an empty or all-blank text gives an empty view.
std::string_view trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool isAllDigits(std::string_view text) {
  // An empty text is not a number, so readFirewallLine never reads an empty target as a port.
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The decimal number at the start of `text` (after blanks, with an optional sign); 0 when
// there is none, saturated at the 32-bit limits.
int32_t leadingNumber(std::string_view text) {
  text = trimmed(text);
  bool negative = !text.empty() && text.front() == '-';
  // The sign is taken off before the digits are read; a lone sign leaves no digits and gives 0.
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // Checked after each digit, so the 64-bit value never grows far past the 32-bit limit:
    // "99999999999" stops at 2147483647, and "-99999999999" gives -2147483647.
    if (value > std::numeric_limits<int32_t>::max()) {
      value = std::numeric_limits<int32_t>::max();
      break;
    }
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// The entries of a list of double-quoted texts; between them anything but a quote is a
// separator, except that an unquoted text running up to `separator` counts as an entry
// when `unquotedEntries` allows it.
std::vector<std::string_view> listEntries(std::string_view value, char separator, bool unquotedEntries) {
  // Example: `"a b";c;"d"` with ';' and unquoted entries gives "a b", "c", "d"; `"Arial"
  // "arial.ttf"` with ' ' and no unquoted entries gives "Arial", "arial.ttf".
  std::vector<std::string_view> entries;
  size_t pos = 0;
  while (pos < value.size()) {
    char c = value[pos];
    if (c == '"') {
      size_t close = value.find('"', pos + 1);
      // An unclosed quote runs to the end of the value; pos then passes the size and the loop
      // ends.
      if (close == std::string_view::npos) close = value.size();
      entries.push_back(value.substr(pos + 1, close - pos - 1));
      pos = close + 1;
      continue;
    }
    // With unquoted entries off, each character outside quotes is skipped one by one, so stray
    // text never becomes an entry.
    if (c == separator || c == ' ' || c == '\t' || !unquotedEntries) {
      ++pos;
      continue;
    }
    // An unquoted entry ends at the separator, not at a quote: `c"d";` gives the single entry c"d.
    size_t end = value.find(separator, pos);
    if (end == std::string_view::npos) end = value.size();
    std::string_view entry = trimmed(value.substr(pos, end - pos));
    if (!entry.empty()) entries.push_back(entry);
    pos = end;
  }
  return entries;
}

template <typename Text, typename Char>
bool takeLast(Text& text, Char marker) {
  if (text.empty() || text.back() != marker) return false;
  text.pop_back();
  return true;
}

}  // namespace

std::optional<UninstallItem> readItemLine(std::string_view line, AnsiDecoder ansi) {
  if (line.empty()) return std::nullopt;
  UninstallItem item;
  // The first character picks the kind; any other first character means a file, and it stays part
  // of the path.
  switch (line.front()) {
    case '~': item.kind = UninstallItemKind::Folder; break;
    case '!': item.kind = UninstallItemKind::RegistryValue; break;
    case '^': item.kind = UninstallItemKind::RegistryKey; break;
    case '*': item.kind = UninstallItemKind::RegistryKey64; break;
    default: item.kind = UninstallItemKind::File; break;
  }
  // `marked` keeps the stored text without its prefix, so reportUndeleted can record the same text
  // again; a prefix alone gives nothing.
  item.marked = std::string(item.kind == UninstallItemKind::File ? line : line.substr(1));
  if (item.marked.empty()) return std::nullopt;
  item.path = fromMarkedText(item.marked, ansi);
  return item;
}

bool isPinnedShortcutLine(std::string_view line) {
  // A plain substring test on the raw line before decoding, so the match is case-sensitive.
  return line.find(kUserPinnedFolder) != std::string_view::npos;
}

std::vector<SharedFileEntry> readSharedFiles(std::string_view value, AnsiDecoder ansi) {
  std::vector<SharedFileEntry> files;
  for (std::string_view raw : listEntries(value, ';', true)) {
    SharedFileEntry entry;
    // An entry starting with '|' is decoded first, and its markers are taken off the decoded
    // characters; any other entry loses its markers as bytes before decoding.
    if (!raw.empty() && raw.front() == '|') {
      std::u16string path = fromMarkedText(raw, ansi);
      entry.comServer = takeLast(path, u'^');
      entry.keep = takeLast(path, u' ');
      entry.typeLibrary = takeLast(path, kTypeLibraryMarker);
      entry.path = std::move(path);
    } else {
      std::string path(raw);
      entry.comServer = takeLast(path, kComServerMarker);
      entry.keep = takeLast(path, kKeepFileMarker);
      entry.typeLibrary = takeLast(path, kTypeLibraryMarkerByte);
      entry.path = fromMarkedText(path, ansi);
    }
    if (!entry.path.empty()) files.push_back(std::move(entry));
  }
  return files;
}

std::optional<uint32_t> sharedCountValue(const std::optional<RegistryValue>& value) {
  // Four is the registry's REG_DWORD type number.
  constexpr uint32_t kRegDword = 4;
  if (!value || value->type != kRegDword || value->data.size() != 4) return std::nullopt;
  const std::vector<uint8_t>& d = value->data;
  // Assembled little-endian, as REG_DWORD stores it: bytes 02 00 00 00 give 2.
  return uint32_t(d[0]) | uint32_t(d[1]) << 8 | uint32_t(d[2]) << 16 | uint32_t(d[3]) << 24;
}

SharedCountChange sharedCountAfterRelease(std::optional<uint32_t> count) {
  SharedCountChange change;
  if (!count) return change;
  // Example: 3 gives newCount 2; both 1 and 0 give deleteValue and releaseFile; no count returns
  // the defaults, so the value and the file are left alone.
  uint32_t left = *count == 0 ? 0 : *count - 1;
  if (left > 0) {
    change.newCount = left;
    return change;
  }
  change.deleteValue = true;
  change.releaseFile = true;
  return change;
}

std::vector<ProductFont> readProductFonts(std::string_view value, AnsiDecoder ansi) {
  std::vector<ProductFont> fonts;
  std::vector<std::string_view> texts = listEntries(value, ' ', false);
  // Entries are taken in pairs; an odd last entry has no file and is skipped. The title goes
  // through the plain decoder, and only the file is read as marked text.
  for (size_t i = 0; i + 1 < texts.size(); i += 2) {
    ProductFont font{ansi(texts[i]), fromMarkedText(texts[i + 1], ansi)};
    if (!font.file.empty()) fonts.push_back(std::move(font));
  }
  return fonts;
}

std::vector<RegistryMergeRemoval> readRegistryMergeRemovals(std::string_view utf8Text) {
  // Records end at a line break outside quotes.
  std::vector<std::string> records;
  std::string record;
  CsvQuoteTracker quotes;
  size_t pos = 0;
  // `<=` lets an empty text still give its one empty line; the break when end reaches the size
  // stops the loop.
  while (pos <= utf8Text.size()) {
    size_t end = utf8Text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = utf8Text.size();
    size_t next = end;
    // CR LF counts as one break, and a lone CR or LF each counts as one.
    if (next < utf8Text.size() && utf8Text[next] == '\r' && next + 1 < utf8Text.size() && utf8Text[next + 1] == '\n') {
      next += 2;
    } else if (next < utf8Text.size()) {
      next += 1;
    }
    std::string_view line = utf8Text.substr(pos, end - pos);
    record += line;
    quotes.feed(line);
    // Inside an open quote, the line break belongs to the field and is kept and fed to the
    // tracker; otherwise the record ends and the tracker starts over.
    if (quotes.insideQuotes() && end < utf8Text.size()) {
      std::string_view terminator = utf8Text.substr(end, next - end);
      record += terminator;
      quotes.feed(terminator);
    } else {
      if (!trimmed(record).empty()) records.push_back(std::string(trimmed(record)));
      record.clear();
      quotes = CsvQuoteTracker();
    }
    if (end == utf8Text.size()) break;
    pos = next;
  }

  std::vector<RegistryMergeRemoval> removals;
  for (const std::string& row : records) {
    std::vector<std::string> fields = readCsvRecord(row);
    // A one-field row is a key only with two or more backslashes: "\HKLM\Software" counts, "\HKLM"
    // is skipped.
    if (fields.size() == 1) {
      std::u16string key = utf8ToUtf16(fields[0]);
      size_t backslashes = 0;
      for (char16_t c : key) backslashes += c == u'\\';
      if (backslashes >= 2) removals.push_back({false, std::move(key), {}});
    } else if (fields.size() == 5) {
      // Only field 0 (key), field 1 (value name) and the trimmed field 4 are read.
      std::string_view kind = trimmed(fields[4]);
      for (std::string_view removed : kRemovedMergeValueKinds) {
        if (kind == removed) {
          removals.push_back({true, utf8ToUtf16(fields[0]), utf8ToUtf16(fields[1])});
          break;
        }
      }
    }
  }
  return removals;
}

std::optional<FirewallRemoval> readFirewallLine(std::string_view line, AnsiDecoder ansi) {
  std::vector<std::string_view> fields;
  size_t pos = 0;
  // Splits at every ';' and keeps empty fields, so "a;;;" gives four fields and "a;b;c" three.
  for (;;) {
    size_t end = line.find(';', pos);
    fields.push_back(line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  if (fields.size() != 4) return std::nullopt;
  FirewallRemoval removal;
  std::string_view target = trimmed(fields[0]);
  // Only an all-digit target is a port; "-5" or "80a" is read as a program path.
  if (isAllDigits(target)) {
    int32_t port = leadingNumber(target);
    if (port < 1 || port > 65535) return std::nullopt;
    // Field 2 holds the protocol bits, 1 for TCP and 2 for UDP, so 3 selects both.
    uint32_t protocols = static_cast<uint32_t>(leadingNumber(fields[2]));
    removal.isPort = true;
    removal.port = static_cast<uint32_t>(port);
    removal.tcp = protocols & 1;
    removal.udp = protocols & 2;
    return removal;
  }
  removal.program = fromMarkedText(target, ansi);
  if (removal.program.empty()) return std::nullopt;
  return removal;
}

std::optional<MsiRemoval> readMsiLine(std::string_view line, AnsiDecoder ansi) {
  std::vector<std::string> fields = readCsvRecord(line);
  std::string package(trimmed(fields[0]));
  std::string unquoted;
  // Every double quote is dropped wherever it stands, then blanks are trimmed again.
  for (char c : package) {
    if (c != '"') unquoted += c;
  }
  if (trimmed(unquoted).empty()) return std::nullopt;
  MsiRemoval removal;
  removal.package = fromMarkedText(trimmed(unquoted), ansi);
  // Without a second field, uiLevel stays 0; a field that is not a number also gives 0.
  if (fields.size() > 1) removal.uiLevel = leadingNumber(fields[1]);
  return removal;
}

PackageRemoval packageRemovalOutcome(uint32_t result) {
  constexpr uint32_t kSuccess = 0;
  constexpr uint32_t kUnknownProduct = 1605;       // ERROR_UNKNOWN_PRODUCT
  constexpr uint32_t kRestartInitiated = 1641;     // ERROR_SUCCESS_REBOOT_INITIATED
  constexpr uint32_t kRestartRequired = 3010;      // ERROR_SUCCESS_REBOOT_REQUIRED
  // Every code not listed here counts as a failure.
  switch (result) {
    case kSuccess:
    case kUnknownProduct: return PackageRemoval::Removed;
    case kRestartInitiated:
    case kRestartRequired: return PackageRemoval::RemovedAfterRestart;
    default: return PackageRemoval::Failed;
  }
}

std::u16string associationBackupValueName(std::u16string_view displayName) {
  std::u16string name;
  // Example: "My App\r\n" gives "My App Backup".
  for (char16_t c : std::u16string(displayName) + u" Backup") {
    if (c != u'\\' && c != u'\r' && c != u'\n' && c != u'\t') name += c;
  }
  return name;
}

}  // namespace tessaron
