// The simulated ad networks: start-up, load answers at their frame, shows
// and the person who closes them, paid events, banners, the faults a real
// network may show, and where (which thread) the answers come.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "support/recorder.h"

namespace sim {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using device::AdMobFormat;
using device::MaxAdFormat;
using engine::test::TraceKeeper;
using Json = nlohmann::ordered_json;

// The fixture's frames are 1/60 s long, so the times expected below are multiples of that: frame
// 18 is 0.300, frame 19 is 0.317, frame 30 is 0.500.
constexpr double kFps = 60;
constexpr const char* kUnit = "unit-1";

// Runs a simulated phone in a world and watches it in two ways: trace_ collects the events written
// to the world's trace sink, while journal_ holds what the app-side handlers heard. Tests ask for
// something, run frames, then compare either list with the expected order.
class AdNetworks : public ::testing::Test {
 protected:
  AdNetworks() { world_.SetTraceSink(&trace_); }
  // world_ is declared before trace_ and so outlives it. The sink is taken off here, before the
  // members go, so that nothing writes into a trace that is already destroyed.
  ~AdNetworks() override { world_.SetTraceSink(nullptr); }

  void Frames(int n) { engine::test::RunFrames(world_, n, kFps); }
  // Adding 0.5 before the cast rounds to the nearest frame. RunFor(4.95) is meant to be 297
  // frames, and a product that falls just short of 297 would otherwise lose one.
  void RunFor(double seconds) { Frames(static_cast<int>(seconds * kFps + 0.5)); }

  // The ad events of the trace as "type format @game_t" lines.
  std::vector<std::string> AdEvents() const {
    std::vector<std::string> out;
    for (const Json& e : trace_.Events()) {
      const std::string type = e["type"];
      // The trace carries other kinds of events too, such as errors; the prefix keeps those out of
      // the expected lists.
      if (!type.starts_with("ad_")) continue;
      std::string line = type;
      if (e.contains("format")) line += " " + e["format"].get<std::string>();
      char at[32];
      // Three decimals make the frame times comparable as text: 19/60 s is 0.31666..., which
      // prints as 0.317.
      std::snprintf(at, sizeof at, " @%.3f", e["game_t"].get<double>());
      out.push_back(line + at);
    }
    return out;
  }
  // The same without the times.
  std::vector<std::string> AdTypes(std::string_view network = {}) const {
    std::vector<std::string> out;
    for (const Json& e : trace_.Events()) {
      const std::string type = e["type"];
      if (!type.starts_with("ad_")) continue;
      // An empty network means no filter. With one given, an event that has no network field reads
      // as "" and is left out.
      if (!network.empty() && e.value("network", "") != network) continue;
      out.push_back(e.contains("format") ? type + " " + e["format"].get<std::string>() : type);
    }
    return out;
  }
  const Json& Last(std::string_view type) const {
    // Returned when no event matches; static, because the caller gets a reference. Indexing a
    // const null Json by key throws, so a missing event fails the test instead of passing
    // unnoticed.
    static const Json none;
    const auto& events = trace_.Events();
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if ((*it)["type"] == type) return *it;
    return none;
  }

  // A loaded AdMob advert of the format, with every event journalled.
  std::shared_ptr<device::AdMobFullScreenAd> LoadAdMob(AdMobFormat format) {
    std::shared_ptr<device::AdMobFullScreenAd> held;
    phone_.AdMob().Load(format, kUnit, [&](std::shared_ptr<device::AdMobFullScreenAd> ad, auto) { held = ad; });
    // 18 frames, just enough for the default fill, which answers after 0.3 s. A test that queues a
    // slower load for the format cannot use this helper.
    RunFor(0.3);
    // An EXPECT and not an ASSERT, since an ASSERT cannot leave a function that returns a value.
    // On a failure the caller gets null.
    EXPECT_TRUE(held) << "no advert after 0.3 s";
    if (held) held->SetEvents(Journalling());
    return held;
  }
  // The handlers write through this fixture, so an advert that still has events to send must not
  // outlive it. The paid line carries the value in micros, for example "paid 1000".
  device::AdMobFullScreenAd::Events Journalling() {
    return {.closed = [this] { Note("closed"); },
            .failed_to_show = [this](const device::AdMobAdError& e) { Note("failed " + std::to_string(e.code)); },
            .opened = [this] { Note("opened"); },
            .paid = [this](const device::AdMobAdValue& v) { Note("paid " + std::to_string(v.value_micros)); }};
  }
  // Unlike the AdMob lines, errors are journalled by the name of their code and a payment by
  // format and network name, as in "paid REWARDED AppLovin". Clicks are left without a handler.
  device::MaxAdEvents MaxJournalling() {
    return {.loaded = [this](const std::string& unit, const device::MaxAdInfo&) { Note("loaded " + unit); },
            .load_failed = [this](const std::string&, const device::MaxErrorInfo& e) {
              Note("load_failed " + std::string(device::MaxErrorCodeName(e.code)));
            },
            .display_failed = [this](const std::string&, const device::MaxErrorInfo& e, const device::MaxAdInfo&) {
              Note("display_failed " + std::string(device::MaxErrorCodeName(e.code)));
            },
            .displayed = [this](const std::string&, const device::MaxAdInfo&) { Note("displayed"); },
            .clicked = {},
            .hidden = [this](const std::string&, const device::MaxAdInfo&) { Note("hidden"); },
            .received_reward = [this](const std::string&, const device::MaxReward&, const device::MaxAdInfo&) {
              Note("reward");
            },
            .revenue_paid = [this](const std::string&, const device::MaxAdInfo& info) {
              Note("paid " + info.ad_format + " " + info.network_name);
            }};
  }
  // Handlers run on the network's thread here: the journal is only read
  // on the main thread after the frame that ran them.
  void Note(std::string what) {
    // Each note adds one entry to both lists, but the tests trim them separately: AdHabit erases
    // from journal_ and AdMobThread clears threads_. Do not rely on equal lengths or matching
    // positions.
    journal_.push_back(std::move(what));
    threads_.push_back(std::this_thread::get_id());
  }
  // False for an empty list, as NoneOnMain is, so a test in which no handler ran satisfies
  // neither. A mix of threads also gives false from both.
  bool AllOnMain() const {
    for (auto id : threads_)
      if (id != main_) return false;
    return !threads_.empty();
  }
  bool NoneOnMain() const {
    for (auto id : threads_)
      if (id == main_) return false;
    return !threads_.empty();
  }

