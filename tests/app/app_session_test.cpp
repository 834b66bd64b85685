// The app session the player and the headless runner share: its store lasts
// across the worlds it starts, and what it cannot open is one line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "app/session/app_session.h"
#include "app_test_support.h"
#include "platform/device/permissions.h"

namespace armory::test {
namespace {

using ::testing::StartsWith;

void RegisterNothing(engine::World& world) { world.RegisterScene("Room", [](engine::World&) {}); }
AppDefinition Room() { return {RegisterNothing, "Room", ""}; }

TEST(AppSession, ItsStoreOutlivesEachWorldInMemoryAndOnDisk) {
  ScratchDir dir;
  for (const std::string& data_dir : {std::string(), (dir / "data").string()}) {
    AppSession session(Room());
    SessionOptions options;
    options.data_dir = data_dir;
    std::ostringstream err;
    ASSERT_TRUE(session.Open(options, err)) << err.str();
    engine::World& first = session.StartWorld(nullptr);
    first.Prefs().SetInt("Opens", 1);
    first.Prefs().SetString("Name", "Ann");
    first.Prefs().Flush();
    first.Prefs().SetInt("Unflushed", 7);  // the world's end flushes it
    session.EndWorld();
    EXPECT_EQ(session.World(), nullptr);
    engine::World& second = session.StartWorld(nullptr);
    EXPECT_EQ(second.Prefs().GetInt("Opens"), 1) << data_dir;
    EXPECT_EQ(second.Prefs().GetString("Name"), "Ann") << data_dir;
    EXPECT_EQ(second.Prefs().GetInt("Unflushed"), 7) << data_dir;
    EXPECT_EQ(session.Launches(), 2);
    EXPECT_EQ(err.str(), "");
  }
  // Without a folder nothing outlives the session.
  AppSession fresh(Room());
  std::ostringstream err;
  ASSERT_TRUE(fresh.Open({}, err));
  EXPECT_FALSE(fresh.StartWorld(nullptr).Prefs().HasKey("Opens"));
}

// Each world has the phone's services registered while it runs, and none
// once the session ends it.
TEST(AppSession, EachWorldHasThePhonesServices) {
  AppSession session(Room());
  std::ostringstream err;
  ASSERT_TRUE(session.Open({}, err));
  engine::World& world = session.StartWorld(nullptr);
  ASSERT_NE(session.Platform(), nullptr);
  EXPECT_EQ(world.GetServices().Get<device::PermissionService>(), &session.Platform()->Permissions());
  EXPECT_EQ(world.SceneNames(), std::vector<std::string>{"Room"});
  session.EndWorld();
  EXPECT_EQ(session.Platform(), nullptr);
}

TEST(AppSession, WhatItCannotOpenIsOneLine) {
  ScratchDir dir;
  WriteText(dir / "plain", "not a folder");
  struct Case {
    SessionOptions options;
    std::string message;  // the start of the line
  };
  SessionOptions file_as_dir;
  file_as_dir.data_dir = (dir / "plain").string();
  SessionOptions trace_in_nowhere;
  trace_in_nowhere.trace_path = (dir / "no/such/t.jsonl").string();
  SessionOptions shot_in_nowhere;
  shot_in_nowhere.screenshots.push_back({1, (dir / "no/a.png").string()});
  for (const Case& c : {
           Case{file_as_dir, "armory: --data-dir " + (dir / "plain").string() + ": it is a file; expected a folder"},
           Case{trace_in_nowhere, "armory: cannot write the trace to " + (dir / "no/such/t.jsonl").string() + " ("},
           Case{shot_in_nowhere, "armory: --screenshot " + (dir / "no/a.png").string()},
       }) {
    AppSession session(Room());
    std::ostringstream err;
    EXPECT_FALSE(session.Open(c.options, err));
    const std::string line = err.str();
    EXPECT_THAT(line, StartsWith(c.message));
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  }
}

// The shipping app has only the game's scenes; the engine demo's are the
// tests' own.
TEST(AppSession, TheAppsScenesLeaveTheEngineDemoOut) {
  const RunResult run = RunText("launch DemoHome\n");
  EXPECT_EQ(run.code, headless::kExitBadInput);
  EXPECT_EQ(run.err, "t.scn:1: unknown scene 'DemoHome'; expected a scene of the app: AdsTestingScene, Home, MainScene, Startup or ads-test\n");
  const RunResult demo = RunDemoText("launch DemoHome\nexpect scene == DemoHome\n");
  EXPECT_EQ(demo.code, headless::kExitOk) << demo.err;
}

}  // namespace
}  // namespace armory::test

namespace armory::test {
namespace {

// A second app on a data folder in use would write the same store without a
// word: it says so in one line and touches nothing, not even its trace
// file; once the first is gone the folder is free again.
TEST(AppSession, ASecondAppOnAFolderInUseSaysSoAndTouchesNothing) {
  ScratchDir dir;
  WriteText(dir / "old.jsonl", "kept\n");
  SessionOptions options;
  options.data_dir = (dir / "data").string();
  std::ostringstream first_err;
  auto first = std::make_unique<AppSession>(Room());
  ASSERT_TRUE(first->Open(options, first_err)) << first_err.str();

  AppSession second(Room());
  SessionOptions second_options = options;
  second_options.trace_path = (dir / "old.jsonl").string();
  std::ostringstream err;
  EXPECT_FALSE(second.Open(second_options, err));
  EXPECT_EQ(err.str(), "armory: the data folder " + options.data_dir +
                           " is in use by another Armory; expected one app at a time on a data folder\n");
  EXPECT_EQ(ReadText(dir / "old.jsonl"), "kept\n");

  first.reset();
  AppSession third(Room());
  std::ostringstream third_err;
  EXPECT_TRUE(third.Open(options, third_err)) << third_err.str();
}

}  // namespace
}  // namespace armory::test
