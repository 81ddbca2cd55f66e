// The built-in message tables and a project's overrides.
#include <gtest/gtest.h>

#include "builder_test_support.h"
#include "core/text.h"
#include "message_table_builder.h"
#include "project_file.h"

namespace tessaron::builder {
namespace {

// Every number the installer and the uninstaller look up.
const int kNumbersInUse[] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 13, 14, 15, 16, 17, 18, 19,  20,  21,
    22, 23, 24, 25, 27, 28, 29, 30, 31, 32, 33, 34, 35, 37, 38, 39, 40, 41, 42,  43,  44,
    45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 61, 62, 63, 64,  65,  66,
    67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85,  86,  87,
    88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108,
    109, 110, 111, 113, 114};
// Texts that are empty on purpose: a non-empty one would add a page or replace a text.
const int kEmptyByDefault[] = {63, 64, 114};

// For both base languages, each number in use must lie inside the built-in table, must be empty
// exactly when it is listed in kEmptyByDefault, and must pass checkMessageArguments, which returns
// nullopt when it finds no problem.
TEST(BuilderMessages, BuiltInTablesCoverEveryNumberInUse) {
  for (BaseLanguage language : {BaseLanguage::English, BaseLanguage::German}) {
    std::vector<std::u16string> texts = defaultMessageTexts(language);
    for (int number : kNumbersInUse) {
      // ASSERT stops before texts[number] could index past the end of a short table.
      ASSERT_LT(static_cast<size_t>(number), texts.size());
      bool meantEmpty = std::find(std::begin(kEmptyByDefault), std::end(kEmptyByDefault), number) !=
                        std::end(kEmptyByDefault);
      EXPECT_EQ(texts[number].empty(), meantEmpty)
          << baseLanguageCode(language) << " message " << number;
      // A built-in text fits the arguments the installer formats it with.
      EXPECT_EQ(checkMessageArguments(number, texts[number]), std::nullopt)
          << baseLanguageCode(language) << " message " << number;
    }
  }
}

// Message 13 receives one number: %d and %i fit it, "%%" is a literal percent, and a width such as
// %5d or a second directive fails. Message 40 takes a text, so %s and %ls fit, while a bare "50%
// done" does not. Message 5 takes three texts, not four.
TEST(BuilderMessages, ArgumentChecks) {
  struct Case {
    int number;
    std::u16string text;
    bool fine;
  };
  const Case cases[] = {
      {13, u"Broken (%d).", true},
      {13, u"Broken (%i), 100%% sure.", true},
      {13, u"Broken.", true},  // leaving an argument out is allowed
      {13, u"Broken (%s).", false},
      {13, u"Broken (%d, %d).", false},
      {13, u"Broken (%5d).", false},
      {40, u"See %s.", true},
      {40, u"See %ls.", true},
      {40, u"50% done", false},
      {5, u"%s: %s -> %s", true},
      {5, u"%s: %s -> %s %s", false},
      {42, u"100% done, %d", true},  // shown as it is: nothing to check
  };
  for (const Case& c : cases) {
    // !optional is true when no problem was returned, which is then compared with the row's fine
    // flag.
    EXPECT_EQ(!checkMessageArguments(c.number, c.text), c.fine)
        << c.number << " " << utf16ToUtf8(c.text);
  }
}

// The table has one row for each number up to the largest override (200 gives 201 rows) and one
// column for each language, in the order given. An override replaces only its own language's cell;
// every other cell keeps the built-in text of that column's base language, or stays empty past the
// built-in range.
TEST(BuilderMessages, OverridesPerLanguage) {
  std::vector<LanguageMessages> languages = {
      {u"English", BaseLanguage::English, {{42, u"Done!"}, {200, u"Custom"}}},
      {u"Deutsch", BaseLanguage::German, {{0, u"Einrichtung"}}},
  };
  MessageTable table = buildMessageTable(languages);
  ASSERT_EQ(table.messageCount(), 201u);
  EXPECT_EQ(table.text(42, 0), u"Done!");
  EXPECT_EQ(table.text(42, 1), u"<product> wurde auf Ihrem Computer installiert.");
  EXPECT_EQ(table.text(0, 0), u"<product> Setup");
  EXPECT_EQ(table.text(0, 1), u"Einrichtung");
  EXPECT_EQ(table.text(200, 0), u"Custom");
  EXPECT_EQ(table.text(200, 1), u"");
  EXPECT_EQ(table.text(150, 0), u"");
  // Every row has a cell for each language, including rows past the built-in tables.
  for (const auto& row : table.texts) EXPECT_EQ(row.size(), 2u);
}

// Deutsch gets German built-ins without a base key, while "English (UK)" needs base = "en". The
// newline inside the multi-line string comes out as "\r\n", and the second language keeps the
// English built-in text for message 28.
TEST(BuilderMessages, ProjectLanguagesAndOverrides) {
  testing::ScratchFolder folder;
  Result<ProjectDefinition> definition = parseProjectText(
      "[product]\nname = \"App\"\n"
      "[[languages]]\nname = \"Deutsch\"\n"
      "[languages.messages]\n28 = \"\"\"Wirklich\nabbrechen?\"\"\"\n"
      "[[languages]]\nname = \"English (UK)\"\nbase = \"en\"\n",
      "project.toml", folder.path(), {});
  ASSERT_TRUE(definition) << definition.reason();
  const InstallProject& project = definition->project;
  EXPECT_EQ(project.languages, (std::vector<std::u16string>{u"Deutsch", u"English (UK)"}));
  EXPECT_EQ(project.messages.text(28, 0), u"Wirklich\r\nabbrechen?");
  EXPECT_EQ(project.messages.text(28, 1), u"Do you really want to cancel the installation of <product>?");

  Result<ProjectDefinition> plain = parseProjectText("[product]\nname = \"App\"\n", "project.toml", folder.path(), {});
  ASSERT_TRUE(plain) << plain.reason();
  EXPECT_EQ(plain->project.languages, (std::vector<std::u16string>{u"English"}));
  // A project without [[languages]] gets a single language named English, and the full default
  // table.
  EXPECT_EQ(plain->project.messages.messageCount(), static_cast<size_t>(defaultMessageCount()));
}

}  // namespace
}  // namespace tessaron::builder
