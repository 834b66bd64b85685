#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mediation/common/ads_types.h"
#include "mediation/common/stored_keys.h"
#include "platform/device/outside_services.h"
#include "platform/engine/owned_callback.h"
#include "platform/engine/scene_object.h"

class AdsManager;

// The one object of the mediation layer that the game talks to. The game
// asks only while `Instance` exists: with no instance every request is
// skipped, so a screen built without the mediation root still plays.
// Requests go to the ads manager of SDKManager::Instance; with none there
// they are dropped, and the queries answer false.
class CustomAdsScript : public engine::Component {
 public:
  // Becomes the instance (a later facade replaces an earlier one), keeps
  // its root through scene loads and sets up the main-thread dispatcher.
  void Awake() override;

  static engine::Ref<CustomAdsScript> Instance;

  // Remote tuning values, with their defaults until remote values arrive.
  bool REVIEW_BOOL = false;
  bool SHOW_VERBOSE = false;
  double START_AD_TIME = -1.0;
  double AD_TIME = 20.0;
  bool DIRECT_IN_GAME = false;
  int64_t ADS_LOADING_STRATEGY = 0;
  bool AdmobInterOnStart = false;
  double RewardedInterTimer = -1.0;
  bool VideoDialogue = false;
  bool LimitedAd = false;

  // Stored values. The launch counter, advanced each time the services
  // start; and whether the internet watcher may show its dialog, which the
  // remote values store for the next launch.
  int32_t SeassionNumber() const;
  void SetSeassionNumber(int32_t value);
  bool ShowInternetDialogue() const;
  void SetShowInternetDialogue(bool value);
  static constexpr std::string_view kSeassionNumberKey = mediation_keys::kSessionNumber;
  static constexpr std::string_view kShowInternetDialogueKey = mediation_keys::kShowInternetDialogue;

  // ---- start-up
  // Counts the launch, then starts the services (SDKManager::Instance).
  void StartMediationPlugin();
  // True once every start step was issued and the start-up advert dealt
  // with. The same predicate every call: made on the first.
  const std::function<bool()>& IsPluginInitialized();

  // ---- remote values
  // The eleven remote keys, in order, each with its field's current value.
  std::vector<std::pair<std::string, device::FirebaseDefault>> AddRemoteConfigDefaultValues() const;
  // The same keys in the same order, each with the kind it is read as:
  // what a file of values for the remote server is checked against.
  enum class RemoteKind { kBool, kDouble, kWholeNumber };
  static const std::vector<std::pair<std::string_view, RemoteKind>>& RemoteKeys();
  // Reads every key from Remote Config into its field and logs them.
  void GetServerValues();
  device::FirebaseConfigValue Get(std::string_view Key) const;

  // ---- adverts, as the ads manager has them
  void ShowBanner(BannerType bannerType, BannerPosition adPosition, bool BannerOnBottomAndSqaureBannerOnTop);
  void ShowIntersitial(const std::string& placement, InterstitialType type, bool WithTimer, bool ResetTimer);
  bool IsInterstitialLoaded() const;
  // A screen passes a callback that knows its owner, so that a reward that
  // comes after the screen has gone calls nothing.
  void ShowRewardedVideo(const std::string& EventTextToSend, engine::OwnedCallback RewardCallBack);
  bool IsRewardedVideoLoaded() const;

  // ---- adverts removed, for good: the stored flag
  void RemoveAds();
  bool IsAdsRemoved() const;

  // ---- analytics (AnalyticsManager::Instance; nothing without one)
  // GameAnalytics' "Game_Started".
  void GameStartEvent();
  // A level's start, won end and lost end (AnalyticsManager's level
  // events); `LevelType` is the game mode.
  void SendLevel_Start(int32_t levelno, const std::string& LevelType);
  void SendLevel_EndWin(const std::string& LevelType);
  void SendLevel_EndLose(const std::string& LevelType);
  // The Adjust event "level_<n>" for the levels 1 to 5, 10, 20, 30, 40
  // and 50; any other level sends nothing.
  void TrackAdjustLevelEvent(int32_t levelnumber);

  // ---- the app's links (GameLinks::Instance; nothing without one)
  void OpenLink_RateUs();
  void OpenLink_MoreGames();
  void OpenLink_PrivacyPolicy();

 private:
  static AdsManager* Ads();
  static void TrackAdjustEvents(const std::string& EventName);
  std::function<bool()> is_plugin_initialized_;
};
