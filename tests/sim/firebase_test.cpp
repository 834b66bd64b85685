// The simulated Firebase: the dependency check, Analytics collection and
// consent, Remote Config defaults, fetch outcomes, activation and the typed
// readers, with every continuation at its game time on the main thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/firebase_trace.h"
#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace sim {
namespace {

using ::testing::ElementsAre;
using device::FirebaseConfigValue;
using device::FirebaseDependencyStatus;
using device::FirebaseFetchFailureReason;
using device::FirebaseFetchStatus;
using device::FirebaseValueSource;
using engine::test::TraceKeeper;
using Json = nlohmann::ordered_json;
namespace fb = device::trace::firebase;

// Scripts the simulated Firebase through Firebase() and uses it as an app would through App(), the
// interface found in the world's services. Continuations run while frames are stepped, so a test
// runs frames before it looks at an answer. Remote Config values pass through three stages: the
// server holds them, a successful fetch brings them over, and an activation makes them readable,
// with the registered defaults standing in until then. The last tests need no world and check how
// typed values and text convert into each other.
constexpr double kFps = 60;

class SimFirebaseTest : public ::testing::Test {
 protected:
  SimFirebaseTest() { world_.SetTraceSink(&trace_); }
  // Members are destroyed in reverse order: phone_, then trace_, then world_. The sink is unhooked
  // first so that the world doesn't outlive the recorder it points to.
  ~SimFirebaseTest() override { world_.SetTraceSink(nullptr); }

  void Frames(int n) { engine::test::RunFrames(world_, n, kFps); }
  // The 0.5 rounds to the nearest frame, so 0.45 seconds gives 27 frames even if the product falls
  // just below 27.
  void RunFor(double seconds) { Frames(static_cast<int>(seconds * kFps + 0.5)); }
  SimFirebase& Firebase() { return phone_.Firebase(); }
  device::FirebaseApp& App() { return *world_.GetServices().Get<device::FirebaseApp>(); }

  // The Firebase events of the trace as "type" lines.
  std::vector<std::string> Types() const {
    std::vector<std::string> out;
    for (const Json& e : trace_.Events()) {
      const std::string type = e["type"];
      if (type.starts_with("firebase_")) out.push_back(type);
    }
    return out;
  }

  // Registers the defaults and waits for them to be in.
  void Defaults(const std::vector<std::pair<std::string, device::FirebaseDefault>>& defaults) {
    bool set = false;
    App().SetDefaults(defaults, [&] { set = true; });
    // One frame is enough, because the defaults are confirmed on the frame after the call. The
    // ASSERT below leaves this helper only, not the test that called it.
    Frames(1);
    ASSERT_TRUE(set);
  }
  // Fetches, waits for the answer, and activates when it succeeded.
  device::FirebaseFetchInfo FetchAndActivate() {
    bool fetched = false;
    App().Fetch(0, [&] { fetched = true; });
    // One second must cover the fetch delay in force; a scenario with a longer delay would fail
    // the check below.
    RunFor(1);
    EXPECT_TRUE(fetched);
    const device::FirebaseFetchInfo info = App().LastFetchInfo();
    // After a failed fetch nothing is activated, so the values active before stay. The extra frame
    // lets the activation take effect before the caller reads anything.
    if (info.status == FirebaseFetchStatus::Success) {
      App().Activate(nullptr);
      Frames(1);
    }
    return info;
  }

