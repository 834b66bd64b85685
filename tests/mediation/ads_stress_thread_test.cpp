// Ten thousand advert cycles on both simulated networks, with everything a
// phone can throw at the ad layer mixed in at random: load latencies and
// failures, display failures, shows that raise, the networks' own faults,
// answers on the networks' worker threads, reward callbacks whose owners
// go at random moments, scene loads while an advert is up and adapters
// destroyed in the middle of a cycle. The dice are seeded, so a run can be
// played again: set ARMORY_STRESS_SEED to replay another one.
//
// Now and then a cycle ends early, as soon as the screen is free again
// (a second after the reward) while the clearing of IsAdShowing due a
// second after the close is still to come, so that the next advert is shown
// before it; and now and then a request comes while an advert is up.
//
// What must hold throughout: a reward callback runs at most once and never
// after its owner has gone, and exactly once when its owner stayed, its
// adapter stayed and the network reported the reward; a request while an
// advert is up is refused as busy, and neither takes nor empties the
// shown advert's callback; nothing of an adapter runs after it has gone;
// every action handed to the main thread is run; and IsAdShowing is left
// set only by an advert whose network never said it was closed or failed,
// or whose adapter went before it could hear.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ads_phone.h"
#include "mediation/ads/ads_trace.h"
#include "mediation/common/thread_dispatcher.h"
#include "platform/device/ad_trace.h"
#include "platform/engine/trace.h"

namespace {

namespace ad = device::trace::ad;
using mediation_test::NetworkPhone;

constexpr int kTotalCycles = 10000;
constexpr int kCyclesPerWorld = 250;
// A low frame rate keeps the run short; the habits below are still several
// frames long, so events still land on either side of one another.
constexpr double kFps = 20;
// A load of 0.5 s, an advert closed after 0.5 s and the second after it
// that clears IsAdShowing fit in well under this.
constexpr double kCycleCap = 3.0;
constexpr const char* kHome = "Home";
constexpr const char* kPlacement = "Stress";

// Dice of our own making from the standard engine, so that the same seed
// plays the same run whatever the library's distributions do.
class Dice {
 public:
  explicit Dice(uint64_t seed) : bits_(seed) {}
  double Uniform(double lo, double hi) { return lo + (hi - lo) * static_cast<double>(bits_() >> 11) * 0x1.0p-53; }
  bool Chance(double p) { return Uniform(0, 1) < p; }
  int Below(int n) { return static_cast<int>(bits_() % static_cast<uint64_t>(n)); }

 private:
  std::mt19937_64 bits_;
};

uint64_t RunSeed() {
  if (const char* text = std::getenv("ARMORY_STRESS_SEED")) return std::strtoull(text, nullptr, 10);
  return 20261224;
}

std::string Key(std::string_view network, std::string_view format) {
  return std::string(network) + "/" + std::string(format);
}

// ---------------------------------------------------------------- reward owners

// One reward callback's story: how often it ran, and whether its owner
// had gone by then.
struct RewardRecord {
  int calls = 0;
  int calls_after_owner_gone = 0;
  int64_t call_frame = -1;
  bool owner_gone = false;
  // Set when the cycle can tell how often it must have run.
  std::optional<int> expected;
};

// The screen object a callback belongs to, as a selection screen is.
class RewardOwner : public engine::Component {
 public:
  void OnDestroy() override { record->owner_gone = true; }
  std::shared_ptr<RewardRecord> record;
};

// ---------------------------------------------------------------- what the trace says

struct RequestNote {
  std::string format, outcome, network;
};

// Reads the events a cycle needs as they happen, without keeping the
// trace: the requests' outcomes, the networks' rewards, closes and display
// failures, their shows (each uses up a queued show outcome), and any log
// line from an adapter that has gone.
class StressSink : public engine::TraceSink {
 public:
  void Record(const engine::TraceEvent& e) override {
    if (e.type == ads_trace::kAdRequest) {
      requests.push_back({std::string(e.Text(ad::field::kFormat)), std::string(e.Text(ads_trace::field::kOutcome)),
                          std::string(e.Text(ad::field::kNetwork))});
      story.push_back(std::to_string(e.frame) + " " + requests.back().format + " " + requests.back().outcome);
      return;
    }
    if (e.type == ad::kReward || e.type == ad::kClosed || e.type == ad::kShowFailed || e.type == ad::kShow) {
      const std::string key = Key(e.Text(ad::field::kNetwork), e.Text(ad::field::kFormat));
      if (e.type == ad::kReward) {
        ++rewards[key];
        story.push_back(std::to_string(e.frame) + " reward " + key);
      }
      if (e.type == ad::kClosed || e.type == ad::kShowFailed) ++ends[key];
      if (e.type == ad::kShowFailed) ++display_failures;
      if (e.type == ad::kShow) ++shows_asked[key];
      return;
    }
    if (e.type == engine::trace::kLog) {
      const std::string_view text = e.Text(engine::trace::field::kText);
      if (e.Text(engine::trace::field::kLevel) == engine::trace::kError) failures.emplace_back(text);
      for (const std::string& needle : dead_needles)
        if (text.find(needle) != std::string_view::npos) lines_after_adapter_gone.emplace_back(text);
    }
  }

