/*
 * Runs osslsigncode as a child process to sign one finished program. signingArguments builds its
 * argument list from the project's settings. signProgram reads the password from the named
 * environment variable and starts the tool with one pipe feeding its standard input and another
 * collecting both of its output streams. It then writes the password, reads the whole report and
 * waits for the tool. On a non-zero exit or a signal it deletes the output and fails with the
 * report pressed into one line by oneLine.
 */
#include "code_signing.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <system_error>

// Handed to posix_spawnp, so the tool inherits the builder's own environment unchanged.
extern char** environ;

namespace tessaron::builder {
namespace fs = std::filesystem;

namespace {

constexpr char kSigningTool[] = "osslsigncode";
// oneLine keeps the tail of a report: a 5000-character report loses its first 3000 characters.
constexpr size_t kReportLimit = 2000;

// Owns both ends of a pipe and closes whichever is still open on destruction; a closed end is
// marked -1, so closing it twice does nothing. When pipe() fails both ends are -1 and ok() is
// false.
class Pipe {
 public:
  Pipe() {
    if (pipe(ends_) != 0) ends_[0] = ends_[1] = -1;
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  bool ok() const { return ends_[0] >= 0; }
  int read() const { return ends_[0]; }
  int write() const { return ends_[1]; }
  void closeRead() { closeEnd(0); }
  void closeWrite() { closeEnd(1); }

 private:
  void closeEnd(int i) {
    if (ends_[i] >= 0) close(ends_[i]);
    ends_[i] = -1;
  }
  int ends_[2];
};

// The last lines of the tool's report, on one line for the builder's one-line errors.
std::string oneLine(std::string report) {
  while (!report.empty() && (report.back() == '\n' || report.back() == '\r')) report.pop_back();
  if (report.size() > kReportLimit) report = report.substr(report.size() - kReportLimit);
  for (char& c : report) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return report;
}

}  // namespace

// A PKCS#12 file takes precedence, and certificate and key are passed only when it is empty. With
// a password variable, a PKCS#12 file and no optional texts the result is: sign -pkcs12 FILE
// -readpass - -h sha256 -time T -in INPUT -out OUTPUT.
std::vector<std::string> signingArguments(const SigningSettings& signing, const std::string& input,
                                          const std::string& output) {
  std::vector<std::string> args = {"sign"};
  if (!signing.pkcs12.empty()) {
    args.insert(args.end(), {"-pkcs12", signing.pkcs12.string()});
  } else {
    args.insert(args.end(), {"-certs", signing.certificate.string(), "-key", signing.key.string()});
  }
  if (!signing.passwordVariable.empty()) args.insert(args.end(), {"-readpass", "-"});
  args.insert(args.end(), {"-h", "sha256", "-time", std::to_string(signing.signingTime)});
  if (!signing.description.empty()) args.insert(args.end(), {"-n", signing.description});
  if (!signing.url.empty()) args.insert(args.end(), {"-i", signing.url});
  if (!signing.timestampUrl.empty()) args.insert(args.end(), {"-ts", signing.timestampUrl});
  args.insert(args.end(), {"-in", input, "-out", output});
  return args;
}

Status signProgram(const SigningSettings& signing, const fs::path& input, const fs::path& output,
                   const std::string& what) {
  std::string password;
  // An empty variable name means no password; a named variable that is unset stops before any
  // process is started.
  if (!signing.passwordVariable.empty()) {
    const char* value = std::getenv(signing.passwordVariable.c_str());
    if (!value) return failure("signing: the environment variable " + signing.passwordVariable + " is not set");
    password = value;
  }
  std::vector<std::string> args = signingArguments(signing, input.string(), output.string());
  // argv points into the strings of args, so args must outlive the spawn call; the list ends with
  // the null pointer that exec expects.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(kSigningTool));
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  Pipe in, report;
  if (!in.ok() || !report.ok()) return failure("signing: cannot create a pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, stdin becomes the password pipe and stdout and stderr share the report pipe. The
  // child also closes the ends only the builder uses, so its stdin reaches end of file once the
  // builder closes its write end.
  posix_spawn_file_actions_adddup2(&actions, in.read(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, report.write(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, report.write(), STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, in.write());
  posix_spawn_file_actions_addclose(&actions, report.read());
  pid_t child = 0;
  // posix_spawnp looks the tool up on PATH and returns an error number instead of setting errno.
  int spawned = posix_spawnp(&child, kSigningTool, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    return failure(std::string("signing: cannot start ") + kSigningTool + ": " + std::strerror(spawned) +
                   " (scripts/bootstrap.sh installs it)");
  }
  // The builder drops the child's ends; as long as its copy of the report's write end were open,
  // the read loop below would never see end of file.
  in.closeRead();
  report.closeWrite();
  // A password is a few bytes: the pipe takes it whole before the tool reads it. A tool
  // that ended early must not end the builder with SIGPIPE.
  if (!password.empty()) {
    void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
    // A failed write is not reported by itself; the tool's exit status and report decide the
    // outcome.
    if (::write(in.write(), password.data(), password.size()) < 0) password.clear();
    std::signal(SIGPIPE, previous);
  }
  // Closed even when no password was written, so the tool never waits on its standard input.
  in.closeWrite();
  std::string text;
  char buffer[4096];
  // The whole report is read before waiting, so a tool that writes more than the pipe holds is
  // never left blocked while the builder waits for it; a read of 0 means end of file.
  for (ssize_t n; (n = ::read(report.read(), buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buffer, size_t(n));
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A tool ended by a signal counts as a failure just like a non-zero exit. Whatever it left at
  // the output path is removed, with removal errors ignored.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::error_code ignored;
    fs::remove(output, ignored);
    return failure("signing " + what + " failed: " + oneLine(text));
  }
  return done();
}

}  // namespace tessaron::builder
