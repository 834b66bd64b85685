/*
 * Runs the remote values start-up on a simulated phone and checks what it leaves behind: the
 * facade's fields, the stored preference, the trace of Firebase steps and the tagged log. The
 * usual test builds a RemotePhone, sets what the server holds and how it will answer, calls Start
 * and reads the results. Control goes from ConfigFireBase through the dependency check, defaults,
 * fetch and activation into the facade. FirebaseInitialized is static and outlives a phone; with
 * testing mode and SHOW_VERBOSE it decides which log lines appear. Two phones on one SharedStore
 * act as two launches in a row.
 */
#include "mediation/services/remote_values_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads_phone.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation/services/plugins_initializer_script.h"
#include "mediation/common/print.h"
#include "mediation/services/sdk_manager.h"
#include "mediation/common/stored_keys.h"
#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using device::FirebaseDependencyStatus;
using device::FirebaseFetchFailureReason;
using device::FirebaseFetchStatus;
using mediation_test::RecordingAnalytics;

// The phone's store as it outlives the app: a new world on the same one is
// the next launch.
using StoredValues = std::map<std::string, engine::PrefValue, std::less<>>;
class SharedStore : public engine::PrefBackend {
 public:
  explicit SharedStore(std::shared_ptr<StoredValues> values) : values_(std::move(values)) {}
  // Hands out a copy, so what a world does with its loaded values reaches the shared map only
  // through Write.
  StoredValues LoadAll() override { return *values_; }
  // Takes only the changed keys, not the whole store: a key with a value is added or overwritten,
  // a key with nullopt is erased, and keys that aren't named stay as they were.
  bool Write(const std::map<std::string, std::optional<engine::PrefValue>, std::less<>>& changes) override {
    for (const auto& [key, value] : changes) {
      if (value)
        (*values_)[key] = *value;
      else
        values_->erase(key);
    }
    return true;
  }

 private:
  // Shared with the test, so the values are still there after the world that owned this backend is
  // gone.
  std::shared_ptr<StoredValues> values_;
};

// The mediation root with the facade, the remote values component and an
// analytics manager that keeps the error events, on the simulated phone's
// Firebase; testing mode unless told otherwise, so the tagged log is open
// before the values arrive.
struct RemotePhone {
  // The default argument is evaluated on each call, so a phone built without a store gets its own
  // empty one, and nothing stored by one test shows up in another. Pass the same store to two
  // phones to make the second a later launch.
  explicit RemotePhone(bool testing_mode = true,
                       std::shared_ptr<StoredValues> store = std::make_shared<StoredValues>())
      : world(std::make_unique<engine::Preferences>(std::make_unique<SharedStore>(store))), platform(world) {
    // Set before any object is created, so that events from building the components are traced
    // too.
    world.SetTraceSink(&trace);
    engine::GameObject& root = world.CreateObject("KelvrinMediation");
    plugins = &root.AddComponent<PluginsInitializerScript>();
    manager = &root.AddComponent<SDKManager>();
    manager->InTestingMode = testing_mode;
    manager->pluginsInitializerScript = plugins;
    facade = &root.AddComponent<CustomAdsScript>();
    remote = &world.CreateObject("RemoteValues", &root).AddComponent<RemoteValuesScript>();
    manager->remotevaluesManager = remote;
    adjust = &world.CreateObject("Adjust", &root).AddComponent<device::AdjustSettings>();
    manager->adjust = adjust;
    analytics = &world.CreateObject("Analytics").AddComponent<RecordingAnalytics>();
    // The recorder takes the built analytics manager's place.
    AnalyticsEvents::Current = analytics;
    // One frame passes before the test takes over, so fields a test changes on the facade are
    // changed after this frame and before ConfigFireBase reads them.
    engine::test::RunFrames(world, 1);
  }

  sim::SimFirebase& Firebase() { return platform.Firebase(); }
  // The start-up's Firebase step, and time for every answer to come.
  void Start() {
    // ConfigFireBase only sets the chain going; the check, the defaults, the fetch and the
    // activation are answered in later frames. Reading results without the 120 frames would show
    // the state before the answers.
    remote->ConfigFireBase();
    engine::test::RunFrames(world, 120);
  }

