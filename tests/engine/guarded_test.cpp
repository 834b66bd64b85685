/*
 * Checks Guarded, which runs a piece of work and turns whatever it throws into one report and a
 * false result, and the app-wide values that are reset along with the worlds. The AppStatics tests
 * share g_value and the count of live worlds, so each of them lets its worlds go before it ends.
 */
#include "platform/engine/guarded.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/engine/app_statics.h"
#include "platform/engine/world.h"

namespace {

struct GuardCase {
  const char* what;
  std::function<void()> work;
  std::optional<std::string> report;  // what the caller hears; none when it went through
};

TEST(Guarded, HandsTheCallerTheFailuresTextAndSaysWhetherTheWorkWentThrough) {
  // Only something derived from std::exception has a what() to pass on; the int and even the C
  // string are reported with the fallback text.
  const GuardCase cases[] = {
      {"went through", [] {}, std::nullopt},
      {"runtime_error", [] { throw std::runtime_error("torch busy"); }, "torch busy"},
      {"deeper std::exception", [] { throw std::out_of_range("no slot 3"); }, "no slot 3"},
      {"int", [] { throw 7; }, "the caller's unknown"},
      {"C string", [] { throw "gone"; }, "the caller's unknown"},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<std::string> heard;
    int reports = 0;
    const bool through = engine::Guarded(
        c.work,
        [&](std::string_view failure) {
          // A view does not own its text, so the failure is copied to outlast the callback.
          heard = std::string(failure);
          ++reports;
        },
        "the caller's unknown");
    EXPECT_EQ(heard, c.report);
    EXPECT_EQ(through, !c.report.has_value());
    EXPECT_EQ(reports, c.report ? 1 : 0);
  }
}

TEST(Guarded, CallsItUnknownErrorUnlessToldOtherwise) {
  std::string heard;
  engine::Guarded([] { throw 1; }, [&](std::string_view failure) { heard = std::string(failure); });
  EXPECT_EQ(heard, "unknown error");
}

// ---- app-wide values that belong to the world

int g_value = 0;
// Registers the reset the tests below observe: it takes effect when the last world goes and when a
// world starts with no other alive.
const engine::AppStatic kResetValue([] { g_value = 0; });

TEST(AppStatics, AValueSetInOneWorldIsGoneInTheNext) {
  {
    engine::World first;
    g_value = 5;
  }
  EXPECT_EQ(g_value, 0) << "the world that set it went";
  engine::World second;
  EXPECT_EQ(g_value, 0);
  g_value = 6;
  EXPECT_EQ(engine::AppStatics::LiveWorlds(), 1);
}

TEST(AppStatics, ASecondWorldStartsCleanEvenIfTheValueWasSetWithNoWorldAlive) {
  // A world still alive here would make the next one a second world, and that one leaves the
  // values as they are.
  ASSERT_EQ(engine::AppStatics::LiveWorlds(), 0);
  g_value = 9;
  engine::World world;
  EXPECT_EQ(g_value, 0);
}

TEST(AppStatics, WorldsAliveTogetherShareTheValuesUntilTheLastGoes) {
  auto outer = std::make_unique<engine::World>();
  g_value = 3;
  {
    engine::World inner;
    EXPECT_EQ(g_value, 3) << "a world made beside another does not wipe its values";
    g_value = 4;
  }
  EXPECT_EQ(g_value, 4) << "the outer world is still alive";
  outer.reset();
  EXPECT_EQ(g_value, 0);
}

}  // namespace
