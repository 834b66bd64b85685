/*
 * Runs the home menu: waking has the configuration object lift the loading screen, starting asks
 * for the banner and weighs the unlock offer, and the selection controls swap the two screens
 * before asking for an interstitial. The configuration object and the ads facade may each be
 * missing, and steps that need them are then skipped.
 */
#include "game/shell/main_menu_handler.h"

#include "game/shell/game_configurations_script.h"
#include "game/shell/stored_keys.h"
#include "mediation/services/custom_ads_script.h"
#include "platform/engine/app_statics.h"
#include "platform/engine/world.h"
#include "game/shell/scene_refs.h"

engine::Ref<MainMenuHandler> MainMenuHandler::I;
namespace {
const engine::AppStatic kForgetMenu([] { MainMenuHandler::I = nullptr; });

}  // namespace

void MainMenuHandler::Awake() {
  // The reloaded scene's menu takes over from the one that went with the
  // last visit.
  if (!I) I = this;
  if (GameConfigurationsScript* config = GameConfigurationsScript::I.Get()) {
    // Until this is set, the connectivity check keeps the no-internet panel hidden.
    config->IsNotInSplash = true;
    config->LoadingToggle(false, BannerType::SqaureBanner);
  }
}

void MainMenuHandler::Start() {
  engine::Preferences& prefs = GetWorld().Prefs();
  CustomAdsScript* facade = CustomAdsScript::Instance.Get();
  // A menu laid out without the mediation root (a test of the screen alone)
  // has no banner to ask for.
  if (facade) facade->ShowBanner(BannerType::SqaureBanner, BannerPosition::BottomCenter, true);
  // A count of 1 is too few and 2 is enough. If any condition fails the count is kept, so a later
  // start can still make the offer.
  if (prefs.GetInt(game_keys::kHomeCount, 0) > 1 && prefs.GetInt(game_keys::kAllWeaponUnlocked, 0) == 0 && facade &&
      facade->VideoDialogue) {
    scene_refs::SetShown(UnlockWeaponPanel, true);
    prefs.SetInt(game_keys::kHomeCount, 0);
  }
}

void MainMenuHandler::OnDestroy() {
  if (I.Get() == this) I = nullptr;
}

void MainMenuHandler::AskInterstitial(const std::string& placement) {
  CustomAdsScript* facade = CustomAdsScript::Instance.Get();
  if (facade && !facade->LimitedAd) facade->ShowIntersitial(placement, InterstitialType::Mediation, true, true);
}

void MainMenuHandler::Open2DWeaponSelection() {
  scene_refs::SetShown(WeaponSelection2D, true);
  scene_refs::SetShown(WeaponSelection3D, false);
  AskInterstitial("Open2DWeaponSelection");
}

void MainMenuHandler::Open3DWeaponSelection() {
  scene_refs::SetShown(WeaponSelection3D, true);
  scene_refs::SetShown(WeaponSelection2D, false);
  AskInterstitial("Open3DWeaponSelection");
}

void MainMenuHandler::OnMainMenuSelectionArea(const std::string&) { AskInterstitial("MainMenuSelectionArea"); }
