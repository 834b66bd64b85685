#include "game/shell/game_configurations_script.h"

#include <string>
#include <string_view>

#include "game/shell/stored_keys.h"
#include "mediation/services/custom_ads_script.h"
#include "mediation/common/stored_keys.h"
#include "platform/device/java_bridge.h"
#include "platform/device/java_ref.h"
#include "platform/engine/app_statics.h"
#include "platform/engine/guarded.h"
#include "platform/engine/world.h"

engine::Ref<GameConfigurationsScript> GameConfigurationsScript::I;
namespace {
const engine::AppStatic kForgetI([] { GameConfigurationsScript::I = nullptr; });
}  // namespace

namespace {

constexpr std::string_view kSessionKey = mediation_keys::kSessionNumber;
constexpr const char* kWifiFailure = "Could not open the Wi-Fi settings: ";

void ShowPanel(const engine::Ref<engine::GameObject>& panel, bool shown) {
  if (panel) panel->SetActive(shown);
}

void AskForBanner(BannerType type, BannerPosition position) {
  if (CustomAdsScript::Instance) CustomAdsScript::Instance->ShowBanner(type, position, true);
}

}  // namespace

void GameConfigurationsScript::Awake() {
  // The first one made stays the app's; a later one still counts as a launch
  // and survives loads, but never takes over.
  if (!I) I = this;

  engine::World& world = GetWorld();
  engine::Preferences& prefs = world.Prefs();
  if (prefs.GetInt(game_keys::kInitializeValues, 0) == 0) {
    prefs.SetInt(game_keys::kInitializeValues, 1);
    prefs.SetInt(game_keys::kVibration, 1);
    prefs.SetInt(game_keys::kInfiniteReload, 0);
    prefs.SetInt(game_keys::kRainEffect, 0);
    prefs.SetInt(game_keys::kHazeEffect, 0);
    prefs.SetInt(game_keys::kSnowEffect, 0);
    prefs.SetInt(game_keys::kFirstToGamePlay, 0);
  }
  int session = prefs.GetInt(kSessionKey, -1) + 1;
  prefs.SetInt(kSessionKey, session);
  world.Log(std::string(kSessionKey) + ": " + std::to_string(session));
  world.DontDestroyOnLoad(Object());
}

void GameConfigurationsScript::Start() { LastCheckedTime = GetWorld().TimeF(); }

void GameConfigurationsScript::Update() {
  engine::World& world = GetWorld();
  if (world.Reachability() != engine::NetworkReachability::NotReachable) {
    ShowPanel(InternetPanel, false);
    return;
  }
  float now = world.TimeF();
  if (LastCheckedTime != 0 && now - LastCheckedTime < TimeCheckAterTime) return;
  InternetConnectivity();
  LastCheckedTime = now;
}

void GameConfigurationsScript::InternetPanelOkButton() {
  engine::World& world = GetWorld();
  // Whatever gets made on the Java side is let go, failure or not.
  engine::Guarded(
      [&] {
        device::JavaBridge& bridge = device::RequireBridge(world.GetServices().Get<device::JavaBridge>());
        const device::JavaLocal activity = device::CurrentActivity(bridge);
        const device::JavaLocal intent(bridge,
                                       bridge.New(device::kIntentClass, {std::string(device::kWifiSettingsAction)}));
        bridge.Call(activity.Get(), "startActivity", {intent.Get()});
      },
      [&](std::string_view failure) { world.LogCaught(std::string(kWifiFailure) + std::string(failure)); });
}

void GameConfigurationsScript::SetOrientation(bool doLandscape) {
  GetWorld().SetOrientation(doLandscape ? engine::ScreenOrientation::LandscapeLeft
                                        : engine::ScreenOrientation::Portrait);
}

void GameConfigurationsScript::LoadingToggle(bool Value, BannerType BannerTypeIs) {
  GetWorld().Log(std::string("Checking Loading Value: ") + (Value ? "True" : "False"));
  if (Value) {
    ShowPanel(LoadingScreen, true);
    AskForBanner(BannerType::SqaureBanner, BannerPosition::BottomCenter);
  } else {
    StartSequence(CloseLoadingScreen(BannerTypeIs));
  }
}

void GameConfigurationsScript::OnReloadBannerValue(bool IsReloadPopUpActive) {
  // A dialogue covers the bottom of the screen, so the banner moves up and
  // takes its square form while one is open.
  if (IsReloadPopUpActive)
    AskForBanner(BannerType::SqaureBanner, BannerPosition::TopCenter);
  else
    AskForBanner(BannerType::SimpleBanner, BannerPosition::BottomCenter);
}

void GameConfigurationsScript::PrivacyPolicyLinkOnClick() { GetWorld().OpenURL(PrivacyPolicyLink); }

void GameConfigurationsScript::InternetConnectivity() {
  engine::World& world = GetWorld();
  // The splash is over only when the app's own instance says so.
  const GameConfigurationsScript* registered = I ? I.Get() : this;
  if (world.Reachability() != engine::NetworkReachability::NotReachable || !registered->IsNotInSplash) {
    ShowPanel(InternetPanel, false);
    return;
  }
  world.Log("Comming: " + std::to_string(InternetPopUpValue));
  switch (InternetPopUpValue) {
    case 0:
      ShowPanel(InternetPanel, false);
      break;
    case 1:
      ShowPanel(InternetPanel, true);
      break;
    case 2:
      // 0 means only this object has counted the launch, not the services;
      // past the splash the counter is higher and this shows like 1.
      if (world.Prefs().GetInt(kSessionKey) > 0) ShowPanel(InternetPanel, true);
      break;
    default:
      break;
  }
}

engine::Sequence GameConfigurationsScript::CloseLoadingScreen(BannerType BannerTypeIs) {
  engine::World& world = GetWorld();
  world.Log("Checking CloseLoadingScreen");
  // One frame lets the screen that asked draw itself before the loading
  // screen comes off it.
  co_await engine::NextFrame();
  world.Log("Checking CloseLoadingScreen After Delay");
  AskForBanner(BannerTypeIs, BannerPosition::BottomCenter);
  ShowPanel(LoadingScreen, false);
  world.Log("Checking CloseLoadingScreen Complete");
}
