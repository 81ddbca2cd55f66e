// Bad project files and the exact line a user sees for each.
#include <gtest/gtest.h>

#include "builder_test_support.h"
#include "file_plan.h"
#include "project_file.h"

namespace tessaron::builder {
namespace {

using testing::ScratchFolder;

// The environment has no SOURCE_DATE_EPOCH text and a fixed second value, so results do not depend
// on the machine running the tests.
const BuildEnvironment kEnvironment{std::nullopt, 1700000000};

// The reason a project fails with, read and then gathered in `folder`; empty when it loads.
std::string errorOf(const std::string& text, const ScratchFolder& folder) {
  // A project can fail in two stages: parseProjectText checks the text, keys and values, and
  // gatherFiles then resolves sources on disk. Both stages report in the same form, so each row
  // can expect a single string.
  Result<ProjectDefinition> definition =
      parseProjectText(text, "project.toml", folder.path(), kEnvironment);
  if (!definition) return definition.reason();
  Result<std::vector<InstallerFile>> files = gatherFiles(*definition);
  return files ? "" : files.reason();
}

// Each message is "file:line:column: key path: reason". The column points at the value for a bad
// value ("fnt" at 5:8) and at the key for an unknown key (3:1). It points at the table name inside
// a header: "[prodcut]" gives column 2. With no [product] table at all, the missing name has no
// position.
TEST(BuilderProjectErrors, NameFileLineColumnAndKey) {
  ScratchFolder folder;
  folder.write("app.exe", "program");
  folder.write("data/a.txt", "a");
  folder.write("data/b.txt", "b");
  folder.write("data/sub/c.dll", "c");
  const std::string product = "[product]\nname = \"App\"\n";
  struct Case {
    std::string project;
    std::string error;
  };
  const Case cases[] = {
      {product + "[[files]]\nsource = \"app.exe\"\nkind = \"fnt\"\n",
       "project.toml:5:8: files[0].kind: unknown kind \"fnt\"; expected one of install-folder, "
       "shared, font, startup, system, com-server, type-library, versioned, driver, msi, "
       "control-panel-applet"},
      {"[product]\nname = \"App\"\nnmae = \"x\"\n",
       "project.toml:3:1: product.nmae: unknown key; expected one of bitness, company, description, "
       "excluded-systems, icon, must-uninstall-below, name, no-downgrade-below, password, "
       "registry-key, support-offer, uninstall-name, version"},
      {"[product]\ncompany = \"Co\"\n", "project.toml:1:1: product.name: every project needs a product name"},
      {"[prodcut]\nname = \"App\"\n",
       "project.toml:1:2: prodcut: unknown key; expected one of appearance, associations, "
       "auto-close, batch, build, deletions, files, finish, install, languages, notifications, "
       "options, product, registration-values, shortcuts, signing, wizard"},
      {"[install]\nfolder = \"x\"\n", "project.toml: product.name: every project needs a product name"},
      {product + "[options]\ncreate-uninstaller = \"yes\"\n",
       "project.toml:4:22: options.create-uninstaller: expected true or false, not a text"},
      {product + "[options]\nshow-greting = true\n",
       "project.toml:4:1: options.show-greting: unknown key; expected one of "},
      {product + "[install]\nexit-codes = \"msi\"\n",
       "project.toml:4:14: install.exit-codes: unknown value \"msi\"; expected one of classic, standard"},
      {product + "[install]\nstatus-message-delay = 10000\n",
       "project.toml:4:24: install.status-message-delay: 10000 is out of range; expected 0 to 9999"},
      {product + "[appearance]\ntop-color = \"#12345\"\n",
       "project.toml:4:13: appearance.top-color: expected a colour \"#RRGGBB\", not \"#12345\""},
      {product + "[install\nfolder = \"x\"\n",
       "project.toml:3:9: Error while parsing table header: expected ']', saw '\\n'"},
      {"[product]\nname = \"App\"\nregistry-key = \"\\\\Vendor\\\\\"\n",
       "project.toml:3:16: product.registry-key: \"\\Vendor\\\" names no key of the product's own; the product "
       "needs one below the vendor's, as in \"Vendor\\Product\""},
      {product + "[[languages]]\nname = \"English\"\n[languages.messages]\n40 = \"see %d\"\n",
       "project.toml:6:6: languages[0].messages.40: directive 1 takes a number, but message 40 "
       "receives path of the installation log (a text there)"},
      {product + "[[languages]]\nname = \"English\"\n[languages.messages]\n13 = \"code %d, %s\"\n",
       "project.toml:6:6: languages[0].messages.13: uses more directives than the installer gives: "
       "message 13 receives error code"},
      {product + "[[languages]]\nname = \"English\"\n[languages.messages]\n10000 = \"x\"\n",
       "project.toml:6:1: languages[0].messages.10000: a message number must be 0 to 9999"},
      {product + "[[languages]]\nname = \"Français\"\n",
       "project.toml:4:8: languages[0].name: there are no built-in messages for \"Français\"; "
       "set base = \"en\" or \"de\" and override the messages"},
      {product + "[[languages]]\nname = \"English\"\n[[languages]]\nname = \"English\"\n",
       "project.toml:6:8: languages[1].name: language \"English\" is listed twice"},
      {product + "[[languages]]\nname = \"English\"\nlicence = \"app.exe\"\n[[languages]]\nname = \"Deutsch\"\n",
       "project.toml:6:1: languages[1]: needs a licence too: when one language has a licence, every "
       "language needs one"},
      {product + "[[languages]]\nname = \"English\"\nlicence = \"missing.txt\"\n",
       "project.toml:5:11: languages[0].licence: file not found: " + (folder.path() / "missing.txt").string()},
      {product + "[[files]]\nsource = \"missing.exe\"\n",
       "project.toml:4:10: files[0].source: source file not found: " + (folder.path() / "missing.exe").string()},
      {product + "[[files]]\nsource = \"data/*.dll\"\n",
       "project.toml:4:10: files[0].source: no files match \"data/*.dll\""},
      {product + "[[files]]\nsource = \"data/*.txt\"\ndestination = \"renamed.txt\"\n",
       "project.toml:4:10: files[0].source: matches 2 files, but the destination names a single "
       "file; end it with \"\\\" to name a folder"},
      {product + "[[files]]\nsource = \"data/**/*.dll\"\nkind = \"system\"\n",
       "project.toml:4:10: files[0].source: \"sub/c.dll\" lies in a sub-folder, but files of this "
       "kind go straight into their folder"},
      {product + "[[files]]\nsource = \"data\"\n",
       "project.toml:4:10: files[0].source: source is a folder: " + (folder.path() / "data").string() +
           "; use \"data/**\" to take the files in it"},
      {product + "[[files]]\nsource = \"app.exe\"\nkind = \"font\"\nshortcut = { desktop = true }\n",
       "project.toml:6:12: files[0].shortcut: only files of kind install-folder or startup get shortcuts"},
      {product + "[[files]]\nsource = \"app.exe\"\nshortcut = { caption = \"App\" }\n",
       "project.toml:5:12: files[0].shortcut: a shortcut needs desktop = true or start-menu = true"},
      {product + "[[files]]\nsource = \"app.exe\"\nversion = \"1.0\"\n",
       "project.toml:5:11: files[0].version: only files of kinds system, com-server, type-library "
       "and versioned carry a version"},
      {product + "[[files]]\nsource = \"app.exe\"\ndestination = \"x\\\\\"\nto-uninstall-folder = true\n",
       "project.toml:6:23: files[0].to-uninstall-folder: applies only to files without a destination"},
      {product + "[[files]]\nsource = \"app.exe\"\nkind = \"control-panel-applet\"\n",
       "project.toml:3:1: files[0]: a control-panel-applet needs an applet table with its name"},
      {product + "[[files]]\nsource = \"tool.cpl\"\nkind = \"control-panel-applet\"\napplet = { name = \"Tool\" }\n",
       "project.toml:6:10: files[0].applet.class-id: an applet needs a class-id"},
      {product + "[[files]]\nsource = \"app.exe\"\nattributes = [\"read-only\", \"hiden\"]\n",
       "project.toml:5:14: files[0].attributes: unknown attribute \"hiden\"; expected one of "
       "read-only, hidden, system, archive, temporary, offline"},
      {product + "[[files]]\nsource = \"app.exe\"\ntime = 2024-05-01\n",
       "project.toml:5:8: files[0].time: expected a date and time (2024-05-01T12:00:00), \"build\" "
       "or \"none\""},
      {"[product]\nname = \"App\"\npassword = \"" + std::string(65, 'p') + "\"\n",
       "project.toml:3:12: product.password: is longer than the 64 characters the password field accepts"},
      {product + "[install]\nuninstaller-icon = \"app.exe\"\n[options]\ncreate-uninstaller = false\n",
       "project.toml:4:20: install.uninstaller-icon: needs options.create-uninstaller = true"},
      {product + "[install]\nfirewall-exceptions = \"\"\"\n8080;Web;1;0\n\nserver.exe;Server;0\n\"\"\"\n",
       "project.toml:7:1: install.firewall-exceptions: firewall exception line 3 has 3 fields; expected 4 "
       "separated by \";\" (target;name;protocols;kept)"},
      {product + "[install]\nfirewall-exceptions = \"80;Web;1;0;x\"\n",
       "project.toml:4:1: install.firewall-exceptions: firewall exception line 1 has 5 fields; expected 4 "
       "separated by \";\" (target;name;protocols;kept)"},
      {product + "[build]\ncipher-key = \"0123\"\n",
       "project.toml:4:14: build.cipher-key: expected 16 hexadecimal digits (an 8-byte key)"},
      {product + "[[auto-close]]\nprogram = \"App\"\n",
       "project.toml:3:1: auto-close[0]: a rule needs a window-class or a window-title; with neither "
       "it matches nothing"},
      {product + "[[deletions]]\npath = \"old.dll\"\ncondition = \"size-at-least\"\nvalue = \"1.2\"\n",
       "project.toml:6:9: deletions[0].value: a size condition compares with a number of bytes"},
      {product + "[[associations]]\nextension = \"txt\"\nverbs = \"open\"\ncommand = \"x\"\nlanguage = \"Klingon\"\n",
       "project.toml:7:12: associations[0].language: \"Klingon\" is not one of the project's languages"},
      {product + "[[registration-values]]\nname = \"Size\"\nkind = \"number\"\nvalue = \"12\"\n",
       "project.toml:6:9: registration-values[0].value: a number value needs an integer 0 to 4294967295"},
      {product + "[[shortcuts]]\ntarget = \"%InstallDir%\\\\app.exe\"\n",
       "project.toml:3:1: shortcuts[0]: a shortcut needs desktop, start-menu or startup = true, or a folder"},
      {product + "[product.extra]\n",
       "project.toml:3:10: product.extra: unknown key; expected one of "},
      {"files = 3\n" + product, "project.toml:1:9: files: expected an array, not an integer"},
  };
  for (const Case& c : cases) {
    std::string error = errorOf(c.project, folder);
    // Rows whose expected text ends in a blank are compared only up to that length, so the key
    // lists after "expected one of " are left out of the comparison.
    if (c.error.back() == ' ') {
      EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.project;
    } else {
      EXPECT_EQ(error, c.error) << c.project;
    }
  }
}

// A malformed registry entry or association would only fail on a user's machine: the builder
// names the line and column of the entry in the project file.
TEST(BuilderProjectErrors, RegistryEntriesAndAssociationsAreCheckedWhereTheyStand) {
  // Each row must produce its exact full message, with the line and column of the offending entry
  // or key. For multi-line registry entries, the position given is where the value starts, not the
  // line of the bad entry.
  ScratchFolder folder;
  const std::string product = "[product]\nname = \"App\"\n";
  const std::string association = product + "[[associations]]\nextension = \"txt\"\n";
  struct Case {
    std::string project;
    std::string error;
  };
  const Case cases[] = {
      {product + "[install]\nregistry-entries = '''\nHKCU\\Software\\A\nHKCU\\Software\\A,N,3,abc,1\n'''\n",
       "project.toml:6:21: install.registry-entries: entry \"HKCU\\Software\\A,N,3,abc,1\": binary data needs "
       "pairs of hexadecimal digits, not \"abc\""},
      {product + "[install]\nregistry-entries = 'HKCU\\Software\\A,N,1,x'\n",
       "project.toml:4:21: install.registry-entries: entry \"HKCU\\Software\\A,N,1,x\": an entry has 1 field "
       "(a key) or 5 fields (key, value name, type, data, operation), not 4"},
      {product + "[install]\nregistry-entries = '''HKCU\\Software\\A,N,1,x,9'''\n",
       "project.toml:4:45: install.registry-entries: entry \"HKCU\\Software\\A,N,1,x,9\": unknown operation "
       "\"9\"; expected 1 or 3 (write), 6 (write when missing), 4 or 5 (delete)"},
      {association + "verbs = \"open\"\ncommand = \"x\"\nprog-id = \"!\"\n",
       "project.toml:7:11: associations[0].prog-id: \"!\" is not a ProgId; \"!Name\" uses the extension's own "
       "ProgId or else Name"},
      {product + "[[associations]]\nextension = \"t\\\\x\"\n",
       "project.toml:4:13: associations[0].extension: \"t\\x\" is not a file extension such as \".txt\""},
      {association + "command = \"x\"\n",
       "project.toml:3:1: associations[0].verbs: an association needs at least one verb, such as \"open\""},
      {association + "verbs = [\"open\", \"a,b\"]\ncommand = \"x\"\n",
       "project.toml:5:9: associations[0].verbs: \"a,b\" is not a verb name such as \"open\""},
      {association + "verbs = \"open\"\n", "project.toml:3:1: associations[0].command: needs the command line of its verbs"},
      {product + "[[shortcuts]]\ntarget = \"a.exe\"\ndesktop = true\napp-id = \"Has Blank\"\n",
       "project.toml:6:10: shortcuts[0].app-id: an application id has 1 to 128 characters and no blanks, such as "
       "\"Company.Product\""},
      {product + "[[shortcuts]]\ntarget = \"a.exe\"\ndesktop = true\napp-id = \"Co.App\"\n",
       "project.toml:6:10: shortcuts[0].app-id: a shortcut with an application id needs a caption"},
      {product + "[[shortcuts]]\ntarget = \"a.exe\"\ncaption = \"A\"\ndesktop = true\napp-id = \"Co.App\"\n"
                 "[[shortcuts]]\ntarget = \"a.exe\"\ncaption = \"A\"\nstartup = true\napp-id = \"Co.Other\"\n",
       "project.toml:12:10: shortcuts[1].app-id: another shortcut with this caption has a different application id"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.project, folder), c.error) << c.project;

  // Good lines and ids load, and the ids travel by caption.
  Result<ProjectDefinition> fine = parseProjectText(
      product + "[install]\nregistry-entries = '''\n\\HKAU\\Software\\A,N,4,7,3\n'''\n"
                "[[shortcuts]]\ntarget = \"a.exe\"\ncaption = \"Tools\\\\Ä\"\nstart-menu = true\napp-id = \"Co.App\"\n",
      "project.toml", folder.path(), kEnvironment);
  ASSERT_TRUE(fine) << fine.reason();
  // Each shortcut with an app-id adds its caption, a tab, the id and "\r\n" to shortcutAppIds.
  EXPECT_EQ(fine->project.extra.shortcutAppIds, u"Tools\\\u00c4\tCo.App\r\n");
}

// Loading a path that does not exist fails with a message that names the path and has no line or
// column.
TEST(BuilderProjectErrors, MissingProjectFileNamesItsPath) {
  Result<ProjectDefinition> definition =
      loadProjectFile("/nonexistent/project.toml", "/nonexistent/project.toml", kEnvironment);
  ASSERT_FALSE(definition);
  EXPECT_EQ(definition.reason(), "project file not found: /nonexistent/project.toml");
}

// Uninstaller-time = "build" makes the parser read SOURCE_DATE_EPOCH, and the text "yesterday"
// makes the load fail at that value's position. The fixed second value is not used in its place.
TEST(BuilderProjectErrors, MalformedSourceDateEpochIsNotIgnored) {
  ScratchFolder folder;
  BuildEnvironment environment{std::string("yesterday"), 1700000000};
  Result<ProjectDefinition> definition = parseProjectText(
      "[product]\nname = \"App\"\n[install]\nuninstaller-time = \"build\"\n", "project.toml",
      folder.path(), environment);
  ASSERT_FALSE(definition);
  EXPECT_EQ(definition.reason(),
            "project.toml:4:20: install.uninstaller-time: SOURCE_DATE_EPOCH must be a number of "
            "seconds since 1970, not \"yesterday\"");
}

}  // namespace
}  // namespace tessaron::builder