  engine::World world_;
  TraceKeeper trace_;
  SimPlatform phone_{world_};
};

// ---------------------------------------------------------------- dependency check

struct CheckCase {
  FirebaseDependencyStatus status;
  // Serves twice: as the status text expected in the trace and as the suffix of the test's name.
  const char* name;
};

class SimFirebaseCheck : public SimFirebaseTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SimFirebaseCheck, AnswersTheSetStatusAtItsGameTimeOnTheMainThread) {
  Firebase().SetDependencyAnswer(GetParam().status, 0.5);
  std::optional<FirebaseDependencyStatus> got;
  std::thread::id on;
  double at = -1;
  App().CheckAndFixDependencies([&](FirebaseDependencyStatus s) {
    got = s;
    on = std::this_thread::get_id();
    at = world_.Time();
  });
  EXPECT_FALSE(got) << "answered inside the call";
  // These 27 frames must pass in silence; six more reach 0.55 seconds and so go past the answer
  // due at 0.5, on frame 30.
  RunFor(0.45);
  EXPECT_FALSE(got) << "answered early";
  RunFor(0.1);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, GetParam().status);
  EXPECT_EQ(on, std::this_thread::get_id());
  // Answers come at frame times, so the clock may be up to one frame away from 0.5, and the 1e-9
  // takes up rounding.
  EXPECT_NEAR(at, 0.5, 1.0 / kFps + 1e-9);
  ASSERT_EQ(trace_.OfType(fb::kChecked).size(), 1u);
  EXPECT_EQ(trace_.OfType(fb::kChecked)[0]["status"], GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, SimFirebaseCheck,
    ::testing::Values(CheckCase{FirebaseDependencyStatus::Available, "Available"},
                      CheckCase{FirebaseDependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
                      CheckCase{FirebaseDependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
                      CheckCase{FirebaseDependencyStatus::UnavailableMissing, "UnavailableMissing"},
                      CheckCase{FirebaseDependencyStatus::UnavailablePermission, "UnavailablePermission"},
                      CheckCase{FirebaseDependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
                      CheckCase{FirebaseDependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
                      CheckCase{FirebaseDependencyStatus::UnavailableBadCertificate, "UnavailableBadCertificate"},
                      CheckCase{FirebaseDependencyStatus::UnavailableOther, "UnavailableOther"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimFirebaseTest, ACheckSetNeverToAnswerNeverAnswers) {
  Firebase().SetDependencyNever();
  bool answered = false;
  App().CheckAndFixDependencies([&](FirebaseDependencyStatus) { answered = true; });
  RunFor(30);
  EXPECT_FALSE(answered);
  // The call is traced but no answer event follows. A check that never answers isn't kept in the
  // queue either, so the count below is 0 even while the caller waits.
  EXPECT_THAT(Types(), ElementsAre(fb::kCheck));
  EXPECT_EQ(Firebase().QueuedAnswers(), 0u);
}

// A continuation that starts the next step gets that step's answer in a
// later frame, never re-entered in its own.
TEST_F(SimFirebaseTest, AContinuationScheduledByAContinuationWaitsForTheNextFrame) {
  std::vector<std::string> order;
  App().CheckAndFixDependencies([&](FirebaseDependencyStatus) {
    order.push_back("checked " + std::to_string(world_.FrameCount()));
    App().SetDefaults({{"AdTime", 20.0}}, [&] { order.push_back("defaults " + std::to_string(world_.FrameCount())); });
    // Pushed once SetDefaults has returned. If its continuation ran inside the call, the
    // "defaults" entry would come before this one.
    order.push_back("asked");
  });
  RunFor(1);
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[1], "asked");
  // The offsets skip the word and its space, 8 characters for "checked " and 9 for "defaults ",
  // and leave the frame number.
  const int checked = std::stoi(order[0].substr(8)), defaults = std::stoi(order[2].substr(9));
  EXPECT_EQ(defaults, checked + 1);
}

// ---------------------------------------------------------------- analytics

TEST_F(SimFirebaseTest, CollectionAndConsentAreKeptAndTracedInTheOrderGiven) {
  using device::FirebaseConsentStatus;
  using device::FirebaseConsentType;
  App().SetAnalyticsCollectionEnabled(true);
  App().SetConsent({{FirebaseConsentType::AnalyticsStorage, FirebaseConsentStatus::Granted},
                    {FirebaseConsentType::AdStorage, FirebaseConsentStatus::Denied},
                    {FirebaseConsentType::AdUserData, FirebaseConsentStatus::Denied},
                    {FirebaseConsentType::AdPersonalization, FirebaseConsentStatus::Granted}});
  // A later call changes the types it names and keeps the rest: AdStorage turns from denied to
  // granted in its old place at index 1, the list stays at four entries, and AdUserData is still
  // denied.
  App().SetConsent({{FirebaseConsentType::AdStorage, FirebaseConsentStatus::Granted}});
  EXPECT_TRUE(Firebase().CollectionEnabled());
  ASSERT_EQ(Firebase().Consent().size(), 4u);
  EXPECT_EQ(Firebase().Consent()[1].second, FirebaseConsentStatus::Granted);
  EXPECT_EQ(Firebase().Consent()[2].second, FirebaseConsentStatus::Denied);
  ASSERT_EQ(trace_.OfType(fb::kConsent).size(), 2u);
  std::vector<std::string> fields;
  const Json first = trace_.OfType(fb::kConsent)[0];
  // Json is ordered_json, which keeps fields in the order they were written, so this comparison
  // covers the order as well. The test on "a" picks the consent fields out of the event.
  for (const auto& [name, value] : first.items())
    if (name.starts_with("a")) fields.push_back(name + "=" + value.get<std::string>());
  EXPECT_THAT(fields, ElementsAre("analytics_storage=granted", "ad_storage=denied", "ad_user_data=denied",
                                  "ad_personalization=granted"));
  ASSERT_EQ(trace_.OfType(fb::kCollection).size(), 1u);
  EXPECT_EQ(trace_.OfType(fb::kCollection)[0]["enabled"], true);
  App().SetAnalyticsCollectionEnabled(false);
  EXPECT_FALSE(Firebase().CollectionEnabled());
}

// ---------------------------------------------------------------- fetch outcomes

struct FetchCase {
  const char* name;
  FirebaseFetchStatus status;
  FirebaseFetchFailureReason reason;
  bool values_arrive;
};

class SimFirebaseFetch : public SimFirebaseTest, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(SimFirebaseFetch, LeavesItsStatusAndOnlyASuccessBringsTheServerValues) {
  const FetchCase& c = GetParam();
  // The default 20 and the server's 35 differ, so the value read later tells which side it came
  // from.
  Defaults({{"AdTime", 20.0}});
  Firebase().SetServerValue("AdTime", "35");
  Firebase().SetFetchOutcome({.status = c.status, .reason = c.reason, .after = 0.5});
  double answered_at = -1;
  App().Fetch(0, [&] { answered_at = world_.Time(); });
  RunFor(1);
  // Defaults has already used a frame, so the fetch starts one frame late and its answer can fall
  // a frame past 0.5. The tolerance allows just that.
  EXPECT_NEAR(answered_at, 0.5, 1.0 / kFps + 1e-9);
  const device::FirebaseFetchInfo info = App().LastFetchInfo();
  EXPECT_EQ(info.status, c.status);
  // The reason is compared for failures alone; the success and pending rows carry Invalid just to
  // fill the field.
  if (c.status == FirebaseFetchStatus::Failure) {
    EXPECT_EQ(info.reason, c.reason);
  }
  if (c.reason == FirebaseFetchFailureReason::Throttled && c.status == FirebaseFetchStatus::Failure) {
    // The throttle time runs from the moment of the answer, not from the call.
    EXPECT_DOUBLE_EQ(info.throttled_end_time, answered_at + SimFirebase::kThrottleSeconds);
  }
  // Nothing is active before an activation, whatever the fetch brought.
  EXPECT_EQ(App().GetValue("AdTime").DoubleValue(), 20.0);
  bool changed = false;
  // Activating after a failed or pending fetch still gets an answer: it reports false and leaves
  // the default in place.
  App().Activate([&](bool c2) { changed = c2; });
  Frames(1);
  EXPECT_EQ(changed, c.values_arrive);
  const FirebaseConfigValue value = App().GetValue("AdTime");
  EXPECT_EQ(value.DoubleValue(), c.values_arrive ? 35.0 : 20.0);
  EXPECT_EQ(value.source, c.values_arrive ? FirebaseValueSource::Remote : FirebaseValueSource::Default);
  const Json fetched = trace_.OfType(fb::kFetched).at(0);
  EXPECT_EQ(fetched["status"], device::FirebaseFetchStatusName(c.status));
  EXPECT_EQ(fetched.contains("throttled_until"), c.reason == FirebaseFetchFailureReason::Throttled);
}

// A pending fetch does call back, but like a failure it brings no values. A fetch that never calls
// back is a separate setting, tested below.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SimFirebaseFetch,
    ::testing::Values(
        FetchCase{"success", FirebaseFetchStatus::Success, FirebaseFetchFailureReason::Invalid, true},
        FetchCase{"failure", FirebaseFetchStatus::Failure, FirebaseFetchFailureReason::Error, false},
        FetchCase{"throttled", FirebaseFetchStatus::Failure, FirebaseFetchFailureReason::Throttled, false},
        FetchCase{"pending", FirebaseFetchStatus::Pending, FirebaseFetchFailureReason::Invalid, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimFirebaseTest, AFetchSetNeverToEndNeverCallsBack) {
  Firebase().SetFetchOutcome({.never = true});
  bool answered = false;
  App().Fetch(0, [&] { answered = true; });
  RunFor(30);
  EXPECT_FALSE(answered);
  // A fetch is counted when it is asked for, so the count is 1 though no answer came.
  EXPECT_EQ(Firebase().Fetches(), 1);
  EXPECT_THAT(Types(), ElementsAre(fb::kFetch));
}

// The fetch takes what the server holds when it answers; later changes on
// the server wait for the next fetch.
TEST_F(SimFirebaseTest, ServerChangesAfterAFetchWaitForTheNextFetch) {
  Defaults({{"Reviewbool", false}});
  Firebase().SetServerValue("Reviewbool", "true");
  FetchAndActivate();
  Firebase().SetServerValue("Reviewbool", "false");
  EXPECT_TRUE(App().GetValue("Reviewbool").BooleanValue());
  App().Activate(nullptr);
  Frames(1);
  EXPECT_TRUE(App().GetValue("Reviewbool").BooleanValue()) << "a second activation brought unfetched values";
  FetchAndActivate();
  EXPECT_FALSE(App().GetValue("Reviewbool").BooleanValue());
  // The default is false too, so the value alone would prove nothing; the Remote source shows that
  // this false came from the server.
  EXPECT_EQ(App().GetValue("Reviewbool").source, FirebaseValueSource::Remote);
}

TEST_F(SimFirebaseTest, AFetchWithoutANetworkFailsWithAnErrorAndBringsNothing) {
  Defaults({{"AdTime", 20.0}});
  Firebase().SetServerValue("AdTime", "30");
  world_.SetReachability(engine::NetworkReachability::NotReachable);
  // No failure was scripted here: the missing network alone makes the fetch fail, and the helper
  // then skips the activation.
  const device::FirebaseFetchInfo info = FetchAndActivate();
  EXPECT_EQ(info.status, FirebaseFetchStatus::Failure);
  EXPECT_EQ(info.reason, FirebaseFetchFailureReason::Error);
  EXPECT_EQ(App().GetValue("AdTime").DoubleValue(), 20.0);
  // Back on the network, the server answers again.
  world_.SetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  // The server value was set before the failure and not again, so a failed fetch doesn't use it
  // up.
  EXPECT_EQ(FetchAndActivate().status, FirebaseFetchStatus::Success);
  EXPECT_EQ(App().GetValue("AdTime").DoubleValue(), 30.0);
}

TEST_F(SimFirebaseTest, AKeyTheServerLacksGivesTheDefaultAndAKeyNobodyHasIsStaticAndEmpty) {
  Defaults({{"StartAdTime", -1.0}, {"AdsLoadingStrategy", int64_t{0}}, {"DirectInGame", false}});
  Firebase().SetServerValue("StartAdTime", "5");
  Firebase().SetServerValue("AdsLoadingStrategy", "3");
  // Removing the key before the fetch leaves the server without it, so the default 0 is read and
  // not 3.
  Firebase().RemoveServerValue("AdsLoadingStrategy");
  FetchAndActivate();
  EXPECT_EQ(App().GetValue("StartAdTime").DoubleValue(), 5.0);
  const FirebaseConfigValue strategy = App().GetValue("AdsLoadingStrategy");
  EXPECT_EQ(strategy.source, FirebaseValueSource::Default);
  EXPECT_EQ(strategy.raw, "0");
  EXPECT_EQ(App().GetValue("DirectInGame").raw, "false");
  // With neither a server value nor a default, the reader still gets a usable value: empty text
  // from the Static source, which reads as false and 0.
  const FirebaseConfigValue none = App().GetValue("NoSuchKey");
  EXPECT_EQ(none.source, FirebaseValueSource::Static);
  EXPECT_EQ(none.raw, "");
  EXPECT_FALSE(none.BooleanValue());
  EXPECT_EQ(none.LongValue(), 0);
}

TEST_F(SimFirebaseTest, ActivatingWithNothingNewReportsNoChange) {
  Defaults({{"AdTime", 20.0}});
  Firebase().SetServerValue("AdTime", "30");
  // Collects one answer for each activation: false with nothing fetched, true when 20 becomes 30,
  // and false when the same fetched values are activated again.
  std::vector<bool> changes;
  App().Activate([&](bool c) { changes.push_back(c); });  // nothing fetched yet
  Frames(1);
  // A fetch without a continuation still brings its values, as the next activation shows.
  App().Fetch(0, nullptr);
  RunFor(1);
  for (int i = 0; i < 2; ++i) {
    App().Activate([&](bool c) { changes.push_back(c); });
    Frames(1);
  }
  EXPECT_THAT(changes, ElementsAre(false, true, false));
}

TEST_F(SimFirebaseTest, TheCallsAndAnswersOfAStartUpAreTracedInOrder) {
  App().CheckAndFixDependencies([&](FirebaseDependencyStatus) {
    App().SetAnalyticsCollectionEnabled(true);
    App().SetDefaults({{"AdTime", 20.0}}, [&] {
      // Each step starts in the continuation of the one before, so it can't run until that one has
      // answered. Switching collection on has no answer, which is why it leaves a single event in
      // the list below.
      App().Fetch(0, [&] { App().Activate(nullptr); });
    });
  });
  RunFor(2);
  EXPECT_THAT(Types(), ElementsAre(fb::kCheck, fb::kChecked, fb::kCollection, fb::kDefaults, fb::kDefaultsSet,
                                   fb::kFetch, fb::kFetched, fb::kActivate, fb::kActivated));
  EXPECT_EQ(trace_.OfType(fb::kFetch)[0]["cache_expiration"], 0.0);
  EXPECT_EQ(trace_.OfType(fb::kDefaults)[0]["count"], 1);
}

TEST_F(SimFirebaseTest, AnswersStillQueuedWhenThePhoneGoesAreDropped) {
  auto world = std::make_unique<engine::World>();
  bool answered = false;
  {
    // The inner scope destroys the phone while the world lives on. No frame has run by then, so
    // the check is still waiting when its service goes, and stepping the world afterwards must not
    // call the continuation.
    SimPlatform phone(*world);
    phone.Firebase().CheckAndFixDependencies([&](FirebaseDependencyStatus) { answered = true; });
  }
  engine::test::RunFrames(*world, 30, kFps);
  EXPECT_FALSE(answered);
}

// ---------------------------------------------------------------- typed readers

struct ReadCase {
  const char* raw;
  bool as_bool;
  double as_double;
  int64_t as_long;
};

// GoogleTest finds this overload by the argument's type and prints a failing row as its text, not
// as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << "'" << c.raw << "'"; }

class FirebaseValueRead : public ::testing::TestWithParam<ReadCase> {};

// Server values are text; each reader converts it by its type's rules, and
// a text of the wrong type reads as that type's zero.
TEST_P(FirebaseValueRead, ConvertsTheTextByTheAskedType) {
  const FirebaseConfigValue value{GetParam().raw, FirebaseValueSource::Remote};
  EXPECT_EQ(value.BooleanValue(), GetParam().as_bool);
  EXPECT_DOUBLE_EQ(value.DoubleValue(), GetParam().as_double);
  EXPECT_EQ(value.LongValue(), GetParam().as_long);
  EXPECT_EQ(value.StringValue(), GetParam().raw);
}

// "1" reads as true but "2" as false, so a boolean is not a test for non-zero. A long takes whole
// integers alone: "1e3" is 1000 as a double and 0 as a long. Extra characters, as in " 1" or "5s",
// give 0 for both. One past INT64_MAX reads as 0 and is not capped, while the double still holds
// it.
INSTANTIATE_TEST_SUITE_P(
    Texts, FirebaseValueRead,
    ::testing::Values(ReadCase{"true", true, 0, 0}, ReadCase{"TRUE", true, 0, 0}, ReadCase{"yes", true, 0, 0},
                      ReadCase{"on", true, 0, 0}, ReadCase{"t", true, 0, 0}, ReadCase{"1", true, 1, 1},
                      ReadCase{"0", false, 0, 0}, ReadCase{"false", false, 0, 0}, ReadCase{"2", false, 2, 2},
                      ReadCase{"-1", false, -1, -1}, ReadCase{"20.5", false, 20.5, 0},
                      ReadCase{"-1.0", false, -1, 0}, ReadCase{"1e3", false, 1000, 0},
                      ReadCase{"abc", false, 0, 0}, ReadCase{"", false, 0, 0}, ReadCase{" 1", false, 0, 0},
                      ReadCase{"5s", false, 0, 0}, ReadCase{"9223372036854775807", false, 9223372036854775807.0,
                                                            INT64_MAX},
                      ReadCase{"9223372036854775808", false, 9223372036854775808.0, 0}));

struct DefaultCase {
  // The type held decides the text, so a row must pick it plainly: int64_t{-3} is stored as an
  // integer, -1.0 as a double.
  device::FirebaseDefault value;
  const char* text;
};

void PrintTo(const DefaultCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class FirebaseDefaultTextTest : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(FirebaseDefaultTextTest, StoresADefaultAsTheTextItReadsBackFrom) {
  EXPECT_EQ(device::FirebaseDefaultText(GetParam().value), GetParam().text);
}

// A whole double is written without a decimal point, so -1.0 becomes "-1". That text reads back as
// -1 both as a double and as a long, whereas "-1.0" would give 0 as a long.
INSTANTIATE_TEST_SUITE_P(Values, FirebaseDefaultTextTest,
                         ::testing::Values(DefaultCase{true, "true"}, DefaultCase{false, "false"},
                                           DefaultCase{-1.0, "-1"}, DefaultCase{20.0, "20"},
                                           DefaultCase{0.25, "0.25"}, DefaultCase{int64_t{-3}, "-3"},
                                           DefaultCase{std::string("x y"), "x y"}));

}  // namespace
}  // namespace sim