  void BeginCycle() {
    requests.clear();
    rewards.clear();
    ends.clear();
  }

  std::vector<RequestNote> requests;
  std::map<std::string, int> rewards, ends;
  // For the whole world.
  std::map<std::string, int> shows_asked;
  int display_failures = 0;
  // What happened when, for telling two runs apart.
  std::vector<std::string> story;
  std::vector<std::string> dead_needles;
  std::vector<std::string> lines_after_adapter_gone;
  std::vector<std::string> failures;
};

// ---------------------------------------------------------------- a world's plan

enum class Request { kInterstitial, kRewardedVideo, kRewardedInterstitial };

// What can be destroyed in the middle of a cycle: one adapter (the AdMob
// interstitial with its splash twin, whose log lines are the same) or a
// whole network's object with its manager and adapters.
enum class Target { kMaxInterstitial, kMaxRewarded, kAdMobInterstitials, kAdMobRewarded, kAdMobRewardedInterstitial,
                    kAdMobNetwork, kMaxNetwork };

struct WorldPlan {
  int index = 0;
  uint64_t seed = 0;
  int cycles = kCyclesPerWorld;
  std::vector<sim::AdFault> admob_faults, max_faults;
  // The last cycle runs with this network's close never coming.
  std::optional<std::string_view> never_close_last;
  // From this cycle on, the first advert shown loses its adapter (or its
  // whole network) in the middle of its cycle: while it is up, or at a
  // random moment of the cycle.
  enum class Loss { kAdapter, kNetwork };
  std::optional<Loss> destroy;
  int destroy_cycle = -1;
  bool destroy_while_up = false;
};

const std::vector<sim::AdFault> kRunFaults = {sim::AdFault::kDuplicateReward, sim::AdFault::kPaidAfterClose,
                                              sim::AdFault::kPaidTwice,       sim::AdFault::kPaidBeforeShown,
                                              sim::AdFault::kRewardAfterClose, sim::AdFault::kNoPaid};

// Worlds come in four kinds, in turn: clean networks; faulty ones; faulty
// ones losing an adapter near the end; faulty ones whose last advert is
// never closed. Both of the last two can leave IsAdShowing set for good,
// which is why they come last in their world.
WorldPlan PlanWorld(int index, uint64_t run_seed) {
  WorldPlan plan;
  plan.index = index;
  plan.seed = run_seed * 1000003u + static_cast<uint64_t>(index);
  Dice dice(plan.seed ^ 0x9e3779b97f4a7c15ull);
  const int kind = index % 4;
  if (kind != 0) {
    for (sim::AdFault fault : kRunFaults) {
      if (dice.Chance(0.3)) plan.admob_faults.push_back(fault);
      if (dice.Chance(0.3)) plan.max_faults.push_back(fault);
    }
    if (dice.Chance(0.6)) plan.admob_faults.push_back(sim::AdFault::kWorkerThread);
  }
  // Half the faulty worlds of the second kind lose an adapter at a random
  // moment too, which usually lets them go on without it.
  if (kind == 2 || (kind == 1 && dice.Chance(0.5))) {
    plan.destroy = dice.Chance(0.7) ? WorldPlan::Loss::kAdapter : WorldPlan::Loss::kNetwork;
    plan.destroy_cycle = plan.cycles - 40 + dice.Below(20);
    plan.destroy_while_up = kind == 2 && dice.Chance(0.6);
  }
  if (kind == 3) plan.never_close_last = dice.Chance(0.5) ? ad::kAdMob : ad::kMax;
  return plan;
}

std::string Describe(const WorldPlan& plan) {
  std::ostringstream out;
  out << "world " << plan.index << " (seed " << plan.seed << "), admob faults:";
  for (sim::AdFault f : plan.admob_faults) out << " " << sim::AdFaultName(f);
  out << "; max faults:";
  for (sim::AdFault f : plan.max_faults) out << " " << sim::AdFaultName(f);
  if (plan.never_close_last) out << "; never_close last on " << *plan.never_close_last;
  if (plan.destroy)
    out << "; destroys " << (*plan.destroy == WorldPlan::Loss::kAdapter ? "an adapter" : "a network") << " from cycle "
        << plan.destroy_cycle << (plan.destroy_while_up ? " while its advert is up" : "");
  return out.str();
}

// ---------------------------------------------------------------- totals

struct Totals {
  int cycles = 0;
  std::map<std::string, int> outcomes;  // "format outcome [network]"
  int rewards_paid = 0;
  int rewards_checked_exactly = 0;
  int callbacks_with_owner_gone_early = 0;
  int reloads_with_advert_up = 0;
  int owners_gone_before_request = 0;
  int refused_while_busy = 0;
  int requests_while_up = 0;
  int cycles_begun_within_a_second_of_a_close = 0;
  int adapters_destroyed = 0;
  int worlds_left_showing = 0;
  int display_failures = 0;
  int raised_shows = 0;
  int worlds = 0;
};

// ---------------------------------------------------------------- one world

class StressWorld {
 public:
  StressWorld(const WorldPlan& plan, Totals& totals) : plan_(plan), totals_(totals), dice_(plan.seed) {
    phone_.world.SetTraceSink(&sink_);
    // Kept through loads with the rest of the layer; the phone made it a
    // root of its own.
    phone_.world.DontDestroyOnLoad(phone_.analytics->Object());
    phone_.world.RegisterScene(kHome, [](engine::World& w) { w.CreateObject("Screen"); });
    phone_.world.Launch(kHome);
    // Untimed in effect: a countdown of 0 is run out again by the next frame.
    phone_.facade->AD_TIME = 0;
    for (sim::AdFault f : plan.admob_faults) phone_.platform.AdMob().SetFault(f, true);
    for (sim::AdFault f : plan.max_faults) phone_.platform.Max().SetFault(f, true);
    QueueLoads();
    phone_.Start();
    phone_.LoadAdMob();
    phone_.LoadMax();
    targets_ = {
        {{phone_.max->maxIntersititialScript.Get()},
         {Key(ad::kMax, ad::kInterstitial)},
         {"MAX Interstitial", "Max Intersitial"}},
        {{phone_.max->maxRewardedVideoScript.Get()}, {Key(ad::kMax, ad::kRewarded)}, {"MAX Rewarded Video"}},
        {{phone_.admob->intersititialScript.Get(), phone_.admob->splashInterstitialScript.Get()},
         {Key(ad::kAdMob, ad::kInterstitial)},
         {"Admob Interstitial", "Admob Intersitial"}},
        {{phone_.admob->rewardedVideoScript.Get()}, {Key(ad::kAdMob, ad::kRewarded)}, {"Admob Rewarded Video"}},
        {{phone_.admob->rewardedInterstitialScript.Get()},
         {Key(ad::kAdMob, ad::kRewardedInterstitial)},
         {"Admob Rewarded Interstitial", "Admob rewarded interstitial"}},
        {{phone_.admob},
         {Key(ad::kAdMob, ad::kInterstitial), Key(ad::kAdMob, ad::kRewarded),
          Key(ad::kAdMob, ad::kRewardedInterstitial)},
         {"Admob "}},
        {{phone_.max}, {Key(ad::kMax, ad::kInterstitial), Key(ad::kMax, ad::kRewarded)}, {"MAX ", "Max "}},
    };
    full_screen_ = {phone_.max->maxIntersititialScript.Get(),   phone_.max->maxRewardedVideoScript.Get(),
                    phone_.admob->intersititialScript.Get(),    phone_.admob->splashInterstitialScript.Get(),
                    phone_.admob->rewardedVideoScript.Get(),    phone_.admob->rewardedInterstitialScript.Get()};
  }

