/*
 * Checks that the facade forwards game calls to the ads manager held by the SDK manager, and that
 * it keeps the ads-removed flag in the stored preferences. Each test builds its own phone, calls
 * the facade, then reads the effects from the ads manager's fields, the preferences and the trace
 * of requests, toasts and links. No ad network is set up, so the show requests that get through
 * end as "nothing loaded". The current facade is held in a static Instance, which passes to
 * whichever facade was added last.
 */
#include "mediation/services/custom_ads_script.h"

#include <gtest/gtest.h>

#include "mediation/ads/ads_manager.h"
#include "mediation/common/thread_dispatcher.h"
#include "mediation/services/game_links.h"
#include "mediation/common/stored_keys.h"
#include "mediation_phone.h"

namespace {

using mediation_test::MediationPhone;

// A root of the SDK manager alone with an ads manager under it (no
// networks) and the facade on a child of its own, as a scene may lay them
// out.
struct FacadePhone : MediationPhone {
  // The base constructor must have built the "KelvrinMediation" root by now, since the result of
  // Find is dereferenced unchecked. The ads manager is assigned to the SDK manager by hand,
  // because that pointer is the route by which the facade's requests arrive.
  FacadePhone() : MediationPhone(SdkManagerAlone{}) {
    engine::GameObject& root = *world.Find("KelvrinMediation");
    ads = &world.CreateObject("AdsManager", &root).AddComponent<AdsManager>();
    manager->adsManager = ads;
    custom = &world.CreateObject("Facade", &root).AddComponent<CustomAdsScript>();
    // The countdown is read by the first frame's update.
    engine::test::RunFrames(world, 1);
  }
  // Flattens each ad request into "format placement: outcome", in trace order. A missing field
  // becomes empty text, so the line keeps its shape.
  std::vector<std::string> Requests() const {
    std::vector<std::string> out;
    for (const auto& e : trace.OfType("ad_request"))
      out.push_back(e.value("format", "") + " " + e.value("placement", "") + ": " + e.value("outcome", ""));
    return out;
  }
  AdsManager* ads = nullptr;
  CustomAdsScript* custom = nullptr;
};

TEST(CustomAdsScript, BecomesTheInstanceKeepsItsRootThroughLoadsAndSetsUpTheDispatcher) {
  FacadePhone phone;
  EXPECT_EQ(CustomAdsScript::Instance.Get(), phone.custom);
  EXPECT_TRUE(ThreadDispatcher::IsInitialized());

  phone.world.RegisterScene("Next", [](engine::World& w) { w.CreateObject("Screen"); });
  phone.world.LoadScene("Next");
  engine::test::RunFrames(phone.world, 2);
  ASSERT_NE(phone.world.Find("KelvrinMediation/Facade"), nullptr) << "the facade's root survives the load";
  EXPECT_EQ(CustomAdsScript::Instance.Get(), phone.custom);

  // A later facade takes over.
  CustomAdsScript& later = phone.world.CreateObject("Later").AddComponent<CustomAdsScript>();
  EXPECT_EQ(CustomAdsScript::Instance.Get(), &later);
  phone.world.LoadScene("Next");
  engine::test::RunFrames(phone.world, 2);
  EXPECT_EQ(CustomAdsScript::Instance.Get(), &later) << "the later facade survives loads too";
}

TEST(CustomAdsScript, RemoveAdsStoresOneOnlyWhenAdsAreNotRemovedYet) {
  FacadePhone phone;
  engine::Preferences& prefs = phone.world.Prefs();
  EXPECT_FALSE(phone.custom->IsAdsRemoved());
  phone.custom->RemoveAds();
  phone.custom->RemoveAds();
  EXPECT_EQ(prefs.GetInt(mediation_keys::kRemoveAds, 0), 1);
  EXPECT_TRUE(phone.custom->IsAdsRemoved());
  EXPECT_TRUE(phone.ads->IsAdsRemoved());

  // Any non-zero value already means removed, and is left as it is.
  prefs.SetInt(mediation_keys::kRemoveAds, 7);
  phone.custom->RemoveAds();
  EXPECT_EQ(prefs.GetInt(mediation_keys::kRemoveAds, 0), 7);
}

TEST(CustomAdsScript, RequestsReachTheAdsManagerOfTheSdkManager) {
  FacadePhone phone;
  phone.custom->ShowIntersitial("HomeButton", InterstitialType::Mediation, true, true);
  EXPECT_EQ(phone.ads->InterstitialPlacement, "HomeButton");
  EXPECT_DOUBLE_EQ(phone.ads->AdTimeExtraForDebug(), 20.0) << "the countdown restarts from AD_TIME";

  // Captured by reference, so it is declared before the call and read at the end of the test,
  // where it must still be false: no video means no reward.
  bool rewarded = false;
  phone.custom->ShowRewardedVideo("OnGunUnlock2D", std::function<void()>([&] { rewarded = true; }));
  EXPECT_EQ(phone.ads->RewardedVideoPlacement, "OnGunUnlock2D");
  // Exactly one toast after both requests means the interstitial that found nothing stayed silent.
  // The assertion also guards the index on the next line.
  ASSERT_EQ(phone.trace.OfType("toast").size(), 1u);
  EXPECT_EQ(phone.trace.OfType("toast")[0]["text"], "No Video Available");
  EXPECT_TRUE(phone.ads->RewardedVideoCallBack.Empty()) << "no video: the callback is dropped";

  EXPECT_EQ(phone.Requests(), (std::vector<std::string>{"interstitial HomeButton: nothing loaded",
                                                        "rewarded OnGunUnlock2D: nothing loaded"}));
  EXPECT_FALSE(phone.custom->IsInterstitialLoaded());
  EXPECT_FALSE(phone.custom->IsRewardedVideoLoaded());
  EXPECT_FALSE(rewarded);
}

TEST(CustomAdsScript, WithoutAnAdsManagerRequestsAreDroppedAndQueriesAnswerFalse) {
  FacadePhone phone;
  // Only the SDK manager's pointer is cleared. The component itself lives on, so its untouched
  // placement can still be read below to show that nothing reached it.
  phone.manager->adsManager = nullptr;
  phone.custom->ShowIntersitial("HomeButton", InterstitialType::Mediation, true, true);
  phone.custom->ShowRewardedVideo("OnGunUnlock2D", std::function<void()>([] {}));
  phone.custom->ShowBanner(BannerType::Both, BannerPosition::TopCenter, true);
  EXPECT_TRUE(phone.Requests().empty());
  EXPECT_TRUE(phone.trace.OfType("toast").empty());
  EXPECT_EQ(phone.ads->InterstitialPlacement, "");
  // The stored flag is still the stored flag.
  phone.world.Prefs().SetInt(mediation_keys::kRemoveAds, 1);
  EXPECT_TRUE(phone.custom->IsAdsRemoved());
}

// The links object is added after the facade and never handed to it, so the facade has to pick it
// up by itself. Three different addresses, compared in call order, would reveal two links being
// swapped.
TEST(CustomAdsScript, LinksOpenThroughTheAppsLinksWhenThereAreAny) {
  FacadePhone phone;
  phone.custom->OpenLink_RateUs();  // no links object: nothing, and no crash
  EXPECT_TRUE(phone.trace.OfType("link").empty());

  GameLinks& links = phone.world.CreateObject("Links").AddComponent<GameLinks>();
  links.RateUs = "https://rate.example/armory";
  links.MoreGames = "https://more.example/dev";
  links.PrivacyPolicy = "https://privacy.example/armory";
  phone.custom->OpenLink_RateUs();
  phone.custom->OpenLink_MoreGames();
  phone.custom->OpenLink_PrivacyPolicy();
  std::vector<std::string> urls;
  for (const auto& e : phone.trace.OfType("link")) urls.push_back(e.value("url", ""));
  EXPECT_EQ(urls, (std::vector<std::string>{"https://rate.example/armory", "https://more.example/dev",
                                            "https://privacy.example/armory"}));
}

}  // namespace
