#pragma once

// The life of a full-screen advert adapter (interstitial, rewarded video,
// rewarded interstitial, app-open; AdMob's and MAX's alike), written once.
// Each format's class keeps its own tests before a show, its own log texts
// and its own reward callbacks; this keeps the steps and their timing.
//
//   empty     --Load-->                         requested
//   requested --LoadAnswered(filled)-->         held
//   requested --LoadAnswered(failed)-->         waiting --back-off, Load--> requested
//   held      --Show-->                         on screen
//   on screen --Rewarded-->                     on screen (grant in 0.5 s, flag released in 1 s)
//   on screen --Ended (closed, failed to show)--> requested (flag released in 1 s)
//
// - requested → held or waiting (LoadAnswered): after a failure the count
//   goes up and the load is asked again after adapter_kit::RetryDelay of
//   it ("Load").
// - held → on screen (Show): the adapter's advert takes the screen
//   (FullScreenFlag::TakeScreen) and is handed to the network.
// - on screen → requested (Ended): a new advert is asked for at once, and
//   the flag released a second later ("DisableAdsShowingBool").
// - The release acts only while this adapter's last take is the latest:
//   an advert shown in that second keeps the screen.
// A network that never reports the end leaves the adapter on screen and
// the flag set for the run, as it would on a phone.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mediation/ads/common/full_screen_flag.h"

namespace engine {
class Component;
}

namespace adapter_kit {

// What an adapter did with a show it was asked for. Only the adapter
// knows, and the ads manager's trace must not say an advert was shown when
// the adapter kept it back.
enum class ShowAnswer {
  kHandedOver,  // handed to the network, which shows it or reports why not
  kNotReady,    // nothing it could show: no advert held, or one that cannot be shown
  kScreenBusy,  // another full-screen advert holds the screen
  kExpired,     // AdMob's app-open advert, held past its four hours
  kRaised,      // the network raised, and the adapter caught and reported it
};

class FullScreenLifecycle {
 public:
  // Items of a tagged log line (see Print::Message).
  using Line = std::vector<std::string>;

  // Where an adapter asks for its next advert when one ends: before or
  // after its line, as each adapter always has (the network's load shows in
  // the trace beside the line).
  enum class EndOrder { kLogThenLoad, kLoadThenLog };

  // Whether a show waits for the screen: AdMob's adapters test the flag
  // themselves, MAX's leave that to the ads manager.
  enum class ScreenTest { kWaitForScreen, kManagerTests };

  // Where the networks' adapters differ.
  struct Rules {
    EndOrder end = EndOrder::kLogThenLoad;
    ScreenTest screen = ScreenTest::kWaitForScreen;
    // MAX counts failures in a row; AdMob's count is never reset.
    bool success_starts_count_over = false;
  };

  // MAX's adapters: the ads manager tests the screen, a success starts the
  // count over.
  static constexpr Rules kMaxRules{EndOrder::kLogThenLoad, ScreenTest::kManagerTests, true};

  // `adapter` owns this and its delayed steps; `failures` is its public
  // count of failed loads; `answered` its "some load has been answered"
  // flag, if it keeps one; `load` its Load().
  FullScreenLifecycle(engine::Component& adapter, int32_t& failures, bool* answered, std::function<void()> load,
                      Rules rules);

  // requested → held (`filled`) or waiting: `line` logged (nothing when
  // empty).
  void LoadAnswered(bool filled, const Line& line);

  // held → on screen, when `ready` and (with kWaitForScreen) no advert
  // holds the screen: the screen is taken, `shown` logged and `show` run,
  // which hands the advert to the network; a failure it raises reaches the
  // caller. Otherwise `refused` is logged (nothing when empty) and the
  // answer says which test kept it back, readiness first.
  ShowAnswer Show(bool ready, const Line& shown, const Line& refused, const std::function<void()>& show);

  // on screen → requested: `line` logged, the next advert asked for and
  // the screen released a second later.
  void Ended(const Line& line);

  // The network says the reward is earned: `line` logged, `grant` run half
  // a second later ("GiveReward") and the screen released a second later,
  // though the advert may still be up: its close may never come.
  void Rewarded(const Line& line, std::function<void()> grant);

  // The screen released a second from now, if this adapter's take of now
  // is still the latest then.
  void ReleaseLater();
  // The screen released now, if this adapter's last take still holds it.
  void Release() const { FullScreenFlag::ReleaseScreen(take_); }

 private:
  engine::Component& adapter_;
  int32_t& failures_;
  bool* answered_;
  std::function<void()> load_;
  Rules rules_;
  FullScreenFlag::Take take_ = 0;
};

}  // namespace adapter_kit
