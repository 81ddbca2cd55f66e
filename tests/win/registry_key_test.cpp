// RegKey against Wine's registry: opening and creating, the parent stack, typed values.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <stdexcept>

#include "core/fatal.h"
#include "core/text.h"
#include "file_test_support.h"
#include "platform/registry_key_win.h"
#include "platform/registry_report_win.h"
#include "platform/win_text_win.h"

namespace tessaron::testing {
namespace {

class RegKeyTest : public ::testing::Test {
 protected:
  // baseText_ is the form pathText() returns: the full root name, the subpath and a trailing
  // backslash.
  const std::u16string base_ = uniqueForTest(u"Software\\TessaronTest-c");
  const std::u16string baseText_ = u"HKEY_CURRENT_USER\\" + base_ + u"\\";
  ScratchKey scratch_{HKEY_CURRENT_USER, base_};
};

TEST_F(RegKeyTest, OpenCreatesOnceAndOpenOnlyNeverCreates) {
  RegKey key;
  SetLastError(0);
  // kRegOpenOnly never creates, so a missing key fails with ERROR_FILE_NOT_FOUND and the RegKey
  // stays closed.
  EXPECT_EQ(key.open(HKEY_CURRENT_USER, base_ + u"\\Open", kRegOpenOnly, kRegAccessReadWrite), RegOpenResult::Failed);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(key.isOpen());

  // Flags 0 create the key when it is missing, and the result tells Created apart from Opened.
  EXPECT_EQ(key.open(HKEY_CURRENT_USER, base_ + u"\\Open", 0, kRegAccessReadWrite), RegOpenResult::Created);
  EXPECT_EQ(key.pathText(), baseText_ + u"Open\\");
  RegKey again;
  // The same path given as Windows-1252 8-bit text opens the key created above.
  EXPECT_EQ(again.open(HKEY_CURRENT_USER, utf16ToCp1252(base_ + u"\\Open"), 0, kRegAccessReadWrite),
            RegOpenResult::Opened);
  // kRegReplaceCurrent swaps out the open handle instead of pushing the old key as a parent, so
  // parentCount stays 0.
  EXPECT_EQ(again.open(HKEY_CURRENT_USER, base_ + u"\\Open", kRegOpenOnly | kRegReplaceCurrent, kRegAccessRead),
            RegOpenResult::Opened);
  EXPECT_EQ(again.parentCount(), 0u);

  // A created key stays fully usable by the user who created it.
  EXPECT_TRUE(key.writeDword(u"Value", 5));
  EXPECT_EQ(key.readInt(u"Value", 0), 5);

  RegKey noRoot;
  // A null root fails, and the last error is ERROR_INVALID_HANDLE.
  EXPECT_EQ(noRoot.open(nullptr, base_, 0, kRegAccessReadWrite), RegOpenResult::Failed);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// The key's access list in SDDL form, "" when it cannot be read.
std::u16string keyDacl(HKEY key) {
  // The first call, with a null buffer, only asks for the size. A zero size, a failed second read
  // or a failed SDDL conversion each return "". The converted text is copied, then released with
  // LocalFree.
  DWORD size = 0;
  RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
  std::vector<BYTE> descriptor(size);
  if (size == 0 || RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor.data(), &size) != ERROR_SUCCESS) {
    return u"";
  }
  wchar_t* text = nullptr;
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.data(), SDDL_REVISION_1,
                                                           DACL_SECURITY_INFORMATION, &text, nullptr)) {
    return u"";
  }
  std::u16string dacl = fromWide(text);
  LocalFree(text);
  return dacl;
}

TEST_F(RegKeyTest, CreatedKeysGiveAdministratorsAndSystemFullControlAndUsersRead) {
  RegKey key;
  // READ_CONTROL is added to the access so the handle can read back the key's DACL.
  ASSERT_EQ(key.open(HKEY_CURRENT_USER, base_ + u"\\Secured", 0, kRegAccessReadWrite | READ_CONTROL),
            RegOpenResult::Created);
  std::u16string dacl = keyDacl(key.handle());
  // SDDL entries that allow, with container inheritance, all key access to built-in administrators
  // and to local system, and key read to built-in users.
  EXPECT_NE(dacl.find(u"(A;CI;KA;;;BA)"), std::u16string::npos) << utf16ToUtf8(dacl);
  EXPECT_NE(dacl.find(u"(A;CI;KA;;;SY)"), std::u16string::npos) << utf16ToUtf8(dacl);
  EXPECT_NE(dacl.find(u"(A;CI;KR;;;BU)"), std::u16string::npos) << utf16ToUtf8(dacl);

  RegKey plain;
  ASSERT_EQ(plain.open(HKEY_CURRENT_USER, base_ + u"\\Default", kRegDefaultSecurity,
                       kRegAccessReadWrite | READ_CONTROL),
            RegOpenResult::Created);
  // With kRegDefaultSecurity the key is created without the built-in users read entry.
  EXPECT_EQ(keyDacl(plain.handle()).find(u"(A;CI;KR;;;BU)"), std::u16string::npos);
}