  // The requests' outcomes and the networks' rewards with their frames,
  // then how often each reward callback ran.
  std::vector<std::string> Story() const {
    std::vector<std::string> out = sink_.story;
    for (const auto& record : records_) out.push_back("calls " + std::to_string(record->calls));
    return out;
  }

  void Run() {
    for (int cycle = 0; cycle < plan_.cycles; ++cycle) {
      SCOPED_TRACE("cycle " + std::to_string(cycle));
      ++totals_.cycles;
      const bool went_on = Cycle(cycle);
      if (::testing::Test::HasFatalFailure()) return;
      if (!went_on) break;
    }
    Finish();
  }

 private:
  struct TargetInfo {
    std::vector<engine::Component*> components;
    std::vector<std::string> keys;  // network/format of the adverts it shows
    std::vector<std::string> needles;
  };

  void Frame() { phone_.world.Frame(1.0 / kFps); }

  // Every load a network is asked for takes the next of these: mostly
  // filled, sometimes not, each after 0 to 0.5 s. AdMob fails less, as a
  // failed AdMob adapter waits longer and longer before asking again.
  void QueueLoads() {
    struct Queue {
      sim::SimAdNetwork* network;
      std::string_view format;
      double no_fill;
    };
    const Queue queues[] = {{&phone_.platform.AdMob(), ad::kInterstitial, 0.04},
                            {&phone_.platform.AdMob(), ad::kRewarded, 0.04},
                            {&phone_.platform.AdMob(), ad::kRewardedInterstitial, 0.04},
                            {&phone_.platform.Max(), ad::kInterstitial, 0.15},
                            {&phone_.platform.Max(), ad::kRewarded, 0.15}};
    for (const Queue& q : queues)
      for (int i = 0; i < 3 * plan_.cycles; ++i) {
        const double after = dice_.Uniform(0, 0.5);
        q.network->QueueLoad(q.format, dice_.Chance(q.no_fill) ? sim::AdLoadOutcome::NoFill(after)
                                                               : sim::AdLoadOutcome::Fill(after));
      }
  }

