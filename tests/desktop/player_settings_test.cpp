/*
 * Saves and loads the player's settings in a scratch folder, and checks what a missing file, an
 * unreadable line and an unwritable folder give back. Each failure has to come as a single line in
 * the problem string, while loading still returns usable settings.
 */
#include "platform/desktop/player/player_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class PlayerSettingsFile : public ::testing::Test {
 protected:
  // The process id keeps test processes running at once out of each other's folder; the
  // constructor clears whatever an earlier one left under the same id.
  PlayerSettingsFile() : dir_(fs::temp_directory_path() / ("armory_player_settings_" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~PlayerSettingsFile() override { fs::remove_all(dir_); }
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // next load.
  void Write(const std::string& text) { std::ofstream(dir_ / desktop::kPlayerSettingsFile) << text; }

  fs::path dir_;
};

TEST_F(PlayerSettingsFile, KeepsTheSettingFromOneRunToTheNext) {
  std::string problem;
  EXPECT_FALSE(desktop::LoadPlayerSettings(dir_, &problem).reduce_flashing) << "no file: the defaults";
  EXPECT_EQ(problem, "");
  // True comes first because it differs from the default; false then has to replace the stored
  // true.
  for (const bool reduce : {true, false}) {
    desktop::PlayerSettings settings;
    settings.reduce_flashing = reduce;
    ASSERT_TRUE(desktop::SavePlayerSettings(dir_, settings, &problem)) << problem;
    EXPECT_EQ(desktop::LoadPlayerSettings(dir_, &problem).reduce_flashing, reduce);
    EXPECT_EQ(problem, "");
  }
}

TEST_F(PlayerSettingsFile, ALineItCannotReadIsOneLineAndTheRestIsRead) {
  struct Case {
    const char* text;
    bool reduce;
    const char* problem_end;  // "" when there is none
  };
  // Spaces around name and value are dropped, "yes" leaves the default false, and a bad first line
  // does not stop the second from being read.
  const Case cases[] = {
      {"# a note\n\n reduce_flashing = 1 \n", true, ""},
      {"reduce_flashing=yes\n", false, ":1: 'reduce_flashing=yes'; expected reduce_flashing=0 or reduce_flashing=1"},
      {"brightness=3\nreduce_flashing=1\n", true, ":1: 'brightness=3'; expected reduce_flashing=0 or reduce_flashing=1"},
  };
  for (const Case& c : cases) {
    Write(c.text);
    std::string problem;
    EXPECT_EQ(desktop::LoadPlayerSettings(dir_, &problem).reduce_flashing, c.reduce) << c.text;
    const std::string end = c.problem_end;
    if (end.empty()) {
      EXPECT_EQ(problem, "") << c.text;
    } else {
      EXPECT_EQ(problem.rfind("armory: ", 0), 0u) << problem;
      ASSERT_GE(problem.size(), end.size()) << problem;
      // Only the tail is compared, as what precedes it varies with the scratch folder.
      EXPECT_EQ(problem.substr(problem.size() - end.size()), end) << problem;
    }
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
  }
}

TEST_F(PlayerSettingsFile, AFolderThatCannotBeWrittenIsOneLine) {
  std::string problem;
  // The folder "gone" is not there, and saving must report that.
  EXPECT_FALSE(desktop::SavePlayerSettings(dir_ / "gone", {}, &problem));
  EXPECT_NE(problem.find("cannot write"), std::string::npos) << problem;
  EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
}

}  // namespace