TEST_F(RegKeyTest, ClosingASubkeyReturnsToItsParent) {
  RegKey key;
  ASSERT_EQ(key.open(HKEY_CURRENT_USER, base_, 0, kRegAccessReadWrite), RegOpenResult::Created);
  ASSERT_TRUE(key.writeWideText(u"Where", u"parent"));
  const std::u16string parentText = key.pathText();

  // openSub pushes the current key as a parent, and pathText grows by the child name plus a
  // backslash.
  ASSERT_EQ(key.openSub(u"Child", 0, kRegAccessReadWrite), RegOpenResult::Created);
  EXPECT_EQ(key.parentCount(), 1u);
  EXPECT_EQ(key.pathText(), parentText + u"Child\\");
  ASSERT_TRUE(key.writeWideText(u"Where", u"child"));
  ASSERT_EQ(key.openSub(u"Grandchild", 0, kRegAccessReadWrite), RegOpenResult::Created);
  EXPECT_EQ(key.parentCount(), 2u);

  // Each close pops one level: first back to Child, then back to the base. A subkeyCount of 1
  // shows that closing deleted nothing.
  key.close();
  EXPECT_EQ(key.readWideText(u"Where", u""), u"child");
  key.close();
  EXPECT_EQ(key.pathText(), parentText);
  EXPECT_EQ(key.readWideText(u"Where", u""), u"parent");
  EXPECT_EQ(key.subkeyCount(), 1);

  // Replacing does not push: closing the replacement leaves nothing open.
  ASSERT_EQ(key.openSub(u"Child", kRegReplaceCurrent | kRegOpenOnly, kRegAccessRead), RegOpenResult::Opened);
  EXPECT_EQ(key.parentCount(), 0u);
  EXPECT_EQ(key.readWideText(u"Where", u""), u"child");
  key.close();
  EXPECT_FALSE(key.isOpen());
  // A RegKey with nothing open returns the caller's default.
  EXPECT_EQ(key.readWideText(u"Where", u"none"), u"none");
}

TEST_F(RegKeyTest, EveryPathNotationOpensTheSameKey) {
  RegKey key;
  // openPath takes the root and the subpath in one text; here the short root name has no leading
  // backslash.
  ASSERT_TRUE(key.openPath(u"HKCU\\" + base_ + u"\\Notation", 0, kRegAccessReadWrite) ==
              RegOpenResult::Created);
  ASSERT_TRUE(key.writeWideText(u"Mark", u"here"));
  // A leading backslash, the full root name with a trailing backslash, and the two combined all
  // reach the same key. pathText always gives the full form.
  for (std::u16string path : {u"\\HKCU\\" + base_ + u"\\Notation", baseText_ + u"Notation\\",
                              u"\\" + baseText_ + u"Notation"}) {
    RegKey other;
    ASSERT_EQ(other.openPath(path, kRegOpenOnly, kRegAccessRead), RegOpenResult::Opened) << utf16ToUtf8(path);
    EXPECT_EQ(other.readWideText(u"Mark", u""), u"here");
    EXPECT_EQ(other.pathText(), baseText_ + u"Notation\\");
  }
  // An unknown root, HKAU and a path with no root all make openPath fail with last error 161.
  for (std::u16string path : {u"HKCUX\\" + base_, std::u16string(u"\\HKAU\\Software"), base_}) {
    RegKey other;
    SetLastError(0);
    EXPECT_EQ(other.openPath(path, 0, kRegAccessReadWrite), RegOpenResult::Failed) << utf16ToUtf8(path);
    EXPECT_EQ(GetLastError(), 161u);
  }
}