  bool Gone(const std::string& key) const {
    for (const auto& [target, gone] : gone_)
      if (gone)
        for (const std::string& k : targets_[static_cast<size_t>(target)].keys)
          if (k == key) return true;
    return false;
  }
  // The frame in which the adapter of these adverts went, if it has.
  std::optional<int64_t> GoneAtFrame(const std::string& key) const {
    std::optional<int64_t> at;
    for (const auto& [target, frame] : gone_at_)
      for (const std::string& k : targets_[static_cast<size_t>(target)].keys)
        if (k == key && (!at || frame < *at)) at = frame;
    return at;
  }

  // A destroyed target counts as gone once its objects are: their log
  // lines from then on are a fault.
  void NoteDestroyed() {
    for (auto& [target, refs] : destroying_) {
      bool all_gone = true;
      for (const auto& ref : refs) all_gone = all_gone && !ref.Get();
      if (!all_gone || gone_[target]) continue;
      gone_[target] = true;
      gone_at_[target] = phone_.world.FrameCount();
      for (const std::string& n : targets_[static_cast<size_t>(target)].needles) sink_.dead_needles.push_back(n);
    }
  }

  // A reward still to be given (the next advert's request must not be
  // what it finds).
  bool RewardPending() const {
    for (const engine::Ref<engine::Component>& c : full_screen_)
      if (const engine::Component* live = c.Get())
        if (live->IsInvoking("GiveReward")) return true;
    return false;
  }

  // The reward callbacks held for the rewarded formats.
  size_t HeldCallbacks() const {
    return phone_.ads->RewardedVideoCallBack.Count() + phone_.ads->RewardedIntersititialCallBack.Count();
  }

  // The adapters' delayed steps of this cycle's advert are all done.
  bool NothingPending() const {
    for (const engine::Ref<engine::Component>& c : full_screen_)
      if (const engine::Component* live = c.Get())
        if (live->IsInvoking("GiveReward") || live->IsInvoking("DisableAdsShowingBool")) return false;
    return !phone_.ads->IsInvoking("DisableAdsShowingBool");
  }

  void SetHabit(Request kind) {
    sim::SimAdUser& user = phone_.platform.AdUser();
    if (kind == Request::kInterstitial) {
      user.SetBehaviour(sim::AdUserBehaviour::CloseAfter(dice_.Uniform(0.1, 0.5)));
    } else if (dice_.Chance(0.75)) {
      const double reward = dice_.Uniform(0.05, 0.35);
      user.SetBehaviour(sim::AdUserBehaviour::RewardThenClose(reward, reward + dice_.Uniform(0.05, 0.15)));
    } else {
      user.SetBehaviour(sim::AdUserBehaviour::CloseBeforeReward(dice_.Uniform(0.1, 0.5)));
    }
  }

  // Now and then the next show of a format fails on screen or raises; one
  // at a time per network and format, as each show uses one up.
  void MaybeSpoilAShow(Request kind) {
    const std::string_view format = kind == Request::kInterstitial    ? ad::kInterstitial
                                    : kind == Request::kRewardedVideo ? ad::kRewarded
                                                                      : ad::kRewardedInterstitial;
    const bool max = kind != Request::kRewardedInterstitial && dice_.Chance(0.5);
    sim::SimAdNetwork& network = max ? static_cast<sim::SimAdNetwork&>(phone_.platform.Max())
                                     : static_cast<sim::SimAdNetwork&>(phone_.platform.AdMob());
    const std::string key = Key(max ? ad::kMax : ad::kAdMob, format);
    if (spoiled_[key] > sink_.shows_asked[key]) return;
    const double roll = dice_.Uniform(0, 1);
    if (roll < 0.05) {
      network.QueueShow(format, sim::AdShowOutcome::Fail(7, "stress display failure"));
    } else if (roll < 0.09) {
      network.QueueShow(format, sim::AdShowOutcome::Throw("stress show raised"));
      ++totals_.raised_shows;
    } else {
      return;
    }
    spoiled_[key] = sink_.shows_asked[key] + 1;
  }

