// Firebase's scenario words: how the phone's dependency check and the Remote
// Config server answer and what the server holds, played against a small
// app of the test's own whose button runs Firebase's start-up chain and logs
// each continuation. Bad lines stop the run with one line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "app_test_support.h"
#include "platform/device/outside_services.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

namespace armory::test {
namespace {

using engine::GameObject;
using engine::World;
using ::testing::HasSubstr;

// Plays scenario text against a scene with one button and judges the run by what it logs and
// traces. A press starts a nest of callbacks, dependency check, then defaults, then fetch, then
// activation, and each stage is begun from the callback of the one before, so a stage without an
// answer leaves the later lines out. The logged lines share the prefix "firebase ", by which Heard
// picks them out in order for comparison with a case's list. Timings are read from trace events
// instead, and malformed lines have a table of their own.
std::string Values(device::FirebaseApp& fb) {
  char line[256];
  // %g drops trailing zeros, so 20.0 prints as 20 and 35.5 stays 35.5, which the expected strings
  // in the table rely on. The cast makes the last argument match %lld whatever type holds the
  // 64-bit value.
  std::snprintf(line, sizeof line, "values AdTime=%g Reviewbool=%d AdsLoadingStrategy=%lld",
                fb.GetValue("AdTime").DoubleValue(), fb.GetValue("Reviewbool").BooleanValue() ? 1 : 0,
                static_cast<long long>(fb.GetValue("AdsLoadingStrategy").LongValue()));
  return line;
}

void BuildMain(World& world) {
  GameObject& canvas = world.CreateObject("Canvas");
  world.CreateObject("Start", &canvas).AddComponent<engine::Button>().onClick.AddListener([&world] {
    // Looked up at the press, not while the scene is built. The result is dereferenced at once, so
    // the service has to be registered by then.
    device::FirebaseApp& fb = *world.GetServices().Get<device::FirebaseApp>();
    // This callback can run long after the press has returned. Capturing fb by reference is still
    // valid then, because it is bound to the service object and not to a local copy.
    fb.CheckAndFixDependencies([&world, &fb](device::FirebaseDependencyStatus status) {
      world.Log(std::string("firebase checked ") + device::FirebaseDependencyStatusName(status));
      // Ends the chain: with UnavailableMissing the "checked" line is the only one heard.
      if (status != device::FirebaseDependencyStatus::Available) return;
      // The value types matter: 20.0 is a double, false a bool, and int64_t{0} a 64-bit integer
      // where a bare 0 would be an int. Fetching waits for this callback, so the defaults are in
      // place before any value is read.
      fb.SetDefaults({{"AdTime", 20.0}, {"Reviewbool", false}, {"AdsLoadingStrategy", int64_t{0}}}, [&world, &fb] {
        fb.Fetch(0, [&world, &fb] {
          // The fetch callback receives no argument, so the outcome has to be asked for here.
          const device::FirebaseFetchInfo info = fb.LastFetchInfo();
          std::string line = std::string("firebase fetched ") + device::FirebaseFetchStatusName(info.status);
          // The reason is added for Failure alone: a throttled fetch gives "fetched Failure
          // Throttled", a pending one just "fetched Pending".
          if (info.status == device::FirebaseFetchStatus::Failure)
            line += std::string(" ") + device::FirebaseFetchFailureReasonName(info.reason);
          world.Log(line);
          // Without success nothing is activated, and the values are logged as they stand. In
          // fetch_failure the server holds AdTime 35, yet the line shows the default 20.
          if (info.status != device::FirebaseFetchStatus::Success) {
            world.Log("firebase " + Values(fb));
            return;
          }
          // The values are read inside the activation callback, since fetched values are not in
          // use before it. Its bool is ignored; the logged values are what the cases check.
          fb.Activate([&world, &fb](bool) { world.Log("firebase " + Values(fb)); });
        });
      });
    });
  });
}

void RegisterMain(World& world) { world.RegisterScene("Main", BuildMain); }
const headless::AppDefinition kApp{RegisterMain, "Main", "", {}};

// Only the address of kApp is stored in the options, which works because kApp lives as long as the
// program.
RunResult Play(std::string_view text) {
  headless::RunOptions options;
  options.app = &kApp;
  return RunText(text, options);
}

// Keeps the log lines in the order they were written and cuts the 9 characters of "firebase ", so
// "firebase checked Available" becomes "checked Available". A log event without text reads as
// empty and is skipped.
std::vector<std::string> Heard(const RunResult& run) {
  std::vector<std::string> out;
  for (const auto& e : run.Events("log")) {
    const std::string text = e.value("text", "");
    if (text.starts_with("firebase ")) out.push_back(text.substr(9));
  }
  return out;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. An empty heard list is a real expectation: the app logged no Firebase line.
struct WordCase {
  const char* name;
  const char* scenario;
  std::vector<std::string> heard;
};
// GoogleTest finds this by argument type and prints the name in failures instead of the struct's
// raw bytes.
void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }

class FirebaseWords : public ::testing::TestWithParam<WordCase> {};

// The exit code is asserted first, so a refused scenario reports its error text and not a puzzling
// mismatch of lines. The list must then match in order and in length, so an extra line fails too.
TEST_P(FirebaseWords, TellFirebaseHowToAnswer) {
  const RunResult run = Play(GetParam().scenario);
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  EXPECT_THAT(Heard(run), ::testing::ElementsAreArray(GetParam().heard));
}

constexpr const char* kStart = "launch\ntap Canvas/Start\nrun 3\n";

// The "never" cases run for 30 so that a missing line is not just a late one, while fetch_late
// sets 10 against a run of 3 and is still waiting at the end. In wrong_types_read_as_zero, "soon"
// gives AdTime=0 and not the default 20: a server value that does not convert still hides the
// default. unset_gives_the_default removes the value altogether, and 20 returns.
INSTANTIATE_TEST_SUITE_P(
    Steps, FirebaseWords,
    ::testing::Values(
        WordCase{"defaults", kStart,
                 {"checked Available", "fetched Success", "values AdTime=20 Reviewbool=0 AdsLoadingStrategy=0"}},
        WordCase{"server_values",
                 "firebase value AdTime 35.5\nfirebase value Reviewbool true\nfirebase value AdsLoadingStrategy -2\n"
                 "launch\ntap Canvas/Start\nrun 3\n",
                 {"checked Available", "fetched Success", "values AdTime=35.5 Reviewbool=1 AdsLoadingStrategy=-2"}},
        WordCase{"wrong_types_read_as_zero",
                 "firebase value AdTime soon\nfirebase value Reviewbool 2\nfirebase value AdsLoadingStrategy 1.5\n"
                 "launch\ntap Canvas/Start\nrun 3\n",
                 {"checked Available", "fetched Success", "values AdTime=0 Reviewbool=0 AdsLoadingStrategy=0"}},
        WordCase{"unset_gives_the_default", "firebase value AdTime 35\nfirebase unset AdTime\nlaunch\n"
                                            "tap Canvas/Start\nrun 3\n",
                 {"checked Available", "fetched Success", "values AdTime=20 Reviewbool=0 AdsLoadingStrategy=0"}},
        WordCase{"dependencies_missing", "firebase dependencies UnavailableMissing\nlaunch\ntap Canvas/Start\nrun 3\n",
                 {"checked UnavailableMissing"}},
        WordCase{"dependencies_never", "firebase dependencies never\nlaunch\ntap Canvas/Start\nrun 30\n", {}},
        WordCase{"fetch_failure", "firebase value AdTime 35\nfirebase fetch failure\nlaunch\ntap Canvas/Start\nrun 3\n",
                 {"checked Available", "fetched Failure Error", "values AdTime=20 Reviewbool=0 AdsLoadingStrategy=0"}},
        WordCase{"fetch_throttled", "firebase fetch throttled\n" "launch\ntap Canvas/Start\nrun 3\n",
                 {"checked Available", "fetched Failure Throttled",
                  "values AdTime=20 Reviewbool=0 AdsLoadingStrategy=0"}},
        WordCase{"fetch_pending", "firebase fetch pending after 1\nlaunch\ntap Canvas/Start\nrun 3\n",
                 {"checked Available", "fetched Pending", "values AdTime=20 Reviewbool=0 AdsLoadingStrategy=0"}},
        WordCase{"fetch_never", "firebase fetch never\nlaunch\ntap Canvas/Start\nrun 30\n", {"checked Available"}},
        WordCase{"fetch_late", "firebase fetch success after 10\nlaunch\ntap Canvas/Start\nrun 3\n",
                 {"checked Available"}},
        WordCase{"settings_outlive_a_relaunch",
                 "firebase dependencies UnavailableUpdating after 0.5\nlaunch\nrelaunch\ntap Canvas/Start\nrun 3\n",
                 {"checked UnavailableUpdating"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FirebaseWordsTrace, AnswersComeAtTheirSetTimes) {
  const RunResult run = Play("firebase dependencies Available after 2\nfirebase fetch throttled after 1.5\nlaunch\n"
                             "tap Canvas/Start\nrun 5\nexpect event firebase_fetched status=Failure reason=Throttled\n");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  const double asked = run.Events("firebase_check").at(0)["game_t"];
  const double checked = run.Events("firebase_checked").at(0)["game_t"];
  const double fetch = run.Events("firebase_fetch").at(0)["game_t"];
  const auto fetched = run.Events("firebase_fetched").at(0);
  // The answer may miss its set time by 1/60, so 2 accepts about 1.983 to 2.017; the extra 1e-6
  // absorbs floating-point rounding.
  EXPECT_NEAR(checked - asked, 2, 1.0 / 60 + 1e-6);
  EXPECT_NEAR(fetched["game_t"].get<double>() - fetch, 1.5, 1.0 / 60 + 1e-6);
  // The throttle is counted from the answer, not from the request: asked at T and answered at T +
  // 1.5, it ends at T + 3601.5. Both numbers come from one event, so only rounding is tolerated.
  EXPECT_NEAR(fetched["throttled_until"].get<double>(), fetched["game_t"].get<double>() + 3600, 1e-6);
}

struct BadLine {
  const char* scenario;
  const char* message;
};
// These cases have no name, so the scenario text identifies them in a failure.
void PrintTo(const BadLine& c, std::ostream* os) { *os << OneLine(c.scenario); }

class FirebaseBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(FirebaseBadLine, StopsBeforeRunningWithOneLine) {
  ExpectRefusedBeforeRunning(Play(GetParam().scenario), GetParam().message);
}

// No name generator is given, so the tests are numbered by position and a case inserted in the
// middle renumbers those after it. The bare "firebase unset" fails the general word count, while
// "firebase unset AdTime Reviewbool" passes it and is refused by the rule for unset itself.
// Likewise "after -1" is read as a time and refused for its sign, but "soon" is refused for its
// form.
INSTANTIATE_TEST_SUITE_P(
    Lines, FirebaseBadLine,
    ::testing::Values(
        BadLine{"firebase unset", "t.scn:1: firebase takes at least 2 words after it, found 1"},
        BadLine{"firebase remote on", "t.scn:1: unknown firebase step 'remote'; expected firebase dependencies"},
        BadLine{"firebase dependencies Missing", "t.scn:1: unknown Firebase dependency status 'Missing'; expected one "
                                                 "of Available, UnavailableDisabled"},
        BadLine{"firebase dependencies Available soon",
                "t.scn:1: firebase dependencies Available takes only \"after S\" after it"},
        BadLine{"firebase dependencies Available after -1", "t.scn:1: negative time -1; expected firebase dependencies"},
        BadLine{"firebase dependencies never again", "t.scn:1: firebase dependencies never takes no word after it"},
        BadLine{"firebase fetch ok", "t.scn:1: unknown Firebase fetch outcome 'ok'; expected one of success, "
                                     "failure, throttled, pending or never"},
        BadLine{"firebase fetch success after", "t.scn:1: firebase fetch success takes only \"after S\" after it"},
        BadLine{"firebase fetch never after 2", "t.scn:1: firebase fetch never takes no word after it"},
        BadLine{"firebase value AdTime", "t.scn:1: firebase value takes a key and one text, found 1 words"},
        BadLine{"firebase value \"\" 3", "t.scn:1: firebase value with an empty key"},
        BadLine{"firebase unset AdTime Reviewbool", "t.scn:1: firebase unset takes one key; expected firebase unset KEY"}));

}  // namespace
}  // namespace armory::test
