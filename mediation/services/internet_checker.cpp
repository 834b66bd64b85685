#include "mediation/services/internet_checker.h"

#include "mediation/services/custom_ads_script.h"
#include "mediation/services/sdk_manager.h"
#include "platform/engine/app_statics.h"
#include "platform/engine/world.h"

bool InternetChecker::StartCheckingInternetConnection = false;

namespace {

const engine::AppStatic kForgetStarted([] { InternetChecker::StartCheckingInternetConnection = false; });

bool Offline(const engine::World& world) {
  return world.Reachability() == engine::NetworkReachability::NotReachable;
}

// The remote values decide whether the player is bothered at all; without
// the facade there are no remote values, so nobody is.
bool DialogueWanted() {
  const CustomAdsScript* facade = CustomAdsScript::Instance.Get();
  return facade && facade->ShowInternetDialogue();
}

}  // namespace

void InternetChecker::Awake() {
  // A new watcher belongs to a start-up that has not finished yet.
  StartCheckingInternetConnection = false;
  DialogueIsOpened = false;
  LastCheckedTime = GetWorld().TimeF();
}

void InternetChecker::Update() {
  engine::World& world = GetWorld();
  if (!StartCheckingInternetConnection || !DialogueWanted() || !Offline(world)) return;
  const float now = world.TimeF();
  // A watcher made at the very start of the game has 0 here and checks at
  // once; one made later waits its full interval first.
  if (LastCheckedTime != 0 && now - LastCheckedTime < TimeCheckAterTime) return;
  InternetConnectivity();
  LastCheckedTime = now;
}

void InternetChecker::InternetConnectivity() {
  if (!Offline(GetWorld()) || DialogueIsOpened) return;
  SDKManager* manager = SDKManager::Instance.Get();
  if (!manager) return;
  // The dialog may outlive this watcher (a scene load); its OK must then
  // reach nobody rather than a component that is gone.
  // A dialog that failed to come up is not open: counting it as open would
  // silence the watcher for the rest of the run. The next due check asks
  // again.
  DialogueIsOpened = manager->ShowDialog([self = engine::Ref<InternetChecker>(this)] {
    if (InternetChecker* checker = self.Get()) checker->OnInternetOkButtonClicked();
  });
}

void InternetChecker::OnInternetOkButtonClicked() {
  if (SDKManager* manager = SDKManager::Instance.Get()) manager->OpenInternetSettings();
  DialogueIsOpened = false;
}