  engine::Ref<RewardOwner> MakeOwner(const std::shared_ptr<RewardRecord>& record) {
    engine::GameObject* screen = phone_.world.Find("Screen");
    auto& owner = phone_.world.CreateObject("Owner", screen).AddComponent<RewardOwner>();
    owner.record = record;
    return engine::Ref<RewardOwner>(owner);
  }

  engine::OwnedCallback CallbackOf(RewardOwner& owner, const std::shared_ptr<RewardRecord>& record) {
    engine::World* world = &phone_.world;
    return engine::OwnedCallback(owner, [record, world] {
      ++record->calls;
      if (record->owner_gone) ++record->calls_after_owner_gone;
      record->call_frame = world->FrameCount();
    });
  }

  void Ask(Request kind, engine::OwnedCallback callback) {
    switch (kind) {
      case Request::kInterstitial:
        phone_.facade->ShowIntersitial(kPlacement,
                                       dice_.Chance(0.8) ? InterstitialType::Mediation : InterstitialType::Admob,
                                       true, true);
        break;
      case Request::kRewardedVideo:
        phone_.facade->ShowRewardedVideo(kPlacement, std::move(callback));
        break;
      case Request::kRewardedInterstitial:
        phone_.ads->ShowRewardedInterstitial(kPlacement, std::move(callback));
        break;
    }
  }

