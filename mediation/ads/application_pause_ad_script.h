#pragma once

#include "platform/engine/scene_object.h"
#include "platform/engine/sequence.h"

// What greets the user when the app comes back to the foreground. With a
// rewarded interstitial ready and its countdown run out, it offers one: a
// notice for two seconds, then the advert through the ads manager, and a
// thank-you for two seconds after the reward. Otherwise it asks the ads
// manager for the start-up advert or, failing that, the app-open advert.
// The remote value RewardedInterTimer switches the offer off (negative) or
// sets the seconds of game time between two offers.
//
//   idle --resume, offer test passes--> notice (2 s, ShowRewardedInterstitial)
//     --> advert asked for, countdown restarted --reward (RIReward)-->
//   thank-you (2 s, EnableAfterRIRewardPanel) --> idle
//
// A pause during the notice leaves the pending request alone: the delayed
// call runs in game time, which stands still in the background.
class ApplicationPauseADScript : public engine::Component {
 public:
  // Keeps its root through scene loads: the offer is made on every screen.
  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool pause) override;

  // ---- scene data; the code only switches them on and off
  engine::Ref<engine::GameObject> BeforeRIPanel;
  engine::Ref<engine::GameObject> AfterRIPanel;

  // The countdown has run out; refreshed each frame.
  bool CanShowRI = false;

 private:
  bool CanShowRewardedInterstitial() const;
  void ResetAdTimer();
  void ShowRewardedInterstitial();
  void RIReward();
  engine::Sequence EnableAfterRIRewardPanel();

  // Seconds of game time until the next offer. It starts at 0, so the first
  // resume may already make one, and is not held at zero.
  double RITimer = 0;
};
