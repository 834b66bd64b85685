/*
 * Shared helpers for the app's tests: they play a scenario either inside the test process or
 * through a built binary, and hand back the exit code and the captured text in one result. The
 * in-process path collects its streams in memory, JSON lines included. The binary path sends the
 * child's output to files in the caller's folder and reads them back once the child has ended.
 * Scratch folders give such runs a place to write that goes away with the test.
 */
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless/runner.h"
#include "tests/support/engine_demo/demo_scenes.h"

extern char** environ;

namespace armory::test {

namespace fs = std::filesystem;

// A fresh folder under the system temp dir, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "armory-app-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // A copy would remove the same folder a second time, perhaps while the other still uses it.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& Path() const { return path_; }
  fs::path operator/(std::string_view name) const { return path_ / name; }

 private:
  fs::path path_;
};

// A file that cannot be opened reads as an empty string, so a test that must tell missing from
// empty checks existence itself.
inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void WriteText(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A final newline adds no empty line, but blank lines inside count: "a\n\nb\n" gives three.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct RunResult {
  // Stays -1 when the binary could not be started.
  int code = -1;
  std::string out;  // the readable trace
  std::string err;
  // RunBinary leaves this empty; to use Events() on its trace, read the trace file into this field
  // first.
  std::string json;  // the JSON lines

  std::vector<nlohmann::ordered_json> Events() const {
    std::vector<nlohmann::ordered_json> events;
    // A line that is not whole JSON makes parse throw, which fails the test.
    for (const std::string& line : Lines(json)) events.push_back(nlohmann::ordered_json::parse(line));
    return events;
  }
  std::vector<nlohmann::ordered_json> Events(std::string_view type) const {
    std::vector<nlohmann::ordered_json> events;
    for (auto& e : Events())
      if (e["type"] == type) events.push_back(e);
    return events;
  }
};

// Plays scenario text in this process, as a file named t.scn.
inline RunResult RunText(std::string_view text, headless::RunOptions options = {}) {
  std::ostringstream out, err, json;
  options.json_lines = &json;
  RunResult run;
  run.code = headless::RunScenarioText("t.scn", text, options, out, err);
  run.out = out.str();
  run.err = err.str();
  run.json = json.str();
  return run;
}

// Plays scenario text on the engine demo: the app's scenes and the demo's.
inline RunResult RunDemoText(std::string_view text, headless::RunOptions options = {}) {
  // Static because the options hold only a pointer to it, and one definition serves every call.
  static const headless::AppDefinition demo_app = demo::EngineDemoApp();
  options.app = &demo_app;
  return RunText(text, options);
}

// Runs the built armory binary (or `binary`) in `dir` with `args`.
inline RunResult RunBinary(const std::vector<std::string>& args, const fs::path& dir,
                           const char* binary = ARMORY_BINARY) {
  const fs::path out = dir / ".stdout", err = dir / ".stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in order, so the opens below happen after this change of folder; `dir` must
  // be absolute for their paths to hold.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all = {binary};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `all`, which must stay unchanged until the spawn.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  RunResult run;
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, binary, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << binary;
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal reports as a shell would: signal 11 gives 139.
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadText(out);
  run.err = ReadText(err);
  return run;
}

// A scenario refused before it ran: exit 2, one line naming what was
// expected and holding `message`, nothing traced.
inline void ExpectRefusedBeforeRunning(const RunResult& run, std::string_view message) {
  EXPECT_EQ(run.code, headless::kExitBadInput);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("; expected "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(message), std::string::npos) << run.err << "\nlacks: " << message;
  // This proves something only for in-process runs, where the JSON is captured.
  EXPECT_EQ(run.json, "");
}

// Scenario text on one printable line, for test names: the test list that
// CTest reads breaks on a raw newline.
inline std::string OneLine(std::string_view text) {
  std::string out;
  // Unsigned, so that byte 0xC3 prints as \xC3 and not as a sign-extended int.
  for (unsigned char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

inline fs::path SourcePath(std::string_view relative) { return fs::path(ARMORY_SOURCE_DIR) / relative; }

}  // namespace armory::test
