// Reading an uninstall data file: the line and section rules of uninstall_data.h, in the
// order the writer lays the sections out.
#include <optional>

#include "format/csv.h"
#include "uninstall/uninstall_data.h"

namespace tessaron {
namespace {

enum class Section {
  Items,
  Strings,
  AutoClose,
  Associations,
  Firewall,
  Driver,
  Msi,
  RegistryMerge,
  ConditionalDelete,
  CreatedFolders,
  PathAddition,
};

struct SectionHeader {
  const char* text;
  Section section;
};

constexpr SectionHeader kSectionHeaders[] = {
    {kStringsSection, Section::Strings},
    {kAutoCloseSection, Section::AutoClose},
    {kAssociationsSection, Section::Associations},
    {kFirewallSection, Section::Firewall},
    {kDriverSection, Section::Driver},
    {kMsiSection, Section::Msi},
    {kRegistryMergeSection, Section::RegistryMerge},
    {kConditionalDeleteSection, Section::ConditionalDelete},
    {kCreatedFoldersSection, Section::CreatedFolders},
    {kPathAdditionSection, Section::PathAddition},
};

// One line of the file as it stands, and the line break that ended it (empty for the last).
struct RawLine {
  std::string_view text;
  std::string_view terminator;
};

std::vector<RawLine> splitLines(std::string_view file) {
  std::vector<RawLine> lines;
  size_t start = 0;
  while (start < file.size()) {
    size_t end = file.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back({file.substr(start), {}});
      break;
    }
    size_t terminatorLength = file[end] == '\r' && end + 1 < file.size() && file[end + 1] == '\n' ? 2 : 1;
    lines.push_back({file.substr(start, end - start), file.substr(end, terminatorLength)});
    start = end + terminatorLength;
  }
  return lines;
}

bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimStart(std::string_view text) {
  while (!text.empty() && isTrimmed(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view trimEnd(std::string_view text) {
  while (!text.empty() && isTrimmed(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view trim(std::string_view text) { return trimEnd(trimStart(text)); }

// A stored path, decoded: a line never keeps surrounding blanks, and neither does the text
// inside its mark, so that what is read is written back and read again the same.
std::u16string storedPath(std::string_view line, AnsiDecoder ansi) {
  std::u16string path = fromMarkedText(line, ansi);
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  size_t end = path.size();
  while (end > 0 && blank(path[end - 1])) --end;
  size_t start = 0;
  while (start < end && blank(path[start])) ++start;
  return path.substr(start, end - start);
}

bool isBlank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

std::optional<Section> headerSection(std::string_view trimmedLine) {
  for (const SectionHeader& header : kSectionHeaders) {
    if (trimmedLine == header.text) return header.section;
  }
  return std::nullopt;
}

// The id of a "~<id>" line: the decimal number right after the "~"; 0 (never accepted) when
// there is none or it is too long to be an id.
int stringRecordId(std::string_view line) {
  constexpr size_t kMaxIdDigits = 9;
  size_t i = 1;
  bool negative = i < line.size() && line[i] == '-';
  if (negative) ++i;
  int id = 0;
  size_t digits = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    if (++digits > kMaxIdDigits) return 0;
    id = id * 10 + (line[i] - '0');
  }
  return negative ? -id : id;
}

// A stored small number: decimal digits only, 0..255. Anything else makes its line
// malformed, so that a damaged line never turns into close method or condition 0.
std::optional<uint8_t> smallNumber(std::string_view text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > 255) return std::nullopt;
  return static_cast<uint8_t>(value);
}

std::vector<std::string_view> splitAssociation(std::string_view line) {
  std::vector<std::string_view> fields;
  constexpr std::string_view separator = kAssociationSeparator;
  while (true) {
    size_t at = line.find(separator);
    fields.push_back(line.substr(0, at));
    if (at == std::string_view::npos) break;
    line.remove_prefix(at + separator.size());
  }
  return fields;
}

class UninstallDataReader {
 public:
  UninstallDataReader(std::string_view file, AnsiDecoder ansi)
      : lines_(splitLines(file)), ansi_(ansi), data_(ansi) {}

  UninstallData read() {
    for (next_ = 0; next_ < lines_.size(); ++next_) {
      std::string_view line = trim(lines_[next_].text);
      if (std::optional<Section> section = headerSection(line)) {
        finishStringRecord();
        section_ = *section;
        continue;
      }
      readLine(line);
    }
    finishStringRecord();
    return std::move(data_);
  }

 private:
  void readLine(std::string_view line) {
    switch (section_) {
      case Section::Items:
        if (!line.empty()) data_.items.appendLoadedLine(std::string(line));
        break;
      case Section::Strings: readStringLine(line); break;
      case Section::AutoClose: readAutoClose(csvRecord()); break;
      case Section::Associations: readAssociation(line); break;
      case Section::Firewall:
        if (!line.empty()) data_.firewallLines.emplace_back(line);
        break;
      case Section::Driver:
        if (!line.empty()) data_.driverLines.emplace_back(line);
        break;
      case Section::Msi: {
        std::string record = csvRecord();
        if (!record.empty()) data_.msiLines.push_back(std::move(record));
        break;
      }
      case Section::RegistryMerge: {
        std::string record = csvRecord();
        if (!record.empty()) data_.registryMergeText += record + "\r\n";
        break;
      }
      case Section::ConditionalDelete: readConditionalDeletion(csvRecord()); break;
      case Section::CreatedFolders:
        if (std::u16string folder = storedPath(line, ansi_); !folder.empty()) {
          data_.createdFolders.push_back(std::move(folder));
        }
        break;
      case Section::PathAddition:
        if (data_.pathAddition.empty()) data_.pathAddition = storedPath(line, ansi_);
        break;
    }
  }

  // The CSV record that starts at the current line. A quoted field may hold line breaks, so
  // while a quote is open the record takes the following lines as they stand, with their
  // own line breaks, up to a section header; only its outer ends are trimmed.
  std::string csvRecord() {
    std::string record(trimStart(lines_[next_].text));
    CsvQuoteTracker quotes;
    quotes.feed(record);
    while (quotes.insideQuotes() && next_ + 1 < lines_.size() &&
           !headerSection(trim(lines_[next_ + 1].text))) {
      std::string_view terminator = lines_[next_].terminator;
      std::string_view continuation = lines_[++next_].text;
      record += terminator;
      record += continuation;
      quotes.feed(terminator);
      quotes.feed(continuation);
    }
    return std::string(trimEnd(record));
  }

  // [Strings]: a "~<id>" line opens a record whose text is every line up to the next "~"
  // line or section header.
  void readStringLine(std::string_view line) {
    if (!line.empty() && line.front() == '~') {
      finishStringRecord();
      int id = stringRecordId(line);
      bool accepted = id >= kLowestStringId && id <= kHighestStringId;
      stringId_ = accepted ? std::optional<int>(id) : std::nullopt;
      stringText_.clear();
      stringLineCount_ = 0;
      return;
    }
    if (!stringId_) return;
    if (stringLineCount_++ > 0) stringText_ += "\r\n";
    stringText_ += line;
  }

  void finishStringRecord() {
    if (!stringId_) return;
    std::u16string text = utf8ToUtf16(trim(stringText_));
    if (*stringId_ == kFinalPageStringId) {
      data_.finalPageText = std::move(text);
    } else {
      data_.setMessage(*stringId_, std::move(text));
    }
    stringId_.reset();
  }

  void readAutoClose(const std::string& record) {
    std::vector<std::string> fields = readCsvRecord(record);
    if (fields.size() != 4) return;
    std::optional<uint8_t> closeMethod = smallNumber(fields[3]);
    if (!closeMethod) return;
    AutoCloseRule rule;
    rule.windowClass = std::move(fields[0]);
    rule.windowTitle = std::move(fields[1]);
    rule.programName = std::move(fields[2]);
    rule.closeMethod = *closeMethod;
    data_.autoCloseRules.push_back(std::move(rule));
  }

  void readAssociation(std::string_view line) {
    std::vector<std::string_view> fields = splitAssociation(line);
    fields.resize(4);
    if (isBlank(fields[0]) || isBlank(fields[1]) || isBlank(fields[2])) return;
    data_.associations.push_back({std::string(fields[0]), std::string(fields[1]),
                                  std::string(fields[2]), std::string(fields[3])});
  }

  void readConditionalDeletion(const std::string& record) {
    std::vector<std::string> fields = readCsvRecord(record);
    if (fields.size() != 4) return;
    std::optional<uint8_t> condition = smallNumber(fields[1]);
    std::optional<uint8_t> applyMask = smallNumber(fields[3]);
    if (!condition || !applyMask) return;
    data_.conditionalDeletions.push_back({std::move(fields[0]), *condition, std::move(fields[2]),
                                          *applyMask});
  }

  std::vector<RawLine> lines_;
  AnsiDecoder ansi_;
  size_t next_ = 0;
  Section section_ = Section::Items;
  std::optional<int> stringId_;
  std::string stringText_;
  size_t stringLineCount_ = 0;
  UninstallData data_;
};

}  // namespace

UninstallData readUninstallData(std::string_view fileText, AnsiDecoder ansi) {
  return UninstallDataReader(fileText, ansi).read();
}

}  // namespace tessaron
