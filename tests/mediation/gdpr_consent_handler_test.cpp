// The consent step on the simulated consent-form service: each path of the
// step with its exact log lines and the flags the start-up waits on, the
// purpose texts as the handler parses them, the stored values, and the
// failures that must still end the step. The service answers on its worker
// thread; the handler's work runs on the main thread through the dispatcher.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "consent_phone.h"
#include "mediation/services/plugins_initializer_script.h"
#include "support/recorder.h"

namespace mediation_test {
namespace {

using device::ConsentStatus;
using sim::ConsentOutcome;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using Lines = std::vector<std::string>;

Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Lines kStart = {G("Getting Status..."), G("ID : SIM-DEVICE-0001")};
const Lines kToForm = {G("OnConsentInfoUpdated"), G("Consent Form Is Available"), G("LoadConsentForm"),
                       G("OnLoadConsentForm")};
const Lines kReloadObtained = {G("LoadConsentForm"), G("OnLoadConsentForm"), G("Consent Status : Obtained")};

// What the handler logs after a dismissal for a stored purpose text: the
// text, the flag, a line per stored slot (`stored`), and the decision's two
// lines when it ran through (`personalised` set).
Lines Parsed(const std::string& purposes, int gdpr, const std::string& stored, std::optional<char> personalised) {
  Lines out = {G("Consent Status : Obtained"),
               G("purposeConsents : " + purposes + " : Length : " + std::to_string(purposes.size())),
               G("GdprApplies : " + std::to_string(gdpr))};
  for (size_t i = 0; i < stored.size(); ++i)
    out.push_back(G("purposeConsents values : " + std::to_string(i) + " : " + std::string(1, stored[i])));
  if (personalised) {
    out.push_back(G("purposeConsents : " + purposes + " : GdprApplies : " + std::to_string(gdpr)));
    out.push_back(G("ispersonalized ads : " + std::string(1, *personalised)));
  }
  return out;
}
const Lines kParsedOnes = Parsed("11111111111", 1, "11111111111", '1');

bool Gathered() { return PluginsInitializerScript::GDPRInitialization; }

struct PathCase {
  const char* name;
  std::function<void(ConsentPhone&)> setup;
  Lines lines;  // every line of the step after 12 s
  bool gathered;
  bool timed_out;
  bool shown;                   // DialogueWasLoadedAndShown at the end
  int timed_out_frame = -1;     // frame after the start in which IsTimedOut became true; 0: at the start
  size_t shows = 0;             // forms handed for display
  std::string consent = "unset";
  // Run at 4 s after the start, if given.
  std::function<void(ConsentPhone&)> at_4s = nullptr;
};

// The service, asked again by someone else while the handler reloads after
// an answer, finds that this user must consent again (the stored answer
// gone): the reload then finds the status still Required.
void StillRequiredOnReload(ConsentPhone& phone) {
  phone.Form().Reset();
  phone.Form().RequestInfoUpdate({}, nullptr);
}

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class ConsentPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(ConsentPaths, LinesAndFlags) {
  const PathCase& c = GetParam();
  ConsentPhone phone;
  if (c.setup) c.setup(phone);
  phone.handler->StartGDPRConsentInitialization();
  int timed_out_frame = phone.handler->IsTimedOut ? 0 : -1;
  for (int frame = 1; frame <= 12 * 60; ++frame) {
    if (frame == 4 * 60 && c.at_4s) c.at_4s(phone);
    phone.Frames(1);
    if (timed_out_frame < 0 && phone.handler->IsTimedOut) timed_out_frame = frame;
  }
  EXPECT_THAT(phone.ConsentLines(), ElementsAreArray(c.lines));
  EXPECT_EQ(Gathered(), c.gathered);
  EXPECT_EQ(phone.handler->IsTimedOut, c.timed_out);
  EXPECT_EQ(phone.handler->DialogueWasLoadedAndShown, c.shown);
  EXPECT_EQ(timed_out_frame, c.timed_out_frame);
  EXPECT_EQ(phone.Calls("consent_show"), c.shows);
  EXPECT_EQ(phone.Consent(), c.consent);
  EXPECT_THAT(phone.analytics->errors, IsEmpty());
  EXPECT_EQ(phone.world.Find("GDPRConsentDialogue"), nullptr) << "the timer is gone once it has fired";
}

INSTANTIATE_TEST_SUITE_P(
    Step, ConsentPaths,
    ::testing::Values(
        PathCase{"no_network_timed_out_at_once_without_a_request",
                 [](ConsentPhone& p) { p.world.SetReachability(engine::NetworkReachability::NotReachable); }, {},
                 false, true, false, 0},
        PathCase{"not_required_gathered_at_load",
                 [](ConsentPhone& p) {
                   p.Form().SetUserStatus(ConsentStatus::NotRequired);
                   p.Form().SetFormAvailable(true);
                 },
                 kStart + kToForm + Lines{G("Consent Status : NotRequired")}, true, false, false},
        PathCase{"obtained_gathered_at_load",
                 [](ConsentPhone& p) {
                   p.Form().SetUserStatus(ConsentStatus::Obtained);
                   p.Form().SetFormAvailable(true);
                 },
                 kStart + kToForm + Lines{G("Consent Status : Obtained")}, true, false, false},
        PathCase{"required_shown_dismissed_parsed_and_reloaded", [](ConsentPhone& p) { p.RequiredUser(); },
                 kStart + kToForm + Lines{G("Show")} + kParsedOnes + kReloadObtained, true, false, false, -1, 1,
                 "1/1"},
        PathCase{"still_required_after_the_answer_shown_again",
                 [](ConsentPhone& p) {
                   p.RequiredUser("11001010110", 0);
                   p.Form().QueueLoad(ConsentOutcome::Ok());
                   p.Form().QueueLoad(ConsentOutcome::Ok(1.0));
                 },
                 kStart + kToForm + Lines{G("Show")} + Parsed("11001010110", 0, "11001010110", '0') +
                     Lines{G("LoadConsentForm"), G("OnLoadConsentForm"), G("Show")} +
                     Parsed("11001010110", 0, "11001010110", '0') + kReloadObtained,
                 true, false, false, -1, 2, "0/0", StillRequiredOnReload},
        PathCase{"form_not_available_timed_out_at_8_s",
                 [](ConsentPhone& p) { p.Form().SetUserStatus(ConsentStatus::Required); },
                 kStart + Lines{G("OnConsentInfoUpdated"), G("Consent Form Is Not Available"), G("IsTimedOut")},
                 false, true, false, 480},
        PathCase{"update_error_then_timed_out",
                 [](ConsentPhone& p) {
                   p.RequiredUser();
                   p.Form().QueueUpdate(ConsentOutcome::Fail("Publisher misconfiguration", 3));
                 },
                 kStart + Lines{G("OnConsentInfoUpdated"), G("Publisher misconfiguration"), G("IsTimedOut")}, false,
                 true, false, 480},
        PathCase{"load_error_then_timed_out",
                 [](ConsentPhone& p) {
                   p.RequiredUser();
                   p.Form().QueueLoad(ConsentOutcome::Fail("Form unavailable", 1));
                 },
                 kStart + kToForm + Lines{G("Form unavailable"), G("IsTimedOut")}, false, true, false, 480},
        PathCase{"late_update_after_the_time_out_ignored",
                 [](ConsentPhone& p) {
                   p.RequiredUser();
                   p.Form().QueueUpdate(ConsentOutcome::Ok(9));
                 },
                 kStart + Lines{G("IsTimedOut"), G("OnConsentInfoUpdated")}, false, true, false, 480},
        PathCase{"late_load_after_the_time_out_ignored",
                 [](ConsentPhone& p) {
                   p.RequiredUser();
                   p.Form().QueueLoad(ConsentOutcome::Ok(9));
                 },
                 kStart + Lines{G("OnConsentInfoUpdated"), G("Consent Form Is Available"), G("LoadConsentForm"),
                                G("IsTimedOut"), G("OnLoadConsentForm")},
                 false, true, false, 480},
        PathCase{"late_update_error_after_the_time_out",
                 [](ConsentPhone& p) {
                   p.RequiredUser();
                   p.Form().QueueUpdate(ConsentOutcome::Fail("Too late", 1, 10));
                 },
                 kStart + Lines{G("IsTimedOut"), G("OnConsentInfoUpdated"), G("Too late")}, false, true, false, 480},
        PathCase{"no_answer_at_all_timed_out",
                 [](ConsentPhone& p) {
                   p.RequiredUser();
                   p.Form().QueueUpdate(ConsentOutcome::Silent());
                 },
                 kStart + Lines{G("IsTimedOut")}, false, true, false, 480},
        // Display failure after the form was handed for display: without an
        // end here nothing else ends the step (the time-out no longer applies).
        PathCase{"display_error_ends_the_step_not_gathered",
                 [](ConsentPhone& p) {
                   p.RequiredUser();
                   p.Form().QueueShow(ConsentOutcome::Fail("The form could not be shown.", 3, 0.5));
                 },
                 kStart + kToForm + Lines{G("Show"), G("The form could not be shown.")}, false, true, true, 66, 1},
        // A failed reload after the user answered keeps the consent gathered.
        PathCase{"reload_error_after_the_answer_stays_gathered",
                 [](ConsentPhone& p) {
                   p.RequiredUser();
                   p.Form().QueueLoad(ConsentOutcome::Ok());
                   p.Form().QueueLoad(ConsentOutcome::Fail("Internal error", 0));
                 },
                 kStart + kToForm + Lines{G("Show")} + kParsedOnes +
                     Lines{G("LoadConsentForm"), G("OnLoadConsentForm"), G("Internal error")},
                 true, false, true, -1, 1, "1/1"},
        PathCase{"network_gone_before_the_reload_stays_gathered",
                 [](ConsentPhone& p) {
                   p.RequiredUser("11111111111", 1, 5);
                   p.Form().QueueLoad(ConsentOutcome::Ok());
                 },
                 kStart + kToForm + Lines{G("Show")} + kParsedOnes +
                     Lines{G("LoadConsentForm"), G("OnLoadConsentForm"), G("No internet connection.")},
                 true, false, true, -1, 1, "1/1",
                 [](ConsentPhone& p) { p.world.SetReachability(engine::NetworkReachability::NotReachable); }},
        // Shown again after the answer and failing to show: the answer stands.
        PathCase{"display_error_of_the_second_form_after_the_answer_stays_gathered",
                 [](ConsentPhone& p) {
                   p.RequiredUser();
                   p.Form().QueueLoad(ConsentOutcome::Ok());
                   p.Form().QueueLoad(ConsentOutcome::Ok(1.0));
                   p.Form().QueueShow(ConsentOutcome::Ok());
                   p.Form().QueueShow(ConsentOutcome::Fail("The form could not be shown.", 3, 0.5));
                 },
                 kStart + kToForm + Lines{G("Show")} + kParsedOnes +
                     Lines{G("LoadConsentForm"), G("OnLoadConsentForm"), G("Show"),
                           G("The form could not be shown.")},
                 true, false, true, -1, 2, "1/1", StillRequiredOnReload}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST(ConsentStep, NoNetworkMakesNoRequestAndStartsNoTimer) {
  ConsentPhone phone;
  phone.RequiredUser();
  phone.world.SetReachability(engine::NetworkReachability::NotReachable);
  phone.handler->StartGDPRConsentInitialization();
  EXPECT_TRUE(phone.handler->IsTimedOut);
  EXPECT_FALSE(Gathered());
  EXPECT_EQ(phone.world.Find("GDPRConsentDialogue"), nullptr);
  phone.Seconds(10);
  EXPECT_EQ(phone.Calls("consent_update"), 0u);
  EXPECT_EQ(phone.Calls("consent_load"), 0u);
}

TEST(ConsentStep, TheTimeOutIsAnEightSecondTimerNamedForTheDialogue) {
  ConsentPhone phone;
  phone.handler->StartGDPRConsentInitialization();
  EXPECT_NE(phone.world.Find("GDPRConsentDialogue"), nullptr);
  phone.Frames(479);
  EXPECT_FALSE(phone.handler->IsTimedOut);
  EXPECT_NE(phone.world.Find("GDPRConsentDialogue"), nullptr);
  phone.Frames(1);
  EXPECT_TRUE(phone.handler->IsTimedOut);
}

TEST(ConsentStep, AFormOnScreenPastEightSecondsIsNotTimedOutAndTheStepWaitsForTheUser) {
  ConsentPhone phone;
  phone.RequiredUser("11111111111", 1, 20);
  phone.handler->StartGDPRConsentInitialization();
  phone.Seconds(12);
  EXPECT_TRUE(phone.handler->DialogueWasLoadedAndShown);
  EXPECT_FALSE(phone.handler->IsTimedOut);
  EXPECT_FALSE(Gathered());
  EXPECT_THAT(phone.ConsentLines(), ElementsAreArray(kStart + kToForm + Lines{G("Show")}));
  phone.Seconds(10);
  EXPECT_TRUE(Gathered());
  EXPECT_FALSE(phone.handler->IsTimedOut);
  EXPECT_EQ(phone.Consent(), "1/1");
}

TEST(ConsentStep, TestingModeAsksWithTheEeaGeographyAndThisDeviceInUpperCase) {
  ConsentPhone phone;
  phone.world.Device().unique_identifier = "a1b2-Phone-c3";
  phone.handler->StartGDPRConsentInitialization();
  const auto& asked = phone.Form().LastParameters();
  ASSERT_TRUE(asked);
  EXPECT_FALSE(asked->tag_for_under_age_of_consent);
  EXPECT_EQ(asked->debug.geography, device::DebugGeography::Eea);
  EXPECT_THAT(asked->debug.test_device_ids, ElementsAreArray({"A1B2-PHONE-C3"}));
  EXPECT_THAT(phone.ConsentLines(), ElementsAreArray({G("Getting Status..."), G("ID : A1B2-PHONE-C3")}));
}

TEST(ConsentStep, OutsideTestingModeAsksWithDefaultDebugSettingsThenLogsTheUpdate) {
  ConsentPhone phone(/*testing_mode=*/false);
  // The log is open only through the remote verbosity switch here.
  PluginsInitializerScript::FirebaseInitialized = true;
  phone.Facade(true);
  phone.handler->StartGDPRConsentInitialization();
  const auto& asked = phone.Form().LastParameters();
  ASSERT_TRUE(asked);
  EXPECT_FALSE(asked->tag_for_under_age_of_consent);
  EXPECT_EQ(asked->debug.geography, device::DebugGeography::Disabled);
  EXPECT_THAT(asked->debug.test_device_ids, IsEmpty());
  EXPECT_THAT(phone.Story({"log", "consent_update"}),
              ElementsAreArray({"log:" + G("Getting Status..."), std::string("consent_update"), "log:" + G("Update")}));
}

// ---- the stored purpose text, through the handler

struct PurposeCase {
  const char* name;
  std::optional<std::string> earlier;  // an answer of an earlier step in this run
  std::string purposes;
  int gdpr;
  std::string stored;                  // the characters stored and logged
  std::string slots;                   // all eleven after the parse
  std::optional<char> personalised;    // the decision's value, when it ran through
  std::string consent;                 // as the analytics manager is left
  std::string error;                   // the error event, if any
  char ispersonlizd;
  char purpose_one;
};

void PrintTo(const PurposeCase& c, std::ostream* os) { *os << c.name; }

class ConsentPurposes : public ::testing::TestWithParam<PurposeCase> {};

TEST_P(ConsentPurposes, ParsedAsTheHandlerLogsAndForwardsThem) {
  const PurposeCase& c = GetParam();
  ConsentPhone phone;
  if (c.earlier) {
    phone.RequiredUser(*c.earlier);
    phone.handler->StartGDPRConsentInitialization();
    phone.Seconds(5);
    ASSERT_TRUE(Gathered());
    // Asked again: the stored answer forgotten, the next step shows the form.
    phone.handler->ResetConsentInformation();
    phone.UnsetConsent();
  }
  phone.RequiredUser(c.purposes, c.gdpr);
  phone.trace.Clear();
  phone.handler->StartGDPRConsentInitialization();
  phone.Seconds(5);
  EXPECT_THAT(phone.ConsentLines(), ElementsAreArray(kStart + kToForm + Lines{G("Show")} +
                                                     Parsed(c.purposes, c.gdpr, c.stored, c.personalised) +
                                                     kReloadObtained));
  EXPECT_EQ(std::string(phone.handler->purposeConsentsDefault.begin(), phone.handler->purposeConsentsDefault.end()),
            c.slots);
  EXPECT_EQ(phone.Consent(), c.consent);
  EXPECT_EQ(phone.handler->ispersonlizd, c.ispersonlizd);
  EXPECT_EQ(phone.handler->purposeOneString, c.purpose_one);
  if (c.error.empty())
    EXPECT_THAT(phone.analytics->errors, IsEmpty());
  else
    EXPECT_THAT(phone.analytics->errors, ElementsAreArray({c.error}));
  EXPECT_TRUE(Gathered()) << "a text that cannot be read still ends the step gathered";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ConsentPurposes,
    ::testing::Values(
        PurposeCase{"eleven_ones", std::nullopt, "11111111111", 1, "11111111111", "11111111111", '1', "1/1", "", '1',
                    '1'},
        PurposeCase{"zeros_for_3_4_6_8_11", std::nullopt, "11001010110", 1, "11001010110", "11001010110", '0', "1/0",
                    "", '0', '1'},
        // Both tests stop at purpose 1: the earlier parse's '1' stays and is
        // forwarded again, with this step's flag.
        PurposeCase{"ten_starting_with_zero_keeps_the_earlier_value", "11111111111", "0111111111", 0, "0111111111",
                    "01111111110", '1', "0/1", "", '1', '0'},
        PurposeCase{"four_characters_error_event_nothing_forwarded", std::nullopt, "1111", 1, "1111", "11110000000",
                    std::nullopt, "unset",
                    "On OnShowForm : the purpose text has 4 characters, purpose 7 (position 6) is past its end", '\0',
                    '\0'},
        // The extra purposes are ones this app does not use: decided on the
        // first eleven, no error.
        PurposeCase{"twelve_characters_decided_as_for_eleven", std::nullopt, "110010101101", 1, "11001010110",
                    "11001010110", '0', "1/0", "", '0', '1'},
        PurposeCase{"twelve_ones", std::nullopt, "111111111111", 1, "11111111111", "11111111111", '1', "1/1", "", '1',
                    '1'},
        PurposeCase{"empty_nothing_decided", std::nullopt, "", 1, "", "00000000000", '\0', "unset", "", '\0', '\0'}),
    [](const ::testing::TestParamInfo<PurposeCase>& info) { return std::string(info.param.name); });

// Another writer stored the TCF keys as other kinds: the store reads them
// as missing, so the text is empty and the flag 0.
TEST(ConsentStep, KeysStoredAsAnotherKindReadAsTheStoreGivesThem) {
  ConsentPhone phone;
  phone.RequiredUser();
  engine::test::Journal journal;
  auto& rewriter = phone.world.CreateObject("Rewriter").AddComponent<engine::test::Recorder>("Rewriter", journal);
  engine::Preferences& prefs = phone.world.Prefs();
  rewriter.on_update = [&prefs] {
    // Between the service's write and the handler's read, in the same frame.
    if (prefs.GetString("IABTCF_PurposeConsents") == "11111111111") {
      prefs.SetInt("IABTCF_PurposeConsents", 11111);
      prefs.SetString("IABTCF_gdprApplies", "1");
    }
  };
  phone.handler->StartGDPRConsentInitialization();
  phone.Seconds(5);
  EXPECT_THAT(phone.ConsentLines(), ElementsAreArray(kStart + kToForm + Lines{G("Show")} +
                                                     Parsed("", 0, "", '\0') + kReloadObtained));
  EXPECT_EQ(phone.Consent(), "unset");
  EXPECT_THAT(phone.analytics->errors, IsEmpty());
}

TEST(ConsentStep, ResetForgetsTheStoredConsentSoTheNextStepShowsTheFormAgain) {
  ConsentPhone phone;
  phone.RequiredUser();
  phone.handler->StartGDPRConsentInitialization();
  phone.Seconds(5);
  ASSERT_EQ(phone.Calls("consent_show"), 1u);
  ASSERT_TRUE(phone.world.Prefs().HasKey("IABTCF_PurposeConsents"));

  // Without a reset the next launch's step finds the consent obtained.
  phone.handler->StartGDPRConsentInitialization();
  phone.Seconds(2);
  EXPECT_EQ(phone.Calls("consent_show"), 1u);

  phone.handler->ResetConsentInformation();
  EXPECT_EQ(phone.Calls("consent_reset"), 1u);
  EXPECT_FALSE(phone.world.Prefs().HasKey("IABTCF_PurposeConsents"));
  EXPECT_FALSE(phone.world.Prefs().HasKey("IABTCF_gdprApplies"));
  phone.handler->StartGDPRConsentInitialization();
  phone.Seconds(2);
  EXPECT_EQ(phone.Calls("consent_show"), 2u);
}

TEST(ConsentStep, ConsentWasGatheredAndSentIsStoredAndAMissingKeyReadsZero) {
  ConsentPhone phone;
  EXPECT_EQ(phone.handler->ConsentWasGatheredAndSent(), 0);
  phone.handler->SetConsentWasGatheredAndSent(1);
  EXPECT_EQ(phone.world.Prefs().GetInt("ConsentWasGatheredAndSent", -1), 1);
  // Another handler (the next launch's) reads the same store.
  auto& next = phone.world.CreateObject("Next").AddComponent<GDPRConsentHandler>();
  EXPECT_EQ(next.ConsentWasGatheredAndSent(), 1);
}

}  // namespace
}  // namespace mediation_test
