// The texts of the installation log: the header of a run, the failure entries and the
// crash note, the line between two runs, and the choice of what the user is shown when
// the run ends. Install.log is UTF-8 with a byte-order mark and CR LF line ends; every
// function here returns UTF-8 bytes or wide text and touches no file.
#pragma once

#include <string>
#include <string_view>

namespace tessaron {

inline constexpr char16_t kInstallLogFileName[] = u"Install.log";
inline constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";
// Between two runs appended to the same log: two empty lines and 46 asterisks.
inline constexpr char kLogRunSeparator[] = "\r\n\r\n**********************************************\r\n";
inline constexpr char kFailureSummaryHeading[] = "*** FAILURE SUMMARY ***\r\n";
inline constexpr char16_t kCrashNoteHeading[] = u"\r\n\r\nINSTALLER CRASHED!\r\n";
inline constexpr char16_t kInstallTypeReinstall[] = u"Reinstall";
inline constexpr char16_t kInstallTypeNew[] = u"New";

// Message numbers of the product's language table that the log uses.
constexpr int kMessageFailurePrefix = 31;
constexpr int kMessageOpenLogQuestion = 40;
constexpr int kMessageOpenLogCaption = 41;
constexpr int kMessageFinishedText = 42;
constexpr int kMessageFinishedCaption = 43;

struct LocalDateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// "2024/03/05 14:07:09": four-digit year, then two digits for each other field.
std::string formatInstallDate(const LocalDateTime& when);

// What the header says about a run.
struct LogRunFacts {
  std::u16string productName;
  bool showInstallType = false;  // the project enables the "Install type: " line
  bool reinstall = false;
  std::u16string installDir;
  std::u16string productVersion;      // no line when blank
  std::u16string overwritingVersion;  // no line when blank
  std::u16string operatingSystem;     // the full Windows description
};

// The header lines of one run, each ending with CR LF, the last followed by an empty line;
// the installer version is this engine's.
std::string formatLogHeader(const LogRunFacts& facts, const LocalDateTime& when);

// One failure summary entry: message 31 and the item on one line, the error text on the
// next, then an empty line.
std::u16string failureSummaryEntry(std::u16string_view message31, std::u16string_view item,
                                   std::u16string_view errorText);

// What the crash handler adds to the failure summary.
std::u16string crashNote(std::u16string_view crashReport);

// What ends a run in the log: the failure summary under its heading, or, when nothing
// failed, message 43 on a line of its own.
std::string formatLogRunEnding(std::u16string_view failureSummary, std::u16string_view message43);

// What starts a run in the log: the byte-order mark in an empty file, the separator line
// after earlier runs.
std::string_view logRunOpening(bool fileIsEmpty);

bool startsWithUtf8ByteOrderMark(std::string_view content);

// An older log kept in code page 1252, as UTF-8 with the byte-order mark in front.
std::string convertCp1252LogToUtf8(std::string_view content);

// A log file is written when the project always wants one or when something failed.
bool shouldWriteLogFile(bool logAlways, bool hasFailures);

// What the user is shown at the end of a run, before the log is written.
enum class FinalInteraction {
  Nothing,
  AskToOpenLog,     // failures: message 40 with the log path, Yes/No
  SummaryPage,      // no failures: the wizard's final page
  FinishedMessage,  // no failures: message 42 in an information box captioned by message 43
};

struct FinalInteractionFacts {
  bool interactive = false;         // false when the crash handler finishes the log
  bool showsUserInterface = false;  // false for silent runs
  bool hasFailures = false;
  bool suppressFinalMessage = false;
  bool summaryPageHasContent = false;
  bool plainFinalMessage = false;  // the project asks for a box instead of the page
};

FinalInteraction chooseFinalInteraction(const FinalInteractionFacts& facts);

// Message 40 with the log path in place of its "%s".
std::u16string openLogQuestion(std::u16string_view message40, std::u16string_view logPath);

// The command line that opens the log in Notepad when the shell cannot.
std::u16string notepadCommandLine(std::u16string_view logPath);

}  // namespace tessaron
