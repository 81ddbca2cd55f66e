/*
 * Builds the log's texts as plain strings: the header lines of a run, the failure entries, the
 * crash note, and the opening and ending of a run. It also converts an old code page 1252 log and
 * decides whether a log is written and what the user sees at the end. Wide text from the caller is
 * turned into UTF-8 wherever the result goes into Install.log. Only openLogQuestion and
 * notepadCommandLine return wide text for the user interface and the shell.
 */
#include "log/log_format.h"

#include <cstdio>

#include "core/format_text.h"
#include "core/path_text.h"
#include "core/text.h"
#include "run/startup_texts.h"

namespace tessaron {
namespace {

// One header line is the ASCII label, the value in UTF-8, then CR LF.
void appendLine(std::string& out, std::string_view label, std::u16string_view value) {
  out.append(label);
  out.append(utf16ToUtf8(value));
  out.append("\r\n");
}

}  // namespace

std::string formatInstallDate(const LocalDateTime& when) {
  char text[96];
  // The 96-byte buffer holds six int fields of any value. A short year is zero-padded, e.g. year
  // 987, month 3, day 5 gives "0987/03/05".
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", when.year, when.month, when.day, when.hour,
                when.minute, when.second);
  return text;
}

std::string formatLogHeader(const LogRunFacts& facts, const LocalDateTime& when) {
  std::string header;
  appendLine(header, "Installation log for: ", facts.productName);
  appendLine(header, "Install date: ", asciiToUtf16(formatInstallDate(when)));
  // The install type line appears only when the facts ask for it, and then reads Reinstall or New.
  if (facts.showInstallType) {
    appendLine(header, "Install type: ", facts.reinstall ? kInstallTypeReinstall : kInstallTypeNew);
  }
  appendLine(header, "Install location: ", facts.installDir);
  appendLine(header, "Installer version: ", asciiToUtf16(kEngineVersion));
  // Blank versions give no line at all rather than a line with an empty value.
  if (!isBlank(facts.productVersion)) appendLine(header, "Product version: ", facts.productVersion);
  if (!isBlank(facts.overwritingVersion)) appendLine(header, "Overwriting version: ", facts.overwritingVersion);
  appendLine(header, "Operating system: ", facts.operatingSystem);
  // The extra CR LF leaves an empty line between the header and the temporary log copied after it.
  header.append("\r\n");
  return header;
}

std::u16string failureSummaryEntry(std::u16string_view message31, std::u16string_view item,
                                   std::u16string_view errorText) {
  // Concatenated rather than formatted: a long path must not be cut at the formatter's
  // limit, and a "%" in an item name must stay as it is.
  std::u16string entry(message31);
  entry.push_back(u' ');
  entry.append(item);
  entry.append(u"\r\n");
  entry.append(errorText);
  entry.append(u"\r\n\r\n");
  return entry;
}

std::u16string crashNote(std::u16string_view crashReport) {
  std::u16string note(kCrashNoteHeading);
  note.append(crashReport);
  return note;
}

std::string formatLogRunEnding(std::u16string_view failureSummary, std::u16string_view message43) {
  // With failures the ending is the heading followed by the summary as it stands, whose entries
  // already end in an empty line. Without failures it is the given message followed by one CR LF.
  if (!failureSummary.empty()) return kFailureSummaryHeading + utf16ToUtf8(failureSummary);
  return utf16ToUtf8(message43) + "\r\n";
}

std::string_view logRunOpening(bool fileIsEmpty) {
  return fileIsEmpty ? std::string_view(kUtf8ByteOrderMark) : std::string_view(kLogRunSeparator);
}

bool startsWithUtf8ByteOrderMark(std::string_view content) {
  // substr stops at the content's length, so content shorter than three bytes never matches.
  return content.substr(0, 3) == kUtf8ByteOrderMark;
}

std::string convertCp1252LogToUtf8(std::string_view content) {
  // The mark is put in front after the conversion, e.g. a 10-byte log of plain ASCII becomes 13
  // bytes.
  return kUtf8ByteOrderMark + utf16ToUtf8(cp1252ToUtf16(content));
}

bool shouldWriteLogFile(bool logAlways, bool hasFailures) { return logAlways || hasFailures; }

FinalInteraction chooseFinalInteraction(const FinalInteractionFacts& facts) {
  // The order of the checks sets the precedence. A non-interactive or silent run shows nothing.
  // Failures always ask about the log, even when the final message is suppressed. Next comes
  // suppression, and then the summary page unless the plain box is wanted. E.g. failures with
  // suppressFinalMessage set still give AskToOpenLog.
  if (!facts.interactive || !facts.showsUserInterface) return FinalInteraction::Nothing;
  if (facts.hasFailures) return FinalInteraction::AskToOpenLog;
  if (facts.suppressFinalMessage) return FinalInteraction::Nothing;
  if (facts.summaryPageHasContent && !facts.plainFinalMessage) return FinalInteraction::SummaryPage;
  return FinalInteraction::FinishedMessage;
}

std::u16string openLogQuestion(std::u16string_view message40, std::u16string_view logPath) {
  return formatText(message40, {logPath});
}

std::u16string notepadCommandLine(std::u16string_view logPath) {
  std::u16string command(u"notepad.exe \"");
  command.append(logPath);
  command.push_back(u'"');
  return command;
}

}  // namespace tessaron
