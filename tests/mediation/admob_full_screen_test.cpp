/*
 * Runs the AdMob adapters through the same situations by table: retries, load answers, showing,
 * refusals, the end of an advert and paid impressions. A row holds small functions that call the
 * manager, and each case gets a fresh phone, so logs, counters and requests start from nothing.
 * The usual path is load, an answer from the fake SDK, one frame that hands it to the adapter,
 * then checks on the log, the on-screen flag or the analytics reports. That frame matters, because
 * nothing the SDK sends has an effect before it. The initialized flag and the on-screen flag are
 * static and live outside the phone.
 */
#include <gtest/gtest.h>

#include <functional>

#include "admob_phone.h"
#include "mediation/services/plugins_initializer_script.h"

namespace admob_test {
namespace {

// AdMob has started, without the start-up adverts the completion asks for.
void Started() { PluginsInitializerScript::AdmobIsInitialized = true; }

// One full-screen adapter as the tables drive it.
struct FullScreen {
  // The name is also the key by which Format finds the row, so renaming it means changing the
  // cases that ask for it.
  const char* name;
  AdMobFormat format;
  std::function<void(AdMobPhone&)> load;
  std::function<adapter_kit::ShowAnswer(AdMobPhone&)> show;
  std::function<bool(AdMobPhone&)> loaded;
};

// The order of the rows is part of the contract: RetryingAdapters attaches the retry counters by
// index. The table is built once and lives to the end of the program, so references returned by
// Format stay valid.
const std::vector<FullScreen>& FullScreens() {
  static const std::vector<FullScreen> all = {
      {"rewarded video", AdMobFormat::Rewarded, [](AdMobPhone& p) { p.admob->RequestRewardBasedVideo(); },
       [](AdMobPhone& p) { return p.admob->ShowRewardBasedVideo(); }, [](AdMobPhone& p) { return p.admob->IsVideoLoaded(); }},
      {"interstitial", AdMobFormat::Interstitial, [](AdMobPhone& p) { p.admob->RequestInterstitial(); },
       [](AdMobPhone& p) { return p.admob->ShowInterstitial(); },
       [](AdMobPhone& p) { return p.admob->IsInterstitialLoaded(); }},
      {"rewarded interstitial", AdMobFormat::RewardedInterstitial,
       [](AdMobPhone& p) { p.admob->LoadRewardedInterstitial(); },
       [](AdMobPhone& p) { return p.admob->ShowRewardedInterstitial(); },
       [](AdMobPhone& p) { return p.admob->IsRewardedInterstitialLoaded(); }},
      {"app-open", AdMobFormat::AppOpen, [](AdMobPhone& p) { p.admob->LoadOpenAd(); },
       [](AdMobPhone& p) { return p.admob->ShowOpenAd(); }, [](AdMobPhone& p) { return p.admob->IsAppOpenLoaded(); }},
  };
  return all;
}

const FullScreen& Format(std::string_view name) {
  for (const FullScreen& f : FullScreens())
    if (f.name == name) return f;
  // A misspelt name in a case raises here instead of letting the case run against another adapter.
  throw std::invalid_argument("no such format in the table");
}

// ---- retries

struct Retrying {
  // Adds to the load the two SDK answers and two ways to count. The requests function tells how
  // often the network was asked, counter what the adapter itself remembers.
  const char* name;
  std::function<void(AdMobPhone&)> load;
  std::function<size_t(AdMobPhone&)> requests;
  std::function<void(AdMobPhone&)> fail;
  std::function<void(AdMobPhone&)> succeed;
  std::function<int32_t(AdMobPhone&)> counter;
};

std::vector<Retrying> RetryingAdapters() {
  std::vector<Retrying> out;
  for (const FullScreen& f : FullScreens()) {
    const AdMobFormat format = f.format;
    // The format is captured by value because the lambdas outlive this loop. The counter stays
    // null here, since each adapter keeps it in a differently named field; the lines below fill it
    // in.
    out.push_back({f.name, f.load, [format](AdMobPhone& p) { return size_t(p.sdk.LoadsOf(format)); },
                   [format](AdMobPhone& p) { p.sdk.Fail(format); },
                   [format](AdMobPhone& p) { p.sdk.Fill(format); }, nullptr});
  }
  // Indexes 0 to 3 follow the row order of FullScreens: rewarded video, interstitial, rewarded
  // interstitial, app-open. A row inserted there without a change here would read another
  // adapter's counter.
  out[0].counter = [](AdMobPhone& p) { return p.rewarded->rewardedRetryAttempt; };
  out[1].counter = [](AdMobPhone& p) { return p.interstitial->interstitialRetryAttempt; };
  out[2].counter = [](AdMobPhone& p) { return p.rewardedInter->rewardedInterstitialRetryAttempt; };
  out[3].counter = [](AdMobPhone& p) { return p.appOpen->appopenRetryAttempt; };
  // Banners have no load count by format here, so the number of banner views made stands for the
  // number of requests. This works because a load or a retry makes a new view, and LastBanner is
  // then the one waiting for an answer.
  out.push_back({"banner", [](AdMobPhone& p) { p.admob->LoadBanner(); },
                 [](AdMobPhone& p) { return p.sdk.Banners().size(); },
                 [](AdMobPhone& p) { p.sdk.LastBanner()->FailToLoad(); },
                 [](AdMobPhone& p) { p.sdk.LastBanner()->Loaded(); },
                 [](AdMobPhone& p) { return p.banner->bannerRetryAttempt; }});
  out.push_back({"square banner", [](AdMobPhone& p) { p.admob->LoadSqaureBanners(); },
                 [](AdMobPhone& p) { return p.sdk.Banners().size(); },
                 [](AdMobPhone& p) { p.sdk.LastBanner()->FailToLoad(); },
                 [](AdMobPhone& p) { p.sdk.LastBanner()->Loaded(); },
                 [](AdMobPhone& p) { return p.square->sqaurebannerRetryAttempt; }});
  return out;
}

// The wait doubles with each failure in a row, from 2 s for the first to 64 s for the sixth, and
// stays at 64 s from there.
TEST(AdMobRetry, EveryAdapterRetriesAfter2To64SecondsAndASuccessInBetweenDoesNotResetTheCount) {
  const std::vector<double> delays = {2, 4, 8, 16, 32, 64};
  for (const Retrying& r : RetryingAdapters()) {
    SCOPED_TRACE(r.name);
    AdMobPhone phone;
    Started();
    r.load(phone);
    ASSERT_EQ(r.requests(phone), 1u);
    // Brackets the retry in time. For a delay of 2 s it runs 114 frames, 1.9 s, and expects no new
    // request, then 12 more frames, to 2.1 s, and expects exactly one.
    auto fail_and_expect_retry_after = [&](double delay) {
      const size_t before = r.requests(phone);
      r.fail(phone);
      phone.Drain();
      phone.Advance(delay - 0.1);
      EXPECT_EQ(r.requests(phone), before) << "retried before " << delay << " s";
      phone.Advance(0.2);
      EXPECT_EQ(r.requests(phone), before + 1) << "no retry " << delay << " s after the failure";
    };
    for (double delay : delays) fail_and_expect_retry_after(delay);
    r.succeed(phone);
    // The success has to be handed over before the next load, otherwise the adapter would not have
    // seen it and the check on the count would prove nothing.
    phone.Drain();
    r.load(phone);
    // This is the seventh failure. A count reset by the success would retry after 2 s, and an
    // unlimited doubling would wait 128 s; only a kept count with a ceiling gives 64 s and a
    // counter of 7.
    fail_and_expect_retry_after(64);
    EXPECT_EQ(r.counter(phone), 7);
  }
}

// ---- load answers

TEST(AdMobLoadAnswer, AFailedAnswerIsLoggedWithTheErrorAndOneWithNeitherAdvertNorErrorWithEmptyItemsBothRetried) {
  struct Case {
    const char* format;
    // False means the SDK answers with no advert and no error either. The adapters must then write
    // empty items instead of reading an error that is not there; app-open leaves its error line
    // out.
    bool with_error;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"rewarded video", true,
       {"Ads Server CallBack : Admob Rewarded Video Low FailedToLoad event received with message : No fill. : "
        "Response : {} : Code : 3"}},
      {"rewarded video", false,
       {"Ads Server CallBack : Admob Rewarded Video Low FailedToLoad event received with message :  : Response :  "
        ": Code : "}},
      {"interstitial", true,
       {"Ads Server CallBack : Admob Interstitial Low Failed To Load : No fill. : Response : {} : Code : 3"}},
      {"interstitial", false,
       {"Ads Server CallBack : Admob Interstitial Low Failed To Load :  : Response :  : Code : "}},
      {"rewarded interstitial", true,
       {"Ads Server CallBack : Admob Rewarded Interstitial FailedToLoad event received with message : No fill. : "
        "Response : {} : Code : 3"}},
      {"rewarded interstitial", false,
       {"Ads Server CallBack : Admob Rewarded Interstitial FailedToLoad event received with message :  : "
        "Response :  : Code : "}},
      {"app-open", true,
       {"Ads Server CallBack : Admob AppOpen ad is null",
        "Ads Server CallBack : Admob AppOpen error is not null : No fill."}},
      {"app-open", false, {"Ads Server CallBack : Admob AppOpen ad is null"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + (c.with_error ? " with an error" : " with neither"));
    const FullScreen& f = Format(c.format);
    AdMobPhone phone;
    Started();
    f.load(phone);
    // Taken after the load, so the line a load writes when it starts is not compared.
    const size_t first = phone.Logs().size();
    if (c.with_error)
      phone.sdk.Fail(f.format);
    else
      phone.sdk.AnswerNeither(f.format);
    phone.Drain();
    EXPECT_EQ(phone.LogsFrom(first), c.lines);
    EXPECT_FALSE(f.loaded(phone));
    // Just past the first retry delay of 2 s. The one pending request is the retry, as the first
    // request has been answered.
    phone.Advance(2.1);
    EXPECT_EQ(phone.sdk.PendingOf(f.format), 1) << "retried";
  }
}

TEST(AdMobLoadAnswer, AnAdvertIsHeldWithItsEventsTheAnswerFlagSetAndTheLoadedLineWritten) {
  struct Case {
    const char* format;
    const char* line;
    // Null for app-open, whose row has no answer flag to ask about; the checks below skip it then.
    std::function<bool(AdMobPhone&)> answered;
  };
  const std::vector<Case> cases = {
      {"rewarded video", "Ads Server CallBack : Admob Rewarded Video Loaded event received",
       [](AdMobPhone& p) { return p.admob->IsAnyRewardedVideoCallBackReceived(); }},
      {"interstitial", "Ads Server CallBack : Admob Interstitial Loaded event received",
       [](AdMobPhone& p) { return p.admob->IsAnyInterstitialCallBackReceived(); }},
      {"rewarded interstitial", "Ads Server CallBack : Admob Rewarded Interstitial Video Loaded event received",
       [](AdMobPhone& p) { return p.admob->IsAnyRewardedInterstitialCallBackReceived(); }},
      {"app-open", "Ads Server CallBack : Admob AppOpen Loaded", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const FullScreen& f = Format(c.format);
    AdMobPhone phone;
    Started();
    f.load(phone);
    if (c.answered) {
      EXPECT_FALSE(c.answered(phone));
    }
    auto ad = phone.sdk.Fill(f.format);
    // The SDK has answered, but the adapter learns of it only in the next frame. Until then the
    // advert must not count as loaded.
    EXPECT_FALSE(f.loaded(phone)) << "held before the hand-over";
    phone.Drain();
    EXPECT_TRUE(f.loaded(phone));
    EXPECT_TRUE(ad->HasEvents());
    if (c.answered) {
      EXPECT_TRUE(c.answered(phone));
    }
    EXPECT_TRUE(phone.Logged(c.line));
    // The next load destroys the held advert first.
    f.load(phone);
    EXPECT_TRUE(ad->Destroyed());
    // The new request is still unanswered, so between a load and its answer there is nothing to
    // show.
    EXPECT_FALSE(f.loaded(phone));
  }
}

// ---- showing

TEST(AdMobShow, AHeldAdvertIsShownOnceAndMarkedOnScreenAnotherRequestMeanwhileIsNotReady) {
  struct Case {
    const char* format;
    std::string shown_line;
    // Refusal lines differ by adapter: the rewarded interstitial writes nothing, and app-open
    // writes both of its conditions, here that an advert is available but one is already showing.
    std::string refused_line;  // empty: refused without a word
    // The shown advert can no longer be shown; the app-open adapter asks
    // only whether it is held and young, so the screen keeps it back.
    adapter_kit::ShowAnswer refused;
  };
  const std::vector<Case> cases = {
      {"rewarded video", "Ads Call : Admob Rewarded Video : True", "Ads Call : Admob Rewarded Video is not ready",
       adapter_kit::ShowAnswer::kNotReady},
      {"interstitial", "Ads Call : Admob Intersitial : True", "Ads Call : Admob Intersitial is not ready",
       adapter_kit::ShowAnswer::kNotReady},
      {"rewarded interstitial", "Ads Call : Admob rewarded interstitial : True", "",
       adapter_kit::ShowAnswer::kNotReady},
      {"app-open", "Ads Call : Admob AppOpen shown",
       "Ads Call : Admob AppOpen not available : IsAdAvailable : True : isShowingAd : True",
       adapter_kit::ShowAnswer::kScreenBusy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const FullScreen& f = Format(c.format);
    AdMobPhone phone;
    Started();
    f.load(phone);
    auto ad = phone.sdk.Fill(f.format);
    phone.Drain();
    size_t first = phone.Logs().size();
    EXPECT_EQ(f.show(phone), adapter_kit::ShowAnswer::kHandedOver);
    EXPECT_EQ(ad->Shows(), 1);
    EXPECT_TRUE(AdsManager::IsAdShowing);
    EXPECT_EQ(phone.LogsFrom(first), std::vector<std::string>{c.shown_line});

    // The start is moved up so that only the lines of the second request are compared. The first
    // advert has not closed, so the on-screen flag is still set.
    first = phone.Logs().size();
    EXPECT_EQ(f.show(phone), c.refused);
    EXPECT_EQ(ad->Shows(), 1);
    EXPECT_EQ(phone.LogsFrom(first),
              c.refused_line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refused_line});
  }
}

// App-open is not in the list because it does not ask the SDK whether the advert can still be
// shown.
TEST(AdMobShow, AnAdvertTheNetworkWillNotShowIsNotReadyAndLeavesTheFlagAlone) {
  for (const char* name : {"rewarded video", "interstitial", "rewarded interstitial"}) {
    SCOPED_TRACE(name);
    const FullScreen& f = Format(name);
    AdMobPhone phone;
    Started();
    f.load(phone);
    auto ad = phone.sdk.Fill(f.format);
    phone.Drain();
    // The advert stays held, yet it stops counting as loaded: these adapters ask the SDK each time
    // and do not rely on having received it once. The refusal comes before the flag is set, so
    // later adverts are not blocked.
    ad->SetCanShow(false);
    EXPECT_FALSE(f.loaded(phone));
    EXPECT_EQ(f.show(phone), adapter_kit::ShowAnswer::kNotReady);
    EXPECT_EQ(ad->Shows(), 0);
    EXPECT_FALSE(AdsManager::IsAdShowing);
  }
}

// Which adapters refuse by themselves in review mode and on a small phone.
TEST(AdMobShow, ReviewModeAndA1024MbPhoneAreRefusedByTheBannerInterstitialAndRewardedVideoAdaptersOnly) {
  struct Case {
    const char* name;
    std::function<void(AdMobPhone&)> ready;  // loaded and answered
    std::function<void(AdMobPhone&)> show;
    std::function<bool(AdMobPhone&)> shown;
    bool refuses;
  };
  // Builds the row of a full-screen adapter, where shown means that the SDK's advert counted at
  // least one show.
  auto full = [](const char* name, bool refuses) {
    const FullScreen& f = Format(name);
    // A shared slot for the advert. The ready function fills it and the shown function reads it,
    // and as both are copied into separate function objects, a plain local could not connect them.
    // Each condition's run puts its own new advert into the slot.
    auto ad = std::make_shared<std::shared_ptr<support::FakeAdMobSdk::Ad>>();
    return Case{name,
                [f, ad](AdMobPhone& p) {
                  f.load(p);
                  *ad = p.sdk.Fill(f.format);
                  p.Drain();
                },
                f.show, [ad](AdMobPhone&) { return (*ad)->Shows() > 0; }, refuses};
  };
  // A banner has no show count, so the calls the view received are searched for a show. The list
  // is copied first, so that begin and end belong to the same one.
  auto banner_shown = [](AdMobPhone& p) {
    const auto calls = p.sdk.LastBanner()->Calls();
    return std::find(calls.begin(), calls.end(), "show") != calls.end();
  };
  // The banner rows only load and leave the request unanswered. With 1025 MB the show call still
  // reaches the view, so showing does not wait for the network's answer.
  const std::vector<Case> cases = {
      full("rewarded video", true),
      full("interstitial", true),
      full("rewarded interstitial", false),
      full("app-open", false),
      {"banner", [](AdMobPhone& p) { p.admob->LoadBanner(); }, [](AdMobPhone& p) { p.admob->ShowBanner(1); },
       banner_shown, true},
      {"square banner", [](AdMobPhone& p) { p.admob->LoadSqaureBanners(); },
       [](AdMobPhone& p) { p.admob->ShowSquareBanner(0); }, banner_shown, true},
  };
  struct Condition {
    const char* name;
    std::function<void(AdMobPhone&)> apply;
  };
  // The memory limit includes 1024 MB. The 1025 MB row is the control: nobody refuses there, which
  // shows that the refusals come from the condition and not from the set-up.
  const std::vector<Condition> conditions = {
      {"review mode", [](AdMobPhone& p) { p.Facade(true).REVIEW_BOOL = true; }},
      {"1024 MB", [](AdMobPhone& p) { p.world.Device().system_memory_mb = 1024; }},
      {"1025 MB", [](AdMobPhone& p) { p.world.Device().system_memory_mb = 1025; }},
  };
  for (const Condition& condition : conditions) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " with " + condition.name);
      AdMobPhone phone;
      Started();
      // The advert is loaded before the condition applies, so what is tested is the refusal to
      // show, not a refusal to load.
      c.ready(phone);
      condition.apply(phone);
      c.show(phone);
      const bool refused = c.refuses && std::string_view(condition.name) != "1025 MB";
      EXPECT_EQ(c.shown(phone), !refused);
    }
  }
}

