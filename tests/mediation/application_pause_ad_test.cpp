// What greets the user on coming back to the app: the rewarded
// interstitial's notice, the advert and the thank-you, or the start-up
// advert, or the app-open advert, on the simulated AdMob network.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ads_phone.h"
#include "mediation/common/stored_keys.h"

namespace {

using mediation_test::NetworkPhone;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr const char* kNotice = "KelvrinMediation/ApplicationPauseAD/BeforeRIPanel";
constexpr const char* kThanks = "KelvrinMediation/ApplicationPauseAD/AfterRIPanel";

// AdMob started and every one of its formats loaded, on the second launch.
struct ResumePhone : NetworkPhone {
  explicit ResumePhone(double rewarded_inter_timer, std::function<void(ResumePhone&)> before_start = {}) {
    if (before_start) before_start(*this);
    Start(AdNetworks::AdMob);
    LoadAdMob();
    facade->SetSeassionNumber(2);
    facade->RewardedInterTimer = rewarded_inter_timer;
  }

  void Resume() {
    world.Pause(true);
    world.Pause(false);
  }

  // From the first resume on: the panels going up and down and the ads
  // manager's requests, each with the game seconds since that resume.
  std::vector<std::string> Story() const {
    std::vector<std::string> out;
    for (const auto& e : trace.Events()) {
      const std::string type = e.value("type", "");
      const double at = e.value("game_t", 0.0) - first_resume;
      if (first_resume < 0 || at < -1e-9) continue;
      std::string line;
      if (type == "active") {
        const std::string path = e.value("path", "");
        if (path != kNotice && path != kThanks) continue;
        line = std::string(path == kNotice ? "notice" : "thanks") + (e.value("value", false) ? " up" : " down");
      } else if (type == "ad_request") {
        line = e.value("format", "");
        if (e.contains("advert")) line += " " + e.value("advert", "");
        if (const std::string placement = e.value("placement", ""); !placement.empty()) line += " " + placement;
        line += ": " + e.value("outcome", "");
      } else {
        continue;
      }
      std::ostringstream when;
      when.precision(1);
      when << std::fixed << std::round(at * 10) / 10;
      out.push_back(line + " @" + when.str());
    }
    return out;
  }

