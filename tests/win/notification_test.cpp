// Notifications of real installs and uninstalls, received by a server that the test starts
// on 127.0.0.1: their order, their placeholders, the session number shared by install and
// uninstall, the bound on a hung server, and the own client when WinInet is refused.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>

#include "core/text.h"
#include "engine_process.h"
#include "local_http_server.h"
#include "net/event_notifications_win.h"
#include "net/notification_text.h"
#include "platform/os_description.h"
#include "platform/os_info_win.h"
#include "platform/registry_key_win.h"
#include "platform/win_text_win.h"
#include "test_installers.h"

namespace tessaron::testing {
namespace {

constexpr char16_t kUninstallKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr char16_t kWineAppDefaults[] = u"Software\\Wine\\AppDefaults\\";

class Notifications : public ::testing::Test {
 protected:
  void SetUp() override {
    std::u16string test = asciiToUtf16(::testing::UnitTest::GetInstance()->current_test_info()->name());
    product_ = u"Notify Test " + test;
    forgetProduct(product_);
    root_ = makeScratchFolder(u"notify-" + test);
    removeTree(root_);
    CreateDirectoryW(wide(root_), nullptr);
    installDir_ = root_ + u"\\app";
  }
  void TearDown() override {
    removeTree(root_);
    forgetProduct(product_);
  }

  // Writes the installer (named after the test, so that a per-program Wine setting can
  // single it out) and runs it silently.
  EngineRun install(const InstallProject& project, const std::u16string& exeName = u"setup.exe") {
    std::u16string installer = root_ + u"\\" + exeName;
    EXPECT_TRUE(writeTestInstaller(installer, project, {testFile("app.txt", "app")}));
    return runEngine(installer, u"/silent");
  }

  EngineRun uninstall() {
    return runEngine(installDir_ + u"\\uninstall\\uninstall.exe", u"/silent /u:\"" + product_ + u"\"");
  }

  uint64_t storedSession() {
    RegKey key;
    if (key.open(HKEY_LOCAL_MACHINE, kUninstallKey + product_, kRegOpenOnly, KEY_READ) != RegOpenResult::Opened) {
      return 0;
    }
    return static_cast<uint64_t>(key.readInt64(u"Session", 0));
  }