  std::vector<std::string> Logs() const {
    std::vector<std::string> out;
    for (const auto& e : trace.OfType("log")) out.push_back(e.value("text", ""));
    return out;
  }
  // Returns the types of the events that begin with the prefix, in the order they happened, so a
  // test can check a sequence of steps and also that no further step followed. rfind with position
  // 0 can only match at the start, which makes it a prefix test.
  std::vector<std::string> Types(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : trace.Events()) {
      const std::string type = e.value("type", "");
      if (type.rfind(prefix, 0) == 0) out.push_back(type);
    }
    return out;
  }
  // The `verbose` events as "service setting=value".
  std::vector<std::string> Verbose() const {
    std::vector<std::string> out;
    // The value is dumped as JSON, so a bool comes out as true while a string keeps its quotes:
    // the Firebase level reads log_level="Verbose", quotes included.
    for (const auto& e : trace.OfType("verbose")) out.push_back(e.value("service", "") + " " + e.value("setting", "") + "=" + e["value"].dump());
    return out;
  }

  // Must stay ahead of platform: members are built in the order they are declared, and platform's
  // constructor takes the world.
  engine::World world;
  engine::test::TraceKeeper trace;
  sim::SimPlatform platform;
  // These plain pointers refer to components that live on the world's objects. After a test
  // destroys such an object, the matching pointer must not be used again.
  PluginsInitializerScript* plugins = nullptr;
  SDKManager* manager = nullptr;
  CustomAdsScript* facade = nullptr;
  RemoteValuesScript* remote = nullptr;
  device::AdjustSettings* adjust = nullptr;
  RecordingAnalytics* analytics = nullptr;
};

// The facade's fields after the values came in, and where they came from.
struct Fields {
  bool REVIEW_BOOL = false;
  bool SHOW_VERBOSE = false;
  double START_AD_TIME = -1.0;
  double AD_TIME = 20.0;
  bool DIRECT_IN_GAME = false;
  int64_t ADS_LOADING_STRATEGY = 0;
  bool AdmobInterOnStart = false;
  double RewardedInterTimer = -1.0;
  bool ShowInternetDialogue = false;
  bool VideoDialogue = false;
  bool LimitedAd = false;
};

// Fills Fields by position, so the order here must follow the declaration; two swapped bools would
// still compile. ShowInternetDialogue is called as a method, since its answer comes from the
// stored preference and not from a plain field.
Fields Read(const CustomAdsScript& f) {
  return {f.REVIEW_BOOL,       f.SHOW_VERBOSE,         f.START_AD_TIME, f.AD_TIME,
          f.DIRECT_IN_GAME,    f.ADS_LOADING_STRATEGY, f.AdmobInterOnStart, f.RewardedInterTimer,
          f.ShowInternetDialogue(), f.VideoDialogue,   f.LimitedAd};
}

// One expectation for each field, so a failure names the field that is off. The doubles are
// compared exactly, which works because the expected literals and the server's texts write the
// same decimal numbers.
void ExpectFields(const Fields& want, const Fields& got) {
  EXPECT_EQ(got.REVIEW_BOOL, want.REVIEW_BOOL);
  EXPECT_EQ(got.SHOW_VERBOSE, want.SHOW_VERBOSE);
  EXPECT_EQ(got.START_AD_TIME, want.START_AD_TIME);
  EXPECT_EQ(got.AD_TIME, want.AD_TIME);
  EXPECT_EQ(got.DIRECT_IN_GAME, want.DIRECT_IN_GAME);
  EXPECT_EQ(got.ADS_LOADING_STRATEGY, want.ADS_LOADING_STRATEGY);
  EXPECT_EQ(got.AdmobInterOnStart, want.AdmobInterOnStart);
  EXPECT_EQ(got.RewardedInterTimer, want.RewardedInterTimer);
  EXPECT_EQ(got.ShowInternetDialogue, want.ShowInternetDialogue);
  EXPECT_EQ(got.VideoDialogue, want.VideoDialogue);
  EXPECT_EQ(got.LimitedAd, want.LimitedAd);
}

// What a start-up logs up to the fetch: two lines on the defaults, one for each of the eleven keys
// in registration order, and the fetch line. It holds only while testing mode keeps the log open,
// with the facade's fields untouched and nothing stored for "ShowInternetDialogue". The doubles
// -1.0 and 20.0 are written without a decimal point.
const std::vector<std::string> kDefaultLines = {
    "FirebaseTag : Default Values",
    "FirebaseTag : Default Values Are Set",
    "FirebaseTag : Key : Reviewbool : Value : False",
    "FirebaseTag : Key : ShowVerbose : Value : False",
    "FirebaseTag : Key : StartAdTime : Value : -1",
    "FirebaseTag : Key : AdTime : Value : 20",
    "FirebaseTag : Key : DirectInGame : Value : False",
    "FirebaseTag : Key : AdsLoadingStrategy : Value : 0",
    "FirebaseTag : Key : AdmobInterOnStart : Value : False",
    "FirebaseTag : Key : RewardedInterTimer : Value : -1",
    "FirebaseTag : Key : ShowInternetDialogue : Value : False",
    "FirebaseTag : Key : VideoDialogue : Value : False",
    "FirebaseTag : Key : LimitedAd : Value : False",
    "FirebaseTag : Fetching data",
};