TEST_F(RegKeyTest, TypedValuesReadBackAsWritten) {
  RegKey key;
  ASSERT_EQ(key.open(HKEY_CURRENT_USER, base_, 0, kRegAccessReadWrite), RegOpenResult::Created);
  const std::u16string unicode = u"C:\\Programme\\Caf\u00E9 \u65E5\u672C";
  ASSERT_TRUE(key.writeWideText(u"Wide", unicode));
  // "Caf\xE9" is 8-bit text, and reading it as wide text gives é.
  ASSERT_TRUE(key.writeText(u"Ansi", "Caf\xE9"));
  ASSERT_TRUE(key.writeWideText(u"Expand", u"%SystemRoot%\\x", kRegWriteExpand));
  // kRegWriteBinary stores the bytes as REG_BINARY, and the explicit length of 3 keeps the
  // embedded NUL.
  ASSERT_TRUE(key.writeText(u"Binary", std::string("\x01\x00\xFF", 3), kRegWriteBinary));
  ASSERT_TRUE(key.writeDword(u"Dword", 0xFFFFFFFE));
  ASSERT_TRUE(key.writeQword(u"Qword", 0x1122334455667788ull));
  ASSERT_TRUE(key.writeDouble(u"Double", 2.5));
  ASSERT_TRUE(key.writeBool(u"Bool", true));
  ASSERT_TRUE(key.writeWideText(u"NumberText", u"1234"));
  // kRegQuoteStrings wraps each element in double quotes before storing it, as the read-back
  // shows.
  ASSERT_TRUE(key.writeStrings(u"Multi", {u"a b", u"c"}, kRegQuoteStrings));

  EXPECT_EQ(key.readWideText(u"Wide", u""), unicode);
  EXPECT_EQ(key.readText(u"Ansi", ""), "Caf\xE9");
  EXPECT_EQ(key.readWideText(u"Ansi", u""), u"Caf\u00E9");
  EXPECT_EQ(key.readValue(u"Expand")->type, static_cast<uint32_t>(REG_EXPAND_SZ));
  EXPECT_EQ(key.readWideText(u"Expand", u""), u"%SystemRoot%\\x");  // stored as written, not expanded
  EXPECT_EQ(key.readText(u"Binary", ""), std::string("\x01\x00\xFF", 3));
  EXPECT_EQ(key.readValue(u"Binary")->type, static_cast<uint32_t>(REG_BINARY));
  // 0xFFFFFFFE read as 64-bit gives 4294967294, while readInt turns the same 32 bits into -2.
  EXPECT_EQ(key.readInt64(u"Dword", 0), 0xFFFFFFFEll);
  EXPECT_EQ(key.readInt(u"Dword", 0), -2);
  EXPECT_EQ(key.readInt64(u"Qword", 0), 0x1122334455667788ll);
  // writeDouble stores the number as text (REG_SZ), and readDouble parses it back.
  EXPECT_EQ(key.readDouble(u"Double", 0), 2.5);
  EXPECT_EQ(key.readValue(u"Double")->type, static_cast<uint32_t>(REG_SZ));
  EXPECT_TRUE(key.readBool(u"Bool", false));
  // readInt also parses a REG_SZ that holds digits.
  EXPECT_EQ(key.readInt(u"NumberText", 0), 1234);
  EXPECT_EQ(key.readStrings(u"Multi"), (std::vector<std::u16string>{u"\"a b\"", u"\"c\""}));

  // Missing values and values of the wrong kind give the caller's default.
  EXPECT_EQ(key.readWideText(u"Missing", u"default"), u"default");
  EXPECT_EQ(key.readInt(u"Missing", 7), 7);
  // A REG_SZ that is not a number gives readInt's default, and a DWORD gives readWideText's
  // default.
  EXPECT_EQ(key.readInt(u"Wide", 7), 7);
  EXPECT_EQ(key.readWideText(u"Dword", u"default"), u"default");
  EXPECT_FALSE(key.readBool(u"Missing", false));
  EXPECT_TRUE(key.valueExists(u"Wide"));
  EXPECT_FALSE(key.valueExists(u"Missing"));
}

TEST_F(RegKeyTest, TextReadsKeepTheNulOnlyWhenAskedAndStopAtTheLimit) {
  RegKey key;
  ASSERT_EQ(key.open(HKEY_CURRENT_USER, base_, 0, kRegAccessReadWrite), RegOpenResult::Created);
  ASSERT_TRUE(key.writeWideText(u"Text", u"abcdef"));
  // kRegKeepTrailingNul keeps the stored terminating NUL, 7 units for "abcdef". The fourth
  // argument caps the result, here to 3 characters.
  EXPECT_EQ(key.readWideText(u"Text", u"", kRegKeepTrailingNul), std::u16string(u"abcdef\0", 7));
  EXPECT_EQ(key.readText(u"Text", "", kRegKeepTrailingNul), std::string("abcdef\0", 7));
  EXPECT_EQ(key.readWideText(u"Text", u"", 0, 3), u"abc");
}