// ---- the end of an advert

TEST(AdMobEnd, ACloseOrAFailedDisplayAsksForTheNextAdvertAtOnceAndClearsTheFlagASecondLater) {
  struct Case {
    const char* format;
    bool close;  // else a failed display
    std::string line;
  };
  // For the rewarded video a failed display is logged with the same line as a close; the other
  // formats have a line of their own for it.
  const std::vector<Case> cases = {
      {"rewarded video", true, "Ads Server CallBack : Admob Rewarded Video Closed event received"},
      {"rewarded video", false, "Ads Server CallBack : Admob Rewarded Video Closed event received"},
      {"interstitial", true, "Ads Server CallBack : Admob Interstitial Closed event received"},
      {"interstitial", false,
       "Ads Server CallBack : Admob Interstitial Failed To Opened event received : show failed : Code : 7"},
      {"rewarded interstitial", true, "Ads Server CallBack : Admob Rewarded Interstitial Closed event received"},
      {"rewarded interstitial", false,
       "Ads Server CallBack : Admob Rewarded Interstitial Open Failed event received"},
      {"app-open", true, "Ads Server CallBack : Admob AppOpen Closed"},
      {"app-open", false, "Ads Server CallBack : Admob AppOpen Failed to present the ad : show failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + (c.close ? " closed" : " failed to show"));
    const FullScreen& f = Format(c.format);
    AdMobPhone phone;
    Started();
    f.load(phone);
    auto ad = phone.sdk.Fill(f.format);
    phone.Drain();
    f.show(phone);
    // The later checks on clearing mean something only if the show really set the flag.
    ASSERT_TRUE(AdsManager::IsAdShowing);
    if (c.close)
      ad->Close();
    else
      ad->FailToShow();
    EXPECT_EQ(phone.sdk.PendingOf(f.format), 0) << "nothing before the hand-over";
    phone.Drain();
    EXPECT_TRUE(phone.Logged(c.line));
    // The new request goes out in the same frame that hands over the end of the old advert,
    // without waiting for the flag to clear.
    EXPECT_EQ(phone.sdk.PendingOf(f.format), 1);
    EXPECT_FALSE(f.loaded(phone));
    // The app-open advert is only forgotten: the SDK may still send its
    // last events. The others are destroyed by the new load.
    EXPECT_EQ(ad->Destroyed(), std::string_view(c.format) != "app-open");
    // The flag outlasts the advert by about one second. It is still set after 0.9 s and gone after
    // 1.1 s, so another advert cannot start right behind the closed one.
    phone.Advance(0.9);
    EXPECT_TRUE(AdsManager::IsAdShowing);
    phone.Advance(0.2);
    EXPECT_FALSE(AdsManager::IsAdShowing);
  }
}

// There is no time limit on the flag: 30 s after the open and paid events it is still set. Only
// the end events start the delayed clearing, so an adapter that drops one of them would hold back
// later adverts.
TEST(AdMobEnd, WithoutACloseOrAFailedDisplayTheFlagStaysSet) {
  for (const char* name : {"interstitial", "app-open"}) {
    SCOPED_TRACE(name);
    const FullScreen& f = Format(name);
    AdMobPhone phone;
    Started();
    f.load(phone);
    auto ad = phone.sdk.Fill(f.format);
    phone.Drain();
    f.show(phone);
    ad->Open();
    ad->Pay();
    phone.Advance(30);
    EXPECT_TRUE(AdsManager::IsAdShowing);
  }
}

// ---- paid impressions

TEST(AdMobPaid, EachAdapterReportsItsPaidImpressionWithItsUnitAndTheLatestPlacement) {
  struct Case {
    const char* name;
    std::function<void(AdMobPhone&)> pay;
    std::string report;
  };
  // Returns a function that loads, fills and pays. Format and load are copied into it, because the
  // returned function runs after this call has ended. The advert is paid without being shown, so
  // the report depends on the paid event alone.
  auto full_pay = [](AdMobFormat format, std::function<void(AdMobPhone&)> load) {
    return [format, load](AdMobPhone& p) {
      load(p);
      auto ad = p.sdk.Fill(format);
      p.Drain();
      ad->Pay({1500, "USD", 3});
    };
  };
  const std::vector<Case> cases = {
      {"app-open", full_pay(AdMobFormat::AppOpen, [](AdMobPhone& p) { p.admob->LoadOpenAd(); }),
       "paid app_open scene-app-open 1500"},
      {"interstitial", full_pay(AdMobFormat::Interstitial, [](AdMobPhone& p) { p.admob->RequestInterstitial(); }),
       "paid interstitial scene-interstitial ReloadWeaponPopUpBtn 1500"},
      // The ads manager names the start-up advert's placement before it
      // shows the splash instance, which reports like the interstitial.
      {"splash interstitial",
       full_pay(AdMobFormat::Interstitial,
                [](AdMobPhone& p) {
                  // The splash adapter is a second instance of the interstitial class, so its
                  // report has the same format word and differs only in the unit id. The placement
                  // is set after the load has begun and still appears in the report, so it is not
                  // fixed when the load starts.
                  p.splash->Load();
                  p.ads->InterstitialPlacement = "AdmobSplashIntersitial";
                }),
       "paid interstitial scene-splash AdmobSplashIntersitial 1500"},
      {"rewarded video",
       full_pay(AdMobFormat::Rewarded, [](AdMobPhone& p) { p.admob->RequestRewardBasedVideo(); }),
       "paid rewarded scene-rewarded OnGunUnlock2D 1500"},
      {"rewarded interstitial",
       full_pay(AdMobFormat::RewardedInterstitial, [](AdMobPhone& p) { p.admob->LoadRewardedInterstitial(); }),
       "paid rewarded_interstitial scene-rewarded-interstitial OnResume 1500"},
      {"banner",
       [](AdMobPhone& p) {
         p.admob->LoadBanner();
         p.sdk.LastBanner()->Pay({1500, "USD", 1});
       },
       "paid banner scene-banner 1500"},
      {"square banner",
       [](AdMobPhone& p) {
         p.admob->LoadSqaureBanners();
         p.sdk.LastBanner()->Pay({1500, "USD", 1});
       },
       "paid square_banner scene-square-banner 1500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdMobPhone phone;
    Started();
    // Three different placements, so a report that took another format's placement would not
    // match. The app-open and banner reports carry none.
    phone.ads->InterstitialPlacement = "ReloadWeaponPopUpBtn";
    phone.ads->RewardedVideoPlacement = "OnGunUnlock2D";
    phone.ads->RewardedIntersititialPlacement = "OnResume";
    c.pay(phone);
    // The paid event waits for the next frame as the other events do. The check after that frame
    // compares the whole list, so a second report of the same payment would fail too.
    EXPECT_TRUE(phone.analytics->reports.empty()) << "reported before the hand-over";
    phone.Drain();
    EXPECT_EQ(phone.analytics->reports, std::vector<std::string>{c.report});
  }
}

TEST(AdMobPaid, TheAppOpenPaidLineNamesTheCurrencyAndMicrosAndWithoutAnAnalyticsManagerNothingIsReported) {
  AdMobPhone phone;
  Started();
  phone.admob->LoadOpenAd();
  auto ad = phone.sdk.Fill(AdMobFormat::AppOpen);
  phone.Drain();
  // Removes the analytics manager after the advert is held but before it is paid, so the paid
  // event arrives with nobody to report to.
  phone.world.Destroy(phone.analytics->Object());
  phone.Drain();
  // The test has a point only once the current manager is really gone; a recorder still registered
  // would take the report.
  ASSERT_FALSE(AnalyticsEvents::Current);
  // The paid event must pass without an analytics manager. The log line does not depend on one, so
  // it is written with the currency and the 2750 micros as they came.
  ad->Pay({2750, "EUR", 2});
  phone.Drain();
  EXPECT_TRUE(phone.Logged("Ads Server CallBack : Admob AppOpen Received paid event. : EUR : 2750"));
}

}  // namespace
}  // namespace admob_test
