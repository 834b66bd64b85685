// Ctrl-C or SIGTERM during a headless run: the run stops at the next frame
// and ends as at its end, so nothing it traced or stored is lost.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "app_test_support.h"

namespace armory::test {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Everything the store's files hold, as bytes: a key stored shows in them.
std::string StoreBytes(const fs::path& dir) {
  std::string all;
  for (const char* suffix : {"", "-wal"}) {
    const fs::path file = dir / (std::string("preferences.sqlite3") + suffix);
    if (fs::exists(file)) all += ReadText(file);
  }
  return all;
}

TEST(AppStop, ASignalEndsTheRunWithEverythingTracedAndStored) {
  struct Case {
    int signal;
    int code;
    const char* name;
  };
  for (const Case& c : {Case{SIGINT, 130, "SIGINT"}, Case{SIGTERM, 143, "SIGTERM"}}) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    // Weeks of game time: it would run for minutes.
    WriteText(dir / "long.scn", "launch\nrun 2678400\nrun 2678400\nrun 2678400\nrun 2678400\n");
    const fs::path err = dir / ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.Path().c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = {ARMORY_BINARY, "--scenario", "long.scn", "--trace", "t.jsonl", "--data-dir", "d"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, ARMORY_BINARY, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Long enough for the launch to reach Home; far too short for the run.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    kill(pid, c.signal);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of stopping";
    EXPECT_EQ(WEXITSTATUS(status), c.code);
    const std::string said = ReadText(err);
    EXPECT_THAT(said, MatchesRegex(std::string("armory: stopped by ") + c.name +
                                   " at game time [0-9.e+]+ s; the trace and the store hold everything up to then\n"));
    const std::string trace = ReadText(dir / "t.jsonl");
    EXPECT_THAT(trace, HasSubstr(R"("type":"scene","name":"Home")"));
    EXPECT_EQ(trace.back(), '\n') << "the last line is whole";
    EXPECT_THAT(StoreBytes(dir / "d"), HasSubstr("SeasionNumber"));
  }
}

}  // namespace
}  // namespace armory::test