std::vector<std::string> DefaultLinesThen(std::vector<std::string> rest) {
  std::vector<std::string> lines = kDefaultLines;
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

TEST(RemoteValues, TheDefaultsAreTheElevenKeysInOrderWithTheFieldsCurrentValues) {
  RemotePhone phone;
  // The scene's values, in place of the construction defaults.
  phone.facade->AD_TIME = 35.5;
  phone.facade->ADS_LOADING_STRATEGY = 2;
  phone.facade->LimitedAd = true;
  using D = device::FirebaseDefault;
  // Comparing variants checks the type held as well as the value: D(-1.0) isn't equal to
  // D(int64_t{-1}). That is why the whole number is spelled int64_t{2}, and why a default
  // registered under the wrong type fails here even if its number is right.
  const std::vector<std::pair<std::string, D>> want = {
      {"Reviewbool", D(false)},         {"ShowVerbose", D(false)},       {"StartAdTime", D(-1.0)},
      {"AdTime", D(35.5)},              {"DirectInGame", D(false)},      {"AdsLoadingStrategy", D(int64_t{2})},
      {"AdmobInterOnStart", D(false)},  {"RewardedInterTimer", D(-1.0)}, {"ShowInternetDialogue", D(false)},
      {"VideoDialogue", D(false)},      {"LimitedAd", D(true)}};
  EXPECT_EQ(phone.facade->AddRemoteConfigDefaultValues(), want);

  // "ShowInternetDialogue" is last launch's stored answer, true only for 1.
  for (const auto& [stored, expected] : std::vector<std::pair<int32_t, bool>>{{1, true}, {0, false}, {2, false}}) {
    phone.world.Prefs().SetInt(mediation_keys::kShowInternetDialogue, stored);
    // Asked for again after each change of the store, since the list holds the answer as it was
    // when it was made.
    const auto defaults = phone.facade->AddRemoteConfigDefaultValues();
    // Index 8 is the ninth key. The assert stops the test if the order changes, so that the next
    // line can't compare some other key's bool by mistake.
    ASSERT_EQ(defaults[8].first, "ShowInternetDialogue");
    EXPECT_EQ(defaults[8].second, D(expected)) << "stored " << stored;
  }
}

// A values file is checked against the kinds; they must be the defaults'.
TEST(RemoteValues, TheKeysKindsAreTheDefaultsOwnInTheSameOrder) {
  RemotePhone phone;
  const auto defaults = phone.facade->AddRemoteConfigDefaultValues();
  const auto& keys = CustomAdsScript::RemoteKeys();
  // An assert and not an expectation, because the loop uses one index for both lists and would run
  // past the end of a shorter one.
  ASSERT_EQ(keys.size(), defaults.size());
  using Kind = CustomAdsScript::RemoteKind;
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(defaults[i].first);
    EXPECT_EQ(keys[i].first, defaults[i].first);
    const device::FirebaseDefault& d = defaults[i].second;
    // Text is ruled out first because the chain below takes whatever is neither a bool nor a
    // double to be a whole number.
    ASSERT_FALSE(std::holds_alternative<std::string>(d)) << "no key is read as text";
    const Kind of_default = std::holds_alternative<bool>(d)     ? Kind::kBool
                            : std::holds_alternative<double>(d) ? Kind::kDouble
                                                                : Kind::kWholeNumber;
    EXPECT_EQ(keys[i].second, of_default);
  }
}

