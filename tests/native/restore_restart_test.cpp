#include <gtest/gtest.h>

#include "platform/restore_restart.h"

namespace tessaron {
namespace {

TEST(RestoreRestart, RestartFlagsByKind) {
  struct Case {
    RestartKind kind;
    bool force;
    unsigned major;
    std::optional<uint32_t> flags;
  };
  const Case cases[] = {
      {RestartKind::Restart, false, 6, 16u | 2u},  // the engine's own: force only hung programs
      {RestartKind::Restart, true, 6, 4u | 2u},
      {RestartKind::ShutDown, false, 5, 16u | 1u},
      {RestartKind::PowerOff, false, 5, 16u | 8u},
      {RestartKind::LogOff, true, 5, 4u},
      {RestartKind::RestartAndReopen, false, 6, 16u | 0x40u},
      {RestartKind::RestartAndReopen, false, 5, 16u | 2u},
      {RestartKind::Suspend, false, 6, std::nullopt},
      {static_cast<RestartKind>(9), false, 6, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exitWindowsFlags(c.kind, c.force, c.major), c.flags) << static_cast<int>(c.kind);
  }
}

TEST(RestoreRestart, RestorePointTexts) {
  EXPECT_EQ(restorePointDescriptionText(std::u16string(300, u'x')).size(), 255u);
  EXPECT_EQ(restorePointFailureText(1058, u"ignored"), u"System Restore is turned off.");
  EXPECT_EQ(restorePointFailureText(5, u"Access is denied."), u"Failed, code 5: Access is denied.");
}

}  // namespace
}  // namespace tessaron
