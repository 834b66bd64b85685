#include "mediation/services/game_links.h"

#include "platform/engine/app_statics.h"
#include "platform/engine/world.h"

engine::Ref<GameLinks> GameLinks::Instance;
namespace {
const engine::AppStatic kForgetInstance([] { GameLinks::Instance = nullptr; });
}  // namespace

void GameLinks::Awake() {
  if (!Instance) Instance = this;
}

void GameLinks::OpenLink_RateUs() { Open(RateUs); }
void GameLinks::OpenLink_MoreGames() { Open(MoreGames); }
void GameLinks::OpenLink_PrivacyPolicy() { Open(PrivacyPolicy); }

void GameLinks::Open(const std::string& link) {
  // A scene without the address set would send the phone to an empty page.
  if (link.empty()) {
    GetWorld().Log("GameLinks: no address set for this link");
    return;
  }
  GetWorld().OpenURL(link);
}