TEST(RemoteValues, ValuesFromTheServerFillEveryFieldAndTheLogSaysEachStep) {
  RemotePhone phone;
  sim::SimFirebase& fb = phone.Firebase();
  // Each server value differs from its default, so a field that was left out of the copying would
  // show. "DirectInGame" is given as "1" to cover the other spelling of true beside "true".
  fb.SetServerValue("Reviewbool", "true");
  fb.SetServerValue("ShowVerbose", "true");
  fb.SetServerValue("StartAdTime", "0.5");
  fb.SetServerValue("AdTime", "45");
  fb.SetServerValue("DirectInGame", "1");
  fb.SetServerValue("AdsLoadingStrategy", "2");
  fb.SetServerValue("AdmobInterOnStart", "true");
  fb.SetServerValue("RewardedInterTimer", "12.25");
  fb.SetServerValue("ShowInternetDialogue", "true");
  fb.SetServerValue("VideoDialogue", "true");
  fb.SetServerValue("LimitedAd", "true");
  phone.Start();

  EXPECT_TRUE(PluginsInitializerScript::FirebaseInitialized);
  ExpectFields({true, true, 0.5, 45, true, 2, true, 12.25, true, true, true}, Read(*phone.facade));
  // The fallback of -1 tells a key that was not stored apart from a stored 0.
  EXPECT_EQ(phone.world.Prefs().GetInt(mediation_keys::kShowInternetDialogue, -1), 1);
  EXPECT_TRUE(fb.CollectionEnabled());
  EXPECT_EQ(fb.Fetches(), 1);
  auto fetch = phone.trace.OfType("firebase_fetch");
  ASSERT_EQ(fetch.size(), 1u);
  EXPECT_EQ(fetch[0]["cache_expiration"], 0) << "every fetch asks the server";
  // The order is part of the contract: collection is switched on after the check, the defaults are
  // in place before the fetch begins, and activation waits for the fetch's answer. The check,
  // defaults, fetch and activate steps each show a request followed by its completion.
  EXPECT_THAT(phone.Types("firebase_"),
              ElementsAre("firebase_check", "firebase_checked", "firebase_collection", "firebase_defaults",
                          "firebase_defaults_set", "firebase_fetch", "firebase_fetched", "firebase_activate",
                          "firebase_activated"));
  // The last two lines pass through different gates. "Remote data loaded" is written while testing
  // mode still decides, the values line once the remote "ShowVerbose" does. With that switch off,
  // the second line would be missing.
  EXPECT_THAT(phone.Logs(),
              ElementsAreArray(DefaultLinesThen(
                  {"FirebaseTag : Remote data loaded and ready in",
                   "FirebaseTag : Reviewbool : True : ShowVerbose : True : StartAdTime : 0.5 : AdTime : 45 : "
                   "DirectInGame : True : AdsLoadingStrategy : 2 : AdmobInterOnStart : True : RewardedInterTimer : "
                   "12.25 : ShowInternetDialogue : True : VideoDialogue : True : LimitedAd : True"})));
  EXPECT_THAT(phone.analytics->errors, IsEmpty());
}

// How a launch's fetch ends, and what the facade holds and the log says.
struct FetchCase {
  // Becomes part of the test's name, so it has to be unique in the table and made of letters,
  // digits and underscores only.
  const char* name;
  std::map<std::string, std::string> server;
  sim::FirebaseFetchOutcome outcome;
  bool initialized;
  // The state expected at the end, not the change: an empty {} stands for the untouched defaults.
  Fields fields;
  std::vector<std::string> after_fetch;  // the lines after "Fetching data"
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const FetchCase& c, std::ostream* os) { *os << c.name; }

class RemoteFetch : public testing::TestWithParam<FetchCase> {};

TEST_P(RemoteFetch, LeavesTheFieldsAndSaysWhatHappened) {
  const FetchCase& c = GetParam();
  RemotePhone phone;
  // The server's values are set for the failing cases as well, so that those cases show the values
  // being held back and not merely absent.
  for (const auto& [key, text] : c.server) phone.Firebase().SetServerValue(key, text);
  phone.Firebase().SetFetchOutcome(c.outcome);
  phone.Start();
  EXPECT_EQ(PluginsInitializerScript::FirebaseInitialized, c.initialized);
  ExpectFields(c.fields, Read(*phone.facade));
  EXPECT_THAT(phone.Logs(), ElementsAreArray(DefaultLinesThen(c.after_fetch)));
}

// The reason only has meaning for a Failure, so other statuses leave it at Invalid. With never
// set, the fetch gets no answer at all, and the status passed beside it has no effect on what the
// table expects.
sim::FirebaseFetchOutcome Outcome(FirebaseFetchStatus status,
                                  FirebaseFetchFailureReason reason = FirebaseFetchFailureReason::Invalid,
                                  bool never = false) {
  sim::FirebaseFetchOutcome o;
  o.status = status;
  o.reason = reason;
  o.never = never;
  return o;
}

// All four differ from the defaults, so a case that expects untouched fields fails if even one of
// these slips through. "ShowInternetDialogue" is among them because it goes to the store and not
// to a plain field.
const std::map<std::string, std::string> kSomeServerValues = {
    {"ShowVerbose", "true"}, {"StartAdTime", "30"}, {"AdTime", "40"}, {"ShowInternetDialogue", "true"}};

