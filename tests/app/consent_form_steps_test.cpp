// The consent-form service's scenario words, played against a small app of
// the test's own whose buttons make the service's calls and hand every
// answer to the main thread, as the consent step does. Bad lines stop the
// run with one line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app_test_support.h"
#include "platform/device/consent_form.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

namespace armory::test {
namespace {

using engine::GameObject;
using engine::World;
using ::testing::HasSubstr;

// Plays scenarios against a one-scene app and checks what its log says, or the one error line when
// a consent step is malformed. BuildMain sets up three buttons, added through Button, that call
// the device::ConsentForm service; each callback posts its answer to the main thread, where it is
// logged with the prefix "consent". Play runs a scenario text with this app and Heard picks those
// log lines out of the result. Load must succeed before Show has a form to present.
void Button(World& world, GameObject& canvas, const char* name, std::function<void()> click) {
  world.CreateObject(name, &canvas).AddComponent<engine::Button>().onClick.AddListener(std::move(click));
}

std::string ErrorText(const device::ConsentError& e) {
  // Empty on success, so a log line mentions an error only when there is one; the leading space
  // belongs to the error part.
  return e ? " error " + std::to_string(e->code) + " " + e->message : "";
}

void BuildMain(World& world) {
  GameObject& canvas = world.CreateObject("Canvas");
  // Shared by the Load and Show handlers, which outlive this function, so it is held by shared
  // pointer. It stays empty until a load succeeds.
  auto form = std::make_shared<std::optional<device::LoadedConsentForm>>();
  // Looks the service up at each click and not while the scene is being built. It is copied into
  // the handlers because this local is gone by the time they run.
  auto service = [&world] { return world.GetServices().Get<device::ConsentForm>(); };
  Button(world, canvas, "Update", [&world, service] {
    device::ConsentForm* consent = service();
    consent->RequestInfoUpdate({}, [&world, consent](const device::ConsentError& e) {
      // The answer can arrive on a worker thread, so nothing in the world is touched before the
      // post. The error is captured by value because the reference is only good during the
      // callback.
      world.PostFromAnyThread([&world, consent, e] {
        // Status and availability are read when the posted work runs, so they show the service's
        // state at that moment.
        world.Log("consent updated" + ErrorText(e) + " " + std::string(device::ConsentStatusName(consent->Status())) +
                  (consent->IsConsentFormAvailable() ? " available" : " unavailable"));
      });
    });
  });
  Button(world, canvas, "Load", [&world, service, form] {
    service()->LoadForm([&world, form](std::optional<device::LoadedConsentForm> f, const device::ConsentError& e) {
      world.PostFromAnyThread([&world, form, f, e] {
        // A failed load leaves an earlier form in place.
        if (f) *form = f;
        world.Log("consent loaded" + ErrorText(e));
      });
    });
  });
  Button(world, canvas, "Show", [&world, service, form] {
    // Pressing Show before a successful load logs a line and does not dereference an empty
    // optional.
    if (!*form) return world.Log("consent nothing to show");
    service()->Show(**form, [&world](const device::ConsentError& e) {
      world.PostFromAnyThread([&world, e] {
        // Reads back what the form stored. The defaults "-" and -1 stand for missing keys, so a
        // failed show logs "consent dismissed error 3 no activity - -1".
        world.Log("consent dismissed" + ErrorText(e) + " " + world.Prefs().GetString("IABTCF_PurposeConsents", "-") +
                  " " + std::to_string(world.Prefs().GetInt("IABTCF_gdprApplies", -1)));
      });
    });
  });
}

void RegisterMain(World& world) { world.RegisterScene("Main", BuildMain); }
// Has static lifetime because Play passes its address in the run options.
const headless::AppDefinition kApp{RegisterMain, "Main", "", {}};

RunResult Play(std::string_view text) {
  headless::RunOptions options;
  options.app = &kApp;
  return RunText(text, options);
}

std::vector<std::string> Heard(const RunResult& run) {
  std::vector<std::string> out;
  for (const auto& e : run.Events("log")) {
    const std::string text = e.value("text", "");
    // The prefix keeps any other log lines out of the expected lists. value() with a default
    // avoids an exception for an event without text.
    if (text.starts_with("consent")) out.push_back(text);
  }
  return out;
}

struct WordCase {
  const char* name;
  const char* scenario;
  std::vector<std::string> heard;
};
void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }

class ConsentWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(ConsentWords, TellTheServiceHowToAnswer) {
  const RunResult run = Play(GetParam().scenario);
  // Stops here on a failed run, so that its error is shown and not a confusing difference in the
  // heard lines.
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  EXPECT_THAT(Heard(run), ::testing::ElementsAreArray(GetParam().heard));
}

// One second each is enough for the update and the load; the five after Show leave room for the
// user's delay.
constexpr const char* kFlow = "tap Canvas/Update\nrun 1\ntap Canvas/Load\nrun 1\ntap Canvas/Show\nrun 5\n";

// With "after 2" the key is still missing at 1.9 seconds and there after 0.2 more. A failure
// applies to one call: the second load after "fails broken" succeeds, and a failure given without
// a code reports 1. The obtained status survives a relaunch, and only the reset brings back
// Required.
INSTANTIATE_TEST_SUITE_P(
    Steps, ConsentWords,
    ::testing::Values(
        WordCase{"defaults", "launch\ntap Canvas/Update\nrun 1\n", {"consent updated NotRequired unavailable"}},
        WordCase{"required_user_answers",
                 "consent status required\nconsent form available\nconsent user 11001010110 gdpr 1 after 2\nlaunch\n"
                 "tap Canvas/Update\nrun 1\ntap Canvas/Load\nrun 1\ntap Canvas/Show\nrun 1.9\n"
                 "expect missing IABTCF_PurposeConsents\nrun 0.2\n",
                 {"consent updated Required available", "consent loaded", "consent dismissed 11001010110 1"}},
        WordCase{"reject_all_outside_the_rules",
                 "consent status required\nconsent user reject_all gdpr 0\nlaunch\ntap Canvas/Load\nrun 1\n"
                 "tap Canvas/Show\nrun 5\n",
                 {"consent loaded", "consent dismissed 00000000000 0"}},
        WordCase{"errors", "launch\nconsent update fails \"Error making request\" 2 after 0.5\n"
                           "consent load fails broken\nconsent show fails \"no activity\" 3\n"
                           "tap Canvas/Update\nrun 1\ntap Canvas/Load\nrun 1\ntap Canvas/Load\nrun 1\n"
                           "tap Canvas/Show\nrun 1\n",
                 {"consent updated error 2 Error making request Unknown unavailable", "consent loaded error 1 broken",
                  "consent loaded", "consent dismissed error 3 no activity - -1"}},
        WordCase{"silent", "launch\nconsent update silent\nconsent load silent\ntap Canvas/Update\ntap Canvas/Load\n"
                           "run 30\n",
                 {}},
        WordCase{"second_launch_finds_it_obtained_until_a_reset",
                 "consent status required\nconsent form available\nconsent user accept_all after 1\nlaunch\n"
                 "tap Canvas/Load\nrun 1\ntap Canvas/Show\nrun 2\nrelaunch\ntap Canvas/Update\nrun 1\n"
                 "consent reset\ntap Canvas/Update\nrun 1\n",
                 {"consent loaded", "consent dismissed 11111111111 1", "consent updated Obtained available",
                  "consent updated Required available"}},
        WordCase{"no_network", "launch\nnetwork none\ntap Canvas/Update\nrun 1\n",
                 {"consent updated error 2 No internet connection. Unknown unavailable"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConsentWordsTrace, TheUsersAnswerIsInTheTraceWithItsThread) {
  const RunResult run = Play(std::string("consent status required\nconsent user 1111 gdpr 1 after 1\nlaunch\n") + kFlow +
                             "expect event consent_dismissed purposes=1111 gdpr_applies=1 thread=worker\n");
  ASSERT_EQ(run.code, headless::kExitOk) << run.err;
  // Checked before the first element is read below, and it also rules out a second dismissal.
  ASSERT_EQ(run.Events("consent_dismissed").size(), 1u);
  // The show and the dismissal must lie the scripted one second apart in game time; the small
  // tolerance is for floating-point rounding.
  EXPECT_NEAR(run.Events("consent_dismissed")[0]["game_t"].get<double>() -
                  run.Events("consent_show")[0]["game_t"].get<double>(),
              1, 1e-6);
}

struct BadLine {
  const char* scenario;
  const char* message;  // a fragment of the line, from FILE:LINE on
};
void PrintTo(const BadLine& c, std::ostream* os) { *os << OneLine(c.scenario); }

class ConsentBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(ConsentBadLine, StopsBeforeRunningWithOneLine) {
  const RunResult run = Play(GetParam().scenario);
  EXPECT_EQ(run.code, headless::kExitBadInput);
  // Together with the "; expected " check this holds each message to one line that also says what
  // would have been right.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_THAT(run.err, HasSubstr("; expected "));
  EXPECT_THAT(run.err, HasSubstr(GetParam().message));
  // No trace at all means the line was refused before the scenario started, not when its turn
  // came.
  EXPECT_EQ(run.json, "");
}

// Each scenario is a single line, so each message starts with t.scn:1. The gdpr word here takes
// only 0 or 1, while the consent command accepts any 32-bit number. Words left over after a
// complete step are refused, not ignored.
INSTANTIATE_TEST_SUITE_P(
    Words, ConsentBadLine,
    ::testing::Values(
        BadLine{"consent", "t.scn:1: consent takes at least 1 word after it, found 0"},
        BadLine{"consent maybe", "t.scn:1: unknown consent step 'maybe'; expected consent status"},
        BadLine{"consent status needed", "t.scn:1: unknown consent status 'needed'; expected consent status "
                                         "required|not_required|obtained|unknown"},
        BadLine{"consent status", "t.scn:1: consent status without a status"},
        BadLine{"consent form shown", "t.scn:1: unknown consent form state 'shown'"},
        BadLine{"consent user 11a1", "t.scn:1: '11a1' is not a purpose text; expected consent user PURPOSES"},
        BadLine{"consent user 111 gdpr 2", "t.scn:1: consent user gdpr without 0 or 1"},
        BadLine{"consent user 111 after soon", "t.scn:1: 'soon' is not a number of seconds"},
        BadLine{"consent user 111 now", "t.scn:1: consent user takes no word after '111', found 1"},
        BadLine{"consent update fails", "t.scn:1: consent update fails without a text"},
        BadLine{"consent load fails broken x2", "t.scn:1: 'x2' is not an error code"},
        BadLine{"consent show ok", "t.scn:1: unknown consent show answer 'ok'; expected consent show fails TEXT"},
        BadLine{"consent load silent now", "t.scn:1: consent load takes no word after 'silent', found 1"},
        BadLine{"consent reset all", "t.scn:1: consent reset takes no word after 'reset', found 1"}));

}  // namespace
}  // namespace armory::test
