/*
 * Checks the pure decisions behind restarting and suspending: the flag word for each restart kind,
 * the suspend arguments, and the restore point texts. It also checks RestorePointState, which
 * tracks one open restore point. The state is driven by opened() and then commit(). Commit closes
 * the point whether the service succeeds, refuses, is null or throws, so the service sees each
 * point number at most once.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/restore_restart.h"

namespace tessaron {
namespace {

// The flags depend on kind, force and OS major version. Without force the 16 bit is added, with
// force the 4 bit. RestartAndReopen uses 0x40 on major 6 but the plain restart bits on 5. Suspend,
// which suspendArguments handles, and an out-of-range kind give no flags.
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
  // The description is cut to 255 characters. Code 1058 gets a fixed sentence that ignores the
  // system text, while other codes show both the number and the text.
  EXPECT_EQ(restorePointDescriptionText(std::u16string(300, u'x')).size(), 255u);
  EXPECT_EQ(restorePointFailureText(1058, u"ignored"), u"System Restore is turned off.");
  EXPECT_EQ(restorePointFailureText(5, u"Access is denied."), u"Failed, code 5: Access is denied.");
}

// The force argument is a bit set: value 1 sets force and value 2 disables wake events, while the
// kind alone chooses hibernate. Restart is not a suspend kind, so it gets no arguments.
TEST(RestoreRestart, SuspendArgumentsFromTheForceBits) {
  struct Case {
    RestartKind kind;
    unsigned force;
    bool hibernate, forced, wakeEventsDisabled;
  };
  const Case cases[] = {
      {RestartKind::Suspend, 0, false, false, false},
      {RestartKind::Suspend, 1, false, true, false},
      {RestartKind::Hibernate, 2, true, false, true},
      {RestartKind::Hibernate, 3, true, true, true},
  };
  for (const Case& c : cases) {
    std::optional<SuspendArguments> arguments = suspendArguments(c.kind, c.force);
    ASSERT_TRUE(arguments);
    EXPECT_EQ(arguments->hibernate, c.hibernate);
    EXPECT_EQ(arguments->force, c.forced) << c.force;
    EXPECT_EQ(arguments->wakeEventsDisabled, c.wakeEventsDisabled) << c.force;
  }
  EXPECT_FALSE(suspendArguments(RestartKind::Restart, 3));
}

TEST(RestorePointCommit, ClosesAnOpenPointOnceWhateverTheServiceAnswers) {
  std::vector<int64_t> calls;
  // Each service made here records every number it is asked to commit in `calls`, which therefore
  // shows exactly which commits reached a service across all the states below.
  auto service = [&calls](bool answer) {
    return std::function<bool(int64_t)>([&calls, answer](int64_t number) {
      calls.push_back(number);
      return answer;
    });
  };

  RestorePointState never;
  EXPECT_FALSE(never.commit(service(true)));  // nothing open: the service is not called
  EXPECT_TRUE(calls.empty());

  RestorePointState point;
  point.opened(42);
  EXPECT_TRUE(point.commit(service(true)));
  EXPECT_FALSE(point.isOpen());
  EXPECT_FALSE(point.commit(service(true)));  // completion, then the end of the run
  EXPECT_EQ(calls, std::vector<int64_t>{42});

  RestorePointState refused;
  refused.opened(7);
  EXPECT_FALSE(refused.commit(service(false)));
  EXPECT_FALSE(refused.isOpen());  // a refused commit is not retried at the end of the run
  EXPECT_FALSE(refused.commit(service(true)));

  RestorePointState unbound;
  unbound.opened(8);
  // A null service closes the point without any call.
  EXPECT_FALSE(unbound.commit(nullptr));
  EXPECT_FALSE(unbound.isOpen());

  RestorePointState throwing;
  throwing.opened(9);
  // The exception is caught inside commit, which returns false. The final check shows that neither
  // the null service nor the throwing one added to `calls`.
  EXPECT_FALSE(throwing.commit([](int64_t) -> bool { throw std::runtime_error("service crashed"); }));
  EXPECT_FALSE(throwing.isOpen());
  EXPECT_EQ(calls, (std::vector<int64_t>{42, 7}));
}

}  // namespace
}  // namespace tessaron