  void MarkFirstResume() { first_resume = world.Time(); }
  double first_resume = -1;
};

// Two resumes twelve seconds apart (room for an advert and its thank-you),
// in each of the cases the resume decision tells apart.
TEST(ApplicationPauseAD, EachResumeOffersTheRewardedInterstitialOrFallsThroughToTheStartUpAdvert) {
  struct Case {
    const char* name;
    double rewarded_inter_timer;
    std::function<void(ResumePhone&)> set_up;
    std::vector<std::string> story;
    std::function<void(ResumePhone&)> during_notice = {};
  };
  const std::vector<std::string> offer_at_0 = {
      "notice up @0.0", "notice down @2.0", "rewarded_interstitial OnAppPauseReward: shown @2.0",
      // The reward 5 s into the advert, granted half a second later.
      "thanks up @7.5", "thanks down @9.5"};
  const char* splash = "splash interstitial AdmobSplashIntersitial: shown";
  auto at = [](const char* what, const char* when) { return std::string(what) + " @" + when; };
  auto then = [](std::vector<std::string> first, std::vector<std::string> more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
  };
  const Case cases[] = {
      {"RewardedInterTimer -1 switches the offer off", -1, {}, {at(splash, "0.0"), at(splash, "12.0")}},
      {"RewardedInterTimer 0 offers at every resume", 0, {},
       then(offer_at_0, {"notice up @12.0", "notice down @14.0", "rewarded_interstitial OnAppPauseReward: shown @14.0",
                         "thanks up @19.5", "thanks down @21.5"})},
      {"RewardedInterTimer 120 falls through within 120 s of an offer", 120, {},
       then(offer_at_0, {at(splash, "12.0")})},
      {"the first launch never offers", 0, [](ResumePhone& p) { p.facade->SetSeassionNumber(1); },
       {at(splash, "0.0"), at(splash, "12.0")}},
      {"an advert on screen: nothing at all", 0, [](ResumePhone&) { FullScreenFlag::TakeScreen(); }, {}},
      {"review mode: the notice, no advert, and the countdown restarted", 120,
       [](ResumePhone& p) { p.facade->REVIEW_BOOL = true; },
       {"notice up @0.0", "notice down @2.0", "rewarded_interstitial OnAppPauseReward: review @2.0",
        "splash: review @12.0"}},
      {"ads removed: no offer, and the start-up advert refused", 0,
       [](ResumePhone& p) { p.world.Prefs().SetInt(mediation_keys::kRemoveAds, 1); },
       {"splash: removed @0.0", "splash: removed @12.0"}},
      {"the advert closed before the reward: no thank-you", 0,
       [](ResumePhone& p) {
         p.platform.AdUser().SetBehaviour(sim::AdUserBehaviour::CloseBeforeReward(1), "admob", "rewarded_interstitial");
       },
       {"notice up @0.0", "notice down @2.0", "rewarded_interstitial OnAppPauseReward: shown @2.0", "notice up @12.0",
        "notice down @14.0", "rewarded_interstitial OnAppPauseReward: shown @14.0"}},
      {"the rewarded interstitial gone during the notice: nothing shown, the countdown restarted", 120, {},
       {"notice up @0.0", "notice down @2.0", "rewarded_interstitial OnAppPauseReward: nothing loaded @2.0",
        at(splash, "12.0")},
       [](ResumePhone& p) { p.platform.AdMob().SetFault(sim::AdFault::kExpired, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResumePhone phone(c.rewarded_inter_timer);
    if (c.set_up) c.set_up(phone);
    phone.MarkFirstResume();
    phone.Resume();
    phone.Seconds(1);
    if (c.during_notice) {
      c.during_notice(phone);
      phone.Seconds(1.5);
      phone.platform.AdMob().ClearFaults();
      phone.Seconds(9.5);
    } else {
      phone.Seconds(11);
    }
    phone.Resume();
    phone.Seconds(12);
    EXPECT_THAT(phone.Story(), ElementsAreArray(c.story));
  }
}

TEST(ApplicationPauseAD, WithoutASplashInterstitialTheAppOpenAdvertComes) {
  // Every interstitial AdMob is asked for in the first seconds finds no
  // fill, the start-up's own among them.
  ResumePhone phone(-1, [](ResumePhone& p) {
    for (int i = 0; i < 4; ++i) p.platform.AdMob().QueueLoad("interstitial", sim::AdLoadOutcome::NoFill());
  });
  ASSERT_FALSE(phone.ads->IsSplashInterstitialLoaded());
  ASSERT_TRUE(phone.ads->IsAppOpenLoaded());
  phone.MarkFirstResume();
  phone.Resume();
  phone.Seconds(1);
  EXPECT_THAT(phone.Story(), ElementsAre("app_open: shown @0.0"));
}

// The countdown runs in game time: at twice the speed the next offer comes
// after half the real time.
TEST(ApplicationPauseAD, TheNextOfferComesWhenRewardedInterTimerSecondsOfGameTimeHavePassed) {
  struct Case {
    double time_scale;
    double second_resume_at;  // real seconds after the first
    const char* second;       // what it brings first
  };
  constexpr const char* kSplashShown = "splash interstitial AdmobSplashIntersitial: shown";
  const Case cases[] = {
      {1, 119, kSplashShown},
      {1, 122.5, "notice up"},
      {2, 59, kSplashShown},
      {2, 61.5, "notice up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "time scale " << c.time_scale << ", again after " << c.second_resume_at << " s");
    ResumePhone phone(120);
    phone.world.SetTimeScale(c.time_scale);
    phone.Frames(1);
    phone.MarkFirstResume();
    phone.Resume();
    phone.Seconds(c.second_resume_at);
    const size_t before = phone.Story().size();
    phone.Resume();
    phone.Frames(1);
    const std::vector<std::string> story = phone.Story();
    ASSERT_GT(story.size(), before);
    EXPECT_EQ(story[before].substr(0, story[before].find(" @")), c.second);
  }
}

}  // namespace
