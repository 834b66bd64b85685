/*
 * Checks what happens when the SDK calls back on threads other than the main one. Events sent from
 * a worker are queued, and their effects appear in a later Drain or Advance on the main thread.
 * One test follows a rewarded advert through that path, one has several threads send at once while
 * frames go on, and the last destroys the receiving object before the event is sent. Workers are
 * joined before results are checked, so a missing effect cannot be blamed on a thread that has not
 * finished.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "admob_phone.h"
#include "mediation/services/plugins_initializer_script.h"

namespace admob_test {
namespace {

// Runs `work` on a thread of its own, as the SDK calls back, and waits.
void OnWorker(const std::function<void()>& work) { std::thread(work).join(); }

TEST(AdMobThreads, AnswersAndEventsFromWorkerThreadsTakeEffectOnlyInTheFramesDrainOnTheMainThread) {
  AdMobPhone phone;
  phone.admob->InitializeAdmob();
  OnWorker([&] { phone.sdk.CompleteInitialize(); });
  EXPECT_FALSE(PluginsInitializerScript::AdmobIsInitialized);
  phone.Drain();
  EXPECT_TRUE(PluginsInitializerScript::AdmobIsInitialized);

  phone.admob->RequestRewardBasedVideo();
  std::shared_ptr<support::FakeAdMobSdk::Ad> ad;
  // The join inside OnWorker makes this write to `ad` visible to the main thread, so no lock is
  // needed.
  OnWorker([&] { ad = phone.sdk.Fill(AdMobFormat::Rewarded); });
  EXPECT_FALSE(phone.admob->IsVideoLoaded());
  phone.Drain();
  ASSERT_TRUE(phone.admob->IsVideoLoaded());

  int rewards = 0;
  std::thread::id rewarded_on;
  phone.ads->RewardedVideoCallBack.AddListener(std::function<void()>([&] {
    ++rewards;
    rewarded_on = std::this_thread::get_id();
  }));
  phone.admob->ShowRewardBasedVideo();
  // The whole life of the advert is queued in one go, so a single drain has to handle the four
  // events in the order they were sent.
  OnWorker([&] {
    ad->Open();
    ad->Pay();
    ad->Reward();
    ad->Close();
  });
  // The close would ask for the next advert and the payment would be reported; neither has
  // happened yet, as no frame has drained the queue.
  EXPECT_EQ(phone.sdk.PendingOf(AdMobFormat::Rewarded), 0);
  EXPECT_TRUE(phone.analytics->reports.empty());
  phone.Drain();
  EXPECT_EQ(phone.sdk.PendingOf(AdMobFormat::Rewarded), 1);
  EXPECT_EQ(phone.analytics->reports.size(), 1u);
  // Covers the half-second wait before the callback and the one-second wait before the flag is
  // cleared.
  phone.Advance(1.1);
  EXPECT_EQ(rewards, 1);
  // The reward event was sent on a worker, yet the game's callback must run on the test's own
  // thread.
  EXPECT_EQ(rewarded_on, std::this_thread::get_id());
  EXPECT_FALSE(AdsManager::IsAdShowing);
}

TEST(AdMobThreads, EventsFromSeveralThreadsAtOnceAreEachHandledOnce) {
  AdMobPhone phone;
  PluginsInitializerScript::AdmobIsInitialized = true;
  phone.admob->RequestInterstitial();
  phone.admob->LoadBanner();
  // Both handles are fetched before the workers start, so the threads share only the sending of
  // events.
  auto ad = phone.sdk.Fill(AdMobFormat::Interstitial);
  auto view = phone.sdk.LastBanner();
  phone.Drain();
  // Each thread sends 50 payments for the interstitial and 50 for the banner, so 4 threads make 2
  // * 4 * 50 = 400 reports. A lost event gives fewer and a repeated one more.
  constexpr int kThreads = 4, kEach = 50;
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        ad->Pay({i, "USD", 3});
        view->Pay({i, "USD", 1});
      }
    });
  // The main thread goes on with frames while the workers call back.
  for (int frame = 0; frame < 5; ++frame) phone.Drain();
  // All the workers must have finished before the last drain; an event queued after it would be
  // missing from the count.
  for (auto& w : workers) w.join();
  phone.Drain();
  EXPECT_EQ(phone.analytics->reports.size(), size_t{2 * kThreads * kEach});
}

// Something the SDK may send after the app has let an adapter go.
struct LateEvent {
  // Also read by the test loop, which picks out the start-up case by this text, so the two must
  // stay in step.
  const char* name;
  std::function<void(AdMobPhone&)> before;  // on the main thread, while it lives
  std::function<void(AdMobPhone&)> send;    // on a worker, once it has gone
  // Full path of the object, looked up and dereferenced without a check, so it must exist in the
  // scene.
  const char* object;                       // what is destroyed in between
};

TEST(AdMobThreads, AnEventThatComesAfterItsAdapterHasGoneRunsNothing) {
  // The last advert the fake handed out, kept by the test.
  std::shared_ptr<support::FakeAdMobSdk::Ad> last;
  // Builds the `before` step for adverts that must be on screen: load, fill, drain, show. The
  // inner lambda copies `load` and `show`, since it outlives this call, but refers to `last`,
  // which the test owns.
  auto keep = [&last](AdMobFormat format, std::function<void(AdMobPhone&)> load,
                      std::function<void(AdMobPhone&)> show) {
    return [&last, format, load, show](AdMobPhone& p) {
      load(p);
      last = p.sdk.Fill(format);
      p.Drain();
      show(p);
    };
  };
  // Sends one fixed set of events whatever the format, so even an app-open advert gets a reward.
  // None of them may have an effect once the adapter has gone.
  auto all_events = [&last](AdMobPhone&) {
    last->Open();
    last->Pay();
    last->Reward();
    last->FailToShow();
    last->Close();
  };
  const std::vector<LateEvent> cases = {
      {"start-up completion", [](AdMobPhone& p) { p.admob->InitializeAdmob(); },
       [](AdMobPhone& p) { p.sdk.CompleteInitialize(); }, "KelvrinMediation/AdsManager/AdMob"},
      {"load answer", [](AdMobPhone& p) { p.admob->RequestInterstitial(); },
       [](AdMobPhone& p) { p.sdk.Fail(AdMobFormat::Interstitial); }, "KelvrinMediation/AdsManager/AdMob/Interstitial"},
      {"app-open events",
       keep(AdMobFormat::AppOpen, [](AdMobPhone& p) { p.admob->LoadOpenAd(); },
            [](AdMobPhone& p) { p.admob->ShowOpenAd(); }),
       all_events, "KelvrinMediation/AdsManager/AdMob/AppOpen"},
      {"interstitial events",
       keep(AdMobFormat::Interstitial, [](AdMobPhone& p) { p.admob->RequestInterstitial(); },
            [](AdMobPhone& p) { p.admob->ShowInterstitial(); }),
       all_events, "KelvrinMediation/AdsManager/AdMob/Interstitial"},
      {"rewarded video events",
       keep(AdMobFormat::Rewarded, [](AdMobPhone& p) { p.admob->RequestRewardBasedVideo(); },
            [](AdMobPhone& p) { p.admob->ShowRewardBasedVideo(); }),
       all_events, "KelvrinMediation/AdsManager/AdMob/RewardedVideo"},
      {"rewarded interstitial events",
       keep(AdMobFormat::RewardedInterstitial, [](AdMobPhone& p) { p.admob->LoadRewardedInterstitial(); },
            [](AdMobPhone& p) { p.admob->ShowRewardedInterstitial(); }),
       all_events, "KelvrinMediation/AdsManager/AdMob/RewardedInterstitial"},
      {"banner events",
       [](AdMobPhone& p) {
         p.admob->LoadBanner();
         p.admob->ShowBanner(1);
       },
       [](AdMobPhone& p) {
         // The fake still hands out the banner after the adapter is destroyed, so this case needs
         // no handle kept in `last`.
         p.sdk.LastBanner()->Loaded();
         p.sdk.LastBanner()->FailToLoad();
         p.sdk.LastBanner()->Pay();
       },
       "KelvrinMediation/AdsManager/AdMob/Banner"},
      {"square banner events",
       [](AdMobPhone& p) {
         p.admob->LoadSqaureBanners();
         p.admob->ShowSquareBanner(0);
       },
       [](AdMobPhone& p) {
         p.sdk.LastBanner()->Loaded();
         p.sdk.LastBanner()->FailToLoad();
         p.sdk.LastBanner()->Pay();
       },
       "KelvrinMediation/AdsManager/AdMob/SqaureBanner"},
  };
  for (const LateEvent& c : cases) {
    SCOPED_TRACE(c.name);
    AdMobPhone phone;
    // The start-up case has to begin unstarted, or its late completion could change nothing
    // visible. The others need the flag set for their loads to be sent. A string_view compares the
    // text, where two plain pointers would compare addresses.
    PluginsInitializerScript::AdmobIsInitialized = std::string_view(c.name) != "start-up completion";
    int rewards = 0;
    phone.ads->RewardedVideoCallBack.AddListener(std::function<void()>([&] { ++rewards; }));
    phone.ads->RewardedIntersititialCallBack.AddListener(std::function<void()>([&] { ++rewards; }));
    c.before(phone);
    // Taken after `before`, which may itself have raised the showing flag or sent requests, and
    // ahead of the destroy. The checks therefore ask that neither the destroy nor the late event
    // changes anything, not that the values are zero or false.
    const bool started = PluginsInitializerScript::AdmobIsInitialized;
    const bool showing = AdsManager::IsAdShowing;
    const size_t loads = phone.sdk.Loads().size() + phone.sdk.Banners().size();
    const size_t logs = phone.Logs().size();
    phone.world.Destroy(*phone.world.Find(c.object));
    phone.Drain();
    OnWorker([&] { c.send(phone); });
    // Far longer than the half-second and one-second delays of the reward path, so delayed work
    // started by a late event would have run by now.
    phone.Advance(70);
    EXPECT_EQ(PluginsInitializerScript::AdmobIsInitialized, started);
    EXPECT_EQ(AdsManager::IsAdShowing, showing);
    EXPECT_EQ(phone.sdk.Loads().size() + phone.sdk.Banners().size(), loads);
    EXPECT_EQ(phone.Logs().size(), logs);
    EXPECT_TRUE(phone.analytics->reports.empty());
    // One counter serves both reward events, so a reward sent to the wrong one would be noticed as
    // well.
    EXPECT_EQ(rewards, 0);
  }
}

}  // namespace
}  // namespace admob_test
