#include "game/shell/spalsh_script.h"

#include <functional>
#include <string>

#include "game/shell/stored_keys.h"
#include "mediation/services/custom_ads_script.h"
#include "platform/engine/world.h"

void SpalshScript::Start() { StartSequence(StartUp()); }

engine::Sequence SpalshScript::StartUp() {
  engine::World& world = GetWorld();
  // Returns at once: the permission request runs as the handler's sequence.
  if (NotificationHandlerScript* handler = notificationHandlerScript.Get())
    handler->StartNotification(AllNotifications);
  world.SetTargetFrameRate(kTargetFrameRate);
  CustomAdsScript* ads = CustomAdsScript::Instance.Get();
  if (!ads) {
    // The first scene makes the facade before the splash; without it there
    // is nothing that could ever say the services are ready.
    world.LogFailure("The splash found no ads facade (CustomAdsScript) to start the services with");
    co_return;
  }
  ads->StartMediationPlugin();
  engine::Preferences& prefs = world.Prefs();
  prefs.SetInt(game_keys::kAutoGunUnlocking, 0);
  prefs.SetInt(game_keys::kIsGameplay, 0);
  prefs.SetInt(game_keys::kHomeCount, 0);
  // A copy: the facade keeps handing out the same predicate.
  const std::function<bool()> ready = ads->IsPluginInitialized();
  co_await engine::WaitUntil{ready};
  world.LoadScene(kNextScene);
}