  // One request and everything it sets going, until all of it is over or
  // the cycle's time is up. False when the world cannot go on: an advert
  // left IsAdShowing set, or the screen taken, for good.
  bool Cycle(int cycle) {
    sink_.BeginCycle();
    const bool last = cycle == plan_.cycles - 1;
    if (last && plan_.never_close_last) {
      sim::SimAdNetwork& network = *plan_.never_close_last == ad::kAdMob
                                       ? static_cast<sim::SimAdNetwork&>(phone_.platform.AdMob())
                                       : static_cast<sim::SimAdNetwork&>(phone_.platform.Max());
      network.SetFault(sim::AdFault::kNeverClose, true);
      never_close_on_ = *plan_.never_close_last;
    }
    const double roll = dice_.Uniform(0, 1);
    const Request kind = roll < 0.4 ? Request::kInterstitial
                         : roll < 0.8 ? Request::kRewardedVideo
                                      : Request::kRewardedInterstitial;
    SetHabit(kind);
    MaybeSpoilAShow(kind);

    auto record = std::make_shared<RewardRecord>();
    records_.push_back(record);
    engine::Ref<RewardOwner> owner = MakeOwner(record);
    engine::OwnedCallback callback = CallbackOf(*owner, record);
    // Where the owner goes: before the request, at a random frame of the
    // cycle (before or after the reward), when the cycle is over, or not
    // until the next scene load, so that a stale callback would still find
    // it there to call.
    const double fate = dice_.Uniform(0, 1);
    const int owner_goes_at = fate < 0.1 ? -1 : fate < 0.5 ? dice_.Below(int(1.2 * kFps)) : -2;
    const bool owner_stays = fate > 0.85;
    if (owner_goes_at == -1) {
      phone_.world.Destroy(owner->Object());
      Frame();
      NoteDestroyed();
      ++totals_.owners_gone_before_request;
    }
    const bool reload = dice_.Chance(0.08);

    Ask(kind, std::move(callback));
    if (::testing::Test::HasFailure()) return false;
    EXPECT_EQ(sink_.requests.size(), 1u) << "every request that reaches the ads manager says what became of it";
    if (sink_.requests.empty()) return false;
    const RequestNote first = sink_.requests.front();

    // Now and then a second request in the same frame: with an advert
    // started it must be refused, and its callback never called.
    std::shared_ptr<RewardRecord> second;
    engine::Ref<RewardOwner> second_owner;
    if (dice_.Chance(0.05) && kind != Request::kInterstitial) {
      second = std::make_shared<RewardRecord>();
      records_.push_back(second);
      second_owner = MakeOwner(second);
      Ask(kind, CallbackOf(*second_owner, second));
      if (sink_.requests.size() == 2 && (first.outcome == "shown" || first.outcome == "failed")) {
        EXPECT_EQ(sink_.requests[1].outcome, "busy");
        ++totals_.refused_while_busy;
      }
      second->expected = sink_.requests.size() == 2 && sink_.requests[1].outcome == "busy" ? std::optional<int>(0)
                                                                                          : std::nullopt;
    }

    // This cycle's advert may lose its adapter.
    std::optional<Target> doomed;
    int destroy_at = -1;
    if (plan_.destroy && destroying_.empty() && cycle >= plan_.destroy_cycle && first.outcome == "shown") {
      doomed = TargetOf(first, *plan_.destroy);
      destroy_at = plan_.destroy_while_up ? -1 : dice_.Below(int(1.0 * kFps));
    }

    // Whether this cycle ends as soon as the screen is free, and whether a
    // request comes while its advert is up, this many frames after it came.
    const bool hand_over_early = dice_.Chance(0.4);
    bool probe_while_up = dice_.Chance(0.4) && never_close_on_.empty();
    const int probe_after = dice_.Below(6);
    const std::string first_key = Key(first.network, first.format);
    int up_frames = 0;
    if (began_after_close_) ++totals_.cycles_begun_within_a_second_of_a_close;
    began_after_close_ = false;

    bool owner_kept = true, reloaded = false, settled = false;
    const double start = phone_.world.Time();
    for (int frame = 0; phone_.world.Time() - start < kCycleCap; ++frame) {
      if (phone_.platform.AdUser().OnScreen()) ++up_frames;
      if (probe_while_up && first.outcome == "shown" && up_frames > probe_after &&
          phone_.platform.AdUser().OnScreen()) {
        probe_while_up = false;
        auto probe = std::make_shared<RewardRecord>();
        records_.push_back(probe);
        engine::Ref<RewardOwner> probe_owner = MakeOwner(probe);
        const size_t held = HeldCallbacks();
        const size_t before = sink_.requests.size();
        Ask(dice_.Chance(0.5) ? Request::kRewardedVideo : Request::kRewardedInterstitial,
            CallbackOf(*probe_owner, probe));
        if (sink_.requests.size() == before + 1) {
          EXPECT_EQ(sink_.requests.back().outcome, "busy") << "a request while " << first_key << " is up";
        }
        EXPECT_EQ(HeldCallbacks(), held) << "a refused request touched the callbacks";
        probe->expected = 0;
        ++totals_.requests_while_up;
      }
      if (frame == owner_goes_at && owner.Get()) {
        phone_.world.Destroy(owner->Object());
        owner_kept = false;
        ++totals_.callbacks_with_owner_gone_early;
      }
      if (doomed && (plan_.destroy_while_up ? phone_.platform.AdUser().OnScreen().has_value() : frame == destroy_at)) {
        Destroy(*doomed);
        doomed.reset();
      }
      if (reload && !reloaded && phone_.platform.AdUser().OnScreen()) {
        phone_.world.LoadScene(kHome);
        reloaded = true;
        owner_kept = false;
        ++totals_.reloads_with_advert_up;
      }
      Frame();
      NoteDestroyed();
      if (!AdsManager::IsAdShowing && !phone_.platform.AdUser().OnScreen() && NothingPending()) {
        settled = true;
        break;
      }
      if (hand_over_early && !AdsManager::IsAdShowing && !phone_.platform.AdUser().OnScreen() && !RewardPending() &&
          destroying_.empty()) {
        // The advert's clearing of IsAdShowing is still due: the next
        // cycle's advert comes before it. (Not once an adapter has been
        // destroyed: its clearing may be gone with it, which the cycle
        // that destroyed it must be the one to see.)
        settled = true;
        began_after_close_ = true;
        break;
      }
    }
    if (owner_goes_at == -1) owner_kept = false;

    CheckRecord(*record, first);
    if (second) CheckRecord(*second, first);
    // The exact count: the owner stayed, the adapter stayed, and the
    // network either reported a reward or did not.
    const bool rewarded_kind = kind != Request::kInterstitial;
    const std::string key = Key(first.network, first.format);
    // (A cycle that never settled did so because the advert was never
    // closed: its reward, if it came, was still due half a second later.)
    if (rewarded_kind && owner_kept && first.outcome == "shown" && !Gone(key)) {
      record->expected = sink_.rewards[key] > 0 ? 1 : 0;
      EXPECT_EQ(record->calls, *record->expected)
          << key << ": rewards reported " << sink_.rewards[key] << ", closes or failures " << sink_.ends[key];
      ++totals_.rewards_checked_exactly;
    }
    if (rewarded_kind && first.outcome != "shown") {
      // Nothing was started, or the network raised instead of showing: the
      // callback was dropped, never taken, or waits to be replaced.
      record->expected = 0;
      EXPECT_EQ(record->calls, 0) << first.outcome;
    }
    totals_.rewards_paid += record->calls;
    ++totals_.outcomes[first.format + " " + first.outcome + (first.network.empty() ? "" : " " + first.network)];
    if (owner.Get() && !owner_stays) phone_.world.Destroy(owner->Object());
    if (second_owner.Get()) phone_.world.Destroy(second_owner->Object());

    if (settled) return true;
    return Stuck(first);
  }