TEST_F(RegKeyTest, ValuesOfAWrongSizeOrAboveOneMebibyteReadAsMissing) {
  RegKey key;
  ASSERT_EQ(key.open(HKEY_CURRENT_USER, base_, 0, kRegAccessReadWrite), RegOpenResult::Created);
  const BYTE threeBytes[3] = {1, 2, 3};
  // Written with the raw API to get a DWORD value only 3 bytes long. The value exists, but
  // readValue rejects it and readInt returns the default.
  ASSERT_EQ(RegSetValueExW(key.handle(), L"Short", 0, REG_DWORD, threeBytes, 3), ERROR_SUCCESS);
  EXPECT_TRUE(key.valueExists(u"Short"));
  EXPECT_FALSE(key.readValue(u"Short"));
  EXPECT_EQ(key.readInt(u"Short", -1), -1);

  // A value of exactly kRegLargestValueBytes reads back whole. One byte more is written
  // successfully but reads as missing.
  std::string limit(kRegLargestValueBytes, 'x');
  ASSERT_TRUE(key.writeText(u"AtLimit", limit, kRegWriteBinary));
  ASSERT_TRUE(key.writeText(u"AboveLimit", limit + "x", kRegWriteBinary));
  std::optional<RegistryValue> atLimit = key.readValue(u"AtLimit");
  ASSERT_TRUE(atLimit);
  EXPECT_EQ(atLimit->data.size(), kRegLargestValueBytes);
  EXPECT_FALSE(key.readValue(u"AboveLimit"));
  EXPECT_EQ(key.readText(u"AboveLimit", "refused"), "refused");
}

TEST_F(RegKeyTest, DeleteIfEmptyRemovesInsteadOfWriting) {
  RegKey key;
  ASSERT_EQ(key.open(HKEY_CURRENT_USER, base_, 0, kRegAccessReadWrite), RegOpenResult::Created);
  ASSERT_TRUE(key.writeWideText(u"Text", u"x"));
  ASSERT_TRUE(key.writeText(u"Ansi", "x"));
  ASSERT_TRUE(key.writeDword(u"Dword", 1));
  ASSERT_TRUE(key.writeQword(u"Qword", 1));

  // With kRegDeleteIfEmpty, an empty text or a zero number deletes the value instead of writing
  // it.
  EXPECT_TRUE(key.writeWideText(u"Text", u"", kRegDeleteIfEmpty));
  EXPECT_TRUE(key.writeText(u"Ansi", "", kRegDeleteIfEmpty));
  EXPECT_TRUE(key.writeDword(u"Dword", 0, kRegDeleteIfEmpty));
  EXPECT_TRUE(key.writeQword(u"Qword", 0, kRegDeleteIfEmpty));
  for (const char16_t* name : {u"Text", u"Ansi", u"Dword", u"Qword"}) {
    EXPECT_FALSE(key.valueExists(name)) << utf16ToUtf8(name);
  }
  // Nothing to delete is no failure; without the option an empty text is written.
  EXPECT_TRUE(key.writeWideText(u"Text", u"", kRegDeleteIfEmpty));
  EXPECT_FALSE(key.valueExists(u"Text"));
  EXPECT_TRUE(key.writeWideText(u"Text", u""));
  EXPECT_TRUE(key.valueExists(u"Text"));
  EXPECT_TRUE(key.writeDword(u"Dword", 0));
  EXPECT_EQ(key.readInt(u"Dword", 9), 0);

  // The second delete, through the narrow-name overload, finds nothing. A closed RegKey reports
  // NotFound instead of failing.
  EXPECT_EQ(key.deleteValue(u"Text"), RegDeleteResult::Deleted);
  EXPECT_EQ(key.deleteValue(std::string("Text")), RegDeleteResult::NotFound);
  RegKey closed;
  EXPECT_EQ(closed.deleteValue(u"Text"), RegDeleteResult::NotFound);
}

