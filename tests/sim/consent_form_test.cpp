// The simulated consent-form service: what each call answers and when, the
// TCF keys the user's dismissal writes, the status a later launch finds,
// and what the trace records of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace sim {
namespace {

using device::ConsentError;
using device::ConsentStatus;
using device::LoadedConsentForm;
using engine::test::TraceKeeper;
using ::testing::ElementsAre;

// Runs scripted consent scenarios in game time and checks what the caller hears, what lands in the
// world's prefs and which events are traced. A test sets the scenario first, then goes through an
// update, a load and a show; Load keeps the form it is handed in form_, and Show is given that
// form. The helpers turn callbacks into short strings in heard_, so the answers and their order
// are compared together. Answers come while frames run, so RunFor stands between a call and the
// check of its result.
constexpr double kFps = 60;

class ConsentFormSim : public ::testing::Test {
 protected:
  ConsentFormSim() { world_.SetTraceSink(&trace_); }
  // Members are destroyed in reverse order, so trace_ goes before phone_ and world_. Unhooking the
  // sink here keeps the world from holding a pointer to a recorder that is gone.
  ~ConsentFormSim() override { world_.SetTraceSink(nullptr); }

  // Adding 0.5 rounds to the nearest frame, because the cast alone cuts down. RunFor(4 - 1 / kFps)
  // gives 239 frames even if the product lands just below 239.
  void RunFor(double seconds) { engine::test::RunFrames(world_, static_cast<int>(seconds * kFps + 0.5), kFps); }
  SimConsentForm& Form() { return phone_.ConsentForm(); }

  void Update(device::ConsentRequestParameters parameters = {}) {
    Form().RequestInfoUpdate(parameters, [this](const ConsentError& e) {
      heard_.push_back(e ? "update error " + std::to_string(e->code) + " " + e->message : "updated");
    });
  }
  void Load() {
    Form().LoadForm([this](std::optional<LoadedConsentForm> f, const ConsentError& e) {
      // A load that brings no form leaves form_ as it was, so in a fresh test an empty form_ means
      // nothing was loaded.
      if (f) form_ = f;
      heard_.push_back(e ? "load error " + e->message : "loaded " + std::to_string(f->id));
    });
  }
  void Show(LoadedConsentForm form) {
    Form().Show(form, [this](const ConsentError& e) { heard_.push_back(e ? "show error " + e->message : "dismissed"); });
  }
  std::vector<std::string> Types() const {
    std::vector<std::string> out;
    for (const auto& e : trace_.Events()) {
      const std::string type = e["type"];
      if (type.starts_with("consent_")) out.push_back(type);
    }
    return out;
  }