  static Target TargetOf(const RequestNote& request, WorldPlan::Loss loss) {
    const bool max = request.network == ad::kMax;
    if (loss == WorldPlan::Loss::kNetwork) return max ? Target::kMaxNetwork : Target::kAdMobNetwork;
    if (request.format == ad::kInterstitial) return max ? Target::kMaxInterstitial : Target::kAdMobInterstitials;
    if (request.format == ad::kRewarded) return max ? Target::kMaxRewarded : Target::kAdMobRewarded;
    return Target::kAdMobRewardedInterstitial;
  }

  void Destroy(Target target) {
    const TargetInfo& info = targets_[static_cast<size_t>(target)];
    std::vector<engine::Ref<engine::Component>> refs;
    for (engine::Component* c : info.components) {
      refs.emplace_back(c);
      phone_.world.Destroy(c->Object());
    }
    destroying_[target] = std::move(refs);
    ++totals_.adapters_destroyed;
  }

  void CheckRecord(const RewardRecord& record, const RequestNote& request) {
    EXPECT_LE(record.calls, 1) << request.format << " " << request.outcome << " " << request.network;
    EXPECT_EQ(record.calls_after_owner_gone, 0) << "a reward reached an owner that had gone";
    if (record.calls == 0) return;
    if (std::optional<int64_t> gone = GoneAtFrame(Key(request.network, request.format))) {
      EXPECT_LE(record.call_frame, *gone) << "a reward was given by an adapter that had gone";
    }
  }

  // The cycle's time ran out with the advert's flag or the screen still
  // taken. Allowed only when nothing could have ended it.
  bool Stuck(const RequestNote& request) {
    const std::string key = Key(request.network, request.format);
    const bool never_closed = !never_close_on_.empty() && request.network == never_close_on_ && sink_.ends[key] == 0;
    const bool adapter_gone = Gone(key);
    const std::optional<sim::OnScreenAdvert> up = phone_.platform.AdUser().OnScreen();
    if (AdsManager::IsAdShowing) {
      EXPECT_TRUE(request.outcome == "shown" && (never_closed || adapter_gone))
          << "IsAdShowing left set by " << request.format << " " << request.outcome << " " << request.network
          << ", closes or failures reported " << sink_.ends[key] << ", adapter gone " << adapter_gone;
    }
    if (up) {
      EXPECT_EQ(std::string(up->network), never_close_on_) << "an advert stayed up though its network closes adverts";
    }
    if (!AdsManager::IsAdShowing && !up) {
      ADD_FAILURE() << "the cycle never ended though the advert did";
      return false;
    }
    ++totals_.worlds_left_showing;
    // Whatever is asked now is refused, and its callback is never called.
    if (AdsManager::IsAdShowing) {
      auto record = std::make_shared<RewardRecord>();
      records_.push_back(record);
      engine::Ref<RewardOwner> owner = MakeOwner(record);
      sink_.BeginCycle();
      Ask(Request::kRewardedVideo, CallbackOf(*owner, record));
      Ask(Request::kInterstitial, {});
      Ask(Request::kRewardedInterstitial, CallbackOf(*owner, record));
      for (const RequestNote& r : sink_.requests) EXPECT_EQ(r.outcome, "busy") << r.format;
      record->expected = 0;
      for (int i = 0; i < int(2 * kFps); ++i) Frame();
    }
    return false;
  }

  void Finish() {
    // Let the networks' last answers come in.
    for (int i = 0; i < int(3 * kFps); ++i) {
      if (phone_.platform.AdMob().Pending() == 0 && phone_.platform.Max().Pending() == 0) break;
      Frame();
      NoteDestroyed();
    }
    // One more action from a thread of its own, after everything else the
    // networks handed over: the next drain runs it and leaves nothing.
    bool marker_ran = false;
    std::thread([&marker_ran] { ThreadDispatcher::Enqueue([&marker_ran] { marker_ran = true; }); }).join();
    Frame();
    EXPECT_TRUE(marker_ran);
    EXPECT_TRUE(ThreadDispatcher::QueueEmpty()) << "actions were left queued after the last drain";

    for (const auto& record : records_) {
      EXPECT_LE(record->calls, 1);
      EXPECT_EQ(record->calls_after_owner_gone, 0);
      if (record->expected) {
        EXPECT_EQ(record->calls, *record->expected) << "a callback ran after its cycle was over";
      }
    }
    EXPECT_TRUE(sink_.lines_after_adapter_gone.empty())
        << sink_.lines_after_adapter_gone.size() << " log lines from adapters that had gone, the first: "
        << sink_.lines_after_adapter_gone.front();
    EXPECT_TRUE(sink_.failures.empty()) << sink_.failures.size() << " failures, the first: " << sink_.failures.front();
    totals_.display_failures += sink_.display_failures;
    ++totals_.worlds;
  }