// Only a successful fetch sets the flag and changes fields. The readers follow their own rules for
// odd text: for a bool, "yes" and "on" are true while "2" and an empty text are false; for a
// double, "20s" gives 0, not 20, while "1e1" gives 10; for a whole number, "1.5" gives 0, not 1.
// The last case covers the ends of the ranges: the lowest int64 survives unchanged, and 1e21 is
// logged with all its digits and no exponent.
INSTANTIATE_TEST_SUITE_P(
    Table, RemoteFetch,
    testing::Values(
        // No network at the first launch: the fetch fails and the defaults stay.
        FetchCase{"first_launch_without_network",
                  kSomeServerValues,
                  Outcome(FirebaseFetchStatus::Failure, FirebaseFetchFailureReason::Error),
                  false,
                  {},
                  {"FirebaseTag : Fetch failed for unknown reason"}},
        FetchCase{"failure_of_no_known_reason_says_nothing",
                  kSomeServerValues,
                  Outcome(FirebaseFetchStatus::Failure, FirebaseFetchFailureReason::Invalid),
                  false,
                  {},
                  {}},
        FetchCase{"pending",
                  kSomeServerValues,
                  Outcome(FirebaseFetchStatus::Pending),
                  false,
                  {},
                  {"FirebaseTag : Latest Fetch call still pending."}},
        FetchCase{"no_answer_at_all", kSomeServerValues,
                  Outcome(FirebaseFetchStatus::Success, FirebaseFetchFailureReason::Invalid, true), false, {}, {}},
        // A key the server lacks reads its registered default; "ShowVerbose"
        // false closes the log before the values line.
        FetchCase{"keys_missing_on_the_server_keep_their_defaults",
                  {{"AdTime", "40"}},
                  Outcome(FirebaseFetchStatus::Success),
                  true,
                  {.AD_TIME = 40},
                  {"FirebaseTag : Remote data loaded and ready in"}},
        // Each typed reader's own conversion: the wrong type reads as its
        // type's zero, not as the default.
        FetchCase{"wrong_typed_values_read_as_their_types_zero",
                  {{"Reviewbool", "2"},
                   {"ShowVerbose", "yes"},
                   {"StartAdTime", "soon"},
                   {"AdTime", "20s"},
                   {"DirectInGame", "True"},
                   {"AdsLoadingStrategy", "1.5"},
                   {"AdmobInterOnStart", "on"},
                   {"RewardedInterTimer", "1e1"},
                   {"ShowInternetDialogue", "false"},
                   {"VideoDialogue", ""},
                   {"LimitedAd", "no"}},
                  Outcome(FirebaseFetchStatus::Success),
                  true,
                  {false, true, 0, 0, true, 0, true, 10, false, false, false},
                  {"FirebaseTag : Remote data loaded and ready in",
                   "FirebaseTag : Reviewbool : False : ShowVerbose : True : StartAdTime : 0 : AdTime : 0 : "
                   "DirectInGame : True : AdsLoadingStrategy : 0 : AdmobInterOnStart : True : RewardedInterTimer : "
                   "10 : ShowInternetDialogue : False : VideoDialogue : False : LimitedAd : False"}},
        FetchCase{"numbers_in_plain_decimal",
                  {{"ShowVerbose", "1"},
                   {"StartAdTime", "-2.5"},
                   {"AdTime", "1e21"},
                   {"AdsLoadingStrategy", "-9223372036854775808"},
                   {"RewardedInterTimer", "0.000125"}},
                  Outcome(FirebaseFetchStatus::Success),
                  true,
                  {.SHOW_VERBOSE = true,
                   .START_AD_TIME = -2.5,
                   .AD_TIME = 1e21,
                   .ADS_LOADING_STRATEGY = INT64_MIN,
                   .RewardedInterTimer = 0.000125},
                  {"FirebaseTag : Remote data loaded and ready in",
                   "FirebaseTag : Reviewbool : False : ShowVerbose : True : StartAdTime : -2.5 : AdTime : "
                   "1000000000000000000000 : DirectInGame : False : AdsLoadingStrategy : -9223372036854775808 : "
                   "AdmobInterOnStart : False : RewardedInterTimer : 0.000125 : ShowInternetDialogue : False : "
                   "VideoDialogue : False : LimitedAd : False"}}),
    [](const testing::TestParamInfo<FetchCase>& info) { return std::string(info.param.name); });

