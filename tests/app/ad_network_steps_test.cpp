// The ad networks' scenario words: how AdMob and MAX answer and what the
// person does with an advert, played against a small app of the test's own
// whose buttons make the networks' calls and hand every answer to the main
// thread, as the app's adapters do. Bad lines stop the run with one line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app_test_support.h"
#include "platform/device/admob_sdk.h"
#include "platform/device/max_sdk.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

namespace armory::test {
namespace {

using engine::GameObject;
using engine::World;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Puts a tappable object under the canvas. The name becomes part of the path the scenarios use, so
// "AdMobStart" is reached by `tap Canvas/AdMobStart`; renaming a button means changing the
// scenarios too.
void Button(World& world, GameObject& canvas, const char* name, std::function<void()> click) {
  world.CreateObject(name, &canvas).AddComponent<engine::Button>().onClick.AddListener(std::move(click));
}

// Logs `text` on the main thread, from whichever thread the network used.
void LogFromNetwork(World& world, std::string text) {
  // The closure owns the moved text, because it runs later, when the caller's string may be gone.
  // The world is held by reference and has to outlive the posted call.
  world.PostFromAnyThread([&world, text = std::move(text)] { world.Log(text); });
}

// Builds the whole app: one canvas with a button for each network call. Callbacks that may come on
// a network's thread go through PostFromAnyThread, while exceptions are caught inside the tap and
// logged directly.
void BuildMain(World& world) {
  GameObject& canvas = world.CreateObject("Canvas");
  // The outer pointer is a slot shared by the load and show listeners, which live on after this
  // function returns; the inner one is the advert, empty until a load succeeds. Each build of the
  // scene makes a new slot, so no advert carries over from an earlier one.
  auto held = std::make_shared<std::shared_ptr<device::AdMobFullScreenAd>>();
  Button(world, canvas, "AdMobStart", [&world] {
    try {
      // A start set to fail throws from this call instead of calling back, so `admob start fails
      // "no play services"` is heard as "admob threw: no play services".
      world.GetServices().Get<device::AdMobSdk>()->Initialize([&world] { LogFromNetwork(world, "admob started"); });
    } catch (const std::exception& e) {
      world.Log(std::string("admob threw: ") + e.what());
    }
  });
  Button(world, canvas, "MaxStart", [&world] {
    device::MaxSdk* max = world.GetServices().Get<device::MaxSdk>();
    // The handler and the subscriptions are in place before InitializeSdk, so no answer can come
    // before someone listens. They are made only by this button, so a scenario must tap MaxStart
    // before MaxLoad or MaxShow to hear what MAX answers.
    max->AddSdkInitializedHandler([&world](const device::MaxSdkConfiguration&) { LogFromNetwork(world, "max started"); });
    max->Subscribe(device::MaxAdFormat::Rewarded,
                   {.loaded = [&world](const std::string&, const device::MaxAdInfo&) { LogFromNetwork(world, "max loaded"); },
                    .load_failed = [&world](const std::string&, const device::MaxErrorInfo& e) {
                      // Load failures are logged by code name and display failures by number, so
                      // an expected line has to use the matching form, as in "max failed
                      // NoNetwork".
                      LogFromNetwork(world, "max failed " + std::string(device::MaxErrorCodeName(e.code)));
                    },
                    .display_failed = [&world](const std::string&, const device::MaxErrorInfo& e, const device::MaxAdInfo&) {
                      LogFromNetwork(world, "max display failed " + std::to_string(static_cast<int>(e.code)));
                    },
                    .displayed = {},
                    .clicked = {},
                    .hidden = [&world](const std::string&, const device::MaxAdInfo&) { LogFromNetwork(world, "max hidden"); },
                    .received_reward = [&world](const std::string&, const device::MaxReward&, const device::MaxAdInfo&) {
                      LogFromNetwork(world, "max reward");
                    },
                    .revenue_paid = [&world](const std::string&, const device::MaxAdInfo& info) {
                      // The network name tells a scenario's own paid value from the default: `max
                      // paid rewarded 0.02 Unity estimated` is heard as "max paid Unity", an
                      // untouched run as "max paid AppLovin".
                      LogFromNetwork(world, "max paid " + info.network_name);
                    }});
    try {
      max->InitializeSdk();
    } catch (const std::exception& e) {
      world.Log(std::string("max threw: ") + e.what());
    }
  });
  Button(world, canvas, "AdMobLoad", [&world, held] {
    world.GetServices().Get<device::AdMobSdk>()->Load(
        device::AdMobFormat::Interstitial, "unit",
        [&world, held](std::shared_ptr<device::AdMobFullScreenAd> ad, std::optional<device::AdMobLoadError> error) {
          // The advert and the error are copied into the closure and the slot is written only on
          // the main thread, where the show button reads it, so it needs no lock. A load that
          // brings no advert also empties the slot, dropping the advert held before.
          world.PostFromAnyThread([&world, held, ad, error] {
            *held = ad;
            // Tells three outcomes apart: an advert, an error with its code, and a callback with
            // neither, which `admob load interstitial neither` brings about. A silent load never
            // gets here, so it leaves no line at all.
            world.Log(ad ? "admob loaded" : error ? "admob failed " + std::to_string(error->code) : "admob neither");
          });
        });
  });
  Button(world, canvas, "AdMobShow", [&world, held] {
    // Covers a tap before a load has succeeded, or after a failed one has emptied the slot; the
    // null advert must not be used below.
    if (!*held) return world.Log("admob nothing to show");
    (*held)->SetEvents({.closed = [&world] { LogFromNetwork(world, "admob closed"); },
                        .failed_to_show = [&world](const device::AdMobAdError& e) {
                          LogFromNetwork(world, "admob failed to show " + std::to_string(e.code));
                        },
                        .opened = [&world] { LogFromNetwork(world, "admob opened"); },
                        .paid = [&world](const device::AdMobAdValue& v) {
                          // The amount is in millionths of the currency, so the default "admob
                          // paid 1000 USD" stands for 0.001 USD.
                          LogFromNetwork(world, "admob paid " + std::to_string(v.value_micros) + " " + v.currency_code);
                        }});
    // The slot is not emptied after a show, so a second tap calls Show on the same advert. The
    // show_fails_then_throws case depends on this: one load, then a first tap that fails with code
    // 8 and a second that throws.
    try {
      (*held)->Show();
    } catch (const std::exception& e) {
      world.Log(std::string("admob show threw: ") + e.what());
    }
  });
  // MAX's calls take no callback here; their answers arrive through the subscriptions made by
  // MaxStart.
  Button(world, canvas, "MaxLoad", [&world] { world.GetServices().Get<device::MaxSdk>()->LoadRewardedAd("unit"); });
  Button(world, canvas, "MaxShow", [&world] { world.GetServices().Get<device::MaxSdk>()->ShowRewardedAd("unit"); });
}

void RegisterMain(World& world) { world.RegisterScene("Main", BuildMain); }
// Play passes the address of this object, so it has static storage and stays valid for the whole
// run.
const headless::AppDefinition kApp{RegisterMain, "Main", "", {}};

// Runs the scenario text against this test's own app. Expected messages name the input as "t.scn",
// with lines counted from 1.
RunResult Play(std::string_view text) {
  headless::RunOptions options;
  options.app = &kApp;
  return RunText(text, options);
}

// The app's own log lines about the networks, in order.
std::vector<std::string> Heard(const RunResult& run) {
  std::vector<std::string> out;
  for (const auto& e : run.Events("log")) {
    // An event without a text reads as empty and is then skipped by the prefix check.
    const std::string text = e.value("text", "");
    // Only these two prefixes are kept, so a new log line in BuildMain must start with one of them
    // or the tests will not see it.
    if (text.starts_with("admob") || text.starts_with("max")) out.push_back(text);
  }
  return out;
}

// The name becomes the last part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
struct WordCase {
  const char* name;
  const char* scenario;
  // The complete list, in order. An empty one claims silence: start_never runs for 60 seconds and
  // must hear nothing.
  std::vector<std::string> heard;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WordCase; failures then show the case's name instead of raw bytes.
void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }

class AdWords : public ::testing::TestWithParam<WordCase> {};

// The exit code is asserted first, so a scenario that stops early shows its error instead of a
// confusing difference between lists. The match is exact and ordered: "max loaded" comes before
// "max started" in several cases because a load's answer arrives sooner than the start's.
TEST_P(AdWords, TellTheNetworksHowToAnswer) {
  const RunResult run = Play(GetParam().scenario);
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  EXPECT_THAT(Heard(run), ::testing::ElementsAreArray(GetParam().heard));
}

// Queued answers are used up one per load, in order. In queued_loads_then_fill_off three taps take
// no_fill after 1, neither and silent: "admob neither" is heard at once, "admob failed 2" a second
// later, and the third load stays quiet. With the queue empty, the fill setting decides: off gives
// "admob failed 3", on gives "admob loaded". In the last case the relaunch keeps `admob start
// never`, so no start is heard, but drops the queued no_fill, so the load succeeds.
INSTANTIATE_TEST_SUITE_P(
    Steps, AdWords,
    ::testing::Values(
        WordCase{"defaults", "launch\ntap Canvas/AdMobStart\ntap Canvas/MaxStart\nrun 1\ntap Canvas/AdMobLoad\nrun 1\n"
                             "tap Canvas/AdMobShow\nrun 3\n",
                 {"admob started", "max started", "admob loaded", "admob opened", "admob paid 1000 USD", "admob closed"}},
        WordCase{"start_fails", "admob start fails \"no play services\"\nmax start fails oops\nlaunch\n"
                                "tap Canvas/AdMobStart\ntap Canvas/MaxStart\nrun 5\n",
                 {"admob threw: no play services", "max threw: oops"}},
        WordCase{"start_never", "admob start never\nlaunch\ntap Canvas/AdMobStart\nrun 60\n", {}},
        WordCase{"queued_loads_then_fill_off",
                 "admob load interstitial no_fill 2 \"Network error\" after 1\nadmob load interstitial neither\n"
                 "admob load interstitial silent\nlaunch\ntap Canvas/AdMobLoad\ntap Canvas/AdMobLoad\n"
                 "tap Canvas/AdMobLoad\nrun 2\nadmob fill off\ntap Canvas/AdMobLoad\nrun 1\nadmob fill on\n"
                 "tap Canvas/AdMobLoad\nrun 1\n",
                 {"admob neither", "admob failed 2", "admob failed 3", "admob loaded"}},
        WordCase{"show_fails_then_throws",
                 "admob show interstitial fails 8\nadmob show interstitial throws \"activity gone\"\nlaunch\n"
                 "tap Canvas/AdMobLoad\nrun 1\ntap Canvas/AdMobShow\nrun 1\ntap Canvas/AdMobShow\nrun 1\n",
                 {"admob loaded", "admob failed to show 8", "admob show threw: activity gone"}},
        WordCase{"paid_values_and_habits",
                 "admob paid interstitial 2500 EUR 2\nmax paid rewarded 0.02 Unity estimated\n"
                 "ad user max close_before_reward at 1\nad user interstitial close after 0.5\nlaunch\n"
                 "tap Canvas/MaxStart\ntap Canvas/AdMobLoad\ntap Canvas/MaxLoad\nrun 1\ntap Canvas/AdMobShow\nrun 1\n"
                 "tap Canvas/MaxShow\nrun 2\n",
                 {"admob loaded", "max loaded", "max started", "admob opened", "admob paid 2500 EUR", "admob closed",
                  "max paid Unity", "max hidden"}},
        WordCase{"max_codes_by_name", "max load rewarded no_fill NoNetwork\nlaunch\ntap Canvas/MaxStart\n"
                                      "tap Canvas/MaxLoad\nrun 1\n",
                 {"max failed NoNetwork", "max started"}},
        WordCase{"manual_person", "ad user manual\nlaunch\ntap Canvas/MaxStart\ntap Canvas/MaxLoad\nrun 1\n"
                                  "tap Canvas/MaxShow\nrun 30\nad reward\nrun 0.1\nad close\nrun 0.1\n",
                 {"max loaded", "max started", "max paid AppLovin", "max reward", "max hidden"}},
        WordCase{"faults", "ad fault duplicate_reward\nmax fault paid_after_close\nlaunch\ntap Canvas/MaxStart\n"
                           "tap Canvas/MaxLoad\nrun 1\ntap Canvas/MaxShow\nrun 10\n",
                 {"max loaded", "max started", "max reward", "max reward", "max hidden", "max paid AppLovin"}},
        WordCase{"fault_off", "ad fault duplicate_reward\nad fault duplicate_reward off\nlaunch\ntap Canvas/MaxStart\n"
                              "tap Canvas/MaxLoad\nrun 1\ntap Canvas/MaxShow\nrun 10\n",
                 {"max loaded", "max started", "max paid AppLovin", "max reward", "max hidden"}},
        WordCase{"settings_outlive_a_relaunch_queued_answers_do_not",
                 "admob start never\nadmob load interstitial no_fill\nlaunch\nrelaunch\ntap Canvas/AdMobStart\n"
                 "tap Canvas/AdMobLoad\nrun 2\n",
                 {"admob loaded"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The scenario's own `expect event` checks the failure's code, message and thread; the code after
// the run checks what that line does not, that there is exactly one failure and when it came.
TEST(AdWordsTrace, TheNetworksAnswersAreInTheTraceWithTheirThread) {
  const RunResult run = Play("admob load interstitial no_fill 2 \"Network error\" after 1\nlaunch\n"
                             "tap Canvas/AdMobLoad\nrun 2\nexpect event ad_load_failed network=admob code=2 "
                             "message=\"Network error\" thread=worker\n");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  const auto failed = run.Events("ad_load_failed");
  // An assert, not an expect, because the next line indexes the first event.
  ASSERT_EQ(failed.size(), 1u);
  // `after 1` puts the failure one second of game time after its load: a load at T has to fail at
  // T + 1. The tolerance only absorbs floating-point rounding.
  EXPECT_NEAR(failed[0]["game_t"].get<double>() - run.Events("ad_load")[0]["game_t"].get<double>(), 1, 1e-6);
}

// These lines parse well and go wrong only while the scenario runs, so the exit code is
// kExitFailed, where the malformed lines further down give kExitBadInput.
TEST(AdWordsPerson, ActingWithNothingToActOnEndsTheRunWithItsLine) {
  struct Case {
    const char* scenario;
    const char* err;
  };
  const Case cases[] = {
      {"launch\nad close\n",
       "t.scn:2: ad close with no advert on screen; expected an advert on screen (an ad_shown event without its "
       "ad_closed) and ad user manual, or a wait for the person's habit\n"},
      {"ad user manual\nlaunch\ntap Canvas/AdMobLoad\nrun 1\ntap Canvas/AdMobShow\nrun 1\nad reward\n",
       "t.scn:7: ad reward with the interstitial advert on screen has no reward; expected an advert on screen (an "
       "ad_shown event without its ad_closed) and ad user manual, or a wait for the person's habit\n"},
  };
  // Expects rather than asserts, so one wrong case does not hide the other. The error is compared
  // whole, with its line number and closing newline.
  for (const Case& c : cases) {
    const RunResult run = Play(c.scenario);
    EXPECT_EQ(run.code, headless::kExitFailed) << c.scenario;
    EXPECT_EQ(run.err, c.err);
  }
}

struct BadLine {
  const char* scenario;
  const char* message;  // a fragment of the line, from FILE:LINE on
};
// A scenario may span several lines, as the last case does, so it is flattened to keep the test's
// printed parameter on one line.
void PrintTo(const BadLine& c, std::ostream* os) { *os << OneLine(c.scenario); }

class AdBadLine : public ::testing::TestWithParam<BadLine> {};

// One bad line has to stop the whole scenario before anything runs, with a message that says both
// what was wrong and what would have been right.
TEST_P(AdBadLine, StopsBeforeRunningWithOneLine) {
  const RunResult run = Play(GetParam().scenario);
  EXPECT_EQ(run.code, headless::kExitBadInput);
  // Counting newlines proves the message is a single line: a second problem reported after the
  // first would make it 2.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  // Checked apart from the fragment, because many fragments stop before this part; every message
  // still has to say what was expected.
  EXPECT_THAT(run.err, HasSubstr("; expected "));
  EXPECT_THAT(run.err, HasSubstr(GetParam().message));
  // An empty trace shows that no step ran and no event was recorded.
  EXPECT_EQ(run.json, "");
}

// There is no name generator here, so the cases are numbered by position, and adding one in the
// middle renumbers those after it. Near-twins pin down where the networks differ: `neither` is a
// load answer for AdMob but not for MAX, app_open is a format only AdMob has, and only MAX takes
// error codes by name, where 'Nofill' is still refused. The last case is well formed on its own
// line; it is rejected because it stands before launch, and that too is found before the run
// begins.
INSTANTIATE_TEST_SUITE_P(
    Words, AdBadLine,
    ::testing::Values(
        BadLine{"admob", "t.scn:1: admob takes at least 2 words after it, found 0; expected admob start after "
                         "S|fails TEXT|never"},
        BadLine{"admob begin now", "t.scn:1: unknown admob setting 'begin'; expected admob start after S"},
        BadLine{"admob start soon", "t.scn:1: unknown start 'soon'; expected admob start after S|fails TEXT|never"},
        BadLine{"max start after", "t.scn:1: max start after without a time; expected max start after S"},
        BadLine{"max start after -1", "t.scn:1: negative time -1; expected max start after S|fails TEXT|never"},
        BadLine{"admob start never again", "t.scn:1: admob start takes no word after 'never', found 1"},
        BadLine{"admob load video fill", "t.scn:1: unknown admob format 'video'; expected one of app_open, banner, "
                                         "square_banner, interstitial, rewarded or rewarded_interstitial"},
        BadLine{"max load app_open fill", "t.scn:1: unknown max format 'app_open'; expected one of banner, mrec, "
                                          "interstitial, rewarded or rewarded_interstitial"},
        BadLine{"max load rewarded neither", "t.scn:1: unknown max load answer 'neither'; expected max load FORMAT "
                                             "fill [after S]"},
        BadLine{"admob load banner fill after soon", "t.scn:1: 'soon' is not a number of seconds"},
        BadLine{"admob load banner fill quickly", "t.scn:1: admob load banner fill takes only after S after it"},
        BadLine{"admob load banner no_fill NoFill", "t.scn:1: 'NoFill' is not an error code; expected a whole "
                                                    "number, such as 3"},
        BadLine{"max load banner no_fill Nofill", "t.scn:1: 'Nofill' is not an error code; expected a whole number "
                                                  "or one of MAX's code names"},
        BadLine{"admob load banner no_fill 3 no fill here", "t.scn:1: admob load no_fill takes one MESSAGE (quote one "
                                                            "with blanks), found 3 words"},
        BadLine{"admob fill maybe", "t.scn:1: unknown fill 'maybe'; expected admob fill on|off"},
        BadLine{"admob show rewarded fails", "t.scn:1: admob show without a format, an outcome and its code or text"},
        BadLine{"admob show rewarded breaks 3", "t.scn:1: unknown show outcome 'breaks'"},
        BadLine{"admob show rewarded throws \"\"", "t.scn:1: empty text; expected admob show FORMAT fails CODE"},
        BadLine{"admob paid banner lots", "t.scn:1: 'lots' is not an amount in micros"},
        BadLine{"admob paid banner 100 USD 7", "t.scn:1: precision 7 out of range; expected admob paid FORMAT MICROS"},
        BadLine{"max paid banner free", "t.scn:1: 'free' is not a revenue; expected max paid FORMAT REVENUE"},
        BadLine{"max fault expired", "t.scn:1: unknown max fault 'expired'; expected one of duplicate_reward, "
                                     "paid_after_close, paid_twice, paid_before_shown, reward_after_close, "
                                     "never_close or no_paid"},
        BadLine{"ad fault sometimes", "t.scn:1: unknown ad fault 'sometimes'; expected one of duplicate_reward"},
        BadLine{"ad fault paid_twice on", "t.scn:1: ad fault paid_twice takes only off after it"},
        BadLine{"ad", "t.scn:1: ad takes at least 1 word after it, found 0"},
        BadLine{"ad watch", "t.scn:1: unknown ad step 'watch'; expected ad user [admob|max] [FORMAT] close after S"},
        BadLine{"ad user", "t.scn:1: ad user without what the person does"},
        BadLine{"ad user max app_open close after 1", "t.scn:1: max has no app_open format"},
        BadLine{"ad user close in 2", "t.scn:1: ad user close without after S"},
        BadLine{"ad user reward at 1", "t.scn:1: ad user reward at S1 without close at S2"},
        BadLine{"ad user dance", "t.scn:1: unknown ad user habit 'dance'"},
        BadLine{"ad user manual please", "t.scn:1: ad user manual takes no word after 'manual', found 1"},
        BadLine{"ad close now", "t.scn:1: ad close takes no word after 'close', found 1"},
        BadLine{"ad reward\nlaunch", "t.scn:1: ad before launch; expected launch first"}));

}  // namespace
}  // namespace armory::test
