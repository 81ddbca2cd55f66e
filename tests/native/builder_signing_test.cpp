// Signed builds: a throwaway certificate authority and code-signing certificate made with
// openssl for each test, the installer and the uninstaller it carries signed with
// osslsigncode and verified against that authority.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "builder_test_support.h"
#include "code_signing.h"
#include "format/pe_sections.h"
#include "installer_build.h"
#include "installer_inspection.h"
#include "project_file.h"

namespace tessaron::builder {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

// No epoch text and a build time of 1700000000 seconds. The argument check below expects this same
// number after -time, so signatures carry the build time rather than the clock.
const BuildEnvironment kEnvironment{std::nullopt, 1700000000};
// The PKCS#12 password exists only in this environment variable: openssl reads it through env:,
// and the project's password-env names it.
constexpr char kPasswordVariable[] = "TESSARON_TEST_SIGNING_PASSWORD";

// Discards all output and returns the std::system status; callers count only zero as success.
int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// A certificate authority and a code-signing certificate it issued, as PEM files and as a
// password-protected PKCS#12 file, made fresh in `folder`.
struct TestSigner {
  // Writes an openssl config whose ca section makes a certificate-signing authority and whose
  // signer section makes a non-CA leaf for code signing. It then runs four openssl steps joined by
  // &&, so once a step fails the rest are skipped and `ok` stays false.
  explicit TestSigner(const fs::path& folder) : dir(folder) {
    std::ofstream(dir / "ext.cnf") << "[req]\ndistinguished_name=dn\n[dn]\n"
                                      "[ca]\nbasicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign\n"
                                      "[signer]\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                                      "extendedKeyUsage=codeSigning\n";
    // The folder is single-quoted and the "/" is left outside the quotes, so the shell joins
    // 'dir'/ca.key into one word even when the folder name has spaces.
    std::string d = "'" + dir.string() + "'/";
    // Set before the export step, which reads it; overwrite flag 1 replaces any value left from
    // earlier.
    setenv(kPasswordVariable, password.c_str(), 1);
    // The steps are a self-signed authority valid for two days, a request for the signer key, the
    // authority signing that request with the signer extensions, and an export of key and
    // certificate into signer.p12 under the password. -nodes leaves the PEM keys unencrypted.
    ok = run("openssl req -x509 -newkey rsa:2048 -nodes -keyout " + d + "ca.key -out " + d +
             "ca.pem -days 2 -subj '/CN=Tessaron Test CA' -config " + d + "ext.cnf -extensions ca") == 0 &&
         run("openssl req -newkey rsa:2048 -nodes -keyout " + d + "signer.key -out " + d +
             "signer.csr -subj '/CN=Tessaron Test Signer' -config " + d + "ext.cnf") == 0 &&
         run("openssl x509 -req -in " + d + "signer.csr -CA " + d + "ca.pem -CAkey " + d +
             "ca.key -CAcreateserial -days 2 -out " + d + "signer.pem -extfile " + d + "ext.cnf -extensions signer") == 0 &&
         run("openssl pkcs12 -export -out " + d + "signer.p12 -inkey " + d + "signer.key -in " + d +
             "signer.pem -passout env:" + kPasswordVariable) == 0;
  }
  // osslsigncode's verdict on `file` against this authority.
  bool verifies(const fs::path& file) const {
    // Only a zero exit from osslsigncode verify, checked against ca.pem alone, counts as verified.
    return run("osslsigncode verify -CAfile '" + (dir / "ca.pem").string() + "' -in '" + file.string() + "'") == 0;
  }