  engine::World world_;
  SimPlatform phone_{world_};
  TraceKeeper trace_;
  std::vector<std::string> heard_;
  std::optional<LoadedConsentForm> form_;
};

TEST_F(ConsentFormSim, IsTheWorldsConsentFormService) {
  EXPECT_EQ(world_.GetServices().Get<device::ConsentForm>(), &phone_.ConsentForm());
}

// One update's answer, by what the scenario set and the network.
struct UpdateCase {
  const char* name;
  // Empty leaves the update to the default answer, which depends on the network and on user_status
  // and form_available.
  std::optional<ConsentOutcome> queued;
  bool online;
  ConsentStatus user_status;
  bool form_available;
  double heard_after;  // -1: never within 10 s
  std::string heard;
  ConsentStatus status;
  bool available;
};

class ConsentUpdate : public ConsentFormSim, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(ConsentUpdate, AnswersAtItsTimeWithTheStatusSet) {
  const UpdateCase& c = GetParam();
  // The whole scenario must be in place before Update. Setting the user's status does not show it
  // yet: Status() stays Unknown until an update succeeds.
  if (c.queued) Form().QueueUpdate(*c.queued);
  if (!c.online) world_.SetReachability(engine::NetworkReachability::NotReachable);
  Form().SetUserStatus(c.user_status);
  Form().SetFormAvailable(c.form_available);
  Update();
  if (c.heard_after < 0) {
    RunFor(10);
    EXPECT_TRUE(heard_.empty());
    EXPECT_EQ(Form().Status(), ConsentStatus::Unknown);
    return;
  }
  // The two runs bracket the due time. With heard_after 2, 119 frames pass in silence and two more
  // reach frame 121, one past the due frame 120, which leaves room for rounding.
  RunFor(c.heard_after - 1 / kFps);
  EXPECT_TRUE(heard_.empty()) << "not before its time";
  RunFor(2 / kFps);
  EXPECT_THAT(heard_, ElementsAre(c.heard));
  EXPECT_EQ(Form().Status(), c.status);
  EXPECT_EQ(Form().IsConsentFormAvailable(), c.available);
}

// Fail takes the message, the code and the seconds to wait. The failing and silent rows also set
// Required with a form available, yet expect Unknown and false, because only a successful update
// brings those settings through.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConsentUpdate,
    ::testing::Values(
        UpdateCase{"default_outside_the_eea", {}, true, ConsentStatus::NotRequired, false, kDefaultConsentLatency,
                   "updated", ConsentStatus::NotRequired, false},
        UpdateCase{"required_with_a_form", {}, true, ConsentStatus::Required, true, kDefaultConsentLatency, "updated",
                   ConsentStatus::Required, true},
        UpdateCase{"ok_later", ConsentOutcome::Ok(2), true, ConsentStatus::Required, true, 2, "updated",
                   ConsentStatus::Required, true},
        UpdateCase{"service_error", ConsentOutcome::Fail("internal", 1, 1), true, ConsentStatus::Required, true, 1,
                   "update error 1 internal", ConsentStatus::Unknown, false},
        UpdateCase{"no_network", {}, false, ConsentStatus::Required, true, kDefaultConsentLatency,
                   "update error 2 No internet connection.", ConsentStatus::Unknown, false},
        UpdateCase{"silent", ConsentOutcome::Silent(), true, ConsentStatus::Required, true, -1, "",
                   ConsentStatus::Unknown, false}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

TEST_F(ConsentFormSim, UpdateTracesItsParametersButNeverTheTestDeviceIds) {
  device::ConsentRequestParameters p;
  p.debug.geography = device::DebugGeography::Eea;
  p.debug.test_device_ids = {"ABCDEF0123456789"};
  Update(p);
  // No frame has run yet: the call is traced at once, and just its answer waits.
  ASSERT_EQ(trace_.OfType("consent_update").size(), 1u);
  const auto e = trace_.OfType("consent_update")[0];
  EXPECT_EQ(e["under_age"], false);
  EXPECT_EQ(e["geography"], "EEA");
  EXPECT_EQ(e["test_devices"], 1);
  // Searching the whole dumped event catches an id under any field name. The trace carries the
  // count alone, while LastParameters keeps the ids themselves.
  EXPECT_EQ(e.dump().find("ABCDEF"), std::string::npos);
  ASSERT_TRUE(Form().LastParameters());
  EXPECT_EQ(Form().LastParameters()->debug.test_device_ids, p.debug.test_device_ids);
}

TEST_F(ConsentFormSim, DismissalWritesTheTcfKeysBeforeTheAppHearsAndTheNextLaunchFindsItObtained) {
  Form().SetUserStatus(ConsentStatus::Required);
  Form().SetFormAvailable(true);
  // The answer holds the purposes text, the value for the GDPR key and the seconds the user takes,
  // here 4.
  Form().SetUserAnswer({"11001010110", 1, 4});
  Update();
  RunFor(0.5);
  Load();
  RunFor(0.5);
  ASSERT_TRUE(form_);
  std::optional<std::string> purposes_heard;
  Form().Show(*form_, [&](const ConsentError& e) {
    EXPECT_FALSE(e);
    // The prefs are read inside the callback because the order is what counts: the keys must be
    // stored before the app hears. An empty purposes_heard means not called yet, while "absent"
    // would mean called before the write.
    purposes_heard = world_.Prefs().GetString(kTcfPurposeConsentsKey, "absent");
  });
  EXPECT_EQ(Form().FormOnScreen(), form_->id);
  RunFor(4 - 1 / kFps);
  EXPECT_FALSE(purposes_heard);
  EXPECT_FALSE(world_.Prefs().HasKey(kTcfGdprAppliesKey)) << "nothing stored before the user answers";
  RunFor(2 / kFps);
  EXPECT_EQ(purposes_heard, "11001010110");
  EXPECT_EQ(world_.Prefs().GetInt(kTcfGdprAppliesKey, -1), 1);
  EXPECT_EQ(Form().Status(), ConsentStatus::Obtained);
  EXPECT_FALSE(Form().FormOnScreen());
  EXPECT_THAT(Types(), ElementsAre("consent_update", "consent_updated", "consent_load", "consent_loaded",
                                   "consent_show", "consent_dismissed"));
  EXPECT_EQ(trace_.OfType("consent_dismissed")[0]["purposes"], "11001010110");

  // Another phone with the same store: the answer is kept, nothing asked.
  heard_.clear();
  // The new service shares the world's prefs with the first one, so the stored answer decides its
  // status and wins over the Required set on the next line.
  SimConsentForm again(world_);
  again.SetUserStatus(ConsentStatus::Required);
  again.RequestInfoUpdate({}, [&](const ConsentError&) { heard_.push_back("updated"); });
  RunFor(0.5);
  EXPECT_THAT(heard_, ElementsAre("updated"));
  EXPECT_EQ(again.Status(), ConsentStatus::Obtained);

  // Reset removes the stored keys and returns the status to Unknown. The Required set earlier
  // survives it, so the next update reports that again.
  again.Reset();
  EXPECT_FALSE(world_.Prefs().HasKey(kTcfPurposeConsentsKey));
  EXPECT_FALSE(world_.Prefs().HasKey(kTcfGdprAppliesKey));
  EXPECT_EQ(again.Status(), ConsentStatus::Unknown);
  again.RequestInfoUpdate({}, [](const ConsentError&) {});
  RunFor(0.5);
  EXPECT_EQ(again.Status(), ConsentStatus::Required) << "asked again after a reset";
}

// Load and show answers: errors, silence, forms not handed out.
struct FormCase {
  const char* name;
  std::optional<ConsentOutcome> load;
  std::optional<ConsentOutcome> show;
  bool show_twice;
  std::vector<std::string> heard;  // within 10 s
  bool on_screen_after;
};

class ConsentLoadAndShow : public ConsentFormSim, public ::testing::WithParamInterface<FormCase> {};

TEST_P(ConsentLoadAndShow, Answers) {
  const FormCase& c = GetParam();
  Form().SetUserAnswer({"11111111111", 1, 2});
  if (c.load) Form().QueueLoad(*c.load);
  if (c.show) Form().QueueShow(*c.show);
  Load();
  RunFor(1);
  // A failed or silent load leaves form_ empty, and then there is nothing to show. The second Show
  // follows with no frame in between, while the first form is still up.
  if (form_) Show(*form_);
  if (form_ && c.show_twice) Show(*form_);
  RunFor(10);
  EXPECT_EQ(heard_, c.heard);
  EXPECT_EQ(Form().FormOnScreen().has_value(), c.on_screen_after);
  // A silent outcome leaves nothing queued: in show_never_dismissed the form is still on screen,
  // yet no answer is pending.
  EXPECT_EQ(Form().Pending(), 0u);
}

// In same_form_shown_twice the first Show uses up form 1, so the second is refused. That error is
// heard first, since the user takes 2 seconds to dismiss the form.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConsentLoadAndShow,
    ::testing::Values(
        FormCase{"loaded_and_dismissed", {}, {}, false, {"loaded 1", "dismissed"}, false},
        FormCase{"load_error", ConsentOutcome::Fail("no form"), {}, false, {"load error no form"}, false},
        FormCase{"load_silent", ConsentOutcome::Silent(), {}, false, {}, false},
        FormCase{"show_error", {}, ConsentOutcome::Fail("cannot show", 3, 0.5), false,
                 {"loaded 1", "show error cannot show"}, false},
        FormCase{"show_never_dismissed", {}, ConsentOutcome::Silent(), false, {"loaded 1"}, true},
        FormCase{"same_form_shown_twice",
                 {},
                 {},
                 true,
                 {"loaded 1", "show error The form 1 was not loaded or was already shown.", "dismissed"},
                 false}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

TEST_F(ConsentFormSim, NoNetworkFailsTheLoadToo) {
  world_.SetReachability(engine::NetworkReachability::NotReachable);
  Load();
  RunFor(1);
  EXPECT_THAT(heard_, ElementsAre("load error No internet connection."));
  EXPECT_EQ(trace_.OfType("consent_load_failed")[0]["code"], kConsentNetworkErrorCode);
}

// Manual mode: the form waits for the person's answer, however long, and
// the answer is heard at the next frame start with the TCF keys written.
class ConsentManual : public ConsentFormSim {
 protected:
  // Makes the calls that lead up to a form on screen, with half a second for each answer. Clearing
  // heard_ last drops "updated" and "loaded 1", so a test sees just what follows the show. Manual
  // mode and a queued show outcome must be set before this call, because Show runs inside it.
  void ShowRequiredForm() {
    Form().SetUserStatus(ConsentStatus::Required);
    Form().SetFormAvailable(true);
    Update();
    RunFor(0.5);
    Load();
    RunFor(0.5);
    ASSERT_TRUE(form_);
    Show(*form_);
    heard_.clear();
  }
};

TEST_F(ConsentManual, TheFormWaitsForTheAnswerAndTheAnswerIsHeardAtTheNextFrame) {
  Form().SetManual(true);
  Form().SetUserAnswer({"11111111111", 1, 2});
  ShowRequiredForm();
  EXPECT_TRUE(Form().FormUp());
  RunFor(30);
  EXPECT_TRUE(heard_.empty()) << "the scripted answer's two seconds do not apply";
  EXPECT_TRUE(Form().FormUp());
  EXPECT_FALSE(world_.Prefs().HasKey(kTcfPurposeConsentsKey));

  // The 99 seconds play no part here: the form closes inside the call and the dismissal is heard
  // one frame later. These purposes are stored, not the scripted ones set above.
  EXPECT_TRUE(Form().AnswerNow({"10110000101", 1, 99}));
  EXPECT_FALSE(Form().FormUp()) << "off the screen as soon as it is answered";
  EXPECT_FALSE(Form().AnswerNow({})) << "one answer per form";
  EXPECT_TRUE(heard_.empty()) << "heard at the next frame, not inside the call";
  RunFor(1 / kFps);
  EXPECT_THAT(heard_, ElementsAre("dismissed"));
  EXPECT_EQ(world_.Prefs().GetString(kTcfPurposeConsentsKey), "10110000101");
  EXPECT_EQ(world_.Prefs().GetInt(kTcfGdprAppliesKey, -1), 1);
  EXPECT_EQ(Form().Status(), ConsentStatus::Obtained);
  EXPECT_FALSE(Form().FormOnScreen());
  EXPECT_EQ(trace_.OfType("consent_dismissed")[0]["purposes"], "10110000101");
}

TEST_F(ConsentManual, NoFormNoAnswerAndAnErrorIsNotHeldBack) {
  Form().SetManual(true);
  EXPECT_FALSE(Form().AnswerNow({})) << "no form on screen";
  // Manual mode holds back the dismissal, not a failure: this error still arrives after its own
  // 0.5 seconds and leaves no form for a person to answer.
  Form().QueueShow(ConsentOutcome::Fail("cannot show", 3, 0.5));
  ShowRequiredForm();
  RunFor(1);
  EXPECT_THAT(heard_, ElementsAre("show error cannot show"));
  EXPECT_FALSE(Form().AnswerNow({}));
  EXPECT_FALSE(Form().FormUp());
}

TEST_F(ConsentManual, TurnedOffTheWaitingFormIsAnsweredByTheScriptAfterItsSeconds) {
  Form().SetManual(true);
  Form().SetUserAnswer({"00000000000", 0, 2});
  ShowRequiredForm();
  RunFor(5);
  // The script's 2 seconds count from this switch, not from the show, which is already 5 seconds
  // old. After 118 more frames nothing is heard, and by frame 121 the dismissal has come.
  Form().SetManual(false);
  RunFor(2 - 2 / kFps);
  EXPECT_TRUE(heard_.empty());
  RunFor(3 / kFps);
  EXPECT_THAT(heard_, ElementsAre("dismissed"));
  // An answer of all zeros is stored as given, so it can be told from a key that was never
  // written.
  EXPECT_EQ(world_.Prefs().GetString(kTcfPurposeConsentsKey), "00000000000");
  EXPECT_FALSE(Form().AnswerNow({}));
}

TEST_F(ConsentManual, ThePersonsSideIsAServiceOfTheWorld) {
  device::ConsentFormScreen* screen = world_.GetServices().Get<device::ConsentFormScreen>();
  // The form object serves as both ConsentForm and ConsentFormScreen, and the two base pointers
  // may differ, so the cast picks the same base before comparing.
  ASSERT_EQ(screen, static_cast<device::ConsentFormScreen*>(&phone_.ConsentForm()));
  EXPECT_FALSE(screen->PersonAnswers());
  screen->SetPersonAnswers(true);
  // SetPersonAnswers reaches the same switch as SetManual. AnswerForm below takes no seconds,
  // since a person's answer counts at once.
  EXPECT_TRUE(Form().Manual());
  ShowRequiredForm();
  EXPECT_TRUE(screen->FormUp());
  EXPECT_TRUE(screen->AnswerForm("11111111111", 1));
  RunFor(1 / kFps);
  EXPECT_THAT(heard_, ElementsAre("dismissed"));
  EXPECT_EQ(world_.Prefs().GetString(kTcfPurposeConsentsKey), "11111111111");
}

}  // namespace
}  // namespace sim