  std::u16string product_;
  std::u16string root_;
  std::u16string installDir_;
};

std::string ascii(const std::u16string& text) { return utf16ToUtf8(text); }

TEST_F(Notifications, InstallAndUninstallRequestsArriveInOrderWithTheirPlaceholders) {
  LocalHttpServer server;
  const std::u16string base = server.base();
  InstallProject project = testProject(product_, u"1.2 beta", installDir_);
  project.notification.startUrl = base + u"/start?v=%version%&s=%Session%&os=%OS%&name=%OSName%&srv=%OSServer%";
  project.notification.beginUrl = base + u"/begin?S=%SESSION%&MA=%OSMAJOR%&mi=%osminor%&d=%OSDescription%";
  project.notification.finishUrl = base + u"/finish/plain?a=1&b=%41";
  project.notification.notifyUrl = base + u"/uninstall?s=%Session%&v=%Version%";
  EngineRun installed = install(project);
  ASSERT_FALSE(installed.timedOut);
  EXPECT_EQ(installed.exitCode, 1u);
  ASSERT_TRUE(server.waitForHeads(3, 10000));

  const uint64_t session = storedSession();
  ASSERT_NE(session, 0u);
  EXPECT_EQ(session >> 63, 0u);
  const std::string hex = ascii(sessionNumberText(session));
  const std::string osCode = std::to_string(OperatingSystemInfo::osCode());
  const std::string osName = ascii(urlEncoded(ansiToUtf16(OperatingSystemInfo::describe(kDescribeShort))));
  const std::string osDescription = ascii(urlEncoded(ansiToUtf16(OperatingSystemInfo::describe(0))));
  const OsVersionRecord& os = OperatingSystemInfo::get();
  const std::string server64 = OperatingSystemInfo::isServer() ? "1" : "0";

  ASSERT_EQ(uninstall().exitCode, 0u);
  ASSERT_TRUE(server.waitForHeads(4, 10000));
  std::vector<std::string> heads = server.heads();
  ASSERT_EQ(heads.size(), 4u);
  const std::string expected[] = {
      "/start?v=1.2%20beta&s=" + hex + "&os=" + osCode + "&name=" + osName + "&srv=" + server64,
      "/begin?S=" + hex + "&MA=" + std::to_string(os.majorVersion) + "&mi=" + std::to_string(os.minorVersion) +
          "&d=" + osDescription,
      "/finish/plain?a=1&b=%41",  // no placeholder: sent as written
      "/uninstall?s=" + hex + "&v=1.2%20beta",  // the installation's session number, read back
  };
  for (size_t i = 0; i < heads.size(); ++i) {
    EXPECT_EQ(requestTarget(heads[i]), expected[i]);
    EXPECT_NE(heads[i].find("Accept: */*\r\n"), std::string::npos) << heads[i];
    EXPECT_NE(heads[i].find("Host: 127.0.0.1:" + std::to_string(server.port())), std::string::npos) << heads[i];
  }
}

TEST_F(Notifications, EmptyAddressesSendNothingAndTheSessionIsStillStored) {
  LocalHttpServer server;
  EngineRun installed = install(testProject(product_, u"1.0", installDir_));
  ASSERT_FALSE(installed.timedOut);
  EXPECT_EQ(fileText(installDir_ + u"\\app.txt"), "app");
  EXPECT_NE(storedSession(), 0u);
  ASSERT_EQ(uninstall().exitCode, 0u);
  Sleep(500);
  EXPECT_EQ(server.connections(), 0u);
}

TEST_F(Notifications, ServerThatNeverAnswersDoesNotHoldTheExitBeyondTheBound) {
  LocalHttpServer server(LocalHttpServer::Behaviour::NeverAnswer);
  InstallProject project = testProject(product_, u"1.0", installDir_);
  project.notification.finishUrl = server.base() + u"/finish";
  const auto started = std::chrono::steady_clock::now();
  EngineRun installed = install(project);
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
  ASSERT_FALSE(installed.timedOut);
  EXPECT_EQ(installed.exitCode, 1u);
  EXPECT_EQ(fileText(installDir_ + u"\\app.txt"), "app");
  EXPECT_TRUE(server.waitForHeads(1, 1000));  // the request was made and left hanging
  // Unbounded, the exit would wait for the request's own time limits (10 s for WinInet,
  // then as long again for the retry through the own client); the exit routine gives up
  // after kNotificationWorkerStopWaitMs.
  EXPECT_LT(seconds, 18) << "the hung request held the exit";
}

// WinInet is refused to the installer alone through Wine's per-program DLL settings.
class WinInetRefused {
 public:
  explicit WinInetRefused(const std::u16string& exeName) : key_(kWineAppDefaults + exeName + u"\\DllOverrides") {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, wide(key_), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    RegSetValueExW(key, L"wininet", 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t));
    RegCloseKey(key);
  }
  ~WinInetRefused() {
    RegDeleteKeyW(HKEY_CURRENT_USER, wide(key_));
    RegDeleteKeyW(HKEY_CURRENT_USER, wide(key_.substr(0, key_.rfind(u'\\'))));
  }

 private:
  std::u16string key_;
};

TEST_F(Notifications, WithoutWinInetPlainHttpGoesThroughTheOwnClientAndHttpsIsNotRetried) {
  LocalHttpServer server;
  std::u16string secure = server.base();
  secure.insert(4, u"s");  // https://127.0.0.1:<port>: the same server, asked for TLS
  InstallProject project = testProject(product_, u"3.0", installDir_);
  project.notification.startUrl = secure + u"/secure?v=%version%";
  project.notification.finishUrl = server.base() + u"/plain?v=%version%";
  {
    const std::u16string exeName = u"notify-no-wininet.exe";
    WinInetRefused refused(exeName);
    EngineRun installed = install(project, exeName);
    ASSERT_FALSE(installed.timedOut);
    EXPECT_EQ(installed.exitCode, 1u);
  }
  ASSERT_TRUE(server.waitForHeads(1, 10000));
  Sleep(500);
  std::vector<std::string> heads = server.heads();
  ASSERT_EQ(heads.size(), 1u);  // the https address reached nobody
  EXPECT_EQ(heads[0].substr(0, heads[0].find("\r\n")), "GET /plain?v=3.0 HTTP/1.1");
  EXPECT_NE(heads[0].find("Connection: close\r\n"), std::string::npos);  // WinInet sends no such line
  EXPECT_NE(heads[0].find("User-Agent: Tessaron Setup\r\n"), std::string::npos);
  EXPECT_EQ(server.connections(), 1u);

  // With WinInet loaded the https request fails too (here it reaches no TLS server), and
  // still no plain request follows it.
  LocalHttpServer plainOnly;
  std::u16string secureAgain = plainOnly.base();
  secureAgain.insert(4, u"s");
  InstallProject again = testProject(product_, u"3.1", installDir_);
  again.notification.finishUrl = secureAgain + u"/secure";
  EngineRun installed = install(again, u"notify-https.exe");
  ASSERT_FALSE(installed.timedOut);
  Sleep(500);
  for (const std::string& head : plainOnly.heads()) EXPECT_EQ(requestTarget(head), "") << head;
}

}  // namespace
}  // namespace tessaron::testing