  fs::path dir;
  // Spaces and an ampersand, which a shell would split or act on, so a signed build succeeds only
  // if the password reaches the signer unaltered.
  std::string password = "t0p s3cret & more";
  // Becomes true only when all four openssl steps exit with zero; SetUp asserts on it.
  bool ok = false;
};

// Reads examples/hello/project.toml byte for byte. If the file cannot be opened the result is
// empty and parsing fails.
std::string helloText() {
  std::ifstream stream(testing::helloExample() / "project.toml", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// `extra` is appended directly after the example text, so callers start it with "\n". Relative
// paths in it resolve against the example folder, as the missing.p12 case shows.
Result<ProjectDefinition> helloWith(const std::string& extra) {
  return parseProjectText(helloText() + extra, "project.toml", testing::helloExample(), kEnvironment);
}

TEST(BuilderSigning, TheSigningTableIsCheckedWhereItIsWritten) {
  ScratchFolder folder;
  // Both files hold just "x". Parsing only needs them to exist, as the accepted cases show.
  fs::path p12 = folder.write("s.p12", std::string("x"));
  fs::path pem = folder.write("s.pem", std::string("x"));
  struct Case {
    std::string table;
    std::string error;  // empty: accepted
  };
  // Errors are matched as substrings of the reason. A pkcs12 table is rejected alongside key, a
  // literal password key is unknown, and signing needs build.payload = "in-section".
  const Case cases[] = {
      {"[signing]\npkcs12 = '" + p12.string() + "'\npassword-env = 'P'\ndescription = 'Hello'\nurl = 'https://h.test/'\n", ""},
      {"[signing]\ncertificate = '" + pem.string() + "'\nkey = '" + pem.string() + "'\n", ""},
      {"[signing]\ndescription = 'x'\n", "signing: needs pkcs12, or certificate and key"},
      {"[signing]\ncertificate = '" + pem.string() + "'\n", "signing.certificate: needs key as well"},
      {"[signing]\nkey = '" + pem.string() + "'\n", "signing: needs pkcs12, or certificate and key"},
      {"[signing]\npkcs12 = '" + p12.string() + "'\nkey = '" + pem.string() + "'\n",
       "signing.pkcs12: give either pkcs12 or certificate and key, not both"},
      {"[signing]\npkcs12 = 'missing.p12'\n",
       "signing.pkcs12: file not found: " + (testing::helloExample() / "missing.p12").string()},
      {"[signing]\npkcs12 = '" + p12.string() + "'\npassword = 'in the file'\n", "signing.password: unknown key"},
      {"[signing]\npkcs12 = '" + p12.string() + "'\npassword-env = ''\n",
       "signing.password-env: expected the name of an environment variable"},
      {"[build]\npayload = 'after-section'\n[signing]\npkcs12 = '" + p12.string() + "'\n",
       "signing: needs build.payload = \"in-section\""},
  };
  // Accepted tables must give a definition with a signing section. Rejected ones must fail with
  // the expected text in the reason.
  for (const Case& c : cases) {
    Result<ProjectDefinition> definition = helloWith("\n" + c.table);
    if (c.error.empty()) {
      EXPECT_TRUE(definition && definition->signing) << definition.reason();
      continue;
    }
    // Fatal, so the first wrongly accepted table ends the test before reason() is read for a
    // success.
    ASSERT_FALSE(definition) << c.table;
    EXPECT_NE(definition.reason().find(c.error), std::string::npos) << definition.reason();
  }
  // Reparses the fullest table to check the exact osslsigncode arguments: the pkcs12 path, the
  // password read after -readpass -, sha256, -time 1700000000 from kEnvironment, the description
  // after -n and the url after -i, then input and output.
  Result<ProjectDefinition> full = helloWith("\n" + cases[0].table);
  ASSERT_TRUE(full);
  EXPECT_EQ(signingArguments(*full->signing, "in.exe", "out.exe"),
            (std::vector<std::string>{"sign", "-pkcs12", p12.string(), "-readpass", "-", "-h", "sha256", "-time",
                                      "1700000000", "-n", "Hello", "-i", "https://h.test/", "-in", "in.exe",
                                      "-out", "out.exe"}));
}

// Each test gets a fresh authority and signer in keys_, an empty out_ folder, and an engine image
// with version u"39.0.1".
class SignedBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    // keys_ already exists here. signer_ is declared after keys_, so it is destroyed before the
    // folder is removed.
    signer_ = std::make_unique<TestSigner>(keys_.path());
    // A fatal failure in SetUp keeps gtest from running the test body.
    ASSERT_TRUE(signer_->ok) << "openssl could not make the test certificates";
  }
  // Removes the password, including the "wrong" value one test sets, so it does not carry into
  // later tests.
  void TearDown() override { unsetenv(kPasswordVariable); }

  // Points the signing table at the fresh signer.p12 and the password variable; `signingExtra`
  // lands inside the same [signing] table. A parse failure is recorded and returned as a failure,
  // so the caller's assert stops the test.
  Result<BuildSummary> build(const std::string& name, const std::string& signingExtra = "") {
    std::string table = "\n[signing]\npkcs12 = '" + (keys_.path() / "signer.p12").string() +
                        "'\npassword-env = '" + kPasswordVariable + "'\ndescription = 'Hello'\n" + signingExtra;
    Result<ProjectDefinition> definition = helloWith(table);
    EXPECT_TRUE(definition) << definition.reason();
    if (!definition) return failure(definition.reason());
    return buildInstaller(*definition, engine_, out_.path() / name, 2, nullptr);
  }

  ScratchFolder keys_, out_;
  std::unique_ptr<TestSigner> signer_;
  std::vector<uint8_t> engine_ = testing::engineImage(u"39.0.1");
};

TEST_F(SignedBuild, InstallerAndCarriedUninstallerVerifyAndInspectStillChecksEverything) {
  Result<BuildSummary> first = build("first.exe");
  ASSERT_TRUE(first) << first.reason();
  fs::path installer = out_.path() / "first.exe";
  EXPECT_TRUE(signer_->verifies(installer));
  // The reported size must match the file on disk, i.e. the signed file.
  EXPECT_EQ(first->installerSize, fs::file_size(installer));
  // Anything other than the .exe outputs would be a file the signed build left behind.
  for (const fs::directory_entry& entry : fs::directory_iterator(out_.path())) {
    EXPECT_EQ(entry.path().extension(), ".exe") << "left behind: " << entry.path();
  }

  std::vector<uint8_t> bytes = testing::readBytes(installer);
  MemoryByteSource source(bytes);
  Result<InstallerContents> contents = inspectInstaller(source);
  ASSERT_TRUE(contents) << contents.reason();
  // The uninstaller image carried inside the installer is written out on its own so that its
  // separate signature can be verified.
  const Bytes& uninstaller = contents->project.extra.uninstallerImage;
  ASSERT_FALSE(uninstaller.empty());
  fs::path uninstallerFile = out_.write("uninstaller.exe", std::vector<uint8_t>(uninstaller.begin(), uninstaller.end()));
  EXPECT_TRUE(signer_->verifies(uninstallerFile));

  // The signing time is the build time: the same inputs sign to the same bytes.
  ASSERT_TRUE(build("second.exe"));
  // Identical bytes from a second build show the signature depends only on the inputs and the
  // fixed build time.
  EXPECT_TRUE(testing::readBytes(out_.path() / "second.exe") == bytes);

  // A damaged signed installer fails inspect as an unsigned one does, and its signature.
  std::optional<PeSectionLocation> section = findPeSection(source, kSetupSectionName);
  ASSERT_TRUE(section);
  // The last payload byte, counted from the setup section's raw data; XOR with 0x5A always changes
  // it.
  bytes[section->rawDataOffset + contents->header.dataLength - 1] ^= 0x5A;
  fs::path damagedFile = out_.write("damaged.exe", bytes);
  MemoryByteSource damaged(bytes);
  Result<InstallerContents> damagedContents = inspectInstaller(damaged);
  ASSERT_FALSE(damagedContents);
  // Inspection still checks the payload checksum inside a signed file and reports it with the same
  // message and code.
  EXPECT_EQ(damagedContents.reason(), "damaged installer: the payload checksum does not match (error code 55)");
  // The same change also breaks the Authenticode signature.
  EXPECT_FALSE(signer_->verifies(damagedFile));
}

TEST_F(SignedBuild, AWrongOrMissingPasswordStopsTheBuildWithoutAnInstaller) {
  setenv(kPasswordVariable, "wrong", 1);
  Result<BuildSummary> wrong = build("Setup.exe");
  ASSERT_FALSE(wrong);
  // rfind at position 0 is a prefix test: a wrong password fails while signing the uninstaller.
  EXPECT_EQ(wrong.reason().rfind("signing the uninstaller failed: ", 0), 0u) << wrong.reason();
  // From here the variable is unset, so the second build fails on the missing variable instead.
  unsetenv(kPasswordVariable);
  Result<BuildSummary> missing = build("Setup.exe");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.reason(), std::string("signing: the environment variable ") + kPasswordVariable + " is not set");
  // After both failures no installer or partial file remains.
  EXPECT_TRUE(fs::is_empty(out_.path()));
}

}  // namespace
}  // namespace tessaron::builder
