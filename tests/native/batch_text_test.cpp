// The bytes of SETUPBAT.BAT: SET lines, the PAUSE filter, the code-page choice and line ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "scripting/batch_text.h"

namespace tessaron {
namespace {

// The file text after the code-page line, "@echo off" and the 50 SET lines.
std::string commandsPart(const std::string& file) {
  // OSServer is the last of the 50 SET lines, so the commands start right after the CR LF that
  // ends it.
  size_t at = file.find("SET OSServer=");
  EXPECT_NE(at, std::string::npos);
  return file.substr(file.find("\r\n", at) + 2);
}

// The first line is returned together with its CR LF.
std::string firstLine(const std::string& file) { return file.substr(0, file.find("\r\n") + 2); }

// Values not supplied still get a SET line with nothing after "=", such as Bits and InstallDrive.
// Supplied names outside the fixed list, such as Temp and WinDir, get no line. Quotes inside a
// quoted value are left as they are, and "%" is doubled.
TEST(BatchText, SetLinesComeInTheirFixedOrderWithValuesAsTheyAre) {
  std::vector<BatchVariable> variables = {
      {u"AppDataAllDir", u"C:\\ProgramData"},
      {u"InstallDir", u"C:\\Program Files\\My \"Quoted\" App"},
      {u"ProductName", u"100% ^Caret & more"},
      {u"OS", u"61"},
      {u"OSServer", u"0"},
      {u"Temp", u"C:\\Temp"},    // no line of its own
      {u"WinDir", u"C:\\Windows"},
  };
  std::u16string lines = batchVariableLines(variables);

  // Splitting at each CR LF fails the test if any line lacks one.
  std::vector<std::u16string> split;
  for (size_t start = 0; start < lines.size();) {
    size_t end = lines.find(u"\r\n", start);
    ASSERT_NE(end, std::u16string::npos) << "every SET line ends with CR LF";
    split.push_back(lines.substr(start, end - start));
    start = end + 2;
  }
  ASSERT_EQ(split.size(), 50u);
  EXPECT_EQ(split[0], u"SET \"InstallDir=C:\\Program Files\\My \"Quoted\" App\"");
  EXPECT_EQ(split[1], u"SET \"Bits=\"");
  EXPECT_EQ(split[19], u"SET \"ProductName=100%% ^Caret & more\"");
  EXPECT_EQ(split[36], u"SET \"AppDataAllDir=C:\\ProgramData\"");
  EXPECT_EQ(split[37], u"SET InstallDrive=");
  EXPECT_EQ(split[44], u"SET OS=61");
  EXPECT_EQ(split[49], u"SET OSServer=0");
  // rfind at position 0 tests whether each line begins with its name in the expected form. The
  // test expects quoted lines up to index 36 and bare lines from index 37 on.
  for (size_t i = 0; i < kQuotedBatchVariableCount; ++i) {
    EXPECT_EQ(split[i].rfind(u"SET \"" + std::u16string(kQuotedBatchVariables[i]) + u"=", 0), 0u) << i;
  }
  for (size_t i = 0; i < kUnquotedBatchVariableCount; ++i) {
    EXPECT_EQ(split[37 + i].rfind(u"SET " + std::u16string(kUnquotedBatchVariables[i]) + u"=", 0), 0u) << i;
  }
  EXPECT_EQ(lines.find(u"Temp"), std::u16string::npos);
  EXPECT_EQ(lines.find(u"WinDir"), std::u16string::npos);
}

// cmd.exe turns "%%" back into "%" and a caret-escaped character into itself, so each
// escaped value reads back as the text it came from.
TEST(BatchText, ValuesAreEscapedForTheirKindOfLine) {
  // The quoted form doubles "%" only, since the quotes already protect "&", "(" and ")". The bare
  // form also puts a caret before ( ) & ^ | < >. "!" and characters beyond ASCII pass unchanged in
  // both forms.
  struct Case {
    std::u16string_view value;
    std::u16string_view quoted;
    std::u16string_view bare;
  };
  const Case cases[] = {
      {u"C:\Plain", u"C:\Plain", u"C:\Plain"},
      {u"C:\100% (&) ^x! %InstallDir%", u"C:\100%% (&) ^x! %%InstallDir%%", u"C:\100%% ^(^&^) ^^x! %%InstallDir%%"},
      {u"a|b<c>d", u"a|b<c>d", u"a^|b^<c^>d"},
      {u"\u00dcn\u00efc\u00f8d\u00e9 \u6587\u4ef6", u"\u00dcn\u00efc\u00f8d\u00e9 \u6587\u4ef6", u"\u00dcn\u00efc\u00f8d\u00e9 \u6587\u4ef6"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(batchQuotedText(c.value), c.quoted) << utf16ToUtf8(c.value);
    EXPECT_EQ(batchBareText(c.value), c.bare) << utf16ToUtf8(c.value);
  }
  // InstallDir is written as a quoted line and OSDescription as a bare one, so the same characters
  // are escaped differently.
  std::u16string lines = batchVariableLines({{u"InstallDir", u"C:\\Q50% & (x)"}, {u"OSDescription", u"Win 7 (SP1) & 100%"}});
  EXPECT_NE(lines.find(u"SET \"InstallDir=C:\\Q50%% & (x)\"\r\n"), std::u16string::npos);
  EXPECT_NE(lines.find(u"SET OSDescription=Win 7 ^(SP1^) ^& 100%%\r\n"), std::u16string::npos);
}

// An ASCII long path is kept as it is. A long path beyond ASCII is replaced by its short form only
// when that form is not empty.
TEST(BatchText, PathsOutsideAsciiTakeTheirAsciiShortForm) {
  EXPECT_EQ(batchPathText(u"C:\\Program Files\\App", u"C:\\PROGRA~1\\App"), u"C:\\Program Files\\App");
  EXPECT_EQ(batchPathText(u"C:\\Caf\u00E9 \u6587", u"C:\\CAF_~1"), u"C:\\CAF_~1");
  EXPECT_EQ(batchPathText(u"C:\\Caf\u00E9", u""), u"C:\\Caf\u00E9");          // no short name on the volume
  EXPECT_EQ(batchPathText(u"C:\\Caf\u00E9", u"C:\\Caf\u00E9"), u"C:\\Caf\u00E9");  // a short form as it is
}

// Only space, tab, CR and LF count as blank, so a vertical tab or a lone ":" makes a script
// non-blank.
TEST(BatchText, BlankScriptsAreOnlySpacesTabsAndLineEnds) {
  EXPECT_TRUE(isBlankScript(""));
  EXPECT_TRUE(isBlankScript(" \t\r\n\r\n  \n"));
  EXPECT_FALSE(isBlankScript("\r\n:\r\n"));
  EXPECT_FALSE(isBlankScript("\r\n\v"));
}

// A line is dropped together with its line end when it holds only blanks, at most one "@", "pause"
// in any letter case and blanks. "pause" with arguments, "@@", "rem pause" and "pauses" are kept.
// CR, LF and CR LF all end lines.
TEST(BatchText, PauseLinesAreDroppedAndEverythingElseKeptAsItWas) {
  struct Case {
    std::string commands;
    std::string kept;
  };
  const Case cases[] = {
      {"pause", ""},
      {"PAUSE\r\necho a\r\n", "echo a\r\n"},
      {"  @  pause \t\r\necho a", "echo a"},
      {"@Pause\necho a\necho b\n", "echo a\necho b\n"},
      {"echo a\rpause\rdir", "echo a\rdir"},  // lone CR ends a line in the file too
      {"pause >nul\r\n", "pause >nul\r\n"},
      {"@@pause\r\n", "@@pause\r\n"},
      {"rem pause\r\npauses\r\n", "rem pause\r\npauses\r\n"},
      {"echo a\r\n\r\n  \r\n", "echo a\r\n\r\n  \r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(withoutPauseLines(c.commands), c.kept) << c.commands;
  }
}

// A lone CR, a lone LF and CR LF each become one CR LF, so "\r\r\n" gives two line ends. A final
// CR LF is added when missing, so even an empty text becomes one line end.
TEST(BatchText, LineEndsBecomeCrLfAndTheTextEndsWithOne) {
  struct Case {
    std::u16string text;
    std::u16string normalised;
  };
  const Case cases[] = {
      {u"", u"\r\n"},
      {u"a", u"a\r\n"},
      {u"a\r\n", u"a\r\n"},
      {u"a\nb\rc\r\nd", u"a\r\nb\r\nc\r\nd\r\n"},
      {u"a\r\r\n\n", u"a\r\n\r\n\r\n"},
      {u"\n\r", u"\r\n\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(withCrLfLineEnds(c.text), c.normalised) << utf16ToUtf8(c.text);
  }
}

// UTF-8 is chosen only from version 6.1 on and only when some character is above U+007F. U+0080
// switches to UTF-8, while U+007F stays in 1252.
TEST(BatchText, Utf8OnlyFromWindows7AndOnlyForTextBeyondAscii) {
  struct Case {
    std::u16string text;
    unsigned major;
    unsigned minor;
    BatchEncoding encoding;
  };
  const Case cases[] = {
      {u"caf\u00e9", 6, 1, BatchEncoding::Utf8},
      {u"caf\u00e9", 10, 0, BatchEncoding::Utf8},
      {u"caf\u00e9", 6, 0, BatchEncoding::Cp1252},  // Vista
      {u"caf\u00e9", 5, 1, BatchEncoding::Cp1252},
      {u"plain", 10, 0, BatchEncoding::Cp1252},
      {u"\u0080", 6, 2, BatchEncoding::Utf8},
      {u"\u007f", 6, 2, BatchEncoding::Cp1252},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chooseBatchEncoding(c.text, c.major, c.minor), c.encoding)
        << utf16ToUtf8(c.text) << " on " << c.major << "." << c.minor;
  }
}

// On 6.1 the 1252 byte E9 in the commands is converted to the UTF-8 bytes C3 A9 and the file
// selects code page 65001. On 6.0 the bytes stay as given under code page 1252. The first SET line
// follows "@echo off" directly.
TEST(BatchText, FileStartsWithTheCodePageLineThenEchoOff) {
  BatchScriptInput input;
  input.commands = "echo caf\xE9\r\n";  // code page 1252
  input.osMajor = 6;
  input.osMinor = 1;
  std::string windows7 = buildBatchFile(input);
  EXPECT_EQ(windows7.rfind("@chcp 65001 >nul\r\n@echo off\r\nSET \"InstallDir=\"\r\n", 0), 0u);
  EXPECT_EQ(commandsPart(windows7), "echo caf\xC3\xA9\r\n");

  input.osMinor = 0;
  std::string vista = buildBatchFile(input);
  EXPECT_EQ(vista.rfind("@chcp 1252 >nul\r\n@echo off\r\n", 0), 0u);
  EXPECT_EQ(commandsPart(vista), "echo caf\xE9\r\n");
}

// Here the commands are plain ASCII; the value alone moves the whole file to UTF-8.
TEST(BatchText, AValueBeyondAsciiMakesTheWholeFileUtf8) {
  BatchScriptInput input;
  input.commands = "echo %InstallDir%";
  input.variables = {{u"InstallDir", u"C:\\\u0416\u00e9"}};  // Cyrillic and Latin-1
  input.osMajor = 6;
  input.osMinor = 1;
  std::string file = buildBatchFile(input);
  EXPECT_EQ(firstLine(file), "@chcp 65001 >nul\r\n");
  EXPECT_NE(file.find("SET \"InstallDir=C:\\\xD0\x96\xC3\xA9\"\r\n"), std::string::npos);

  // Before Windows 7 code page 1252 keeps what it can and writes "?" for the rest.
  input.osMinor = 0;
  // Under 1252, the Cyrillic letter becomes "?" and the Latin-1 letter keeps its byte E9.
  file = buildBatchFile(input);
  EXPECT_EQ(firstLine(file), "@chcp 1252 >nul\r\n");
  EXPECT_NE(file.find("SET \"InstallDir=C:\\?\xE9\"\r\n"), std::string::npos);
}

// The lone LF and lone CR in the commands become CR LF. "pause" stays unless dropPauseLines is
// set.
TEST(BatchText, CommandsEndWithCrLfAndPauseIsOnlyDroppedWhenAsked) {
  BatchScriptInput input;
  input.commands = "echo one\npause\recho two";
  input.osMajor = 6;
  input.osMinor = 1;
  EXPECT_EQ(commandsPart(buildBatchFile(input)), "echo one\r\npause\r\necho two\r\n");
  input.dropPauseLines = true;
  EXPECT_EQ(commandsPart(buildBatchFile(input)), "echo one\r\necho two\r\n");

  // No lone CR or LF anywhere in the file.
  std::string file = buildBatchFile(input);
  // Each CR must be followed by LF and each LF preceded by CR.
  for (size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\r') EXPECT_EQ(file[i + 1], '\n') << i;
    if (file[i] == '\n') EXPECT_EQ(file[i - 1], '\r') << i;
  }
}

}  // namespace
}  // namespace tessaron
