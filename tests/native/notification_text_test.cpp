/*
 * Checks how notification addresses are built and sent. Placeholders in an address are filled from
 * NotificationFacts, a session number is made from a seed and printed in hex, and a plain http
 * address is split into host, Host header, path and port, from which a GET request is written. The
 * sample facts hold spaces, a slash, an ampersand and non-ASCII text, so the percent-encoding of
 * text values shows in the expected strings.
 */
#include <gtest/gtest.h>

#include "core/text.h"
#include "net/notification_text.h"

namespace tessaron {
namespace {

NotificationFacts sampleFacts() {
  NotificationFacts facts;
  facts.version = u"2.1 beta/ü";
  // Sixty-three bits wide, with the top bit clear as the session test requires, and printed as
  // uppercase hex.
  facts.session = 0x1A2B3C4D5E6F7081ull;
  facts.osCode = 100;
  facts.osMajor = 10;
  facts.osMinor = 0;
  facts.osName = u"Windows 10";
  facts.osDescription = u"Windows 10 Pro & x64";
  facts.server = false;
  return facts;
}

// Placeholder names match in any case. Text values (version, OSName, OSDescription) are
// percent-encoded from their UTF-8 bytes, e.g. ü as %C3%BC, while numbers and the session are
// inserted as they are.
TEST(NotificationPlaceholders, ReplacedInAnyCaseAndEncodedWhereTheyCarryText) {
  struct Case {
    std::u16string address;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"http://h/s?v=%version%&s=%Session%", u"http://h/s?v=2.1%20beta%2F%C3%BC&s=1A2B3C4D5E6F7081"},
      {u"http://h/?os=%OS%&ma=%OSMajor%&mi=%OSMinor%&srv=%OSServer%", u"http://h/?os=100&ma=10&mi=0&srv=0"},
      {u"http://h/?n=%OSName%&d=%OSDescription%", u"http://h/?n=Windows%2010&d=Windows%2010%20Pro%20%26%20x64"},
      {u"http://h/?V=%VERSION%&s=%session%&o=%osname%", u"http://h/?V=2.1%20beta%2F%C3%BC&s=1A2B3C4D5E6F7081&o=Windows%2010"},
      {u"http://h/plain/path?a=1&b=%20", u"http://h/plain/path?a=1&b=%20"},     // unchanged
      {u"%OS%%OS%%unknown%%", u"100100%unknown%%"},
      {u"%version", u"%version"},
  };
  for (const Case& c : cases) {
    // The address is converted to UTF-8 for the failure message.
    EXPECT_EQ(expandNotificationPlaceholders(c.address, sampleFacts()), c.expected) << utf16ToUtf8(c.address);
  }
  NotificationFacts server = sampleFacts();
  server.server = true;
  // The inserted text is not scanned again for placeholders, and its own % signs are encoded as
  // %25.
  server.version = u"%Session%";  // a replacement is not searched again
  EXPECT_EQ(expandNotificationPlaceholders(u"%OSServer%/%version%", server), u"1/%25Session%25");
}

// The seeds include 0 and all ones. Each result must be nonzero with bit 63 clear, and must differ
// from the previous seed's result (only neighbours in the list are compared).
TEST(NotificationSession, SixtyThreeBitsNeverZeroAndDistinctForNearSeeds) {
  uint64_t previous = 0;
  for (uint64_t seed : {0ull, 1ull, 2ull, 0xFFFFFFFFFFFFFFFFull, 123456789ull}) {
    uint64_t number = sessionNumberFromSeed(seed);
    EXPECT_EQ(number >> 63, 0u) << seed;
    EXPECT_NE(number, 0u);
    EXPECT_NE(number, previous);
    previous = number;
  }
  EXPECT_EQ(sessionNumberText(0x7FFFFFFFFFFFFFFFull), u"7FFFFFFFFFFFFFFF");
  // No leading zeros: 0xABC prints as "ABC".
  EXPECT_EQ(sessionNumberText(0xABCull), u"ABC");
}

TEST(NotificationHttp, AddressesBecomeRequestLines) {
  struct Case {
    std::u16string address;
    std::string host, hostHeader, path;
    uint16_t port;
  };
  // By the rows: the scheme matches in any case, a fragment is dropped, an empty path becomes "/",
  // and spaces and non-ASCII in the path are percent-encoded. User info is dropped. The Host
  // header carries the port only when one is written, and IPv6 brackets are removed from the host
  // but kept in the header.
  const Case cases[] = {
      {u"http://127.0.0.1:8080/n?x=1#frag", "127.0.0.1", "127.0.0.1:8080", "/n?x=1", 8080},
      {u"HTTP://Example.org", "Example.org", "Example.org", "/", 80},
      {u"http://h?q=a b", "h", "h", "/?q=a%20b", 80},
      {u"http://user:pw@h:81/p/ü", "h", "h:81", "/p/%C3%BC", 81},
      {u"http://[::1]:9000/x", "::1", "[::1]:9000", "/x", 9000},
  };
  for (const Case& c : cases) {
    std::optional<HttpTarget> target = parseHttpAddress(c.address);
    ASSERT_TRUE(target) << utf16ToUtf8(c.address);
    EXPECT_EQ(target->host, c.host);
    EXPECT_EQ(target->hostHeader, c.hostHeader);
    EXPECT_EQ(target->path, c.path);
    EXPECT_EQ(target->port, c.port);
  }
  // These are refused: https and other schemes, an empty host, port 0 or above 65535, a non-digit
  // port, a non-ASCII host and an unclosed bracket.
  for (const char16_t* bad : {u"https://h/", u"ftp://h", u"http://", u"http://:80/", u"http://h:0/", u"http://h:65536/",
                              u"http://h:8x/", u"http://hö/", u"http://[::1/"}) {
    EXPECT_FALSE(parseHttpAddress(bad)) << utf16ToUtf8(bad);
  }
  // The request is HTTP/1.1 with the given User-Agent and `Connection: close`, ending in a blank
  // line.
  EXPECT_EQ(httpGetRequest(*parseHttpAddress(u"http://h:81/a?b"), "Tessaron Setup"),
            "GET /a?b HTTP/1.1\r\nHost: h:81\r\nUser-Agent: Tessaron Setup\r\nAccept: */*\r\nConnection: close\r\n\r\n");
  EXPECT_TRUE(isPlainHttpAddress(u"HTTP://h"));
  // Only the plain http scheme qualifies, in any letter case.
  EXPECT_FALSE(isPlainHttpAddress(u"https://h"));
}

}  // namespace
}  // namespace tessaron