  const WorldPlan plan_;
  Totals& totals_;
  Dice dice_;
  // First: the world's last words reach it.
  StressSink sink_;
  NetworkPhone phone_;
  std::vector<TargetInfo> targets_;
  std::vector<engine::Ref<engine::Component>> full_screen_;
  std::map<Target, std::vector<engine::Ref<engine::Component>>> destroying_;
  std::map<Target, bool> gone_;
  std::map<Target, int64_t> gone_at_;
  std::map<std::string, int> spoiled_;
  std::vector<std::shared_ptr<RewardRecord>> records_;
  std::string never_close_on_;
  bool began_after_close_ = false;
};

TEST(AdsStressThreads, TenThousandAdvertCyclesOnBothNetworksKeepEveryRule) {
  const uint64_t seed = RunSeed();
  Totals totals;
  for (int index = 0; totals.cycles < kTotalCycles; ++index) {
    const WorldPlan plan = PlanWorld(index, seed);
    SCOPED_TRACE(Describe(plan));
    StressWorld(plan, totals).Run();
    if (::testing::Test::HasFailure()) break;
  }
  std::ostringstream summary;
  summary << totals.cycles << " cycles in " << totals.worlds << " worlds (seed " << seed << "):";
  for (const auto& [what, n] : totals.outcomes) summary << "\n  " << what << ": " << n;
  const std::pair<const char*, int> counts[] = {
      {"rewards given", totals.rewards_paid},
      {"rewards counted exactly", totals.rewards_checked_exactly},
      {"owners gone before the request", totals.owners_gone_before_request},
      {"owners gone during the cycle", totals.callbacks_with_owner_gone_early},
      {"scene loads with an advert up", totals.reloads_with_advert_up},
      {"second requests refused as busy", totals.refused_while_busy},
      {"requests while an advert was up", totals.requests_while_up},
      {"cycles begun within a second of a close", totals.cycles_begun_within_a_second_of_a_close},
      {"display failures", totals.display_failures},
      {"raised shows queued", totals.raised_shows},
      {"adapters or networks destroyed", totals.adapters_destroyed},
      {"worlds ended with an advert left up", totals.worlds_left_showing}};
  for (const auto& [what, n] : counts) summary << "\n  " << what << ": " << n;
  std::cout << summary.str() << std::endl;

  // A run whose dice stopped reaching one of the paths above would pass
  // without testing it: each must have come up, far more than by chance.
  EXPECT_GE(totals.cycles, kTotalCycles);
  for (const char* path : {"interstitial shown max", "interstitial shown admob", "rewarded shown max",
                           "rewarded shown admob", "rewarded_interstitial shown admob", "interstitial failed max",
                           "rewarded failed admob"})
    EXPECT_GE(totals.outcomes[path], 20) << path;
  EXPECT_GE(totals.rewards_paid, 200);
  EXPECT_GE(totals.rewards_checked_exactly, 200);
  EXPECT_GE(totals.owners_gone_before_request, 100);
  EXPECT_GE(totals.callbacks_with_owner_gone_early, 100);
  EXPECT_GE(totals.reloads_with_advert_up, 50);
  EXPECT_GE(totals.refused_while_busy, 20);
  EXPECT_GE(totals.requests_while_up, 200);
  EXPECT_GE(totals.cycles_begun_within_a_second_of_a_close, 200);
  EXPECT_GE(totals.display_failures, 20);
  EXPECT_GE(totals.adapters_destroyed, 5);
  EXPECT_GE(totals.worlds_left_showing, 3);
}

// A failure found by the run above must be found again by the same seed:
// two plays of the same worlds tell the same story, frame for frame, worker
// threads and all.
TEST(AdsStressThreads, TheSameSeedPlaysTheSameRunAgain) {
  for (int index : {1, 2, 3}) {
    WorldPlan plan = PlanWorld(index, RunSeed());
    plan.cycles = 60;
    plan.destroy_cycle = plan.destroy ? 30 : -1;
    SCOPED_TRACE(Describe(plan));
    Totals totals;
    std::vector<std::string> stories[2];
    for (auto& story : stories) {
      StressWorld world(plan, totals);
      world.Run();
      story = world.Story();
    }
    EXPECT_GT(stories[0].size(), 60u);
    EXPECT_EQ(stories[0], stories[1]);
  }
}

}  // namespace