TEST(RemoteValues, AThrottledFetchSaysUntilWhenAndKeepsTheDefaults) {
  RemotePhone phone;
  phone.Firebase().SetServerValue("AdTime", "40");
  phone.Firebase().SetFetchOutcome(Outcome(FirebaseFetchStatus::Failure, FirebaseFetchFailureReason::Throttled));
  phone.Start();
  const auto fetched = phone.trace.OfType("firebase_fetched");
  ASSERT_EQ(fetched.size(), 1u);
  const double until = phone.Firebase().LastFetchInfo().throttled_end_time;
  // The trace and the fetch info must name the same moment; the small tolerance allows for
  // rounding on the way into the trace.
  EXPECT_NEAR(until, fetched[0]["throttled_until"].get<double>(), 1e-6);
  // More than the throttle's length alone, so the value can't be the bare number of seconds to
  // wait.
  EXPECT_GT(until, sim::SimFirebase::kThrottleSeconds);
  // The end time isn't a fixed number, so the expected line is built with Print::Text, the
  // formatter whose output is pinned down by its own test below.
  EXPECT_THAT(phone.Logs(), ElementsAreArray(DefaultLinesThen({"FirebaseTag : Fetch throttled until " +
                                                               Print::Text(until)})));
  EXPECT_FALSE(PluginsInitializerScript::FirebaseInitialized);
  EXPECT_EQ(phone.facade->AD_TIME, 20.0);
}

// No exponent is used even for small numbers: 1e-7 becomes "0.0000001". Fewest digits means just
// enough to name the same double, so 0.1 stays "0.1". The sign of a negative zero is kept. The
// argument's type picks the format, so a bool gives "True" and not "1".
TEST(RemoteValues, ValueTextsArePlainDecimalWithTheFewestDigits) {
  EXPECT_EQ(Print::Text(20.0), "20");
  EXPECT_EQ(Print::Text(-1.0), "-1");
  EXPECT_EQ(Print::Text(0.5), "0.5");
  EXPECT_EQ(Print::Text(3600.25), "3600.25");
  EXPECT_EQ(Print::Text(0.1), "0.1");
  EXPECT_EQ(Print::Text(1e-7), "0.0000001");
  EXPECT_EQ(Print::Text(-0.0), "-0");
  EXPECT_EQ(Print::Text(int64_t{-1}), "-1");
  EXPECT_EQ(Print::Text(true), "True");
}

class RemoteDependencies : public testing::TestWithParam<FirebaseDependencyStatus> {};

