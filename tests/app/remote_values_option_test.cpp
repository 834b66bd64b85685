// --remote-values FILE: what the simulated Remote Config server holds from
// the start, checked before anything runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app_test_support.h"

namespace armory::test {
namespace {

using ::testing::ElementsAreArray;

// The start-up fetches and activates the server's values; then the facade
// is asked what it has.
constexpr const char* kStarted =
    "device memory=4096 seed=5\n"
    "start gameplay\n"
    "until event firebase_activated timeout=30\n";

// What `facade Get` returned, as "KEY=RAW (SOURCE)".
std::vector<std::string> Got(const RunResult& run) {
  std::vector<std::string> out;
  // Each event must carry a "returned" object, because value() throws on anything that is not one.
  // A missing field inside it reads as empty text and shows up as a mismatch.
  for (const auto& e : run.Events("facade_call"))
    out.push_back(e.value("Key", "") + "=" + e["returned"].value("raw", "") + " (" +
                  e["returned"].value("source", "") + ")");
  return out;
}

// The label is turned into the test's name by the generator below, so two labels may not differ
// only in spaces or punctuation. The got list follows the order of the facade Get steps.
struct GoodFile {
  const char* what;
  const char* file;
  const char* steps;  // after kStarted
  std::vector<std::string> got;
};
void PrintTo(const GoodFile& c, std::ostream* os) { *os << c.what; }

class AppRemoteValues : public ::testing::TestWithParam<GoodFile> {};

TEST_P(AppRemoteValues, AreWhatTheServerHoldsFromTheStart) {
  const GoodFile& c = GetParam();
  ScratchDir dir;
  WriteText(dir / "remote.json", c.file);
  headless::RunOptions options;
  options.remote_values_path = (dir / "remote.json").string();
  // The case's steps come after the wait for activation, so each Get sees the activated values and
  // not a start-up still under way.
  const RunResult run = RunText(std::string(kStarted) + c.steps, options);
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  // A good file must also be silent: a mere warning on the error stream fails the case.
  EXPECT_EQ(run.err, "");
  EXPECT_THAT(Got(run), ElementsAreArray(c.got));
}

// The source in brackets tells a server value from a default that happens to be equal. In the last
// case the step changes only what the server holds, so the app has to relaunch and activate again;
// the wait asks for count == 2 because the start-up has already produced the first activation.
// AdTime then reads 30 in place of 45, while VideoDialogue, which no step touched, keeps the
// file's true.
INSTANTIATE_TEST_SUITE_P(
    App, AppRemoteValues,
    ::testing::Values(
        // Review mode reaches the ads manager: the request is refused for it.
        GoodFile{"review mode and a countdown",
                 R"({"Reviewbool": true, "AdTime": 45})",
                 "facade Get Reviewbool\nfacade Get AdTime\nrequest interstitial Home untimed\n"
                 "expect event ad_request placement=Home outcome=review\n",
                 {"Reviewbool=true (remote)", "AdTime=45 (remote)"}},
        // Each kind as the server's text: a whole number for a double key
        // is that number.
        GoodFile{"every kind",
                 R"({"StartAdTime": 90.5, "AdTime": 30, "AdsLoadingStrategy": -2, "LimitedAd": false})",
                 "facade Get StartAdTime\nfacade Get AdTime\nfacade Get AdsLoadingStrategy\nfacade Get LimitedAd\n",
                 {"StartAdTime=90.5 (remote)", "AdTime=30 (remote)", "AdsLoadingStrategy=-2 (remote)",
                  "LimitedAd=false (remote)"}},
        GoodFile{"an empty object leaves the defaults", "{}", "facade Get AdTime\n", {"AdTime=20 (default)"}},
        // The scenario's own words come after the file's.
        GoodFile{"a firebase value step replaces the file's",
                 R"({"AdTime": 45, "VideoDialogue": true})",
                 "firebase value AdTime 30\nrelaunch\nuntil event firebase_activated count == 2 timeout=30\n"
                 "facade Get AdTime\nfacade Get VideoDialogue\n",
                 {"AdTime=30 (remote)", "VideoDialogue=true (remote)"}}),
    [](const ::testing::TestParamInfo<GoodFile>& info) {
      std::string name = info.param.what;
      // GoogleTest allows only letters, digits and underscores here, so "every kind" becomes
      // "every_kind". The cast is needed because isalnum is undefined for a negative char.
      std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      return name;
    });

// The file and error are std::string, unlike the label, because some are put together at run time
// from shared text or a long run of blanks.
struct BadFile {
  const char* what;
  std::string file;  // empty: no file at the path
  std::string err;   // after "armory: --remote-values remote.json: "
};
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.what; }

class AppBadRemoteValues : public ::testing::TestWithParam<BadFile> {};

// Nothing runs and nothing is touched: the trace file keeps what it held
// and the data folder is not made.
TEST_P(AppBadRemoteValues, StopBeforeAnythingRunsWithOneLine) {
  const BadFile& c = GetParam();
  ScratchDir dir;
  // An empty text stands for a missing file, so this table cannot express a file that exists but
  // has no content.
  if (!c.file.empty()) WriteText(dir / "remote.json", c.file);
  // Filled beforehand so that opening the trace for writing, even without adding a line, would
  // show as lost content.
  WriteText(dir / "t.jsonl", "kept\n");
  headless::RunOptions options;
  options.remote_values_path = (dir / "remote.json").string();
  options.trace_path = (dir / "t.jsonl").string();
  // Only named here, not created, so its existence after the run would mean that the run had made
  // it.
  options.data_dir = (dir / "data").string();
  const RunResult run = RunText("start gameplay\n", options);
  EXPECT_EQ(run.code, headless::kExitBadInput);
  // The match is exact, and the prefix is built from the full scratch path, which differs from the
  // short path the table's comment shows.
  EXPECT_EQ(run.err, "armory: --remote-values " + options.remote_values_path + ": " + c.err + "\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadText(dir / "t.jsonl"), "kept\n");
  EXPECT_FALSE(fs::exists(dir / "data"));
}

// This list is part of an exactly compared message, so a key added, removed or reordered in the
// option has to be changed here too.
const std::string kKeys =
    "one of Reviewbool, ShowVerbose, StartAdTime, AdTime, DirectInGame, AdsLoadingStrategy, AdmobInterOnStart, "
    "RewardedInterTimer, ShowInternetDialogue, VideoDialogue or LimitedAd";
const std::string kAnObject = "a JSON object of remote values, such as {\"AdTime\": 30, \"Reviewbool\": true}";

// One bad key refuses the file even beside a good one, and case counts: ADTIME is unknown although
// AdTime is known. Values are not converted, so "30" is no number and 1 is no flag.
// 9223372036854775808 is one more than a signed 64-bit integer can hold. The cut short text has 11
// characters, so its end is reported at column 12. The last file is one byte over 1024 * 1024 and
// all blanks, and it gets the size message and not a parse error, so size is checked first.
INSTANTIATE_TEST_SUITE_P(
    App, AppBadRemoteValues,
    ::testing::Values(
        BadFile{"no file", "", "cannot read it (No such file or directory); expected a readable JSON file of remote values"},
        BadFile{"not JSON", "AdTime = 30",
                "not valid JSON: parse error at line 1, column 1: syntax error while parsing value - invalid literal; "
                "last read: 'A'; expected " + kAnObject},
        BadFile{"cut short", R"({"AdTime": )",
                "not valid JSON: parse error at line 1, column 12: syntax error while parsing value - unexpected end "
                "of input; expected '[', '{', or a literal"},
        BadFile{"a list", "[30]", "holds [30], not an object; expected " + kAnObject},
        BadFile{"an unknown key", R"({"AdTime": 30, "ADTIME": 30})", "unknown key 'ADTIME'; expected " + kKeys},
        BadFile{"text for a number", R"({"AdTime": "30"})", "key 'AdTime' holds \"30\"; expected a number for AdTime"},
        BadFile{"a number for a flag", R"({"Reviewbool": 1})",
                "key 'Reviewbool' holds 1; expected true or false for Reviewbool"},
        BadFile{"a fraction for a whole number", R"({"AdsLoadingStrategy": 1.5})",
                "key 'AdsLoadingStrategy' holds 1.5; expected a whole number from -9223372036854775808 to "
                "9223372036854775807 for AdsLoadingStrategy"},
        BadFile{"a whole number too large", R"({"AdsLoadingStrategy": 9223372036854775808})",
                "key 'AdsLoadingStrategy' holds 9223372036854775808; expected a whole number from "
                "-9223372036854775808 to 9223372036854775807 for AdsLoadingStrategy"},
        BadFile{"null", R"({"LimitedAd": null})", "key 'LimitedAd' holds null; expected true or false for LimitedAd"},
        BadFile{"over a megabyte", std::string(1024 * 1024 + 1, ' '), "larger than 1 MB; expected " + kAnObject}),
    [](const ::testing::TestParamInfo<BadFile>& info) {
      std::string name = info.param.what;
      // Each character is replaced by exactly one underscore, so "a number for a flag" becomes
      // "a_number_for_a_flag" and labels of different length cannot collide.
      std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      return name;
    });

}  // namespace
}  // namespace armory::test