TEST_F(RegKeyTest, ReportedFailuresTellTheSystemTextAndMissingKeysOnDeleteAreNoFailure) {
  ScratchFolder scratch(u"registry-error");
  const std::u16string capture = scratch / u"stderr.txt";
  // Standard error is pointed at a file so the report can be read back. The previous handle is
  // restored and the file closed before any EXPECT, so the capture is complete.
  HANDLE file = CreateFileW(wide(capture), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  HANDLE previous = GetStdHandle(STD_ERROR_HANDLE);
  SetStdHandle(STD_ERROR_HANDLE, file);
  setRegistryReportsSilent(true);  // the text goes to standard error only, no box

  RegKey key;
  RegOpenResult opened = key.open(HKEY_CURRENT_USER, base_ + u"\\Missing", kRegOpenOnly | kRegReportFailure,
                                  kRegAccessRead);
  // The last error is read right after the open, before later calls can change it.
  DWORD openError = GetLastError();
  RegKey base;
  RegDeleteResult deleted = RegDeleteResult::Failed;
  if (base.open(HKEY_CURRENT_USER, base_, 0, kRegAccessDelete) != RegOpenResult::Failed) {
    // kRegDeleteReportFailure with a missing subkey gives NotFound and writes no report. So the
    // capture holds only the open's report: the system text for ERROR_FILE_NOT_FOUND followed by
    // CRLF.
    deleted = base.deleteSubkey(u"Missing", kRegDeleteReportFailure, 0);
  }

  setRegistryReportsSilent(false);
  SetStdHandle(STD_ERROR_HANDLE, previous);
  CloseHandle(file);
  EXPECT_EQ(opened, RegOpenResult::Failed);
  EXPECT_EQ(openError, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(deleted, RegDeleteResult::NotFound);
  EXPECT_EQ(readFileBytes(capture), utf16ToUtf8(systemErrorText(ERROR_FILE_NOT_FOUND)) + "\r\n");
}

// Replaces the fatal path with an exception carrying the message, so the test can catch it and
// inspect the text.
[[noreturn]] void throwingFatalHook(const std::u16string& text) { throw std::runtime_error(utf16ToUtf8(text)); }

TEST_F(RegKeyTest, ARequiredValueThatIsMissingIsFatal) {
  RegKey key;
  ASSERT_EQ(key.open(HKEY_CURRENT_USER, base_, 0, kRegAccessReadWrite), RegOpenResult::Created);
  ASSERT_TRUE(key.writeWideText(u"Present", u"yes"));
  // The program name set here appears in the fatal message. The name, the hook and the once flag
  // are all reset after the call, so later tests see the defaults.
  setRegistryProgramName(u"Product Uninstaller");
  setFatalHook(throwingFatalHook);
  resetFatalOnceFlagForTesting();
  // kRegRequired on a present value simply returns it. On a missing value it calls the fatal hook
  // with a message naming the program and the full path of the value.
  EXPECT_EQ(key.readWideText(u"Present", u"", kRegRequired), u"yes");
  std::string fatalText;
  try {
    key.readWideText(u"InstallDir", u"", kRegRequired);
  } catch (const std::runtime_error& error) {
    fatalText = error.what();
  }
  setFatalHook(nullptr);
  resetFatalOnceFlagForTesting();
  setRegistryProgramName(u"");
  EXPECT_EQ(fatalText,
            "The following registry key is required by Product Uninstaller, but is invalid or does not exist:\n\n" +
                utf16ToUtf8(baseText_) +
                "InstallDir\n\n"
                "If you have tried moving this program to a different computer by copying files, this will not "
                "work.  This program must be reinstalled.");
}

TEST_F(RegKeyTest, EnumeratesSubkeysAndKnowsWhenAKeyIsEmpty) {
  RegKey key;
  ASSERT_EQ(key.open(HKEY_CURRENT_USER, base_, 0, kRegAccessReadWrite), RegOpenResult::Created);
  EXPECT_TRUE(key.isEmpty());
  EXPECT_EQ(key.subkeyCount(), 0);
  // The 255-character name must come back whole from the enumeration.
  const std::u16string longName(255, u'k');  // the longest name a key may have
  for (const std::u16string& name : {std::u16string(u"One"), std::u16string(u"Two"), longName}) {
    ASSERT_EQ(key.openSub(name, 0, kRegAccessReadWrite), RegOpenResult::Created);
    key.close();
  }
  EXPECT_FALSE(key.isEmpty());
  EXPECT_EQ(key.subkeyCount(), 3);
  // enumSubkeys appends to the vector without clearing it and returns only the number of names it
  // found, 3 here.
  std::vector<std::u16string> names{u"existing"};
  EXPECT_EQ(key.enumSubkeys(names), 3);
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], u"existing");
  EXPECT_NE(std::find(names.begin(), names.end(), longName), names.end());

  RegKey valuesOnly;
  ASSERT_EQ(valuesOnly.open(HKEY_CURRENT_USER, base_ + u"\\One", 0, kRegAccessReadWrite), RegOpenResult::Opened);
  ASSERT_TRUE(valuesOnly.writeDword(u"x", 1));
  // A key with a value but no subkeys is still not empty. A closed key's subkeyCount is -1.
  EXPECT_FALSE(valuesOnly.isEmpty());
  RegKey closed;
  EXPECT_EQ(closed.subkeyCount(), -1);
}

}  // namespace
}  // namespace tessaron::testing