  engine::World world_;
  TraceKeeper trace_;
  // Built on world_, so it has to be declared after it; members are destroyed in reverse order,
  // which takes the phone down before its world.
  SimPlatform phone_{world_};
  std::vector<std::string> journal_;
  std::vector<std::thread::id> threads_;
  // Taken while the fixture is constructed, on the thread that later runs the test body and its
  // frames.
  const std::thread::id main_ = std::this_thread::get_id();
};

// ---------------------------------------------------------------- start-up

TEST_F(AdNetworks, StartsAfterHalfASecondByDefaultOnTheNetworksThread) {
  phone_.AdMob().Initialize([this] { Note("admob started"); });
  phone_.Max().AddSdkInitializedHandler([this](const device::MaxSdkConfiguration& c) {
    Note(c.is_successfully_initialized ? "max started" : "max failed");
  });
  // The handler is in place before the start is asked for, so the answer half a second later has
  // someone to hear it.
  phone_.Max().InitializeSdk();
  Frames(29);  // 29/60 s: not yet
  EXPECT_TRUE(journal_.empty());
  EXPECT_FALSE(phone_.AdMob().Started());
  Frames(1);
  EXPECT_THAT(journal_, ElementsAre("admob started", "max started"));
  EXPECT_TRUE(NoneOnMain());
  EXPECT_TRUE(phone_.AdMob().Started() && phone_.Max().Started());
  // The requests are traced at the moment of the call, before the first frame, and the answers in
  // frame 30: 30/60 = 0.500. Both networks take the same half second.
  EXPECT_THAT(AdEvents(), ElementsAre("ad_start @0.000", "ad_start @0.000", "ad_started @0.500", "ad_started @0.500"));
  EXPECT_EQ(Last("ad_started")["thread"], "worker");
  // Two more seconds, to show that a start which has been answered does not answer again.
  Frames(120);
  EXPECT_EQ(journal_.size(), 2u) << "started twice";
}

// One start behaviour, given to both networks, with what each must then do. The frame count is the
// delay times 60, so 2.0 s is 120. A delay of 0 still takes 1 frame, since the answer comes with a
// frame and not inside the call.
struct StartCase {
  const char* name;
  AdStartBehaviour behaviour;
  const char* thrown;  // empty: no throw
  int started_after_frames;  // -1: never
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, which
// would otherwise appear as raw bytes in a failure message.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class AdStart : public AdNetworks, public ::testing::WithParamInterface<StartCase> {};

TEST_P(AdStart, AdMobAndMaxAlike) {
  const StartCase& c = GetParam();
  phone_.AdMob().SetStartBehaviour(c.behaviour);
  phone_.Max().SetStartBehaviour(c.behaviour);
  phone_.Max().AddSdkInitializedHandler([this](const device::MaxSdkConfiguration&) { Note("max"); });
  // These stay empty when nothing is thrown, so the comparison with an empty c.thrown also checks
  // that a start did not throw.
  std::string admob_thrown, max_thrown;
  try {
    phone_.AdMob().Initialize([this] { Note("admob"); });
  } catch (const std::runtime_error& e) {
    admob_thrown = e.what();
  }
  try {
    phone_.Max().InitializeSdk();
  } catch (const std::runtime_error& e) {
    max_thrown = e.what();
  }
  EXPECT_EQ(admob_thrown, c.thrown);
  EXPECT_EQ(max_thrown, c.thrown);
  // Covers both the throwing and the silent start. Ten minutes of frames bring no handler call and
  // no "ad_started" event, and Pending() at 0 shows that AdMob has no answer still waiting.
  if (c.started_after_frames < 0) {
    RunFor(600);
    EXPECT_TRUE(journal_.empty());
    EXPECT_TRUE(trace_.OfType("ad_started").empty());
    EXPECT_EQ(phone_.AdMob().Pending(), 0u);
    return;
  }
  // Stops one frame short, so that both an early and a late answer are caught. For at_once this is
  // 0 frames, and the check below shows that the call itself did not answer.
  Frames(c.started_after_frames - 1);
  EXPECT_TRUE(journal_.empty());
  Frames(1);
  EXPECT_THAT(journal_, ElementsAre("admob", "max"));
}

INSTANTIATE_TEST_SUITE_P(Behaviours, AdStart,
                         ::testing::Values(StartCase{"after_2s", AdStartBehaviour::After(2.0), "", 120},
                                           StartCase{"at_once", AdStartBehaviour::After(0), "", 1},
                                           StartCase{"throws", AdStartBehaviour::Throws("no play services"),
                                                     "no play services", -1},
                                           StartCase{"never", AdStartBehaviour::Never(), "", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- loads

struct DueCase {
  double latency;
  int64_t frame;  // the first frame whose game time is at or past 0.05 + latency
};

class AdDue : public AdNetworks, public ::testing::WithParamInterface<DueCase> {};

TEST_P(AdDue, AnAnswerComesInTheFrameWhoseGameTimeFirstReachesIt) {
  phone_.AdMob().QueueLoad("interstitial", AdLoadOutcome::Fill(GetParam().latency));
  Frames(3);  // the load is made at game time 0.05
  int answers = 0;
  // Counts adverts, not calls: a call without an advert adds 0. The result is therefore 1 only if
  // one fill arrived.
  phone_.AdMob().Load(AdMobFormat::Interstitial, kUnit, [&](auto ad, auto) { answers += ad != nullptr; });
  RunFor(1);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(Last("ad_loaded")["frame"], GetParam().frame);
}

// The load is made in frame 3. A latency of 0.25 is due at 0.30, exactly frame 18. With 0.26 it is
// due at 0.31, or 18.6 frames, so it waits for frame 19. With 0 it is due at once, but frame 3 has
// already run, so frame 4 brings it.
INSTANTIATE_TEST_SUITE_P(Latencies, AdDue,
                         ::testing::Values(DueCase{0.25, 18}, DueCase{0.26, 19}, DueCase{0, 4}));

TEST_F(AdNetworks, QueuedOutcomesAreTakenInOrderThenTheDefaultFillAfterPointThree) {
  SimAdMob& admob = phone_.AdMob();
  // Outcomes go to loads in the order of asking: the first load gets the error at 1.0 s, the
  // second the fill at 0.1 s, and the third finds the queue empty and gets the default at 0.3 s.
  // Sorted by time, the answers are those of loads two, three and one.
  admob.QueueLoad("rewarded", AdLoadOutcome::NoFill(1.0, 2, "Network error.", "resp"));
  admob.QueueLoad("rewarded", AdLoadOutcome::Fill(0.1));
  std::vector<std::string> answers;
  auto record = [&](std::shared_ptr<device::AdMobFullScreenAd> ad, std::optional<device::AdMobLoadError> error) {
    if (ad) answers.push_back("ad " + std::string(device::AdMobFormatName(ad->Format())));
    if (error) answers.push_back("error " + std::to_string(error->code) + " " + error->message + " " + error->response_info);
  };
  admob.Load(AdMobFormat::Rewarded, kUnit, record);
  admob.Load(AdMobFormat::Rewarded, kUnit, record);
  admob.Load(AdMobFormat::Rewarded, kUnit, record);
  // 60 frames end at game time 1.000, which is just when the slowest answer is due.
  RunFor(1.0);
  // The quicker answers come first, whatever order they were asked in.
  EXPECT_THAT(answers, ElementsAre("ad rewarded", "ad rewarded", "error 2 Network error. resp"));
  EXPECT_THAT(AdEvents(), ElementsAre("ad_load rewarded @0.000", "ad_load rewarded @0.000", "ad_load rewarded @0.000",
                                      "ad_loaded rewarded @0.100", "ad_loaded rewarded @0.300",
                                      "ad_load_failed rewarded @1.000"));
  EXPECT_EQ(Last("ad_load_failed")["code"], 2);
  EXPECT_EQ(Last("ad_load_failed")["message"], "Network error.");
}

// One queued outcome and how each network words it. AdMob passes on the code and message as they
// are; MAX turns the code into a name, so 3 reads NoFill and -1009 reads NoNetwork.
struct LoadCase {
  const char* name;
  AdLoadOutcome outcome;
  const char* admob_answer;  // what the load callback heard; empty: nothing
  const char* max_answer;
  const char* traced;        // the answer's event; empty: none
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class AdLoad : public AdNetworks, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(AdLoad, AnswersAsQueued) {
  const LoadCase& c = GetParam();
  phone_.AdMob().QueueLoad("interstitial", c.outcome);
  phone_.Max().QueueLoad("interstitial", c.outcome);
  std::string admob_answer;
  phone_.AdMob().Load(AdMobFormat::Interstitial, kUnit, [&](auto ad, std::optional<device::AdMobLoadError> error) {
    // "neither" marks a call that brought nothing, which differs from the string staying empty
    // because no call came. The silent case expects the second.
    admob_answer = ad ? "ad" : error ? "error " + std::to_string(error->code) + " " + error->message : "neither";
  });
  phone_.Max().Subscribe(MaxAdFormat::Interstitial, MaxJournalling());
  phone_.Max().LoadInterstitial(kUnit);
  RunFor(60);
  EXPECT_EQ(admob_answer, c.admob_answer);
  // AdMob's answer goes to its own string, so the first journal line can only be MAX's.
  EXPECT_EQ(journal_.empty() ? "" : journal_[0], c.max_answer);
  EXPECT_EQ(phone_.Max().IsInterstitialReady(kUnit), std::string(c.max_answer) == "loaded unit-1");
  std::vector<std::string> answered;
  // Leaves out the two requests, one per network. What remains is one answer from each, which is
  // why the expected event is listed twice.
  for (const std::string& e : AdTypes())
    if (e != "ad_load interstitial") answered.push_back(e);
  if (std::string_view(c.traced).empty())
    EXPECT_TRUE(answered.empty()) << answered[0];
  else
    EXPECT_THAT(answered, ElementsAre(c.traced, c.traced));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, AdLoad,
    ::testing::Values(LoadCase{"fill", AdLoadOutcome::Fill(), "ad", "loaded unit-1", "ad_loaded interstitial"},
                      LoadCase{"no_fill_default", AdLoadOutcome::NoFill(0.5), "error 3 No fill.",
                               "load_failed NoFill", "ad_load_failed interstitial"},
                      LoadCase{"no_fill_code", AdLoadOutcome::NoFill(0.5, -1009, "offline"), "error -1009 offline",
                               "load_failed NoNetwork", "ad_load_failed interstitial"},
                      LoadCase{"silent", AdLoadOutcome::Silent(), "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdNetworks, AdMobMayAnswerWithNeitherAnAdvertNorAnError) {
  phone_.AdMob().QueueLoad("app_open", AdLoadOutcome::Neither(0.2));
  int calls = 0;
  bool neither = false;
  phone_.AdMob().Load(AdMobFormat::AppOpen, kUnit, [&](auto ad, auto error) {
    ++calls;
    neither = !ad && !error;
  });
  RunFor(1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(neither);
  // An answer with neither part is traced as a failed load, and this field tells it apart from one
  // that has an error.
  EXPECT_EQ(Last("ad_load_failed")["neither"], true);
}

TEST_F(AdNetworks, FillOffAnswersNoFillUntilSwitchedOnAndQueuedOutcomesStillWin) {
  phone_.AdMob().SetFill(false);
  // Queued for the banner format only. The interstitial below finds nothing queued, so it meets
  // the switched-off fill and gets no advert.
  phone_.AdMob().QueueLoad("banner", AdLoadOutcome::Fill(0.1));
  std::vector<std::string> answers;
  auto record = [&](auto ad, auto) { answers.push_back(ad ? "ad" : "none"); };
  auto view = phone_.AdMob().CreateBannerView(kUnit, device::AdMobAdSize::Banner(), device::AdMobAdPosition::Bottom);
  view->SetEvents({.loaded = [&] { answers.push_back("banner"); }, .load_failed = [&](auto&) { answers.push_back("banner failed"); },
                   .paid = {}});
  view->LoadAd();
  phone_.AdMob().Load(AdMobFormat::Interstitial, kUnit, record);
  // A full second lets both answers arrive before fill is switched on again, so the last load is
  // the only one that the change can affect.
  RunFor(1);
  phone_.AdMob().SetFill(true);
  phone_.AdMob().Load(AdMobFormat::Interstitial, kUnit, record);
  RunFor(1);
  EXPECT_THAT(answers, ElementsAre("banner", "none", "ad"));
}

// ---------------------------------------------------------------- shows and the person

TEST_F(AdNetworks, AnInterstitialIsClosedAfterTwoSecondsAndPaysOnceAtItsOpening) {
  auto ad = LoadAdMob(AdMobFormat::Interstitial);
  ASSERT_TRUE(ad->CanShowAd());
  // Asked in frame 18, at 0.300. The advert opens and pays in frame 19, at 0.317, and the person
  // closes it 2 s later, at 2.317.
  ad->Show();
  // The advert is used up by the call itself, one frame before it appears on the screen.
  EXPECT_FALSE(ad->CanShowAd());
  Frames(1);
  const auto on_screen = phone_.AdUser().OnScreen();
  ASSERT_TRUE(on_screen);
  EXPECT_EQ(on_screen->network, "admob");
  EXPECT_EQ(on_screen->format, "interstitial");
  EXPECT_FALSE(on_screen->rewarded);
  RunFor(3);
  EXPECT_FALSE(phone_.AdUser().OnScreen());
  EXPECT_THAT(journal_, ElementsAre("opened", "paid 1000", "closed"));
  EXPECT_THAT(AdEvents(), ElementsAre("ad_load interstitial @0.000", "ad_loaded interstitial @0.300",
                                      "ad_show interstitial @0.300", "ad_shown interstitial @0.317",
                                      "ad_paid interstitial @0.317", "ad_closed interstitial @2.317"));
  const Json& paid = Last("ad_paid");
  EXPECT_EQ(paid["value"], 1000);
  EXPECT_EQ(paid["currency"], "USD");
  EXPECT_EQ(paid["precision"], 3);
}

TEST_F(AdNetworks, ARewardedAdvertIsWatchedToItsRewardAtFiveAndClosedAtSix) {
  auto ad = LoadAdMob(AdMobFormat::Rewarded);
  // Set after the advert has loaded and still used, so the payment is not fixed at load time. It
  // has to be set before the show, since the advert pays when it opens.
  phone_.AdMob().SetPaid("rewarded", {25000, "EUR", 1});
  ad->Show([this](const device::AdMobReward& r) { Note("reward " + r.type + " " + std::to_string(static_cast<int>(r.amount))); });
  // 297 frames, of which the first opens the advert: it has been up for 296/60 = 4.93 s, just
  // short of the reward at 5. The 2 s that follow pass both the reward and the closing at 6.
  RunFor(4.95);
  EXPECT_FALSE(phone_.AdUser().OnScreen()->reward_earned);
  RunFor(2);
  EXPECT_THAT(journal_, ElementsAre("opened", "paid 25000", "reward Reward 1", "closed"));
  // Measured from the opening, not from the call to Show. The tolerance is there because game
  // times are floating-point numbers.
  EXPECT_NEAR(Last("ad_reward")["game_t"].get<double>() - Last("ad_shown")["game_t"].get<double>(), 5, 1e-6);
  EXPECT_NEAR(Last("ad_closed")["game_t"].get<double>() - Last("ad_shown")["game_t"].get<double>(), 6, 1e-6);
  EXPECT_EQ(Last("ad_paid")["currency"], "EUR");
}

// A person's habit with a rewarded MAX advert, the lines the app must hear after the load, and the
// seconds from opening to closing.
struct HabitCase {
  const char* name;
  AdUserBehaviour habit;
  std::vector<std::string> journal;
  double closed_after;  // -1: still on screen after a minute
};
void PrintTo(const HabitCase& c, std::ostream* os) { *os << c.name; }

class AdHabit : public AdNetworks, public ::testing::WithParamInterface<HabitCase> {};

TEST_P(AdHabit, OfARewardedAdvertOnMax) {
  const HabitCase& c = GetParam();
  // Set for this network and format. The two calls below give other pairs a close after 0.5 s; if
  // one of those applied here, the advert would close long before any time in the table.
  phone_.AdUser().SetBehaviour(c.habit, "max", "rewarded");
  // Another network's or format's habit does not apply.
  phone_.AdUser().SetBehaviour(AdUserBehaviour::CloseAfter(0.5), "admob", "rewarded");
  phone_.AdUser().SetBehaviour(AdUserBehaviour::CloseAfter(0.5), "max", "interstitial");
  phone_.Max().Subscribe(MaxAdFormat::Rewarded, MaxJournalling());
  phone_.Max().LoadRewardedAd(kUnit);
  // Past the default fill at 0.3 s, so the advert is ready to show.
  RunFor(0.5);
  ASSERT_TRUE(phone_.Max().IsRewardedAdReady(kUnit));
  phone_.Max().ShowRewardedAd(kUnit);
  EXPECT_FALSE(phone_.Max().IsRewardedAdReady(kUnit)) << "the shown advert is used up";
  RunFor(60);
  journal_.erase(journal_.begin());  // loaded
  EXPECT_THAT(journal_, ElementsAreArray(c.journal));
  // A negative time stands for an advert that a minute of frames does not close, so there is no
  // "ad_closed" event to measure.
  if (c.closed_after < 0) {
    EXPECT_TRUE(phone_.AdUser().OnScreen());
  } else {
    EXPECT_NEAR(Last("ad_closed")["game_t"].get<double>() - Last("ad_shown")["game_t"].get<double>(), c.closed_after, 1e-6);
  }
}

// RewardThenClose takes the reward time, then the closing time, both counted from the opening.
// With (1, 3) the reward comes at 1 s and the closing at 3 s. With (4, 3) the advert is gone at 3
// s, before the reward is due, so no reward line is expected.
INSTANTIATE_TEST_SUITE_P(
    Habits, AdHabit,
    ::testing::Values(
        HabitCase{"default", DefaultAdUserBehaviour("rewarded"), {"displayed", "paid REWARDED AppLovin", "reward", "hidden"}, 6},
        HabitCase{"reward_then_close", AdUserBehaviour::RewardThenClose(1, 3),
                  {"displayed", "paid REWARDED AppLovin", "reward", "hidden"}, 3},
        HabitCase{"close_before_reward", AdUserBehaviour::CloseBeforeReward(2),
                  {"displayed", "paid REWARDED AppLovin", "hidden"}, 2},
        HabitCase{"reward_after_its_close_never_comes", AdUserBehaviour::RewardThenClose(4, 3),
                  {"displayed", "paid REWARDED AppLovin", "hidden"}, 3},
        HabitCase{"never_close", AdUserBehaviour::NeverClose(), {"displayed", "paid REWARDED AppLovin"}, -1},
        HabitCase{"manual", AdUserBehaviour::Manual(), {"displayed", "paid REWARDED AppLovin"}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdNetworks, ManualPersonActsWhenToldAndTheNetworkHearsItNextFrame) {
  // No network or format is named, so the habit also covers the AdMob rewarded interstitial used
  // here.
  phone_.AdUser().SetBehaviour(AdUserBehaviour::Manual());
  EXPECT_FALSE(phone_.AdUser().UserClose()) << "nothing on screen";
  auto ad = LoadAdMob(AdMobFormat::RewardedInterstitial);
  ad->Show([this](const device::AdMobReward&) { Note("reward"); });
  RunFor(10);
  auto on_screen = phone_.AdUser().OnScreen();
  ASSERT_TRUE(on_screen);
  EXPECT_TRUE(on_screen->rewarded);
  // 10 s are 600 frames and the advert opens in the first of them, which leaves 599/60 s on the
  // screen.
  EXPECT_NEAR(on_screen->seconds_on_screen, 10 - 1.0 / kFps, 1e-6);
  // The return value says that the act was accepted. Its effect waits for the next frame, so the
  // journal is checked before and after one.
  EXPECT_TRUE(phone_.AdUser().UserEarnReward());
  EXPECT_THAT(journal_, ElementsAre("opened", "paid 1000")) << "heard only in the next frame";
  Frames(1);
  EXPECT_TRUE(phone_.AdUser().OnScreen()->reward_earned);
  EXPECT_FALSE(phone_.AdUser().UserEarnReward()) << "a reward is earned once";
  EXPECT_TRUE(phone_.AdUser().UserClose());
  Frames(1);
  EXPECT_FALSE(phone_.AdUser().OnScreen());
  EXPECT_FALSE(phone_.AdUser().UserClose());
  EXPECT_THAT(journal_, ElementsAre("opened", "paid 1000", "reward", "closed"));
}

TEST_F(AdNetworks, OneScreenHoldsOneFullScreenAdvert) {
  phone_.Max().Subscribe(MaxAdFormat::Interstitial, MaxJournalling());
  // Asked before LoadAdMob runs its frames, so both networks' adverts are ready when it returns.
  phone_.Max().LoadInterstitial(kUnit);
  auto ad = LoadAdMob(AdMobFormat::Interstitial);
  ad->Show();
  // Called in the same frame as AdMob's show, before that advert has opened. The earlier request
  // still takes the screen, and MAX reports a failure instead of waiting its turn.
  phone_.Max().ShowInterstitial(kUnit);
  // Long enough for AdMob's advert to close after its 2 s, which frees the screen for the shows
  // below.
  RunFor(3);
  EXPECT_THAT(journal_, ElementsAre("loaded unit-1", "opened", "paid 1000", "display_failed FullscreenAdAlreadyShowing",
                                    "closed"));
  // The refused show kept MAX's advert; shown now, it is used up.
  ASSERT_TRUE(phone_.Max().IsInterstitialReady(kUnit));
  phone_.Max().ShowInterstitial(kUnit);
  phone_.Max().ShowInterstitial(kUnit);
  Frames(1);
  // Skips the five lines checked above. The second show finds the advert already used, and its
  // refusal comes ahead of the first show's payment although all three lines arrive in one frame.
  EXPECT_THAT(std::vector(journal_.begin() + 5, journal_.end()),
              ElementsAre("displayed", "display_failed FullscreenAdNotReady", "paid INTER AppLovin"));
}

TEST_F(AdNetworks, ShowFailuresAndThrowsAreQueuedPerFormat) {
  // Show outcomes are taken in order, one for each call to Show. The first call throws, the second
  // fails with code 8, and the third finds the queue empty and shows normally.
  phone_.AdMob().QueueShow("interstitial", AdShowOutcome::Throw("activity gone"));
  phone_.AdMob().QueueShow("interstitial", AdShowOutcome::Fail(8, "app not in foreground"));
  auto first = LoadAdMob(AdMobFormat::Interstitial);
  std::string thrown;
  try {
    first->Show();
  } catch (const std::runtime_error& e) {
    thrown = e.what();
  }
  EXPECT_EQ(thrown, "activity gone");
  // The same advert again: the call that threw did not use it up, and it goes on to take the
  // queued failure.
  first->Show();
  RunFor(3);
  EXPECT_THAT(journal_, ElementsAre("failed 8"));
  EXPECT_EQ(Last("ad_show_failed")["message"], "app not in foreground");
  auto second = LoadAdMob(AdMobFormat::Interstitial);
  second->Show();
  RunFor(3);
  EXPECT_THAT(journal_, ElementsAre("failed 8", "opened", "paid 1000", "closed"));
}

TEST_F(AdNetworks, EventsOfADestroyedAdvertStillComeAndTheAppMayHoldItAfterThePhoneIsGone) {
  // A world and phone of the test's own, since the fixture's phone cannot be taken away half way
  // through.
  auto world = std::make_unique<engine::World>();
  auto phone = std::make_unique<SimPlatform>(*world);
  std::shared_ptr<device::AdMobFullScreenAd> held;
  phone->AdMob().Load(AdMobFormat::Interstitial, kUnit, [&](auto ad, auto) { held = ad; });
  engine::test::RunFrames(*world, 30);
  ASSERT_TRUE(held);
  int closed = 0;
  held->SetEvents({.closed = [&] { ++closed; }, .failed_to_show = {}, .opened = {}, .paid = {}});
  held->Show();
  // Destroyed in the same frame as the show, before the advert has opened. The closing must still
  // be heard, because an app may be waiting for it to go on.
  held->Destroy();
  engine::test::RunFrames(*world, 180);
  EXPECT_EQ(closed, 1);
  // A second load's answer still pending when the phone goes is dropped.
  bool late = false;
  phone->AdMob().Load(AdMobFormat::Interstitial, kUnit, [&](auto, auto) { late = true; });
  // The phone goes before the world it was built on, and with the load above still unanswered.
  phone.reset();
  engine::test::RunFrames(*world, 60);
  EXPECT_FALSE(late);
  EXPECT_FALSE(held->CanShowAd());
  // There is nothing to compare after these two calls; what counts is that they return although
  // the network behind the advert no longer exists.
  held->Show();
  held->Destroy();
}

TEST_F(AdNetworks, AThrowingHandlerIsCaughtAndLoggedOnTheMainThread) {
  // By default this runs on the network's own thread, where an exception that left the thread
  // would end the program. It has to be caught there and reach the trace as an error.
  phone_.AdMob().Load(AdMobFormat::Interstitial, kUnit, [](auto, auto) { throw std::runtime_error("adapter bug"); });
  RunFor(0.5);
  EXPECT_THAT(trace_.Errors(), ElementsAre("admob event handler failed: adapter bug"));
  // The network goes on answering.
  bool answered = false;
  phone_.AdMob().Load(AdMobFormat::Interstitial, kUnit, [&](auto ad, auto) { answered = ad != nullptr; });
  RunFor(0.5);
  EXPECT_TRUE(answered);
}

// ---------------------------------------------------------------- faults

struct FaultCase {
  const char* name;
  AdFault fault;
  AdUserBehaviour habit;
  std::vector<std::string> journal;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class AdFaults : public AdNetworks, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(AdFaults, ChangeWhatARewardedAdMobAdvertSends) {
  const FaultCase& c = GetParam();
  // Applies to both networks, so it has to be replaced before the MAX part below.
  phone_.AdUser().SetBehaviour(c.habit);
  phone_.AdMob().SetFault(c.fault, true);
  auto ad = LoadAdMob(AdMobFormat::Rewarded);
  ad->Show([this](const device::AdMobReward&) { Note("reward"); });
  RunFor(20);
  EXPECT_THAT(journal_, ElementsAreArray(c.journal));
  // The other network behaves.
  phone_.Max().Subscribe(MaxAdFormat::Rewarded, MaxJournalling());
  phone_.Max().LoadRewardedAd(kUnit);
  RunFor(0.5);
  if (c.fault == AdFault::kNeverClose) return;  // the screen is still taken
  // Drops AdMob's lines and MAX's "loaded" line, leaving only what the show brings.
  journal_.clear();
  // Needed after the case that closes at 2 s: with that habit MAX would give no reward either, and
  // the comparison would fail for a reason other than the fault.
  phone_.AdUser().SetBehaviour(DefaultAdUserBehaviour("rewarded"));
  phone_.Max().ShowRewardedAd(kUnit);
  RunFor(20);
  EXPECT_THAT(journal_, ElementsAre("displayed", "paid REWARDED AppLovin", "reward", "hidden"));
}

// A person who watches to the end, with the reward at 5 s and the closing at 6 s. The 20 s run
// above covers both.
const AdUserBehaviour kWatched = DefaultAdUserBehaviour("rewarded");
// Most cases share this habit, so a changed line comes from the fault alone. The exception pairs
// the late reward with a closing at 2 s: a reward that was not earned must not turn up afterwards.
// With never_close the reward still comes, but the closing at 6 s does not.
INSTANTIATE_TEST_SUITE_P(
    Faults, AdFaults,
    ::testing::Values(FaultCase{"duplicate_reward", AdFault::kDuplicateReward, kWatched,
                                {"opened", "paid 1000", "reward", "reward", "closed"}},
                      FaultCase{"paid_after_close", AdFault::kPaidAfterClose, kWatched,
                                {"opened", "reward", "closed", "paid 1000"}},
                      FaultCase{"paid_twice", AdFault::kPaidTwice, kWatched,
                                {"opened", "paid 1000", "paid 1000", "reward", "closed"}},
                      FaultCase{"paid_before_shown", AdFault::kPaidBeforeShown, kWatched,
                                {"paid 1000", "opened", "reward", "closed"}},
                      FaultCase{"reward_after_close", AdFault::kRewardAfterClose, kWatched,
                                {"opened", "paid 1000", "closed", "reward"}},
                      FaultCase{"reward_after_close_not_earned", AdFault::kRewardAfterClose,
                                AdUserBehaviour::CloseBeforeReward(2), {"opened", "paid 1000", "closed"}},
                      FaultCase{"never_close", AdFault::kNeverClose, kWatched, {"opened", "paid 1000", "reward"}},
                      FaultCase{"no_paid", AdFault::kNoPaid, kWatched, {"opened", "reward", "closed"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdNetworks, AnExpiredAdMobAdvertCannotBeShown) {
  auto ad = LoadAdMob(AdMobFormat::AppOpen);
  EXPECT_TRUE(ad->CanShowAd());
  // Switched on after the advert was loaded, and it counts at once: CanShowAd looks at the fault
  // when asked, not at load time.
  phone_.AdMob().SetFault(AdFault::kExpired, true);
  EXPECT_FALSE(ad->CanShowAd());
}

TEST_F(AdNetworks, FaultsHaveNamesAndEveryNameReadsBack) {
  // Goes through the whole list, so a listed fault whose name does not read back to itself fails
  // here.
  for (AdFault fault : AllAdFaults()) EXPECT_EQ(AdFaultByName(AdFaultName(fault)), fault) << AdFaultName(fault);
  EXPECT_FALSE(AdFaultByName("sometimes"));
}

// ---------------------------------------------------------------- threads

struct ThreadCase {
  const char* name;
  bool ask_main;
  bool worker_fault;
  bool on_main;
};
void PrintTo(const ThreadCase& c, std::ostream* os) { *os << c.name; }

class AdMobThread : public AdNetworks, public ::testing::WithParamInterface<ThreadCase> {};

TEST_P(AdMobThread, AnswersComeOnTheMainThreadOnlyWhenAskedAndHonoured) {
  const ThreadCase& c = GetParam();
  // Set before Initialize, because the start's own answer is among the calls whose thread is
  // checked.
  phone_.AdMob().RaiseAdEventsOnMainThread(c.ask_main);
  phone_.AdMob().SetFault(AdFault::kWorkerThread, c.worker_fault);
  phone_.AdMob().Initialize([this] { Note("started"); });
  RunFor(1);
  auto ad = LoadAdMob(AdMobFormat::Interstitial);
  ad->Show();
  RunFor(3);
  EXPECT_THAT(journal_, ElementsAre("started", "opened", "paid 1000", "closed"));
  // Both questions are asked because a mix of threads answers no to each, so one of the two lines
  // then fails.
  EXPECT_EQ(AllOnMain(), c.on_main);
  EXPECT_EQ(NoneOnMain(), !c.on_main);
  EXPECT_EQ(Last("ad_closed")["thread"], c.on_main ? "main" : "worker");
  // When all answers come on the main thread, AdMob does not start a worker at all.
  EXPECT_EQ(phone_.AdMob().WorkerStarted(), !c.on_main);
  // MAX answers on its thread whatever AdMob was asked.
  threads_.clear();
  // With the list emptied, the last check judges MAX's start alone and not AdMob's earlier calls.
  phone_.Max().AddSdkInitializedHandler([this](const device::MaxSdkConfiguration&) { Note("max"); });
  phone_.Max().InitializeSdk();
  RunFor(1);
  EXPECT_TRUE(NoneOnMain());
}

INSTANTIATE_TEST_SUITE_P(Options, AdMobThread,
                         ::testing::Values(ThreadCase{"default_worker", false, false, false},
                                           ThreadCase{"main_asked", true, false, true},
                                           ThreadCase{"main_asked_but_ignored", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- banners

TEST_F(AdNetworks, AnAdMobBannerPaysOnceEachTimeItIsShownWithAnAdvert) {
  auto view = phone_.AdMob().CreateBannerView(kUnit, device::AdMobAdSize::MediumRectangle(), device::AdMobAdPosition::Top);
  view->SetEvents({.loaded = [this] { Note("loaded"); },
                   .load_failed = [this](auto&) { Note("failed"); },
                   .paid = [this](const device::AdMobAdValue&) { Note("paid"); }});
  view->LoadAd();
  // Hidden before the answer arrives, so the advert loads unseen and no payment is due yet.
  view->Hide();
  RunFor(1);
  view->Show();
  view->SetPosition(10, 20);
  view->Show();  // already up: no new impression
  RunFor(1);
  // Hidden and shown again with no frame between, which still counts as a new showing and brings
  // the second payment.
  view->Hide();
  view->Show();
  RunFor(1);
  view->Destroy();
  // A destroyed view shows and loads nothing more.
  view->Show();
  view->LoadAd();
  RunFor(1);
  EXPECT_THAT(journal_, ElementsAre("loaded", "paid", "paid"));
  // Calls are traced even when they have no effect. The banner events are, in order: create, hide,
  // show, move, show, hide, show, destroy, show. The last show and load come after Destroy and
  // bring neither an "ad_loaded" nor a payment.
  EXPECT_THAT(AdTypes(), ElementsAre("ad_banner square_banner", "ad_load square_banner", "ad_banner square_banner",
                                     "ad_loaded square_banner", "ad_banner square_banner", "ad_banner square_banner",
                                     "ad_banner square_banner", "ad_paid square_banner", "ad_banner square_banner",
                                     "ad_banner square_banner", "ad_paid square_banner", "ad_banner square_banner",
                                     "ad_banner square_banner", "ad_load square_banner"));
  const Json create = trace_.OfType("ad_banner")[0];
  EXPECT_EQ(create["action"], "create");
  EXPECT_EQ(create["position"], "Top");
  EXPECT_EQ(create["width"], 300);
  EXPECT_EQ(create["height"], 250);
  // Index 3, because create, hide and show are traced before the move.
  const Json move = trace_.OfType("ad_banner")[3];
  EXPECT_EQ(move["action"], "move");
  EXPECT_EQ(move["x"], 10);
  EXPECT_EQ(move["y"], 20);
}

TEST_F(AdNetworks, AMaxBannerLoadsWhenCreatedAndAShownOnePaysWhenItLoads) {
  phone_.Max().Subscribe(MaxAdFormat::MRec, MaxJournalling());
  // Queued first, since creating the view starts its load and takes the outcome. MRec goes by the
  // name "square_banner" in the queue and in the trace.
  phone_.Max().QueueLoad("square_banner", AdLoadOutcome::NoFill(0.2));
  phone_.Max().CreateMRec(kUnit, device::MaxAdViewPosition::BottomCenter);
  RunFor(1);
  EXPECT_FALSE(phone_.Max().ViewLoaded(MaxAdFormat::MRec, kUnit));
  EXPECT_THAT(journal_, ElementsAre("load_failed NoFill")) << "no refresh: one answer per view";
  // Made again: a new view that loads, shown before its answer.
  phone_.Max().CreateMRec(kUnit, device::MaxAdViewPosition::BottomCenter);
  // Shown while the load is still waiting. The payment therefore comes with the advert, right
  // after "loaded".
  phone_.Max().ShowMRec(kUnit);
  phone_.Max().UpdateMRecPosition(kUnit, 12.5f, 40.0f);
  RunFor(1);
  EXPECT_TRUE(phone_.Max().ViewShown(MaxAdFormat::MRec, kUnit));
  EXPECT_THAT(journal_, ElementsAre("load_failed NoFill", "loaded unit-1", "paid MREC AppLovin"));
  const Json& move = Last("ad_banner");
  // 12.5 has an exact binary form, so it survives the step from float to double and can be
  // compared without a tolerance.
  EXPECT_EQ(move["x"], 12.5);
  EXPECT_EQ(move["format"], "square_banner");
  phone_.Max().SetBannerWidth(kUnit, 320);  // no banner of the unit: only traced
  phone_.Max().CreateBanner(kUnit, device::MaxAdViewPosition::TopCenter);
  phone_.Max().SetBannerWidth(kUnit, 300);
  phone_.Max().SetBannerExtraParameter(kUnit, "adaptive_banner", "false");
  EXPECT_EQ(phone_.Max().ViewWidth(MaxAdFormat::Banner, kUnit), 300);
  EXPECT_EQ(Last("ad_setting")["name"], "adaptive_banner");
  EXPECT_EQ(Last("ad_setting")["value"], "false");
}

// ---------------------------------------------------------------- the trace

TEST_F(AdNetworks, NeitherUnitsNorTheSdkKeyReachTheTrace) {
  // The units and the SDK key share one word, so a single search through each traced line covers
  // both.
  const std::string secret = "secret-unit-0123456789";
  phone_.Max().SetSdkKey("secret-key-abcdefghij");
  phone_.Max().SetTestDeviceAdvertisingIdentifiers({"device-id"});
  phone_.Max().InitializeSdk();
  phone_.Max().CreateBanner(secret, device::MaxAdViewPosition::TopCenter);
  phone_.Max().ShowBanner(secret);
  phone_.Max().LoadInterstitial(secret);
  // A load may be made without a callback; the answer is then simply not passed on.
  phone_.AdMob().Load(AdMobFormat::Interstitial, secret, nullptr);
  phone_.AdMob().CreateBannerView(secret, device::AdMobAdSize::Banner(), device::AdMobAdPosition::Bottom)->LoadAd();
  RunFor(2);
  phone_.Max().ShowInterstitial(secret);
  RunFor(3);
  EXPECT_TRUE(phone_.Max().HasSdkKey());
  // Guards the loop below, which would pass without checking anything if the trace were empty.
  EXPECT_GT(trace_.Events().size(), 10u);
  for (const Json& e : trace_.Events()) {
    const std::string line = e.dump();
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
  }
}

// One scripted session, for the determinism test.
std::vector<std::string> Session() {
  engine::World world;
  TraceKeeper trace;
  // As in the fixture, the trace is destroyed before the world, so the sink is taken off again
  // before this function returns.
  world.SetTraceSink(&trace);
  std::vector<std::string> lines;
  {
    SimPlatform phone(world);
    phone.AdMob().SetFault(AdFault::kPaidTwice, true);
    // Meant for the first of the two MAX loads; the second has nothing queued and gets the default
    // fill, so there is an advert to show.
    phone.Max().QueueLoad("rewarded", AdLoadOutcome::NoFill(0.7));
    phone.AdMob().Initialize([] {});
    phone.Max().InitializeSdk();
    std::shared_ptr<device::AdMobFullScreenAd> ad;
    phone.AdMob().Load(AdMobFormat::Rewarded, kUnit, [&](auto a, auto) { ad = a; });
    phone.Max().LoadRewardedAd(kUnit);
    phone.Max().LoadRewardedAd(kUnit);
    engine::test::RunFrames(world, 60);
    ad->Show([](const device::AdMobReward&) {});
    // Refused while AdMob's advert has the screen, which puts a failed show into the trace. The
    // 600 frames leave time for that advert to close, and the same call is then made again.
    phone.Max().ShowRewardedAd(kUnit);
    engine::test::RunFrames(world, 600);
    phone.Max().ShowRewardedAd(kUnit);
    engine::test::RunFrames(world, 600);
  }
  world.SetTraceSink(nullptr);
  for (const Json& e : trace.Events()) lines.push_back(e.dump());
  return lines;
}

TEST(AdNetworksDeterminism, TwoIdenticalRunsGiveIdenticalTraces) {
  const std::vector<std::string> first = Session();
  // Two empty traces would also be equal, so the session has to have produced a fair number of
  // events first.
  EXPECT_GT(first.size(), 15u);
  // Whole events are compared as text, with their times and thread names, so a single answer that
  // moved by a frame or changed places with another is enough to fail.
  EXPECT_EQ(first, Session());
}

}  // namespace
}  // namespace sim