TEST_P(RemoteDependencies, UnavailableSendsTheErrorEventAndStopsThere) {
  RemotePhone phone;
  phone.Firebase().SetServerValue("AdTime", "40");
  phone.Firebase().SetDependencyAnswer(GetParam());
  phone.Start();
  // Exactly one event is expected, with the status name at its end, so a second report of the same
  // failure would break this.
  EXPECT_THAT(phone.analytics->errors,
              ElementsAre(std::string("ConfigFireBase : Could not resolve all Firebase dependencies: ") +
                          device::FirebaseDependencyStatusName(GetParam())));
  EXPECT_THAT(phone.Types("firebase_"), ElementsAre("firebase_check", "firebase_checked"))
      << "no collection switch, no defaults, no fetch";
  EXPECT_FALSE(PluginsInitializerScript::FirebaseInitialized);
  EXPECT_EQ(phone.facade->AD_TIME, 20.0);
  // The app pointer stays null because the chain ends before a Firebase app is taken.
  EXPECT_EQ(phone.remote->app, nullptr);
  // The phone is in testing mode, so the log is open; it is empty because this failure is reported
  // through analytics and the default lines are not reached.
  EXPECT_THAT(phone.Logs(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, RemoteDependencies,
    testing::Values(FirebaseDependencyStatus::UnavailableDisabled, FirebaseDependencyStatus::UnavailableInvalid,
                    FirebaseDependencyStatus::UnavailableMissing, FirebaseDependencyStatus::UnavailablePermission,
                    FirebaseDependencyStatus::UnavailableUpdating, FirebaseDependencyStatus::UnavailableUpdaterequired,
                    FirebaseDependencyStatus::UnavailableBadCertificate, FirebaseDependencyStatus::UnavailableOther),
    [](const testing::TestParamInfo<FirebaseDependencyStatus>& info) {
      // The status name doubles as the test's name, so each one has to be unique and fit
      // GoogleTest's letters, digits and underscores.
      return std::string(device::FirebaseDependencyStatusName(info.param));
    });

TEST(RemoteValues, UnavailableDependenciesWithoutAnAnalyticsManagerOnlyStop) {
  RemotePhone phone;
  phone.world.Destroy(phone.analytics->Object());
  engine::test::RunFrames(phone.world, 1);
  // Makes sure the recorder is really out of the way. If Current still pointed to it, the checks
  // below would pass without touching the case of a missing manager.
  ASSERT_EQ(AnalyticsEvents::Current.Get(), nullptr);
  phone.Firebase().SetDependencyAnswer(FirebaseDependencyStatus::UnavailableMissing);
  phone.Start();
  EXPECT_THAT(phone.Types("firebase_"), ElementsAre("firebase_check", "firebase_checked"));
  EXPECT_FALSE(PluginsInitializerScript::FirebaseInitialized);
}

TEST(RemoteValues, ConfigFireBaseClearsTheFlagBeforeAskingAgain) {
  RemotePhone phone;
  phone.Start();
  // The first run has to raise the flag; otherwise finding it false below would prove nothing.
  ASSERT_TRUE(PluginsInitializerScript::FirebaseInitialized);
  phone.Firebase().SetDependencyNever();
  phone.remote->ConfigFireBase();
  // Read before any frame has run, so the flag must be cleared inside ConfigFireBase itself and
  // not by a later answer. Otherwise the old run's true would stand while the new check is still
  // open.
  EXPECT_FALSE(PluginsInitializerScript::FirebaseInitialized);
  engine::test::RunFrames(phone.world, 120);
  EXPECT_FALSE(PluginsInitializerScript::FirebaseInitialized) << "a check that never answers leaves it false";
}

TEST(RemoteValues, AComponentGoneBeforeTheAnswerCallsNothing) {
  RemotePhone phone;
  phone.Firebase().SetServerValue("AdTime", "40");
  // Calls ConfigFireBase directly because Start would also run the frames, and the answer would be
  // in before the component could be destroyed.
  phone.remote->ConfigFireBase();
  phone.world.Destroy(phone.remote->Object());
  engine::test::RunFrames(phone.world, 120);
  // The check itself still completes, as "firebase_checked" shows, but its answer starts nothing:
  // no collection switch, no defaults and no fetch.
  EXPECT_THAT(phone.Types("firebase_"), ElementsAre("firebase_check", "firebase_checked"));
  EXPECT_EQ(phone.facade->AD_TIME, 20.0);
}

TEST(RemoteValues, GetIsTheActiveValueWithItsSource) {
  RemotePhone phone;
  phone.Firebase().SetServerValue("AdTime", "40");
  // Three sources are told apart in this test: Static when neither a server value nor a default
  // exists, Remote for an activated server value, and Default for a registered default the server
  // didn't override.
  EXPECT_EQ(phone.facade->Get("AdTime").source, device::FirebaseValueSource::Static) << "nothing registered yet";
  phone.Start();
  const device::FirebaseConfigValue ad_time = phone.facade->Get("AdTime");
  EXPECT_EQ(ad_time.raw, "40");
  EXPECT_EQ(ad_time.source, device::FirebaseValueSource::Remote);
  const device::FirebaseConfigValue limited = phone.facade->Get("LimitedAd");
  // A default registered as a bool is read back as text, so the raw value is "false" and not a
  // typed one.
  EXPECT_EQ(limited.raw, "false");
  EXPECT_EQ(limited.source, device::FirebaseValueSource::Default);
  EXPECT_EQ(phone.facade->Get("NoSuchKey").source, device::FirebaseValueSource::Static);
  EXPECT_EQ(phone.remote->GetKey("AdTime").raw, "40");

  // Without the remote values component there is nothing to read, and the
  // fields are left as they are rather than zeroed.
  phone.manager->remotevaluesManager = nullptr;
  EXPECT_EQ(phone.facade->Get("AdTime").source, device::FirebaseValueSource::Static);
  phone.facade->GetServerValues();
  EXPECT_EQ(phone.facade->AD_TIME, 40.0);
}

// "ShowInternetDialogue" is the one value kept for the next launch, which
// registers it as its default and keeps it without a network.
TEST(RemoteValues, ShowInternetDialogueIsStoredForTheNextLaunch) {
  auto store = std::make_shared<StoredValues>();
  // Both values are needed: false is also what an empty store gives, so only true proves that
  // something was carried over, while false proves that a 0 is written and not skipped.
  for (const bool server : {true, false}) {
    {
      // The block ends this launch and destroys its world before the next phone is built, so the
      // store is the only thing that links the two.
      RemotePhone launch(true, store);
      launch.Firebase().SetServerValue("ShowInternetDialogue", server ? "true" : "false");
      launch.Start();
      EXPECT_EQ(launch.facade->ShowInternetDialogue(), server);
    }
    ASSERT_TRUE(store->count(std::string(mediation_keys::kShowInternetDialogue)));
    // std::get throws if another type was stored, so this checks that the answer is kept as a
    // 32-bit integer, 1 or 0, and not as a bool.
    EXPECT_EQ(std::get<int32_t>(store->at(std::string(mediation_keys::kShowInternetDialogue))), server ? 1 : 0);

    RemotePhone next(true, store);
    // The server now offers the opposite of the stored value. If the failed fetch let it through,
    // the answer would flip; with equal values the test couldn't tell the two apart.
    next.Firebase().SetServerValue("ShowInternetDialogue", server ? "false" : "true");
    next.Firebase().SetFetchOutcome(Outcome(FirebaseFetchStatus::Failure, FirebaseFetchFailureReason::Error));
    next.Start();
    EXPECT_EQ(next.facade->ShowInternetDialogue(), server) << "no network: last launch's value";
    const std::string line = std::string("FirebaseTag : Key : ShowInternetDialogue : Value : ") +
                             (server ? "True" : "False");
    EXPECT_THAT(next.Logs(), testing::Contains(line));
    EXPECT_EQ(next.facade->Get("ShowInternetDialogue").source, device::FirebaseValueSource::Default);
  }
}

// The remote "ShowVerbose" sets every service's logging and, from then on,
// the tagged log's gate.
TEST(RemoteValues, ShowVerboseSwitchesEveryServiceAndTheLog) {
  for (const bool verbose : {true, false}) {
    SCOPED_TRACE(verbose);
    RemotePhone phone;
    phone.Firebase().SetServerValue("ShowVerbose", verbose ? "true" : "false");
    phone.Start();
    const std::string v = verbose ? "true" : "false";
    // These are exact lists in call order, so a service that is added, dropped or moved shows up
    // here. With verbose off, the settings are still sent, as false, and Firebase is set to its
    // "Error" level.
    EXPECT_THAT(phone.Verbose(),
                ElementsAre("MAX verbose=" + v, "GameAnalytics info_log_build=" + v,
                            "GameAnalytics info_log_editor=" + v, "GameAnalytics verbose_log_build=" + v,
                            std::string("Firebase log_level=") + (verbose ? "\"Verbose\"" : "\"Error\"")));
    // Adjust's level is a field on its settings component and leaves no `verbose` event, so it is
    // read directly.
    EXPECT_EQ(phone.adjust->logLevel, verbose ? device::AdjustLogLevel::Verbose : device::AdjustLogLevel::Suppress);
    EXPECT_EQ(phone.world.LogEnabled(), verbose);
    const std::vector<std::string> logs = phone.Logs();
    ASSERT_FALSE(logs.empty());
    // The last line shows where the gate changed hands. With the switch on, the values line ends
    // the log; with it off, that line is already held back and "Remote data loaded" stays the
    // last. Comparing rfind's result with 0 checks only the start of the line.
    EXPECT_EQ(logs.back().rfind(verbose ? "FirebaseTag : Reviewbool : False : ShowVerbose : True"
                                        : "FirebaseTag : Remote data loaded and ready in",
                                0),
              0u)
        << logs.back();

    // Drops the start-up's lines, so the checks below see only the two written next, one by each
    // route: the tagged log and the engine's own log.
    phone.trace.Clear();
    Print::Message({"SDK Initialization", "later"});
    phone.world.Log("a game line");
    if (verbose)
      EXPECT_THAT(phone.Logs(), ElementsAre("SDK Initialization : later", "a game line"));
    else
      EXPECT_THAT(phone.Logs(), IsEmpty()) << "the engine's log and the tagged log are off for the run";
  }
}

// Out of testing mode the log is closed until the values say otherwise.
TEST(RemoteValues, OutOfTestingModeOnlyTheValuesLineIsWrittenWhenShowVerboseIsOn) {
  RemotePhone phone(false);
  phone.Firebase().SetServerValue("ShowVerbose", "true");
  phone.Start();
  // The default lines, the fetch line and even "Remote data loaded" are missing, since all of them
  // are written before the remote switch takes over from testing mode. The values line comes after
  // that, so it is the first and only one, and the fields the server didn't set appear with their
  // defaults, such as 20 for "AdTime".
  EXPECT_THAT(phone.Logs(), ElementsAre("FirebaseTag : Reviewbool : False : ShowVerbose : True : StartAdTime : -1 : "
                                        "AdTime : 20 : DirectInGame : False : AdsLoadingStrategy : 0 : "
                                        "AdmobInterOnStart : False : RewardedInterTimer : -1 : ShowInternetDialogue "
                                        ": False : VideoDialogue : False : LimitedAd : False"));
}

}  // namespace
