// [signing]: the certificate and key the builder signs with, and how.
#include <system_error>

#include "project_reading.h"

namespace tessaron::builder {
namespace fs = std::filesystem;

namespace {

// Resolves `path` against the project folder and accepts it only as a regular file. The error_code
// overload makes a failing status check give the same "file not found" report rather than throw a
// filesystem error.
fs::path existingFile(ProjectReading& reading, const TableReader& table, std::string_view key, const std::string& path) {
  fs::path file = reading.resolve(path);
  std::error_code error;
  if (!fs::is_regular_file(file, error)) table.fail(key, "file not found: " + file.string());
  return file;
}

}  // namespace

void readSigningSection(ProjectReading& reading, TableReader& table, ProjectDefinition& definition) {
  SigningSettings signing;
  if (auto v = table.text("pkcs12")) signing.pkcs12 = existingFile(reading, table, "pkcs12", *v);
  if (auto v = table.text("certificate")) signing.certificate = existingFile(reading, table, "certificate", *v);
  if (auto v = table.text("key")) signing.key = existingFile(reading, table, "key", *v);
  if (auto v = table.text("password-env")) {
    if (v->empty()) table.fail("password-env", "expected the name of an environment variable");
    signing.passwordVariable = *v;
  }
  if (auto v = table.text("timestamp-url")) signing.timestampUrl = *v;
  if (auto v = table.text("description")) signing.description = *v;
  if (auto v = table.text("url")) signing.url = *v;

  // A single PEM file is enough to count as a pair. Tracing the cases: key alone fails at the
  // pkcs12-or-certificate check, because that check comes first; certificate alone fails with
  // "needs key as well"; pkcs12 together with either PEM file fails as both.
  bool pemPair = !signing.certificate.empty() || !signing.key.empty();
  if (!signing.pkcs12.empty() && pemPair) {
    table.fail("pkcs12", "give either pkcs12 or certificate and key, not both");
  }
  if (signing.pkcs12.empty() && signing.certificate.empty()) {
    table.failTable("needs pkcs12, or certificate and key");
  }
  if (pemPair && signing.key.empty()) table.fail("certificate", "needs key as well");
  if (pemPair && signing.certificate.empty()) table.fail("key", "needs certificate as well");
  // The check reads the build settings already in the definition, so it only sees them when the
  // build section was read first.
  if (definition.build.payloadAfterSection) {
    // A signature goes at the end of the file, where such a payload must end.
    table.failTable("needs build.payload = \"in-section\"");
  }
  // A failing build time is reported at the pkcs12 key, even when certificate and key are used
  // instead.
  signing.signingTime = reading.buildTimeSeconds(table, "pkcs12");
  definition.signing = std::move(signing);
}

}  // namespace tessaron::builder
